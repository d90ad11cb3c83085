#include "textui/layout.h"

namespace textui {

namespace {

// Widths beyond this never fit; clamping keeps the arithmetic in int.
constexpr std::size_t kTooLarge = 1000;

int clamp_count(std::size_t n) {
    return static_cast<int>(n < kTooLarge ? n : kTooLarge);
}

// Rows of the work area between title and status row.
constexpr int kWorkRows = status_row - title_row - 1;

}  // namespace

text_measure measure_text(std::string_view text) {
    text_measure m;
    std::size_t line = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\r') {
            ++m.breaks;
            line = 0;
            ++i;
            continue;
        }
        ++line;
        if (line > m.width) m.width = line;
    }
    return m;
}

std::optional<box_rect> place_text_box(int column, int row, text_measure text) {
    const int width = clamp_count(text.width);
    const int lines = clamp_count(text.breaks) + 1;
    // A column left of the screen would put the box off it: centre instead.
    if (column < 1 || !fits_across(column, width)) column = centred_column(width);
    if (row == 0 && lines < kWorkRows - 1) row = centred_row(lines);
    if (row <= title_row) row = title_row + 1;
    if (width == 0 || !fits_across(column, width) || !fits_down(row, lines)) return std::nullopt;
    return box_rect{column, row, column + width + 3, row + lines + 1};
}

std::optional<question_layout> place_question_box(text_measure text, int min_width,
                                                  int extra_rows) {
    int width = clamp_count(text.width);
    if (width < min_width) width = min_width;
    const int rows = clamp_count(text.breaks) + extra_rows;
    const int left = centred_column(width);
    int top = centred_row(rows);
    if (top <= title_row) top = title_row + 1;
    if (width <= 0 || rows <= 0 || !fits_across(left, width) || !fits_down(top, rows))
        return std::nullopt;
    return question_layout{{left, top, left + width + 3, top + rows + 1}, width, rows};
}

}  // namespace textui
