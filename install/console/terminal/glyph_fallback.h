#pragma once
// What a code page 437 character shows as on a terminal without UTF-8: an
// ASCII character, or a symbol of the terminal's line-drawing set. Pure, so
// that the choices can be tested without a terminal.

#include <cstdint>

namespace console::terminal {

struct StandIn {
    // An ASCII character, or with line_drawing the VT100 letter that names a
    // line-drawing symbol ('x' vertical line, 'q' horizontal line, ...), the
    // letters curses' ACS_ names stand for.
    char ch = ' ';
    bool line_drawing = false;
    friend bool operator==(const StandIn&, const StandIn&) = default;
};

StandIn FallbackOf(std::uint8_t ch);

}  // namespace console::terminal
