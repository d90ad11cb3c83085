// The window list at the end of the frame's popup ChildMenuPos: the first
// nine MDI children, the active one checked, and past nine one item that opens
// a list of them all, so the popup stays short however many are open.

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "framework/application.h"
#include "framework/dialog.h"
#include "framework/mdi.h"
#include "host.h"

namespace fw {
namespace {

// With nine, the number in front of a title stays a single digit, so &1 to &9 each give a one-key
// mnemonic.
constexpr int kListedChildren = 9;
constexpr int kAllWindowsListId = 100;
constexpr char kAllWindowsResource[] = "FW_ALL_WINDOWS";

// The static is initialised by the first call and later calls do nothing, so the template is
// registered once however often the dialog opens. The dialog's constructor calls this, which puts
// it before ExecDialog.
void RegisterAllWindowsTemplate() {
    static const bool registered = [] {
        RegisterDialogResource(
            {kAllWindowsResource,
             "",
             "Alle Fenster",
             WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
             "",
             0,
             20,
             20,
             160,
             130,
             {{ControlKind::ListBox, kAllWindowsListId, "", 6, 6, 148, 98,
               WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT},
              {ControlKind::DefPushButton, IDOK, "OK", 24, 110, 52, 14, WS_TABSTOP},
              {ControlKind::PushButton, IDCANCEL, "Abbrechen", 84, 110, 52, 14, WS_TABSTOP}}});
        return true;
    }();
    (void)registered;
}

// Compares pointers only and never reads through window, so it can be asked about a child that may
// already be gone.
bool IsMdiChild(const MDIFrame& frame, const Window* window) {
    const std::vector<Window*> open = frame.MDIChildren();
    return std::find(open.begin(), open.end(), window) != open.end();
}

// Brings a child forward, restored if minimised; one that closed meanwhile
// is left alone.
void ActivateChild(MDIFrame& frame, Window* child) {
    if (!IsMdiChild(frame, child)) return;
    if (child->IsIconic()) child->Show(SW_RESTORE);
    child->SetFocus();
}

// Matches Qt's current subwindow against the host of each child. Null when there is no MDI area,
// no current subwindow or no child that owns it; the frame itself must have a host.
Window* ActiveChild(MDIFrame& frame) {
    QMdiArea* area = frame.HostOf()->mdi;
    QMdiSubWindow* current = area != nullptr ? area->currentSubWindow() : nullptr;
    if (current == nullptr) return nullptr;
    for (Window* c : frame.MDIChildren())
        if (c->HostOf()->sub == current) return c;
    return nullptr;
}

// Every MDI child in creation order, the active one selected; OK, Enter or a
// double click names the one chosen.
class AllWindowsDialog : public Dialog {
  public:
    // children_ is a copy taken now, and its order gives the list box indices their meaning.
    // chosen is the caller's variable, written by Ok, so it must outlive the dialog.
    AllWindowsDialog(MDIFrame& frame, Window*& chosen)
        : Dialog(&frame, kAllWindowsResource),
          list_(this, kAllWindowsListId),
          children_(frame.MDIChildren()),
          active_(ActiveChild(frame)),
          chosen_(chosen) {
        RegisterAllWindowsTemplate();
    }

  protected:
    void SetupWindow() override {
        Dialog::SetupWindow();
        // The list box has no LBS_SORT style, so entry i stays children_[i]; Ok relies on that.
        for (Window* c : children_) list_.AddString(c->GetTitle().c_str());
        const auto active = std::find(children_.begin(), children_.end(), active_);
        // With the third child active this selects index 2; with none active, the first entry.
        list_.SetSelIndex(active == children_.end() ? 0
                                                    : static_cast<int>(active - children_.begin()));
    }
    void WMCommand(Msg& msg) override {
        if (msg.WParam == kAllWindowsListId && HiWord(msg.LParam) == LBN_DBLCLK)
            Ok(msg);
        else
            Dialog::WMCommand(msg);
    }
    void Ok(Msg& msg) override {
        const int index = list_.GetSelIndex();
        // Without a selection the index is negative: Dialog::Ok is not reached and chosen_ keeps
        // its value.
        if (index < 0 || index >= static_cast<int>(children_.size())) return;
        chosen_ = children_[static_cast<std::size_t>(index)];
        Dialog::Ok(msg);
    }

  private:
    ListBox list_;
    std::vector<Window*> children_;
    Window* active_;
    Window*& chosen_;
};

void ChooseFromAllWindows(MDIFrame& frame) {
    Application* app = Application::Current();
    if (app == nullptr) return;
    Window* chosen = nullptr;
    // Cancelling leaves chosen null and activates nothing. After OK, ActivateChild looks the
    // pointer up again, as the child may have closed while the dialog was open.
    if (app->ExecDialog(new AllWindowsDialog(frame, chosen)) == IDOK) ActivateChild(frame, chosen);
}

}  // namespace

// Rebuilds the list from scratch: items marked by an earlier call go, then the current children
// are added, so repeated calls don't pile up entries and the popup's other items stay.
void RefreshWindowList(MDIFrame& frame) {
    Window::Host* h = frame.HostOf();
    if (h == nullptr || !h->menubar) return;
    const QList<QAction*> top = h->menubar->actions();
    if (frame.ChildMenuPos < 0 || frame.ChildMenuPos >= top.size()) return;
    QMenu* popup = top[frame.ChildMenuPos]->menu();
    if (popup == nullptr) return;
    // actions() returns a list of its own, so removing from the popup does not disturb the loop.
    for (QAction* a : popup->actions())
        if (a->property("fw_window_list").toBool()) {
            popup->removeAction(a);
            // Removed at once but deleted only from the event loop, so an action whose triggered
            // signal is still being delivered stays alive until then.
            a->deleteLater();
        }
    const std::vector<Window*> children = frame.MDIChildren();
    if (children.empty()) return;
    const auto add = [](QAction* a) {
        a->setProperty("fw_window_list", true);
        return a;
    };
    add(popup->addSeparator());
    const Window* active = ActiveChild(frame);
    // Twelve children give nine entries and the item for the rest; exactly nine give nine entries
    // and no such item.
    const std::size_t listed = std::min<std::size_t>(children.size(), kListedChildren);
    for (std::size_t index = 0; index < listed; ++index) {
        Window* child = children[index];
        // The title is filled in last, so a "%1" inside it is not taken for a placeholder.
        QAction* a = add(popup->addAction(QStringLiteral("&%1 %2").arg(index + 1).arg(
            QString::fromStdString(child->GetTitle()))));
        a->setCheckable(true);
        a->setChecked(child == active);
        // The child is captured as a bare pointer, which is why ActivateChild checks it against
        // the open children before using it.
        QObject::connect(a, &QAction::triggered, popup,
                         [child, &frame] { ActivateChild(frame, child); });
    }
    if (children.size() > listed) {
        QAction* more = add(popup->addAction(QStringLiteral("Weitere Fenster...")));
        QObject::connect(more, &QAction::triggered, popup,
                         [&frame] { ChooseFromAllWindows(frame); });
    }
}

}  // namespace fw
