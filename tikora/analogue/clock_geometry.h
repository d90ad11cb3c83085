#pragma once
// The arithmetic of the analogue clock: rounding, hand angles, the face's
// geometry and the points of hands and dial. No window, no drawing.

#include <array>
#include <cstdint>

namespace analogue {

// x rounded to the nearest integer, halves away from zero.
int nearest(double x);

struct Point {
    int X = 0;
    int Y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Degrees from 3 o'clock, clockwise on the screen.
struct HandAngles {
    std::int16_t Hour = 0;
    std::int16_t Minute = 0;
    std::int16_t Second = 0;
    friend bool operator==(const HandAngles&, const HandAngles&) = default;
};

// The shown hour: hour + offset, wrapped once past 23.
std::uint16_t ShownHour(std::uint16_t hour, std::int16_t hourOffset);

HandAngles ComputeHandAngles(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                             std::int16_t hourOffset);

// What a WM_SIZE of width x height makes of the face.
struct ClockGeometry {
    std::int16_t ClientWidth = 0;
    std::int16_t ClientHeight = 0;
    std::int16_t CenterX = 0;
    std::int16_t CenterY = 0;
    std::int16_t SecondLength = 0;
    std::int16_t MinuteLength = 0;
    std::int16_t HourLength = 0;
    friend bool operator==(const ClockGeometry&, const ClockGeometry&) = default;
};

ClockGeometry ComputeGeometry(std::uint16_t width, std::uint16_t height);

// The point at angle degrees and length from (cx, cy).
Point PolarPoint(int cx, int cy, int length, int angle);

// A dial dot at angle: on the ellipse just outside the long hands' tips.
Point DialPoint(const ClockGeometry& g, int angle);

std::array<Point, 12> HourDots(const ClockGeometry& g);
std::array<Point, 60> MinuteDots(const ClockGeometry& g);

}  // namespace analogue
