/*
 * Checks bitmaps made from device-independent bitmap bytes. Info and Table build the header block,
 * CreateDIBitmap or CreateDIBSection turns it into a bitmap, and the result is read through
 * ImageOf or blitted onto a fresh surface by AfterBlit. One list of DibCase values feeds both
 * DibDecoding tests: the first compares decoded pixels, the second compares blits with those of an
 * ordinary bitmap. Several tests also compare LiveGdiCounts before and after, so every handle they
 * make must be deleted before the final check.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "framework/gdi/gdi.h"
#include "framework/gdi/testing/gdi_view.h"

namespace fw {
namespace {

using fw::testing::CreateBitmapFromImage;
using fw::testing::ImageOf;

using Bytes = std::vector<std::uint8_t>;

// Appends the lowest byte first whatever the host's byte order: 40 becomes 28 00 00 00 in hex.
void Put32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The header block as a file holds it: header, then the colour table.
Bytes Info(int width, int height, int bits, const std::vector<COLORREF>& table,
           std::uint32_t compression = BI_RGB, std::uint32_t header_size = 40) {
    Bytes out;
    // This only writes the claimed size. Forty header bytes follow whatever it says, which lets
    // the refusal test claim 12 or 2000.
    Put32(out, header_size);
    Put32(out, static_cast<std::uint32_t>(width));
    // The cast keeps the bit pattern of a negative height: -2 is stored as FFFFFFFE, the mark of
    // top-down rows.
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint16_t>(bits));
    Put32(out, compression);
    // The last five header fields stay zero. A zero count of used colours means a full table for
    // the depth, such as 16 entries at 4 bits.
    for (int i = 0; i < 5; ++i) Put32(out, 0);
    for (COLORREF c : table) {
        // Table entries are stored blue, green, red and a reserved zero, the reverse of COLORREF's
        // byte order.
        out.push_back(static_cast<std::uint8_t>(GetBValue(c)));
        out.push_back(static_cast<std::uint8_t>(GetGValue(c)));
        out.push_back(static_cast<std::uint8_t>(GetRValue(c)));
        out.push_back(0);
    }
    return out;
}

constexpr COLORREF K = RGB(0, 0, 0), R = RGB(255, 0, 0), G = RGB(0, 255, 0), B = RGB(0, 0, 255),
                   W = RGB(255, 255, 255);

// Entry 0 is white, 1 red, 2 green, 3 blue and 200 green; the rest are black. Callers pass 0, 2,
// 16 or 256, because the writes below need at least two entries, and at least four once there are
// more than two.
std::vector<COLORREF> Table(int entries) {
    std::vector<COLORREF> table(static_cast<std::size_t>(entries), K);
    if (entries == 0) return table;
    table[0] = W;
    table[1] = R;
    if (entries > 2) table[2] = G, table[3] = B;
    // Index 200 has the top bit of its byte set, so it would go wrong if indices were read as
    // signed.
    if (entries > 200) table[200] = G;
    return table;
}

// One stored picture and the pixels it must decode to, used by both DibDecoding tests.
struct DibCase {
    const char* name;
    int width;
    int height;  // negative: rows top-down
    int bits;
    int entries;
    Bytes rows;                    // as stored, padded to 4 bytes
    std::vector<COLORREF> pixels;  // top row first
};
void PrintTo(const DibCase& c, std::ostream* os) {
    *os << c.name;
}

class DibDecoding : public ::testing::TestWithParam<DibCase> {};

TEST_P(DibDecoding, GivesThePixelsOfTheTable) {
    const DibCase& c = GetParam();
    // Taken before anything is created, so that the last line can show that the bitmap's deletion
    // brought the counts back.
    const GdiCounts start = LiveGdiCounts();
    const Bytes info = Info(c.width, c.height, c.bits, Table(c.entries));
    HBITMAP bitmap = CreateDIBitmap(nullptr, info, CBM_INIT, c.rows, DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr) << c.name;
    BITMAP size;
    ASSERT_TRUE(GetObject(bitmap, size));
    EXPECT_EQ(size.bmWidth, c.width);
    // The size is reported without the sign that marks top-down rows.
    EXPECT_EQ(size.bmHeight, std::abs(c.height));
    const QImage& image = ImageOf(bitmap);
    for (int i = 0; i < static_cast<int>(c.pixels.size()); ++i) {
        // The expected pixels run row by row from the top, so at width 3 index 4 is column 1 of
        // row 1.
        const QRgb p = image.pixel(i % c.width, i / c.width);
        EXPECT_EQ(RGB(qRed(p), qGreen(p), qBlue(p)), c.pixels[i]) << c.name << " pixel " << i;
    }
    DeleteObject(bitmap);
    EXPECT_EQ(LiveGdiCounts(), start);
}

// The two 8-bit cases share the same bytes and differ only in the sign of the height. Stored row
// 200 1 reads green, red and stored row 3 9 reads blue, black; the first is the bottom row at
// height 2 and the top row at height -2.
INSTANTIATE_TEST_SUITE_P(
    Depths, DibDecoding,
    ::testing::Values(
        // 1 bit: bottom row 0b101 -> R W R, top row 0b010 -> W R W; rows padded to 4 bytes.
        DibCase{.name = "1bpp",
                .width = 3,
                .height = 2,
                .bits = 1,
                .entries = 2,
                .rows = {0xA0, 0, 0, 0, 0x40, 0, 0, 0},
                .pixels = {W, R, W, R, W, R}},
        // 4 bits: high nibble first; bottom row 1 2 3, top row 3 0 1.
        DibCase{.name = "4bpp",
                .width = 3,
                .height = 2,
                .bits = 4,
                .entries = 16,
                .rows = {0x12, 0x30, 0, 0, 0x30, 0x10, 0, 0},
                .pixels = {B, W, R, R, G, B}},
        DibCase{.name = "8bpp",
                .width = 2,
                .height = 2,
                .bits = 8,
                .entries = 256,
                .rows = {200, 1, 0, 0, 3, 9, 0, 0},
                .pixels = {B, K, G, R}},
        DibCase{.name = "8bpp top-down",
                .width = 2,
                .height = -2,
                .bits = 8,
                .entries = 256,
                .rows = {200, 1, 0, 0, 3, 9, 0, 0},
                .pixels = {G, R, B, K}},
        // 24 bits: blue, green, red per pixel.
        DibCase{.name = "24bpp",
                .width = 1,
                .height = 2,
                .bits = 24,
                .entries = 0,
                .rows = {255, 0, 0, 0, 0, 0, 255, 0},
                .pixels = {R, B}}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores here, so "8bpp top-down" becomes
        // "8bpp_top_down".
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// The surface after one blit from `bitmap` onto a surface filled with `D`.
template <class BlitFn>
std::vector<COLORREF> AfterBlit(HBITMAP bitmap, BlitFn blit) {
    // Each call gets a fresh surface, so blits can't affect one another. The result runs row by
    // row, with pixel (x, y) at index y * 8 + x.
    Surface surface(8, 8);
    // The fill is not black, so a pixel the blit skipped can be told from one it painted black.
    surface.Fill(RGB(0xF0, 0x0F, 0x55));
    HDC screen = CreateSurfaceDC(surface);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP previous = SelectObject(memory, bitmap);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // one.
    EXPECT_TRUE(blit(screen, memory));
    // The caller's bitmap is handed back unselected, ready to be deleted or selected again.
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteDC(screen);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) pixels.push_back(surface.Pixel(x, y));
    return pixels;
}

// A bitmap made from a DIB keeps its rows; what it shows when blitted, with
// every operation, whole, in part, beyond its edges, enlarged and shrunk,
// must be exactly what a display-format bitmap of its pixels shows.
TEST_P(DibDecoding, BlitsExactlyAsTheDisplayFormatWould) {
    const DibCase& c = GetParam();
    const GdiCounts start = LiveGdiCounts();
    const int height = std::abs(c.height);
    QImage pixels(c.width, height, QImage::Format_RGB32);
    for (int i = 0; i < static_cast<int>(c.pixels.size()); ++i) {
        const COLORREF p = c.pixels[i];
        pixels.setPixel(i % c.width, i / c.width, qRgb(GetRValue(p), GetGValue(p), GetBValue(p)));
    }
    // The reference bitmap is built from the expected pixels and the other from the stored rows,
    // so any difference in the blits comes from how the rows are read.
    HBITMAP plain = CreateBitmapFromImage(pixels);
    HBITMAP kept = CreateDIBitmap(nullptr, Info(c.width, c.height, c.bits, Table(c.entries)),
                                  CBM_INIT, c.rows, DIB_RGB_COLORS);
    ASSERT_NE(kept, nullptr);
    const int w = c.width, h = height;
    // The first shape reaches one column past each side of the source and one row below it. The
    // enlarged one turns h rows into 2h + 1, an uneven scale, and at width 3 its 9 columns also
    // run over the edge of the 8-pixel surface.
    const struct {
        const char* what;
        int x, y, width, height, src_x, src_y, src_width, src_height;
    } shapes[] = {
        {.what = "whole and beyond its edges",
         .x = 1,
         .y = 1,
         .width = w + 2,
         .height = h + 1,
         .src_x = -1,
         .src_y = 0,
         .src_width = w + 2,
         .src_height = h + 1},
        {.what = "part",
         .x = 2,
         .y = 3,
         .width = 1,
         .height = 1,
         .src_x = w - 1,
         .src_y = h - 1,
         .src_width = 1,
         .src_height = 1},
        {.what = "enlarged",
         .x = 0,
         .y = 0,
         .width = 3 * w,
         .height = 2 * h + 1,
         .src_x = 0,
         .src_y = 0,
         .src_width = w,
         .src_height = h},
        {.what = "shrunk",
         .x = 5,
         .y = 5,
         .width = 1,
         .height = 1,
         .src_x = 0,
         .src_y = 0,
         .src_width = w,
         .src_height = h},
    };
    for (const std::uint32_t rop : {SRCCOPY, NOTSRCCOPY, SRCAND, SRCPAINT}) {
        for (const auto& shape : shapes) {
            // Captures the shape and operation by reference, which works because both calls to it
            // finish within this pass of the loop.
            const auto blit = [&](HDC dst, HDC src) {
                return StretchBlt(dst, shape.x, shape.y, shape.width, shape.height, src,
                                  shape.src_x, shape.src_y, shape.src_width, shape.src_height, rop);
            };
            EXPECT_EQ(AfterBlit(kept, blit), AfterBlit(plain, blit))
                << c.name << ", " << shape.what << ", rop " << std::hex << rop;
        }
    }
    DeleteObject(kept);
    DeleteObject(plain);
    EXPECT_EQ(LiveGdiCounts(), start);
}

// Rows 1 2 3 of an 8-bit table: red, green, blue.
HBITMAP RedGreenBlue() {
    // Three one-byte indices and one byte of padding fill the four-byte row.
    return CreateDIBitmap(nullptr, Info(3, 1, 8, Table(256)), CBM_INIT, Bytes{1, 2, 3, 0},
                          DIB_RGB_COLORS);
}

// The bitmap must be out of the caller's own context first, since AfterBlit selects it into
// another.
std::vector<COLORREF> TopRow(HBITMAP bitmap) {
    const std::vector<COLORREF> all = AfterBlit(
        bitmap, [](HDC dst, HDC src) { return BitBlt(dst, 0, 0, 3, 1, src, 0, 0, SRCCOPY); });
    // The first three of the 64 pixels are columns 0 to 2 of row 0.
    return {all.begin(), all.begin() + 3};
}

TEST(DibBitmap, DrawingIntoItChangesOnlyWhatIsDrawn) {
    HBITMAP bitmap = RedGreenBlue();
    ASSERT_NE(bitmap, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP previous = SelectObject(memory, bitmap);
    HPEN pen = CreatePen(PS_SOLID, 1, W);
    HPEN old_pen = SelectObject(memory, pen);
    MoveTo(memory, 1, 0);
    // A line that ends where it starts draws a single pixel, here the green one in the middle. Its
    // neighbours must keep their colours although white replaces a pixel that came from the table.
    LineTo(memory, 1, 0);
    SelectObject(memory, old_pen);
    // Pen and bitmap both leave the context before the pen is deleted and TopRow selects the
    // bitmap elsewhere.
    SelectObject(memory, previous);
    DeleteObject(pen);
    EXPECT_EQ(TopRow(bitmap), (std::vector<COLORREF>{R, W, B}));
    BITMAP size;
    ASSERT_TRUE(GetObject(bitmap, size));
    EXPECT_EQ(size.bmWidth, 3);
    EXPECT_EQ(size.bmHeight, 1);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

TEST(DibBitmap, BlittedOntoItselfItReadsTheOldPixels) {
    HBITMAP bitmap = RedGreenBlue();
    ASSERT_NE(bitmap, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP previous = SelectObject(memory, bitmap);
    // Columns 0 and 1 move to 1 and 2, so red, green, blue becomes red, red, green. Reading pixels
    // already written would give red three times.
    ASSERT_TRUE(BitBlt(memory, 1, 0, 2, 1, memory, 0, 0, SRCCOPY));
    SelectObject(memory, previous);
    DeleteDC(memory);
    EXPECT_EQ(TopRow(bitmap), (std::vector<COLORREF>{R, R, G}));
    DeleteObject(bitmap);
}

TEST(DibSection, TheCallerWritesTheRowsInPlace) {
    const GdiCounts start = LiveGdiCounts();
    std::span<std::uint8_t> rows;
    // The 4-bit case above: bottom row 1 2 3, top row 3 0 1.
    HBITMAP bitmap = CreateDIBSection(nullptr, Info(3, 2, 4, Table(16)), DIB_RGB_COLORS, rows);
    ASSERT_NE(bitmap, nullptr);
    // Three 4-bit pixels take 12 bits, so 2 bytes, padded to 4; two rows make 8.
    ASSERT_EQ(rows.size(), 8u);
    const Bytes bits{0x12, 0x30, 0, 0, 0x30, 0x10, 0, 0};
    // The rows are filled after the bitmap exists, and no further call hands them over: the blit
    // below must see what was written through the span.
    std::copy(bits.begin(), bits.end(), rows.begin());
    const std::vector<COLORREF> shown = AfterBlit(
        bitmap, [](HDC dst, HDC src) { return BitBlt(dst, 0, 0, 3, 2, src, 0, 0, SRCCOPY); });
    // The surface is 8 pixels wide, so the picture's second row starts at index 8.
    EXPECT_EQ((std::vector<COLORREF>{shown[0], shown[1], shown[2], shown[8], shown[9], shown[10]}),
              (std::vector<COLORREF>{B, W, R, R, G, B}));
    DeleteObject(bitmap);

    // Refused calls must return null, leave the caller's span empty and leave no object behind.
    std::span<std::uint8_t> untouched;
    EXPECT_EQ(CreateDIBSection(nullptr, Info(2, 2, 16, {}), DIB_RGB_COLORS, untouched), nullptr);
    EXPECT_EQ(CreateDIBSection(nullptr, Info(3, 2, 4, Table(16)), DIB_PAL_COLORS, untouched),
              nullptr);
    EXPECT_TRUE(untouched.empty());
    EXPECT_EQ(LiveGdiCounts(), start);
}

TEST(DibRefusal, BadHeadersTablesAndPixelDataGiveNull) {
    // More than the 2 by 2 cases need, even at 32 bits where they take 16 bytes, so those are not
    // refused for want of pixel data.
    const Bytes pixels(64, 0);
    const Bytes good = Info(2, 2, 4, Table(16));
    ASSERT_NE(good.size(), 0u);
    const GdiCounts start = LiveGdiCounts();
    struct Case {
        const char* what;
        Bytes info;
        Bytes bits;
        std::uint32_t usage;
    };
    // The shortened inputs miss by a single byte: 39 of the 40 header bytes, a table without its
    // last byte, and 7 bytes where two padded 4-bit rows need 8.
    const Case cases[] = {
        {"header cut short", Bytes(good.begin(), good.begin() + 39), pixels, DIB_RGB_COLORS},
        {"colour table cut short", Bytes(good.begin(), good.end() - 1), pixels, DIB_RGB_COLORS},
        {"pixel rows cut short", good, Bytes(7, 0), DIB_RGB_COLORS},
        {"16 bits per pixel", Info(2, 2, 16, {}), pixels, DIB_RGB_COLORS},
        {"32 bits per pixel", Info(2, 2, 32, {}), pixels, DIB_RGB_COLORS},
        {"run-length encoded", Info(2, 2, 8, Table(256), 1), pixels, DIB_RGB_COLORS},
        {"OS/2 header", Info(2, 2, 4, Table(16), BI_RGB, 12), pixels, DIB_RGB_COLORS},
        {"header larger than block", Info(2, 2, 4, {}, BI_RGB, 2000), pixels, DIB_RGB_COLORS},
        {"zero width", Info(0, 2, 4, Table(16)), pixels, DIB_RGB_COLORS},
        {"zero height", Info(2, 0, 4, Table(16)), pixels, DIB_RGB_COLORS},
        {"absurd size", Info(30000, 30000, 1, Table(2)), pixels, DIB_RGB_COLORS},
        {"palette indices", good, pixels, DIB_PAL_COLORS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CreateDIBitmap(nullptr, c.info, CBM_INIT, c.bits, c.usage), nullptr) << c.what;
    // A refusal must not leave a half-made bitmap counted as live.
    EXPECT_EQ(LiveGdiCounts(), start);
}

TEST(DibRefusal, WithoutInitTheBitmapIsBlackAndNoPixelsAreRead) {
    // Table entry 0 is white, so black here shows that the bitmap doesn't start as zero indices
    // looked up in the table.
    HBITMAP bitmap = CreateDIBitmap(nullptr, Info(3, 3, 8, Table(256)), 0, {}, DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(ImageOf(bitmap).pixel(2, 2), qRgb(0, 0, 0));
    DeleteObject(bitmap);
}

// Bits are rounded up to whole bytes, then to a multiple of four: 33 pixels at 1 bit need 5 bytes
// and take 8, while 5 pixels at 24 bits need 15 and take 16. Zero width gives zero, not a minimum
// of four.
TEST(DibRefusal, RowBytesArePaddedToFour) {
    EXPECT_EQ(DibRowBytes(1, 1), 4u);
    EXPECT_EQ(DibRowBytes(33, 1), 8u);
    EXPECT_EQ(DibRowBytes(9, 4), 8u);
    EXPECT_EQ(DibRowBytes(5, 24), 16u);
    EXPECT_EQ(DibRowBytes(0, 8), 0u);
}

}  // namespace
}  // namespace fw
