/*
 * Carries a window object from construction through host creation, message handling and painting
 * to deletion. Create builds the Qt host and Destroy takes it down again, while the C++ object
 * outlives the host: most operations test host_ first and do little or nothing without one.
 * Messages enter through Dispatch, which calls the framework's handlers or the virtual ones.
 * Drawing goes into a retained surface, and ReleaseDC passes the changed part to the client
 * widget. Any handler may close the window, so code that runs after a virtual call checks the host
 * again.
 */
#include "framework/window.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "class_registry.h"
#include "framework/application.h"
#include "host.h"
#include "qt_access.h"

namespace fw {
namespace {

// Messages after which a window may show something new at another moment
// than it would have (a click starts a watch, a dialog's result sets a clock).
bool ChangesWhatComesNext(unsigned id) {
    switch (id) {
        case WM_SIZE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_COMMAND:
            return true;
        default:
            return false;
    }
}

}  // namespace

Window::Window(Window* parent, const char* title) : parent_(parent) {
    if (title != nullptr) Attr.Title = title;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    } else if (Application* app = Application::Current()) {
        app->Adopt(this);
    }
}

Window::~Window() {
    ForgetDelete(this);
    // Called directly instead of Destroy, so deleting an object sends no WM_DESTROY. In this
    // destructor the derived part is already gone, and a virtual handler would resolve to the base
    // version.
    DestroyHost();
    // Children remove themselves from the list as they go.
    while (!children_.empty()) delete children_.back();
    if (parent_ != nullptr) std::erase(parent_->children_, this);
    if (Application* app = Application::Current()) app->Release(this);
}

const char* Window::GetClassName() const {
    return "OWLWindow";
}

void Window::GetWindowClass(WindowClass& wc) const {
    wc = WindowClass{};
}

bool Window::IsWindow() const {
    return host_ != nullptr;
}

bool Window::Create() {
    if (IsWindow()) return true;
    EnsureQtApplication();
    class_ = &RegisterClassOnce(*this);
    host_ = std::make_unique<Host>(*this);
    // DestroyHost leaves the surface alone, so a window created a second time, or drawn on before
    // Create, keeps the one it has.
    if (!surface_) surface_ = std::make_unique<Surface>(0, 0);

    if (!CreateHost()) {
        host_.reset();
        return false;
    }
    // Runs once the host stands, so an override can already start timers, which need the host, and
    // can call Destroy to give up.
    SetupWindow();
    if (!IsWindow()) return false;  // set-up may have given up
    ShowCreatedHost();
    if (IsWindow() && host_->observer != nullptr) host_->observer->ChildChanged(*this);
    return true;
}

bool Window::CreateHost() {
    // A parent without a host of its own is not asked. If the parent declines, the window still
    // gets a host, as a top-level one.
    if (parent_ != nullptr && parent_->IsWindow() && parent_->CreateChildHost(*this)) return true;
    return CreateTopLevelHost(*this);
}

bool Window::CreateChildHost(Window&) {
    return false;
}

void Window::ShowCreatedHost() {
    ShowAfterCreate(*this);
}

bool Window::CloseWindow() {
    if (!CanClose()) return false;
    ShutDownWindow();
    return true;
}

// The object must leave its owner's list before it is scheduled for deletion, or the owner could
// delete it as well. Clearing parent_ also keeps the later destructor from touching a parent that
// may be gone by then.
void Window::ShutDownWindow() {
    Destroy();
    Application* app = Application::Current();
    if (app != nullptr && app->MainWindow == this) return;  // the application deletes it
    if (parent_ != nullptr) {
        std::erase(parent_->children_, this);
        parent_ = nullptr;
    } else if (app != nullptr) {
        app->Release(this);
    }
    ScheduleDelete(this);
}

bool Window::CanClose() {
    // Iterates over a copy because a child's CanClose can run code that closes a window and so
    // changes children_. An override that does not call this version leaves the children unasked.
    for (Window* child : std::vector<Window*>(children_))
        if (child->IsWindow() && !child->CanClose()) return false;
    return true;
}

void Window::Destroy() {
    if (!IsWindow()) return;
    // Sent while this host and the children still stand, so the handler can still use them. The
    // children's hosts go next and this one last; no object is deleted here.
    SendMessage(WM_DESTROY);
    for (Window* child : std::vector<Window*>(children_)) child->Destroy();
    DestroyHost();
}

void Window::DestroyHost() {
    if (!host_) return;
    // Moving the host out first makes IsWindow false during the teardown, so a nested call to
    // Destroy or Show returns at once.
    std::unique_ptr<Host> host = std::move(host_);
    ForgetMdiChild(*this);
    host.reset();
}

void Window::Show(int cmd) {
    if (!IsWindow()) return;
    if (host_->sub) {
        if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED) {
            MinimiseMdiChild(*this);
        } else if (cmd == SW_HIDE) {
            host_->sub->hide();
        } else {
            // A minimised child is restored before either form of showing: SW_SHOWMAXIMIZED on an
            // iconic child first calls RestoreMdiChild, then maximises.
            if (host_->iconic) RestoreMdiChild(*this);
            if (cmd == SW_SHOWMAXIMIZED)
                host_->sub->showMaximized();
            else
                host_->sub->show();
        }
        return;
    }
    QWidget* w = host_->outer;
    if (w == nullptr) return;
    switch (cmd) {
        case SW_HIDE:
            w->hide();
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            w->showMinimized();
            break;
        case SW_SHOWMAXIMIZED:
            w->showMaximized();
            break;
        case SW_RESTORE:
            w->showNormal();
            break;
        default:
            w->show();
            break;
    }
}

bool Window::IsIconic() const {
    if (!host_) return false;
    if (host_->sub) return host_->iconic;
    return host_->outer && host_->outer->isMinimized();
}

RECT Window::GetClientRect() const {
    if (!host_) return RECT{};
    QWidget* w = host_->client
                     ? static_cast<QWidget*>(host_->client)
                     : (host_->mdi ? static_cast<QWidget*>(host_->mdi) : host_->outer.data());
    if (w == nullptr) return RECT{};
    return RECT{0, 0, w->width(), w->height()};
}

std::string Window::GetTitle() const {
    if (host_ && host_->outer) {
        QWidget* titled = host_->sub ? static_cast<QWidget*>(host_->sub) : host_->outer.data();
        return titled->windowTitle().toStdString();
    }
    // Without a host, before Create or after Destroy, the stored title answers; otherwise the
    // widget's own title counts.
    return Attr.Title;
}

void Window::SetCaption(const char* title) {
    Attr.Title = title != nullptr ? title : "";
    if (!host_) return;
    const QString text = QString::fromStdString(Attr.Title);
    if (host_->sub)
        host_->sub->setWindowTitle(text);
    else if (host_->outer)
        host_->outer->setWindowTitle(text);
    if (host_->icon_caption) host_->icon_caption->setText(text);
}

void Window::SetFocus() {
    if (!host_) return;
    if (host_->sub && host_->mdi == nullptr) {
        if (auto* area = host_->sub->mdiArea()) area->setActiveSubWindow(host_->sub);
    }
    QWidget* w = host_->client ? static_cast<QWidget*>(host_->client) : host_->outer.data();
    if (w != nullptr) w->setFocus();
}

void Window::InvalidateRect(bool erase) {
    if (!IsWindow()) return;
    paint_pending_ = true;
    // A request to erase sticks until the next paint: InvalidateRect(true) followed by
    // InvalidateRect(false) still erases.
    erase_pending_ = erase_pending_ || erase;
    // Several calls before the event loop runs share one posted paint. If UpdateWindow paints
    // earlier, the posted call finds nothing pending and does nothing.
    if (!host_->paint_posted) {
        host_->paint_posted = true;
        // The object can be deleted before its widget (which goes later): the
        // widget's tag tells whether this object still stands behind it.
        QWidget* widget = host_->outer;
        QTimer::singleShot(0, widget, [this, widget] {
            if (widget->property("fw_window").value<void*>() != this) return;
            if (host_) host_->paint_posted = false;
            UpdateWindow();
        });
    }
}

void Window::UpdateWindow() {
    if (paint_pending_ && IsWindow()) RunPaint();
}

void Window::RunPaint() {
    // Both flags are cleared before Paint runs, so an InvalidateRect made inside Paint stays
    // pending and brings another paint instead of being lost.
    paint_pending_ = false;
    PAINTSTRUCT ps;
    ps.fErase = erase_pending_;
    ps.rcPaint = GetClientRect();
    if (erase_pending_) surface_->Fill(class_ != nullptr ? class_->Background : RGB(255, 255, 255));
    erase_pending_ = false;
    HDC dc = CreateSurfaceDC(*surface_);
    Paint(dc, ps);
    ReleaseDC(dc);
}

Surface& Window::ClientSurface() {
    if (!surface_) surface_ = std::make_unique<Surface>(0, 0);
    return *surface_;
}

HDC Window::GetDC() {
    return CreateSurfaceDC(ClientSurface());
}

void Window::ReleaseDC(HDC dc) {
    DeleteDC(dc);
    const RECT dirty = ClientSurface().TakeDirtyRect();
    // Without a client widget the drawing stays in the surface alone.
    if (!dirty.Empty() && host_ && host_->client)
        host_->client->ShowChange(ImageOf(ClientSurface()), ToQRect(dirty));
}

bool Window::SetTimer(unsigned id, unsigned ms) {
    if (!host_) return false;
    return host_->timers->Start(id, ms);
}

bool Window::DelayTimer(unsigned id, int ms) {
    if (!host_) return false;
    return host_->timers->Delay(id, ms);
}

bool Window::KillTimer(unsigned id) {
    if (!host_) return false;
    return host_->timers->Kill(id);
}

long Window::SendMessage(unsigned id, std::uint16_t wparam, std::uint32_t lparam) {
    Msg msg{id, wparam, lparam, 0};
    Dispatch(msg);
    return msg.Result;
}

void Window::Dispatch(Msg& msg) {
    switch (msg.Id) {
        case WM_SIZE:
            HandleSize(msg);
            break;
        case WM_PAINT:
            HandlePaint();
            break;
        case WM_LBUTTONDOWN:
            WMLButtonDown(msg);
            break;
        case WM_LBUTTONDBLCLK:
            HandleLeftDoubleClick();
            break;
        case WM_RBUTTONDOWN:
            WMRButtonDown(msg);
            break;
        case WM_TIMER:
            WMTimer(msg);
            break;
        case WM_COMMAND:
            WMCommand(msg);
            break;
        case WM_CLOSE:
            WMClose(msg);
            break;
        case WM_DESTROY:
            WMDestroy(msg);
            break;
        default:
            break;
    }
    // The handler may have closed the window, hence the host check. The object itself is still
    // there, since ShutDownWindow schedules the deletion instead of deleting at once.
    if (ChangesWhatComesNext(msg.Id) && IsWindow() && host_->observer != nullptr)
        host_->observer->ChildChanged(*this);
}

void Window::HandleSize(Msg& msg) {
    // The low word holds the width and the high word the height: 0x02580320 gives 800 by 600.
    const int width = LoWord(msg.LParam);
    const int height = HiWord(msg.LParam);
    Surface& surface = ClientSurface();
    const bool redraw = class_ != nullptr && (class_->Style & (CS_HREDRAW | CS_VREDRAW)) != 0;
    if (surface.Width() != width || surface.Height() != height) {
        // A class that does not redraw keeps what it showed where it still fits.
        const QImage kept = redraw ? QImage() : ImageOf(surface).copy();
        // The old image must be copied before this. Growing from 200 to 300 pixels wide then
        // leaves the old picture at the left and 100 columns of background beside it; shrinking
        // crops it.
        surface.Resize(width, height);
        surface.Fill(class_ != nullptr ? class_->Background : RGB(255, 255, 255));
        if (!kept.isNull()) QPainter(&ImageOf(surface)).drawImage(0, 0, kept);
    }
    // The surface already has its new size here, so WMSize can draw on it. With redraw set, the
    // erasing paint posted next covers that drawing.
    WMSize(msg);
    if (redraw) InvalidateRect(true);
    if (host_ && host_->client) host_->client->update();
}

// Paints even when nothing was invalidated, unlike UpdateWindow, and also settles a paint that was
// still pending.
void Window::HandlePaint() {
    paint_pending_ = true;
    RunPaint();
}

// Only the minimised form takes double clicks: it restores.
void Window::HandleLeftDoubleClick() {
    if (IsIconic()) Show(SW_RESTORE);
}

void Window::SetupWindow() {}
void Window::Paint(HDC, PAINTSTRUCT&) {}
void Window::WMSize(Msg&) {}
void Window::WMLButtonDown(Msg&) {}
void Window::WMRButtonDown(Msg&) {}
void Window::WMTimer(Msg&) {}
void Window::WMCommand(Msg&) {}
// An override that does not call CloseWindow keeps the window open.
void Window::WMClose(Msg&) {
    CloseWindow();
}

void Window::WMDestroy(Msg&) {
    Application* app = Application::Current();
    if (app != nullptr && app->MainWindow == this) PostQuitMessage(0);
}

}  // namespace fw
