/*
 * Shows a list of items in a framed box and lets the user pick one by key. run_menu places and
 * draws the box, then feeds keys to apply_menu_key, which keeps the selection in menu_state and
 * draws changes through console_menu_view. The result is the item's number from 1, 0 when the user
 * leaves, or -1 when there is nothing to list.
 */
#include "textui/menu.h"

#include "console/console.h"
#include "textui/box.h"
#include "textui/fatal_error.h"
#include "textui/layout.h"
#include "textui/menu_logic.h"
#include "textui/screen.h"

namespace textui {

namespace {

// Connects the key logic to the real console. It holds views and a pointer, not copies, so the
// texts must outlive the menu.
class console_menu_view final : public menu_view {
  public:
    console_menu_view(std::string_view items, const std::string_view* helps)
        : items_(items), helps_(helps) {}

    void draw_item(int item, int row, std::uint8_t attribute) override {
        draw_item_line(item, row, items_, attribute);
    }
    void show_help(int item) override {
        if (helps_ != nullptr) show_item_help(item, *helps_);
    }
    // Pushes the rows of the window down and leaves row 1 blank for an item to be drawn there.
    void insert_first_row() override {
        console::Active().GotoXY(1, 1);
        console::Active().InsLine();
    }
    // Moves the other rows up by one, which frees the last row of the window.
    void delete_first_row() override {
        console::Active().GotoXY(1, 1);
        console::Active().DelLine();
    }

  private:
    std::string_view items_;
    const std::string_view* helps_;
};

// Both forms; `helps` is null for the plain list.
int run_menu(int column, int row, std::string_view items, const std::string_view* helps) {
    const menu_layout layout = place_menu(column, row, items);
    if (layout.placement == menu_placement::empty) return -1;
    // fatal_error does not return, so the geometry below is used only for a menu that fits.
    if (layout.placement == menu_placement::unfit) fatal_error("Undefinierter Menuaufbau!");
    const menu_geometry& g = layout.geometry;

    box_handle box = open_box(g.left, g.top, g.right, g.bottom, frame_attribute);
    console_menu_view view(items, helps);
    view.draw_item(1, 1, field_attribute);
    view.show_help(1);
    // Only the rows that fit are drawn; further items appear when the list scrolls.
    for (int k = 2; k <= g.visible; ++k) view.draw_item(k, k, interior_attribute);

    menu_state state{1, 0, g.visible, g.count};
    for (;;) {
        switch (apply_menu_key(state, console::Active().GetKey(), view)) {
            case menu_outcome::chosen:
                close_box(std::move(box));
                return state.highlighted;
            case menu_outcome::left:
                close_box(std::move(box));
                return 0;
            case menu_outcome::running:
                break;
        }
    }
}

}  // namespace

int choose_from_menu(int column, int row, std::string_view items, std::string_view helps) {
    // A pointer tells an empty help text from no help at all; it stays valid because run_menu
    // returns before the parameter ends.
    return run_menu(column, row, items, &helps);
}

int choose_from_list(int column, int row, std::string_view items) {
    return run_menu(column, row, items, nullptr);
}

void draw_item_line(int n, int row, std::string_view items, std::uint8_t attribute) {
    console::Console& con = console::Active();
    con.GotoXY(1, row);
    con.TextAttr(attribute);
    // Clearing after the attribute is set colours the whole row, so the highlight is a bar across
    // the box and no rest of a longer item remains.
    con.ClrEol();
    con.PutCh(' ');
    // A number without an entry gives a blank row.
    con.CPuts(list_entry(items, n).value_or(std::string_view{}));
}

void show_item_help(int n, std::string_view helps) {
    show_status(list_entry(helps, n).value_or(std::string_view{}));
}

}  // namespace textui
