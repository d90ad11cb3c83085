#include "satellite/orbit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace satellite {
namespace {

constexpr double kHalfWidth = 270;
constexpr double kHalfHeight = 180;
// From the point on the ellipse to the sprite's corner.
constexpr double kShiftX = 50;
constexpr double kShiftY = 40;

// std::lround rounds halves away from zero.
std::int16_t Nearest(double x) {
    return static_cast<std::int16_t>(std::lround(x));
}

}  // namespace

Corner SpriteCorner(std::int16_t centerX, std::int16_t centerY, std::int16_t angle) {
    const double radians = angle * std::numbers::pi / 180.0;
    return {Nearest(centerX + kHalfWidth * std::cos(radians) - kShiftX),
            Nearest(centerY + kHalfHeight * std::sin(radians) - kShiftY)};
}

RefreshRect RefreshRectangle(Corner now, Corner before) {
    RefreshRect r;
    r.Left = std::min(now.X, before.X);
    r.Top = std::min(now.Y, before.Y);
    r.SpriteX = now.X - r.Left;
    r.SpriteY = now.Y - r.Top;
    r.Width = std::abs(before.X - now.X) + kSpriteSide;
    r.Height = std::abs(before.Y - now.Y) + kSpriteSide;
    return r;
}

std::int16_t OrbitAngleAt(std::uint16_t second, std::uint16_t hundredths) {
    // 6 degrees a second; the hundredths add their share, rounded (never a half
    // below zero, so rounding up at .5 is rounding away from zero).
    int angle = 6 * second - 90 + (6 * hundredths + 50) / 100;
    if (angle < 0) angle += 360;
    return static_cast<std::int16_t>(angle);
}

int SpriteSizeAt(std::int16_t angle) {
    const int size = angle < 180 ? angle / 2 : 180 - angle / 2;
    return std::clamp(size, 15, 85);
}

}  // namespace satellite
