/*
 * Turns Windows font descriptions into Qt fonts and Windows-1252 bytes into QString. CreateFont
 * packs its arguments into a LOGFONT for CreateFontIndirect, which has MakeFont build the QFont
 * and registers a Font around it. MakeFont settles face, style and weight first, then the height
 * and last the width, because the later steps measure the font as set so far.
 */
#include "font_mapping.h"

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/gdi/limits.h"
#include "object_registry.h"
#include "qt_access.h"

namespace fw {
namespace {

// With no face named, the family picks the face: the one the Windows mapper
// takes (Times New Roman, Arial, Courier New) in its metric-compatible form,
// so text fills its cell as it did there. The style hint stands in when the
// face is not installed.
QString FaceOfFamily(std::uint8_t pitch_and_family) {
    // The family sits in the upper four bits; the mask drops the pitch bits below. An unknown
    // family gives an empty name, which MakeFont leaves out of its list.
    switch (pitch_and_family & 0xF0) {
        case FF_ROMAN:
            return QStringLiteral("Liberation Serif");
        case FF_SWISS:
            return QStringLiteral("Liberation Sans");
        case FF_MODERN:
            return QStringLiteral("Liberation Mono");
        case FF_SCRIPT:
            return QStringLiteral("cursive");
        case FF_DECORATIVE:
            return QStringLiteral("fantasy");
        default:
            return QString();
    }
}

QFont::StyleHint HintFor(std::uint8_t pitch_and_family) {
    switch (pitch_and_family & 0xF0) {
        case FF_ROMAN:
            return QFont::Serif;
        case FF_SWISS:
            return QFont::SansSerif;
        case FF_MODERN:
            return QFont::Monospace;
        case FF_SCRIPT:
            return QFont::Cursive;
        case FF_DECORATIVE:
            return QFont::Decorative;
        default:
            return QFont::AnyStyle;
    }
}

constexpr int kDefaultCellHeight = 16;

// Positive heights ask for the cell (ascent + descent), negative ones for the
// character height, which is Qt's pixel size.
void ApplyHeight(QFont& font, int height) {
    if (height < 0) {
        // A height of -12 becomes 12 pixels, with no measuring needed.
        font.setPixelSize(std::min(-height, kMaxSide));
        return;
    }
    const int cell = height == 0 ? kDefaultCellHeight : std::min(height, kMaxSide);
    // The cell height serves as a first guess that can be measured. If a font set to 16 pixels
    // measures 18, the next size is 16 * 16 / 18 = 14.2, rounded to 14. Rounding can still leave
    // the font too tall, so the loop below steps down until it fits the cell or reaches 1 pixel.
    font.setPixelSize(cell);
    const int measured = QFontMetrics(font).height();
    if (measured <= 0 || measured == cell) return;
    int size = std::max(1, static_cast<int>(std::lround(double(cell) * cell / measured)));
    font.setPixelSize(size);
    while (size > 1 && QFontMetrics(font).height() > cell) font.setPixelSize(--size);
}

}  // namespace

QFont MakeFont(const LOGFONT& lf) {
    QFont font;
    // Bounded, since a name that fills the whole array has no terminating zero.
    const std::size_t name_length = strnlen(lf.lfFaceName, LF_FACESIZE);
    const QString face = QString::fromLatin1(lf.lfFaceName, static_cast<qsizetype>(name_length));
    font.setStyleHint(HintFor(lf.lfPitchAndFamily));
    // A named face that is missing falls back to its family's face, as there.
    QStringList families;
    if (!face.isEmpty()) families.append(face);
    if (const QString by_family = FaceOfFamily(lf.lfPitchAndFamily); !by_family.isEmpty())
        families.append(by_family);
    // Qt tries the families in order, so the named face has to stand before the family's.
    font.setFamilies(families);
    // Text is drawn aliased, in one ink colour, so the glyphs must not have grey edges.
    font.setStyleStrategy(QFont::NoAntialias);
    // Weight 0 means no preference and becomes normal; 1 to 1000 is the range Qt accepts.
    font.setWeight(static_cast<QFont::Weight>(
        std::clamp(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // Must follow face, weight and style, which influence the measured height, and precede the
    // width, since the average character width depends on the size.
    ApplyHeight(font, lf.lfHeight);
    if (lf.lfWidth > 0) {
        const int natural = QFontMetrics(font).averageCharWidth();
        if (natural > 0) {
            // Qt takes the width as a percentage of the natural one: 9 wanted where the font has 6
            // gives 150. A width of zero or less keeps the natural proportions.
            const auto stretch = std::lround(100.0 * lf.lfWidth / natural);
            font.setStretch(static_cast<int>(std::clamp<long>(stretch, 1, 4000)));
        }
    }
    return font;
}

QString FromAnsi(const char* text, int count) {
    // Windows-1252 differs from Latin-1 only in 0x80 to 0x9F, which this table covers: 0x80 is
    // entry 0, the euro sign U+20AC. The five unassigned codes, such as 0x81, map to themselves.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Where char is signed, 0x80 would be -128 and miss the table; the cast makes it 128.
        const auto byte = static_cast<unsigned char>(text[i]);
        // One byte gives one QChar, zero bytes included, so the result has exactly `count`
        // characters.
        out.append(byte >= 0x80 && byte < 0xA0 ? QChar(kHigh[byte - 0x80]) : QChar(byte));
    }
    return out;
}

HFONT CreateFontIndirect(const LOGFONT& description) {
    auto* font = new Font(MakeFont(description));
    // The caller owns the handle and gives it up through DeleteObject(HFONT).
    return Register(font, &GdiCounts::Fonts);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 std::uint8_t italic, std::uint8_t underline, std::uint8_t strike_out,
                 std::uint8_t char_set, std::uint8_t out_precision, std::uint8_t clip_precision,
                 std::uint8_t quality, std::uint8_t pitch_and_family, const char* face_name) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strike_out;
    lf.lfCharSet = char_set;
    lf.lfOutPrecision = out_precision;
    lf.lfClipPrecision = clip_precision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitch_and_family;
    // Copies at most LF_FACESIZE - 1 characters, so a longer name is cut and the last place is not
    // written. A null name leaves the face to the family.
    if (face_name != nullptr) std::strncpy(lf.lfFaceName, face_name, LF_FACESIZE - 1);
    return CreateFontIndirect(lf);
}

QFont QFontOf(HFONT font) {
    // A handle that is not live yields the stock font, so callers get a usable QFont in either
    // case.
    return IsLive(font) ? font->font : StockFont()->font;
}

}  // namespace fw
