#pragma once
// Decoding of device-independent bitmaps as they lie in a file. Pure code
// over byte spans, with no Qt and no handles, so that a fuzzer or a benchmark
// can drive it alone; CreateDIBitmap turns its result into a bitmap.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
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

// Pixels top row first, each 0xFFrrggbb (the layout of Qt's RGB32 images).
struct DecodedDib {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// What a checked header block says about the rows; RowsOf decodes them.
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

// Decodes the rows (`bits`, which DibRowsFit) as 0xFFrrggbb pixels, top row
// first, into `out`: `stride` pixels from one row's start to the next.
void DecodeDibRows(const DibLayout& layout, std::span<const std::uint8_t> bits, std::uint32_t* out,
                   std::size_t stride);

// `bits` are the rows of the header block `info`. Without `read_bits` the
// pixels are black and `bits` is not read. Nothing when ReadDibLayout refuses
// `info` or the pixel data do not fit.
std::optional<DecodedDib> DecodeDib(std::span<const std::uint8_t> info,
                                    std::span<const std::uint8_t> bits, bool read_bits);

}  // namespace fw
