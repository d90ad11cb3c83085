/*
 * Keeps everything the handler needs in one static object, filled by ArmSignalRestore, so that the
 * handler itself has nothing to compute or allocate. DisarmSignalRestore clears the flag and
 * reinstalls the handlers saved while arming.
 */
#include "console/terminal/signal_restore.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <iterator>

namespace console::terminal {

namespace {

// SIGQUIT too: Ctrl-\ is no key the installer knows, but it must not leave
// the terminal raw.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the handler needs, prepared beforehand.
struct SignalRestore {
    volatile sig_atomic_t armed = 0;
    int out_fd = -1, in_fd = -1;
    char sequence[512] = {};
    std::size_t length = 0;
    termios saved{};
    bool have_termios = false;
    struct sigaction previous[std::size(kSignals)]{};
} restore;

extern "C" void OnSignal(int sig) {
    if (restore.armed) {
        ssize_t ignored = write(restore.out_fd, restore.sequence, restore.length);
        (void)ignored;
        if (restore.have_termios) tcsetattr(restore.in_fd, TCSANOW, &restore.saved);
    }
    // _exit runs no exit handlers and flushes no stdio, neither of which is allowed here.
    if (sig == SIGINT) _exit(130);
    // The signal is blocked while its handler runs, so the raised one takes its default action
    // when the handler returns.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

void ArmSignalRestore(int in_fd, int out_fd, const char* reset, const termios* saved) {
    restore.out_fd = out_fd;
    restore.in_fd = in_fd;
    // The length is kept instead of a terminator; bytes beyond 512 are dropped.
    restore.length = std::min(std::strlen(reset), sizeof restore.sequence);
    std::memcpy(restore.sequence, reset, restore.length);
    restore.have_termios = saved != nullptr;
    if (saved) restore.saved = *saved;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &restore.previous[i]);
    // Set last, so that on a first arming the handler finds the data complete.
    restore.armed = 1;
}

void DisarmSignalRestore() {
    restore.armed = 0;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &restore.previous[i], nullptr);
}

}  // namespace console::terminal
