#pragma once
// The console on a real terminal, over ncursesw. Open() sets the terminal
// up and returns a session whose console the program draws on; the session
// puts the terminal back when it ends, when the program exits through the
// console, and on Ctrl-C (exit 130 at once), SIGTERM, SIGHUP and SIGQUIT.
//
//   auto opened = console::terminal::Open();
//   if (!opened.session) {
//       std::fputs(opened.error.c_str(), stderr);
//       return opened.exit_code;  // 3: no terminal, or smaller than 80 x 25
//   }
//   console::UseConsole use(opened.session->Console());

#include <memory>
#include <string>

#include "console/console.h"

namespace console::terminal {

struct Options {
    // The terminal: -1 takes standard input/output when they are terminals,
    // otherwise /dev/tty.
    int input_fd = -1;
    int output_fd = -1;
    // Restore on Ctrl-C, SIGTERM, SIGHUP and SIGQUIT; off for a second session in one
    // process (benchmarks).
    bool handle_signals = true;
};

class Session {
  public:
    virtual ~Session() = default;
    virtual console::Console& Console() = 0;
};

struct Opened {
    std::unique_ptr<Session> session;  // empty on failure
    int exit_code = 0;                 // what the program should end with then
    std::string error;                 // a line for standard error
};

Opened Open(const Options& options = {});

}  // namespace console::terminal
