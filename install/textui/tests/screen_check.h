#pragma once
// Helpers for checking the installer's screen cell by cell on the fake.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/fake/fake.h"
#include "textui/layout.h"

namespace textui::check {

// A screen whose every cell differs from its neighbours, so a misplaced or
// unrestored cell shows.
inline console::Grid patterned_grid(unsigned seed = 1) {
    std::mt19937 random(seed);
    console::Grid grid;
    for (auto& row : grid)
        for (auto& cell : row) {
            cell.ch = static_cast<std::uint8_t>(0x21 + random() % 0x5E);
            cell.attr = static_cast<std::uint8_t>(random() % 256);
        }
    return grid;
}

// Raw code page 437 bytes of columns from..to of a screen row.
inline std::string cells(const console::Grid& grid, int row, int from, int to) {
    std::string out;
    for (int column = from; column <= to; ++column)
        out += static_cast<char>(grid[row - 1][column - 1].ch);
    return out;
}

inline const console::Cell& at(const console::Grid& grid, int column, int row) {
    return grid[row - 1][column - 1];
}

inline bool inside(const box_rect& r, int column, int row) {
    return column >= r.left && column <= r.right && row >= r.top && row <= r.bottom;
}

// The frame of `r` in `frame` and, when given, every interior cell in
// `interior`.
inline void expect_box(const console::Grid& grid, const box_rect& r, std::uint8_t frame,
                       std::optional<std::uint8_t> interior) {
    for (int row = r.top; row <= r.bottom; ++row)
        for (int column = r.left; column <= r.right; ++column) {
            const console::Cell& cell = at(grid, column, row);
            const bool top = row == r.top, bottom = row == r.bottom;
            const bool left = column == r.left, right = column == r.right;
            std::uint8_t ch = 0;
            if (top || bottom) {
                ch = left    ? (top ? frame_top_left : frame_bottom_left)
                     : right ? (top ? frame_top_right : frame_bottom_right)
                             : frame_horizontal;
            } else if (left || right) {
                ch = frame_vertical;
            }
            if (ch != 0) {
                EXPECT_EQ(cell.ch, ch) << "frame at column " << column << ", row " << row;
                EXPECT_EQ(cell.attr, frame) << "frame at column " << column << ", row " << row;
            } else if (interior) {
                EXPECT_EQ(cell.attr, *interior)
                    << "interior at column " << column << ", row " << row;
            }
        }
}

// Every cell outside `r` (and outside row `skip_row`, 0 for none) as before.
inline void expect_same_outside(const console::Grid& before, const console::Grid& after,
                                const box_rect& r, int skip_row = 0) {
    for (int row = 1; row <= console::kRows; ++row)
        for (int column = 1; column <= console::kColumns; ++column) {
            if (row == skip_row || inside(r, column, row)) continue;
            EXPECT_EQ(at(after, column, row), at(before, column, row))
                << "cell at column " << column << ", row " << row;
        }
}

// A fake PC with a patterned screen, whose caller has a window, attribute
// and cursor of its own that every element must give back.
class caller_test : public ::testing::Test {
  protected:
    caller_test(unsigned seed, const box_rect& window, std::uint8_t attribute, int column, int row)
        : pc(patterned_grid(seed)) {
        pc.console.Window(window.left, window.top, window.right, window.bottom);
        pc.console.TextAttr(attribute);
        pc.console.GotoXY(column, row);
        caller = pc.console.GetTextInfo();
        before = pc.console.Screen();
    }

    void press(const std::vector<std::uint16_t>& keys) {
        for (std::uint16_t k : keys) pc.keyboard.Push(k);
    }

    console::fake::Machine pc;
    console::ConsoleState caller;
    console::Grid before;
};

}  // namespace textui::check
