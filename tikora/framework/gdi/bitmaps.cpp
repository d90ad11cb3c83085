#include <QFile>
#include <QImage>
#include <cstdint>

#include "framework/gdi/dib.h"
#include "framework/gdi/gdi.h"
#include "framework/gdi/limits.h"
#include "framework/gdi/object_registry.h"
#include "framework/gdi/qt_access.h"

#include <sys/mman.h>

namespace fw {
namespace {

// A picture from a file is written in full right after it is made; in 4 KB pages
// that is one fault per page (16 K for a 4096 x 4096 one), which costs more
// than the writing. Asks for 2 MB pages on the part of it they can cover.
void PreferLargePages(QImage& image) {
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const auto first = reinterpret_cast<std::uintptr_t>(image.bits());
    const std::uintptr_t start = (first + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end =
        (first + static_cast<std::uintptr_t>(image.sizeInBytes())) & ~(kLargePage - 1);
    // Only advice: where the host declines, small pages serve as before.
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

HBITMAP AdoptImage(QImage image) {
    auto* bitmap = new Bitmap;
    bitmap->image = std::move(image);
    return Register(bitmap, &GdiCounts::Bitmaps);
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC like, int width, int height) {
    if (like != nullptr && !IsLive(like)) return nullptr;
    if (!SensibleSize(width, height)) return nullptr;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return nullptr;
    image.fill(Qt::black);
    return AdoptImage(std::move(image));
}

HBITMAP CreateDIBitmap(HDC like, std::span<const std::uint8_t> info, std::uint32_t init,
                       std::span<const std::uint8_t> bits, std::uint32_t usage) {
    if (like != nullptr && !IsLive(like)) return nullptr;
    if (usage != DIB_RGB_COLORS) return nullptr;
    const std::optional<DibLayout> layout = ReadDibLayout(info);
    const bool read_bits = (init & CBM_INIT) != 0;
    if (!layout || (read_bits && !DibRowsFit(*layout, bits))) return nullptr;
    QImage image(layout->width, layout->height, QImage::Format_RGB32);
    if (image.isNull()) return nullptr;
    PreferLargePages(image);
    if (!read_bits) {
        image.fill(Qt::black);
    } else {  // straight into the image's own storage, with no copy in between
        auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
        DecodeDibRows(*layout, bits, pixels,
                      static_cast<std::size_t>(image.bytesPerLine()) / sizeof(std::uint32_t));
    }
    return AdoptImage(std::move(image));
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
    if (file.size() < kFileHeaderSize ||
        !ReadBitmapInfoHeader(file.subspan(kFileHeaderSize), header))
        return nullptr;
    const std::size_t entries = header.biBitCount <= 8 ? std::size_t{1} << header.biBitCount : 0;
    const std::size_t info_size = kBitmapInfoHeaderSize + 4 * entries;
    if (header.biSize != kBitmapInfoHeaderSize || file.size() - kFileHeaderSize < info_size)
        return nullptr;
    return CreateDIBitmap(nullptr, file.subspan(kFileHeaderSize, info_size), CBM_INIT,
                          file.subspan(kFileHeaderSize + info_size), DIB_RGB_COLORS);
}

bool GetObject(HBITMAP bitmap, BITMAP& out) {
    if (!IsLive(bitmap)) return false;
    out.bmWidth = bitmap->image.width();
    out.bmHeight = bitmap->image.height();
    return true;
}

const QImage& ImageOf(HBITMAP bitmap) {
    static const QImage empty;
    return IsLive(bitmap) ? bitmap->image : empty;
}

HBITMAP CreateBitmapFromImage(const QImage& image) {
    if (!SensibleSize(image.width(), image.height())) return nullptr;
    return AdoptImage(image.convertToFormat(QImage::Format_RGB32));
}

}  // namespace fw
