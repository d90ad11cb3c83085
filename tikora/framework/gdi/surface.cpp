/*
 * Holds a window's pixels in an RGB32 image, together with one rectangle bounding what has
 * changed. Fills write the rows directly and then report their area through Touch, which clips it
 * and grows the rectangle. TakeDirtyRect hands the rectangle over and resets it.
 */
#include "framework/gdi/surface.h"

#include <algorithm>

#include "gdi_objects.h"
#include "qt_access.h"

namespace fw {
namespace {

QImage BlankImage(int width, int height) {
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

RECT Union(const RECT& a, const RECT& b) {
    // An empty side is skipped, or its zeros would count: {0,0,0,0} joined with {10,10,20,20}
    // would give {0,0,20,20}.
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace

void Surface::Impl::Touch(const RECT& r) {
    const RECT clipped{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, image.width()),
                       std::min(r.bottom, image.height())};
    if (!clipped.Empty()) dirty = Union(dirty, clipped);
}

Surface::Surface(int width, int height) : impl_(std::make_unique<Impl>()) {
    impl_->image = BlankImage(width, height);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
Surface::~Surface() = default;

void Surface::Resize(int width, int height) {
    impl_->image = BlankImage(width, height);
    // Replaces the old rectangle, which could reach beyond a smaller new image.
    impl_->dirty = {0, 0, Width(), Height()};
}

void Surface::Fill(COLORREF colour) {
    FillRect({0, 0, Width(), Height()}, colour);
}

void Surface::FillRect(const RECT& rect, COLORREF colour) {
    // QRect corners are inclusive, hence the -1: left 2 and right 5 cover columns 2 to 4.
    const QRect r = QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1))
                        .intersected(impl_->image.rect());
    if (r.isEmpty()) return;
    const QRgb rgb = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(impl_->image.scanLine(y));
        std::fill(line + r.left(), line + r.right() + 1, rgb);
    }
    // The unclipped rectangle will do, as Touch clips it to the image itself.
    impl_->Touch(rect);
}

int Surface::Width() const {
    return impl_->image.width();
}
int Surface::Height() const {
    return impl_->image.height();
}

COLORREF Surface::Pixel(int x, int y) const {
    if (!impl_->image.valid(x, y)) return 0;
    const QRgb p = impl_->image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

RECT Surface::TakeDirtyRect() {
    const RECT r = impl_->dirty;
    impl_->dirty = {};
    return r;
}

Surface::Impl& ImplOf(Surface& surface) {
    return *surface.impl_;
}

QImage& ImageOf(Surface& surface) {
    return ImplOf(surface).image;
}
const QImage& ImageOf(const Surface& surface) {
    return ImplOf(const_cast<Surface&>(surface)).image;
}

}  // namespace fw
