#pragma once
// A row whose cells moved one column left with one new cell behind them (the
// status row's scrolling step). The presenter lets the terminal move such
// cells with delete-character instead of sending the row again.

#include <array>
#include <optional>

#include "console/console.h"

namespace console::terminal {

using Row = std::array<Cell, kColumns>;

// Columns from 0: the cells first+1..last of the old row are now at
// first..last-1, `last` is new, and everything outside first..last stays.
struct LeftShift {
    int first = 0, last = 0;
};

// Only a long span with a short tail pays: the terminal moves the tail along
// with the span, so the tail is written back afterwards.
std::optional<LeftShift> FindLeftShift(const Row& shown, const Row& wanted);

}  // namespace console::terminal
