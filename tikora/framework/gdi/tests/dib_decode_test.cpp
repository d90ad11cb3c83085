// The DIB decoder alone, without Qt: rows come out top first, each pixel as
// 0xFFrrggbb, and data that does not fit gives nothing.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "framework/gdi/dib.h"

namespace fw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A 40-byte header for an uncompressed 24-bit bitmap.
Bytes Header24(std::int32_t width, std::int32_t height) {
    Bytes out(40, 0);
    const auto put32 = [&out](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(width));
    put32(8, static_cast<std::uint32_t>(height));
    out[12] = 1;   // planes
    out[14] = 24;  // bits per pixel
    return out;
}

// Two rows of two pixels, blue-green-red each, padded to 8 bytes: the file's
// first row is the picture's bottom row.
const Bytes kBits = {0,   0, 255, 0,   255, 0,   0, 0,   // bottom: red, green
                     255, 0, 0,   255, 255, 255, 0, 0};  // top: blue, white

// The whole picture the way a bitmap is made of it: the header checked, the
// rows checked to fit, then decoded top row first; without `read_bits` black
// and `bits` not read.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
std::optional<Decoded> DecodeDib(const Bytes& info, const Bytes& bits, bool read_bits) {
    const std::optional<DibLayout> layout = ReadDibLayout(info);
    if (!layout || (read_bits && !DibRowsFit(*layout, bits))) return std::nullopt;
    Decoded decoded{
        layout->width, layout->height,
        std::vector<std::uint32_t>(std::size_t(layout->width) * layout->height, 0xFF000000u)};
    if (read_bits) DecodeDibRows(*layout, bits, decoded.pixels.data(), std::size_t(layout->width));
    return decoded;
}

TEST(DecodeDib, BottomUpRowsComeOutTopFirst) {
    const auto decoded = DecodeDib(Header24(2, 2), kBits, true);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 2);
    EXPECT_EQ(decoded->height, 2);
    EXPECT_EQ(decoded->pixels,
              (std::vector<std::uint32_t>{0xFF0000FFu, 0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u}));
}

TEST(DecodeDib, TopDownRowsKeepTheirOrder) {
    const auto decoded = DecodeDib(Header24(2, -2), kBits, true);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->pixels,
              (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}));
}

TEST(DecodeDib, WithoutBitsThePictureIsBlackAndNothingIsRead) {
    const auto decoded = DecodeDib(Header24(2, 2), {}, false);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->pixels, std::vector<std::uint32_t>(4, 0xFF000000u));
}

TEST(DecodeDibRows, RowsLandAStrideApartAndThePaddingIsLeftAlone) {
    const auto layout = ReadDibLayout(Header24(2, 2));
    ASSERT_TRUE(layout.has_value());
    ASSERT_TRUE(DibRowsFit(*layout, kBits));
    constexpr std::uint32_t kUntouched = 0x12345678u;
    std::vector<std::uint32_t> storage(6, kUntouched);  // rows of three pixels
    DecodeDibRows(*layout, kBits, storage.data(), 3);
    EXPECT_EQ(storage, (std::vector<std::uint32_t>{0xFF0000FFu, 0xFFFFFFFFu, kUntouched,
                                                   0xFFFF0000u, 0xFF00FF00u, kUntouched}));
}

TEST(DecodeDib, RowsThatDoNotFitGiveNothing) {
    const Bytes short_bits(kBits.begin(), kBits.end() - 1);
    EXPECT_FALSE(DecodeDib(Header24(2, 2), short_bits, true).has_value());
    EXPECT_FALSE(DecodeDib(Bytes(39, 0), kBits, true).has_value());         // header cut short
    EXPECT_FALSE(DecodeDib(Header24(0, 2), kBits, true).has_value());       // no width
    EXPECT_FALSE(DecodeDib(Header24(40000, 1), kBits, false).has_value());  // wider than 32767
}

}  // namespace
}  // namespace fw
