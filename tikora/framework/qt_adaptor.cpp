// The Qt side of window objects: the client widget that shows the retained
// surface and turns input into messages, timers, widget tags, deferred deletion.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "framework/gdi/qt_access.h"
#include "framework/host.h"

namespace fw {

namespace {

// Window objects waiting for the event loop to delete them.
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
    if (StartScriptedTimer(*this, id, ms)) {
        qt_ids_[id] = kScripted;
        return true;
    }
    const int qt_id = startTimer(static_cast<int>(ms), Qt::PreciseTimer);
    if (qt_id == 0) return false;
    qt_ids_[id] = qt_id;
    return true;
}

bool TimerObject::Kill(unsigned id) {
    const auto it = qt_ids_.find(id);
    if (it == qt_ids_.end()) return false;
    if (it->second == kScripted)
        KillScriptedTimer(*this, id);
    else
        killTimer(it->second);
    qt_ids_.erase(it);
    return true;
}

void TimerObject::KillAll() {
    while (!qt_ids_.empty()) Kill(qt_ids_.begin()->first);
}

void TimerObject::Fire(unsigned id) {
    if (owner_ != nullptr) owner_->SendMessage(WM_TIMER, static_cast<std::uint16_t>(id));
}

void TimerObject::timerEvent(QTimerEvent* event) {
    for (const auto& [id, qt_id] : qt_ids_) {
        if (qt_id == event->timerId()) {
            Fire(id);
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

}  // namespace fw
