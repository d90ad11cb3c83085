#pragma once
// Framework-internal: where the test seams plug in.

#include <string>

#include "framework/window.h"

namespace fw {

// True when a script answered the box (answer set), false to show it.
bool ScriptedMessageBox(Window* owner, const std::string& text, const std::string& caption,
                        unsigned style, int& answer);

}  // namespace fw
