#include "textui/menu_logic.h"

#include "console/keys.h"
#include "textui/layout.h"

namespace textui {

namespace {

// Without a zero byte find gives npos, and substr then keeps the whole list.
std::string_view until_zero(std::string_view list) {
    return list.substr(0, list.find('\0'));
}

}  // namespace

// The result points into the caller's text, which has to stay alive as long as it is used. An
// empty item gives an empty view, while nullopt means k is below 1 or past the last LF.
std::optional<std::string_view> list_entry(std::string_view list, int k) {
    list = until_zero(list);
    std::size_t begin = 0;
    for (int i = 1; k >= 1; ++i) {
        const std::size_t end = list.find('\n', begin);
        if (end == std::string_view::npos) return std::nullopt;
        if (i == k) return list.substr(begin, end - begin);
        begin = end + 1;
    }
    return std::nullopt;
}

menu_measure measure_items(std::string_view list) {
    list = until_zero(list);
    menu_measure m;
    std::size_t begin = 0;
    for (std::size_t end; (end = list.find('\n', begin)) != std::string_view::npos;
         begin = end + 1) {
        ++m.count;
        if (static_cast<int>(end - begin) > m.longest) m.longest = static_cast<int>(end - begin);
    }
    return m;
}

menu_layout place_menu(int column, int row, std::string_view items) {
    const menu_measure m = measure_items(items);
    const int width = m.longest;
    const int count = m.count;
    // A column left of the screen centres, as for the text boxes.
    if (column <= 0 || !fits_across(column, width)) column = centred_column(width);
    if (row == 0 && count < status_row - title_row - 2) row = centred_row(count);
    if (row <= title_row) row = title_row + 1;

    menu_layout layout;
    if (width == 0 || count == 0) return layout;
    int visible = count;
    if (row + count + 1 >= status_row) visible = status_row - 2 - row;
    layout.geometry = {column, row, column + width + 3, row + visible + 1, count, width, visible};
    // An item over 76 characters, or a row past 22, leaves no room for the box.
    const bool fits = fits_across(column, width) && visible >= 1;
    layout.placement = fits ? menu_placement::placed : menu_placement::unfit;
    return layout;
}

namespace {

void redraw_normal(const menu_state& s, menu_view& view) {
    view.draw_item(s.highlighted, s.highlighted - s.scrolled, interior_attribute);
}

void show(const menu_state& s, menu_view& view) {
    view.draw_item(s.highlighted, s.highlighted - s.scrolled, field_attribute);
    view.show_help(s.highlighted);
}

void key_up(menu_state& s, menu_view& view) {
    if (s.highlighted - s.scrolled > 1) {
        redraw_normal(s, view);
        --s.highlighted;
        show(s, view);
    } else if (s.scrolled > 0) {
        redraw_normal(s, view);
        --s.highlighted;
        --s.scrolled;
        view.insert_first_row();
        show(s, view);
    }
}

void key_down(menu_state& s, menu_view& view) {
    if (s.highlighted - s.scrolled < s.visible) {
        redraw_normal(s, view);
        ++s.highlighted;
        show(s, view);
    } else if (s.scrolled + s.visible < s.count) {
        redraw_normal(s, view);
        ++s.highlighted;
        ++s.scrolled;
        view.delete_first_row();
        show(s, view);
    }
}

// Moves up visible - 1 items, first inside the box and then by scrolling. With 5 rows, item 8 in
// row 3 reaches row 1 as item 6 after two steps, and the other two scroll to item 4.
void page_up(menu_state& s, menu_view& view) {
    if (s.highlighted <= 1) return;
    redraw_normal(s, view);
    int k = s.visible - 1;
    for (; s.highlighted - s.scrolled > 1 && k > 0; --k) --s.highlighted;
    for (; s.scrolled > 0 && k > 0; --k) {
        view.draw_item(s.highlighted, s.highlighted - s.scrolled, interior_attribute);
        --s.highlighted;
        --s.scrolled;
        view.insert_first_row();
    }
    show(s, view);
}

void page_down(menu_state& s, menu_view& view) {
    if (s.highlighted >= s.count) return;
    redraw_normal(s, view);
    int k = s.visible - 1;
    for (; s.highlighted - s.scrolled < s.visible && k > 0; --k) ++s.highlighted;
    for (; s.scrolled + s.visible < s.count && k > 0; --k) {
        ++s.highlighted;
        ++s.scrolled;
        view.delete_first_row();
        // Drawn after the shift, because the new item belongs in the row freed at the bottom.
        view.draw_item(s.highlighted, s.visible, interior_attribute);
    }
    show(s, view);
}

}  // namespace

menu_outcome apply_menu_key(menu_state& state, std::uint16_t key, menu_view& view) {
    if (console::key::IsEnter(key)) return menu_outcome::chosen;
    if (console::key::IsEsc(key)) return menu_outcome::left;
    switch (key) {
        case console::key::Up:
            key_up(state, view);
            break;
        case console::key::Down:
            key_down(state, view);
            break;
        case console::key::PgUp:
            page_up(state, view);
            break;
        case console::key::PgDn:
            page_down(state, view);
            break;
        default:
            break;
    }
    return menu_outcome::running;
}

}  // namespace textui
