/*
 * Makes bitmaps in two forms: an RGB32 QImage, or the rows of a device-independent bitmap kept as
 * given, beside the layout read from their header. CreateDIBSection, and CreateDIBitmap when it is
 * given pixels, take the second form through NewDibBitmap; LoadBitmap cuts a resource file into
 * the pieces CreateDIBitmap expects. Bitmap::Image turns kept rows into a QImage at the first call
 * and frees them, and ImageOf goes through it. New bitmaps get their handle from Adopt, after the
 * checks of context, header and size have passed.
 */
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "framework/gdi/dib.h"
#include "framework/gdi/gdi.h"
#include "framework/gdi/limits.h"
#include "gdi_objects.h"
#include "object_registry.h"
#include "qt_access.h"

#include <sys/mman.h>

namespace fw {
namespace {

// A bitmap's pixels are written in full right after they are allocated; in
// 4 KB pages that is one fault per page (4 K for a 4096 x 4096 picture of 8
// bits), which costs more than the writing. Asks for 2 MB pages on the part
// of the block they can cover.
void PreferLargePages(void* block, std::size_t size) {
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const auto first = reinterpret_cast<std::uintptr_t>(block);
    // Start is rounded up and end down, so that the advice covers whole 2 MB pages inside the
    // block. A 5 MB block at 3 MB gives 4 MB to 8 MB; a 1 MB block at 2.5 MB gives start 4 MB and
    // end 2 MB, and is left alone.
    const std::uintptr_t start = (first + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (first + size) & ~(kLargePage - 1);
    // Only advice: where the host declines, small pages serve as before.
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

// The counter named here must be the one DeleteObject(HBITMAP) passes to Release, or the count of
// bitmaps drifts.
HBITMAP Adopt(Bitmap* bitmap) {
    return Register(bitmap, &GdiCounts::Bitmaps);
}

// A bitmap keeping rows of `layout`, their content not yet written (`rows`).
HBITMAP NewDibBitmap(const DibLayout& layout, std::span<std::uint8_t>& rows) {
    const std::size_t size = layout.row_bytes * static_cast<std::size_t>(layout.height);
    // The nothrow form turns a failed allocation into a null handle. The array is deliberately not
    // cleared: the caller must write all of it before the bitmap is read.
    DibPixels dib{layout, std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size])};
    if (dib.rows == nullptr) return nullptr;
    // Has to come before the first write, because a page gets its size when it is first touched.
    PreferLargePages(dib.rows.get(), size);
    rows = {dib.rows.get(), size};
    return Adopt(new Bitmap(std::move(dib)));
}

}  // namespace

// The conversion is one-way. It frees the kept rows, so a span obtained from CreateDIBSection must
// not be used after this has run for its bitmap.
QImage& Bitmap::Image() {
    if (dib_.rows != nullptr) {
        QImage image(dib_.layout.width, dib_.layout.height, QImage::Format_RGB32);
        // The rows stay in place when there is no memory for the image, so a later call tries
        // again.
        if (image.isNull()) return image_;
        PreferLargePages(image.bits(), static_cast<std::size_t>(image.sizeInBytes()));
        DecodeDibRows(
            dib_.layout,
            {dib_.rows.get(), dib_.layout.row_bytes * static_cast<std::size_t>(image.height())},
            reinterpret_cast<std::uint32_t*>(image.bits()),
            static_cast<std::size_t>(image.bytesPerLine()) / sizeof(std::uint32_t));
        image_ = std::move(image);
        // Cleared last, since the decoding above still reads both layout and rows.
        dib_ = {};
    }
    return image_;
}

HBITMAP CreateCompatibleBitmap(HDC like, int width, int height) {
    if (like != nullptr && !IsLive(like)) return nullptr;
    if (!SensibleSize(width, height)) return nullptr;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return nullptr;
    // QImage leaves new pixels uninitialised; the fill gives them a defined content.
    image.fill(Qt::black);
    return Adopt(new Bitmap(std::move(image)));
}

HBITMAP CreateDIBitmap(HDC like, std::span<const std::uint8_t> info, std::uint32_t init,
                       std::span<const std::uint8_t> bits, std::uint32_t usage) {
    if (like != nullptr && !IsLive(like)) return nullptr;
    if (usage != DIB_RGB_COLORS) return nullptr;
    const std::optional<DibLayout> layout = ReadDibLayout(info);
    if (!layout) return nullptr;
    // Without CBM_INIT `bits` is ignored: the header lends only its size, and the result is a
    // black bitmap in the display format.
    if ((init & CBM_INIT) == 0) return CreateCompatibleBitmap(like, layout->width, layout->height);
    if (!DibRowsFit(*layout, bits)) return nullptr;
    std::span<std::uint8_t> rows;
    HBITMAP bitmap = NewDibBitmap(*layout, rows);
    // Copies exactly row_bytes * height bytes, and surplus input is ignored. At 4 bits a row 10
    // pixels wide takes 5 bytes, padded to 8, so 3 rows copy 24.
    if (bitmap != nullptr) std::copy_n(bits.begin(), rows.size(), rows.begin());
    return bitmap;
}

HBITMAP CreateDIBSection(HDC like, std::span<const std::uint8_t> info, std::uint32_t usage,
                         std::span<std::uint8_t>& rows) {
    if (like != nullptr && !IsLive(like)) return nullptr;
    if (usage != DIB_RGB_COLORS) return nullptr;
    const std::optional<DibLayout> layout = ReadDibLayout(info);
    if (!layout) return nullptr;
    // The bitmap owns the rows and the caller writes pixels through the span, in the header's
    // depth and row order. On failure `rows` is left as it was.
    return NewDibBitmap(*layout, rows);
}

HBITMAP LoadBitmap(int id) {
    QFile resource(QStringLiteral(":/bitmaps/%1.bmp").arg(id));
    if (!resource.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray bytes = resource.readAll();
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             static_cast<std::size_t>(bytes.size()));
    // A 14-byte file header, the header block (header and colour table), the rows.
    constexpr std::size_t kFileHeaderSize = 14;
    BITMAPINFOHEADER header;
    // The length is tested first because subspan requires an offset within the span.
    if (file.size() < kFileHeaderSize ||
        !ReadBitmapInfoHeader(file.subspan(kFileHeaderSize), header))
        return nullptr;
    const std::size_t entries = header.biBitCount <= 8 ? std::size_t{1} << header.biBitCount : 0;
    // With 8 bits there are 256 entries: 40 + 1024 = 1064 bytes, so the rows begin at byte 1078 of
    // the file. With 24 bits there is no table and they begin at byte 54.
    const std::size_t info_size = kBitmapInfoHeaderSize + 4 * entries;
    if (header.biSize != kBitmapInfoHeaderSize || file.size() - kFileHeaderSize < info_size)
        return nullptr;
    // The rows are copied into the bitmap, so `bytes` may go when this returns.
    return CreateDIBitmap(nullptr, file.subspan(kFileHeaderSize, info_size), CBM_INIT,
                          file.subspan(kFileHeaderSize + info_size), DIB_RGB_COLORS);
}

bool GetObject(HBITMAP bitmap, BITMAP& out) {
    if (!IsLive(bitmap)) return false;
    out.bmWidth = bitmap->Width();
    out.bmHeight = bitmap->Height();
    return true;
}

const QImage& ImageOf(HBITMAP bitmap) {
    static const QImage empty;
    return IsLive(bitmap) ? bitmap->Image() : empty;
}

HBITMAP CreateBitmapFromImage(const QImage& image) {
    if (!SensibleSize(image.width(), image.height())) return nullptr;
    // An image already in RGB32 shares its pixels with the argument until one of the two is
    // written to.
    return Adopt(new Bitmap(image.convertToFormat(QImage::Format_RGB32)));
}

}  // namespace fw
