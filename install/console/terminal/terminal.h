#pragma once
// The console on a real terminal, over ncursesw. Open() sets the terminal
// up and returns a session whose console the program draws on; the session
// puts the terminal back when it ends, when the program exits through the
// console, and on Ctrl-C (exit 130 at once), SIGTERM, SIGHUP and SIGQUIT.
// A program's main takes it in one line:
//
//   int main() {
//       console::terminal::ProgramConsole terminal;  // or ends the program
//       ... console::Active() is the terminal ...
//   }

#include <memory>
#include <optional>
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

// The terminal as the active console of a program's main. When it cannot be
// opened, the reason goes to standard error and the program ends with its
// exit code (3: no terminal, an unknown TERM or one without cursor
// addressing or clearing, smaller than 80 x 25).
class ProgramConsole {
  public:
    explicit ProgramConsole(const Options& options = {});
    ProgramConsole(const ProgramConsole&) = delete;
    ProgramConsole& operator=(const ProgramConsole&) = delete;

    console::Console& Console() { return session_->Console(); }

  private:
    std::unique_ptr<Session> session_;
    std::optional<UseConsole> use_;
};

}  // namespace console::terminal
