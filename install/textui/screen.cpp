#include "textui/screen.h"

#include <string>

#include "console/console.h"
#include "textui/console_state.h"
#include "textui/cursor.h"
#include "textui/layout.h"

namespace textui {

namespace {

// A scrolling status text comes in at the column before the last.
constexpr int kStatusLastColumn = console::kColumns - 1;
constexpr int kScrollStepMs = 400;

void select_row(int row) {
    console::Active().Window(1, row, console::kColumns, row);
}

// Title and status row are blanked in their colour before they are written.
void clear_row(int row) {
    console::Console& con = console::Active();
    select_row(row);
    con.TextAttr(title_attribute);
    con.ClrScr();
}

}  // namespace

void show_title(std::string_view text) {
    console::Console& con = console::Active();
    const console_state caller = take_console_state();
    clear_row(title_row);
    con.GotoXY((console::kColumns - static_cast<int>(text.size())) / 2, 1);
    con.CPuts(text);
    restore_console_state(caller);
}

void show_status(std::string_view text) {
    console::Console& con = console::Active();
    const console_state caller = take_console_state();
    clear_row(status_row);
    con.PutCh(' ');
    if (text.size() < status_width) {
        con.CPuts(text);
    } else {
        con.CPuts(text.substr(0, status_width));
        // Moving the cells keeps each step to one row shift and one new cell.
        // The caller's cursor is in place before the key check, so that the
        // check shows the step and the wait after it sends nothing.
        for (std::size_t next = status_width; next < text.size(); ++next) {
            const console::CursorShape shown = con.Cursor();
            con.Window(caller.winleft, caller.wintop, caller.winright, caller.winbottom);
            con.GotoXY(caller.curx, caller.cury);
            set_cursor(cursor_remembered);
            if (con.KeyWaiting()) {
                con.SetCursorType(shown);
                break;
            }
            con.Delay(kScrollStepMs);
            set_cursor(cursor_hidden);
            select_row(status_row);
            con.MoveText(3, status_row, kStatusLastColumn, status_row, 2, status_row);
            con.GotoXY(kStatusLastColumn, 1);
            con.PutCh(static_cast<std::uint8_t>(text[next]));
        }
    }
    restore_console_state(caller);
}

void paint_background() {
    console::Console& con = console::Active();
    const console_state caller = take_console_state();
    con.Window(1, title_row + 1, console::kColumns, status_row);
    con.TextAttr(shade_attribute);
    const std::string shade(
        static_cast<std::size_t>(status_row - title_row - 1) * console::kColumns,
        static_cast<char>(shade_character));
    con.CPuts(shade);
    restore_console_state(caller);
}

}  // namespace textui
