/*
 * Keeps one process-wide record of live handles and per-kind counts, and finds the pixels a
 * context draws into or reads from. Objects enter the set on registration, or on first use for
 * stock ones, and handle checks search it by address. TargetOf and SourceOf follow a context
 * without checking that it is live, so callers must pass a valid one.
 */
#include "object_registry.h"

#include <unordered_set>

#include "font_mapping.h"

namespace fw {
namespace {

struct Registry {
    std::unordered_set<const void*> live;
    GdiCounts counts;
    int num_colours = 0;
};

Registry& Objects() {
    static Registry registry;
    return registry;
}

// Stock objects are live from their first use on and never counted.
template <class T>
T* AsStock(T& object) {
    // The flag makes Release return before its delete, which must not reach these static objects.
    object.stock = true;
    Objects().live.insert(&object);
    return &object;
}

LOGFONT SystemFont() {
    LOGFONT description;
    description.lfWeight = FW_BOLD;
    description.lfPitchAndFamily = FF_SWISS;
    return description;
}

}  // namespace

// Compares the address only, so a dangling pointer can be asked about without being read.
bool IsLiveObject(const void* object) {
    return Objects().live.contains(object);
}

void RegisterObject(const void* object, int GdiCounts::*counter) {
    Objects().live.insert(object);
    ++(Objects().counts.*counter);
}

void UnregisterObject(const void* object, int GdiCounts::*counter) {
    Objects().live.erase(object);
    --(Objects().counts.*counter);
}

int& DisplayColourCount() {
    return Objects().num_colours;
}

HPEN StockPen() {
    static Pen pen;
    static Pen* const handle = AsStock(pen);
    return handle;
}

HFONT StockFont() {
    static Font font(MakeFont(SystemFont()));
    static Font* const handle = AsStock(font);
    return handle;
}

HBITMAP StockBitmap() {
    static Bitmap bitmap;
    static Bitmap* const handle = AsStock(bitmap);
    return handle;
}

QImage* TargetOf(HDC dc) {
    switch (dc->kind) {
        case DeviceContext::Kind::SurfaceDc:
            return &ImplOf(*dc->surface).image;
        case DeviceContext::Kind::Memory:
            // The stock bitmap holds a null image, so it offers nothing to draw into.
            if (dc->bitmap->stock) return nullptr;
            return &dc->bitmap->Image();
        case DeviceContext::Kind::Information:
            return nullptr;
    }
    return nullptr;
}

BlitSource SourceOf(HDC dc) {
    if (dc->kind == DeviceContext::Kind::Memory && !dc->bitmap->stock) {
        // Kept rows are taken first, because TargetOf would convert them to the display format.
        if (const DibPixels* dib = dc->bitmap->Dib()) return {nullptr, dib};
    }
    return {TargetOf(dc), nullptr};
}

void Touch(HDC dc, const RECT& rect) {
    if (dc->kind == DeviceContext::Kind::SurfaceDc) ImplOf(*dc->surface).Touch(rect);
}

GdiCounts LiveGdiCounts() {
    return Objects().counts;
}

}  // namespace fw
