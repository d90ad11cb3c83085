#include "console/terminal/input.h"

#include <curses.h>
#include <poll.h>

#include <cerrno>
#include <ctime>

#include "console/terminal/keymap.h"

namespace console::terminal {

Input::Input(int fd, std::function<void()> on_resize, std::function<void()> on_hangup)
    : fd_(fd), on_resize_(std::move(on_resize)), on_hangup_(std::move(on_hangup)) {}

std::uint16_t Input::WaitKey() {
    while (pending_.empty()) Read(true);
    const std::uint16_t key = pending_.front();
    pending_.pop_front();
    return key;
}

bool Input::KeyWaiting() {
    if (pending_.empty()) Read(false);
    return !pending_.empty();
}

void Input::Delay(int milliseconds) {
    if (milliseconds <= 0) return;
    timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// Takes what the terminal has sent; a blocking read waits in the kernel.
void Input::Read(bool block) {
    wtimeout(stdscr, block ? -1 : 0);
    int failures = 0;
    for (;;) {
        wint_t c = 0;
        const int kind = wget_wch(stdscr, &c);
        if (kind == ERR) {
            if (!block || !pending_.empty()) return;
            // Interrupted, or the terminal is gone (readable but nothing to read).
            pollfd p{fd_, POLLIN, 0};
            const int ready = poll(&p, 1, -1);
            if (ready < 0 && errno == EINTR) continue;
            if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) || ready < 0 || ++failures > 3)
                on_hangup_();
            continue;
        }
        failures = 0;
        if (kind == KEY_CODE_YES && c == KEY_RESIZE) {
            on_resize_();
        } else if (auto word = kind == KEY_CODE_YES ? FromCursesKey(static_cast<int>(c))
                                                    : FromCharacter(static_cast<char32_t>(c))) {
            pending_.push_back(*word);
            wtimeout(stdscr, 0);  // take what else has come, without waiting
        }
    }
}

}  // namespace console::terminal
