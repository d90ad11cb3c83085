/*
 * Takes and restores the active console's state; the window is set before the cursor because
 * cursor coordinates count from the window's corner.
 */
#include "textui/console_state.h"

namespace textui {

console_state take_console_state() {
    return console::Active().GetTextInfo();
}

void restore_console_state(const console_state& state) {
    console::Console& con = console::Active();
    con.Window(state.winleft, state.wintop, state.winright, state.winbottom);
    con.TextAttr(state.attribute);
    con.GotoXY(state.curx, state.cury);
}

}  // namespace textui
