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
    const int w = clamp_count(text.width);
    const int h = clamp_count(text.breaks) + 1;
    // A column left of the screen would put the box off it: centre instead.
    if (column < 1 || column + w + 2 >= 80) column = (79 - w) / 2;
    if (row == 0 && h < kWorkRows - 1) row = (23 - h) / 2 + 1;
    if (row <= title_row) row = title_row + 1;
    if (w == 0 || column + w + 2 >= 80 || row + h + 1 >= 25) return std::nullopt;
    return box_rect{column, row, column + w + 3, row + h + 1};
}

std::optional<question_layout> place_question_box(text_measure text, int min_width,
                                                  int extra_rows) {
    int w = clamp_count(text.width);
    if (w < min_width) w = min_width;
    const int r = clamp_count(text.breaks) + extra_rows;
    const int x = (79 - w) / 2;
    int y = (23 - r) / 2 + 1;
    if (y <= title_row) y = title_row + 1;
    if (w <= 0 || r <= 0 || x + w + 2 >= 80 || y + r + 1 >= 25) return std::nullopt;
    return question_layout{{x, y, x + w + 3, y + r + 1}, w, r};
}

}  // namespace textui
