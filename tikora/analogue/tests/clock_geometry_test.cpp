/*
 * Checks the clock's arithmetic and the city table without opening a window. Tables of worked
 * cases cover rounding, hand angles, face sizes and dot positions, and the offsets are run through
 * ShownHour to see that they give each city's hour. The table's order and value ranges are tested
 * as well, since the dialog and the hour wrap rely on them.
 */
#include "analogue/clock_geometry.h"
#include "analogue/city_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace analogue {
namespace {

TEST(Nearest, RoundsHalvesAwayFromZero) {
    struct Case {
        double In;
        int Out;
    };
    // 2.5 -> 3 rules out rounding halves to even, and -0.5 -> -1 rules out adding a half and
    // cutting down.
    const Case cases[] = {{0.0, 0}, {0.5, 1},   {-0.5, -1},  {1.49, 1},
                          {2.5, 3}, {-2.5, -3}, {-2.49, -2}, {68.6, 69}};
    for (const Case& c : cases) EXPECT_EQ(nearest(c.In), c.Out) << c.In;
}

TEST(HandAngles, FollowTheShownTime) {
    // At 10:08:30 the hour hand is at 300 + 4 - 90 = 214, the minute hand at 48 + 2 - 90 = -40 and
    // the second hand at 180 - 90 = 90. Angles past 360 or below 0 are wanted as they come,
    // unwrapped.
    struct Case {
        std::uint16_t Hour, Minute, Second;
        std::int16_t Offset;
        HandAngles Want;
    };
    // clang-format off
    const Case cases[] = {
        {10, 8, 30, 0, {214, -40, 90}},
        {3, 0, 0, 18, {540, -90, -90}},     // 21 o'clock
        {7, 0, 0, 18, {-60, -90, -90}},     // 7 + 18 - 24 = 1 o'clock
        {0, 0, 0, 0, {-90, -90, -90}},
        {23, 59, 59, 23, {599, 268, 264}},  // 22:59:59
        {0, 59, 11, 0, {-61, 264, -24}},    // the minute hand's 12-second steps
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(ComputeHandAngles(c.Hour, c.Minute, c.Second, c.Offset), c.Want)
            << c.Hour << ":" << c.Minute << ":" << c.Second << " +" << c.Offset;
}

TEST(CityTable, OffsetsGiveTheCityHour) {
    struct Case {
        std::string City;
        std::uint16_t SystemHour;
        std::uint16_t Shown;
    };
    // Every city of the table is here, Los Angeles both without and with the wrap past midnight.
    // Lissabon shows how 23 works as one hour back: 12 + 23 - 24 = 11.
    const Case cases[] = {
        {"Los Angeles", 8, 23}, {"Los Angeles", 10, 1},    {"Hawaii", 12, 1},
        {"New York", 12, 6},    {"Tokio", 20, 4},          {"Dakar", 0, 23},
        {"Amsterdam", 17, 17},  {"Rio de Janeiro", 3, 23}, {"Berlin", 23, 23},
        {"Hongkong", 17, 0},    {"Istanbul", 23, 0},       {"Johannesburg", 5, 6},
        {"Lissabon", 12, 11},   {"Moskau", 22, 0},         {"Paris", 0, 0},
        {"Rom", 9, 9},          {"Sydney", 15, 0},
    };
    for (const Case& c : cases) {
        const auto it = std::find_if(kCities.begin(), kCities.end(),
                                     [&](const City& x) { return x.Name == c.City; });
        // Stops the test on an unknown name, because the iterator is used on the next line.
        ASSERT_NE(it, kCities.end()) << c.City;
        EXPECT_EQ(ShownHour(c.SystemHour, it->Offset), c.Shown) << c.City << " " << c.SystemHour;
    }
}

// The dialog's list box sorts; positions only match the table if it is sorted.
TEST(CityTable, IsInListBoxOrderWithShortNames) {
    // Compares without regard to case. The cast to unsigned char is needed because tolower is
    // undefined for negative values other than EOF.
    const auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return out;
    };
    // Strictly less, so a city listed twice fails too.
    for (std::size_t i = 1; i < kCities.size(); ++i)
        EXPECT_LT(lower(kCities[i - 1].Name), lower(kCities[i].Name)) << kCities[i].Name;
    for (const City& c : kCities) {
        EXPECT_LE(c.Name.size(), 30u) << c.Name;
        EXPECT_GE(c.Offset, 0) << c.Name;
        // Within 0 to 23 the sum with an hour is at most 46, which ShownHour's single wrap can
        // handle.
        EXPECT_LE(c.Offset, 23) << c.Name;
    }
}

TEST(Geometry, FollowsTheClientSize) {
    struct Case {
        std::uint16_t Width, Height;
        ClockGeometry Want;
    };
    // The first two rows swap the sides and want the same lengths, since only the shorter one
    // counts.
    const Case cases[] = {
        {192, 167, {192, 167, 96, 83, 69, 69, 48}},
        {167, 192, {167, 192, 83, 96, 69, 69, 48}},
        {200, 200, {200, 200, 100, 100, 83, 83, 58}},  // 83.33 and 58.33
        {7, 7, {7, 7, 3, 3, 3, 3, 2}},                 // 2.5 and 1.75 round up
        {0, 0, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeGeometry(c.Width, c.Height), c.Want) << c.Width << "x" << c.Height;
}

TEST(Geometry, HandTipsStayOnTheCircleAndDotsSpreadWider) {
    // 5 * 50 / 6 = 41.67 gives the 42. The dots lie 42 + 150 / 30 = 47 from the centre sideways
    // but 42 + 50 / 20 = 44.5 up and down.
    const ClockGeometry g = ComputeGeometry(300, 100);  // centre 150,50, r 50, hands 42
    struct Case {
        int Angle;
        Point Tip, Dot;
    };
    const Case cases[] = {
        {0, {192, 50}, {197, 50}},    // dot 5 (150 / 30) further right
        {90, {150, 92}, {150, 95}},   // 50 + 42 + 2.5 rounds away from zero
        {180, {108, 50}, {103, 50}},  // 150 - 47
        {-90, {150, 8}, {150, 6}},    // 50 - 44.5 = 5.5 -> 6
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PolarPoint(g.CenterX, g.CenterY, g.SecondLength, c.Angle), c.Tip) << c.Angle;
        EXPECT_EQ(DialPoint(g, c.Angle), c.Dot) << c.Angle;
    }
}

TEST(Dial, HourDotsSitOnEveryFifthMinuteDot) {
    const ClockGeometry g = ComputeGeometry(192, 167);
    const auto hours = HourDots(g);
    const auto minutes = MinuteDots(g);
    // Hour dot i and minute dot 5 * i both stand at 30 * i degrees and must round to the same
    // pixel.
    for (std::size_t i = 0; i < hours.size(); ++i) EXPECT_EQ(hours[i], minutes[5 * i]) << i;
    // Dots 0, 3 and 9 are at 3, 6 and 12 o'clock.
    EXPECT_EQ(hours[0], (Point{168, 83}));  // 96 + 69 + 3.2
    EXPECT_EQ(hours[3], (Point{96, 156}));  // 83 + 69 + 4.15
    EXPECT_EQ(hours[9], (Point{96, 10}));   // 83 - 73.15
}

}  // namespace
}  // namespace analogue
