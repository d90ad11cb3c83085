/*
 * Ties sixteen colour names to their RGB values: an enumerator's number is its colour's index in
 * the array, so both lists must keep the same order.
 */
#pragma once
// The standard 16-colour palette in its index order, with names for its
// colours: the tools that draw our icons and bitmaps share it.

#include <array>
#include <cstdint>

namespace art {

struct Rgb {
    std::uint8_t r, g, b;
};

// Unscoped, so a name converts to an index by itself: Olive is 3, and kVga16[Olive] gives {128,
// 128, 0}.
enum Vga : std::uint8_t {
    Black,
    Maroon,
    Green,
    Olive,
    Navy,
    Purple,
    Teal,
    Silver,
    Grey,
    Red,
    Lime,
    Yellow,
    Blue,
    Magenta,
    Cyan,
    White
};

// The index does not follow brightness: Silver (7) is lighter than Grey (8). A missing row would
// compile and leave black at the end.
inline constexpr std::array<Rgb, 16> kVga16 = {{{0, 0, 0},
                                                {128, 0, 0},
                                                {0, 128, 0},
                                                {128, 128, 0},
                                                {0, 0, 128},
                                                {128, 0, 128},
                                                {0, 128, 128},
                                                {192, 192, 192},
                                                {128, 128, 128},
                                                {255, 0, 0},
                                                {0, 255, 0},
                                                {255, 255, 0},
                                                {0, 0, 255},
                                                {255, 0, 255},
                                                {0, 255, 255},
                                                {255, 255, 255}}};

}  // namespace art
