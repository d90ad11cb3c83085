// Blits: raster operations on RGB32 words, nearest-pixel sampling at pixel
// centres when the rectangles differ in size. A source bitmap that keeps
// device-independent rows has the colours of the pixels it gives looked up
// during the blit (as Qt's painter does with an indexed image), so it never
// needs a copy in the display format.

#include <QRect>
#include <vector>

#include "framework/gdi/dib.h"
#include "framework/gdi/gdi.h"
#include "gdi_objects.h"
#include "object_registry.h"

namespace fw {
namespace {

// One destination pixel from one source pixel, on RGB32 words.
template <std::uint32_t Rop>
QRgb Combine(QRgb d, QRgb s) {
    if constexpr (Rop == SRCCOPY) return s;
    if constexpr (Rop == NOTSRCCOPY) return ~s | 0xFF000000u;
    if constexpr (Rop == SRCAND) return d & s;
    if constexpr (Rop == SRCPAINT) return d | s;
}

constexpr QRgb kOutside = 0xFF000000u;  // black

// Source rows in the display format. The size is read once: QImage's
// accessors are calls into the library, too dear once per pixel.
struct ImageRows {
    explicit ImageRows(const QImage& source)
        : image(source), width(source.width()), height(source.height()) {}
    const QImage& image;
    const int width;
    const int height;
    int Width() const { return width; }
    int Height() const { return height; }
    const QRgb* Row(int y) const { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); }
    QRgb Pixel(const QRgb* row, int x) const { return row[x]; }
};

// Kept device-independent rows of `Bits` bits: the colours are looked up
// pixel by pixel, for the pixels copied only.
template <int Bits>
struct DibRows {
    const DibPixels& dib;
    int Width() const { return dib.layout.width; }
    int Height() const { return dib.layout.height; }
    const std::uint8_t* Row(int y) const { return DibRow(dib.layout, dib.rows.get(), y); }
    QRgb Pixel(const std::uint8_t* row, int x) const {
        return DibPixel<Bits>(row, x, dib.layout.table.data());
    }
};

template <std::uint32_t Rop, class Source>
void BlitRows(QImage& dst, const QRect& area, const Source& src, const std::vector<int>& columns,
              const std::vector<int>& rows) {
    for (int j = 0; j < area.height(); ++j) {
        auto* out = reinterpret_cast<QRgb*>(dst.scanLine(area.top() + j)) + area.left();
        const int sy = rows[j];
        const auto* in = sy >= 0 && sy < src.Height() ? src.Row(sy) : nullptr;
        for (int i = 0; i < area.width(); ++i) {
            const int sx = columns[i];
            const QRgb s =
                in != nullptr && sx >= 0 && sx < src.Width() ? src.Pixel(in, sx) : kOutside;
            out[i] = Combine<Rop>(out[i], s);
        }
    }
}

template <class Source>
void BlitWith(std::uint32_t rop, QImage& dst, const QRect& area, const Source& src,
              const std::vector<int>& columns, const std::vector<int>& rows) {
    switch (rop) {
        case SRCCOPY:
            BlitRows<SRCCOPY>(dst, area, src, columns, rows);
            break;
        case NOTSRCCOPY:
            BlitRows<NOTSRCCOPY>(dst, area, src, columns, rows);
            break;
        case SRCAND:
            BlitRows<SRCAND>(dst, area, src, columns, rows);
            break;
        default:
            BlitRows<SRCPAINT>(dst, area, src, columns, rows);
            break;
    }
}

// Maps each destination index in [first, first + count) to its source index,
// sampling at pixel centres.
std::vector<int> SourceIndices(int first, int count, int dst_origin, int dst_extent, int src_origin,
                               int src_extent) {
    std::vector<int> map(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        const std::int64_t i = first + k - dst_origin;
        map[k] = src_origin +
                 static_cast<int>((2 * i + 1) * src_extent / (2 * std::int64_t{dst_extent}));
    }
    return map;
}

bool Blit(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y,
          int src_width, int src_height, std::uint32_t rop) {
    if (!IsLive(dst) || !IsLive(src)) return false;
    if (rop != SRCCOPY && rop != NOTSRCCOPY && rop != SRCAND && rop != SRCPAINT) return false;
    if (width < 0 || height < 0 || src_width < 0 || src_height < 0) return false;
    QImage* target = TargetOf(dst);  // first: a bitmap blitted onto itself is converted
    BlitSource source = SourceOf(src);
    if (target == nullptr || (source.image == nullptr && source.dib == nullptr)) return false;
    if (width == 0 || height == 0) return true;
    const QRect area = QRect(x, y, width, height).intersected(target->rect());
    if (area.isEmpty()) return true;
    if (src_width == 0 || src_height == 0) return true;

    QImage copy;  // the source overlaps the target: read from a snapshot
    if (source.image == target) {
        copy = target->copy();
        source.image = &copy;
    }
    const auto columns = SourceIndices(area.left(), area.width(), x, width, src_x, src_width);
    const auto rows = SourceIndices(area.top(), area.height(), y, height, src_y, src_height);
    if (source.dib != nullptr) {
        WithDibDepth(source.dib->layout.bits_per_pixel, [&](auto depth) {
            BlitWith(rop, *target, area, DibRows<depth>{*source.dib}, columns, rows);
        });
    } else {
        BlitWith(rop, *target, area, ImageRows(*source.image), columns, rows);
    }
    Touch(dst, {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    return true;
}

}  // namespace

bool BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y,
            std::uint32_t rop) {
    return Blit(dst, x, y, width, height, src, src_x, src_y, width, height, rop);
}

bool StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y,
                int src_width, int src_height, std::uint32_t rop) {
    return Blit(dst, x, y, width, height, src, src_x, src_y, src_width, src_height, rop);
}

}  // namespace fw
