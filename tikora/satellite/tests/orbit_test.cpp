/*
 * Checks the satellite's orbit arithmetic with plain numbers and no window. A time gives an angle,
 * and the angle gives the sprite's corner and its size; two successive corners give the rectangle
 * to repaint. The tests mix hand-worked cases with sweeps over the whole minute and the full
 * circle.
 */
#include "satellite/orbit.h"

#include <gtest/gtest.h>

namespace satellite {
namespace {

struct WorkedValue {
    std::uint16_t second;
    std::int16_t angle;
    Corner corner;
    int size;
};

// A 640 x 480 client area, centre (320, 240).
TEST(OrbitTest, WorkedValuesForA640By480Screen) {
    // The corners fit a 270 by 180 ellipse shifted by (-50, -40): at angle 0, x is 320 + 270 - 50
    // = 540 and y is 240 - 40 = 200.
    const WorkedValue cases[] = {
        {.second = 0, .angle = 270, .corner = {270, 20}, .size = 45},
        {.second = 15, .angle = 0, .corner = {540, 200}, .size = 15},
        {.second = 30, .angle = 90, .corner = {270, 380}, .size = 45},
        {.second = 45, .angle = 180, .corner = {0, 200}, .size = 85},
    };
    for (const WorkedValue& c : cases) {
        SCOPED_TRACE(c.second);
        // The computed angle feeds the next two checks, so a wrong angle can fail them too.
        const std::int16_t angle = OrbitAngleAt(c.second, 0);
        EXPECT_EQ(angle, c.angle);
        EXPECT_EQ(SpriteCorner(320, 240, angle), c.corner);
        EXPECT_EQ(SpriteSizeAt(angle), c.size);
    }
}

TEST(OrbitTest, HundredthsAddTheirShareRoundedToTheNearestDegree) {
    // Six degrees a second less 90, plus 0.06 degrees a hundredth; a negative result wraps, so
    // second 0 gives 270.
    const struct {
        std::uint16_t second, hundredths;
        std::int16_t angle;
    } cases[] = {
        {.second = 0, .hundredths = 8, .angle = 270},   // 0.48 degrees
        {.second = 0, .hundredths = 9, .angle = 271},   // 0.54
        {.second = 0, .hundredths = 50, .angle = 273},  // exactly 3
        {.second = 14, .hundredths = 99, .angle = 0},  // 84 - 90 + 6: the full circle is 0, not 360
        {.second = 59, .hundredths = 99, .angle = 270},  // 354 - 90 + 6
        {.second = 29, .hundredths = 92, .angle = 90},   // 174 - 90 + 5.52
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.second << "." << c.hundredths);
        EXPECT_EQ(OrbitAngleAt(c.second, c.hundredths), c.angle);
    }
}

TEST(OrbitTest, EveryTimeOfTheMinuteGivesAnAngleBelow360) {
    for (std::uint16_t second = 0; second < 60; ++second)
        for (std::uint16_t hundredths = 0; hundredths < 100; ++hundredths) {
            const std::int16_t angle = OrbitAngleAt(second, hundredths);
            ASSERT_GE(angle, 0) << second << "." << hundredths;
            ASSERT_LT(angle, 360) << second << "." << hundredths;
        }
}

TEST(OrbitTest, SpriteStaysBetween15And85PixelsAllRound) {
    // The start values lie outside the expected range, so the first angle replaces both.
    int smallest = 1000, largest = 0;
    for (std::int16_t angle = 0; angle < 360; ++angle) {
        smallest = std::min(smallest, SpriteSizeAt(angle));
        largest = std::max(largest, SpriteSizeAt(angle));
    }
    EXPECT_EQ(smallest, 15);
    EXPECT_EQ(largest, 85);
    EXPECT_EQ(SpriteSizeAt(100), 50);  // growing on the way down
    EXPECT_EQ(SpriteSizeAt(300), 30);  // shrinking on the way up
}

TEST(OrbitTest, FirstStepRefreshesFromTheTopLeftCornerToTheSpriteAtAngle0) {
    // Before the first step the angle is 0 and the old corner (0, 0).
    const Corner first = SpriteCorner(320, 240, 0);
    EXPECT_EQ(first, (Corner{320 + 220, 240 - 40}));
    EXPECT_EQ(RefreshRectangle(first, {0, 0}), (RefreshRect{0, 0, 540, 200, 630, 290}));
}

TEST(OrbitTest, RefreshRectangleHoldsTheOldAndTheNewSprite) {
    // The rectangle holds its corner, the new sprite's offset inside it, then its width and
    // height. From (2, 4) to (-5, 10) the corner is (-5, 4), the offset (0, 6) and the size 90 + 7
    // by 90 + 6.
    const struct {
        Corner now, before;
        RefreshRect rect;
    } cases[] = {
        {{100, 50}, {100, 50}, {100, 50, 0, 0, 90, 90}},  // no move: the sprite alone
        {{100, 50}, {104, 53}, {100, 50, 0, 0, 94, 93}},  // up and left
        {{104, 53}, {100, 50}, {100, 50, 4, 3, 94, 93}},  // down and right
        {{-5, 10}, {2, 4}, {-5, 4, 0, 6, 97, 96}},        // partly off the screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.now.X << "," << c.now.Y);
        EXPECT_EQ(RefreshRectangle(c.now, c.before), c.rect);
    }
}

}  // namespace
}  // namespace satellite
