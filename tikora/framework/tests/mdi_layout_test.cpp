// Tiling and cascading: where each open MDI child goes in a 600 x 400 client.
#include <gtest/gtest.h>

#include <ostream>

#include "framework/mdi_layout.h"

namespace fw {

// GoogleTest finds this printer through the namespace of RECT, so it must stand in fw itself and
// not in the unnamed namespace below.
void PrintTo(const RECT& rect, std::ostream* os) {
    *os << "{" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << "}";
}

namespace {

struct LayoutCase {
    const char* name;
    int count;
    SIZE area;
    bool icons_below;
    std::vector<RECT> expected;
};

// Five windows make three columns and two rows; the two in the last row get 600 / 2 = 300 pixels
// each instead of 200. Room for icons takes 400 - 344 = 56 pixels off the height; from 80 that
// would leave 24, so the minimum of 40 applies.
TEST(TileLayout, FillsASquareGridAndTheLastRowSharesItsWidth) {
    const LayoutCase cases[] = {
        {"none", 0, {600, 400}, false, {}},
        {"one fills the area", 1, {600, 400}, false, {{0, 0, 600, 400}}},
        {"two side by side", 2, {600, 400}, false, {{0, 0, 300, 400}, {300, 0, 600, 400}}},
        {"three: two above, one across below",
         3,
         {600, 400},
         false,
         {{0, 0, 300, 200}, {300, 0, 600, 200}, {0, 200, 600, 400}}},
        {"four in a square",
         4,
         {600, 400},
         false,
         {{0, 0, 300, 200}, {300, 0, 600, 200}, {0, 200, 300, 400}, {300, 200, 600, 400}}},
        {"five: three above, two below",
         5,
         {600, 400},
         false,
         {{0, 0, 200, 200},
          {200, 0, 400, 200},
          {400, 0, 600, 200},
          {0, 200, 300, 400},
          {300, 200, 600, 400}}},
        {"an odd pixel stays unused", 2, {601, 400}, false, {{0, 0, 300, 400}, {300, 0, 600, 400}}},
        {"room for the icons", 1, {600, 400}, true, {{0, 0, 600, 344}}},
        {"a low area keeps 40 pixels", 1, {600, 80}, true, {{0, 0, 600, 40}}},
    };
    for (const LayoutCase& c : cases)
        EXPECT_EQ(TileLayout(c.count, c.area, c.icons_below), c.expected) << c.name;
}

// A step is 24 pixels both ways. Three windows need two steps, so each is 600 - 48 = 552 wide and
// 352 high, and the last one ends exactly at the area's corner.
TEST(CascadeLayout, StepsEachWindowDownAndRightAndKeepsTwoThirdsOfTheArea) {
    const LayoutCase cases[] = {
        {"none", 0, {600, 400}, false, {}},
        {"one fills the area", 1, {600, 400}, false, {{0, 0, 600, 400}}},
        {"three shrink by two steps",
         3,
         {600, 400},
         false,
         {{0, 0, 552, 352}, {24, 24, 576, 376}, {48, 48, 600, 400}}},
    };
    for (const LayoutCase& c : cases)
        EXPECT_EQ(CascadeLayout(c.count, c.area), c.expected) << c.name;
}

// Nine steps take 216 pixels, which would leave 384 x 184, less than two thirds of the area. The
// size stays at 400 x 266 instead, so the last window reaches past the area, to 616 and 482.
TEST(CascadeLayout, ManyWindowsStopShrinkingAtTwoThirdsOfTheArea) {
    const std::vector<RECT> places = CascadeLayout(10, {600, 400});
    ASSERT_EQ(places.size(), 10u);
    EXPECT_EQ(places.front(), (RECT{0, 0, 400, 266}));
    EXPECT_EQ(places.back(), (RECT{216, 216, 616, 482}));
}

}  // namespace
}  // namespace fw
