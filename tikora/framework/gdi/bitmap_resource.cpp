/*
 * Maps ids to the bytes of bitmap files and makes a new bitmap from them on each load. The file is
 * split into header with colour table and pixel rows, which CreateDIBitmap then takes.
 */
#include "framework/gdi/bitmap_resource.h"

#include <map>

namespace fw {
namespace {

constexpr std::size_t kFileHeaderSize = 14;

std::map<int, std::span<const std::uint8_t>>& Resources() {
    static std::map<int, std::span<const std::uint8_t>> resources;
    return resources;
}

}  // namespace

// Stores only the view, not the bytes.
void RegisterBitmapResource(int id, std::span<const std::uint8_t> file) {
    Resources()[id] = file;
}

HBITMAP LoadBitmap(int id) {
    const auto found = Resources().find(id);
    if (found == Resources().end()) return nullptr;
    const std::span<const std::uint8_t> file = found->second;
    BITMAPINFOHEADER header;
    if (file.size() < kFileHeaderSize ||
        !ReadBitmapInfoHeader(file.subspan(kFileHeaderSize), header))
        return nullptr;
    // Header and colour table, then the rows.
    const std::size_t entries = header.biBitCount <= 8 ? std::size_t{1} << header.biBitCount : 0;
    // At 4 bits a pixel the table has 16 entries of 4 bytes, 64 in all; above 8 bits none is
    // counted.
    const std::size_t info_size = std::size_t{header.biSize} + 4 * entries;
    // Must pass before the subspan calls below, which do not check their bounds.
    if (header.biSize != kBitmapInfoHeaderSize || file.size() - kFileHeaderSize < info_size)
        return nullptr;
    const auto info = file.subspan(kFileHeaderSize, info_size);
    return CreateDIBitmap(nullptr, info, CBM_INIT, file.subspan(kFileHeaderSize + info_size),
                          DIB_RGB_COLORS);
}

}  // namespace fw
