#pragma once
// Selection menus: a framed list with a highlight bar moved by the arrow and
// page keys, scrolling inside its box. The item list ends every item with LF.

#include <cstdint>
#include <string_view>

namespace textui {

// Column and row 0 centre the box. Returns the chosen item (from 1), 0 for
// Esc, -1 for a list with no item or only empty items. An item that cannot
// fit the screen ends the program through fatal_error. The menu form shows
// help entry k on the status row while item k is highlighted and leaves the
// last one there; the list form never writes the status row.
int choose_from_menu(int column, int row, std::string_view items, std::string_view helps);
int choose_from_list(int column, int row, std::string_view items);

// Item n of the list as a full-width bar in `row` of the active window.
void draw_item_line(int n, int row, std::string_view items, std::uint8_t attribute);
// Entry n of the help list on the status row.
void show_item_help(int n, std::string_view helps);

}  // namespace textui
