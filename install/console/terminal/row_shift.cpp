/*
 * Detects a one-column left shift by trimming the equal cells at both ends and comparing what
 * remains.
 */
#include "console/terminal/row_shift.h"

namespace console::terminal {

namespace {
constexpr int kShortestSpan = 8;
}

std::optional<LeftShift> FindLeftShift(const Row& shown, const Row& wanted) {
    int first = 0;
    while (first < kColumns && shown[first] == wanted[first]) ++first;
    if (first == kColumns) return std::nullopt;
    // The rows differ somewhere, so this stops at `first` at the latest. A span of 40 allows a
    // tail of 10.
    int last = kColumns - 1;
    while (shown[last] == wanted[last]) --last;
    const int span = last - first, tail = kColumns - 1 - last;
    if (span < kShortestSpan || tail > span / 4) return std::nullopt;
    for (int column = first; column < last; ++column)
        if (wanted[column] != shown[column + 1]) return std::nullopt;
    return LeftShift{first, last};
}

}  // namespace console::terminal
