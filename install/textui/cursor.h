#pragma once
// The cursor shape with a memory of the last visible shape, so an element can
// show "the" cursor without knowing which one the program chose.

#include <cstdint>

namespace textui {

// 0 hides (the memory stays), 1 solid and 2 normal are remembered and shown,
// 3 or more shows the remembered shape (hidden while none was set).
void set_cursor(std::uint8_t shape);

// The remembered shape: 0 until a visible shape was first set.
std::uint8_t remembered_cursor_shape();
// Forgets the remembered shape, as at program start (for tests).
void forget_cursor_shape();

}  // namespace textui
