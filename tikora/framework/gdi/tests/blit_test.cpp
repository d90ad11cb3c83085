/*
 * Checks BitBlt and StretchBlt between a drawing surface and memory contexts, pixel by pixel. Most
 * tests paint the fixture's surface, build a small source with MemoryBitmap, blit through the
 * fixture's dc and read pixels back, both inside the target rectangle and just beyond it. RasterOp
 * runs one body over a table of operations, while the Blit tests cover refusals, masking, scaling,
 * clipping, overlap and copies into memory. Where a test fills the surface first, a wrongly
 * touched pixel differs from the fill as well as from the expected result.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QImage>
#include <initializer_list>
#include <string>

#include "framework/gdi/gdi.h"
#include "framework/gdi/testing/gdi_view.h"
#include "surface_fixture.h"

namespace fw {
namespace {

using fw::testing::CreateBitmapFromImage;
using fw::testing::ImageOf;

// A memory context holding a bitmap whose rows are the given colours.
class MemoryBitmap {
  public:
    // The height follows from the number of colours: four colours at width 2 make a 2 by 2 bitmap,
    // and colour 3 lands at column 3 % 2 = 1, row 3 / 2 = 1. The count must be a multiple of a
    // non-zero width.
    MemoryBitmap(HDC like, int width, std::initializer_list<COLORREF> pixels) {
        const int height = static_cast<int>(pixels.size()) / width;
        QImage image(width, height, QImage::Format_RGB32);
        int i = 0;
        for (COLORREF c : pixels) {
            // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the channels are
            // taken apart and put together again, not copied as one number.
            image.setPixel(i % width, i / width, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
            ++i;
        }
        bitmap_ = CreateBitmapFromImage(image);
        dc_ = CreateCompatibleDC(like);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~MemoryBitmap() {
        // The earlier bitmap goes back first, so that bitmap_ is no longer selected anywhere when
        // it is deleted.
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    HDC dc() const { return dc_; }
    // Reads the bitmap itself, not the context, and can be called while the bitmap is still
    // selected.
    COLORREF Pixel(int x, int y) const {
        const QRgb p = ImageOf(bitmap_).pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }

  private:
    HBITMAP bitmap_ = nullptr;
    HBITMAP old_ = nullptr;
    HDC dc_ = nullptr;
};

// Between them the two colours hold every pairing of a source bit with a destination bit, so
// operations that differ in any pairing give different results.
constexpr COLORREF D = RGB(0xF0, 0x0F, 0x55);
constexpr COLORREF S = RGB(0x3C, 0xC3, 0xAA);

struct RopCase {
    const char* name;
    std::uint32_t rop;
    COLORREF expected;
};
// GoogleTest calls this to show the parameter by name in its messages.
void PrintTo(const RopCase& c, std::ostream* os) {
    *os << c.name;
}

class RasterOp : public testing::SurfaceTest, public ::testing::WithParamInterface<RopCase> {};

TEST_P(RasterOp, CombinesExactlyInsideTheRectangleOnly) {
    surface.Fill(D);
    MemoryBitmap src(dc, 2, {S, S, S, S});
    // The rectangle covers columns and rows 1 and 2. Its right and bottom edges are exclusive, so
    // (3, 3) and (3, 1) must keep the fill.
    ASSERT_TRUE(BitBlt(dc, 1, 1, 2, 2, src.dc(), 0, 0, GetParam().rop));
    EXPECT_EQ(surface.Pixel(1, 1), GetParam().expected);
    EXPECT_EQ(surface.Pixel(2, 2), GetParam().expected);
    EXPECT_EQ(surface.Pixel(0, 0), D);
    EXPECT_EQ(surface.Pixel(3, 3), D);
    EXPECT_EQ(surface.Pixel(3, 1), D);
}

// Worked per channel from D = F0 0F 55 and S = 3C C3 AA: inverting S gives C3 3C 55, AND gives F0
// & 3C = 30, 0F & C3 = 03, 55 & AA = 00, and OR gives FC CF FF.
INSTANTIATE_TEST_SUITE_P(Ops, RasterOp,
                         ::testing::Values(RopCase{"SRCCOPY", SRCCOPY, S},
                                           RopCase{"NOTSRCCOPY", NOTSRCCOPY, RGB(0xC3, 0x3C, 0x55)},
                                           RopCase{"SRCAND", SRCAND, RGB(0x30, 0x03, 0x00)},
                                           RopCase{"SRCPAINT", SRCPAINT, RGB(0xFC, 0xCF, 0xFF)}),
                         [](const auto& info) { return std::string(info.param.name); });

using Blit = testing::SurfaceTest;

TEST_F(Blit, UnknownOpsAndNegativeExtentsFailAndTouchNothing) {
    surface.Fill(D);
    MemoryBitmap src(dc, 1, {S});
    // Each of the three calls has one thing wrong: the operation, the destination width, then the
    // source height.
    EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, src.dc(), 0, 0, 0x00F00021 /* PATCOPY */));
    EXPECT_FALSE(BitBlt(dc, 0, 0, -1, 1, src.dc(), 0, 0, SRCCOPY));
    EXPECT_FALSE(StretchBlt(dc, 0, 0, 1, 1, src.dc(), 0, 0, 1, -1, SRCCOPY));
    EXPECT_EQ(surface.Pixel(0, 0), D);
}

// The sprite and its mask: AND with the mask, then OR with the sprite, keeps
// the background wherever the mask is white.
TEST_F(Blit, MaskThenSpriteIsTransparentAroundTheFigure) {
    constexpr COLORREF W = RGB(255, 255, 255);
    constexpr COLORREF K = RGB(0, 0, 0);
    constexpr COLORREF Y = RGB(255, 255, 0);
    surface.Fill(RGB(0, 0, 128));
    // A white mask pixel leaves the background as it is, and the black sprite pixel there adds
    // nothing. A black mask pixel clears the background to 0, so the OR leaves pure yellow. The
    // sprite must be black wherever the mask is white, or its colour would mix with the
    // background.
    MemoryBitmap mask(dc, 2, {W, K, K, W});
    MemoryBitmap sprite(dc, 2, {K, Y, Y, K});
    BitBlt(dc, 4, 4, 2, 2, mask.dc(), 0, 0, SRCAND);
    BitBlt(dc, 4, 4, 2, 2, sprite.dc(), 0, 0, SRCPAINT);
    EXPECT_EQ(surface.Pixel(4, 4), RGB(0, 0, 128));
    EXPECT_EQ(surface.Pixel(5, 4), Y);
    EXPECT_EQ(surface.Pixel(4, 5), Y);
    EXPECT_EQ(surface.Pixel(5, 5), RGB(0, 0, 128));
}

TEST_F(Blit, StretchEnlargesEachPixelIntoABlock) {
    constexpr COLORREF A = RGB(1, 0, 0), B = RGB(2, 0, 0), C = RGB(3, 0, 0), E = RGB(4, 0, 0);
    MemoryBitmap src(dc, 2, {A, B, C, E});
    // The scale is 2 across and 3 down; the unequal factors would reveal swapped axes.
    ASSERT_TRUE(StretchBlt(dc, 0, 0, 4, 6, src.dc(), 0, 0, 2, 2, SRCCOPY));
    const COLORREF expected[6][4] = {{A, A, B, B}, {A, A, B, B}, {A, A, B, B},
                                     {C, C, E, E}, {C, C, E, E}, {C, C, E, E}};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(surface.Pixel(x, y), expected[y][x]) << x << "," << y;
    // One pixel past the right and bottom edges must still be the surface's initial black.
    EXPECT_EQ(surface.Pixel(4, 0), 0u);
    EXPECT_EQ(surface.Pixel(0, 6), 0u);
}

TEST_F(Blit, StretchShrinksBySamplingPixelCentres) {
    constexpr COLORREF A = RGB(1, 0, 0), B = RGB(2, 0, 0), C = RGB(3, 0, 0), E = RGB(4, 0, 0);
    // 4 x 2 source: columns 0..3 are A B C E.
    MemoryBitmap src(dc, 4, {A, B, C, E, A, B, C, E});
    // Two source columns fall on each target column. The centre of target column 0 maps to 0.5 * 4
    // / 2 = 1, which is B, and that of column 1 to 1.5 * 4 / 2 = 3, which is E.
    ASSERT_TRUE(StretchBlt(dc, 0, 0, 2, 1, src.dc(), 0, 0, 4, 2, SRCCOPY));
    EXPECT_EQ(surface.Pixel(0, 0), B);
    EXPECT_EQ(surface.Pixel(1, 0), E);
    EXPECT_EQ(surface.Pixel(2, 0), 0u);
}

TEST_F(Blit, ClipsTheDestinationAndReadsBlackOutsideTheSource) {
    surface.Fill(D);
    MemoryBitmap src(dc, 2, {S, S, S, S});
    // Reaches off the left edge of the surface and past the source's right edge.
    ASSERT_TRUE(BitBlt(dc, -1, 0, 4, 1, src.dc(), 0, 0, SRCCOPY));
    // Target column -1 takes source column 0 and is clipped away, so clipping must move the source
    // start along with the target.
    EXPECT_EQ(surface.Pixel(0, 0), S);   // source column 1
    EXPECT_EQ(surface.Pixel(1, 0), 0u);  // source column 2: outside
    EXPECT_EQ(surface.Pixel(2, 0), 0u);
    EXPECT_EQ(surface.Pixel(3, 0), D);
    EXPECT_EQ(surface.Pixel(0, 1), D);
    // Having nothing left to draw after clipping counts as success, not failure.
    EXPECT_TRUE(BitBlt(dc, 100, 100, 5, 5, src.dc(), 0, 0, SRCCOPY));  // wholly outside
}

TEST_F(Blit, OverlappingCopyWithinOneSurfaceReadsTheOldPixels) {
    surface.FillRect({0, 0, 1, 1}, RGB(1, 0, 0));
    surface.FillRect({1, 0, 2, 1}, RGB(2, 0, 0));
    surface.FillRect({2, 0, 3, 1}, RGB(3, 0, 0));
    // Source and target share columns 1 and 2. A plain left-to-right copy in place would read
    // pixels it had just written and spread the first colour over all three.
    ASSERT_TRUE(BitBlt(dc, 1, 0, 3, 1, dc, 0, 0, SRCCOPY));
    EXPECT_EQ(surface.Pixel(1, 0), RGB(1, 0, 0));
    EXPECT_EQ(surface.Pixel(2, 0), RGB(2, 0, 0));
    EXPECT_EQ(surface.Pixel(3, 0), RGB(3, 0, 0));
}

TEST_F(Blit, WindowToMemoryAndEmptyMemoryContexts) {
    surface.FillRect({5, 6, 6, 7}, S);
    // Filled with D so that the black expected at (1, 1) can only have come from the surface, at
    // (6, 7).
    MemoryBitmap dst(dc, 2, {D, D, D, D});
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 2, dc, 5, 6, SRCCOPY));
    EXPECT_EQ(dst.Pixel(0, 0), S);
    EXPECT_EQ(dst.Pixel(1, 1), 0u);
    HDC empty = CreateCompatibleDC(dc);  // no bitmap selected yet
    EXPECT_FALSE(BitBlt(dc, 0, 0, 2, 2, empty, 0, 0, SRCCOPY));
    DeleteDC(empty);
}

}  // namespace
}  // namespace fw
