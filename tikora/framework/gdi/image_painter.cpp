#include <atomic>

#include "framework/gdi/gdi_objects.h"
#include "framework/gdi/object_registry.h"

namespace fw {

std::uint64_t NextFontSerial() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

QPainter& ImagePainter::On(QImage& image) {
    if (painter_.isActive() && painter_.device() != &image) End();
    if (!painter_.isActive()) {
        painter_.begin(&image);
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setRenderHint(QPainter::TextAntialiasing, false);
    }
    return painter_;
}

void ImagePainter::End() {
    if (painter_.isActive()) painter_.end();
    pen_width_ = 0;
    font_serial_ = 0;
}

void ImagePainter::UsePen(COLORREF colour, int width) {
    if (colour == pen_colour_ && width == pen_width_) return;
    painter_.setPen(QPen(ToColor(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    pen_colour_ = colour;
    pen_width_ = width;
}

void ImagePainter::UseFont(const Font& font) {
    if (font.serial == font_serial_) return;
    painter_.setFont(font.font);
    font_serial_ = font.serial;
}

}  // namespace fw
