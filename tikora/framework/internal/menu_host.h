#pragma once
// Framework-internal: menus as Qt menu bars.

#include "framework/internal/framework_internal.h"

#include <QMenuBar>

#include "framework/menu.h"
#include "framework/window.h"

namespace fw {

// A menu bar whose commands arrive at `target` as WM_COMMAND.
QMenuBar* BuildMenuBar(const MenuTemplate& menu, Window& target, QWidget* parent);

// The QAction of a command in the bar (nested popups included), or null.
QAction* FindCommand(QMenuBar* bar, int command);

}  // namespace fw
