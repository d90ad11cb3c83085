#pragma once
// What happens when Ctrl-C, SIGTERM, SIGHUP or SIGQUIT ends the program: the
// terminal is put back (when a session armed it), the registered paths are
// removed, and the signal goes on to the handler that was there before us;
// then Ctrl-C ends the program at once with 130, as DOS's break handler
// does, and the others end it with their default action. A signal that
// was ignored when the handlers came stays ignored. The handler uses only
// async-signal-safe calls on data prepared beforehand.

#include <termios.h>

namespace console::terminal {

// `reset` (the terminal's reset sequences) goes to `out_fd`, `saved`
// (null: none) back to `in_fd`.
void ArmTerminalRestore(int in_fd, int out_fd, const char* reset, const termios* saved);
void DisarmTerminalRestore();

// Paths removed at such a signal and at exit(); a slot number, or -1 when
// the table is full or the path too long.
int RegisterRemoval(const char* absolute_path);
// Removes the path now and forgets it.
void RemoveRegistered(int slot);

}  // namespace console::terminal
