/*
 * Checks the status row, the title row, the background and the cursor shape on a fake PC. Each
 * test calls one of the textui functions and reads the result from the fake's grid, its display
 * and its clock. The drawing tests also compare what lies outside the drawn rows with `before`,
 * and several compare window, attribute and cursor with `caller`. Keys are queued, with a delay
 * where needed, before the call that is to meet them. The remembered cursor shape is reached
 * without the fake PC, so it has to be cleared between tests.
 */
#include "textui/screen.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/fake/fake.h"
#include "textui/console_state.h"
#include "textui/cursor.h"
#include "textui/layout.h"
#include "textui/tests/screen_check.h"

namespace textui {
namespace {

using check::cells;
using console::CursorShape;
using namespace console::literals;

// A text of distinct-looking characters, so a shift by one shows.
std::string sample(std::size_t length) {
    std::string text;
    // Runs through 0x21 to 0x7E and repeats after 94 characters, more than the 78 a row shows, so
    // no character occurs twice in the visible part. There is no blank among them, so a blank in
    // the row is margin or padding.
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(0x21 + i % 0x5E);
    return text;
}

class ScreenTest : public check::caller_test {
  protected:
    // The window starts at column 5, row 6 and the cursor is relative to it, so it stands at
    // screen column 5 + 9 - 1 = 13, row 6 + 4 - 1 = 9.
    ScreenTest() : caller_test(3, {5, 6, 50, 20}, 0x5A, 9, 4) { forget_cursor_shape(); }
    void TearDown() override { forget_cursor_shape(); }

    // `shown` must be all 80 bytes of the row, margins included, since the whole row is compared.
    void expect_status_row(const std::string& shown) {
        EXPECT_EQ(cells(pc.console.Screen(), status_row, 1, 80), shown);
        for (int column = 1; column <= 80; ++column)
            EXPECT_EQ(check::at(pc.console.Screen(), column, status_row).attr, title_attribute)
                << "column " << column;
    }
};

TEST_F(ScreenTest, StatusTextsUpToTheRowWidthAndJustBeyond) {
    struct Case {
        std::size_t length;
        std::string shown;  // columns 1-80
        long waited_ms;
    };
    // Columns 2 to 79 hold the text, so 78 characters fit without scrolling. With 80, two are left
    // over: two steps of 400 ms make 800 ms, and the row ends on the characters from index 2 on.
    const std::string text = sample(80);
    const Case cases[] = {
        {0, std::string(80, ' '), 0},
        {77, std::string(" ").append(text.substr(0, 77)).append("  "), 0},
        {78, std::string(" ").append(text.substr(0, 78)).append(" "), 0},
        {80, std::string(" ").append(text.substr(2, 78)).append(" "), 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const long start = pc.keyboard.Elapsed();
        show_status(text.substr(0, c.length));
        expect_status_row(c.shown);
        EXPECT_EQ(pc.keyboard.Elapsed() - start, c.waited_ms);
        // Only the status row is exempt; a cell changed in any other row fails here.
        check::expect_same_outside(before, pc.console.Screen(), {}, status_row);
        EXPECT_EQ(pc.console.GetTextInfo(), caller);
    }
}

TEST_F(ScreenTest, ScrollingShowsTheCallersCursorAndHidesItAfter) {
    set_cursor(cursor_normal);
    // One character more than fits, hence exactly one step.
    show_status(sample(79));
    // During the one step the normal cursor stood at the caller's place.
    EXPECT_EQ(pc.display.cursor.column, caller.winleft + caller.curx - 1);
    EXPECT_EQ(pc.display.cursor.row, caller.wintop + caller.cury - 1);
    EXPECT_EQ(pc.display.cursor.shape, CursorShape::Normal);
    // The display still holds the cursor as last presented, while the console's own state is
    // already hidden again.
    EXPECT_EQ(pc.console.Cursor(), CursorShape::Hidden);
    EXPECT_EQ(remembered_cursor_shape(), 2);
}

TEST_F(ScreenTest, AWaitingKeyStopsTheScrollingAndStaysForTheNextReader) {
    const std::string text = sample(200);
    pc.keyboard.Push('q', 1000);
    show_status(text);
    // Checked at 0, 400 and 800 ms without a key; at 1200 the key waits.
    EXPECT_EQ(pc.keyboard.Elapsed(), 1200);
    // Three waits of 400 ms have passed, so the text has moved by three characters.
    expect_status_row(std::string(" ").append(text.substr(3, 78)).append(" "));
    ASSERT_TRUE(pc.console.KeyWaiting());
    EXPECT_EQ(pc.console.GetKey(), 'q');
    EXPECT_EQ(pc.console.GetTextInfo(), caller);
}

// Each step is presented once: the key check shows it, the wait after it
// has nothing new to send.
TEST_F(ScreenTest, EachScrollStepIsPresentedOnce) {
    const std::string text = sample(83);
    // Must be on before the call, because the loop below reads the recorded screens.
    pc.display.keep_history = true;
    // This count hides the fixture's grid of the same name.
    const int before = pc.display.presentations;
    show_status(text);
    // An assertion that ends the test, since the index below counts back five entries from the end
    // of the history.
    ASSERT_EQ(pc.display.presentations - before, 5);  // the first state and four steps
    for (std::size_t step = 0; step < 5; ++step) {
        const auto& shown = pc.display.history[pc.display.history.size() - 5 + step];
        // Index 78 is column 79, the last one with text: it shows character 77 at first and one
        // further with each step.
        EXPECT_EQ(shown[status_row - 1][78].ch, static_cast<std::uint8_t>(text[77 + step])) << step;
    }
}

TEST_F(ScreenTest, AKeyWaitingBeforehandMeansNoScrollingAtAll) {
    const std::string text = sample(120);
    pc.keyboard.Push('q');
    show_status(text);
    EXPECT_EQ(pc.keyboard.Elapsed(), 0);
    expect_status_row(std::string(" ").append(text.substr(0, 78)).append(" "));
    EXPECT_EQ(pc.keyboard.Left(), 1u);
}

TEST_F(ScreenTest, CursorShapeMemory) {
    struct Case {
        std::vector<std::uint8_t> calls;
        CursorShape shown;
        std::uint8_t remembered;
    };
    // Shapes 1 and 2 are shown and remembered, 0 hides but keeps the memory, and 3 and 255 bring
    // the remembered shape back. In {1, 2, 0, 3} the later 2 wins; a lone 3 has nothing to bring
    // back and leaves the cursor hidden.
    const Case cases[] = {
        {{3}, CursorShape::Hidden, 0},         {{0}, CursorShape::Hidden, 0},
        {{2, 0}, CursorShape::Hidden, 2},      {{2, 0, 3}, CursorShape::Normal, 2},
        {{1, 0, 3}, CursorShape::Solid, 1},    {{1, 2, 0, 3}, CursorShape::Normal, 2},
        {{2, 0, 255}, CursorShape::Normal, 2}, {{1}, CursorShape::Solid, 1},
    };
    for (const Case& c : cases) {
        forget_cursor_shape();
        std::string trace;
        for (std::uint8_t shape : c.calls) {
            set_cursor(shape);
            trace += std::to_string(shape) + " ";
        }
        EXPECT_EQ(pc.console.Cursor(), c.shown) << trace;
        EXPECT_EQ(remembered_cursor_shape(), c.remembered) << trace;
    }
}

TEST_F(ScreenTest, TitleIsCentred) {
    struct Case {
        std::string text;
        int column;
    };
    // The column is (80 - length) / 2, rounded down: 33 characters give 47 / 2 = 23, 78 give 1 and
    // none give 40.
    const Case cases[] = {
        {std::string(u8" Installation tempolino für DCF77"_cp437), 23},
        {sample(78), 1},
        {"", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        show_title(c.text);
        std::string row(80, ' ');
        row.replace(static_cast<std::size_t>(c.column - 1), c.text.size(), c.text);
        EXPECT_EQ(cells(pc.console.Screen(), title_row, 1, 80), row);
        for (int column = 1; column <= 80; ++column)
            EXPECT_EQ(check::at(pc.console.Screen(), column, title_row).attr, title_attribute);
        check::expect_same_outside(before, pc.console.Screen(), {}, title_row);
        EXPECT_EQ(pc.console.GetTextInfo(), caller);
    }
}

TEST_F(ScreenTest, BackgroundShadesTheWorkAreaOnly) {
    paint_background();
    for (int row = 2; row <= 24; ++row)
        for (int column = 1; column <= 80; ++column) {
            const console::Cell& cell = check::at(pc.console.Screen(), column, row);
            // Stops at the first wrong cell instead of reporting up to 1840 of them.
            ASSERT_EQ(cell.ch, shade_character) << column << "," << row;
            ASSERT_EQ(cell.attr, shade_attribute) << column << "," << row;
        }
    // Rows 1 and 25, for title and status, must still carry the pattern.
    EXPECT_EQ(pc.console.Screen()[0], before[0]);
    EXPECT_EQ(pc.console.Screen()[24], before[24]);
    EXPECT_EQ(pc.console.GetTextInfo(), caller);
}

}  // namespace
}  // namespace textui
