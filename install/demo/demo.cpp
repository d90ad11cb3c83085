// A small screen on the real terminal, for the whole-program test: frames,
// shade, arrows and colours; every key's word is shown, with the number of
// keys so far. "h" hides the
// cursor, "s" makes it a block, "b" rings, "r" scrolls the status row one
// step, "p" runs C:\CHILD.COM of the PC that the environment describes
// (its status word shows), "w" waits up to a minute for a key and "W" up to
// 300 ms (which ended the wait shows), "f" ends through the toolkit's
// fatal_error, "q" ends normally.

#include "console/cp437.h"
#include "console/dos/dos.h"
#include "console/keys.h"
#include "console/terminal/terminal.h"
#include "demo/demo_status.h"
#include "textui/fatal_error.h"

using namespace console::literals;

int main() {
    console::terminal::ProgramConsole terminal;  // or ends the program
    console::Console& con = terminal.Console();

    con.Window(1, 1, console::kColumns, 1);
    con.TextAttr(0x1E);
    con.ClrScr();
    con.CPuts(u8" Prüfbild für DCF77"_cp437);
    con.Window(1, 2, console::kColumns, console::kRows);
    con.TextAttr(0x38);
    for (int i = 0; i < console::kColumns; ++i) con.PutCh(0xB0);
    con.Window(1, 1, console::kColumns, console::kRows);
    con.GotoXY(10, 4);
    con.TextAttr(0x1F);
    con.CPuts(u8"╔══════╗"_cp437);
    con.GotoXY(10, 5);
    con.CPuts(u8"║"_cp437);
    con.TextAttr(0x4F);
    con.CPuts(u8"↑↓→←äß"_cp437);
    con.TextAttr(0x1F);
    con.CPuts(u8"║"_cp437);
    con.GotoXY(10, 6);
    con.CPuts(u8"╚══════╝"_cp437);
    con.GotoXY(10, 8);
    con.TextAttr(0x9E);
    con.CPuts("blink");
    con.GotoXY(20, 8);
    con.TextAttr(0x70);
    con.CPuts(" JA ");
    con.TextAttr(0x17);
    con.CPuts(" NEIN ");
    con.GotoXY(1, 10);
    con.TextAttr(0x07);
    con.CPuts("Taste:");
    namespace demo = terminal_demo;
    std::size_t step = 0;
    const auto put_cell = [&con](int column, console::Cell cell) {
        const std::uint8_t bytes[2] = {cell.ch, cell.attr};
        con.PutText(column, demo::kStatusRow, column, demo::kStatusRow, bytes);
    };
    const auto status = demo::StatusRow(step);
    for (int column = 1; column <= console::kColumns; ++column)
        put_cell(column, status[column - 1]);
    con.SetCursorType(console::CursorShape::Normal);

    for (int count = 1;; ++count) {
        const std::uint16_t key = con.GetKey();
        con.GotoXY(1, 11);
        con.CPrintf("Anzahl: %d", count);
        con.GotoXY(8, 10);
        con.CPrintf("%04X", key);
        switch (console::key::Char(key)) {
            case 'q':
                return 0;
            case 'h':
                con.SetCursorType(console::CursorShape::Hidden);
                break;
            case 's':
                con.SetCursorType(console::CursorShape::Solid);
                break;
            case 'b':
                con.PutCh('\a');
                break;
            case 'p': {
                std::string error;
                const char* argv[] = {"console_terminal_demo"};
                const auto dos = console::dos::StartFromHost(1, argv, error);
                con.GotoXY(1, 12);
                if (dos && dos->Exec("C:\\CHILD.COM", "") == console::dos::Error::None)
                    con.CPrintf("Programm: %04X", dos->GetReturnCode());
                else
                    con.CPuts("Programm nicht gestartet");
                break;
            }
            case 'w':
            case 'W': {
                const bool key_came = con.WaitForKey(console::key::Char(key) == 'w' ? 60000 : 300);
                con.GotoXY(1, 13);
                con.CPuts(key_came ? "Warten: Taste" : "Warten: Zeit ");
                break;
            }
            case 'r':
                // As the status line scrolls: the cells move, one is new,
                // in the column before the last.
                constexpr int kLast = console::kColumns - 1;
                ++step;
                con.MoveText(3, demo::kStatusRow, kLast, demo::kStatusRow, 2, demo::kStatusRow);
                put_cell(kLast, demo::StatusCell(step + kLast - 2));
                break;
        }
        if (console::key::Char(key) == 'f') textui::fatal_error(u8"Gerät nicht gefunden"_cp437);
    }
}
