#pragma once
// Messages handled later, from the message loop, as PostMessage does: for
// work that must wait until the current handler and the window's set-up
// are over (for example until the main window is shown).

#include <cstdint>

#include "framework/window.h"

namespace fw {

// Dispatches the message to `window` once the loop runs next; dropped when
// the window is gone by then. False when the window has no host window.
bool PostMessage(Window& window, unsigned id, std::uint16_t wparam = 0, std::uint32_t lparam = 0);

}  // namespace fw
