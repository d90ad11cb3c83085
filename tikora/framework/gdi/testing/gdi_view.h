#pragma once
// For tests and benchmarks: the Qt images and fonts behind the drawing
// layer's surfaces, bitmaps and font handles, to compare pixels with Qt's own
// drawing, and the count of text masks made. Only tests and benchmarks link
// this (tikora_gdi_testing).

#include <QFont>
#include <QImage>

#include "framework/gdi/gdi.h"

namespace fw::testing {

// Format_RGB32. Drawing into it directly does not extend the dirty rectangle.
QImage& ImageOf(Surface& surface);
// The bitmap's pixels, Format_RGB32; an empty image for a null handle.
const QImage& ImageOf(HBITMAP bitmap);
// A counted bitmap holding a copy of `image` converted to the display format.
HBITMAP CreateBitmapFromImage(const QImage& image);
// The Qt font a font handle stands for; the default font for null.
QFont QFontOf(HFONT font);

// How many text masks fonts have made so far (each text's first drawing in a
// font makes one).
int TextMasksMade();

}  // namespace fw::testing
