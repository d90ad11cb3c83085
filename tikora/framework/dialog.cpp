/*
 * Runs dialogs and reaches their controls by id. RunModal creates the host, runs the Qt dialog's
 * loop, takes the result and destroys the host. The IDOK and IDCANCEL commands go through
 * WMCommand to Ok or Cancel and on to EndDialog, which for a modal dialog only notes the result in
 * DialogData and stops the loop. Running modal dialogs stand in modal_stack, so that a quit
 * message can end them all.
 */
#include "framework/dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "dialog_host.h"
#include "dialog_widgets.h"
#include "framework/application.h"
#include "testing_seam.h"

namespace fw {
namespace {

// Dialogs whose modal loop runs, innermost last.
std::vector<Dialog*> modal_stack;

}  // namespace

// Needs a created host with dialog data; callers check IsWindow first or have just created the
// dialog.
DialogData& DataOf(const Dialog& dialog) {
    return *dialog.HostOf()->dialog;
}

QWidget* ControlWidget(const Dialog& dialog, int id) {
    if (dialog.HostOf() == nullptr || !dialog.HostOf()->dialog) return nullptr;
    const auto& controls = DataOf(dialog).controls;
    const auto it = controls.find(id);
    return it == controls.end() ? nullptr : it->second.data();
}

// An exclusive group refuses to uncheck its checked button, so exclusiveness is lifted for the
// change. Clearing the other buttons is then up to the caller.
void SetButtonChecked(QAbstractButton& button, bool checked) {
    QButtonGroup* group = button.group();
    if (group != nullptr) group->setExclusive(false);
    button.setChecked(checked);
    if (group != nullptr) group->setExclusive(true);
}

// Returns the bytes copied without the closing zero. For "aé" (three bytes) and room for 3, length
// starts at 2, where the second byte of "é" stands; it steps back to 1, and "a" is copied.
int CopyOut(const QString& text, char* buffer, int max_bytes_with_zero) {
    if (buffer == nullptr || max_bytes_with_zero <= 0) return 0;
    const std::string utf8 = text.toStdString();
    std::size_t length = std::min<std::size_t>(utf8.size(), max_bytes_with_zero - 1);
    // Never cut a character in half.
    while (length > 0 && length < utf8.size() &&
           (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
        --length;
    std::copy_n(utf8.data(), length, buffer);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

// ---- the modal loop ----

int RunModal(Dialog& dialog) {
    // Set before Create, because EndDialog goes by it: a call during creation then records a
    // result instead of shutting the window down.
    dialog.modal_ = true;
    if (!dialog.Create()) return IDCANCEL;
    DialogData& data = DataOf(dialog);
    modal_stack.push_back(&dialog);
    if (RunDialogScriptStep(dialog)) {
        // A script step that handled the dialog without ending it counts as cancelled.
        if (!data.ended) dialog.EndDialog(IDCANCEL);
    } else if (!data.ended && !QuitPosted()) {
        // The loop is skipped if the dialog has already ended or a quit is posted, since nothing
        // might end it afterwards.
        auto* w = static_cast<QDialog*>(dialog.HostOf()->outer.data());
        w->setModal(true);
        w->exec();
    }
    std::erase(modal_stack, &dialog);
    // Result and owner are read before Destroy takes the host away. QPointer turns null if the
    // owner goes as well.
    const int result = data.ended ? data.result : IDCANCEL;
    QWidget* host = dialog.HostOf()->outer.data();
    QPointer<QWidget> owner = host != nullptr && host->parentWidget() != nullptr
                                  ? host->parentWidget()->window()
                                  : nullptr;
    dialog.Destroy();
    // The owner gets the activation back, as when a modal dialog ends on
    // Windows; without a window manager nobody else would give it back.
    if (owner != nullptr) owner->activateWindow();
    return result;
}

void EndAllModalLoops() {
    // Walks a copy, since modal_stack may change while dialogs end. Each one gets IDCANCEL unless
    // it already has a result.
    for (Dialog* d : std::vector<Dialog*>(modal_stack)) d->EndDialog(IDCANCEL);
}

// ---- Dialog ----

Dialog::Dialog(Window* parent, const char* resource_name)
    : Window(parent, nullptr), resource_name_(resource_name != nullptr ? resource_name : "") {}

Dialog::~Dialog() {
    // Covers a dialog deleted while still listed, which would leave a dangling pointer for
    // EndAllModalLoops.
    std::erase(modal_stack, this);
}

bool Dialog::CreateHost() {
    return CreateDialogHost(*this);
}

void Dialog::ShowCreatedHost() {
    if (!IsModal() && HostOf()->outer) HostOf()->outer->show();
}

void Dialog::EndDialog(int result) {
    if (!IsWindow()) return;
    DialogData& data = DataOf(*this);
    if (modal_) {
        // The first result stands; later calls change nothing.
        if (data.ended) return;
        data.ended = true;
        data.result = result;
        // done makes exec return. Before the dialog is visible there is no loop to stop, and
        // RunModal finds the ended flag instead.
        if (auto* w = static_cast<QDialog*>(HostOf()->outer.data()); w != nullptr && w->isVisible())
            w->done(result);
        return;
    }
    ShutDownWindow();
}

bool Dialog::HasControl(int id) const {
    return ControlWidget(*this, id) != nullptr;
}

void Dialog::SetDlgItemText(int id, const char* text) {
    const QString s = QString::fromUtf8(text != nullptr ? text : "");
    QWidget* c = ControlWidget(*this, id);
    if (auto* e = dynamic_cast<QLineEdit*>(c))
        e->setText(s);
    else if (auto* l = dynamic_cast<StaticText*>(c))
        l->setText(s);
    else if (auto* b = dynamic_cast<QAbstractButton*>(c))
        b->setText(s);
}

std::string Dialog::GetDlgItemText(int id) const {
    QWidget* c = ControlWidget(*this, id);
    if (auto* e = dynamic_cast<QLineEdit*>(c)) return e->text().toStdString();
    if (auto* l = dynamic_cast<StaticText*>(c)) return l->text().toStdString();
    if (auto* b = dynamic_cast<QAbstractButton*>(c)) return b->text().toStdString();
    return {};
}

int Dialog::GetDlgItemText(int id, char* buffer, int max_count) const {
    return CopyOut(QString::fromStdString(GetDlgItemText(id)), buffer, max_count);
}

void Dialog::CheckRadioButton(int first_id, int last_id, int check_id) {
    // Sets each button of the range explicitly: with 101 to 103 and check_id 102, 101 and 103 are
    // cleared. A check_id outside the range clears them all.
    for (int id = first_id; id <= last_id; ++id) {
        if (auto* button = ControlAs<QAbstractButton>(*this, id))
            SetButtonChecked(*button, id == check_id);
    }
}

bool Dialog::IsDlgButtonChecked(int id) const {
    auto* b = ControlAs<QAbstractButton>(*this, id);
    return b != nullptr && b->isChecked();
}

void Dialog::EnableDlgItem(int id, bool enable) {
    if (QWidget* c = ControlWidget(*this, id)) c->setEnabled(enable);
}

void Dialog::PressButton(int id) {
    if (!IsWindow()) return;
    auto* radio = ControlAs<QRadioButton>(*this, id);
    if (radio != nullptr) {
        // Checks it and clears the others of its group.
        const int group = DataOf(*this).groups[id];
        for (const auto& [other, other_group] : DataOf(*this).groups) {
            if (other_group != group) continue;
            if (auto* member = ControlAs<QRadioButton>(*this, other);
                member != nullptr && member != radio)
                SetButtonChecked(*member, false);
        }
        radio->setChecked(true);
    }
    // Sent after the radio buttons have changed, so that the handler reads the new state.
    SendMessage(WM_COMMAND, static_cast<std::uint16_t>(id), MakeLong(0, BN_CLICKED));
}

void Dialog::PressEnter() {
    if (!IsWindow()) return;
    int id = DataOf(*this).default_id;
    if (QWidget* focus = QApplication::focusWidget(); focus != nullptr) {
        // A focused push button of this dialog takes Enter in place of the default button; focus
        // on another kind of control or in another window leaves the default.
        for (const auto& [cid, widget] : DataOf(*this).controls)
            if (widget == focus && dynamic_cast<QPushButton*>(focus) != nullptr) id = cid;
    }
    SendMessage(WM_COMMAND, static_cast<std::uint16_t>(id), MakeLong(0, BN_CLICKED));
}

void Dialog::PressEscape() {
    if (IsWindow()) SendMessage(WM_COMMAND, IDCANCEL, MakeLong(0, BN_CLICKED));
}

void Dialog::WMCommand(Msg& msg) {
    if (msg.WParam == IDOK)
        Ok(msg);
    else if (msg.WParam == IDCANCEL)
        Cancel(msg);
}

void Dialog::WMClose(Msg& msg) {
    Cancel(msg);
}

void Dialog::Ok(Msg&) {
    // Only Ok asks CanClose; Cancel, and with it closing the window, ends the dialog without
    // asking.
    if (CanClose()) EndDialog(IDOK);
}

void Dialog::Cancel(Msg&) {
    EndDialog(IDCANCEL);
}

}  // namespace fw
