#pragma once
// An 80 x 25 pseudo-terminal with the console's terminal session on one end;
// the benchmarks count the bytes that arrive at the other.

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "console/console.h"
#include "console/terminal/terminal.h"

namespace bench {

struct PtyTerminal {
    int master = -1, slave = -1;
    std::unique_ptr<console::terminal::Session> session;

    PtyTerminal() {
        winsize size{};
        size.ws_col = console::kColumns;
        size.ws_row = console::kRows;
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) std::abort();
        fcntl(master, F_SETFL, O_NONBLOCK);
        // The same terminal type on every machine unless BENCH_TERM names
        // another (one without delete-character or erasing in colour shows
        // what the presenter falls back to).
        const char* term = std::getenv("BENCH_TERM");
        setenv("TERM", term && *term ? term : "xterm-256color", 1);
        auto opened = console::terminal::Open({slave, slave, false});
        if (!opened.session) {
            std::fputs(opened.error.c_str(), stderr);
            std::abort();
        }
        session = std::move(opened.session);
    }
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    console::Console& console() { return session->Console(); }

    // The bytes the terminal received since the last call.
    long Drain() const {
        long total = 0;
        char buffer[65536];
        for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) total += n;
        return total;
    }
};

}  // namespace bench
