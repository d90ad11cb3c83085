#include "framework/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <map>

#include "framework/application.h"
#include "framework/class_registry.h"
#include "framework/dialog.h"
#include "framework/gdi/qt_access.h"
#include "framework/host.h"
#include "framework/mdi.h"

namespace fw {

namespace {

std::vector<Window*> doomed;
bool flush_posted = false;

std::uint32_t SizeParam(int w, int h) {
    return MakeLong(static_cast<std::uint16_t>(std::max(w, 0)),
                    static_cast<std::uint16_t>(std::max(h, 0)));
}

std::uint32_t PointParam(const QPoint& p) {
    return MakeLong(static_cast<std::uint16_t>(p.x()), static_cast<std::uint16_t>(p.y()));
}

}  // namespace

QRect ToQRect(const RECT& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// ---- widget tags and deferred deletion ---------------------------------------

void TagWidget(QWidget* widget, Window* window) {
    widget->setProperty("fw_window", QVariant::fromValue(static_cast<void*>(window)));
}

Window* WindowOfWidget(QWidget* widget) {
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant v = w->property("fw_window");
        if (v.isValid()) return static_cast<Window*>(v.value<void*>());
    }
    return nullptr;
}

void ScheduleDelete(Window* window) {
    if (std::find(doomed.begin(), doomed.end(), window) == doomed.end()) doomed.push_back(window);
    if (!flush_posted && QCoreApplication::instance() != nullptr) {
        flush_posted = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] { FlushDeletes(); });
    }
}

void FlushDeletes() {
    flush_posted = false;
    while (!doomed.empty()) {
        Window* w = doomed.back();
        doomed.pop_back();
        delete w;
    }
}

void ForgetDelete(Window* window) {
    std::erase(doomed, window);
}

// ---- Qt widgets ------------------------------------------------------------------

ClientWidget::ClientWidget(Window& owner, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    TagWidget(this, &owner);
}

void ClientWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect r = event->rect();
    Window* owner = WindowOfWidget(this);
    if (owner == nullptr) {
        painter.fillRect(r, Qt::black);
        return;
    }
    owner->UpdateWindow();
    const QImage& image = ImageOf(owner->ClientSurface());
    painter.drawImage(r.topLeft(), image, r);
    // Beyond the surface (a size change not yet seen): leave nothing stale.
    const QRegion rest = QRegion(r).subtracted(QRegion(image.rect()));
    for (const QRect& part : rest) painter.fillRect(part, Qt::black);
}

void ClientWidget::resizeEvent(QResizeEvent*) {
    Window* owner = WindowOfWidget(this);
    if (owner == nullptr || owner->HostOf() == nullptr || owner->HostOf()->suppress_size) return;
    const bool iconic = owner->IsIconic();
    const bool maximised = owner->HostOf()->sub ? owner->HostOf()->sub->isMaximized()
                                                : (window()->windowState() & Qt::WindowMaximized);
    owner->SendMessage(WM_SIZE,
                       iconic ? SIZE_MINIMIZED : (maximised ? SIZE_MAXIMIZED : SIZE_RESTORED),
                       SizeParam(width(), height()));
}

void ClientWidget::mousePressEvent(QMouseEvent* event) {
    Window* owner = WindowOfWidget(this);
    if (owner == nullptr) return;
    const std::uint32_t at = PointParam(event->position().toPoint());
    if (event->button() == Qt::LeftButton) owner->SendMessage(WM_LBUTTONDOWN, 1, at);
    if (event->button() == Qt::RightButton) owner->SendMessage(WM_RBUTTONDOWN, 2, at);
}

void ClientWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    Window* owner = WindowOfWidget(this);
    if (owner == nullptr) return;
    // Only the minimised form knows double clicks (it restores); for a class
    // without double clicks, the second press is one more button-down.
    if (owner->IsIconic()) {
        if (event->button() == Qt::LeftButton)
            owner->SendMessage(WM_LBUTTONDBLCLK, 1, PointParam(event->position().toPoint()));
        return;
    }
    mousePressEvent(event);
}

void ClientWidget::closeEvent(QCloseEvent* event) {
    // The object decides; the widget goes when the object destroys it.
    event->ignore();
    if (Window* owner = WindowOfWidget(this)) owner->SendMessage(WM_CLOSE);
}

bool TimerObject::Start(unsigned id, unsigned ms) {
    if (!TimerCreationAllowed()) return false;
    Kill(id);
    const int qt_id = startTimer(static_cast<int>(ms), Qt::PreciseTimer);
    if (qt_id == 0) return false;
    qt_ids_[id] = qt_id;
    return true;
}

bool TimerObject::Kill(unsigned id) {
    const auto it = qt_ids_.find(id);
    if (it == qt_ids_.end()) return false;
    killTimer(it->second);
    qt_ids_.erase(it);
    return true;
}

void TimerObject::KillAll() {
    for (const auto& [id, qt_id] : qt_ids_) killTimer(qt_id);
    qt_ids_.clear();
}

void TimerObject::timerEvent(QTimerEvent* event) {
    for (const auto& [id, qt_id] : qt_ids_) {
        if (qt_id == event->timerId()) {
            if (owner_ != nullptr) owner_->SendMessage(WM_TIMER, static_cast<std::uint16_t>(id));
            return;
        }
    }
}

Window::Host::~Host() {
    timers->KillAll();
    timers->Detach();
    timers->deleteLater();
    if (icon_caption) icon_caption->deleteLater();
    for (QWidget* w :
         {static_cast<QWidget*>(client), static_cast<QWidget*>(sub), static_cast<QWidget*>(outer)})
        if (w != nullptr) TagWidget(w, nullptr);
    if (outer) {
        outer->hide();
        outer->deleteLater();
    }
}

// ---- Window ------------------------------------------------------------------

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
    if (!surface_) surface_ = std::make_unique<Surface>(0, 0);

    bool made = false;
    if (auto* frame = dynamic_cast<MDIFrame*>(this)) {
        made = CreateFrameHost(*frame);
    } else if (auto* dialog = dynamic_cast<Dialog*>(this)) {
        made = CreateDialogHost(*dialog);
    } else if (MDIFrame* frame = MdiFrameOf(this)) {
        made = CreateMdiChildHost(*frame, *this);
    } else {
        made = CreateTopLevelHost(*this);
    }
    if (!made) {
        host_.reset();
        return false;
    }
    SetupWindow();
    if (!IsWindow()) return false;  // set-up may have given up
    ShowAfterCreate(*this);
    return true;
}

bool Window::CloseWindow() {
    if (!CanClose()) return false;
    ShutDownWindow();
    return true;
}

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
    for (Window* child : std::vector<Window*>(children_))
        if (child->IsWindow() && !child->CanClose()) return false;
    return true;
}

void Window::Destroy() {
    if (!IsWindow()) return;
    SendMessage(WM_DESTROY);
    for (Window* child : std::vector<Window*>(children_)) child->Destroy();
    DestroyHost();
}

void Window::DestroyHost() {
    if (!host_) return;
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
    erase_pending_ = erase_pending_ || erase;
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
    if (!dirty.Empty() && host_ && host_->client) host_->client->update(ToQRect(dirty));
}

bool Window::SetTimer(unsigned id, unsigned ms) {
    if (!host_) return false;
    return host_->timers->Start(id, ms);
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
        case WM_SIZE: {
            const int w = LoWord(msg.LParam);
            const int h = HiWord(msg.LParam);
            Surface& s = ClientSurface();
            const bool redraw =
                class_ != nullptr && (class_->Style & (CS_HREDRAW | CS_VREDRAW)) != 0;
            if (s.Width() != w || s.Height() != h) {
                // A class that does not redraw keeps what it showed where it still fits.
                const QImage kept = redraw ? QImage() : ImageOf(s).copy();
                s.Resize(w, h);
                s.Fill(class_ != nullptr ? class_->Background : RGB(255, 255, 255));
                if (!kept.isNull()) QPainter(&ImageOf(s)).drawImage(0, 0, kept);
            }
            WMSize(msg);
            if (redraw) InvalidateRect(true);
            if (host_ && host_->client) host_->client->update();
            break;
        }
        case WM_PAINT:
            paint_pending_ = true;
            RunPaint();
            break;
        case WM_LBUTTONDOWN:
            WMLButtonDown(msg);
            break;
        case WM_LBUTTONDBLCLK:
            if (IsIconic()) Show(SW_RESTORE);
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
}

void Window::SetupWindow() {}
void Window::Paint(HDC, PAINTSTRUCT&) {}
void Window::WMSize(Msg&) {}
void Window::WMLButtonDown(Msg&) {}
void Window::WMRButtonDown(Msg&) {}
void Window::WMTimer(Msg&) {}
void Window::WMCommand(Msg&) {}
void Window::WMClose(Msg&) {
    CloseWindow();
}

void Window::WMDestroy(Msg&) {
    Application* app = Application::Current();
    if (app != nullptr && app->MainWindow == this) PostQuitMessage(0);
}

}  // namespace fw
