/*
 * Checks text output at pixel level: what the drawing layer paints on a small surface is compared
 * with Qt's own drawing, with the measured cell and with the dirty rectangle, and font
 * descriptions are checked by the Qt font they lead to. TextTest builds on SurfaceTest, which
 * counts the live GDI objects before it creates its context and again after deleting it, so a font
 * left behind by a test fails that test. The dirty rectangle and font mapping tests do without
 * that fixture and create and delete their own objects.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/gdi/gdi.h"
#include "framework/gdi/testing/gdi_view.h"
#include "surface_fixture.h"

namespace fw {
namespace {

using fw::testing::QFontOf;
using fw::testing::TextMasksMade;

// Builds a description from the few fields the tests vary; the others keep what LOGFONT's own
// initialisation gives them. strncpy cuts a longer face name and fills a shorter one up with
// zeros, but does not touch the last byte of the field.
LOGFONT Describe(int height, int width, int weight, std::uint8_t family, const char* face = "") {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = weight;
    lf.lfPitchAndFamily = family;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// The stopwatch's digit font: bold, Roman family, no face name.
LOGFONT DigitFont() {
    return Describe(23, 15, FW_BOLD, FF_ROMAN);
}

// Keeps the digit font selected for the whole test, on a surface of 60 x 40 pixels.
class TextTest : public testing::SurfaceTest {
  protected:
    TextTest() : SurfaceTest(60, 40) {}
    void SetUp() override {
        // The base class goes first: it takes the object count before the font exists and creates
        // the context the font is selected into.
        SurfaceTest::SetUp();
        font = CreateFontIndirect(DigitFont());
        old_font = SelectObject(dc, font);
    }
    void TearDown() override {
        // The reverse of SetUp: the font leaves the context before it is deleted, and both happen
        // before the base class compares the counts.
        SelectObject(dc, old_font);
        DeleteObject(font);
        SurfaceTest::TearDown();
    }
    void Text(COLORREF colour, int x, int y, const char* text) {
        SetTextColor(dc, colour);
        TextOut(dc, x, y, text);
    }
    HFONT font = nullptr;
    HFONT old_font = nullptr;
};

class RedrawTextInBlack : public TextTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RedrawTextInBlack, LeavesNothing) {
    // An opaque background would paint the whole cell, and the check would no longer be about the
    // strokes alone.
    SetBkMode(dc, TRANSPARENT);
    Text(RGB(0, 255, 0), 5, 5, GetParam());
    // Without this check a text that draws nothing at all would pass the test.
    EXPECT_FALSE(Lit().empty());
    Text(RGB(0, 0, 0), 5, 5, GetParam());
    EXPECT_TRUE(Lit().empty()) << '"' << GetParam() << "\" left " << Lit().size() << " pixels";
}

INSTANTIATE_TEST_SUITE_P(Digits, RedrawTextInBlack,
                         ::testing::Values("0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":",
                                           "Ortszeit"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so ":" is
                             // spelled out and the others get a prefix: "7" becomes "t7".
                             // Comparing with a std::string compares the characters, not the
                             // pointers.
                             return info.param == std::string(":") ? std::string("colon")
                                                                   : std::string("t") + info.param;
                         });

// The pixels of a text are Qt's own aliased drawing of it, wherever it stands,
// partly outside the surface included, and on an opaque background.
TEST_F(TextTest, DrawsWhatQtDrawsAnywhere) {
    struct Case {
        const char* text;
        int x, y;
        int mode;
    };
    // On the 60 x 40 surface, the "0" at (-6, -9) is cut at the left and top, and the one at (52,
    // 30) has only 8 columns and 10 rows left to the right and below.
    const Case cases[] = {{"7", 3, 4, TRANSPARENT},     {"7", 40, 12, TRANSPARENT},
                          {"0", -6, -9, TRANSPARENT},   {"0", 52, 30, TRANSPARENT},
                          {"12:59", 1, 2, TRANSPARENT}, {"Ortszeit", -3, 9, OPAQUE}};
    for (const Case& c : cases) {
        surface.Fill(0);
        SetBkMode(dc, c.mode);
        SetBkColor(dc, RGB(0, 0, 128));
        Text(RGB(0, 255, 0), c.x, c.y, c.text);
        QImage expected(surface.Width(), surface.Height(), QImage::Format_RGB32);
        expected.fill(Qt::black);
        {
            // The painter ends with this block, so the drawing is finished before the pixels of
            // the image are read.
            QPainter painter(&expected);
            const QFont qfont = QFontOf(font);
            const QFontMetrics metrics(qfont);
            const QString text = QString::fromLatin1(c.text);
            // The opaque background is one rectangle, as wide as the text's advance and as high as
            // the font, and has to be painted before the text goes on top.
            if (c.mode == OPAQUE)
                painter.fillRect(c.x, c.y, metrics.horizontalAdvance(text), metrics.height(),
                                 QColor(0, 0, 128));
            painter.setFont(qfont);
            painter.setPen(QColor(0, 255, 0));
            // Qt places text by its baseline, TextOut by the top of the cell; adding the ascent
            // converts one into the other.
            painter.drawText(QPoint(c.x, c.y + metrics.ascent()), text);
        }
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x) {
                const QRgb p = expected.pixel(x, y);
                // The two colour formats hold red and blue in opposite places: the dark blue
                // background is 0x800000 as a COLORREF but 0xFF000080 as a QRgb. It is therefore
                // rebuilt channel by channel.
                ASSERT_EQ(surface.Pixel(x, y), RGB(qRed(p), qGreen(p), qBlue(p)))
                    << '"' << c.text << "\" at " << c.x << "," << c.y << ": pixel " << x << ","
                    << y;
            }
    }
}

// A prepared font draws each of its characters without making anything on
// the spot, and draws exactly what a font that made them on first use draws.
TEST_F(TextTest, PreparedCharactersDrawTheSameWithoutMakingAMask) {
    SetBkMode(dc, TRANSPARENT);
    const HFONT prepared = CreateFontIndirect(DigitFont());
    const char* characters = "0123456789:";
    ASSERT_TRUE(PrepareText(prepared, characters));
    // Read after PrepareText, so the masks made there are already counted. The counter is shared
    // by the whole process, which makes only differences from this value meaningful.
    const int made = TextMasksMade();
    std::vector<std::vector<COLORREF>> pictures;
    // Draws on a cleared surface at a fixed place and copies out every pixel, row by row, so two
    // pictures can be compared as plain vectors.
    auto picture = [&](const char* text) {
        surface.Fill(0);
        Text(RGB(0, 255, 0), 4, 3, text);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x) pixels.push_back(surface.Pixel(x, y));
        return pixels;
    };
    SelectObject(dc, prepared);
    for (const char* c = characters; *c != '\0'; ++c)
        pictures.push_back(picture(std::string(1, *c).c_str()));
    EXPECT_EQ(TextMasksMade(), made);
    picture("10");  // a text of two characters was not among them
    // Masks are kept per whole text: "10" needs one new mask, although "1" and "0" are both there
    // already.
    EXPECT_EQ(TextMasksMade(), made + 1);

    // The fixture's font was not prepared and has drawn nothing in this test. Selecting it also
    // takes the prepared font out of the context before that one is deleted.
    SelectObject(dc, font);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(picture(std::string(1, characters[i]).c_str()), pictures[i])
            << '"' << characters[i] << '"';
    DeleteObject(prepared);
    EXPECT_FALSE(PrepareText(prepared, characters));  // deleted
    EXPECT_FALSE(PrepareText(nullptr, characters));
}

TEST_F(TextTest, OnlyTwoColoursAppear) {
    SetBkMode(dc, TRANSPARENT);
    Text(RGB(0, 255, 0), 5, 5, "8");
    // Smoothed edges would show up here as darker greens between black and the text colour.
    for (POINT p : Lit()) ASSERT_EQ(surface.Pixel(p.x, p.y), RGB(0, 255, 0)) << p.x << "," << p.y;
}

TEST_F(TextTest, InkStaysInsideTheCellBelowItsTopLeft) {
    SetBkMode(dc, TRANSPARENT);
    SIZE cell;
    ASSERT_TRUE(GetTextExtentPoint(dc, "0", 1, cell));
    Text(RGB(255, 255, 255), 10, 8, "0");
    const auto lit = Lit();
    // Also needed further down: for an empty list min_element returns the end, which must not be
    // dereferenced.
    ASSERT_FALSE(lit.empty());
    for (POINT p : lit) {
        EXPECT_GE(p.x, 10);
        // Ink may overhang the advance by up to two columns on the right, but not at the left, top
        // or bottom.
        EXPECT_LT(p.x, 10 + cell.cx + 2);
        EXPECT_GE(p.y, 8);
        EXPECT_LT(p.y, 8 + cell.cy);
    }
    const auto top =
        std::min_element(lit.begin(), lit.end(), [](POINT a, POINT b) { return a.y < b.y; });
    // The topmost ink must lie in the upper half of the cell, which shows that y names the top of
    // the cell and not the baseline.
    EXPECT_LT(top->y, 8 + cell.cy / 2);
}

TEST_F(TextTest, OpaqueModeFillsTheCellTransparentDoesNot) {
    SetBkColor(dc, RGB(0, 0, 128));
    SetBkMode(dc, TRANSPARENT);
    Text(RGB(255, 255, 255), 2, 2, ":");
    // The corner of a colon's cell holds no ink, so its colour tells whether the background was
    // painted.
    EXPECT_EQ(surface.Pixel(2, 2), 0u);
    // SetBkMode returns the mode it replaces.
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    Text(RGB(255, 255, 255), 30, 2, ":");
    EXPECT_EQ(surface.Pixel(30, 2), RGB(0, 0, 128));
}

TEST_F(TextTest, CellHeightAndWidthFollowTheDescription) {
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint(dc, "0", 1, size));
    // The 23 asked for is the height of the whole cell: the font may come out up to three pixels
    // lower, but not higher.
    EXPECT_LE(size.cy, 23);
    EXPECT_GE(size.cy, 20);
    EXPECT_NEAR(QFontMetrics(QFontOf(font)).averageCharWidth(), 15, 1);
}

struct InkCase {
    const char* name;
    LOGFONT font;
    const char* text;
};
// GoogleTest finds this by argument type and prints the name in its messages instead of the bytes
// of the struct.
void PrintTo(const InkCase& c, std::ostream* os) {
    *os << c.name;
}

LOGFONT Italic(LOGFONT lf) {
    lf.lfItalic = 1;
    return lf;
}

class DirtyText : public ::testing::TestWithParam<InkCase> {};

// The window layer copies only the dirty rectangle to the screen: every
// pixel a text lights must lie inside it.
TEST_P(DirtyText, CoversAllInk) {
    Surface surface(80, 60);
    HDC dc = CreateSurfaceDC(surface);
    HFONT font = CreateFontIndirect(GetParam().font);
    HFONT old = SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    // Taken and dropped, so that the next rectangle taken is about the text below.
    surface.TakeDirtyRect();
    TextOut(dc, 20, 10, GetParam().text);
    const RECT dirty = surface.TakeDirtyRect();
    int lit = 0;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            if (surface.Pixel(x, y) != 0) {
                ++lit;
                // Right and bottom are exclusive, hence the strict comparisons.
                EXPECT_TRUE(x >= dirty.left && x < dirty.right && y >= dirty.top &&
                            y < dirty.bottom)
                    << x << "," << y;
            }
    // The loop checks nothing when no pixel is lit, so some ink is required.
    EXPECT_GT(lit, 0);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}

// Slanted letters such as f and j reach out of their cells, so a rectangle worked out from the
// advance alone could miss some of their ink.
INSTANTIATE_TEST_SUITE_P(
    Fonts, DirtyText,
    ::testing::Values(InkCase{"BoldRomanDigit", DigitFont(), "8"},
                      InkCase{"ItalicRoman", Italic(Describe(30, 0, FW_BOLD, FF_ROMAN)), "fj"},
                      InkCase{"ItalicArial", Italic(Describe(-28, 0, FW_NORMAL, FF_SWISS, "Arial")),
                              "Wf\xC4"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same number gives two sizes: 20 is the height of the cell with its leading, -20 that of the
// characters alone, so the second font's cell is the higher one.
TEST(FontMapping, NegativeHeightIsTheCharacterHeight) {
    HFONT cell = CreateFontIndirect(Describe(20, 0, FW_NORMAL, FF_ROMAN));
    HFONT character = CreateFontIndirect(Describe(-20, 0, FW_NORMAL, FF_ROMAN));
    EXPECT_LT(QFontMetrics(QFontOf(cell)).height(), QFontMetrics(QFontOf(character)).height());
    EXPECT_EQ(QFontOf(character).pixelSize(), 20);
    DeleteObject(cell);
    DeleteObject(character);
}

// A stopwatch less than three pixels high asks for height 0: the mapper's
// default, an ordinary text size rather than nothing.
TEST(FontMapping, ZeroHeightIsTheDefaultTextHeight) {
    Surface surface(4, 4);
    HDC dc = CreateSurfaceDC(surface);
    HFONT font = CreateFontIndirect(Describe(0, 3, FW_BOLD, FF_ROMAN));
    HFONT old = SelectObject(dc, font);
    SIZE cell;
    ASSERT_TRUE(GetTextExtentPoint(dc, "0", 1, cell));
    EXPECT_GE(cell.cy, 12);
    EXPECT_LE(cell.cy, 20);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}

struct Mapping {
    const char* name;
    const char* face;
    std::uint8_t family;
    const char* expected;
};
void PrintTo(const Mapping& c, std::ostream* os) {
    *os << c.name;
}

class FontMapping : public ::testing::TestWithParam<Mapping> {};

// QFontInfo tells which font Qt really uses, whereas QFont would only repeat the family asked for.
// The expected names need the Liberation fonts installed.
TEST_P(FontMapping, ResolvesToTheInstalledFace) {
    const Mapping m = GetParam();
    HFONT font = CreateFontIndirect(Describe(16, 0, FW_NORMAL, m.family, m.face));
    const QFont qfont = QFontOf(font);
    EXPECT_TRUE(QFontInfo(qfont).family().startsWith(QString::fromLatin1(m.expected)))
        << m.face << " -> " << QFontInfo(qfont).family().toStdString();
    EXPECT_TRUE(qfont.styleStrategy() & QFont::NoAntialias);
    DeleteObject(font);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, FontMapping,
    ::testing::Values(Mapping{"ArialSwiss", "Arial", FF_SWISS, "Liberation Sans"},
                      Mapping{"ArialAnyFamily", "Arial", FF_DONTCARE, "Liberation Sans"},
                      Mapping{"RomanNoName", "", FF_ROMAN, "Liberation Serif"},
                      Mapping{"SwissNoName", "", FF_SWISS, "Liberation Sans"},
                      Mapping{"ModernNoName", "", FF_MODERN, "Liberation Mono"},
                      Mapping{"MissingFaceTakesItsFamilys", "Tms Rmn", FF_ROMAN,
                              "Liberation Serif"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FontMapping, FaceNameFillingTheWholeFieldIsReadNoFurther) {
    LOGFONT lf = Describe(12, 0, FW_NORMAL, FF_SWISS);
    // Overwrites the terminating zero as well, so only the size of the field can end the name.
    std::memset(lf.lfFaceName, 'A', LF_FACESIZE);
    HFONT font = CreateFontIndirect(lf);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(QFontOf(font).family().size(), LF_FACESIZE);
    DeleteObject(font);
}

TEST(FontMapping, AnsiBytesBecomeTheirCharacters) {
    Surface surface(40, 30);
    HDC dc = CreateSurfaceDC(surface);
    SIZE euro;
    SIZE u_umlaut;
    // In Windows-1252 the byte 0x80 is the euro sign, while in Latin-1 it is a control character;
    // 0xFC is the same letter in both.
    ASSERT_TRUE(GetTextExtentPoint(dc, "\x80", 1, euro));
    ASSERT_TRUE(GetTextExtentPoint(dc, "\xFC", 1, u_umlaut));
    EXPECT_GT(euro.cx, 0);
    EXPECT_GT(u_umlaut.cx, 0);
    SetTextColor(dc, RGB(255, 255, 255));
    EXPECT_TRUE(TextOut(dc, 2, 2, "\xFC"));
    // A negative length is refused with false.
    EXPECT_FALSE(TextOut(dc, 2, 2, "x", -1));
    DeleteDC(dc);
}

}  // namespace
}  // namespace fw
