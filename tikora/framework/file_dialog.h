#pragma once
// The host's standard dialogs that choose a file to open or a name to save
// under: modal over their owner, in German, timers running meanwhile.
// Tests answer them through fw::testing::FileDialogScript.

#include <string>
#include <utility>
#include <vector>

#include "framework/window.h"

namespace fw {

struct OPENFILENAME {
    Window* Owner = nullptr;
    std::string Title;  // the dialog's caption
    // Description and pattern, e.g. {"Tikora-Anordnungen", "*.tikora"}; the first is chosen.
    std::vector<std::pair<std::string, std::string>> Filters;
    std::string DefExt;  // without the dot: given to a name saved without one
    std::string File;    // in: the proposed path (may be empty); out: the chosen one
};

// False when the user cancels; then File is unchanged.
bool GetOpenFileName(OPENFILENAME& ofn);
// Asks before an existing file is replaced.
bool GetSaveFileName(OPENFILENAME& ofn);

}  // namespace fw
