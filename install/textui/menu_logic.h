#pragma once
// The console-free half of the selection menus: measuring and placing the box
// over an item list, and the key table that moves the highlight and scrolls.

#include <cstdint>
#include <optional>
#include <string_view>

namespace textui {

// Item k (from 1) of a list in which every item ends with LF; a zero byte
// ends the list and text after the last LF belongs to no item.
std::optional<std::string_view> list_entry(std::string_view list, int k);

struct menu_measure {
    int count = 0;    // items
    int longest = 0;  // characters of the longest item
};
menu_measure measure_items(std::string_view list);

// The box of a menu: outer rectangle, the list's measure and the number of
// item rows the box shows.
struct menu_geometry {
    int left = 0, top = 0, right = 0, bottom = 0;
    int count = 0;
    int longest = 0;
    int visible = 0;
};

enum class menu_placement { placed, empty, unfit };
struct menu_layout {
    menu_placement placement = menu_placement::empty;
    menu_geometry geometry;
};

// Column and row 0 centre the box; `empty` for no item or only empty ones,
// `unfit` when the box cannot stand inside the work area.
menu_layout place_menu(int column, int row, std::string_view items);

struct menu_state {
    int highlighted = 1;  // item number, from 1
    int scrolled = 0;     // items scrolled off above the first row
    int visible = 1;      // item rows of the box
    int count = 1;        // items in the list
};

// What the key table does to the screen, in interior rows from 1.
class menu_view {
  public:
    virtual ~menu_view() = default;
    virtual void draw_item(int item, int row, std::uint8_t attribute) = 0;
    // Shows the help of the item just highlighted; nothing for a plain list.
    virtual void show_help(int item) = 0;
    virtual void insert_first_row() = 0;
    virtual void delete_first_row() = 0;
};

enum class menu_outcome { running, chosen, left };

// Acts on one key word; `chosen` means Enter (the result is state.highlighted), `left`
// means Esc.
menu_outcome apply_menu_key(menu_state& state, std::uint16_t key, menu_view& view);

}  // namespace textui
