// Tiling and cascading: where each open MDI child goes in a 600 x 400 client.
#include <gtest/gtest.h>

#include <ostream>

#include "framework/mdi_layout.h"

namespace fw {

// GoogleTest finds this through argument-dependent lookup, so it stays outside the unnamed
// namespace. A failed comparison then shows the edges as numbers instead of raw bytes.
void PrintTo(const RECT& rect, std::ostream* os) {
    *os << "{" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << "}";
}

namespace {

// One row of either table. The expected rectangles are in window order, and right and bottom are
// edges that a neighbour may share: {0, 0, 300, 400} meets {300, 0, 600, 400} without overlap.
struct LayoutCase {
    const char* name;
    int count;
    SIZE area;
    bool icons_below;
    std::vector<RECT> expected;
};

// Five windows give rows of three and two: the upper ones are 600 / 3 = 200 wide, the lower ones
// 600 / 2 = 300. Width 601 halves to 300, so the last column of pixels is left over. Icons take 56
// pixels off the height, 400 to 344; at height 80 that would leave 24, so the minimum of 40
// applies.
TEST(TileLayout, FillsASquareGridAndTheLastRowSharesItsWidth) {
    const LayoutCase cases[] = {
        {.name = "none", .count = 0, .area = {600, 400}, .icons_below = false, .expected = {}},
        {.name = "one fills the area",
         .count = 1,
         .area = {600, 400},
         .icons_below = false,
         .expected = {{0, 0, 600, 400}}},
        {.name = "two side by side",
         .count = 2,
         .area = {600, 400},
         .icons_below = false,
         .expected = {{0, 0, 300, 400}, {300, 0, 600, 400}}},
        {.name = "three: two above, one across below",
         .count = 3,
         .area = {600, 400},
         .icons_below = false,
         .expected = {{0, 0, 300, 200}, {300, 0, 600, 200}, {0, 200, 600, 400}}},
        {.name = "four in a square",
         .count = 4,
         .area = {600, 400},
         .icons_below = false,
         .expected =
             {{0, 0, 300, 200}, {300, 0, 600, 200}, {0, 200, 300, 400}, {300, 200, 600, 400}}},
        {.name = "five: three above, two below",
         .count = 5,
         .area = {600, 400},
         .icons_below = false,
         .expected = {{0, 0, 200, 200},
                      {200, 0, 400, 200},
                      {400, 0, 600, 200},
                      {0, 200, 300, 400},
                      {300, 200, 600, 400}}},
        {.name = "an odd pixel stays unused",
         .count = 2,
         .area = {601, 400},
         .icons_below = false,
         .expected = {{0, 0, 300, 400}, {300, 0, 600, 400}}},
        {.name = "room for the icons",
         .count = 1,
         .area = {600, 400},
         .icons_below = true,
         .expected = {{0, 0, 600, 344}}},
        {.name = "a low area keeps 40 pixels",
         .count = 1,
         .area = {600, 80},
         .icons_below = true,
         .expected = {{0, 0, 600, 40}}},
    };
    for (const LayoutCase& c : cases)
        EXPECT_EQ(TileLayout(c.count, c.area, c.icons_below), c.expected) << c.name;
}

// Each step is 24 pixels. Three windows need two steps, 48 pixels, so each is 552 x 352 and the
// last ends exactly at 600 x 400.
TEST(CascadeLayout, StepsEachWindowDownAndRightAndKeepsTwoThirdsOfTheArea) {
    const LayoutCase cases[] = {
        {.name = "none", .count = 0, .area = {600, 400}, .icons_below = false, .expected = {}},
        {.name = "one fills the area",
         .count = 1,
         .area = {600, 400},
         .icons_below = false,
         .expected = {{0, 0, 600, 400}}},
        {.name = "three shrink by two steps",
         .count = 3,
         .area = {600, 400},
         .icons_below = false,
         .expected = {{0, 0, 552, 352}, {24, 24, 576, 376}, {48, 48, 600, 400}}},
    };
    // CascadeLayout takes no icon flag, so icons_below has no effect in this table.
    for (const LayoutCase& c : cases)
        EXPECT_EQ(CascadeLayout(c.count, c.area), c.expected) << c.name;
}

// Nine steps of 24 make 216, which would shrink the windows to 384 x 184. Two thirds of the area,
// 400 x 266 after rounding down, is larger and wins, so the last window runs past the area to 616,
// 482.
TEST(CascadeLayout, ManyWindowsStopShrinkingAtTwoThirdsOfTheArea) {
    const std::vector<RECT> places = CascadeLayout(10, {600, 400});
    // Stops the test on a wrong count, since front() and back() are undefined on an empty vector.
    ASSERT_EQ(places.size(), 10u);
    EXPECT_EQ(places.front(), (RECT{0, 0, 400, 266}));
    EXPECT_EQ(places.back(), (RECT{216, 216, 616, 482}));
}

}  // namespace
}  // namespace fw
