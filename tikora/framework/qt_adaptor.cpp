// The Qt side of window objects: the client widget that shows the retained
// surface and turns input into messages, timers, widget tags, deferred deletion.

#include <QBackingStore>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstring>

#include "host.h"
#include "qt_access.h"
#include "testing_seam.h"
#include "x_present.h"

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

// Client paint events running: the backing store is Qt's until they end.
int painting = 0;

// The part of `area` (widget coordinates) that shows `widget` itself: inside
// every parent, under no sibling stacked above it or its parents and under no
// child of its own. Any widget counts as covering, whether it paints all of
// its rectangle or not.
QRegion Uncovered(const QWidget& widget, const QRect& area) {
    QRegion shown = area;
    const auto cover = [&shown](const QObject* object, const QPoint& origin) {
        const auto* w = qobject_cast<const QWidget*>(object);
        if (w == nullptr || w->isWindow() || w->isHidden()) return;
        const QRect over = w->geometry().translated(origin);
        if (over.intersects(shown.boundingRect())) shown -= over;
    };
    for (const QObject* child : widget.children()) cover(child, QPoint());
    // `origin`: where the parent's (0, 0) lies in the widget's coordinates.
    QPoint origin;
    for (const QWidget* w = &widget; !w->isWindow() && !shown.isEmpty(); w = w->parentWidget()) {
        const QWidget& parent = *w->parentWidget();
        origin -= w->pos();
        shown &= QRect(origin, parent.size());
        const QObjectList& siblings = parent.children();
        for (auto it = siblings.begin() + siblings.indexOf(w) + 1; it != siblings.end(); ++it)
            cover(*it, origin);
    }
    return shown;
}

// The backing store's pixels, where they are an image of RGB32 words.
QImage* StoreImage(QBackingStore& store) {
    QPaintDevice* device = store.paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format f = image->format();
    // An opaque RGB32 pixel is the same word in all three.
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
                   f == QImage::Format_ARGB32_Premultiplied
               ? image
               : nullptr;
}

// Copies `part` (widget coordinates) of `image` to the backing store at `at`.
bool CopyToStore(QBackingStore& store, const QImage& image, const QRegion& part, const QPoint& at) {
    QImage* out = StoreImage(store);
    if (out == nullptr || !out->rect().contains(part.boundingRect().translated(at))) return false;
    uchar* bits = out->bits();
    const qsizetype stride = out->bytesPerLine();
    for (const QRect& r : part) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(bits + (y + at.y()) * stride + (r.left() + at.x()) * 4,
                        image.constScanLine(y) + r.left() * 4, r.width() * 4);
    }
    return true;
}

// What ShowDirect tells the backing store it paints. On X, Qt adds what it is
// told to the part it has still to send to its server-side copy, kept until
// its own next flush there, twice for every change; told the client's whole
// rectangle, it finds each later change already inside at once. Only where
// the store is opaque: where it has alpha, Qt clears what it is told of.
QRegion PaintedRegion(QBackingStore& store, const QWidget& client, const QPoint& at,
                      const QRegion& there) {
    const QImage* pixels = StoreImage(store);
    if (!PutsToX() || pixels == nullptr || pixels->format() != QImage::Format_RGB32) return there;
    return QRect(at, client.size());
}

// Copies what shows of `part` straight to the screen and has Qt repaint the
// covered rest; false where only Qt's repaint can show it. The backing store
// gets the pixels too: Qt's later flushes show them from there.
bool ShowDirect(QWidget& client, const QImage& image, const QRect& part) {
    if (painting > 0 || !client.isVisible() || image.format() != QImage::Format_RGB32) return false;
    QWidget* top = client.window();
    QWindow* handle = top->windowHandle();
    QBackingStore* store = client.backingStore();
    if (handle == nullptr || !handle->isExposed() || store == nullptr ||
        handle->devicePixelRatio() != 1)
        return false;
    const QRegion shown = Uncovered(client, part);
    if (shown.isEmpty()) return false;
    const QPoint at = client.mapTo(top, QPoint(0, 0));
    const QRegion there = shown.translated(at);
    store->beginPaint(PaintedRegion(*store, client, at, there));
    const bool copied = CopyToStore(*store, image, shown, at);
    store->endPaint();
    if (!copied) return false;
    if (!PutToX(*handle, image, shown, at)) store->flush(there, handle);
    if (shown != part)
        for (const QRect& r : QRegion(part) - shown) client.update(r);
    return true;
}

}  // namespace

void ClientWidget::ShowChange(const QImage& image, const QRect& changed) {
    const QRect part = changed & image.rect() & rect();
    if (!part.isEmpty() && !ShowDirect(*this, image, part)) update(part);
}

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
    ++painting;
    const auto done = qScopeGuard([] { --painting; });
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
