/*
 * Turns a window count and an area into child rectangles by integer division, so pixels that do
 * not divide evenly stay free at the right and bottom.
 */
#include "framework/mdi_layout.h"

#include <algorithm>
#include <cmath>

namespace fw {

std::vector<RECT> TileLayout(int count, SIZE area, bool icons_below) {
    std::vector<RECT> out;
    if (count <= 0) return out;
    if (icons_below) area.cy = std::max(area.cy - kIconRowHeight, 40);
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + columns - 1) / columns;
    const int height = area.cy / rows;
    for (int index = 0; index < count; ++index) {
        const int row = index / columns;
        // Five windows in 600 pixels make 3 columns and 2 rows: the first row's are 200 wide, the
        // two of the last row 300.
        const int in_row = row == rows - 1 ? count - row * columns : columns;
        const int column = index - row * columns;
        const int width = area.cx / in_row;
        out.push_back({column * width, row * height, (column + 1) * width, (row + 1) * height});
    }
    return out;
}

std::vector<RECT> CascadeLayout(int count, SIZE area) {
    std::vector<RECT> out;
    if (count <= 0) return out;
    // With 20 windows in 900 pixels the steps take 456, so the floor of 600 wins over 444 and the
    // last window ends at 1056.
    const int width = std::max(area.cx - kCascadeStep * (count - 1), area.cx * 2 / 3);
    const int height = std::max(area.cy - kCascadeStep * (count - 1), area.cy * 2 / 3);
    for (int index = 0; index < count; ++index) {
        const int offset = index * kCascadeStep;
        out.push_back({offset, offset, offset + width, offset + height});
    }
    return out;
}

}  // namespace fw
