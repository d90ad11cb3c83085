#pragma once
// Device contexts, pens, fonts and bitmaps in the Win16 shape. Handles are
// plain pointers to objects owned by this layer; a null handle means failure.
// Lines and text are aliased, so drawing the same again in black erases it
// exactly.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "framework/gdi/dib.h"
#include "framework/gdi/surface.h"
#include "framework/gdi/types.h"

namespace fw {

class DeviceContext;
class Pen;
class Font;
class Bitmap;

using HDC = DeviceContext*;
using HPEN = Pen*;
using HFONT = Font*;
using HBITMAP = Bitmap*;

// ---- device contexts -------------------------------------------------------

// A context drawing into a window's retained surface (GetDC and the paint
// context both are one of these). The surface must outlive the context.
HDC CreateSurfaceDC(Surface& surface);
// A memory context; it draws into the bitmap selected into it. `like` may be
// null (compatible with the display).
HDC CreateCompatibleDC(HDC like);
// An information context for the display ("Display"): it answers
// GetDeviceCaps and GetNearestColor and draws nothing. Other drivers fail.
HDC CreateDC(const char* driver, const char* device, const char* output, const void* init_data);
// Releases any context. Objects still selected stay alive and become free.
bool DeleteDC(HDC dc);

// ---- device capabilities -----------------------------------------------------

inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;

int GetDeviceCaps(HDC dc, int index);
// What NUMCOLORS reports (256 unless a test sets it); 0 restores the default.
void SetDisplayNumColors(int colours);
// The display is true colour, so every colour is its own nearest one.
COLORREF GetNearestColor(HDC dc, COLORREF colour);

// ---- pens --------------------------------------------------------------------

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_NULL = 5;

// Solid, round ends and joins; width 0 draws one pixel wide like width 1.
// Styles other than PS_SOLID and PS_NULL fail.
HPEN CreatePen(int style, int width, COLORREF colour);

// ---- fonts ---------------------------------------------------------------------

inline constexpr int LF_FACESIZE = 32;
inline constexpr std::uint8_t FF_DONTCARE = 0x00;
inline constexpr std::uint8_t FF_ROMAN = 0x10;
inline constexpr std::uint8_t FF_SWISS = 0x20;
inline constexpr std::uint8_t FF_MODERN = 0x30;
inline constexpr std::uint8_t FF_SCRIPT = 0x40;
inline constexpr std::uint8_t FF_DECORATIVE = 0x50;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;

struct LOGFONT {
    int lfHeight = 0;  // > 0 cell height, < 0 character height, 0 default
    int lfWidth = 0;   // average character width; 0 keeps the face's own
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = 0;  // 0 means FW_NORMAL
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};  // need not be zero-terminated
};

// Escapement and orientation are not honoured: text is always horizontal.
HFONT CreateFontIndirect(const LOGFONT& description);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 std::uint8_t italic, std::uint8_t underline, std::uint8_t strike_out,
                 std::uint8_t char_set, std::uint8_t out_precision, std::uint8_t clip_precision,
                 std::uint8_t quality, std::uint8_t pitch_and_family, const char* face_name);

// ---- bitmaps -------------------------------------------------------------------

// A black bitmap in the display's format; null for sizes <= 0 or too large.
HBITMAP CreateCompatibleBitmap(HDC like, int width, int height);

// A bitmap from a device-independent one; only DIB_RGB_COLORS. It keeps a
// copy of the rows and the colour table as they are and shows the colours
// DibPixel (dib.h) gives them. Without CBM_INIT in `init` the bitmap is
// black, in the display format, and `bits` is not read. Null, having read
// nothing beyond the spans, when the header, the table or the pixel data do
// not fit.
HBITMAP CreateDIBitmap(HDC like, std::span<const std::uint8_t> info, std::uint32_t init,
                       std::span<const std::uint8_t> bits, std::uint32_t usage);
// The same bitmap, its rows left for the caller to write, in place: `rows`
// gets the bitmap's own row storage (as a file stores the rows, bottom row
// first for a positive height), whose content is undefined until written.
// Valid until the bitmap is drawn on or deleted. Null, `rows` untouched, when
// the header block does not fit or memory runs out.
HBITMAP CreateDIBSection(HDC like, std::span<const std::uint8_t> info, std::uint32_t usage,
                         std::span<std::uint8_t>& rows);

// Bitmap resource `id` of the program, as a new display bitmap (the caller's
// to delete): the bitmap file that the program links as the Qt resource
// ":/bitmaps/<id>.bmp". Null when there is none or CreateDIBitmap refuses it.
HBITMAP LoadBitmap(int id);

struct BITMAP {
    int bmWidth = 0;
    int bmHeight = 0;
};
bool GetObject(HBITMAP bitmap, BITMAP& out);

// ---- selection and deletion ------------------------------------------------

// Each returns the object selected before, or null on failure (a bitmap goes
// only into a memory context, and into one context at a time).
HPEN SelectObject(HDC dc, HPEN pen);
HFONT SelectObject(HDC dc, HFONT font);
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);

// False, and nothing happens, while the object is selected into a context.
bool DeleteObject(HPEN pen);
bool DeleteObject(HFONT font);
bool DeleteObject(HBITMAP bitmap);

// Selects `object` for the guard's lifetime and puts the previous one back.
template <class Handle>
class SelectGuard {
  public:
    SelectGuard(HDC dc, Handle object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectGuard() {
        if (previous_ != nullptr) SelectObject(dc_, previous_);
    }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;
    Handle Previous() const { return previous_; }

  private:
    HDC dc_;
    Handle previous_;
};

// ---- text attributes ----------------------------------------------------------

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Each returns the previous value.
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);

// ---- drawing -------------------------------------------------------------------

// Returns the previous current position.
POINT MoveTo(HDC dc, int x, int y);
// A line with the selected pen, both ends included; a zero-length line is a
// round dot of the pen's width.
bool LineTo(HDC dc, int x, int y);
// Text in the Windows ANSI set with its top-left cell at (x, y), in the
// selected font and text colour; opaque mode fills the cells with the
// background colour first.
bool TextOut(HDC dc, int x, int y, const char* text, int count);
bool TextOut(HDC dc, int x, int y, std::string_view text);
bool GetTextExtentPoint(HDC dc, const char* text, int count, SIZE& size);
// Makes each of `characters`, drawn alone, ready to draw in `font` (our own
// call, not a Windows one): the first TextOut of each then costs what the
// later ones do. False for a font that is not live.
bool PrepareText(HFONT font, std::string_view characters);

// ---- blits ---------------------------------------------------------------------

inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;
inline constexpr std::uint32_t NOTSRCCOPY = 0x00330008;
inline constexpr std::uint32_t SRCAND = 0x008800C6;
inline constexpr std::uint32_t SRCPAINT = 0x00EE0086;

// Pixel-exact on 24-bit colour. The destination is clipped to its image;
// source pixels outside the source image count as black. Other raster
// operations, negative extents and contexts without an image fail.
bool BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y,
            std::uint32_t rop);
// Nearest-pixel scaling from the source rectangle to the destination one.
bool StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y,
                int src_width, int src_height, std::uint32_t rop);

// ---- live object counts --------------------------------------------------------

struct GdiCounts {
    int Pens = 0;
    int Fonts = 0;
    int Bitmaps = 0;
    int DeviceContexts = 0;
    friend bool operator==(const GdiCounts&, const GdiCounts&) = default;
};
// Objects created and not yet deleted (stock objects are not counted).
GdiCounts LiveGdiCounts();

}  // namespace fw
