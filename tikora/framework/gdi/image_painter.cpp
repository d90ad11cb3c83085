/*
 * Keeps one QPainter open on an image across calls, moves it when another image is asked for, and
 * skips setPen while the thin pen's colour stays the same.
 */
#include "framework/gdi/gdi_objects.h"
#include "framework/gdi/object_registry.h"

namespace fw {

QPainter& ImagePainter::On(QImage& image) {
    if (painter_.isActive() && painter_.device() != &image) End();
    if (!painter_.isActive()) {
        painter_.begin(&image);
        painter_.setRenderHint(QPainter::Antialiasing, false);
    }
    return painter_;
}

void ImagePainter::End() {
    if (painter_.isActive()) painter_.end();
    // A newly begun painter has Qt's default pen, so the remembered colour must not count as set.
    pen_set_ = false;
}

void ImagePainter::UseThinPen(COLORREF colour) {
    if (pen_set_ && colour == pen_colour_) return;
    painter_.setPen(QPen(ToColor(colour), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    pen_colour_ = colour;
    pen_set_ = true;
}

}  // namespace fw
