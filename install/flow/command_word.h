#pragma once
// Words of the program's command tail.

#include <string>
#include <string_view>

namespace flow {

// Word `n` (from 1) of `tail`, the text DOS keeps after the program name (at
// most 127 characters are looked at). Only blanks separate words; empty when
// there are fewer than n words.
std::string command_word(std::string_view tail, int n);

// Word `n` of the installer's own command tail.
std::string command_word(int n);

}  // namespace flow
