/*
 * Keeps menu templates by id and turns them into Qt menu bars. BuildMenuBar walks a template, with
 * AddItems calling itself for nested popups, and stores each command number in its QAction.
 * Choosing an entry sends that number to the target window as WM_COMMAND, and FindCommand uses the
 * same number to find the action again.
 */
#include "framework/menu.h"

#include <QMenu>
#include <QPointer>
#include <map>

#include "menu_host.h"

namespace fw {
namespace {

// Made on first use, so a menu can be registered during static initialisation.
std::map<int, MenuTemplate>& Menus() {
    static std::map<int, MenuTemplate> menus;
    return menus;
}

void AddItems(QMenu* menu, const std::vector<MenuItem>& items, Window& target) {
    for (const MenuItem& item : items) {
        if (item.Flags & MF_SEPARATOR) {
            menu->addSeparator();
        } else if (!item.Popup.empty()) {
            AddItems(menu->addMenu(QString::fromStdString(item.Text)), item.Popup, target);
        } else {
            QAction* action = menu->addAction(QString::fromStdString(item.Text));
            action->setData(item.Command);
            action->setEnabled(!(item.Flags & MF_GRAYED));
            // The number must fit 16 bits: 70000 would arrive as 4464. The target is held as a
            // plain pointer and must outlive the menu's use.
            const int command = item.Command;
            Window* w = &target;
            QObject::connect(action, &QAction::triggered, menu, [w, command] {
                w->SendMessage(WM_COMMAND, static_cast<std::uint16_t>(command));
            });
        }
    }
}

QAction* FindIn(const QList<QAction*>& actions, int command) {
    for (QAction* a : actions) {
        if (a->menu() != nullptr) {
            // Depth first, so the first of two entries with one number wins.
            if (QAction* found = FindIn(a->menu()->actions(), command)) return found;
        } else if (!a->isSeparator() && a->data().isValid() && a->data().toInt() == command) {
            return a;
        }
    }
    return nullptr;
}

}  // namespace

void RegisterMenuResource(const MenuTemplate& menu) {
    Menus()[menu.Id] = menu;
}

const MenuTemplate* LoadMenu(int id) {
    const auto it = Menus().find(id);
    // The pointer stays valid as other menus are added; registering this id again changes what it
    // points to.
    return it == Menus().end() ? nullptr : &it->second;
}

QMenuBar* BuildMenuBar(const MenuTemplate& menu, Window& target, QWidget* parent) {
    auto* bar = new QMenuBar(parent);
    for (const MenuItem& item : menu.Items) {
        if (!item.Popup.empty()) {
            AddItems(bar->addMenu(QString::fromStdString(item.Text)), item.Popup, target);
        } else {
            QAction* action = bar->addAction(QString::fromStdString(item.Text));
            action->setData(item.Command);
            const int command = item.Command;
            Window* w = &target;
            QObject::connect(action, &QAction::triggered, bar, [w, command] {
                w->SendMessage(WM_COMMAND, static_cast<std::uint16_t>(command));
            });
        }
    }
    return bar;
}

QAction* FindCommand(QMenuBar* bar, int command) {
    return bar == nullptr ? nullptr : FindIn(bar->actions(), command);
}

}  // namespace fw
