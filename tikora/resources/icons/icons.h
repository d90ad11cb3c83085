#pragma once
// The program's icon resources: "UHRICON" (the clock face), "ICON_1" and
// "ICON_2", looked up by name in any case of letters.

#include <string_view>

#include "framework/gdi/gdi.h"

namespace fw {

// A 32 x 32 bitmap of the icon on black, the caller's to delete; `colours`
// picks the 256-colour form where one exists (ICON_2). Null for an unknown name.
HBITMAP LoadIconBitmap(std::string_view name, int colours = 16);

}  // namespace fw
