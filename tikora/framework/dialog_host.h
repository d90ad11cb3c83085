#pragma once
// Framework-internal: running dialogs modally.

#include "framework/dialog.h"

namespace fw {

// Creates, runs and destroys `dialog` as a modal dialog; its result, or
// IDCANCEL when it cannot be created.
int RunModal(Dialog& dialog);
// Ends every running modal loop with IDCANCEL (the quit message).
void EndAllModalLoops();

// Test script: called once per modal dialog after its set-up. Returns false
// when no script is active.
bool RunDialogScriptStep(Dialog& dialog);

}  // namespace fw
