/*
 * Turns SIGWINCH into a readable descriptor through a pipe held in file-level state. The first
 * ResizeSignal makes the pipe and installs the handler, and the last one to go undoes both.
 */
#include "console/terminal/resize_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace console::terminal {

namespace {

int pipe_fds[2] = {-1, -1};
struct sigaction previous {};
int users = 0;  // sessions in one process share the handler and its pipe

extern "C" void OnResize(int sig, siginfo_t* info, void* context) {
    // The interrupted code may be about to read errno, which write can change.
    const int saved_errno = errno;
    if (pipe_fds[1] >= 0) {
        const char byte = 1;
        ssize_t ignored = write(pipe_fds[1], &byte, 1);
        (void)ignored;
    }
    errno = saved_errno;
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction) previous.sa_sigaction(sig, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(sig);
    }
}

}  // namespace

ResizeSignal::ResizeSignal() {
    if (users++ > 0) return;
    // Non-blocking at both ends: a full pipe cannot hang the handler, and Take's read loop ends
    // once the pipe is empty.
    if (pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipe_fds[0] = pipe_fds[1] = -1;
        return;
    }
    struct sigaction action {};
    action.sa_sigaction = OnResize;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, &previous);
}

ResizeSignal::~ResizeSignal() {
    if (--users > 0 || pipe_fds[0] < 0) return;
    // The old handler returns before the pipe closes, so no signal writes to a closed descriptor.
    sigaction(SIGWINCH, &previous, nullptr);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    pipe_fds[0] = pipe_fds[1] = -1;
}

int ResizeSignal::fd() const {
    return pipe_fds[0];
}

bool ResizeSignal::Take() {
    char bytes[64];
    bool any = false;
    while (pipe_fds[0] >= 0 && read(pipe_fds[0], bytes, sizeof bytes) > 0) any = true;
    return any;
}

}  // namespace console::terminal
