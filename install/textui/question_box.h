#pragma once
// The centred box that the questions and the path input share: the question,
// a separator and the field in the last interior row.

#include <optional>
#include <string_view>

#include "textui/box.h"
#include "textui/console_state.h"

namespace textui {

struct question_box {
    console_state caller;  // set again by close_question_box
    box_handle box;
    int field_column = 1, field_row = 1;  // in the box's interior
};

// A centred box with `question`, then `separator`, then room for the answer:
// at least `min_width` columns wide, `extra_rows` rows below the question's
// own. Nothing is drawn, and nothing is returned, when the box does not fit.
std::optional<question_box> open_question_box(std::string_view question, int min_width,
                                              int extra_rows, std::string_view separator);

// Closes the box, blanks the status row and gives the caller its console back.
void close_question_box(question_box& question);

}  // namespace textui
