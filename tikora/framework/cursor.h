#pragma once
// The mouse cursor, as USER gives it: the system's cursors by id, and one
// cursor shown over all of the program's windows until the next SetCursor.

namespace fw {

class Cursor;
using HCURSOR = const Cursor*;

inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_WAIT = 32514;

// A system cursor (`module` must be null); null for another id or module.
HCURSOR LoadCursor(const void* module, int id);
// Shows `cursor` (null: each window's own again) and returns the cursor
// shown before.
HCURSOR SetCursor(HCURSOR cursor);

}  // namespace fw
