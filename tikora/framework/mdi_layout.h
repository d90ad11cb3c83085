#pragma once
// Where tiling and cascading put the open MDI children: pure arithmetic over
// the client area's size, so it can be tested without windows.

#include <vector>

#include "framework/gdi/types.h"

namespace fw {

// Height kept free below tiled windows for the minimised children.
inline constexpr int kIconRowHeight = 32 + 24;
// Offset of each cascaded window from the one before.
inline constexpr int kCascadeStep = 24;

// `count` windows in the fewest columns that make a square grid (the
// ceiling of the square root) and as many rows as needed; the windows of a
// short last row share its width. With `icons_below` the grid leaves room
// for a row of minimised children (but keeps at least 40 pixels).
std::vector<RECT> TileLayout(int count, SIZE area, bool icons_below);

// `count` windows of one size, each kCascadeStep further right and down; as
// large as still fits, but never below two thirds of the area.
std::vector<RECT> CascadeLayout(int count, SIZE area);

}  // namespace fw
