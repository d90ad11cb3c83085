#pragma once
// Decoding of device-independent bitmaps as they lie in a file. Pure code
// over byte spans, with no Qt and no handles, so that a fuzzer or a benchmark
// can drive it alone. A bitmap made from one keeps its rows as they are and
// looks its pixels up here when it is blitted or first drawn on.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

namespace fw {

inline constexpr std::uint32_t BI_RGB = 0;
inline constexpr std::uint32_t CBM_INIT = 4;
inline constexpr std::uint32_t DIB_RGB_COLORS = 0;
inline constexpr std::uint32_t DIB_PAL_COLORS = 1;

// The 40-byte header of a device-independent bitmap.
struct BITMAPINFOHEADER {
    std::uint32_t biSize = 40;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;  // > 0 bottom-up rows, < 0 top-down
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = BI_RGB;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;  // 0: 2^biBitCount entries
    std::uint32_t biClrImportant = 0;
};
inline constexpr std::size_t kBitmapInfoHeaderSize = 40;

// Decodes the little-endian header at the start of `bytes`; false (and
// `header` untouched) when fewer than 40 bytes are given.
bool ReadBitmapInfoHeader(std::span<const std::uint8_t> bytes, BITMAPINFOHEADER& header);
// Bytes per row of pixel data: rows are padded to 4 bytes.
std::size_t DibRowBytes(int width, int bits_per_pixel);

// What a checked header block says about the rows; DecodeDibRows decodes them.
struct DibLayout {
    int width = 0;
    int height = 0;
    int bits_per_pixel = 0;
    bool bottom_up = false;
    std::size_t row_bytes = 0;
    std::vector<std::uint32_t> table;  // 2^bits entries, 0xFFrrggbb; empty at 24 bits
};

// `info` is the header block: the 40-byte header followed by the colour table
// (4 bytes per entry: blue, green, red, reserved). Supports 1, 4 and 8 bits
// per pixel with a colour table and 24 bits without one, uncompressed.
// Nothing when the header or the table do not fit, or the size is not
// sensible; nothing is read beyond `info`. Table entries past the table's end
// are black.
std::optional<DibLayout> ReadDibLayout(std::span<const std::uint8_t> info);

// Whether `bits` holds all rows of `layout`.
bool DibRowsFit(const DibLayout& layout, std::span<const std::uint8_t> bits);

// Row `y` (0 the top one) of the rows `bits` of `layout`.
inline const std::uint8_t* DibRow(const DibLayout& layout, const std::uint8_t* bits, int y) {
    const int stored = layout.bottom_up ? layout.height - 1 - y : y;
    return bits + static_cast<std::size_t>(stored) * layout.row_bytes;
}

// Pixel `x` of a row of `Bits` bits per pixel as 0xFFrrggbb; `table` is the
// layout's colour table (not read at 24 bits).
template <int Bits>
std::uint32_t DibPixel(const std::uint8_t* row, int x, const std::uint32_t* table) {
    if constexpr (Bits == 1) {
        return table[(row[x / 8] >> (7 - x % 8)) & 1];
    } else if constexpr (Bits == 4) {
        return table[(row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF];
    } else if constexpr (Bits == 8) {
        return table[row[x]];
    } else {
        static_assert(Bits == 24);
        const std::uint8_t* bgr = row + 3 * static_cast<std::size_t>(x);
        return 0xFF000000u | std::uint32_t{bgr[2]} << 16 | std::uint32_t{bgr[1]} << 8 | bgr[0];
    }
}

// Calls `f` with std::integral_constant<int, bits> for one of the depths
// ReadDibLayout accepts, so that each depth gets a loop of its own.
template <class F>
void WithDibDepth(int bits, F&& f) {
    switch (bits) {
        case 1:
            f(std::integral_constant<int, 1>{});
            break;
        case 4:
            f(std::integral_constant<int, 4>{});
            break;
        case 8:
            f(std::integral_constant<int, 8>{});
            break;
        default:
            f(std::integral_constant<int, 24>{});
            break;
    }
}

// Decodes the rows (`bits`, which DibRowsFit) as 0xFFrrggbb pixels, top row
// first, into `out`: `stride` pixels from one row's start to the next.
void DecodeDibRows(const DibLayout& layout, std::span<const std::uint8_t> bits, std::uint32_t* out,
                   std::size_t stride);

}  // namespace fw
