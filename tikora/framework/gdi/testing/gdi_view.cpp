/*
 * Forwards each call to its namesake in fw, so that tests reach the Qt objects and the mask count
 * without including the internal headers.
 */
#include "framework/gdi/testing/gdi_view.h"

#include "qt_access.h"
#include "text_masks.h"

namespace fw::testing {

QImage& ImageOf(Surface& surface) {
    return fw::ImageOf(surface);
}

const QImage& ImageOf(HBITMAP bitmap) {
    return fw::ImageOf(bitmap);
}

HBITMAP CreateBitmapFromImage(const QImage& image) {
    return fw::CreateBitmapFromImage(image);
}

QFont QFontOf(HFONT font) {
    return fw::QFontOf(font);
}

int TextMasksMade() {
    return fw::TextMasksMade();
}

}  // namespace fw::testing
