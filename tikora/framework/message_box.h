#pragma once
// The dialog library's message box: the same arguments and results as the
// Windows one (MB_OK -> IDOK; MB_RETRYCANCEL -> IDRETRY or IDCANCEL).
// "\n\r" in the text breaks the line. Tests answer boxes through test_hooks.h.

#include <string>
#include <string_view>

#include "framework/window.h"

namespace fw {

int BWCCMessageBox(Window* owner, const char* text, const char* caption, unsigned style);

// Text from outside the program (a file name) as a message box is to show
// it: control and format characters (line breaks, bidirectional overrides)
// and the backslash written as \x{...}, so that the name cannot break or
// reorder the lines around it. Broken UTF-8 shows as U+FFFD.
std::string ShownName(std::string_view outside);

}  // namespace fw
