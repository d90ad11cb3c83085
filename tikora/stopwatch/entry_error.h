#pragma once
// The text of the box that refuses a keypad entry: the typed characters as
// HH:MM:SS, every character that fails its check shown as "e".

#include <string>

namespace stopwatch {

// `entry` holds at least seven characters, as the keypad fills them.
std::string EntryErrorText(const char* entry);

}  // namespace stopwatch
