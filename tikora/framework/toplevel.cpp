// Hosts of windows that are not MDI children: top-level and popup windows.
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <optional>

#include "framework/mdi.h"
#include "host.h"
#include "icons_host.h"

namespace fw {
namespace {

// A window manager's frame is known only once it has framed the window:
// then the client shrinks by it, once, so the whole window keeps the size
// and place asked for. Without a window manager there is no frame and
// nothing to do.
class OuterGeometryKeeper : public QObject {
  public:
    OuterGeometryKeeper(QWidget& window, QSize outer, std::optional<QPoint> position)
        : QObject(&window), window_(&window), outer_(outer), position_(position) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show) return false;
        const QWindow* handle = window_->windowHandle();
        const QMargins frame = handle != nullptr ? handle->frameMargins() : QMargins();
        if (frame.isNull()) return false;
        window_->removeEventFilter(this);
        deleteLater();
        if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return false;
        window_->resize(outer_.shrunkBy(frame).expandedTo(QSize(1, 1)));
        if (position_) window_->move(*position_);  // moves the frame, not the client
        return false;
    }

  private:
    QWidget* window_;
    QSize outer_;
    std::optional<QPoint> position_;
};

}  // namespace

void PlaceTopLevel(QWidget& window, const WindowAttr& a) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desk = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QSize outer(a.Width == CW_USEDEFAULT ? desk.width() * 3 / 4 : a.Width,
                      a.Height == CW_USEDEFAULT ? desk.height() * 3 / 4 : a.Height);
    std::optional<QPoint> position;
    if (a.X != CW_USEDEFAULT && a.Y != CW_USEDEFAULT) position = QPoint(a.X, a.Y);
    window.resize(outer);
    if (position) window.move(*position);
    if (!window.windowFlags().testFlag(Qt::FramelessWindowHint))
        new OuterGeometryKeeper(window, outer, position);
}

bool CreateTopLevelHost(Window& window) {
    Window::Host& host = *window.HostOf();
    const WindowAttr& a = window.Attr;
    QWidget* owner = nullptr;
    if (window.Parent() != nullptr && window.Parent()->HostOf() != nullptr)
        owner = window.Parent()->HostOf()->outer;
    auto* w = new ClientWidget(window, owner);
    Qt::WindowFlags flags = Qt::Window;
    if ((a.Style & WS_POPUP) && (a.Style & WS_CAPTION) != WS_CAPTION)
        flags |= Qt::FramelessWindowHint;
    w->setWindowFlags(flags);
    w->setWindowTitle(QString::fromStdString(a.Title));
    host.outer = w;
    host.client = w;

    if (a.Style & WS_MAXIMIZE) {
        QScreen* screen = QGuiApplication::primaryScreen();
        // Covers the screen, as a maximised popup does.
        w->setGeometry(screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768));
    } else {
        PlaceTopLevel(*w, a);
    }
    return true;
}

void ShowAfterCreate(Window& window) {
    Window::Host& host = *window.HostOf();
    if (host.sub) {
        if (window.Attr.Style & WS_MINIMIZE)
            window.Show(SW_MINIMIZE);
        else if (window.Attr.Style & WS_MAXIMIZE)
            window.Show(SW_SHOWMAXIMIZED);
        else
            window.Show(SW_SHOW);
        return;
    }
    if ((window.Attr.Style & WS_VISIBLE) && host.outer) host.outer->show();
}

}  // namespace fw
