#pragma once
// Framed boxes that save the cells they cover and put them back when they
// close, text boxes that size and place themselves, and the message box.

#include <cstdint>
#include <memory>
#include <string_view>

#include "textui/console_state.h"
#include "textui/layout.h"

namespace textui {

struct box_record {
    console_state caller;  // set again by close_box
    std::uint8_t left = 0, top = 0, right = 0, bottom = 0;
    // Character and attribute of every covered cell, row by row.
    std::unique_ptr<std::uint8_t[]> saved_cells;
};

// The caller owns an open box until it hands it to close_box. Boxes close in
// the reverse order of their opening. Empty means "no box".
using box_handle = std::unique_ptr<box_record>;

// Outer rectangle in screen coordinates inside the work area (bottom at most
// 24) with room for an interior; the interior (cleared in 0x17) becomes the
// active window. Any other rectangle opens no box and draws nothing, since
// the caller would write outside what the box saved. No memory ends the
// program.
box_handle open_box(int left, int top, int right, int bottom, std::uint8_t attribute);

// Puts back the covered cells and the caller's window, attribute and cursor
// position; no box does nothing.
void close_box(box_handle box);

// Places a box around `text` (lines separated by LF CR; column and row 0
// centre it), clears it in `attribute` and writes the text. The box stays
// open for the caller, whose window is active again. No box, and nothing
// drawn, when the text does not fit the work area.
box_handle open_text_box(int column, int row, std::string_view text, std::uint8_t attribute);

// A centred white-on-red text box that waits for any key; gives the key it
// took.
std::uint16_t message_box(std::string_view text);

}  // namespace textui
