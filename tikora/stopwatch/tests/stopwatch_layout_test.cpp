/*
 * Checks ComputeLayout with client sizes that divide evenly, leave a remainder or are too small
 * for a cell. Each case lists the eight columns from left to right, and the test maps them to the
 * order in which the layout stores its cells.
 */
#include "stopwatch/stopwatch_layout.h"

#include <gtest/gtest.h>

namespace {

using namespace stopwatch;

TEST(StopwatchLayoutTest, CellsByTenthsOfTheWidth) {
    struct Case {
        std::uint16_t width, height;
        // hours tens, hours units, colon, minutes tens, minutes units, colon, seconds tens, units
        std::array<int, 8> columns;
        int row, font_height, font_width;
    };
    // A cell is a tenth of the width, rounded down, and columns are counted back from the right
    // edge: 188 gives 18, so the first is 188 - 9 * 18 = 26 and the last 188 - 2 * 18 = 152. At
    // width 9 the cell is 0 and all columns fall on 9.
    const Case cases[] = {
        {.width = 190,
         .height = 70,
         .columns = {19, 38, 57, 76, 95, 114, 133, 152},
         .row = 35,
         .font_height = 23,
         .font_width = 15},
        // cells 18 apart, the rest on the left
        {.width = 188,
         .height = 71,
         .columns = {26, 44, 62, 80, 98, 116, 134, 152},
         .row = 36,
         .font_height = 23,
         .font_width = 15},
        // tiny: the font mapper picks a height
        {.width = 9,
         .height = 2,
         .columns = {9, 9, 9, 9, 9, 9, 9, 9},
         .row = 1,
         .font_height = 0,
         .font_width = 0},
    };
    const Cell left_to_right[] = {kPosHourTens,   kPosHourUnits,   kPosColonHourMin,
                                  kPosMinuteTens, kPosMinuteUnits, kPosColonMinSec,
                                  kPosSecondTens, kPosSecondUnits};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const StopwatchLayout layout = ComputeLayout(c.width, c.height);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(layout.Cells[left_to_right[i]],
                      (CellPos{static_cast<std::int16_t>(c.columns[i]),
                               static_cast<std::int16_t>(c.row)}))
                << "cell " << i;
        }
        // TextRow rounds half the height down, while the cells' row rounds it up: 71 gives 35 here
        // and 36 there.
        EXPECT_EQ(layout.TextRow, c.height / 2);
        EXPECT_EQ(layout.FontHeight, c.font_height);
        EXPECT_EQ(layout.FontWidth, c.font_width);
    }
}

}  // namespace
