#pragma once
// The installer's fixed screen frame and the pure placement rules of its
// boxes: what lies where, with no console involved.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console.h"

namespace textui {

// Fixed when the program is built.
inline constexpr std::int16_t title_row = 1;
inline constexpr std::int16_t status_row = 25;

// Colour attributes (foreground in bits 0-3, background in 4-6, blink bit 7).
inline constexpr std::uint8_t title_attribute = 0x1E;     // title and status row
inline constexpr std::uint8_t shade_attribute = 0x38;     // work area
inline constexpr std::uint8_t frame_attribute = 0x1F;     // question and input boxes
inline constexpr std::uint8_t interior_attribute = 0x17;  // every box as opened
inline constexpr std::uint8_t field_attribute = 0x70;     // chosen answer, input fields
inline constexpr std::uint8_t message_attribute = 0x4F;   // message box
inline constexpr std::uint8_t waiting_attribute = 0x97;   // blinking "please wait" box

// Frame and shade characters, code page 437.
inline constexpr std::uint8_t frame_top_left = 0xC9;
inline constexpr std::uint8_t frame_horizontal = 0xCD;
inline constexpr std::uint8_t frame_top_right = 0xBB;
inline constexpr std::uint8_t frame_vertical = 0xBA;
inline constexpr std::uint8_t frame_bottom_left = 0xC8;
inline constexpr std::uint8_t frame_bottom_right = 0xBC;
inline constexpr std::uint8_t shade_character = 0xB0;

// The centring and fitting rules of the boxes take the screen's own size, not
// title_row and status_row: a box of a text `width` wide and `lines` high
// (frame and margins add 4 columns and 2 rows) stands centred in columns
// 1-80 and rows 2-24, and fits when it ends before the last column and row.
constexpr int centred_column(int width) {
    return (console::kColumns - 1 - width) / 2;
}
constexpr int centred_row(int lines) {
    return (console::kRows - 2 - lines) / 2 + 1;
}
constexpr bool fits_across(int column, int width) {
    return column + width + 2 < console::kColumns;
}
constexpr bool fits_down(int row, int lines) {
    return row + lines + 1 < console::kRows;
}

// Outer rectangle of a box, screen coordinates from 1.
struct box_rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const box_rect&, const box_rect&) = default;
};

// A box text: lines separated by the pair LF CR. `width` is the longest line
// in characters (every byte but such a pair counts, BEL included);
// `breaks` the number of LF CR pairs.
struct text_measure {
    std::size_t width = 0;
    std::size_t breaks = 0;
};
text_measure measure_text(std::string_view text);

// Where open_text_box puts a text box: column and row 0 centre it (a column
// below 1 as well); nothing when the text does not fit the work area.
std::optional<box_rect> place_text_box(int column, int row, text_measure text);

// The question box shared by the questions and the path input: always
// centred; `width` is the text's width raised to the minimum width, `rows`
// the text's breaks plus the extra rows.
struct question_layout {
    box_rect box;
    int width = 0;
    int rows = 0;
};
std::optional<question_layout> place_question_box(text_measure text, int min_width, int extra_rows);

}  // namespace textui
