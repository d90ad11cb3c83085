#pragma once
// Terminal input to BIOS key words. Characters get the scan code of their
// key on the PC keyboard (US positions; the German letters on the keys
// where a German keyboard has them).

#include <cstdint>
#include <optional>

namespace console::terminal {

// A character as the terminal delivered it (Unicode). Characters that code
// page 437 has become their CP 437 code; others give nothing.
std::optional<std::uint16_t> FromCharacter(char32_t c);

// A curses function-key code (KEY_UP, KEY_F(1), ...); unknown ones give nothing.
std::optional<std::uint16_t> FromCursesKey(int code);

}  // namespace console::terminal
