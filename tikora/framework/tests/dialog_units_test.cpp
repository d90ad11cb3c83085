// Dialog units: a quarter of the mean letter width across, an eighth of the
// character height down, rounded to the nearest pixel.
#include <gtest/gtest.h>

#include "framework/dialog_units.h"

namespace fw {
namespace {

struct BaseCase {
    int alphabet_advance;
    int line_height;
    int horizontal;
    int vertical;
};

TEST(DialogBaseUnits, AreTheRoundedMeanLetterWidthAndTheLineHeight) {
    const BaseCase cases[] = {
        {364, 16, 7, 16},  // 364 / 52 = 7 exactly
        {389, 13, 7, 13},  // 7.48 rounds down
        {390, 13, 8, 13},  // 7.5 rounds up
        {0, 0, 1, 1},      // a font without measures still gives one pixel
    };
    for (const BaseCase& c : cases) {
        const DialogBaseUnits base = BaseUnitsFor(c.alphabet_advance, c.line_height);
        EXPECT_EQ(base.horizontal, c.horizontal) << "advance " << c.alphabet_advance;
        EXPECT_EQ(base.vertical, c.vertical) << "height " << c.line_height;
    }
}

struct UnitCase {
    int units;
    int base;
    int pixels;
};

TEST(DialogUnits, AcrossAreQuartersOfTheBaseWidth) {
    const UnitCase cases[] = {
        {0, 7, 0},    {4, 7, 7},  // four units are one character
        {10, 7, 18},              // 17.5 rounds up
        {1, 7, 2},                // 1.75
        {1, 6, 2},                // 1.5 rounds up
        {95, 8, 190}, {39, 8, 78},
    };
    for (const UnitCase& c : cases)
        EXPECT_EQ(DialogUnitsToPixelsX(c.units, {c.base, 1}), c.pixels)
            << c.units << " units at base " << c.base;
}

TEST(DialogUnits, DownAreEighthsOfTheCharacterHeight) {
    const UnitCase cases[] = {
        {8, 16, 16},    {1, 16, 2}, {1, 13, 2},  // 1.625
        {3, 13, 5},                              // 4.875
        {4, 13, 7},                              // 6.5 rounds up
        {106, 13, 172},                          // 172.25
    };
    for (const UnitCase& c : cases)
        EXPECT_EQ(DialogUnitsToPixelsY(c.units, {1, c.base}), c.pixels)
            << c.units << " units at height " << c.base;
}

}  // namespace
}  // namespace fw
