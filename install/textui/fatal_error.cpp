#include "textui/fatal_error.h"

#include <string>

#include "console/console.h"

namespace textui {

void fatal_error(std::string_view message) {
    console::Console& con = console::Active();
    con.Window(1, 1, console::kColumns, console::kRows);
    con.NormVideo();
    con.ClrScr();
    con.TextAttr(0x1F);
    con.ClrEol();
    con.CPuts("F\aE\aH\aL\aE\aR\a.\a.\a.\a\n\r");
    con.NormVideo();
    std::string line(message);
    line += '\n';
    con.WriteStdout(line);
    // Directly: the program's remembered shape does not matter any more.
    con.SetCursorType(console::CursorShape::Normal);
    con.Exit(3);
}

}  // namespace textui
