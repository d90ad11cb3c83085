/*
 * Opens the box shared by the questions and the path input, and leaves the cursor position after
 * the padding as the start of the field. The caller's console state is taken before anything
 * changes it and set again last, after the box and status row are done.
 */
#include "textui/question_box.h"

#include <string>

#include "textui/layout.h"
#include "textui/screen.h"

namespace textui {

std::optional<question_box> open_question_box(std::string_view question, int min_width,
                                              int extra_rows, std::string_view separator) {
    const console_state caller = take_console_state();
    const auto layout = place_question_box(measure_text(question), min_width, extra_rows);
    if (!layout) return std::nullopt;
    const box_rect& r = layout->box;
    box_handle box = open_box(r.left, r.top, r.right, r.bottom, frame_attribute);
    if (!box) return std::nullopt;
    console::Console& con = console::Active();
    con.TextAttr(interior_attribute);
    con.ClrScr();
    con.CPuts(question);
    con.CPuts(separator);
    // Centres the field: a width of 33 and a min_width of 13 give 10 blanks.
    con.CPuts(std::string(static_cast<std::size_t>((layout->width - min_width) / 2), ' '));
    return question_box{caller, std::move(box), con.WhereX(), con.WhereY()};
}

void close_question_box(question_box& question) {
    close_box(std::move(question.box));
    show_status("");
    restore_console_state(question.caller);
}

}  // namespace textui
