#pragma once
// Bitmap resources: a module registers the bytes of a bitmap file under an
// id, and LoadBitmap makes a display bitmap of them, as LoadBitmap does with a
// program's bitmap resources.

#include <cstdint>
#include <span>

#include "framework/gdi/gdi.h"

namespace fw {

// `file` is a whole bitmap file (its 14-byte file header first) and must stay
// valid (static data); a later registration with the same id replaces it.
void RegisterBitmapResource(int id, std::span<const std::uint8_t> file);
// A new display bitmap, the caller's to delete; null for an unknown id or a
// file that CreateDIBitmap refuses.
HBITMAP LoadBitmap(int id);

}  // namespace fw
