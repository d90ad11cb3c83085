#include "framework/placement.h"

#include "host.h"

namespace fw {

bool GetWindowPlacement(const Window& window, WINDOWPLACEMENT& placement) {
    const Window::Host* host = window.HostOf();
    if (host == nullptr || !host->sub) return false;
    // A minimised child shows its small form; its own frame waits for the restore.
    const QRect frame = host->iconic ? host->normal_geometry : host->sub->geometry();
    placement.showCmd = host->iconic               ? SW_SHOWMINIMIZED
                        : host->sub->isMaximized() ? SW_SHOWMAXIMIZED
                                                   : SW_SHOWNORMAL;
    placement.rcNormalPosition = {frame.left(), frame.top(), frame.left() + frame.width(),
                                  frame.top() + frame.height()};
    return true;
}

}  // namespace fw
