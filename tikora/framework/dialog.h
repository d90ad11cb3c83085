#pragma once
// Dialogs built from templates in dialog units, and the control objects
// that address their controls by id.
//
// A module writes its template as C++ data and registers it, e.g.
//
//   const fw::DialogTemplate kInfoBox{
//       "INFOBOX", "bordlg", "Tikora", fw::WS_POPUP | fw::WS_VISIBLE | fw::WS_CAPTION,
//       "System", 10, 72, 18, 95, 106,
//       {{fw::ControlKind::Icon, -1, "uhricon", 39, 5, 16, 16},
//        {fw::ControlKind::PushButton, 1, "&OK", 28, 79, 39, 17, fw::WS_TABSTOP}}};
//   fw::RegisterDialogResource(kInfoBox);   // any time before the dialog is created
//
// Names are looked up without regard to case when the dialog is created.

#include <string>
#include <string_view>
#include <vector>

#include "framework/window.h"

namespace fw {

class Dialog;
int RunModal(Dialog& dialog);

enum class ControlKind {
    Static,        // left-aligned text
    CenteredText,  // centred text (SS_CENTER); WS_BORDER draws a frame
    Icon,          // Text names the icon resource
    PushButton,
    DefPushButton,  // the default push button
    ListBox,        // LBS_SORT keeps the entries sorted
    Edit,
    AutoRadioButton,  // a click checks it and unchecks the others of its group
    Shade,            // the dialog library's shaded group frame; Text is its caption
};

struct ControlTemplate {
    ControlKind Kind = ControlKind::Static;
    int Id = -1;
    std::string Text;
    int X = 0, Y = 0, Cx = 0, Cy = 0;  // dialog units
    std::uint32_t Style = 0;           // WS_BORDER, WS_TABSTOP, WS_GROUP, LBS_*, ...
};

struct DialogTemplate {
    std::string Name;
    std::string ClassName;  // "BorDlg": the dialog library's grey dialog
    std::string Caption;
    std::uint32_t Style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
    std::string FontName;  // empty: the system font
    int PointSize = 0;
    int X = 0, Y = 0, Cx = 0, Cy = 0;       // dialog units
    std::vector<ControlTemplate> Controls;  // template (and tab) order
};

// Keeps a copy; a later registration with the same name replaces it.
void RegisterDialogResource(const DialogTemplate& dialog);
const DialogTemplate* FindDialogResource(std::string_view name);

// A dialog object. Modal: Application::ExecDialog. Modeless: MakeWindow.
// Enter presses OK (id 1), Escape Cancel (id 2); closing from the system menu
// is Cancel too.
class Dialog : public Window {
  public:
    Dialog(Window* parent, const char* resource_name);
    ~Dialog() override;

    const std::string& ResourceName() const { return resource_name_; }
    bool IsModal() const { return modal_; }

    // Modal: ends the loop with `result`. Modeless: closes the dialog.
    void EndDialog(int result);

    // Control access by id (no effect before the dialog window exists).
    bool HasControl(int id) const;
    void SetDlgItemText(int id, const char* text);
    std::string GetDlgItemText(int id) const;
    // GetWindowText: at most max_count - 1 bytes and the terminating zero;
    // returns the number copied.
    int GetDlgItemText(int id, char* buffer, int max_count) const;
    void CheckRadioButton(int first_id, int last_id, int check_id);
    bool IsDlgButtonChecked(int id) const;
    void EnableDlgItem(int id, bool enable);

    // As if the user clicked the button: an auto radio button is checked,
    // then WM_COMMAND (id, BN_CLICKED) arrives.
    void PressButton(int id);
    // Enter or Escape.
    void PressEnter();
    void PressEscape();

  protected:
    bool CreateHost() override;  // from the template
    // A modal dialog shows when its loop starts.
    void ShowCreatedHost() override;
    // Control ids 1 and 2 go to Ok and Cancel.
    void WMCommand(Msg& msg) override;
    void WMClose(Msg& msg) override;
    virtual void Ok(Msg& msg);      // CanClose, then EndDialog(IDOK)
    virtual void Cancel(Msg& msg);  // EndDialog(IDCANCEL)

  private:
    friend int RunModal(Dialog& dialog);
    std::string resource_name_;
    bool modal_ = false;
};

// Base of the control objects bound to a dialog's template control.
class Control {
  public:
    Control(Dialog* parent, int resource_id);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    int Id() const { return id_; }
    Dialog* Parent() const { return parent_; }

  protected:
    Dialog* parent_;
    int id_;
};

class ListBox : public Control {
  public:
    using Control::Control;
    // Returns the position the string went to (sorted lists insert in order),
    // or -1 without a control.
    int AddString(const char* text);
    int GetCount() const;
    int GetSelIndex() const;  // -1 without selection
    int SetSelIndex(int index);
    std::string GetString(int index) const;
    // The selected entry, at most max_chars bytes plus the terminating zero
    // (buffer needs max_chars + 1); returns the length copied or -1.
    int GetSelString(char* buffer, int max_chars) const;
};

class Edit : public Control {
  public:
    // text_len 0: no length limit.
    Edit(Dialog* parent, int resource_id, int text_len = 0);
    void SetText(const char* text);
    std::string GetText() const;
    int GetText(char* buffer, int max_count) const;  // as GetWindowText

  private:
    int text_len_;
};

}  // namespace fw
