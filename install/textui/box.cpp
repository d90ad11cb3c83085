#include "textui/box.h"

#include <new>
#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "textui/fatal_error.h"
#include "textui/screen.h"

namespace textui {

namespace {

using namespace console::literals;

constexpr int kLastWorkRow = status_row - 1;

// fatal_error does not return, so code after a call can rely on the memory being there.
void out_of_memory() {
    fatal_error(u8"Speicherplatz reicht nicht aus..."_cp437);
}

// One frame row: the two ends and `inner` edge characters between them.
std::string frame_row(std::uint8_t first, std::uint8_t last, int inner) {
    std::string row(static_cast<std::size_t>(inner) + 2, static_cast<char>(frame_horizontal));
    row.front() = static_cast<char>(first);
    row.back() = static_cast<char>(last);
    return row;
}

}  // namespace

box_handle open_box(int left, int top, int right, int bottom, std::uint8_t attribute) {
    if (left < 1 || right > console::kColumns || top < 1 || bottom > kLastWorkRow ||
        right - left < 2 || bottom - top < 2)
        return nullptr;
    console::Console& con = console::Active();
    const int width = right - left + 1;
    const int height = bottom - top + 1;

    box_handle box(new (std::nothrow) box_record);
    if (!box) out_of_memory();
    box->saved_cells.reset(new (std::nothrow)
                               std::uint8_t[static_cast<std::size_t>(width) * height * 2]);
    if (!box->saved_cells) out_of_memory();
    box->caller = take_console_state();

    // One row more than the box, so the last corner does not scroll.
    con.Window(left, top, right, bottom + 1);
    con.TextAttr(attribute);
    box->left = static_cast<std::uint8_t>(left);
    box->top = static_cast<std::uint8_t>(top);
    box->right = static_cast<std::uint8_t>(right);
    box->bottom = static_cast<std::uint8_t>(bottom);
    con.GetText(left, top, right, bottom, box->saved_cells.get());

    con.CPuts(frame_row(frame_top_left, frame_top_right, width - 2));
    for (int row = 2; row < height; ++row) {
        con.GotoXY(1, row);
        con.PutCh(frame_vertical);
        con.GotoXY(width, row);
        con.PutCh(frame_vertical);
    }
    con.GotoXY(1, height);
    con.CPuts(frame_row(frame_bottom_left, frame_bottom_right, width - 2));

    con.Window(left + 1, top + 1, right - 1, bottom - 1);
    con.TextAttr(interior_attribute);
    con.ClrScr();
    return box;
}

void close_box(box_handle box) {
    if (!box) return;
    console::Active().PutText(box->left, box->top, box->right, box->bottom, box->saved_cells.get());
    restore_console_state(box->caller);
}

// A single line of 20 characters, centred, gets the rectangle 29, 12, 52, 14. Its interior is 22
// wide, two more than the text, so the longest line does not wrap at the edge.
box_handle open_text_box(int column, int row, std::string_view text, std::uint8_t attribute) {
    const auto place = place_text_box(column, row, measure_text(text));
    if (!place) return nullptr;
    console::Console& con = console::Active();
    // open_box keeps its own copy for closing. This one gives the caller its window back at once,
    // while the box stays open.
    const console_state caller = take_console_state();
    box_handle box = open_box(place->left, place->top, place->right, place->bottom, attribute);
    if (!box) return nullptr;
    con.TextAttr(attribute);
    // Recolours the interior, which open_box cleared in its standard attribute.
    con.ClrScr();
    con.CPuts(text);
    restore_console_state(caller);
    return box;
}

// If the text does not fit there is no box, but the prompt still appears and a key is still
// awaited.
std::uint16_t message_box(std::string_view text) {
    box_handle box = open_text_box(0, 0, text, message_attribute);
    show_status("Weiter mit beliebiger Taste");
    const std::uint16_t key = console::Active().GetKey();
    close_box(std::move(box));
    return key;
}

}  // namespace textui
