/*
 * Gives tests a way to the framework's internals: the widget getters go through HostPart with a
 * pointer to the member they want, and the others pass straight on to the framework.
 */
#include "framework/testing/host_view.h"

#include "host.h"
#include "icons_host.h"
#include "x_present.h"

namespace fw::testing {

void EnsureQtApplication() {
    // Qualified, since a plain call would find this function and recurse.
    fw::EnsureQtApplication();
}

namespace {

// One part of the window's host; null while the window has no host window.
template <class W>
W* HostPart(const Window& window, QPointer<W> Window::Host::*part) {
    const Window::Host* host = window.HostOf();
    // A QPointer turns null when its widget is deleted, so a widget already gone gives null too,
    // not a stale pointer.
    return host != nullptr ? (host->*part).data() : nullptr;
}

}  // namespace

QWidget* OuterWidget(const Window& window) {
    return HostPart(window, &Window::Host::outer);
}

QWidget* ClientWidgetOf(const Window& window) {
    return HostPart(window, &Window::Host::client);
}

QMdiSubWindow* SubWindowOf(const Window& window) {
    return HostPart(window, &Window::Host::sub);
}

QMdiArea* MdiAreaOf(const Window& window) {
    return HostPart(window, &Window::Host::mdi);
}

QLabel* IconCaptionOf(const Window& window) {
    return HostPart(window, &Window::Host::icon_caption);
}

QString IconResourcePath(std::string_view name, int colours) {
    return fw::IconResourcePath(name, colours);
}

QIcon IconOf(std::string_view name) {
    return fw::IconOf(name);
}

qsizetype MostPutBytes() {
    return kMostPutBytes;
}

}  // namespace fw::testing
