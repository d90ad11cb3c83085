#pragma once
// Icons by resource name ("UHRICON"), in any case of letters. The program
// links the artwork: icon "NAME" is the Qt resource ":/icons/name.png", its
// 256-colour form, where it has one, ":/icons/name_256.png".

#include <string_view>

#include "framework/gdi/gdi.h"

namespace fw {

// A 32 x 32 bitmap of the icon on black, the caller's to delete; `colours`
// picks the 256-colour form where one exists. Null for an unknown name.
HBITMAP LoadIconBitmap(std::string_view name, int colours = 16);

}  // namespace fw
