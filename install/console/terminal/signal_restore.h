#pragma once
// Puts the terminal back when Ctrl-C, SIGTERM, SIGHUP or SIGQUIT ends the
// program: the handler only writes bytes and terminal modes prepared
// while arming, as a signal handler may.

#include <termios.h>

namespace console::terminal {

// Arms the handlers: `reset` (the terminal's reset sequences) goes to
// `out_fd`, `saved` (null: none) back to `in_fd`. Ctrl-C then ends the
// program at once with 130, as DOS's break handler does; the others end it
// with their default action.
void ArmSignalRestore(int in_fd, int out_fd, const char* reset, const termios* saved);
// The handlers that were there before come back.
void DisarmSignalRestore();

}  // namespace console::terminal
