#pragma once
// Menus as resource data. A module writes its menu as a MenuTemplate and
// registers it; windows load it by id.

#include <string>
#include <vector>

namespace fw {

constexpr unsigned MF_GRAYED = 0x0001;
constexpr unsigned MF_SEPARATOR = 0x0800;

struct MenuItem {
    std::string Text;  // "&" marks the access key
    int Command = 0;
    unsigned Flags = 0;
    std::vector<MenuItem> Popup;  // non-empty: a popup with these items
};

struct MenuTemplate {
    int Id = 0;
    std::vector<MenuItem> Items;  // the menu bar
};

// Keeps a copy; a later registration with the same id replaces it.
void RegisterMenuResource(const MenuTemplate& menu);
// The registered menu, or null.
const MenuTemplate* LoadMenu(int id);

}  // namespace fw
