// A small change put straight into its X window: one request to the X server
// instead of Qt's flush (a copy into a server-side pixmap, then from there to
// the window, each under a clip set and reset).
#pragma once

#include "framework/internal/framework_internal.h"

#include <QImage>
#include <QPoint>
#include <QRegion>

class QWindow;

namespace fw {

// Puts `part` (image coordinates) of an RGB32 `image` into the X window of
// `window`, `at` further right and down, and sends it. False where it cannot,
// with nothing sent: not on X, a pixel layout other than 32-bit words of
// 24-bit colour, or a part over kMostPutBytes, which Qt's flush sends in
// pieces that fit the server's longest request.
bool PutToX(QWindow& window, const QImage& image, const QRegion& part, const QPoint& at);

// Whether PutToX puts anything: the program is on an X server whose screen
// takes RGB32 words as they are.
bool PutsToX();

inline constexpr qsizetype kMostPutBytes = 64 * 1024;

}  // namespace fw
