#pragma once
// Every handle this layer hands out, and the stock objects a fresh context
// starts with. Only this layer's .cpp files include it.

#include "framework/internal/framework_internal.h"

#include <QImage>

#include "gdi_objects.h"

namespace fw {

// Whether `object` is a handle handed out and not yet deleted (stock
// objects always are): a stale or foreign handle is refused, never followed.
bool IsLiveObject(const void* object);

template <class T>
bool IsLive(const T* object) {
    return object != nullptr && IsLiveObject(object);
}

// Records a new object and counts it.
void RegisterObject(const void* object, int GdiCounts::*counter);
// Forgets a deleted object (the caller deletes it).
void UnregisterObject(const void* object, int GdiCounts::*counter);

// DeleteObject: false for a stale handle or while the object is selected;
// deleting a stock object is ignored.
template <class T>
bool Release(T* object, int GdiCounts::*counter) {
    if (!IsLive(object)) return false;
    if (object->stock) return true;
    if (object->selections > 0) return false;
    UnregisterObject(object, counter);
    delete object;
    return true;
}

template <class T>
T* Register(T* object, int GdiCounts::*counter) {
    RegisterObject(object, counter);
    return object;
}

// What NUMCOLORS reports: 0 for the default.
int& DisplayColourCount();

HPEN StockPen();
HFONT StockFont();
// A memory context starts with this one; drawing into it does nothing.
HBITMAP StockBitmap();

// The image a context draws into; null when it has none. A bitmap that
// keeps device-independent rows is converted first.
QImage* TargetOf(HDC dc);

// What a blit reads from a context, converting nothing: its image, or the
// kept rows of its bitmap. Both null when it has neither.
struct BlitSource {
    const QImage* image = nullptr;
    const DibPixels* dib = nullptr;
};
BlitSource SourceOf(HDC dc);
// Marks a rectangle of a surface context as changed.
void Touch(HDC dc, const RECT& rect);

}  // namespace fw
