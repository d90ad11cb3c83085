/*
 * Drives a Console through Machine, which joins it to a fake display, keyboard and process and
 * makes it the active console while it lives. Drawing calls change the console's own grid; the
 * display sees it only when something presents it, such as a key check, a wait or a bell. The
 * keyboard runs on a scripted clock, so waits take no real time and can be checked to the
 * millisecond. The tests cover the window and cursor rules, writing, rectangles and rows, then
 * keys, presenting, standard output and lending the terminal to another program.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/fake/fake.h"
#include "console/keys.h"

namespace {

using console::Cell;
using console::ConsoleState;
using console::CursorShape;
using console::fake::Machine;

// Columns and rows count from 1 and all four edges belong to the rectangle, so the whole screen is
// 1, 1, 80, 25.
struct Rect {
    int left, top, right, bottom;
};

// Fills the screen with a pattern so that moves and clears are visible.
console::Grid Pattern() {
    console::Grid grid{};
    // The attribute is the row, so a cell that came from another row shows even where the letters
    // agree; within a row letters repeat only after 26 columns.
    for (int row = 0; row < console::kRows; ++row)
        for (int column = 0; column < console::kColumns; ++column)
            grid[row][column] = Cell{static_cast<std::uint8_t>('a' + (row + column) % 26),
                                     static_cast<std::uint8_t>(row)};
    return grid;
}

// For a refused rectangle, expected is the window the test set before.
struct WindowCase {
    const char* name;
    Rect asked;
    Rect expected;
};

TEST(ConsoleWindow, RefusesRectanglesOffTheScreenOrInverted) {
    const WindowCase cases[] = {
        {"inside", {10, 3, 30, 8}, {10, 3, 30, 8}},
        {"whole screen", {1, 1, 80, 25}, {1, 1, 80, 25}},
        {"one cell", {80, 25, 80, 25}, {80, 25, 80, 25}},
        {"left 0", {0, 3, 30, 8}, {5, 5, 20, 10}},
        {"right 81", {10, 3, 81, 8}, {5, 5, 20, 10}},
        {"bottom 26", {10, 3, 30, 26}, {5, 5, 20, 10}},
        {"right < left", {30, 3, 10, 8}, {5, 5, 20, 10}},
        {"bottom < top", {10, 8, 30, 3}, {5, 5, 20, 10}},
    };
    for (const auto& c : cases) {
        Machine pc;
        // A valid window and a cursor away from its corner come first, so that a refused call can
        // be seen to change neither.
        pc.console.Window(5, 5, 20, 10);
        pc.console.GotoXY(3, 3);
        pc.console.Window(c.asked.left, c.asked.top, c.asked.right, c.asked.bottom);
        const ConsoleState s = pc.console.GetTextInfo();
        EXPECT_EQ((std::vector<int>{s.winleft, s.wintop, s.winright, s.winbottom}),
                  (std::vector<int>{c.expected.left, c.expected.top, c.expected.right,
                                    c.expected.bottom}))
            << c.name;
        // None of the accepted rectangles starts at column 5, so this tells them from the refused
        // ones. Accepting a window puts the cursor at 1,1; refusing leaves it at 3,3.
        const bool moved = c.expected.left != 5;
        EXPECT_EQ(pc.console.WhereX(), moved ? 1 : 3) << c.name;
        EXPECT_EQ(pc.console.WhereY(), moved ? 1 : 3) << c.name;
    }
}

struct WriteCase {
    const char* name;
    Rect window;
    int column, row;  // start, window-relative
    std::string text;
    int end_column, end_row;
    std::vector<std::pair<int, std::string>> rows;  // screen row, columns of the window
    int bells = 0;
};

TEST(ConsoleWrite, ControlCharactersWrappingAndScrolling) {
    // The cursor moves on as soon as the last column is written. In a window 5 wide, abcd from
    // column 4 puts ab at the end of row 1 and cd in row 2, and the cursor ends in column 3. An x
    // in the last cell therefore scrolls at once and is found one row higher. The shade case
    // writes 23 * 80 = 1840 cells and stops at the start of row 24, before anything scrolls.
    const WriteCase cases[] = {
        {.name = "plain",
         .window = {11, 5, 15, 7},
         .column = 1,
         .row = 1,
         .text = "abc",
         .end_column = 4,
         .end_row = 1,
         .rows = {{5, "abc  "}}},
        {.name = "wraps after the right edge",
         .window = {11, 5, 15, 7},
         .column = 4,
         .row = 1,
         .text = "abcd",
         .end_column = 3,
         .end_row = 2,
         .rows = {{5, "   ab"}, {6, "cd   "}}},
        {.name = "last cell of the window scrolls",
         .window = {11, 5, 15, 7},
         .column = 5,
         .row = 3,
         .text = "x",
         .end_column = 1,
         .end_row = 3,
         .rows = {{5, "     "}, {6, "    x"}, {7, "     "}}},
        {.name = "LF keeps the column",
         .window = {11, 5, 15, 7},
         .column = 3,
         .row = 1,
         .text = "a\nb",
         .end_column = 5,
         .end_row = 2,
         .rows = {{5, "  a  "}, {6, "   b "}}},
        {.name = "CR goes to column 1",
         .window = {11, 5, 15, 7},
         .column = 3,
         .row = 2,
         .text = "ab\rc",
         .end_column = 2,
         .end_row = 2,
         .rows = {{6, "c ab "}}},
        {.name = "LF CR pair begins the next row",
         .window = {11, 5, 15, 7},
         .column = 3,
         .row = 1,
         .text = "a\n\rb",
         .end_column = 2,
         .end_row = 2,
         .rows = {{5, "  a  "}, {6, "b    "}}},
        {.name = "LF on the bottom row scrolls",
         .window = {11, 5, 15, 7},
         .column = 1,
         .row = 1,
         .text = "a\n\rb\n\rc\n\rd",
         .end_column = 2,
         .end_row = 3,
         .rows = {{5, "b    "}, {6, "c    "}, {7, "d    "}}},
        {.name = "BS stops at column 1",
         .window = {11, 5, 15, 7},
         .column = 2,
         .row = 1,
         .text = "\b\b\bx",
         .end_column = 2,
         .end_row = 1,
         .rows = {{5, "x    "}}},
        {.name = "BS then overwrite",
         .window = {11, 5, 15, 7},
         .column = 1,
         .row = 1,
         .text = "ab\bc",
         .end_column = 3,
         .end_row = 1,
         .rows = {{5, "ac   "}}},
        {.name = "BEL rings and does not move",
         .window = {11, 5, 15, 7},
         .column = 1,
         .row = 1,
         .text = "F\aE\aH\a",
         .end_column = 4,
         .end_row = 1,
         .rows = {{5, "FEH  "}},
         .bells = 3},
        // The shade of the work area: 23 full rows into a 24-row window.
        {.name = "filling all but the last row does not scroll",
         .window = {1, 2, 80, 25},
         .column = 1,
         .row = 1,
         .text = std::string(23 * 80, '\xB0'),
         .end_column = 1,
         .end_row = 24,
         .rows = {{2, std::string(80, '\xB0')},
                  {24, std::string(80, '\xB0')},
                  {25, std::string(80, ' ')}}},
    };
    for (const auto& c : cases) {
        Machine pc;
        // Window comes first because it homes the cursor and because GotoXY counts from the
        // window's corner.
        pc.console.Window(c.window.left, c.window.top, c.window.right, c.window.bottom);
        pc.console.GotoXY(c.column, c.row);
        pc.console.TextAttr(0x1E);
        pc.console.CPuts(c.text);
        EXPECT_EQ(pc.console.WhereX(), c.end_column) << c.name;
        EXPECT_EQ(pc.console.WhereY(), c.end_row) << c.name;
        EXPECT_EQ(pc.display.bells, c.bells) << c.name;
        for (const auto& [row, text] : c.rows) {
            std::string got;
            // At takes screen coordinates, so the loop runs over the window's screen columns.
            for (int column = c.window.left; column <= c.window.right; ++column)
                got += static_cast<char>(pc.At(column, row).ch);
            EXPECT_EQ(got, text) << c.name << ", row " << row;
        }
        // Nothing outside the window is touched.
        EXPECT_EQ(pc.At(c.window.left - 1 < 1 ? 1 : c.window.left - 1, 1).attr, 0x07) << c.name;
    }
}

TEST(ConsoleWrite, ScrollingMovesOnlyTheWindowAndBlanksInTheCurrentAttribute) {
    Machine pc(Pattern());
    pc.console.Window(3, 4, 6, 6);
    pc.console.TextAttr(0x4F);
    pc.console.GotoXY(4, 3);
    pc.console.PutCh('z');  // bottom-right cell of the window: the window scrolls

    console::Grid expected = Pattern();
    // The grid counts from 0, so expected[3] is screen row 4, the window's top. The z was written
    // in row 6 and moves up with it to row 5; row 6 is then blank in the new attribute.
    for (int column = 3; column <= 6; ++column) {
        expected[3][column - 1] = Pattern()[4][column - 1];
        expected[4][column - 1] = column == 6 ? Cell{'z', 0x4F} : Pattern()[5][column - 1];
        expected[5][column - 1] = Cell{' ', 0x4F};
    }
    EXPECT_EQ(pc.console.Screen(), expected);
    EXPECT_EQ(pc.console.WhereX(), 1);
    EXPECT_EQ(pc.console.WhereY(), 3);
}

TEST(ConsoleWrite, FormattedWriting) {
    const std::pair<std::string, std::string> cases[] = {
        {"[%5d]", "[   42]"}, {"[%d]", "[-7]"},      {"[%-4d]", "[42  ]"},
        {"[%.3s]", "[Ger]"},  {"[%6s]", "[  Gerä]"}, {"[%c]", "[A]"},
    };
    for (const auto& [format, expected] : cases) {
        Machine pc;
        // The argument's type has to fit the conversion, so it is chosen by the letter in the
        // format.
        if (format.find('d') != std::string::npos)
            pc.console.CPrintf(format.c_str(), format == "[%d]" ? -7 : 42);
        else if (format.find('s') != std::string::npos)
            pc.console.CPrintf(format.c_str(), "Ger\x84");
        else
            pc.console.CPrintf(format.c_str(), 'A');
        // Row returns UTF-8, so byte 0x84 reads as ä. The width counts DOS characters: Ger and
        // 0x84 are four, and %6s adds two blanks.
        EXPECT_EQ(pc.Row(1), expected) << format;
    }
}

TEST(ConsoleClear, ClearsInTheCurrentAttribute) {
    Machine pc(Pattern());
    pc.console.Window(10, 3, 20, 5);
    pc.console.TextAttr(0x17);
    // Window column 4, row 2 is screen column 13, row 4. ClrEol clears from there to the window's
    // edge at 20, so columns 12 and 21 must keep the pattern.
    pc.console.GotoXY(4, 2);
    pc.console.ClrEol();
    EXPECT_EQ(pc.console.WhereX(), 4);
    EXPECT_EQ(pc.At(12, 4), Pattern()[3][11]);
    for (int column = 13; column <= 20; ++column) EXPECT_EQ(pc.At(column, 4), (Cell{' ', 0x17}));
    EXPECT_EQ(pc.At(21, 4), Pattern()[3][20]);

    pc.console.TextAttr(0x38);
    pc.console.GotoXY(5, 3);
    pc.console.ClrScr();
    EXPECT_EQ(pc.console.WhereX(), 1);
    EXPECT_EQ(pc.console.WhereY(), 1);
    // Runs one cell beyond the window on each side to catch a clear that spills over.
    for (int row = 2; row <= 6; ++row)
        for (int column = 9; column <= 21; ++column) {
            const bool inside = row >= 3 && row <= 5 && column >= 10 && column <= 20;
            const Cell expected = inside ? Cell{' ', 0x38} : Pattern()[row - 1][column - 1];
            EXPECT_EQ(pc.At(column, row), expected) << column << "," << row;
        }
}

TEST(ConsoleCursor, GotoOutsideTheWindowIsIgnored) {
    // The window set below has 11 columns and 4 rows, so 12 and 5 are each the first value past
    // the edge.
    const std::pair<int, int> refused[] = {{0, 1}, {1, 0}, {12, 1}, {1, 5}, {-1, -1}};
    Machine pc;
    pc.console.Window(10, 10, 20, 13);
    pc.console.GotoXY(11, 4);
    EXPECT_EQ(pc.console.WhereX(), 11);
    EXPECT_EQ(pc.console.WhereY(), 4);
    for (const auto& [x, y] : refused) {
        pc.console.GotoXY(x, y);
        EXPECT_EQ(pc.console.WhereX(), 11) << x << "," << y;
        EXPECT_EQ(pc.console.WhereY(), 4) << x << "," << y;
    }
    pc.console.SetCursorType(CursorShape::Solid);
    // The display learns the cursor's place and shape only when the console presents.
    pc.console.Present();
    // The display gets screen coordinates: 10 + 11 - 1 = 20 and 10 + 4 - 1 = 13.
    EXPECT_EQ(pc.display.cursor.column, 20);
    EXPECT_EQ(pc.display.cursor.row, 13);
    EXPECT_EQ(pc.display.cursor.shape, CursorShape::Solid);
}

TEST(ConsoleState, SnapshotHoldsWindowAttributesAndRelativeCursor) {
    // The second argument is the attribute the console starts with. It stays in the snapshot
    // beside the current 0x70, and NormVideo returns to it.
    Machine pc(console::Grid{}, 0x1B);
    pc.console.Window(5, 6, 40, 20);
    pc.console.TextAttr(0x70);
    pc.console.GotoXY(7, 3);
    const ConsoleState s = pc.console.GetTextInfo();
    EXPECT_EQ(s, (ConsoleState{5, 6, 40, 20, 0x70, 0x1B, 3, 25, 80, 7, 3}));
    pc.console.NormVideo();
    EXPECT_EQ(pc.console.GetTextInfo().attribute, 0x1B);
}

TEST(ConsoleRectangles, SaveAndRestoreCellsAsCharacterThenAttribute) {
    Machine pc(Pattern());
    // Three columns by two rows, two bytes a cell.
    std::vector<std::uint8_t> saved(3 * 2 * 2);
    ASSERT_TRUE(pc.console.GetText(78, 24, 80, 25, saved.data()));
    EXPECT_EQ(saved[0], Pattern()[23][77].ch);
    EXPECT_EQ(saved[1], Pattern()[23][77].attr);
    // The second row begins after three cells of two bytes.
    EXPECT_EQ(saved[6], Pattern()[24][77].ch);

    // Clears the screen so that the cells PutText brings back can be told from cells that were
    // never changed.
    pc.console.Window(1, 1, 80, 25);
    pc.console.ClrScr();
    ASSERT_TRUE(pc.console.PutText(78, 24, 80, 25, saved.data()));
    for (int row = 24; row <= 25; ++row)
        for (int column = 78; column <= 80; ++column)
            EXPECT_EQ(pc.At(column, row), Pattern()[row - 1][column - 1]);
    EXPECT_EQ(pc.At(77, 24), (Cell{' ', 0x07}));

    // Eight bytes hold the largest of the refused rectangles, 2 by 2 cells. The filler shows that
    // a refused GetText writes nothing, not even the part that lies on the screen.
    std::vector<std::uint8_t> untouched(8, 0xAA);
    const Rect refused[] = {{0, 1, 1, 2}, {79, 1, 81, 1}, {5, 5, 4, 5}, {1, 25, 2, 26}};
    for (const auto& r : refused) {
        EXPECT_FALSE(pc.console.GetText(r.left, r.top, r.right, r.bottom, untouched.data()));
        EXPECT_FALSE(pc.console.PutText(r.left, r.top, r.right, r.bottom, untouched.data()));
    }
    EXPECT_EQ(untouched, std::vector<std::uint8_t>(8, 0xAA));
}

TEST(ConsoleRectangles, MoveTextHandlesOverlapInEveryDirection) {
    // The block is 11 by 5 and moves by at most 2, so source and target overlap each time. A copy
    // in the wrong order would read cells it had already overwritten.
    const std::pair<int, int> shifts[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {2, 2}, {-2, -1}};
    for (const auto& [dx, dy] : shifts) {
        Machine pc(Pattern());
        const console::Grid before = pc.console.Screen();
        ASSERT_TRUE(pc.console.MoveText(10, 10, 20, 14, 10 + dx, 10 + dy));
        for (int row = 10; row <= 14; ++row)
            for (int column = 10; column <= 20; ++column)
                EXPECT_EQ(pc.At(column + dx, row + dy), before[row - 1][column - 1])
                    << dx << "," << dy << " at " << column << "," << row;
    }
    Machine pc(Pattern());
    // Eleven columns starting at 71 would end at 81, so the whole move is refused and the screen
    // stays as it was.
    EXPECT_FALSE(pc.console.MoveText(70, 1, 80, 1, 71, 1));
    EXPECT_EQ(pc.console.Screen(), Pattern());
}

TEST(ConsoleRows, InsertAndDeleteInsideTheWindow) {
    struct RowCase {
        const char* name;
        int cursor_row;
        bool insert;
        std::vector<std::string> expected;
    };
    const RowCase cases[] = {
        {"insert in the middle", 2, true, {"a", " ", "b"}},
        {"insert on the top row", 1, true, {" ", "a", "b"}},
        {"insert on the bottom row", 3, true, {"a", "b", " "}},
        {"delete in the middle", 2, false, {"a", "c", " "}},
        {"delete the bottom row", 3, false, {"a", "b", " "}},
    };
    for (const auto& c : cases) {
        Machine pc;
        pc.console.Window(30, 10, 32, 12);
        pc.console.CPuts("a\n\rb\n\rc");
        // Changed only after the letters are written, so that a newly blanked row can be told by
        // its attribute.
        pc.console.TextAttr(0x2A);
        pc.console.GotoXY(1, c.cursor_row);
        if (c.insert)
            pc.console.InsLine();
        else
            pc.console.DelLine();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(std::string(1, static_cast<char>(pc.At(30, 10 + i).ch)), c.expected[i])
                << c.name << ", row " << i + 1;
            if (c.expected[i] == " ") {
                EXPECT_EQ(pc.At(30, 10 + i).attr, 0x2A) << c.name;
            }
        }
        // The row below the window: an insert must drop the window's last row, not push it out
        // here.
        EXPECT_EQ(pc.At(30, 13).ch, ' ') << c.name;
        EXPECT_EQ(pc.console.WhereY(), c.cursor_row) << c.name;
    }
}

TEST(ConsoleKeys, WaitingPresentsAndFollowsTheScript) {
    Machine pc;
    pc.display.keep_history = true;
    pc.keyboard.Push(console::key::Enter);
    // This key arrives only when the scripted clock reaches 900; the one before it is there from
    // the start.
    pc.keyboard.Push(console::key::Left, 900);
    pc.console.CPuts("x");
    // Asking for a key presents the screen first, which is why the x is on the display in the next
    // check.
    EXPECT_TRUE(pc.console.KeyWaiting());
    EXPECT_EQ(pc.display.last[0][0].ch, 'x');
    pc.console.CPuts("y");
    EXPECT_EQ(pc.console.GetKey(), console::key::Enter);
    ASSERT_EQ(pc.display.history.size(), 2u);  // each wait showed the screen of its time
    EXPECT_EQ(pc.display.history[0][0][1].ch, ' ');
    EXPECT_EQ(pc.display.history[1][0][1].ch, 'y');
    EXPECT_FALSE(pc.console.KeyWaiting());
    // Two delays reach 800, still short of 900; the third reaches 1200 and the key is there.
    pc.console.Delay(400);
    pc.console.Delay(400);
    EXPECT_FALSE(pc.console.KeyWaiting());
    pc.console.Delay(400);
    EXPECT_TRUE(pc.console.KeyWaiting());
    EXPECT_EQ(pc.keyboard.Elapsed(), 1200);

    // getch's view of an extended key: 0, then the scan code.
    EXPECT_EQ(pc.console.GetCh(), 0);
    // The first GetCh took only the zero. The scan code is still owed and counts as a waiting key.
    EXPECT_TRUE(pc.console.KeyWaiting());
    EXPECT_EQ(pc.console.GetCh(), 0x4B);
    EXPECT_FALSE(pc.console.KeyWaiting());
}

TEST(ConsoleKeysDeathTest, WaitingForAnUnscriptedKeyStopsTheTest) {
    // A wait that no scripted key can end stops the process with a message instead of hanging the
    // test.
    EXPECT_DEATH(
        {
            Machine pc;
            pc.console.GetKey();
        },
        "WaitKey with no key scripted");
}

TEST(ConsoleStdout, RedirectedGoesToTheProcessOnTheScreenAtTheCursor) {
    Machine redirected;
    // By default the fake's standard output is redirected, so the text goes to the process and
    // leaves the screen alone.
    redirected.console.WriteStdout("Meldung\n");
    EXPECT_EQ(redirected.process.out, "Meldung\n");
    EXPECT_EQ(redirected.Row(1), "");

    Machine pc(Pattern());
    pc.process.stdout_is_screen = true;
    pc.console.Window(1, 1, 80, 25);
    pc.console.ClrScr();
    pc.console.GotoXY(1, 2);
    // Set after the clear, so the 0x07 found below can only come from the cells themselves.
    pc.console.TextAttr(0x4F);
    // Here a newline also returns to column 1, unlike LF in CPuts: zwei starts at the left and
    // leaves the cursor in column 5.
    pc.console.WriteStdout("Meldung\nzwei");
    EXPECT_EQ(pc.process.out, "");
    EXPECT_EQ(pc.Row(2), "Meldung");
    EXPECT_EQ(pc.Row(3), "zwei");
    EXPECT_EQ(pc.At(1, 2).attr, 0x07);  // the teletype keeps the cell's colour
    EXPECT_EQ(pc.console.WhereX(), 5);
    EXPECT_EQ(pc.console.WhereY(), 3);

    // On the bottom row the newline scrolls, so unten ends in row 24 and Meldung goes from row 2
    // to row 1.
    pc.console.GotoXY(1, 25);
    pc.console.WriteStdout("unten\n");
    EXPECT_EQ(pc.Row(24), "unten");
    EXPECT_EQ(pc.Row(1), "Meldung");  // the whole screen moved up
    EXPECT_EQ(pc.console.WhereY(), 25);
}

TEST(ConsoleExit, ShowsTheScreenAndStdoutThenEndsWithTheCode) {
    // EXPECT_EXIT compares what the child wrote to stderr. The pattern wants the screen first,
    // without the bells, then the standard output with 0x84 turned into ä.
    EXPECT_EXIT(
        {
            Machine pc;
            pc.console.CPuts("F\aE\aH\aL\aE\aR\a.\a.\a.\a\n\r");
            pc.console.WriteStdout("Ger\x84t fehlt\n");
            console::Active().Exit(3);
        },
        ::testing::ExitedWithCode(3), "^FEHLER\\.\\.\\.\n(.|\n)*--- stdout ---\nGerät fehlt\n$");
}

TEST(ConsoleActive, UseConsoleNestsAndRestores) {
    Machine outer;
    EXPECT_EQ(&console::Active(), &outer.console);
    {
        Machine inner;
        // The newest Machine is the active one, and its end brings back the one before, so
        // machines have to end in reverse order.
        EXPECT_EQ(&console::Active(), &inner.console);
    }
    EXPECT_EQ(&console::Active(), &outer.console);
}

}  // namespace

namespace {

TEST(ConsoleKeys, WaitForKeyEndsAtTheKeyOrWhenTheTimeIsUp) {
    Machine pc;
    pc.keyboard.Push(console::key::Enter, 900);
    // The key is due at 900, so this wait runs out at 500. The next one could last until 1500 but
    // stops at 900.
    EXPECT_FALSE(pc.console.WaitForKey(500));
    EXPECT_EQ(pc.keyboard.Elapsed(), 500);
    EXPECT_TRUE(pc.console.WaitForKey(1000));
    EXPECT_EQ(pc.keyboard.Elapsed(), 900);     // woken by the key, not at the end
    EXPECT_TRUE(pc.console.WaitForKey(1000));  // still waiting: not taken
    EXPECT_EQ(pc.keyboard.Elapsed(), 900);
    EXPECT_EQ(pc.console.GetKey(), console::key::Enter);
    // A wait of 0 only looks and does not move the clock.
    EXPECT_FALSE(pc.console.WaitForKey(0));
    EXPECT_EQ(pc.keyboard.Elapsed(), 900);
    // The second half of an extended key is waiting as well.
    pc.keyboard.Push(console::key::Up);
    // Takes the zero of an extended key, so what the next wait finds is its scan code.
    EXPECT_EQ(pc.console.GetCh(), 0);
    EXPECT_TRUE(pc.console.WaitForKey(300));
    EXPECT_EQ(pc.keyboard.Elapsed(), 900);
}

// A wait after a key check, or after another wait, shows nothing new.
TEST(ConsolePresent, OnlyAChangedScreenOrCursorIsPresented) {
    Machine pc;
    pc.console.CPuts("x");
    // This check presents the x. The delay and the wait after it find screen and cursor unchanged,
    // so the count stays at 1.
    EXPECT_FALSE(pc.console.KeyWaiting());
    pc.console.Delay(400);
    EXPECT_FALSE(pc.console.WaitForKey(400));
    EXPECT_EQ(pc.display.presentations, 1);
    pc.console.PutCh('y');
    pc.console.Delay(400);
    EXPECT_EQ(pc.display.presentations, 2);
    // A moved cursor is enough for a new presentation, and so is a new cursor shape below, though
    // no cell changed.
    pc.console.GotoXY(1, 5);
    pc.console.Delay(400);
    EXPECT_EQ(pc.display.presentations, 3);
    pc.console.SetCursorType(CursorShape::Hidden);
    EXPECT_FALSE(pc.console.KeyWaiting());
    EXPECT_EQ(pc.display.presentations, 4);
    EXPECT_EQ(pc.display.cursor.shape, CursorShape::Hidden);
}

// Work that reads no keys (a copy) has its screen on the terminal first.
// Keys typed meanwhile stay, in order, for the elements after it, and each
// new screen such a key answers is shown for a glance before it is taken,
// so that none goes by unseen.
TEST(ConsoleKeys, KeysTypedDuringWorkWaitAndEachScreenTheyAnswerIsSeen) {
    Machine pc;
    pc.console.CPuts("Bitte warten");
    // Presents at once and marks the start of the work. Without this call a waiting key would be
    // taken with no glance.
    pc.console.PresentBeforeWork();
    EXPECT_EQ(pc.display.presentations, 1);
    EXPECT_EQ(pc.display.last[0][0].ch, 'B');
    pc.keyboard.Push({'a', 'b'});  // typed while the work went on
    pc.keyboard.Push('c', 5000);   // typed later, at a screen that waits
    pc.console.GotoXY(1, 1);
    pc.console.CPuts("Meldung     ");  // the next element
    EXPECT_EQ(pc.console.GetKey(), 'a');
    // The key was there already, so the time spent is exactly one glance at the new screen.
    EXPECT_EQ(pc.keyboard.Elapsed(), console::Console::kGlanceMs);
    EXPECT_EQ(pc.display.last[0][0].ch, 'M');
    // The same screen asks again: no second glance for it.
    EXPECT_TRUE(pc.console.KeyWaiting());
    EXPECT_EQ(pc.keyboard.Elapsed(), console::Console::kGlanceMs);
    pc.console.GotoXY(1, 1);
    pc.console.CPuts("Frage");
    EXPECT_TRUE(pc.console.WaitForKey(100));
    // Frage is a new screen and gets a glance of its own, charged to this wait. GetKey then takes
    // b without any more time.
    EXPECT_EQ(pc.keyboard.Elapsed(), 2 * console::Console::kGlanceMs);
    EXPECT_EQ(pc.console.GetKey(), 'b');
    // A key typed at a screen that waits for it is answered at once.
    pc.console.GotoXY(1, 1);
    pc.console.CPuts("Weiter");
    EXPECT_EQ(pc.console.GetKey(), 'c');
    // The c arrives while Weiter is already showing, so it is taken at 5000 with no glance added.
    EXPECT_EQ(pc.keyboard.Elapsed(), 5000);
}

TEST(ConsoleKeys, WithoutWorkBeforeItAWaitingKeyIsTakenAtOnce) {
    Machine pc;
    pc.keyboard.Push({'a', 'b'});
    // The counterpart to the test above: the screens change in the same way, but no work was
    // announced, so both keys are taken at time 0.
    pc.console.CPuts("x");
    EXPECT_EQ(pc.console.GetKey(), 'a');
    pc.console.CPuts("y");
    EXPECT_EQ(pc.console.GetKey(), 'b');
    EXPECT_EQ(pc.keyboard.Elapsed(), 0);
}

// Keys typed while a program had the terminal were not typed at our screen.
TEST(ConsoleKeys, KeysTypedDuringAProgramGetTheGlanceToo) {
    Machine pc;
    { const console::LendTerminal lend; }
    // Pushed once the lending has ended, this key still counts as typed during the program.
    // Lending therefore asks for the glance just as PresentBeforeWork does.
    pc.keyboard.Push('a');
    pc.console.CPuts("x");
    EXPECT_EQ(pc.console.GetKey(), 'a');
    EXPECT_EQ(pc.keyboard.Elapsed(), console::Console::kGlanceMs);
}

// Each bell rings after what was written before it is on the terminal.
TEST(ConsolePresent, ABellFollowsTheTextBeforeIt) {
    Machine pc;
    pc.console.CPuts("F\aE\a");
    // Fatal, because the checks below index both entries. at_bells keeps the screen as it stood at
    // each bell.
    ASSERT_EQ(pc.display.at_bells.size(), 2u);
    EXPECT_EQ(pc.display.at_bells[0][0][0].ch, 'F');
    // The E was not yet written at the first bell, so its cell must still be blank.
    EXPECT_EQ(pc.display.at_bells[0][0][1].ch, ' ');
    EXPECT_EQ(pc.display.at_bells[1][0][1].ch, 'E');
}

TEST(ConsoleProgram, AStartedProgramHasTheTerminalUntilItEnds) {
    Machine pc;
    pc.console.CPuts("x");
    {
        // Finds the console through Active, so it needs no argument. The terminal stays lent until
        // the end of this block.
        const console::LendTerminal lend;
        EXPECT_TRUE(pc.display.suspended);
        EXPECT_EQ(pc.display.suspensions, 1);
        // The screen as it stood went out before the program had the terminal.
        EXPECT_EQ(pc.display.presentations, 1);
        EXPECT_EQ(pc.display.last[0][0].ch, 'x');
    }
    EXPECT_FALSE(pc.display.suspended);
    // Presented again in full, though the grid did not change.
    EXPECT_EQ(pc.display.presentations, 2);
}

// A console that is not the active one (the program has none yet, or it
// ended) keeps its terminal: nothing is put away or presented again.
TEST(ConsoleProgram, WithoutAnActiveConsoleLendingDoesNothing) {
    console::fake::Display display;
    console::fake::Keyboard keyboard;
    console::fake::Process process;
    // Built from its parts without a Machine, so it never becomes the active console.
    console::Console idle(display, keyboard, process);
    idle.CPuts("x");
    { const console::LendTerminal lend; }
    EXPECT_EQ(display.suspensions, 0);
    EXPECT_FALSE(display.suspended);
    // The x is still unpresented, so presenting this console by mistake would show up in the
    // count.
    EXPECT_EQ(display.presentations, 0);
}

}  // namespace
