/*
 * Turns terminal input into single key words: Pump sleeps in poll until bytes or a resize arrive,
 * ReadTerminal feeds the bytes to the decoder, and Fill moves the oldest decoded key into
 * waiting_, the one-key slot behind Ready. Pump leaves that slot alone, so a caller must run Fill
 * after it before asking Ready. Timed waits fix their end time first, since a resize or a signal
 * can end a Pump early.
 */
#include "console/terminal/input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace console::terminal {

namespace {

using Clock = std::chrono::steady_clock;

// Rounds up, so 0.4 ms left gives 1 and the wait does not end early; a time already past gives 0,
// not a negative number, which poll would take as no limit.
int MillisecondsLeft(Clock::time_point until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

Input::Input(int fd, KeyDecoder decoder, std::function<void()> on_resize,
             std::function<void()> on_hangup)
    : fd_(fd),
      decoder_(std::move(decoder)),
      on_resize_(std::move(on_resize)),
      on_hangup_(std::move(on_hangup)) {}

std::uint16_t Input::WaitKey() {
    while (Fill(), !Ready()) Pump(-1);
    const std::uint16_t key = *waiting_;
    waiting_.reset();
    return key;
}

bool Input::KeyWaiting() {
    Fill();
    if (!Ready()) Pump(0);
    Fill();
    return Ready();
}

void Input::Delay(int milliseconds) {
    const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (int left = milliseconds; left > 0; left = MillisecondsLeft(until)) Pump(left);
}

bool Input::WaitForKey(int milliseconds) {
    const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    Fill();
    for (int left = milliseconds; !Ready() && left > 0; left = MillisecondsLeft(until)) {
        Pump(left);
        Fill();
    }
    // With no key yet, this polls once more without blocking, so even a wait of 0 ms sees bytes
    // that have already arrived.
    return KeyWaiting();
}

// Everything the terminal has sent so far is read and decoded.
std::size_t Input::KeysTyped() {
    for (int round = 0; round < 64; ++round) {
        pollfd more{fd_, POLLIN, 0};
        if (poll(&more, 1, 0) <= 0) break;
        Pump(0);
    }
    Fill();
    if (held_) return 0;
    // The key in waiting_ has left the decoder's queue, so it counts separately: one there and two
    // queued give 3.
    return (waiting_ ? 1 : 0) + decoder_.Count();
}

void Input::Fill() {
    if (!waiting_) waiting_ = decoder_.Take();
}

void Input::Pump(int milliseconds) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {resize_.fd(), POLLIN, 0}};
    const int ready = poll(fds, resize_.fd() >= 0 ? 2 : 1, milliseconds);
    if (ready < 0) {
        if (errno != EINTR) on_hangup_();
        return;
    }
    if (resize_.Take()) on_resize_();
    // Input goes before a hangup: when poll reports both, the last bytes are still read.
    if (fds[0].revents & POLLIN) {
        ReadTerminal();
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        on_hangup_();
    }
}

// Takes what the terminal sent; the rest of a sequence that is still
// coming gets the short delay.
void Input::ReadTerminal() {
    for (;;) {
        char bytes[256];
        const ssize_t got = read(fd_, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            on_hangup_();  // readable but nothing to read: the terminal is gone
            return;
        }
        decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(got)));
        if (!decoder_.Unsettled()) return;
        pollfd more{fd_, POLLIN, 0};
        int polled;
        while ((polled = poll(&more, 1, kEscapeDelayMs)) < 0 && errno == EINTR) {
        }
        if (polled <= 0 || !(more.revents & POLLIN)) {
            decoder_.Settle();
            return;
        }
    }
}

}  // namespace console::terminal
