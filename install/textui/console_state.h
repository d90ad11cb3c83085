#pragma once
// Every element takes the console's state when it starts and sets the
// caller's window, attribute and cursor position from it before it returns.

#include "console/console.h"

namespace textui {

using console_state = console::ConsoleState;

console_state take_console_state();
// Window, attribute and cursor position; the other fields are only read.
void restore_console_state(const console_state& state);

}  // namespace textui
