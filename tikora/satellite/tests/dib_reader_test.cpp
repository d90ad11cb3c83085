/*
 * Tests the bitmap reader on files built in memory. DibFile makes the bytes, NotingFile serves
 * them and logs the reads, and ReadBytes runs ReadDibPicture, copies the pixels out through
 * PixelsOf and deletes the bitmap. The cases cover colour tables, the order and size of the reads,
 * ignored fields, refusals and the size limits. The fixture compares the live GDI counts around
 * each test, so a case that calls ReadDibPicture itself has to delete the bitmap it gets.
 */
#include "satellite/dib_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "satellite/tests/dib_file.h"

namespace satellite {
namespace {

using testing::Bytes;
using testing::DibFile;
using testing::DibFileParts;

// An in-memory file that notes every read as (offset, size).
class NotingFile : public fw::ReadFile {
  public:
    explicit NotingFile(Bytes bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    std::vector<std::pair<std::uint64_t, std::size_t>> Reads;

  protected:
    // Notes the size asked for, not the size delivered, and does so before the end check, so a
    // read at or past the end is in the list too.
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
        Reads.emplace_back(offset, into.size());
        // Without this, an offset past the end would make the unsigned subtraction below wrap to a
        // huge count.
        if (offset >= bytes_.size()) return 0;
        const std::size_t n = std::min<std::uint64_t>(into.size(), bytes_.size() - offset);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), n, into.begin());
        return n;
    }

  private:
    Bytes bytes_;
};

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// The picture's pixels as the display shows them, top row first.
std::vector<std::vector<fw::COLORREF>> PixelsOf(fw::HBITMAP bitmap) {
    fw::BITMAP size;
    if (!fw::GetObject(bitmap, size)) return {};
    fw::Surface surface(size.bmWidth, size.bmHeight);
    fw::HDC screen = fw::CreateSurfaceDC(surface);
    fw::HDC memory = fw::CreateCompatibleDC(screen);
    fw::HBITMAP previous = fw::SelectObject(memory, bitmap);
    fw::BitBlt(screen, 0, 0, size.bmWidth, size.bmHeight, memory, 0, 0, fw::SRCCOPY);
    // The bitmap comes out of the context before the context is deleted, so that the caller is
    // free to delete it.
    fw::SelectObject(memory, previous);
    fw::DeleteDC(memory);
    fw::DeleteDC(screen);
    std::vector<std::vector<fw::COLORREF>> rows(static_cast<std::size_t>(size.bmHeight));
    for (int y = 0; y < size.bmHeight; ++y)
        for (int x = 0; x < size.bmWidth; ++x) rows[y].push_back(surface.Pixel(x, y));
    return rows;
}

struct Read {
    DibPicture picture;
    std::vector<std::vector<fw::COLORREF>> pixels;
};

// The bitmap is already deleted when this returns: picture.Bitmap may only be compared with null,
// and the colours are in `pixels`, which stays empty for a refused file.
Read ReadBytes(const Bytes& bytes) {
    NotingFile file(bytes);
    Read read{ReadDibPicture(file), {}};
    if (read.picture.Bitmap != nullptr) {
        read.pixels = PixelsOf(read.picture.Bitmap);
        fw::DeleteObject(read.picture.Bitmap);
    }
    return read;
}

class DibReaderTest : public ::testing::Test {
  protected:
    void TearDown() override { EXPECT_EQ(fw::LiveGdiCounts(), before); }
    // Set when the fixture is built, before the test body runs; TearDown expects the same counts,
    // so a bitmap or context left over fails the test.
    const fw::GdiCounts before = fw::LiveGdiCounts();
};

// A COLORREF has red in its low byte, while the file's table has blue there, so kRed (0xFF0000)
// and R (0x0000FF) are different numbers for the same colour.
constexpr fw::COLORREF R = fw::RGB(255, 0, 0), G = fw::RGB(0, 255, 0), B = fw::RGB(0, 0, 255),
                       W = fw::RGB(255, 255, 255), K = fw::RGB(0, 0, 0);

TEST_F(DibReaderTest, ReadsOneFourAndEightBitsWithTheirColourTablesBottomRowFirst) {
    // Each row is padded to 4 bytes. At 4 bits the high half of a byte is the left pixel: 0x23,
    // 0x40 gives the indices 2, 3, 4, which are green, blue, white.
    const struct {
        std::uint16_t bits;
        Bytes rows;  // 3 x 2 pixels; bottom row G B W, top row R G K
    } cases[] = {
        {1, {0b1100'0000, 0, 0, 0, 0b0100'0000, 0, 0, 0}},  // table: green, white
        {4, {0x23, 0x40, 0, 0, 0x12, 0x00, 0, 0}},
        {8, {2, 3, 4, 0, 1, 2, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        DibFileParts parts{.Width = 3, .Height = 2, .Bits = c.bits, .Rows = c.rows};
        parts.Table = c.bits == 1 ? std::vector<std::uint32_t>{kGreen, kWhite}
                                  : std::vector<std::uint32_t>{0, kRed, kGreen, kBlue, kWhite};
        const Read read = ReadBytes(DibFile(parts));
        ASSERT_NE(read.picture.Bitmap, nullptr);
        EXPECT_EQ(read.picture.Width, 3);
        EXPECT_EQ(read.picture.Height, 2);
        // Two colours cannot hold the common picture, so this case has its own: the top row's bits
        // 0, 1, 0 are green, white, green and the bottom row's 1, 1, 0 are white, white, green.
        if (c.bits == 1) {
            EXPECT_EQ(read.pixels, (std::vector<std::vector<fw::COLORREF>>{{G, W, G}, {W, W, G}}));
        } else {
            EXPECT_EQ(read.pixels, (std::vector<std::vector<fw::COLORREF>>{{R, G, K}, {G, B, W}}));
        }
    }
}

TEST_F(DibReaderTest, FourBit640By480ReadsAHeaderBlockOf104BytesThenTenPieces) {
    // Row size 320, image size 480 * 320 = 153600 = 9 * 16384 + 6144.
    const Bytes rows(480 * 320, 0x12);
    NotingFile file(DibFile({.Width = 640, .Height = 480, .Bits = 4, .Rows = rows}));
    const DibPicture picture = ReadDibPicture(file);
    ASSERT_NE(picture.Bitmap, nullptr);
    fw::DeleteObject(picture.Bitmap);
    // The bit count at 28 is read first because it decides the block's length: 40 + 4 * 16 = 104
    // bytes from offset 14, which puts the rows at 118.
    std::vector<std::pair<std::uint64_t, std::size_t>> expected = {{28, 2}, {14, 104}};
    for (int i = 0; i < 9; ++i) expected.emplace_back(118 + i * 16384, 16384);
    expected.emplace_back(118 + 9 * 16384, 6144);
    EXPECT_EQ(file.Reads, expected);
}

TEST_F(DibReaderTest, TheFilesImageSizeAndPixelOffsetHaveNoEffect) {
    const DibFileParts right{
        .Width = 3, .Height = 2, .Table = {0, kRed, kGreen}, .Rows = {1, 2, 1, 0, 2, 1, 2, 0}};
    const Read expected = ReadBytes(DibFile(right));
    ASSERT_NE(expected.picture.Bitmap, nullptr);
    // The true values are 8 image bytes and rows at 14 + 40 + 1024 = 1078. The offsets tried lie
    // in the file header, far past the end and at the colour table; 0 is not tried, since DibFile
    // replaces it with the true offset.
    for (const auto& [image_size, offset] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
             {1, 3}, {0xFFFFFFFF, 0xFFFFFFF0}, {7, 54}}) {
        DibFileParts wrong = right;
        wrong.ImageSizeField = image_size;
        wrong.PixelOffsetField = offset;
        const Read read = ReadBytes(DibFile(wrong));
        EXPECT_NE(read.picture.Bitmap, nullptr) << image_size;
        EXPECT_EQ(read.pixels, expected.pixels) << image_size;
    }
}

TEST_F(DibReaderTest, RefusesWhatItCannotShowWithoutLeavingABitmap) {
    const DibFileParts good{.Width = 3, .Height = 2, .Table = {0, kRed}, .Rows = Bytes(8, 1)};
    // The cases stop at different checks: 24 and 16 bits at the bit count, while 2 bits passes
    // that and is left to the display. The 8193 x 8193 file has full rows of (8193 + 31) / 32 * 4
    // = 1028 bytes, so only the pixel limit can refuse it.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"24 bits", DibFile({.Width = 1, .Height = 1, .Bits = 24, .Rows = {1, 2, 3, 0}})},
        {"16 bits", DibFile({.Width = 1, .Height = 1, .Bits = 16, .Rows = {1, 2, 0, 0}})},
        {"2 bits, which the display cannot convert",
         DibFile({.Width = 1, .Height = 1, .Bits = 2, .Rows = {0, 0, 0, 0}})},
        {"run-length compression",
         DibFile({.Width = 3, .Height = 2, .Compression = 1, .Rows = Bytes(8, 0)})},
        {"no rows", DibFile({.Width = 3, .Height = 0})},
        {"no columns", DibFile({.Width = 0, .Height = 2})},
        {"rows from the top (a negative height)",
         DibFile({.Width = 3, .Height = -2, .Rows = Bytes(8, 1)})},
        {"more than 64 Mi pixels, though the file holds them all",
         DibFile({.Width = 8193, .Height = 8193, .Bits = 1, .Rows = Bytes(8193 * 1028, 0)})},
        {"65535 x 65535 claimed by a small file",
         DibFile({.Width = 65535, .Height = 65535, .Rows = Bytes(100, 0)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadBytes(c.bytes).picture.Bitmap, nullptr);
    }
    // The same kind of file with nothing wrong is read, so the refusals above come from what each
    // case changed.
    EXPECT_NE(ReadBytes(DibFile(good)).picture.Bitmap, nullptr);
}

// The largest picture is 64 Mi pixels: one of exactly that many (8192 x 8192)
// is shown, one of a pixel more (8065 x 8321 = 2^26 + 1) is not. One bit a
// pixel keeps the files at 8 MiB; the pixels are not read back.
TEST_F(DibReaderTest, ThePictureLimitLiesAtExactly64MiPixels) {
    const struct {
        std::int32_t width, height;
        bool shown;
    } cases[] = {{8192, 8192, true}, {8065, 8321, false}, {16384, 4096, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Rows are whole 32-bit units: 8065 pixels take 253 units, 1012 bytes. With every row
        // present, the file's length cannot be the reason for a refusal.
        const std::size_t row = (static_cast<std::size_t>(c.width) + 31) / 32 * 4;
        NotingFile file(DibFile({.Width = c.width,
                                 .Height = c.height,
                                 .Bits = 1,
                                 .Rows = Bytes(row * static_cast<std::size_t>(c.height), 0)}));
        const DibPicture picture = ReadDibPicture(file);
        EXPECT_EQ(picture.Bitmap != nullptr, c.shown);
        if (picture.Bitmap == nullptr) continue;
        fw::BITMAP size;
        ASSERT_TRUE(fw::GetObject(picture.Bitmap, size));
        EXPECT_EQ(size.bmWidth, c.width);
        EXPECT_EQ(size.bmHeight, c.height);
        fw::DeleteObject(picture.Bitmap);
    }
}

// The 65534 rows of 4 bytes satisfy the check against the bytes left in the file, so the refusal
// has to come later, from creating the bitmap or from comparing its block size with the 262136
// bytes expected.
TEST_F(DibReaderTest, ANegativeHeightIsRefusedEvenWhenTheFileHoldsItsLow16BitsOfRows) {
    // -2 is 65534 rows in 16 bits; the display would read 2 rows from the top.
    EXPECT_EQ(
        ReadBytes(DibFile({.Width = 3, .Height = -2, .Rows = Bytes(65534 * 4, 1)})).picture.Bitmap,
        nullptr);
}

TEST_F(DibReaderTest, ATruncatedFileIsRefusedWhereverItEnds) {
    // The whole file has 14 + 40 + 1024 + 8 = 1086 bytes, with rows from 1078. Cut at 29, the bit
    // count is incomplete; at 40, 60 and 1000, the header block; at 1080 and 1085, only 2 and 7 of
    // the 8 row bytes are left.
    const Bytes whole = DibFile({.Width = 3, .Height = 2, .Table = {0, kRed}, .Rows = Bytes(8, 1)});
    ASSERT_NE(ReadBytes(whole).picture.Bitmap, nullptr);
    // Inside the bit count, the header, the colour table, the last row, one byte short.
    for (const std::size_t length : {29u, 40u, 60u, 1000u, 1080u, 1085u}) {
        SCOPED_TRACE(length);
        // Keeps the end iterator below inside the vector and makes sure that something is really
        // cut off.
        ASSERT_LT(length, whole.size());
        EXPECT_EQ(ReadBytes(Bytes(whole.begin(), whole.begin() + length)).picture.Bitmap, nullptr);
    }
}

TEST_F(DibReaderTest, AWidePictureGetsItsFullRowSize) {
    // 8192 pixels of 8 bits: a row size counted in 16 bits would be 0.
    Bytes row(8192, 1);
    // The last pixel differs from the rest, so a row cut short or shifted shows up in column 8191.
    row.back() = 2;
    const Read read =
        ReadBytes(DibFile({.Width = 8192, .Height = 2, .Table = {0, kBlue, kRed}, .Rows = [&] {
                               Bytes rows(2 * row.size());
                               std::copy(row.begin(), row.end(), rows.begin());
                               std::copy(row.begin(), row.end(), rows.begin() + 8192);
                               return rows;
                           }()}));
    ASSERT_NE(read.picture.Bitmap, nullptr);
    EXPECT_EQ(read.picture.Width, 8192);
    EXPECT_EQ(read.pixels[0][0], B);
    EXPECT_EQ(read.pixels[1][8190], B);
    EXPECT_EQ(read.pixels[1][8191], R);
}

// The 8 bytes of rows are just what 3 x 2 needs, so the reader's own limits let the file through
// and the refusal depends on the full width left in the header.
TEST_F(DibReaderTest, TheLow16BitsOfWidthAndHeightAreThePicturesSize) {
    // 0x10003 wide: the reader's size is 3 x 2, the display refuses the file's 65539.
    EXPECT_EQ(
        ReadBytes(DibFile({.Width = 0x10003, .Height = 2, .Rows = Bytes(8, 0)})).picture.Bitmap,
        nullptr);
}

}  // namespace
}  // namespace satellite
