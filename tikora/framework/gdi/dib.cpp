/*
 * Turns the bytes of a device-independent bitmap into 32-bit pixels in two stages. ReadDibLayout
 * checks the header block and condenses it into a DibLayout, and DecodeDibRows then expands the
 * rows by that layout alone. DibRowsFit has to be asked in between, since the decoding loops do no
 * bounds checks of their own.
 */
#include "framework/gdi/dib.h"

#include "framework/gdi/limits.h"

namespace fw {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;

// Put together byte by byte, so the bytes may lie at any alignment and the host's byte order plays
// no part: 28 00 00 00 gives 40.
std::uint32_t Le32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}
std::uint16_t Le16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t Rgb32(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return kBlack | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

}  // namespace

bool ReadBitmapInfoHeader(std::span<const std::uint8_t> bytes, BITMAPINFOHEADER& header) {
    if (bytes.size() < kBitmapInfoHeaderSize) return false;
    const std::uint8_t* start = bytes.data();
    header.biSize = Le32(start);
    header.biWidth = static_cast<std::int32_t>(Le32(start + 4));
    header.biHeight = static_cast<std::int32_t>(Le32(start + 8));
    header.biPlanes = Le16(start + 12);
    header.biBitCount = Le16(start + 14);
    header.biCompression = Le32(start + 16);
    header.biSizeImage = Le32(start + 20);
    header.biXPelsPerMeter = static_cast<std::int32_t>(Le32(start + 24));
    header.biYPelsPerMeter = static_cast<std::int32_t>(Le32(start + 28));
    header.biClrUsed = Le32(start + 32);
    header.biClrImportant = Le32(start + 36);
    return true;
}

std::size_t DibRowBytes(int width, int bits_per_pixel) {
    if (width <= 0 || bits_per_pixel <= 0) return 0;
    // Rounds the bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // = 4 words, 16 bytes.
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits_per_pixel) + 31) / 32 *
           4;
}

std::optional<DibLayout> ReadDibLayout(std::span<const std::uint8_t> info) {
    BITMAPINFOHEADER header;
    if (!ReadBitmapInfoHeader(info, header)) return std::nullopt;
    // The colour table starts biSize bytes in, so longer headers are accepted as long as they end
    // within `info`. This also keeps the subtraction for the table's size below from wrapping.
    if (header.biSize < kBitmapInfoHeaderSize || header.biSize > info.size()) return std::nullopt;
    const int bits_per_pixel = header.biBitCount;
    if ((bits_per_pixel != 1 && bits_per_pixel != 4 && bits_per_pixel != 8 &&
         bits_per_pixel != 24) ||
        header.biCompression != BI_RGB)
        return std::nullopt;
    const std::int64_t width = header.biWidth;
    // Negated in 64 bits, because the lowest 32-bit height has no positive counterpart in 32 bits.
    const std::int64_t height =
        header.biHeight < 0 ? -std::int64_t{header.biHeight} : header.biHeight;
    if (!SensibleSize(width, height)) return std::nullopt;

    DibLayout layout;
    if (bits_per_pixel <= 8) {
        const std::size_t full = std::size_t{1} << bits_per_pixel;
        // A count of 0 or one beyond the depth's range means a full table. At 4 bits with
        // biClrUsed 10, ten entries are read and the other six stay black.
        const std::size_t entries =
            header.biClrUsed != 0 && header.biClrUsed < full ? header.biClrUsed : full;
        if ((info.size() - header.biSize) / 4 < entries) return std::nullopt;
        // Always 2^bits entries, however few the file gives, so that no index a pixel can hold
        // falls outside the table; DibPixel does not check.
        layout.table.resize(full, kBlack);
        for (std::size_t i = 0; i < entries; ++i) {
            const std::uint8_t* entry = info.data() + header.biSize + 4 * i;
            layout.table[i] = Rgb32(entry[2], entry[1], entry[0]);
        }
    }
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);
    layout.bits_per_pixel = bits_per_pixel;
    layout.bottom_up = header.biHeight > 0;
    layout.row_bytes = DibRowBytes(layout.width, bits_per_pixel);
    return layout;
}

bool DibRowsFit(const DibLayout& layout, std::span<const std::uint8_t> bits) {
    // Dividing avoids a product that could wrap. 100 bytes at 16 per row hold 6 rows, so a height
    // of 7 fails. `row_bytes` must not be 0.
    return bits.size() / layout.row_bytes >= static_cast<std::size_t>(layout.height);
}

void DecodeDibRows(const DibLayout& layout, std::span<const std::uint8_t> bits, std::uint32_t* out,
                   std::size_t stride) {
    const std::uint32_t* table = layout.table.data();
    // The depth is chosen once, outside the loops. DibRow maps `y` to the stored row, so bottom-up
    // bitmaps also come out top row first; pixels between the width and `stride` are not written.
    WithDibDepth(layout.bits_per_pixel, [&](auto depth) {
        for (int y = 0; y < layout.height; ++y) {
            const std::uint8_t* in = DibRow(layout, bits.data(), y);
            std::uint32_t* line = out + std::size_t(y) * stride;
            for (int x = 0; x < layout.width; ++x) line[x] = DibPixel<depth>(in, x, table);
        }
    });
}

}  // namespace fw
