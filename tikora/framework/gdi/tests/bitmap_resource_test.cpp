/*
 * Registers a small bitmap file in memory, loads it by id and blits it to a surface to read its
 * pixels back; unknown ids and cut files must give null.
 */
#include "framework/gdi/bitmap_resource.h"

#include <gtest/gtest.h>

#include <vector>

namespace fw {
namespace {

// A 2 x 1 bitmap file of 1 bit per pixel: black, white.
const std::vector<std::uint8_t> kFile = {
    'B',  'M', 70, 0, 0,   0,   0,   0, 0, 0, 62, 0, 0, 0,                    // file header
    40,   0,   0,  0, 2,   0,   0,   0, 1, 0, 0,  0, 1, 0, 1, 0, 0, 0, 0, 0,  // header
    0,    0,   0,  0, 0,   0,   0,   0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0,    0,   0,  0, 255, 255, 255, 0,                                       // colour table
    0x40, 0,   0,  0};                                                        // the row

TEST(BitmapResourceTest, LoadBitmapMakesADisplayBitmapOfTheRegisteredFile) {
    RegisterBitmapResource(9001, kFile);
    HBITMAP bitmap = LoadBitmap(9001);
    ASSERT_NE(bitmap, nullptr);
    Surface surface(2, 1);
    HDC screen = CreateSurfaceDC(surface);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP previous = SelectObject(memory, bitmap);
    BitBlt(screen, 0, 0, 2, 1, memory, 0, 0, SRCCOPY);
    // Puts the first bitmap back, since DeleteObject refuses one that is still selected.
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteDC(screen);
    // The row byte 0x40 starts with the bits 0 and 1, so the left pixel takes the first table
    // colour and the right one the second.
    EXPECT_EQ(surface.Pixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(surface.Pixel(1, 0), RGB(255, 255, 255));
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(BitmapResourceTest, UnknownIdsAndBrokenFilesGiveNull) {
    EXPECT_EQ(LoadBitmap(9002), nullptr);
    // 60 bytes hold the 54 bytes of headers but only 6 of the 8 bytes of colour table.
    static const std::vector<std::uint8_t> cut(kFile.begin(), kFile.begin() + 60);
    RegisterBitmapResource(9003, cut);
    EXPECT_EQ(LoadBitmap(9003), nullptr);
}

}  // namespace
}  // namespace fw
