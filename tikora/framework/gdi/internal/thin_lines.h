#pragma once
// One-pixel lines, both ends included, written straight into the image: the
// pixels Qt's aliased one-pixel pen with round caps gives, without a painter
// and its per-image engine on every call. Framework-internal.

#include "framework/internal/framework_internal.h"

#include <QImage>

#include "framework/gdi/types.h"

namespace fw {

// A zero-length line is one pixel. Clipped to the image (Format_RGB32).
void DrawThinLine(QImage& image, POINT from, POINT to, QRgb colour);

}  // namespace fw
