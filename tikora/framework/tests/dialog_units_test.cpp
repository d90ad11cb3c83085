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
        // 364 / 52 = 7 exactly
        {.alphabet_advance = 364, .line_height = 16, .horizontal = 7, .vertical = 16},
        // 7.48 rounds down
        {.alphabet_advance = 389, .line_height = 13, .horizontal = 7, .vertical = 13},
        // 7.5 rounds up
        {.alphabet_advance = 390, .line_height = 13, .horizontal = 8, .vertical = 13},
        // a font without measures still gives one pixel
        {.alphabet_advance = 0, .line_height = 0, .horizontal = 1, .vertical = 1},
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
        {.units = 0, .base = 7, .pixels = 0},
        {.units = 4, .base = 7, .pixels = 7},    // four units are one character
        {.units = 10, .base = 7, .pixels = 18},  // 17.5 rounds up
        {.units = 1, .base = 7, .pixels = 2},    // 1.75
        {.units = 1, .base = 6, .pixels = 2},    // 1.5 rounds up
        {.units = 95, .base = 8, .pixels = 190},
        {.units = 39, .base = 8, .pixels = 78},
    };
    for (const UnitCase& c : cases)
        EXPECT_EQ(DialogUnitsToPixelsX(c.units, {c.base, 1}), c.pixels)
            << c.units << " units at base " << c.base;
}

TEST(DialogUnits, DownAreEighthsOfTheCharacterHeight) {
    const UnitCase cases[] = {
        {.units = 8, .base = 16, .pixels = 16},    {.units = 1, .base = 16, .pixels = 2},
        {.units = 1, .base = 13, .pixels = 2},      // 1.625
        {.units = 3, .base = 13, .pixels = 5},      // 4.875
        {.units = 4, .base = 13, .pixels = 7},      // 6.5 rounds up
        {.units = 106, .base = 13, .pixels = 172},  // 172.25
    };
    for (const UnitCase& c : cases)
        EXPECT_EQ(DialogUnitsToPixelsY(c.units, {1, c.base}), c.pixels)
            << c.units << " units at height " << c.base;
}

}  // namespace
}  // namespace fw
