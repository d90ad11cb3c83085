/*
 * Turns a time or a client size into whole degrees and pixels, keeping no state. Hand tips and
 * dial dots both end in EllipsePoint, a hand's ellipse being a circle. Angles are not wrapped: 12
 * o'clock is -90 and 21 o'clock is 540.
 */
#include "analogue/clock_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace analogue {
namespace {

double Radians(int angle) {
    return angle / 360.0 * 2.0 * std::numbers::pi;
}

Point EllipsePoint(double cx, double cy, double rx, double ry, int angle) {
    const double a = Radians(angle);
    return Point{nearest(cx + rx * std::cos(a)), nearest(cy + ry * std::sin(a))};
}

template <std::size_t N>
std::array<Point, N> DialDots(const ClockGeometry& g) {
    std::array<Point, N> dots;
    // Index 0 is at 3 o'clock; the steps are exact, 30 degrees for 12 dots and 6 for 60.
    for (std::size_t i = 0; i < N; ++i) dots[i] = DialPoint(g, static_cast<int>(i * 360 / N));
    return dots;
}

}  // namespace

int nearest(double x) {
    return static_cast<int>(std::round(x));
}

std::uint16_t ShownHour(std::uint16_t hour, std::int16_t hourOffset) {
    int shown = hour + hourOffset;
    // One wrap is enough for offsets of 0 to 23: 23 + 23 = 46 gives 22.
    if (shown > 23) shown -= 24;
    return static_cast<std::uint16_t>(shown);
}

HandAngles ComputeHandAngles(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                             std::int16_t hourOffset) {
    const int h = ShownHour(hour, hourOffset);
    // Whole-number division: at 3:15 the hour hand is at 90 + 7 - 90 = 7 degrees.
    return HandAngles{static_cast<std::int16_t>(30 * h + minute / 2 - 90),
                      static_cast<std::int16_t>(6 * minute + second / 12 - 90),
                      static_cast<std::int16_t>(6 * second - 90)};
}

ClockGeometry ComputeGeometry(std::uint16_t width, std::uint16_t height) {
    ClockGeometry g;
    g.ClientWidth = static_cast<std::int16_t>(width);
    g.ClientHeight = static_cast<std::int16_t>(height);
    g.CenterX = static_cast<std::int16_t>(width / 2);
    g.CenterY = static_cast<std::int16_t>(height / 2);
    // The shorter half side decides: 192 x 167 gives r = 83, long hands 69.17 -> 69 and hour hand
    // 48.42 -> 48.
    const double r = std::min(g.CenterX, g.CenterY);
    g.SecondLength = static_cast<std::int16_t>(nearest(5 * r / 6));
    g.MinuteLength = static_cast<std::int16_t>(nearest(5 * r / 6));
    g.HourLength = static_cast<std::int16_t>(nearest(5 * r / 6 - r / 4));
    return g;
}

Point PolarPoint(int cx, int cy, int length, int angle) {
    return EllipsePoint(cx, cy, length, length, angle);
}

Point DialPoint(const ClockGeometry& g, int angle) {
    return EllipsePoint(g.CenterX, g.CenterY, g.SecondLength + g.CenterX / 30.0,
                        g.SecondLength + g.CenterY / 20.0, angle);
}

std::array<Point, 12> HourDots(const ClockGeometry& g) {
    return DialDots<12>(g);
}

std::array<Point, 60> MinuteDots(const ClockGeometry& g) {
    return DialDots<60>(g);
}

}  // namespace analogue
