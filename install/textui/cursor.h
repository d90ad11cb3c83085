#pragma once
// The cursor shape with a memory of the last visible shape, so an element can
// show "the" cursor without knowing which one the program chose.

#include <cstdint>

#include "console/console.h"

namespace textui {

// set_cursor's shapes: the console's three, and one more for the remembered.
inline constexpr std::uint8_t cursor_hidden =
    static_cast<std::uint8_t>(console::CursorShape::Hidden);
inline constexpr std::uint8_t cursor_solid = static_cast<std::uint8_t>(console::CursorShape::Solid);
inline constexpr std::uint8_t cursor_normal =
    static_cast<std::uint8_t>(console::CursorShape::Normal);
inline constexpr std::uint8_t cursor_remembered = 3;

// Hidden hides (the memory stays), solid and normal are remembered and shown,
// cursor_remembered or more shows the remembered shape (hidden while none
// was set).
void set_cursor(std::uint8_t shape);

// The remembered shape: 0 until a visible shape was first set.
std::uint8_t remembered_cursor_shape();
// Forgets the remembered shape, as at program start (for tests).
void forget_cursor_shape();

}  // namespace textui
