#pragma once
// A value the user gave (a word of the command line, a variable, a device
// path), put in quotes for a message: control characters, bytes that are
// no UTF-8 and characters that reorder text are written as escapes, so a
// message cannot move the cursor, clear the screen or hide a part of it.

#include <string>
#include <string_view>

namespace driver {

std::string Quoted(std::string_view value);

}  // namespace driver
