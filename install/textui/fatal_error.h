#pragma once
// The one way the installer stops on an error.

#include <string_view>

namespace textui {

// Clears the screen, shows "FEHLER..." with a bell after every character,
// writes `message` and a line end to standard output, shows the normal
// cursor and ends the program with exit code 3.
[[noreturn]] void fatal_error(std::string_view message);

}  // namespace textui
