#pragma once
// For the window layer and the icon library only: the Qt image behind a
// surface or a bitmap. Clock windows never include this.

#include "framework/internal/framework_internal.h"

#include <QFont>
#include <QImage>

#include "framework/gdi/gdi.h"

namespace fw {

// Format_RGB32. Drawing into it directly does not extend the dirty rectangle.
QImage& ImageOf(Surface& surface);
const QImage& ImageOf(const Surface& surface);

// The bitmap's pixels, Format_RGB32 (a bitmap keeping device-independent
// rows is converted first); an empty image for a null handle.
const QImage& ImageOf(HBITMAP bitmap);
// A counted bitmap holding a copy of `image` converted to the display format.
HBITMAP CreateBitmapFromImage(const QImage& image);

// The Qt font a font handle stands for (aliased); the default font for null.
QFont QFontOf(HFONT font);

}  // namespace fw
