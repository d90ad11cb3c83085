/*
 * Emulates a small set of GDI calls on top of Qt: pens, fonts, bitmaps and device contexts are
 * heap objects whose addresses serve as handles. One process-wide registry holds the live
 * addresses and the counts; the public calls look a handle up there before using it. A context
 * points at its selected objects, and each object counts its selections, which decides whether it
 * may be deleted. Drawing and blits resolve the context to a QImage, paint or copy pixels into it,
 * then report the changed rectangle when that image belongs to a surface.
 */
#include "framework/gdi/gdi.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "framework/gdi/gdi_objects.h"
#include "framework/gdi/qt_access.h"

namespace fw {
namespace {

// Every handle handed out is recorded, so a stale or foreign one is refused
// instead of being dereferenced.
struct Registry {
    // Addresses of live contexts, pens, fonts and bitmaps, stock objects included. Membership is
    // tested on the pointer value alone, so asking about a deleted handle never reads freed
    // memory.
    std::unordered_set<const void*> live;
    GdiCounts counts;
    // Zero means no override, and GetDeviceCaps then answers 256.
    int num_colours = 0;
};

// Built on first use, so it exists before any stock object or context is registered.
Registry& Objects() {
    static Registry registry;
    return registry;
}

template <class T>
bool IsLive(const T* object) {
    return object != nullptr && Objects().live.contains(object);
}

// Takes ownership of a fresh heap object. The member pointer picks which count goes up, and
// Release must be given the same one to keep the counts balanced.
template <class T>
T* Register(T* object, int GdiCounts::*counter) {
    Objects().live.insert(object);
    ++(Objects().counts.*counter);
    return object;
}

// The order of the checks matters: liveness comes before any field is read, and stock comes before
// the delete because stock objects have static storage. An object still selected is left untouched
// and the call returns false.
template <class T>
bool Release(T* object, int GdiCounts::*counter) {
    if (!IsLive(object)) return false;
    if (object->stock) return true;  // deleting a stock object is ignored
    if (object->selections > 0) return false;
    Objects().live.erase(object);
    --(Objects().counts.*counter);
    delete object;
    return true;
}

constexpr int kMaxSide = 32767;
constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;

// Takes 64-bit sides so that the product cannot overflow once both are within kMaxSide. 8192 x
// 8192 is exactly kMaxPixels and passes; 32767 x 32767 passes the side tests but fails on the
// product.
bool SensibleSize(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxPixels;
}

QColor ToColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// ---- fonts ----

QString FamilyFor(std::uint8_t pitch_and_family) {
    // The family sits in the high four bits; the mask drops the low ones, so 0x22 still selects
    // FF_SWISS. HintFor masks the same way, and the two switches should stay in step.
    switch (pitch_and_family & 0xF0) {
        case FF_ROMAN:
            return QString();  // the serif hint alone finds a Roman face
        case FF_SWISS:
            return QStringLiteral("sans-serif");
        case FF_MODERN:
            return QStringLiteral("monospace");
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
        font.setPixelSize(std::min(-height, kMaxSide));
        return;
    }
    // Qt sizes a font by its pixel size, not by its cell, so the cell height is first tried as the
    // pixel size and then corrected by what the metrics report.
    const int cell = height == 0 ? kDefaultCellHeight : std::min(height, kMaxSide);
    font.setPixelSize(cell);
    const int measured = QFontMetrics(font).height();
    if (measured <= 0 || measured == cell) return;
    // Scales by the measured ratio: for a cell of 16 that measures 19, 16 * 16 / 19 = 13.47 gives
    // 13. Rounding or hinting can still leave the font too tall, so the loop below steps down
    // until it fits or reaches 1.
    int size = std::max(1, static_cast<int>(std::lround(double(cell) * cell / measured)));
    font.setPixelSize(size);
    while (size > 1 && QFontMetrics(font).height() > cell) font.setPixelSize(--size);
}

QFont MakeFont(const LOGFONT& lf) {
    QFont font;
    // The face name may fill all 32 bytes without a terminator, so the scan is bounded by the
    // array.
    const std::size_t name_length = strnlen(lf.lfFaceName, LF_FACESIZE);
    const QString face = QString::fromLatin1(lf.lfFaceName, static_cast<qsizetype>(name_length));
    font.setStyleHint(HintFor(lf.lfPitchAndFamily));
    font.setFamily(face.isEmpty() ? FamilyFor(lf.lfPitchAndFamily) : face);
    font.setStyleStrategy(QFont::NoAntialias);
    // A weight of 0 becomes 400; the clamp keeps other values in the 1 to 1000 range that Qt
    // accepts.
    font.setWeight(static_cast<QFont::Weight>(
        std::clamp(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // The height has to be set before the width, because the natural character width measured
    // below depends on the pixel size.
    ApplyHeight(font, lf.lfHeight);
    if (lf.lfWidth > 0) {
        const int natural = QFontMetrics(font).averageCharWidth();
        if (natural > 0) {
            // Qt's stretch is a percentage of the natural width: asking for 6 where the face
            // averages 8 gives 75. The clamp matches Qt's permitted range of 1 to 4000.
            const auto stretch = std::lround(100.0 * lf.lfWidth / natural);
            font.setStretch(static_cast<int>(std::clamp<long>(stretch, 1, 4000)));
        }
    }
    return font;
}

// Windows ANSI: Latin-1 except for the printable characters at 0x80-0x9F.
QString FromAnsi(const char* text, int count) {
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Without the unsigned cast, a platform with signed char would turn bytes from 0x80 up
        // into negative values and the table test would miss them.
        const auto byte = static_cast<unsigned char>(text[i]);
        out.append(byte >= 0x80 && byte < 0xA0 ? QChar(kHigh[byte - 0x80]) : QChar(byte));
    }
    return out;
}

// ---- stock objects: the defaults of a fresh context, never counted ----

template <class T>
T* AsStock(T& object) {
    object.stock = true;
    Objects().live.insert(&object);
    return &object;
}

HPEN StockPen() {
    static Pen pen;
    // The static handle makes the registration run once, on the first call. StockFont and
    // StockBitmap use the same pattern.
    static Pen* const handle = AsStock(pen);
    return handle;
}

// Height 0 leads ApplyHeight to the default cell of 16, and the empty face name makes MakeFont
// choose the family from FF_SWISS.
LOGFONT SystemFont() {
    LOGFONT lf;
    lf.lfWeight = FW_BOLD;
    lf.lfPitchAndFamily = FF_SWISS;
    return lf;
}

HFONT StockFont() {
    static Font font(MakeFont(SystemFont()));
    static Font* const handle = AsStock(font);
    return handle;
}

// A memory context starts with this; drawing into it does nothing.
HBITMAP StockBitmap() {
    static Bitmap bitmap;
    static Bitmap* const handle = AsStock(bitmap);
    return handle;
}

// Selects the stock objects from the start, so the pen and font pointers are never null and Swap
// always has a previous object to return. Only a memory context gets a bitmap; in the other kinds
// that pointer is not set here.
HDC NewContext(DeviceContext::Kind kind, Surface* surface) {
    auto* dc = new DeviceContext;
    dc->kind = kind;
    dc->surface = surface;
    dc->pen = StockPen();
    dc->font = StockFont();
    ++dc->pen->selections;
    ++dc->font->selections;
    if (kind == DeviceContext::Kind::Memory) {
        dc->bitmap = StockBitmap();
        ++dc->bitmap->selections;
    }
    return Register(dc, &GdiCounts::DeviceContexts);
}

// The image a context draws into, or null when it has none.
QImage* TargetOf(HDC dc) {
    switch (dc->kind) {
        case DeviceContext::Kind::SurfaceDc:
            return &ImplOf(*dc->surface).image;
        case DeviceContext::Kind::Memory:
            // The stock bitmap counts as no image, so drawing calls on a memory context fail until
            // a real bitmap is selected.
            return dc->bitmap->stock ? nullptr : &dc->bitmap->image;
        case DeviceContext::Kind::Information:
            return nullptr;
    }
    return nullptr;
}

// Reports a changed area to the surface, with right and bottom exclusive. Memory contexts have
// nothing to notify.
void Touch(HDC dc, const RECT& r) {
    if (dc->kind == DeviceContext::Kind::SurfaceDc) ImplOf(*dc->surface).Touch(r);
}

// Moves one selection from the old object to the new one; the slot pointer lets pens, fonts and
// bitmaps share the code. Selecting the object already in place leaves its count unchanged. Both
// the context and the object must have been checked by the caller.
template <class T>
T* Swap(HDC dc, T* DeviceContext::*slot, T* object) {
    T* previous = dc->*slot;
    --previous->selections;
    ++object->selections;
    dc->*slot = object;
    return previous;
}

// One destination pixel from one source pixel, on RGB32 words.
template <std::uint32_t Rop>
QRgb Combine(QRgb d, QRgb s) {
    if constexpr (Rop == SRCCOPY) return s;
    // Inverting the word also clears its top byte, so that is set again: 0xFF102030 becomes
    // 0xFFEFDFCF. AND and OR of two words with a full top byte keep it by themselves.
    if constexpr (Rop == NOTSRCCOPY) return ~s | 0xFF000000u;
    if constexpr (Rop == SRCAND) return d & s;
    if constexpr (Rop == SRCPAINT) return d | s;
}

constexpr QRgb kOutside = 0xFF000000u;  // black

// Works on whole 32-bit words, so both images must have 32-bit pixels. `area` must lie inside
// `dst`; `columns` and `rows` are indexed from the area's own corner and may hold source positions
// outside `src`, which read as kOutside.
template <std::uint32_t Rop>
void BlitRows(QImage& dst, const QRect& area, const QImage& src, const std::vector<int>& columns,
              const std::vector<int>& rows) {
    for (int j = 0; j < area.height(); ++j) {
        auto* out = reinterpret_cast<QRgb*>(dst.scanLine(area.top() + j)) + area.left();
        const int sy = rows[j];
        const auto* in = sy >= 0 && sy < src.height()
                             ? reinterpret_cast<const QRgb*>(src.constScanLine(sy))
                             : nullptr;
        for (int i = 0; i < area.width(); ++i) {
            const int sx = columns[i];
            const QRgb s = in != nullptr && sx >= 0 && sx < src.width() ? in[sx] : kOutside;
            out[i] = Combine<Rop>(out[i], s);
        }
    }
}

// Maps each destination index in [first, first + count) to its source index,
// sampling at pixel centres.
std::vector<int> SourceIndices(int first, int count, int dst_origin, int dst_extent, int src_origin,
                               int src_extent) {
    std::vector<int> map(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        const std::int64_t i = first + k - dst_origin;
        // Pixel i has its centre at i + 0.5; doubling both sides keeps this in integers. Shrinking
        // 4 source pixels to 2 picks 1 and 3, and stretching 2 to 4 picks 0, 0, 1, 1. With equal
        // extents the result is i itself, so BitBlt copies without scaling. Callers pass a range
        // clipped to the destination rectangle, so i is never negative and dst_extent is never 0.
        map[k] = src_origin +
                 static_cast<int>((2 * i + 1) * src_extent / (2 * std::int64_t{dst_extent}));
    }
    return map;
}

// Common body of BitBlt and StretchBlt. False is for bad handles, operations, extents or contexts
// without an image; a valid request that covers no pixels returns true and reports no change.
bool Blit(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y,
          int src_width, int src_height, std::uint32_t rop) {
    if (!IsLive(dst) || !IsLive(src)) return false;
    if (rop != SRCCOPY && rop != NOTSRCCOPY && rop != SRCAND && rop != SRCPAINT) return false;
    if (width < 0 || height < 0 || src_width < 0 || src_height < 0) return false;
    QImage* target = TargetOf(dst);
    const QImage* source = TargetOf(src);
    if (target == nullptr || source == nullptr) return false;
    if (width == 0 || height == 0) return true;
    // Clipping happens before the index maps are built, yet the maps still use the unclipped
    // origin and extent. A partly hidden blit therefore keeps its scale and shows the right part
    // of the source.
    const QRect area = QRect(x, y, width, height).intersected(target->rect());
    if (area.isEmpty()) return true;
    if (src_width == 0 || src_height == 0) return true;

    QImage copy;  // the source overlaps the target: read from a snapshot
    // Compares images rather than contexts, so two contexts on the same surface are caught as
    // well. Without the copy, moving a block down would read rows that had already been
    // overwritten.
    if (source == target) {
        copy = source->copy();
        source = &copy;
    }
    const auto columns = SourceIndices(area.left(), area.width(), x, width, src_x, src_width);
    const auto rows = SourceIndices(area.top(), area.height(), y, height, src_y, src_height);
    switch (rop) {
        case SRCCOPY:
            BlitRows<SRCCOPY>(*target, area, *source, columns, rows);
            break;
        case NOTSRCCOPY:
            BlitRows<NOTSRCCOPY>(*target, area, *source, columns, rows);
            break;
        case SRCAND:
            BlitRows<SRCAND>(*target, area, *source, columns, rows);
            break;
        default:
            BlitRows<SRCPAINT>(*target, area, *source, columns, rows);
            break;
    }
    // QRect's right() and bottom() name the last pixel inside, hence the + 1 for the exclusive
    // edges.
    Touch(dst, {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    return true;
}

// Assembles the value byte by byte, so neither the alignment of `p` nor the machine's byte order
// matters. Bytes 28 00 00 00 (hex) give 40.
std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}
std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

// ---- device contexts ----

HDC CreateSurfaceDC(Surface& surface) {
    return NewContext(DeviceContext::Kind::SurfaceDc, &surface);
}

HDC CreateCompatibleDC(HDC like) {
    // `like` is only checked for being live; the new context takes nothing from it.
    if (like != nullptr && !IsLive(like)) return nullptr;
    return NewContext(DeviceContext::Kind::Memory, nullptr);
}

HDC CreateDC(const char* driver, const char*, const char*, const void*) {
    if (driver == nullptr ||
        QString::fromLatin1(driver).compare(u"DISPLAY", Qt::CaseInsensitive) != 0)
        return nullptr;
    return NewContext(DeviceContext::Kind::Information, nullptr);
}

bool DeleteDC(HDC dc) {
    if (!IsLive(dc)) return false;
    // The selections are given back before the context goes; otherwise its pen, font and bitmap
    // would count as selected for good and DeleteObject would keep refusing them.
    --dc->pen->selections;
    --dc->font->selections;
    if (dc->bitmap != nullptr) --dc->bitmap->selections;
    Objects().live.erase(dc);
    --Objects().counts.DeviceContexts;
    delete dc;
    return true;
}

// ---- device capabilities ----

int GetDeviceCaps(HDC dc, int index) {
    if (!IsLive(dc)) return 0;
    // Without an application object or a screen, the resolution falls back to 640 x 480.
    const QScreen* screen = qGuiApp != nullptr ? QGuiApplication::primaryScreen() : nullptr;
    switch (index) {
        case HORZRES:
            return screen != nullptr ? screen->geometry().width() : 640;
        case VERTRES:
            return screen != nullptr ? screen->geometry().height() : 480;
        case BITSPIXEL:
            return 24;
        case PLANES:
            return 1;
        case NUMCOLORS:
            return Objects().num_colours > 0 ? Objects().num_colours : 256;
        default:
            return 0;
    }
}

void SetDisplayNumColors(int colours) {
    // A negative number is stored as 0 and so also restores the default.
    Objects().num_colours = std::max(colours, 0);
}

COLORREF GetNearestColor(HDC, COLORREF colour) {
    // Drops the top byte, leaving the three colour components: 0x02FF0000 becomes 0x00FF0000.
    return colour & 0x00FFFFFFu;
}

// ---- pens, fonts, bitmaps ----

HPEN CreatePen(int style, int width, COLORREF colour) {
    if (style != PS_SOLID && style != PS_NULL) return nullptr;
    auto* pen = new Pen;
    pen->style = style;
    // Zero and negative widths become 1, so drawing code can rely on a width of at least 1.
    pen->width = std::clamp(width, 1, kMaxSide);
    pen->colour = colour & 0x00FFFFFFu;
    return Register(pen, &GdiCounts::Pens);
}

HFONT CreateFontIndirect(const LOGFONT& description) {
    auto* font = new Font(MakeFont(description));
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
    // The structure starts zeroed and at most 31 characters are copied, so the name stays
    // terminated and a longer one is cut.
    if (face_name != nullptr) std::strncpy(lf.lfFaceName, face_name, LF_FACESIZE - 1);
    return CreateFontIndirect(lf);
}

HBITMAP CreateCompatibleBitmap(HDC like, int width, int height) {
    if (like != nullptr && !IsLive(like)) return nullptr;
    if (!SensibleSize(width, height)) return nullptr;
    QImage image(width, height, QImage::Format_RGB32);
    // QImage reports a failed allocation by being null.
    if (image.isNull()) return nullptr;
    image.fill(Qt::black);
    auto* bitmap = new Bitmap;
    bitmap->image = std::move(image);
    return Register(bitmap, &GdiCounts::Bitmaps);
}

// Decodes the fields at their fixed little-endian offsets and checks only that enough bytes are
// there; judging the values is left to the caller. On failure `header` is not modified.
bool ReadBitmapInfoHeader(std::span<const std::uint8_t> bytes, BITMAPINFOHEADER& header) {
    if (bytes.size() < kBitmapInfoHeaderSize) return false;
    const std::uint8_t* p = bytes.data();
    header.biSize = Le32(p);
    header.biWidth = static_cast<std::int32_t>(Le32(p + 4));
    header.biHeight = static_cast<std::int32_t>(Le32(p + 8));
    header.biPlanes = Le16(p + 12);
    header.biBitCount = Le16(p + 14);
    header.biCompression = Le32(p + 16);
    header.biSizeImage = Le32(p + 20);
    header.biXPelsPerMeter = static_cast<std::int32_t>(Le32(p + 24));
    header.biYPelsPerMeter = static_cast<std::int32_t>(Le32(p + 28));
    header.biClrUsed = Le32(p + 32);
    header.biClrImportant = Le32(p + 36);
    return true;
}

// Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, so 16 bytes. Returns 0 for a width or depth that is not positive.
std::size_t DibRowBytes(int width, int bits_per_pixel) {
    if (width <= 0 || bits_per_pixel <= 0) return 0;
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits_per_pixel) + 31) / 32 *
           4;
}

HBITMAP CreateDIBitmap(HDC like, std::span<const std::uint8_t> info, std::uint32_t init,
                       std::span<const std::uint8_t> bits, std::uint32_t usage) {
    if (like != nullptr && !IsLive(like)) return nullptr;
    BITMAPINFOHEADER h;
    if (usage != DIB_RGB_COLORS || !ReadBitmapInfoHeader(info, h)) return nullptr;
    // The colour table begins biSize bytes into `info`. Bounding biSize here keeps the subtraction
    // in the table check from wrapping around.
    if (h.biSize < kBitmapInfoHeaderSize || h.biSize > info.size()) return nullptr;
    const int bpp = h.biBitCount;
    if ((bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) || h.biCompression != BI_RGB)
        return nullptr;
    const std::int64_t width = h.biWidth;
    // Widened before negating, since the most negative 32-bit height has no positive 32-bit
    // counterpart.
    const std::int64_t height = h.biHeight < 0 ? -std::int64_t{h.biHeight} : h.biHeight;
    if (!SensibleSize(width, height)) return nullptr;

    std::vector<QRgb> table;
    if (bpp <= 8) {
        const std::size_t full = std::size_t{1} << bpp;
        const std::size_t entries = h.biClrUsed != 0 && h.biClrUsed < full ? h.biClrUsed : full;
        if ((info.size() - h.biSize) / 4 < entries) return nullptr;
        // The table always gets its full size, so any index a pixel can hold is in range. With 4
        // bits and biClrUsed 10, entries 0 to 9 are read and 10 to 15 stay black.
        table.resize(full, kOutside);
        for (std::size_t i = 0; i < entries; ++i) {
            const std::uint8_t* q = info.data() + h.biSize + 4 * i;
            // Table entries are stored blue, green, red, with a fourth byte that is skipped.
            table[i] = qRgb(q[2], q[1], q[0]);
        }
    }
    const std::size_t row_bytes = DibRowBytes(static_cast<int>(width), bpp);
    const bool initialise = (init & CBM_INIT) != 0;
    // Dividing instead of multiplying avoids overflow. row_bytes cannot be 0, because width and
    // depth have both been checked by now.
    if (initialise && bits.size() / row_bytes < static_cast<std::size_t>(height)) return nullptr;

    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull()) return nullptr;
    image.fill(Qt::black);
    if (initialise) {
        for (int row = 0; row < height; ++row) {
            // A positive height means the bottom row is stored first: with height 3, stored row 0
            // goes to y = 2. A negative height stores the top row first.
            const int y = h.biHeight > 0 ? static_cast<int>(height) - 1 - row : row;
            const std::uint8_t* in = bits.data() + row * row_bytes;
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                switch (bpp) {
                    case 1:
                        // The leftmost pixel is in the highest bit: x = 10 reads byte 1 shifted
                        // right by 5.
                        out[x] = table[(in[x / 8] >> (7 - x % 8)) & 1];
                        break;
                    case 4:
                        // Even columns use the high four bits and odd ones the low four, so x = 3
                        // is the low half of byte 1.
                        out[x] = table[(in[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF];
                        break;
                    case 8:
                        out[x] = table[in[x]];
                        break;
                    default:
                        out[x] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
                        break;
                }
            }
        }
    }
    auto* bitmap = new Bitmap;
    bitmap->image = std::move(image);
    return Register(bitmap, &GdiCounts::Bitmaps);
}

bool GetObject(HBITMAP bitmap, BITMAP& out) {
    if (!IsLive(bitmap)) return false;
    out.bmWidth = bitmap->image.width();
    out.bmHeight = bitmap->image.height();
    return true;
}

// ---- selection and deletion ----

HPEN SelectObject(HDC dc, HPEN pen) {
    if (!IsLive(dc) || !IsLive(pen)) return nullptr;
    return Swap(dc, &DeviceContext::pen, pen);
}

HFONT SelectObject(HDC dc, HFONT font) {
    if (!IsLive(dc) || !IsLive(font)) return nullptr;
    return Swap(dc, &DeviceContext::font, font);
}

HBITMAP SelectObject(HDC dc, HBITMAP bitmap) {
    if (!IsLive(dc) || !IsLive(bitmap) || dc->kind != DeviceContext::Kind::Memory) return nullptr;
    // An ordinary bitmap may be in one context only, though selecting it again where it already is
    // succeeds. The stock bitmap is exempt because every new memory context shares it.
    if (bitmap->selections > 0 && !bitmap->stock && dc->bitmap != bitmap) return nullptr;
    return Swap(dc, &DeviceContext::bitmap, bitmap);
}

bool DeleteObject(HPEN pen) {
    return Release(pen, &GdiCounts::Pens);
}
bool DeleteObject(HFONT font) {
    return Release(font, &GdiCounts::Fonts);
}
bool DeleteObject(HBITMAP bitmap) {
    return Release(bitmap, &GdiCounts::Bitmaps);
}

// ---- text attributes ----

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    if (!IsLive(dc)) return 0;
    return std::exchange(dc->text_colour, colour & 0x00FFFFFFu);
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    if (!IsLive(dc)) return 0;
    return std::exchange(dc->bk_colour, colour & 0x00FFFFFFu);
}

int SetBkMode(HDC dc, int mode) {
    if (!IsLive(dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(dc->bk_mode, mode);
}

// ---- drawing ----

POINT MoveTo(HDC dc, int x, int y) {
    if (!IsLive(dc)) return {};
    return std::exchange(dc->position, POINT{x, y});
}

bool LineTo(HDC dc, int x, int y) {
    if (!IsLive(dc)) return false;
    // The position moves before the target is examined, so it advances even when the context has
    // no image or the pen is PS_NULL.
    const POINT from = std::exchange(dc->position, POINT{x, y});
    QImage* target = TargetOf(dc);
    if (target == nullptr) return false;
    const Pen& pen = *dc->pen;
    if (pen.style == PS_NULL) return true;
    if (target->isNull()) return true;  // no client area: everything is clipped

    QPainter painter(target);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(
        QPen(ToColor(pen.colour), pen.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Qt draws nothing for a zero-length line; a point with a round pen is the dot.
    // Qt centres it on the pixel's corner, which leaves odd widths one pixel
    // short; on the pixel's centre they get their full width.
    if (from == POINT{x, y}) {
        const double centre = pen.width > 1 && pen.width % 2 == 1 ? 0.5 : 0.0;
        painter.drawPoint(QPointF(x + centre, y + centre));
    } else {
        painter.drawLine(from.x, from.y, x, y);
    }
    // Half the pen width plus a margin of 2 covers the round ends. A width of 5 gives 4, so a line
    // from x = 10 to 20 reports 6 up to, but not including, 25.
    const int reach = pen.width / 2 + 2;
    Touch(dc, {std::min(from.x, x) - reach, std::min(from.y, y) - reach,
               std::max(from.x, x) + reach + 1, std::max(from.y, y) + reach + 1});
    return true;
}

bool TextOut(HDC dc, int x, int y, const char* text, int count) {
    if (!IsLive(dc) || count < 0 || (text == nullptr && count > 0)) return false;
    QImage* target = TargetOf(dc);
    if (target == nullptr) return false;
    if (count == 0 || target->isNull()) return true;
    const QString s = FromAnsi(text, count);
    const Font& font = *dc->font;
    // Shaping the text for its exact advance costs as much as drawing it, so
    // the transparent case (every clock digit) bounds it by the widest glyph.
    const bool opaque = dc->bk_mode == OPAQUE;
    // Opaque mode needs the exact advance because the background fill must match the text. In
    // transparent mode the width only feeds the reported area, where too large does no harm.
    const int advance =
        opaque ? font.metrics.horizontalAdvance(s) : count * font.metrics.maxWidth();
    const QRect cell(x, y, advance, font.metrics.height());

    QPainter painter(target);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    if (opaque) painter.fillRect(cell, ToColor(dc->bk_colour));
    painter.setFont(font.font);
    painter.setPen(ToColor(dc->text_colour));
    // drawText places the baseline, so the ascent is added to make y the top of the cell.
    painter.drawText(QPoint(x, y + font.metrics.ascent()), s);
    // Glyphs can reach past their cell, so the area is widened by the font's overhang on both
    // sides and by one row above and below.
    Touch(dc, {cell.left() - font.overhang, cell.top() - 1, cell.right() + 1 + font.overhang,
               cell.bottom() + 2});
    return true;
}

bool TextOut(HDC dc, int x, int y, std::string_view text) {
    // Bounds the length before it is narrowed to int.
    if (text.size() > static_cast<std::size_t>(kMaxSide)) return false;
    return TextOut(dc, x, y, text.data(), static_cast<int>(text.size()));
}

// Needs only the selected font, so it also works on contexts without an image. An empty text gives
// width 0 and the full font height.
bool GetTextExtentPoint(HDC dc, const char* text, int count, SIZE& size) {
    if (!IsLive(dc) || count < 0 || (text == nullptr && count > 0)) return false;
    const QFontMetrics& metrics = dc->font->metrics;
    size = {metrics.horizontalAdvance(FromAnsi(text, count)), metrics.height()};
    return true;
}

// ---- blits ----

bool BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y,
            std::uint32_t rop) {
    return Blit(dst, x, y, width, height, src, src_x, src_y, width, height, rop);
}

bool StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y,
                int src_width, int src_height, std::uint32_t rop) {
    return Blit(dst, x, y, width, height, src, src_x, src_y, src_width, src_height, rop);
}

// ---- counts and Qt access ----

GdiCounts LiveGdiCounts() {
    return Objects().counts;
}

// The reference points into the bitmap and is valid only while that lives; a handle that is not
// live gets a shared null image instead.
const QImage& ImageOf(HBITMAP bitmap) {
    static const QImage empty;
    return IsLive(bitmap) ? bitmap->image : empty;
}

HBITMAP CreateBitmapFromImage(const QImage& image) {
    if (!SensibleSize(image.width(), image.height())) return nullptr;
    auto* bitmap = new Bitmap;
    // Converts to the 32-bit format that the blits read as whole words. A null image has zero
    // width and was already refused above.
    bitmap->image = image.convertToFormat(QImage::Format_RGB32);
    return Register(bitmap, &GdiCounts::Bitmaps);
}

QFont QFontOf(HFONT font) {
    // A handle that is not live yields the stock font, so callers always receive a usable one.
    return IsLive(font) ? font->font : StockFont()->font;
}

}  // namespace fw
