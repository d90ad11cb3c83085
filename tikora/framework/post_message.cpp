#include "framework/post_message.h"

#include <QPointer>
#include <QTimer>

#include "host.h"

namespace fw {

bool PostMessage(Window& window, unsigned id, std::uint16_t wparam, std::uint32_t lparam) {
    const Window::Host* host = window.HostOf();
    if (host == nullptr || !host->outer) return false;
    QWidget* widget = host->outer;
    // The widget is the context: no call once it is deleted, and none once it
    // no longer belongs to a window object.
    QTimer::singleShot(0, widget, [widget, id, wparam, lparam] {
        if (Window* target = WindowOfWidget(widget)) target->SendMessage(id, wparam, lparam);
    });
    return true;
}

}  // namespace fw
