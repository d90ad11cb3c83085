// The Qt side of window objects: the client widget that shows the retained
// surface and turns input into messages, timers, widget tags, deferred deletion.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "framework/gdi/qt_access.h"
#include "framework/host.h"

namespace fw {

namespace {

// Qt's coarse timers may be 5 % off: a few ms for the next step, but up to
// 50 ms a second ahead, which would show a change a step late.
constexpr int kCoarseUpTo = 50;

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

std::int64_t Window::TimerClockMillis() {
    std::int64_t now = 0;
    if (ScriptedTimerMillis(now)) return now;
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool TimerObject::Start(unsigned id, unsigned ms) {
    if (!TimerCreationAllowed()) return false;
    Kill(id);
    if (StartScriptedTimer(*this, id, ms)) {
        timers_[id] = {0, true, false};
        return true;
    }
    const int qt_id = startTimer(static_cast<int>(ms), Qt::PreciseTimer);
    if (qt_id == 0) return false;
    timers_[id] = {qt_id, false, false};
    return true;
}

bool TimerObject::Delay(unsigned id, int ms) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) return false;
    Running& timer = it->second;
    timer.once = true;
    if (timer.scripted) {
        DelayScriptedTimer(*this, id, ms);
        return true;
    }
    if (timer.qt_id != 0) killTimer(timer.qt_id);
    timer.qt_id = 0;
    if (ms >= 0)
        timer.qt_id = startTimer(ms, ms <= kCoarseUpTo ? Qt::CoarseTimer : Qt::PreciseTimer);
    return true;
}

bool TimerObject::Kill(unsigned id) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) return false;
    if (it->second.scripted)
        KillScriptedTimer(*this, id);
    else if (it->second.qt_id != 0)
        killTimer(it->second.qt_id);
    timers_.erase(it);
    return true;
}

void TimerObject::KillAll() {
    while (!timers_.empty()) Kill(timers_.begin()->first);
}

void TimerObject::Fire(unsigned id) {
    if (owner_ != nullptr) owner_->SendMessage(WM_TIMER, static_cast<std::uint16_t>(id));
}

void TimerObject::timerEvent(QTimerEvent* event) {
    for (auto& [id, timer] : timers_) {
        if (timer.scripted || timer.qt_id != event->timerId()) continue;
        if (timer.once) {
            killTimer(timer.qt_id);
            timer.qt_id = 0;
        }
        Fire(id);
        return;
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
