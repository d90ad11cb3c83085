#pragma once
// Lines wider than one pixel, with round ends: every pixel whose centre lies
// within half the width of the segment. Filled row by row as spans, which
// costs a fraction of a stroked path and gives the same pixels every time,
// so drawing a line again in black erases it exactly. Framework-internal.

#include "framework/internal/framework_internal.h"

#include <QImage>

#include "framework/gdi/types.h"

namespace fw {

// A zero-length line is a round dot of the width, w pixels across, centred on
// the pixel for odd widths. Clipped to the image (Format_RGB32).
void FillWideLine(QImage& image, POINT from, POINT to, int width, QRgb colour);

}  // namespace fw
