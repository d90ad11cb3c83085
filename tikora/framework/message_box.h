#pragma once
// The dialog library's message box: the same arguments and results as the
// Windows one (MB_OK -> IDOK; MB_RETRYCANCEL -> IDRETRY or IDCANCEL).
// "\n\r" in the text breaks the line. Tests answer boxes through test_hooks.h.

#include "framework/window.h"

namespace fw {

int BWCCMessageBox(Window* owner, const char* text, const char* caption, unsigned style);

}  // namespace fw
