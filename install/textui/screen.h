#pragma once
// The fixed frame of the installer's screen: title row, status row and the
// shaded work area between them.

#include <cstddef>
#include <string_view>

#include "console/console.h"

namespace textui {

// Characters of a status text that show at once: column 1 stays blank and
// the last column free.
inline constexpr std::size_t status_width = console::kColumns - 2;

// Centred in the title row; at most 78 characters.
void show_title(std::string_view text);

// Any length. A text of status_width characters or more scrolls left one character
// every 400 ms until its end shows or a key is waiting (the key is left for
// the next reader); the caller's cursor shows meanwhile and is hidden after.
// An empty text blanks the status row.
void show_status(std::string_view text);

// Fills the work area with the shade; title and status row stay.
void paint_background();

}  // namespace textui
