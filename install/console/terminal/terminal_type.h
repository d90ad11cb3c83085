#pragma once
// Whether a terminal description can carry the screen: the installer draws
// by moving the cursor and clears the screen, so a terminal that can do
// neither (TERM=dumb, a hard-copy or generic type) is refused like an
// unknown one, before curses touches the terminal.

#include <string>

namespace console::terminal {

// Why the type `term` names (null: $TERM) cannot carry the screen; empty
// when it can. `fd` is the terminal's output.
std::string TerminalTypeProblem(const char* term, int fd);

}  // namespace console::terminal
