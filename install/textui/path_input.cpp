#include "textui/path_input.h"

#include <optional>

#include "console/keys.h"
#include "textui/cursor.h"
#include "textui/layout.h"
#include "textui/question_box.h"

namespace textui {

namespace {

namespace key = console::key;

// Puts a typed character in the field. BEL and LF would ring or move the
// cursor out of the field, so they go in as their glyphs.
void echo(std::uint8_t ch) {
    console::Console& con = console::Active();
    if (ch != '\a' && ch != '\n') {
        con.PutCh(ch);
        return;
    }
    const console_state at = con.GetTextInfo();
    const int column = at.winleft + at.curx - 1, row = at.wintop + at.cury - 1;
    const std::uint8_t cell[2] = {ch, at.attribute};
    con.PutText(column, row, column, row, cell);
    con.GotoXY(at.curx + 1, at.cury);
}

void show_field(const question_box& box, int length, std::string_view text) {
    console::Console& con = console::Active();
    con.GotoXY(box.field_column, box.field_row);
    con.CPuts(std::string(static_cast<std::size_t>(length), ' '));
    con.GotoXY(box.field_column, box.field_row);
    for (char ch : text.substr(0, static_cast<std::size_t>(length)))
        echo(static_cast<std::uint8_t>(ch));
}

// The line editor: keys without echo of their own, at most `length`
// characters, Backspace or Left erase, Enter ends. `pending` is a key already
// taken that counts as the first one typed.
std::string read_line(int length, std::optional<std::uint16_t> pending) {
    console::Console& con = console::Active();
    std::string line;
    for (;;) {
        const std::uint16_t word = pending ? *pending : con.GetKey();
        pending.reset();
        const std::uint8_t ch = key::Char(word);
        if (ch == key::EnterChar) return line;
        if (ch == key::BackspaceChar || (ch == 0 && key::Scan(word) == key::Scan(key::Left))) {
            if (!line.empty()) {
                con.CPuts("\b \b");
                line.pop_back();
            }
        } else if (ch != 0 && static_cast<int>(line.size()) < length) {
            echo(ch);
            line += static_cast<char>(ch);
        }
    }
}

}  // namespace

bool ask_path(std::string_view question, std::string& path, std::uint8_t field_length,
              const path_check& check) {
    if (!check) return false;
    auto box = open_question_box(question, field_length, 3, "\n\r\n\r ");
    if (!box) return false;
    console::Console& con = console::Active();
    con.TextAttr(field_attribute);
    show_field(*box, field_length, path);
    con.GotoXY(box->field_column, box->field_row);
    set_cursor(cursor_remembered);

    // The first key decides: Enter offers the shown text; any other key is
    // the first one the editor reads.
    std::optional<std::uint16_t> first = con.GetKey();
    bool accepted = false;
    if (key::IsEnter(*first)) {
        first.reset();
        std::string candidate = path;
        if (check(candidate)) {
            path = candidate;
            accepted = true;
        }
    }
    while (!accepted) {
        con.TextAttr(field_attribute);
        show_field(*box, field_length, "");
        std::string candidate = read_line(field_length, first);
        first.reset();
        if (check(candidate)) {
            path = candidate;
            accepted = true;
        }
    }
    set_cursor(cursor_hidden);
    close_question_box(*box);
    return true;
}

}  // namespace textui
