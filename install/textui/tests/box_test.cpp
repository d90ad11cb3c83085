/*
 * Checks that boxes appear at the expected cells and that closing them gives back the covered
 * screen, window, attribute and cursor. The tests run on a fake console and compare with `before`
 * and `caller`, the screen and console state from ahead of each box. Message boxes are the
 * exception, since their status text stays after the box has closed.
 */
#include "textui/box.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/fake/fake.h"
#include "console/keys.h"
#include "textui/tests/screen_check.h"

namespace textui {
namespace {

using check::cells;

class BoxTest : public check::caller_test {
  protected:
    // The caller of every element here has a window, attribute and cursor of
    // its own that the element must give back.
    BoxTest() : caller_test(1, {3, 4, 40, 20}, 0x42, 7, 5) {}
};

// Both cases centre the column: 36 characters give left (79 - 36) / 2 = 21 and right 21 + 36 + 3 =
// 60. The interior is two columns wider than the longest line, hence the two blanks at the end of
// `shown`. In the second case the leading line feed leaves row 4 empty and puts the text on row 5.
TEST_F(BoxTest, TextBoxesFollowTheWorkedLayouts) {
    struct Case {
        int column, row;
        std::string text;
        std::uint8_t attribute;
        box_rect box;
        int text_row, text_column;
        std::string shown;
    };
    const Case cases[] = {
        {0,
         0,
         " Verbindung erfolgreich hergestellt!",
         0x17,
         {21, 12, 60, 14},
         13,
         22,
         " Verbindung erfolgreich hergestellt!  "},
        {0,
         3,
         "\n\r Bitte warten...\n\r",
         waiting_attribute,
         {31, 3, 50, 7},
         5,
         32,
         " Bitte warten...  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        box_handle box = open_text_box(c.column, c.row, c.text, c.attribute);
        ASSERT_TRUE(box);
        const console::Grid& shown = pc.console.Screen();
        check::expect_box(shown, c.box, c.attribute, c.attribute);
        EXPECT_EQ(cells(shown, c.text_row, c.text_column, c.box.right - 1), c.shown);
        check::expect_same_outside(before, shown, c.box);
        EXPECT_EQ(pc.console.GetTextInfo(), caller) << "the caller's window is active again";

        close_box(std::move(box));
        EXPECT_EQ(pc.console.Screen(), before);
        EXPECT_EQ(pc.console.GetTextInfo(), caller);
    }
}

// The frame takes one cell on each side, so columns 10 to 30 and rows 5 to 9 leave a window of 11
// to 29 by 6 to 8, with the cursor at its own 1,1.
TEST_F(BoxTest, OpenBoxMakesTheClearedInteriorTheWindow) {
    box_handle box = open_box(10, 5, 30, 9, frame_attribute);
    ASSERT_TRUE(box);
    check::expect_box(pc.console.Screen(), {10, 5, 30, 9}, frame_attribute, interior_attribute);
    EXPECT_EQ(cells(pc.console.Screen(), 6, 11, 29), std::string(19, ' '));
    const console_state inside = pc.console.GetTextInfo();
    EXPECT_EQ(inside.winleft, 11);
    EXPECT_EQ(inside.wintop, 6);
    EXPECT_EQ(inside.winright, 29);
    EXPECT_EQ(inside.winbottom, 8);
    EXPECT_EQ(inside.attribute, interior_attribute);
    EXPECT_EQ(inside.curx, 1);
    EXPECT_EQ(inside.cury, 1);
    close_box(std::move(box));
    EXPECT_EQ(pc.console.Screen(), before);
    EXPECT_EQ(pc.console.GetTextInfo(), caller);
}

// Covers edges beyond the columns 1 to 80, boxes touching the title or status row, boxes without
// an interior column or row, and swapped edges. A refused box must leave the screen and the
// console state untouched.
TEST_F(BoxTest, RectanglesOutsideTheWorkAreaOpenNoBox) {
    struct Case {
        int left, top, right, bottom;
    };
    const Case cases[] = {{0, 5, 10, 9},  {70, 5, 81, 9}, {10, 0, 20, 5}, {10, 20, 20, 25},
                          {10, 5, 10, 9}, {10, 5, 20, 5}, {10, 5, 11, 9}, {10, 5, 20, 6},
                          {20, 5, 10, 9}, {10, 9, 20, 5}, {-5, -5, 3, 3}, {1, 1, 80, 25}};
    for (const Case& c : cases) {
        EXPECT_FALSE(open_box(c.left, c.top, c.right, c.bottom, frame_attribute))
            << c.left << "," << c.top << " - " << c.right << "," << c.bottom;
        EXPECT_EQ(pc.console.Screen(), before);
        EXPECT_EQ(pc.console.GetTextInfo(), caller);
    }
    // Closing a null handle has to be harmless, as a refused open_box gives one.
    close_box(nullptr);
    EXPECT_EQ(pc.console.Screen(), before);
    EXPECT_EQ(pc.console.GetTextInfo(), caller);
}

// Nested boxes anywhere in the work area, written into, closed in reverse:
// every cell, the window, the attribute and the cursor come back.
TEST_F(BoxTest, NestedBoxesCloseToTheScreenTheyCovered) {
    // The fixed seed lets a failing round be run again with the same build.
    std::mt19937 random(7);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int round = 0; round < 200; ++round) {
        pc.console.Window(pick(1, 40), pick(1, 12), pick(41, 80), pick(13, 25));
        pc.console.TextAttr(static_cast<std::uint8_t>(pick(0, 255)));
        pc.console.GotoXY(pick(1, 20), pick(1, 10));
        // Read back instead of computed: the window may be only columns 40 to 41, narrower than
        // the cursor column asked for.
        const console_state start = pc.console.GetTextInfo();
        const console::Grid screen = pc.console.Screen();

        std::vector<box_handle> open;
        std::vector<console_state> states;
        for (int depth = pick(1, 4); depth > 0; --depth) {
            // The limits keep room for a frame around at least one cell: left 78 forces right to
            // 80, and top 22 forces bottom to 24.
            const int left = pick(1, 78), top = pick(2, 22);
            // Taken before the box opens, so states.back() is what closing that box must bring
            // back.
            states.push_back(pc.console.GetTextInfo());
            open.push_back(open_box(left, top, pick(left + 2, 80), pick(top + 2, 24),
                                    static_cast<std::uint8_t>(pick(0, 255))));
            ASSERT_TRUE(open.back());
            // Moves the cursor and may scroll the interior, so closing has real changes to undo.
            pc.console.CPuts("some text that may wrap and scroll inside\n\r the interior");
        }
        // Last opened, first closed: each box has to restore the cells of the one beneath it.
        while (!open.empty()) {
            close_box(std::move(open.back()));
            open.pop_back();
            EXPECT_EQ(pc.console.GetTextInfo(), states.back());
            states.pop_back();
        }
        ASSERT_EQ(pc.console.Screen(), screen) << "round " << round;
        ASSERT_EQ(pc.console.GetTextInfo(), start) << "round " << round;
    }
}

TEST_F(BoxTest, MessageBoxWaitsForAnyKeyAndCloses) {
    pc.keyboard.Push(console::key::F5);
    EXPECT_EQ(message_box("Diskette fehlt!\n\r Zweite Zeile"), console::key::F5);
    // What the user saw while the key was awaited.
    const console::Grid& seen = pc.display.last;
    // The longer line has 15 characters, which gives left (79 - 15) / 2 = 32 and right 32 + 15 + 3
    // = 50; two text lines give rows 11 to 14.
    const box_rect box{32, 11, 50, 14};
    check::expect_box(seen, box, message_attribute, message_attribute);
    EXPECT_EQ(cells(seen, 12, 33, 49), "Diskette fehlt!  ");
    EXPECT_EQ(cells(seen, 13, 33, 49), " Zweite Zeile    ");

    EXPECT_EQ(pc.keyboard.Left(), 0u);
    // The empty rectangle excludes nothing, so every cell but those of the status row must be as
    // before.
    check::expect_same_outside(before, pc.console.Screen(), {}, status_row);
    EXPECT_EQ(cells(pc.console.Screen(), status_row, 1, 80),
              " Weiter mit beliebiger Taste" + std::string(52, ' '));
    EXPECT_EQ(pc.console.GetTextInfo(), caller);
}

// By the same sum 77 characters would start in column 1 and end in column 81, one too many. The
// message is then left out, but the call still waits and returns the key.
TEST_F(BoxTest, MessageTooWideStillShowsTheStatusAndTakesTheKey) {
    pc.keyboard.Push('x');
    EXPECT_EQ(message_box(std::string(77, 'w')), 'x');
    EXPECT_EQ(pc.keyboard.Left(), 0u);
    check::expect_same_outside(before, pc.display.last, {}, status_row);
    check::expect_same_outside(before, pc.console.Screen(), {}, status_row);
    EXPECT_EQ(cells(pc.console.Screen(), status_row, 1, 28), " Weiter mit beliebiger Taste");
    EXPECT_EQ(pc.console.GetTextInfo(), caller);
}

}  // namespace
}  // namespace textui
