#pragma once
// Framework-internal: the Qt side of dialogs and their controls.

#include "framework/internal/framework_internal.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>

#include "framework/dialog.h"
#include "host.h"

namespace fw {

// Creates, runs and destroys `dialog` as a modal dialog; its result, or
// IDCANCEL when it cannot be created.
int RunModal(Dialog& dialog);
// Ends every running modal loop with IDCANCEL (the quit message).
void EndAllModalLoops();

// Template names are matched in lower case.
std::string LowerCase(std::string_view text);

// The dialog's controls; the dialog window must exist.
DialogData& DataOf(const Dialog& dialog);
// The control's widget, or null (no such id, or no dialog window).
QWidget* ControlWidget(const Dialog& dialog, int id);
template <class W>
W* ControlAs(const Dialog& dialog, int id) {
    return dynamic_cast<W*>(ControlWidget(dialog, id));
}

// Checks or unchecks a button even while its exclusive group would refuse
// to leave no button checked.
void SetButtonChecked(QAbstractButton& button, bool checked);

// As GetWindowText: at most max_bytes_with_zero - 1 bytes of UTF-8, never
// half a character, then the terminating zero; returns the bytes copied.
int CopyOut(const QString& text, char* buffer, int max_bytes_with_zero);

}  // namespace fw
