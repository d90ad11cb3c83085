// Hosts of windows that are not MDI children: top-level and popup windows.
#include <QGuiApplication>
#include <QScreen>

#include "framework/host.h"
#include "framework/icons_host.h"
#include "framework/mdi.h"

namespace fw {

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

    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desk = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
    if (a.Style & WS_MAXIMIZE) {
        w->setGeometry(desk);  // covers the screen, as a maximised popup does
    } else {
        const int width = a.Width == CW_USEDEFAULT ? desk.width() * 3 / 4 : a.Width;
        const int height = a.Height == CW_USEDEFAULT ? desk.height() * 3 / 4 : a.Height;
        w->resize(width, height);
        if (a.X != CW_USEDEFAULT && a.Y != CW_USEDEFAULT) w->move(a.X, a.Y);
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
