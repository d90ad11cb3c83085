#pragma once
// How a cell's attribute byte looks on a terminal with 16, 8 or no colours:
// the DOS colours in curses' numbering, and the video attributes that stand
// in for what the terminal lacks. No curses here, so the rules can be tested.

#include <cstdint>
#include <vector>

namespace console::terminal {

enum class Colours { None, Eight, Sixteen };

// curses' colour numbers: COLOR_BLACK 0, RED 1, GREEN 2, YELLOW 3, BLUE 4,
// MAGENTA 5, CYAN 6, WHITE 7; the bright ones 8 higher.
inline constexpr int kNoColour = -1;

struct Look {
    int foreground = kNoColour, background = kNoColour;
    bool bold = false, blink = false, reverse = false;
    friend bool operator==(const Look&, const Look&) = default;
};

Look LookOf(std::uint8_t attribute, Colours colours);

// The colour pairs a session sets up, and the pair that shows a look's
// colours. With eight colours pair 0 is light grey on black (the terminal's
// default made so), since 64 pairs leave no spare.
struct ColourPair {
    short number = 0, foreground = 0, background = 0;
};
std::vector<ColourPair> PairsFor(Colours colours);
short PairOf(const Look& look, Colours colours);

}  // namespace console::terminal
