/*
 * Checks when FindLeftShift recognises that one screen row turns into another by moving a span of
 * cells one column to the left. Each case gives the row shown and the row wanted, and either the
 * first and last column of the span, counted from 0 and both included, or -1 for no shift. Rows
 * are built from plain text in one attribute, and single cells are then altered for the refusals.
 */
#include "console/terminal/row_shift.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using console::terminal::FindLeftShift;
using console::terminal::Row;

// 80 cells from `text`, padded with blanks; all in the status row's colours.
Row RowOf(const std::string& text) {
    Row row;
    row.fill({' ', 0x1E});
    // Longer text is cut at the row's end, shorter text leaves the blanks from fill.
    for (std::size_t i = 0; i < text.size() && i < row.size(); ++i)
        row[i].ch = static_cast<std::uint8_t>(text[i]);
    return row;
}

const std::string kText =
    "Bitte legen Sie die Diskette mit dem Treiber in Laufwerk A: ein und druecken Sie eine "
    "Taste.";

// The status row after `step` steps: a blank, 78 characters, a blank.
Row Status(std::size_t step) {
    // With its 92 characters kText fills all 78 places up to step 14.
    return RowOf(std::string(" ").append(kText.substr(step, 78)).append(" "));
}

struct Case {
    const char* what;
    Row shown, wanted;
    int first, last;  // -1: no shift
};

TEST(RowShift, FindsOnlyALongSpanMovedOneColumnLeftWithAShortTail) {
    Row recoloured = Status(1);
    // The characters still match a one-column move, but the cell's colour does not, so the move
    // alone would not give the wanted row.
    recoloured[40].attr = 0x4F;
    Row one_cell = Status(0);
    one_cell[40].ch = 'x';
    Row two_steps = Status(2);
    Row whole = RowOf(kText.substr(1, 80));
    // From Status(0) to Status(1) the blanks in columns 0 and 79 stay, so the span is 1 to 78,
    // with only column 78 new. The cases around the minimum length change 8 cells (71 to 78),
    // which is refused, and 9 cells (70 to 78), which is accepted.
    const Case cases[] = {
        {"the status row's step", Status(0), Status(1), 1, 78},
        {"the whole row, a new last cell", RowOf(kText.substr(0, 80)), whole, 0, 79},
        {"unchanged", Status(0), Status(0), -1, -1},
        {"one cell", Status(0), one_cell, -1, -1},
        {"two columns at once", Status(0), two_steps, -1, -1},
        {"a moved cell in another colour", Status(0), recoloured, -1, -1},
        {"too short a span", RowOf(std::string(71, '.') + "abcdefgh"),
         RowOf(std::string(71, '.') + "bcdefghX"), -1, -1},
        {"just long enough", RowOf(std::string(70, '.') + "abcdefghi"),
         RowOf(std::string(70, '.') + "bcdefghiX"), 70, 78},
        {"a tail longer than a quarter of the span",
         RowOf("abcdefghijklmnopqrstuvwxyz" + std::string(50, '.')),
         RowOf("bcdefghijklmnopqrstuvwxyzX" + std::string(50, '.')), -1, -1},
    };
    for (const auto& c : cases) {
        const auto shift = FindLeftShift(c.shown, c.wanted);
        if (c.first < 0) {
            EXPECT_FALSE(shift) << c.what;
        } else {
            // Fatal, because the next lines dereference the optional.
            ASSERT_TRUE(shift) << c.what;
            EXPECT_EQ(shift->first, c.first) << c.what;
            EXPECT_EQ(shift->last, c.last) << c.what;
        }
    }
}

}  // namespace
