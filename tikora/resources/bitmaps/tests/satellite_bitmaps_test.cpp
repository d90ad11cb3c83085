// The satellite clock's pictures as kept in the repository and as the
// program loads bitmaps 700 and 701.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/gdi/gdi.h"

namespace fw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty result instead of an error, so callers assert the
// size before they read fields.
Bytes KeptFile(const char* name) {
    std::ifstream in(std::string(TIKORA_BITMAPS_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Reads a little-endian number of up to four bytes, starting from its highest byte: 5A 00 00 00
// gives 90. There is no range check, so at + size must lie within b.
std::uint32_t Le(const Bytes& b, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = v << 8 | b[at + i];
    return v;
}

// Top row first.
std::vector<std::vector<COLORREF>> PixelsOf(HBITMAP bitmap) {
    // Copies the bitmap to a surface through the drawing calls, so the test sees the colours a
    // program would get on screen. The bitmap still belongs to the caller.
    BITMAP size;
    EXPECT_TRUE(GetObject(bitmap, size));
    Surface surface(size.bmWidth, size.bmHeight);
    HDC screen = CreateSurfaceDC(surface);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP previous = SelectObject(memory, bitmap);
    BitBlt(screen, 0, 0, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before the caller deletes it, because GDI does not
    // delete a bitmap that is still selected.
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteDC(screen);
    std::vector<std::vector<COLORREF>> rows(static_cast<std::size_t>(size.bmHeight));
    for (int y = 0; y < size.bmHeight; ++y)
        for (int x = 0; x < size.bmWidth; ++x) rows[y].push_back(surface.Pixel(x, y));
    return rows;
}

TEST(SatelliteBitmapsTest, SpriteAndMaskAre90By90In4BitsWithTheStandardPalette) {
    // Blue, green, red, reserved.
    constexpr std::array<std::uint32_t, 16> kStandard = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (const char* name : {"sat700.bmp", "sat701.bmp"}) {
        SCOPED_TRACE(name);
        const Bytes file = KeptFile(name);
        // 14 + 40 bytes of headers and 16 table entries of 4 bytes make 118, so every read below
        // is in range and some pixel data must follow.
        ASSERT_GT(file.size(), 118u);
        EXPECT_EQ(Le(file, 14, 4), 40u);
        EXPECT_EQ(Le(file, 18, 4), 90u);
        EXPECT_EQ(Le(file, 22, 4), 90u);
        EXPECT_EQ(Le(file, 28, 2), 4u);
        EXPECT_EQ(Le(file, 30, 4), 0u);
        for (int i = 0; i < 16; ++i) {
            // The table holds blue, green, red: the same order read as a number is 0xRRGGBB.
            EXPECT_EQ(Le(file, 54 + 4 * i, 4), kStandard[i]) << i;
        }
    }
}

TEST(SatelliteBitmapsTest, EarthIsA640By480PictureOfAtMost8Bits) {
    const Bytes file = KeptFile("Earth.bmp");
    ASSERT_GT(file.size(), 54u);
    EXPECT_EQ(Le(file, 14, 4), 40u);
    EXPECT_EQ(Le(file, 18, 4), 640u);
    EXPECT_EQ(Le(file, 22, 4), 480u);
    // Fewer bits would pass as well; the limit only demands a picture with a colour table.
    EXPECT_LE(Le(file, 28, 2), 8u);
}

TEST(SatelliteBitmapsTest, MaskIsTheSpritesSatelliteOnWhiteInsteadOfBlack) {
    HBITMAP sprite = LoadBitmap(700);
    HBITMAP mask = LoadBitmap(701);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(mask, nullptr);
    const auto on_black = PixelsOf(sprite);
    const auto on_white = PixelsOf(mask);
    ASSERT_EQ(on_black.size(), 90u);
    ASSERT_EQ(on_white.size(), 90u);
    // Pixels equal in both pictures count as satellite, even black or white ones. Where they
    // differ, the pair must be exactly black and white, so a stray colour stops the test.
    int around = 0, satellite = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 90; ++x) {
            const COLORREF s = on_black[y][x], m = on_white[y][x];
            if (s == m) {
                ++satellite;
            } else {
                ASSERT_EQ(s, RGB(0, 0, 0)) << x << "," << y;
                ASSERT_EQ(m, RGB(255, 255, 255)) << x << "," << y;
                ++around;
            }
        }
    // Mask and sprite put on any background give the satellite exactly:
    // (background AND mask) OR sprite is the sprite where they agree.
    EXPECT_GT(satellite, 90 * 90 / 4);
    // A quarter of the 8100 pixels is 2025. Two identical pictures would leave this count at 0,
    // and two plain ones the other.
    EXPECT_GT(around, 90 * 90 / 4);
    EXPECT_EQ(on_black[0][0], RGB(0, 0, 0));
    EXPECT_EQ(on_white[0][0], RGB(255, 255, 255));
    DeleteObject(sprite);
    DeleteObject(mask);
}

TEST(SatelliteBitmapsTest, UnknownBitmapIsNull) {
    EXPECT_EQ(LoadBitmap(702), nullptr);
}

}  // namespace
}  // namespace fw
