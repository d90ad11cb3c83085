#pragma once
// The satellite's way round the screen: where its sprite goes for an angle,
// which rectangle a step refreshes, the angle for the time and the sprite's
// size at that angle. No window, no drawing.

#include <cstdint>

namespace satellite {

// The sprite's side in the bitmaps 700 and 701.
inline constexpr int kSpriteSide = 90;

struct Corner {
    std::int16_t X = 0;
    std::int16_t Y = 0;
    friend bool operator==(const Corner&, const Corner&) = default;
};

// The sprite's top-left corner for `angle` (degrees from 3 o'clock, clockwise)
// on the ellipse of half-axes 270 and 180 around the centre.
Corner SpriteCorner(std::int16_t centerX, std::int16_t centerY, std::int16_t angle);

// What one step copies to the window: the rectangle around the old and the new
// sprite, and where the new sprite lies inside it.
struct RefreshRect {
    int Left = 0;
    int Top = 0;
    int SpriteX = 0;
    int SpriteY = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const RefreshRect&, const RefreshRect&) = default;
};
RefreshRect RefreshRectangle(Corner now, Corner before);

// Like a second hand: 270 at second 0, 0 at 15, 90 at 30, 180 at 45, moving
// on with the hundredths. Always 0-359.
std::int16_t OrbitAngleAt(std::uint16_t second, std::uint16_t hundredths);

// Grows from the right (angle 0) to the left (180) and shrinks again; never
// below 15 nor above 85 pixels.
int SpriteSizeAt(std::int16_t angle);

}  // namespace satellite
