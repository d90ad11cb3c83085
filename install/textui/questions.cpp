/*
 * Asks the two modal questions in a box from open_question_box and returns the caller's own
 * default or start value when that box does not fit. Each loop acts on the key read last, draws
 * the field and then waits for a key, so the first pass shows the starting choice. Once the box is
 * open, both functions leave through close_question_box.
 */
#include "textui/questions.h"

#include <algorithm>
#include <string>

#include "console/cp437.h"
#include "console/keys.h"
#include "textui/layout.h"
#include "textui/question_box.h"
#include "textui/screen.h"

namespace textui {

namespace {

using namespace console::literals;
namespace key = console::key;

// The minus sign counts too: -500 takes 4 columns, 500 takes 3.
int decimal_length(std::int16_t value) {
    return static_cast<int>(std::to_string(value).size());
}

}  // namespace

bool ask_yes_no(std::string_view question, bool default_answer) {
    // 13 columns hold the blank that ends the separator, 4 for JA, 2 between and 6 for NEIN.
    auto box = open_question_box(question, 13, 2, "\n\r ");
    if (!box) return default_answer;
    console::Console& con = console::Active();
    show_status(u8"Bitte benutzen Sie die Cursor-Tasten: '←' '→' zum Ändern!"_cp437);
    bool answer = default_answer;
    std::uint16_t last = 0;
    for (;;) {
        if (last == key::Right) answer = false;
        if (last == key::Left) answer = true;
        con.GotoXY(box->field_column, box->field_row);
        con.TextAttr(answer ? field_attribute : interior_attribute);
        con.CPuts(" JA ");
        con.TextAttr(interior_attribute);
        con.CPuts("  ");
        con.TextAttr(answer ? interior_attribute : field_attribute);
        con.CPuts(" NEIN ");
        last = con.GetKey();
        if (key::IsEnter(last)) break;
    }
    close_question_box(*box);
    return answer;
}

std::int16_t ask_number(std::int16_t minimum, std::int16_t maximum, std::int16_t start,
                        std::string_view question) {
    const int digits = std::max(decimal_length(minimum), decimal_length(maximum));
    auto box = open_question_box(question, digits + 2, 2, "\n\r ");
    if (!box) return start;
    console::Console& con = console::Active();
    show_status(u8"Bitte benutzen Sie die Cursor-Tasten: '↑' '↓', um den Wert zu ändern!"_cp437);
    con.TextAttr(field_attribute);
    std::int16_t value = start;
    std::uint16_t last = 0;
    for (;;) {
        // The bound is tested before the step, so value cannot step past it or overflow, even at
        // 32767.
        if (last == key::Up && value < maximum) ++value;
        if (last == key::Down && value > minimum) --value;
        if (key::IsEsc(last)) {
            value = start;
            break;
        }
        con.GotoXY(box->field_column, box->field_row);
        // Padding to a fixed width wipes a longer number shown before: 99 after 100 prints as a
        // blank and 99.
        con.CPrintf("%*d", digits, value);
        last = con.GetKey();
        if (key::IsEnter(last)) break;
    }
    close_question_box(*box);
    return value;
}

}  // namespace textui
