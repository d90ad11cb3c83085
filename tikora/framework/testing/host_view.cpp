#include "framework/testing/host_view.h"

#include "host.h"
#include "icons_host.h"
#include "x_present.h"

namespace fw::testing {

void EnsureQtApplication() {
    fw::EnsureQtApplication();
}

QWidget* OuterWidget(const Window& window) {
    const Window::Host* host = window.HostOf();
    return host != nullptr ? host->outer.data() : nullptr;
}

QWidget* ClientWidgetOf(const Window& window) {
    const Window::Host* host = window.HostOf();
    return host != nullptr ? host->client.data() : nullptr;
}

QMdiSubWindow* SubWindowOf(const Window& window) {
    const Window::Host* host = window.HostOf();
    return host != nullptr ? host->sub.data() : nullptr;
}

QMdiArea* MdiAreaOf(const Window& window) {
    const Window::Host* host = window.HostOf();
    return host != nullptr ? host->mdi.data() : nullptr;
}

QLabel* IconCaptionOf(const Window& window) {
    const Window::Host* host = window.HostOf();
    return host != nullptr ? host->icon_caption.data() : nullptr;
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
