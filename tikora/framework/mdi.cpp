/*
 * Puts an MDI frame and its children onto QMainWindow, QMdiArea and QMdiSubWindow, and takes over
 * minimising, which turns a child into a small frameless window with a caption under it.
 * CreateHost builds the frame's widget and menu bar; SetupWindow then adds the area, without which
 * no child can get its widgets from CreateMdiChildHost. Close requests from Qt become WM_CLOSE, so
 * the window objects decide. The icon code shares the iconic flag, caption and saved geometry in
 * Window::Host, and works out which slots are taken from the icons' x positions, as no slot number
 * is stored.
 */
#include "framework/mdi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

#include "framework/application.h"
#include "framework/mdi_layout.h"
#include "host.h"
#include "icons_host.h"
#include "menu_host.h"

namespace fw {
namespace {

constexpr int kIconSize = 32;
constexpr int kIconSlot = 76;  // horizontal spacing of minimised children

// The close event is refused in every case, so Qt does not close the widget by itself. A widget
// whose window has gone just swallows the request.
class FrameWidget : public QMainWindow {
  public:
    explicit FrameWidget(Window& owner) { TagWidget(this, &owner); }

  protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (Window* w = WindowOfWidget(this)) w->SendMessage(WM_CLOSE);
    }
};

// An MDI child's frame. Qt's own minimised form is a bare title bar with the
// contents hidden; a clock must paint its small form itself, so minimising is
// taken over here.
class ChildFrame : public QMdiSubWindow {
  public:
    explicit ChildFrame(Window& owner) { TagWidget(this, &owner); }

  protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (Window* w = WindowOfWidget(this)) w->SendMessage(WM_CLOSE);
    }
    // A minimise request is undone at once, kept from QMdiSubWindow and carried out later by
    // MinimiseMdiChild. Other changes go on to the base class.
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange) {
            if (swallow_) return;
            if (windowState() & Qt::WindowMinimized) {
                // setWindowState sends a nested WindowStateChange before it returns, and the flag
                // makes that call leave early. Only the minimised bit is cleared, so a maximised
                // child still counts as maximised when MinimiseMdiChild looks.
                swallow_ = true;
                setWindowState(windowState() & ~Qt::WindowMinimized);
                swallow_ = false;
                QPointer<ChildFrame> self(this);
                // Minimising sets window flags and geometry, so it waits for the event loop rather
                // than run inside Qt's state change. The window is looked up when the timer fires,
                // as it may have gone by then.
                QTimer::singleShot(0, this, [self] {
                    if (self == nullptr) return;
                    if (Window* w = WindowOfWidget(self)) MinimiseMdiChild(*w);
                });
                return;
            }
        }
        QMdiSubWindow::changeEvent(event);
    }

  private:
    bool swallow_ = false;
};

// The title under a minimised child; a double click restores it.
class IconCaption : public QLabel {
  public:
    IconCaption(Window& owner, QWidget* parent) : QLabel(parent), owner_(&owner) {}
    // Needed before the owner goes or the label is dropped: after deleteLater the label lives on
    // for a while and could still get a double click.
    void Detach() { owner_ = nullptr; }

  protected:
    void mouseDoubleClickEvent(QMouseEvent*) override {
        if (owner_ != nullptr) owner_->Show(SW_RESTORE);
    }

  private:
    Window* owner_;
};

// A class without icon shows none, rather than Qt's logo.
QIcon ClassIcon(const Window& w) {
    WindowClass wc;
    w.GetWindowClass(wc);
    if (!wc.Icon.empty()) return IconOf(wc.Icon);
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

// Null for a window without a host or without a sub-window.
QMdiArea* AreaOf(const Window& child) {
    const Window::Host* h = child.HostOf();
    return h != nullptr && h->sub ? h->sub->mdiArea() : nullptr;
}

// Width goes in the low word and height in the high one: 300 x 200 gives 200 * 65536 + 300 =
// 13107500. A window that is not minimised must have a live sub-window here.
void SendClientSize(Window& w) {
    const RECT r = w.GetClientRect();
    const std::uint16_t kind =
        w.IsIconic() ? SIZE_MINIMIZED
                     : (w.HostOf()->sub->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED);
    w.SendMessage(
        WM_SIZE, kind,
        MakeLong(static_cast<std::uint16_t>(r.right), static_cast<std::uint16_t>(r.bottom)));
}

// Changes an MDI child's geometry with one WM_SIZE afterwards.
template <class F>
void Reshape(Window& w, F change) {
    // Flags, size and position may each raise size events, which suppress_size marks as not to be
    // reported. It is cleared before SendClientSize, which reads the iconic flag as `change` left
    // it, so `change` has to set that flag itself.
    Window::Host& h = *w.HostOf();
    h.suppress_size = true;
    change(h);
    h.suppress_size = false;
    SendClientSize(w);
}

// Needs a live caption; PlaceIcon and KeepIconInRow check for one before they get here.
int CaptionHeight(const Window::Host& h) {
    return QFontMetrics(h.icon_caption->font()).height() + 2;
}

// The top of the icon row: at the bottom of the client area as it is now.
int IconRowTop(const QMdiArea& area, const Window::Host& h) {
    // With a viewport 400 high and a caption height of 18 the icon starts at 400 - 32 - 18 - 4 =
    // 346, and its caption at 346 + 32 + 2 = 380, ending 2 pixels above the edge.
    return area.viewport()->height() - kIconSize - CaptionHeight(h) - 4;
}

void PlaceIcon(Window& w, int slot) {
    Window::Host& h = *w.HostOf();
    QMdiArea* area = AreaOf(w);
    if (area == nullptr || !h.icon_caption) return;
    // Slot 2 starts at 4 + 2 * 76 = 156, and the icon is centred in it at 156 + 22 = 178.
    // FreeIconSlot gets the slot back as 178 / 76 = 2, so a change to these offsets must keep the
    // icon's x within its own multiple of kIconSlot.
    const int x = 4 + slot * kIconSlot;
    const int y = IconRowTop(*area, h);
    h.sub->move(x + (kIconSlot - kIconSize) / 2, y);
    h.icon_caption->setGeometry(x, y + kIconSize + 2, kIconSlot, CaptionHeight(h));
}

// Down or up to the row's new place; across, the icon stays where it is.
void KeepIconInRow(Window& w) {
    Window::Host& h = *w.HostOf();
    QMdiArea* area = AreaOf(w);
    if (area == nullptr || !h.icon_caption) return;
    const int y = IconRowTop(*area, h);
    h.sub->move(h.sub->x(), y);
    h.icon_caption->move(h.icon_caption->x(), y + kIconSize + 2);
}

// Returns the lowest slot no other minimised child stands in, so a gap left by a restored child is
// filled first. The loop ends because each icon can take only one slot.
int FreeIconSlot(MDIFrame& frame, Window& self) {
    for (int slot = 0;; ++slot) {
        bool taken = false;
        for (Window* c : frame.MDIChildren()) {
            if (c == &self || !c->IsIconic()) continue;
            if (c->HostOf()->sub->x() / kIconSlot == slot) taken = true;
        }
        if (!taken) return slot;
    }
}

// Keeps the minimised children in their row at the bottom of the client
// area while it changes size: a window manager shrinking the frame after the
// icons were placed, a scroll bar that appears under them.
class IconRowKeeper : public QObject {
  public:
    // The viewport is the QObject parent, so the keeper is deleted with it.
    explicit IconRowKeeper(QWidget* viewport) : QObject(viewport), viewport_(viewport) {
        viewport->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Resize || watched != viewport_) return false;
        // Through the widget's tag: null once the frame object has gone.
        if (auto* frame = dynamic_cast<MDIFrame*>(WindowOfWidget(viewport_)))
            for (Window* c : frame->MDIChildren())
                if (c->IsIconic()) KeepIconInRow(*c);
        // False lets the resize go on to the viewport as usual.
        return false;
    }

  private:
    QWidget* viewport_;
};

}  // namespace

// Looks at the direct parent only. It also answers null until SetupWindow has made the frame's
// area.
MDIFrame* MdiFrameOf(const Window* window) {
    if (window == nullptr) return nullptr;
    auto* frame = dynamic_cast<MDIFrame*>(window->Parent());
    if (frame == nullptr || frame->HostOf() == nullptr || !frame->HostOf()->mdi) return nullptr;
    return frame;
}

bool MDIFrame::CreateHost() {
    Window::Host& host = *HostOf();
    auto* w = new FrameWidget(*this);
    host.outer = w;
    w->setWindowTitle(QString::fromStdString(Attr.Title));
    WindowClass wc;
    GetWindowClass(wc);
    if (!wc.Icon.empty()) {
        w->setWindowIcon(IconOf(wc.Icon));
        QApplication::setWindowIcon(IconOf(wc.Icon));  // the program's desktop icon
    }
    if (Attr.Menu != nullptr) {
        host.menubar = BuildMenuBar(*Attr.Menu, *this, w);
        w->setMenuBar(host.menubar);
    }
    PlaceTopLevel(*w, Attr);
    return true;
}

bool CreateMdiChildHost(MDIFrame& frame, Window& child) {
    Window::Host& host = *child.HostOf();
    QMdiArea* area = frame.HostOf()->mdi;
    auto* sub = new ChildFrame(child);
    auto* client = new ClientWidget(child, sub);
    sub->setWidget(client);
    // Closing must not delete the sub-window, whose lifetime follows the window object.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWindowTitle(QString::fromStdString(child.Attr.Title));
    sub->setWindowIcon(ClassIcon(child));
    area->addSubWindow(sub);
    host.outer = sub;
    host.sub = sub;
    host.client = client;
    host.observer = &frame;

    const WindowAttr& a = child.Attr;
    const QSize space = area->viewport()->size();
    // MDIChildren counts windows whose sub is set, as this child's is by now, so one is taken off
    // for the child itself.
    const int earlier_children = static_cast<int>(frame.MDIChildren().size()) - 1;
    const int width = a.Width == CW_USEDEFAULT ? std::max(space.width() * 3 / 4, 120) : a.Width;
    const int height = a.Height == CW_USEDEFAULT ? std::max(space.height() * 3 / 4, 80) : a.Height;
    sub->resize(width, height);
    // The third child has two before it and goes to 48, 48; the ninth starts again at 0, 0.
    const int step = (earlier_children % 8) * kCascadeStep;
    sub->move(a.X == CW_USEDEFAULT ? step : a.X, a.Y == CW_USEDEFAULT ? step : a.Y);
    return true;
}

void ForgetMdiChild(Window& window) {
    Window::Host* h = window.HostOf();
    if (h != nullptr && h->icon_caption)
        static_cast<IconCaption*>(h->icon_caption.data())->Detach();
}

void MinimiseMdiChild(Window& w) {
    Window::Host& h = *w.HostOf();
    if (!h.sub || h.iconic) return;
    MDIFrame* frame = MdiFrameOf(&w);
    if (frame == nullptr) return;
    // Back to normal size before the geometry is saved, or restoring would bring back the
    // maximised rectangle.
    if (h.sub->isMaximized()) h.sub->showNormal();
    h.normal_geometry = h.sub->geometry();
    const int slot = FreeIconSlot(*frame, w);
    Reshape(w, [&](Window::Host& host) {
        // Set first, so that the WM_SIZE sent by Reshape says SIZE_MINIMIZED.
        host.iconic = true;
        // Changing window flags hides a widget, hence the show() further down.
        host.sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
        host.sub->resize(kIconSize, kIconSize);
        auto* caption = new IconCaption(w, AreaOf(w)->viewport());
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        caption->setText(QString::fromStdString(w.GetTitle()));
        // PlaceIcon does nothing without a caption in the host, so this comes before it.
        host.icon_caption = caption;
        PlaceIcon(w, slot);
        host.sub->show();
        caption->show();
    });
}

void RestoreMdiChild(Window& w) {
    Window::Host& h = *w.HostOf();
    if (!h.sub || !h.iconic) return;
    Reshape(w, [&](Window::Host& host) {
        host.iconic = false;
        if (host.icon_caption) {
            static_cast<IconCaption*>(host.icon_caption.data())->Detach();
            // Deleted later, not at once, because the restore may come from this label's own
            // double-click handler.
            host.icon_caption->deleteLater();
            host.icon_caption = nullptr;
        }
        // This drops the frameless flag and hides the widget again until show().
        host.sub->setWindowFlags(Qt::SubWindow);
        host.sub->setGeometry(host.normal_geometry);
        host.sub->show();
        if (QMdiArea* area = host.sub->mdiArea()) area->setActiveSubWindow(host.sub);
    });
}

// ---- MDIFrame ----------------------------------------------------------------------

MDIFrame::MDIFrame(const char* title, const MenuTemplate* menu) : Window(nullptr, title) {
    // Only the pointer is kept: the template must still exist when CreateHost builds the bar.
    Attr.Menu = menu;
}

MDIFrame::~MDIFrame() = default;

std::vector<Window*> MDIFrame::MDIChildren() const {
    std::vector<Window*> out;
    for (Window* c : Children())
        if (c->HostOf() != nullptr && c->HostOf()->sub) out.push_back(c);
    return out;
}

void MDIFrame::SetupWindow() {
    Window::SetupWindow();
    Host& h = *HostOf();
    // Valid because CreateHost made the outer widget a FrameWidget.
    auto* frame_widget = static_cast<QMainWindow*>(h.outer.data());
    auto* area = new QMdiArea(frame_widget);
    WindowClass wc;
    GetWindowClass(wc);
    area->setBackground(
        QColor(GetRValue(wc.Background), GetGValue(wc.Background), GetBValue(wc.Background)));
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    frame_widget->setCentralWidget(area);
    // From here on CreateChildHost and MdiFrameOf accept this frame.
    h.mdi = area;
    new IconRowKeeper(area->viewport());
    // The MDI accelerator Qt lacks (it closes with Ctrl+F4 itself).
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6), frame_widget);
    QObject::connect(next, &QShortcut::activated, area, [area] { area->activateNextSubWindow(); });
    if (h.menubar) {
        // ChildMenuPos counts the bar's entries from 0 and must be set before this runs. Out of
        // range, or on an entry without a popup, no list is attached. Otherwise the list is
        // rebuilt each time the popup opens.
        const QList<QAction*> top = h.menubar->actions();
        if (ChildMenuPos >= 0 && ChildMenuPos < top.size() && top[ChildMenuPos]->menu() != nullptr)
            QObject::connect(top[ChildMenuPos]->menu(), &QMenu::aboutToShow, area,
                             [this] { RefreshWindowList(*this); });
    }
}

void MDIFrame::TileChildren() {
    if (!HostOf() || !HostOf()->mdi) return;
    std::vector<Window*> open;
    bool icons = false;
    for (Window* child : MDIChildren()) {
        if (child->IsIconic())
            icons = true;
        else
            open.push_back(child);
    }
    const QSize space = HostOf()->mdi->viewport()->size();
    const std::vector<RECT> places =
        TileLayout(static_cast<int>(open.size()), {space.width(), space.height()}, icons);
    for (std::size_t index = 0; index < open.size(); ++index) {
        QMdiSubWindow* sub = open[index]->HostOf()->sub;
        // A maximised child leaves that state first, so that the tile becomes its normal geometry.
        if (sub->isMaximized()) sub->showNormal();
        sub->setGeometry(ToQRect(places[index]));
    }
}

void MDIFrame::CascadeChildren() {
    if (!HostOf() || !HostOf()->mdi) return;
    std::vector<Window*> open;
    for (Window* child : MDIChildren())
        if (!child->IsIconic()) open.push_back(child);
    const QSize space = HostOf()->mdi->viewport()->size();
    const std::vector<RECT> places =
        CascadeLayout(static_cast<int>(open.size()), {space.width(), space.height()});
    for (std::size_t index = 0; index < open.size(); ++index) {
        QMdiSubWindow* sub = open[index]->HostOf()->sub;
        if (sub->isMaximized()) sub->showNormal();
        sub->setGeometry(ToQRect(places[index]));
        // Raised in creation order, which leaves the newest child on top.
        sub->raise();
    }
}

// Numbers the icons from slot 0 in creation order, which closes gaps.
void MDIFrame::ArrangeIcons() {
    int slot = 0;
    for (Window* c : MDIChildren())
        if (c->IsIconic()) PlaceIcon(*c, slot++);
}

bool MDIFrame::CloseChildren() {
    const std::vector<Window*> children = MDIChildren();
    // Every child is asked before the first is shut down, so one refusal leaves them all open.
    for (Window* c : children)
        if (!c->CanClose()) return false;
    for (Window* c : children) c->ShutDownWindow();
    return true;
}

bool MDIFrame::CanClose() {
    for (Window* c : MDIChildren())
        if (!c->CanClose()) return false;
    return true;
}

void MDIFrame::ChildChanged(Window&) {}

bool MDIFrame::CreateChildHost(Window& child) {
    return HostOf()->mdi && CreateMdiChildHost(*this, child);
}

void MDIFrame::WMCommand(Msg& msg) {
    switch (msg.WParam) {
        case CM_TILECHILDREN:
            TileChildren();
            break;
        case CM_CASCADECHILDREN:
            CascadeChildren();
            break;
        case CM_ARRANGEICONS:
            ArrangeIcons();
            break;
        case CM_CLOSECHILDREN:
            // The result is not needed: after a refusal the children simply stay.
            CloseChildren();
            break;
        default:
            break;
    }
}

}  // namespace fw
