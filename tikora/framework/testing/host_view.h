#pragma once
// For tests: the Qt widgets behind window objects, to look at what the user
// sees (geometry, scroll bars, the title under an icon) and to send real
// input; the icon resources as Qt pictures. Only tests link this
// (tikora_framework_testing).

#include <QIcon>
#include <QString>
#include <string_view>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace fw {
class Window;
}

namespace fw::testing {

// Makes sure the host toolkit's application object exists, as the first
// window would.
void EnsureQtApplication();

// The outermost widget (top-level window, MDI sub-window or dialog); null
// while the window has no host window.
QWidget* OuterWidget(const Window& window);
// The widget that shows the client surface; null for frames and dialogs.
QWidget* ClientWidgetOf(const Window& window);
// An MDI child's sub-window; null for other windows.
QMdiSubWindow* SubWindowOf(const Window& window);
// An MDI frame's client area; null for other windows.
QMdiArea* MdiAreaOf(const Window& window);
// The title under a minimised MDI child; null while it is not minimised.
QLabel* IconCaptionOf(const Window& window);

// The resource path of an icon's 16- or 256-colour form, or empty when the
// program has no icon of that name.
QString IconResourcePath(std::string_view name, int colours = 16);
// Every form of the icon; a null icon for an unknown name.
QIcon IconOf(std::string_view name);

// The most bytes a change put straight into its X window may have; a larger
// one goes through Qt's flush.
qsizetype MostPutBytes();

}  // namespace fw::testing
