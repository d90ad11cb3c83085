/*
 * Checks ComputeLayout against a table: for three client sizes it compares the eight cell
 * positions, the text row and the font's height and width with fixed numbers, down to a window too
 * small for any spacing.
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
    const Case cases[] = {
        {190, 70, {19, 38, 57, 76, 95, 114, 133, 152}, 35, 23, 15},
        {188, 71, {26, 44, 62, 80, 98, 116, 134, 152}, 36, 23, 15},  // cells 18 apart, the rest on
                                                                     // the left
        {9, 2, {9, 9, 9, 9, 9, 9, 9, 9}, 1, 0, 0},  // tiny: the font mapper picks a height
    };
    // Entry i of a case's columns belongs to entry i here, so the table reads in screen order
    // whatever index values the kPos constants have.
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
        // An odd height separates the two rows: for 71 the cells are expected at 36, but TextRow
        // at 71 / 2 = 35.
        EXPECT_EQ(layout.TextRow, c.height / 2);
        EXPECT_EQ(layout.FontHeight, c.font_height);
        EXPECT_EQ(layout.FontWidth, c.font_width);
    }
}

}  // namespace
