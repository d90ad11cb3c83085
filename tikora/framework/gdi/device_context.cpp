// Device contexts, pens, selection and deletion.

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <algorithm>

#include "framework/gdi/gdi.h"
#include "framework/gdi/limits.h"
#include "gdi_objects.h"
#include "object_registry.h"

namespace fw {
namespace {

// Each context holds a pen and a font from the start, and a memory context a bitmap too; Swap and
// DeleteDC rely on that and do not test pen or font for null.
HDC NewContext(DeviceContext::Kind kind, Surface* surface) {
    auto* dc = new DeviceContext;
    dc->kind = kind;
    dc->surface = surface;
    dc->pen = StockPen();
    dc->font = StockFont();
    // Stock objects are counted like others, so the later decrements need no special case.
    ++dc->pen->selections;
    ++dc->font->selections;
    if (kind == DeviceContext::Kind::Memory) {
        dc->bitmap = StockBitmap();
        ++dc->bitmap->selections;
    }
    return Register(dc, &GdiCounts::DeviceContexts);
}

template <class T>
T* Swap(HDC dc, T* DeviceContext::*slot, T* object) {
    T* previous = dc->*slot;
    // Selecting the object already in the slot leaves its count unchanged, e.g. 1, 0, 1. The
    // previous object is handed back, not deleted: the caller restores or deletes it.
    --previous->selections;
    ++object->selections;
    dc->*slot = object;
    return previous;
}

}  // namespace

// ---- device contexts ----

HDC CreateSurfaceDC(Surface& surface) {
    return NewContext(DeviceContext::Kind::SurfaceDc, &surface);
}

HDC CreateCompatibleDC(HDC like) {
    if (like != nullptr && !IsLive(like)) return nullptr;
    return NewContext(DeviceContext::Kind::Memory, nullptr);
}

// The driver name is compared without regard to case and the other arguments are ignored. The
// context gets neither surface nor bitmap; it serves for questions such as GetDeviceCaps.
HDC CreateDC(const char* driver, const char*, const char*, const void*) {
    if (driver == nullptr ||
        QString::fromLatin1(driver).compare(u"DISPLAY", Qt::CaseInsensitive) != 0)
        return nullptr;
    return NewContext(DeviceContext::Kind::Information, nullptr);
}

bool DeleteDC(HDC dc) {
    if (!IsLive(dc)) return false;
    // Gives back the selections but leaves the objects alive: they still belong to whoever created
    // them.
    --dc->pen->selections;
    --dc->font->selections;
    if (dc->bitmap != nullptr) --dc->bitmap->selections;
    UnregisterObject(dc, &GdiCounts::DeviceContexts);
    delete dc;
    return true;
}

// ---- device capabilities ----

int GetDeviceCaps(HDC dc, int index) {
    if (!IsLive(dc)) return 0;
    // Without a running application or a screen the answers are 640 x 480.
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
            return DisplayColourCount() > 0 ? DisplayColourCount() : 256;
        default:
            return 0;
    }
}

void SetDisplayNumColors(int colours) {
    // Zero means not set, for which GetDeviceCaps reports 256 colours; negative values are stored
    // as zero and so have the same effect.
    DisplayColourCount() = std::max(colours, 0);
}

COLORREF GetNearestColor(HDC, COLORREF colour) {
    // Clears the top byte, so 0x02FF8000 becomes 0x00FF8000. The context is not looked at, so a
    // null one does no harm.
    return colour & 0x00FFFFFFu;
}

// ---- pens ----

HPEN CreatePen(int style, int width, COLORREF colour) {
    if (style != PS_SOLID && style != PS_NULL) return nullptr;
    auto* pen = new Pen;
    pen->style = style;
    // A width of 0 becomes 1, which LineTo draws as a thin line.
    pen->width = std::clamp(width, 1, kMaxSide);
    pen->colour = colour & 0x00FFFFFFu;
    return Register(pen, &GdiCounts::Pens);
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
    // Only memory contexts have a bitmap slot that is filled; in the others Swap would dereference
    // a null previous bitmap.
    if (!IsLive(dc) || !IsLive(bitmap) || dc->kind != DeviceContext::Kind::Memory) return nullptr;
    // A bitmap can be in one context at a time. Exempt are the stock bitmap, which all new memory
    // contexts share, and a bitmap selected again into the context that already holds it.
    if (bitmap->selections > 0 && !bitmap->stock && dc->bitmap != bitmap) return nullptr;
    return Swap(dc, &DeviceContext::bitmap, bitmap);
}

bool DeleteObject(HPEN pen) {
    // The counter has to match the one given to Register when the object was made; the same holds
    // for the two overloads below.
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
    // The 0 for a dead context is also the value of black, so callers cannot tell the two apart by
    // the result.
    if (!IsLive(dc)) return 0;
    return std::exchange(dc->text_colour, colour & 0x00FFFFFFu);
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    if (!IsLive(dc)) return 0;
    return std::exchange(dc->bk_colour, colour & 0x00FFFFFFu);
}

int SetBkMode(HDC dc, int mode) {
    // An unknown mode changes nothing. TextOut fills the cell behind the text only in OPAQUE mode.
    if (!IsLive(dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(dc->bk_mode, mode);
}

}  // namespace fw
