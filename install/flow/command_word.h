#pragma once
// Words of the program's command tail.

#include <string>
#include <string_view>

namespace flow {

// Word `number` (from 1) of `tail`, the text DOS keeps after the program name (at
// most 127 characters are looked at). Only blanks separate words; empty when
// there are fewer words.
std::string command_word(std::string_view tail, int number);

// Word `number` of the installer's own command tail.
std::string command_word(int number);

}  // namespace flow
