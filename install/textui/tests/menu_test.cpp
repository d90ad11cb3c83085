/*
 * Scripted keys drive choose_from_menu and choose_from_list on a fake PC, and the tests compare
 * the screen at each key wait, the returned number and whatever is left behind afterwards. A test
 * queues its keys before the call, because the menu runs until Enter or Esc. The box is gone once
 * the call returns, so its contents can be checked only in the snapshots in pc.waits, while the
 * final screen and console state are read directly from pc.console. The expect_ helpers rebuild
 * the wanted frame, bars and status row from a rectangle and the item texts.
 */
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/fake/fake.h"
#include "console/keys.h"
#include "screen_check.h"
#include "textui/layout.h"
#include "textui/menu.h"
#include "textui/menu_logic.h"

namespace textui {
namespace {

using namespace console::literals;
using check::cells;
using check::patterned_grid;
using console::Grid;
namespace key = console::key;

// Ends every item with a line feed, including the last one, because text without a closing line
// feed does not count as an item of the list.
std::string joined(const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items) list += item + '\n';
    return list;
}

// The numbers are padded with zeros to the width of the largest one, so all items are equally
// long: numbered(30) runs from "Item 01" to "Item 30", numbered(300) starts with "Item 001". A
// mix-up of two items therefore shows as a different digit, never as a different width.
std::vector<std::string> numbered(int count) {
    const int digits = static_cast<int>(std::to_string(count).size());
    std::vector<std::string> items;
    for (int k = 1; k <= count; ++k) {
        std::string number = std::to_string(k);
        items.push_back("Item " + std::string(digits - number.size(), '0') + number);
    }
    return items;
}

// The rectangle names the cells of the frame itself, so the interior is two columns and two rows
// smaller. For columns 26 to 55 the edge between the corners is 28 characters long. Characters and
// attributes are checked for the whole border, but nothing inside it is looked at.
void expect_frame(const Grid& screen, const box_rect& r) {
    const int inner = r.right - r.left - 1;
    const std::string edge(static_cast<std::size_t>(inner), static_cast<char>(frame_horizontal));
    EXPECT_EQ(cells(screen, r.top, r.left, r.right),
              static_cast<char>(frame_top_left) + edge + static_cast<char>(frame_top_right));
    EXPECT_EQ(cells(screen, r.bottom, r.left, r.right),
              static_cast<char>(frame_bottom_left) + edge + static_cast<char>(frame_bottom_right));
    for (int row = r.top; row <= r.bottom; ++row) {
        if (row != r.top && row != r.bottom) {
            EXPECT_EQ(check::at(screen, r.left, row).ch, frame_vertical) << "row " << row;
            EXPECT_EQ(check::at(screen, r.right, row).ch, frame_vertical) << "row " << row;
        }
        for (int column : {r.left, r.right})
            EXPECT_EQ(check::at(screen, column, row).attr, frame_attribute) << "row " << row;
    }
    for (int column = r.left; column <= r.right; ++column) {
        EXPECT_EQ(check::at(screen, column, r.top).attr, frame_attribute);
        EXPECT_EQ(check::at(screen, column, r.bottom).attr, frame_attribute);
    }
}

// The interior shows the items after the `scrolled` first ones, as many as
// it has rows, each as a blank and its text on a full-width bar, item
// `highlighted` highlighted.
void expect_items(const Grid& screen, const box_rect& r, const std::vector<std::string>& items,
                  int scrolled, int highlighted) {
    const int width = r.right - r.left - 1;
    for (int row = 1; row <= r.bottom - r.top - 1; ++row) {
        // Items count from 1 while the vector counts from 0. With 9 items scrolled away, row 1
        // shows item 10, which is items[9]. A box with more rows than remaining items makes at()
        // throw, so callers must pass a rectangle that the list fills.
        const int k = scrolled + row;
        std::string bar = " " + items.at(static_cast<std::size_t>(k - 1));
        bar.resize(static_cast<std::size_t>(width), ' ');
        const int screen_row = r.top + row;
        EXPECT_EQ(cells(screen, screen_row, r.left + 1, r.right - 1), bar) << "row " << screen_row;
        const std::uint8_t attr = k == highlighted ? field_attribute : interior_attribute;
        // The attribute must cover the whole bar, including the blanks around the text. ASSERT
        // leaves only this helper and stops at the first wrong cell, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to end the test as well.
        for (int column = r.left + 1; column < r.right; ++column)
            ASSERT_EQ(check::at(screen, column, screen_row).attr, attr)
                << "column " << column << ", row " << screen_row;
    }
}

// The row is compared over its full 80 columns: a blank in column 1, the text from column 2, then
// blanks. Leftovers of a longer earlier help text therefore fail the check, and an empty text
// stands for a completely blank row.
void expect_status(const Grid& screen, std::string_view text) {
    std::string row = std::string(" ").append(text);
    row.resize(80, ' ');
    EXPECT_EQ(cells(screen, status_row, 1, 80), row);
    for (int column = 1; column <= 80; ++column)
        EXPECT_EQ(check::at(screen, column, status_row).attr, title_attribute);
}

// Sets a caller's window, attribute and cursor that the menu must give back.
console::ConsoleState set_caller(console::Console& con) {
    con.Window(3, 4, 70, 20);
    con.TextAttr(0x5A);
    con.GotoXY(7, 9);
    // Read after all three settings, so the returned state contains them and can be compared as a
    // whole once the menu has ended.
    return con.GetTextInfo();
}

// The leading blank belongs to the item text. The bar adds another one in front, so these items
// appear with two blanks before the first letter.
const std::string kInstallItems = " Standardinstallation\n Individuelle Installation\n";
// Code page 437 has one byte per character, so after the conversion the umlaut takes one byte and
// one screen cell. The column counts in expect_status depend on that; in UTF-8 it would take two
// bytes.
constexpr std::string_view kInstallHelps =
    u8" Die Systemzeit des Rechners wird beim Einschalten aktualisiert\n"
    u8" Sie können alle Treiberparameter selbst bestimmen\n"_cp437;

TEST(MenuScreen, InstallerMenuShowsHighlightAndHelp) {
    const Grid initial = patterned_grid(7);
    console::fake::Machine pc(initial);
    const console::ConsoleState caller = set_caller(pc.console);
    pc.keyboard.Push({key::Down, key::Enter});

    EXPECT_EQ(choose_from_menu(0, 3, kInstallItems, kInstallHelps), 2);

    // There is one snapshot per key, taken before that key acts. The first shows the menu as it
    // opened and the second shows the effect of Down; Enter causes no further wait.
    ASSERT_EQ(pc.waits.size(), 2u);
    // The members are left, top, right and bottom. The longer item has 26 characters, and a blank
    // on each side makes an interior of 28 columns, 27 to 54. Two items below the frame line on
    // row 3 fill rows 4 and 5, which puts the bottom line on row 6.
    const box_rect box{26, 3, 55, 6};
    const std::vector<std::string> items{" Standardinstallation", " Individuelle Installation"};
    const Grid& first = pc.waits[0].screen;
    ASSERT_NO_FATAL_FAILURE(expect_frame(first, box));
    ASSERT_NO_FATAL_FAILURE(expect_items(first, box, items, 0, 1));
    EXPECT_EQ(cells(first, 4, 27, 54), "  Standardinstallation      ");
    expect_status(first, " Die Systemzeit des Rechners wird beim Einschalten aktualisiert");
    // Everything outside the box and the status row must still be the starting screen, so a write
    // beside the frame is noticed while the menu is open.
    check::expect_same_outside(initial, first, box, status_row);

    const Grid& second = pc.waits[1].screen;
    ASSERT_NO_FATAL_FAILURE(expect_items(second, box, items, 0, 2));
    expect_status(second, u8" Sie können alle Treiberparameter selbst bestimmen"_cp437);

    // The box is gone, the help of the last item stays.
    check::expect_same_outside(initial, pc.console.Screen(), {}, status_row);
    expect_status(pc.console.Screen(),
                  u8" Sie können alle Treiberparameter selbst bestimmen"_cp437);
    // Window, attribute and cursor position are compared in one go with the state taken before the
    // call.
    EXPECT_EQ(pc.console.GetTextInfo(), caller);
}

TEST(MenuScreen, PortListLeavesTheStatusRowAlone) {
    const Grid initial = patterned_grid(8);
    console::fake::Machine pc(initial);
    const console::ConsoleState caller = set_caller(pc.console);
    pc.keyboard.Push({key::Enter});

    EXPECT_EQ(choose_from_list(0, 2, "COM1:\nCOM2:\n"), 1);

    // Five characters plus two blanks give an interior of 7 columns, 38 to 44. This time the
    // requested row 2 is the top line of the frame.
    const box_rect box{37, 2, 45, 5};
    const Grid& shown = pc.waits.at(0).screen;
    ASSERT_NO_FATAL_FAILURE(expect_frame(shown, box));
    ASSERT_NO_FATAL_FAILURE(expect_items(shown, box, {"COM1:", "COM2:"}, 0, 1));
    check::expect_same_outside(initial, shown, box);
    // Unlike the menu with help texts, the list must give back the status row too, so the entire
    // screen is compared without an exception.
    EXPECT_EQ(pc.console.Screen(), initial);
    EXPECT_EQ(pc.console.GetTextInfo(), caller);
}

// One run of choose_from_list. The fields left out of an initializer keep their defaults, so a
// case without scrolled expects the list to start at item 1, and one without row passes 0.
struct walk_case {
    const char* what;
    int row = 0;
    std::vector<std::string> items;
    std::vector<std::uint16_t> keys;    // the last one ends the menu
    int scrolled = 0, highlighted = 0;  // shown while the last key was awaited
    int result = 0;
};

// Gives the same key a number of times, followed by the keys in then: repeat(key::Up, 1, enter) is
// Up, Enter.
std::vector<std::uint16_t> repeat(std::uint16_t k, int times,
                                  std::vector<std::uint16_t> then = {}) {
    std::vector<std::uint16_t> keys(static_cast<std::size_t>(times), k);
    keys.insert(keys.end(), then.begin(), then.end());
    return keys;
}

// Joins key sequences so that the table can write down(4) + repeat(...). Both operands are
// standard vectors, so argument-dependent lookup would not find this operator; it has to stay in a
// scope that encloses its uses.
std::vector<std::uint16_t> operator+(std::vector<std::uint16_t> a,
                                     const std::vector<std::uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(MenuScreen, KeysMoveTheHighlightAndScroll) {
    // With row 0 the box has 21 item rows, so 30 items can scroll by at most 30 - 21 = 9. The
    // first 20 steps down only move the highlight, and the 21st is the first that scrolls.
    const auto thirty = numbered(30);
    const std::vector<std::string> three{"A1", "B2", "C3"};
    const auto down = [](int times) { return repeat(key::Down, times); };
    const std::vector<std::uint16_t> enter{key::Enter}, esc{key::Esc};
    // A page key moves by one less than the number of rows, here 20, and stops at the ends. From
    // item 5, PgDn leads to 25 with 4 items scrolled away, the next one to 30 instead of 45, and
    // PgUp from there to 10. With a single row a page is 0 items. For 300 items 14 pages reach 1 +
    // 14 * 20 = 281, so the 15th is the one that stops at 300, with 300 - 21 = 279 scrolled away.
    const walk_case cases[] = {
        {.what = "Enter right away", .items = thirty, .keys = enter, .highlighted = 1, .result = 1},
        {.what = "Down to the last visible row",
         .items = thirty,
         .keys = down(20) + enter,
         .highlighted = 21,
         .result = 21},
        {.what = "Down past it scrolls one item",
         .items = thirty,
         .keys = down(21) + enter,
         .scrolled = 1,
         .highlighted = 22,
         .result = 22},
        {.what = "Up within the rows",
         .items = thirty,
         .keys = down(21) + repeat(key::Up, 1, enter),
         .scrolled = 1,
         .highlighted = 21,
         .result = 21},
        {.what = "Up on the first row scrolls back",
         .items = thirty,
         .keys = down(21) + repeat(key::Up, 21, enter),
         .highlighted = 1,
         .result = 1},
        {.what = "Up on item 1",
         .items = thirty,
         .keys = {key::Up, key::Enter},
         .highlighted = 1,
         .result = 1},
        {.what = "PgUp on item 1",
         .items = thirty,
         .keys = {key::PgUp, key::Enter},
         .highlighted = 1,
         .result = 1},
        {.what = "Down on the last item",
         .items = thirty,
         .keys = down(30) + enter,
         .scrolled = 9,
         .highlighted = 30,
         .result = 30},
        {.what = "PgDn on the last item",
         .items = thirty,
         .keys = down(29) + repeat(key::PgDn, 1, enter),
         .scrolled = 9,
         .highlighted = 30,
         .result = 30},
        {.what = "PgDn from item 1 stays in the rows",
         .items = thirty,
         .keys = {key::PgDn, key::Enter},
         .highlighted = 21,
         .result = 21},
        {.what = "PgDn from item 5: rows, then 4 steps",
         .items = thirty,
         .keys = down(4) + repeat(key::PgDn, 1, enter),
         .scrolled = 4,
         .highlighted = 25,
         .result = 25},
        {.what = "second PgDn reaches item 30",
         .items = thirty,
         .keys = down(4) + repeat(key::PgDn, 2, enter),
         .scrolled = 9,
         .highlighted = 30,
         .result = 30},
        {.what = "third PgDn changes nothing",
         .items = thirty,
         .keys = down(4) + repeat(key::PgDn, 3, enter),
         .scrolled = 9,
         .highlighted = 30,
         .result = 30},
        {.what = "PgUp to the first visible row",
         .items = thirty,
         .keys = down(4) + repeat(key::PgDn, 2) + repeat(key::PgUp, 1, enter),
         .scrolled = 9,
         .highlighted = 10,
         .result = 10},
        {.what = "PgUp scrolls back to item 1",
         .items = thirty,
         .keys = down(4) + repeat(key::PgDn, 2) + repeat(key::PgUp, 2, enter),
         .highlighted = 1,
         .result = 1},
        {.what = "PgUp moves one item less than the rows",
         .items = thirty,
         .keys = down(25) + repeat(key::PgUp, 1, enter),
         .scrolled = 5,
         .highlighted = 6,
         .result = 6},
        {.what = "other keys do nothing",
         .items = thirty,
         .keys = {key::Left, 'x', key::F1, key::Home, key::Enter},
         .highlighted = 1,
         .result = 1},
        {.what = "Esc after moving gives 0",
         .items = thirty,
         .keys = down(3) + esc,
         .highlighted = 4,
         .result = 0},
        {.what = "Esc right away gives 0",
         .items = thirty,
         .keys = esc,
         .highlighted = 1,
         .result = 0},
        {.what = "one row: PgDn moves nothing",
         .row = 22,
         .items = three,
         .keys = {key::PgDn, key::Enter},
         .highlighted = 1,
         .result = 1},
        {.what = "one row: Down scrolls",
         .row = 22,
         .items = three,
         .keys = {key::Down, key::Enter},
         .scrolled = 1,
         .highlighted = 2,
         .result = 2},
        {.what = "one row: Up scrolls back",
         .row = 22,
         .items = three,
         .keys = {key::Down, key::Up, key::Enter},
         .highlighted = 1,
         .result = 1},
        {.what = "one row: PgUp moves nothing",
         .row = 22,
         .items = three,
         .keys = {key::Down, key::Down, key::PgUp, key::Enter},
         .scrolled = 2,
         .highlighted = 3,
         .result = 3},
        {.what = "one row: Down on the last",
         .row = 22,
         .items = three,
         .keys = {key::Down, key::Down, key::Down, key::Enter},
         .scrolled = 2,
         .highlighted = 3,
         .result = 3},
        {.what = "more than 255 items",
         .items = numbered(300),
         .keys = repeat(key::PgDn, 15, enter),
         .scrolled = 279,
         .highlighted = 300,
         .result = 300},
    };
    for (const walk_case& c : cases) {
        SCOPED_TRACE(c.what);
        const Grid initial = patterned_grid(3);
        // A new machine for each case, so neither snapshots nor unread keys of the previous case
        // are counted.
        console::fake::Machine pc(initial);
        for (std::uint16_t k : c.keys) pc.keyboard.Push(k);
        const std::string list = joined(c.items);
        // Asks for the same placement as the menu call below, so the box need not be written into
        // each case. The expected scrolled and highlighted values still pin down how many rows it
        // has.
        const menu_layout layout = place_menu(0, c.row, list);
        const box_rect box{layout.geometry.left, layout.geometry.top, layout.geometry.right,
                           layout.geometry.bottom};

        EXPECT_EQ(choose_from_list(0, c.row, list), c.result);

        // As many waits as keys means that each key was read and that only the last one ended the
        // menu. The last snapshot is thus the state in which that key was pressed.
        ASSERT_EQ(pc.waits.size(), c.keys.size());
        const Grid& last = pc.waits.back().screen;
        ASSERT_NO_FATAL_FAILURE(expect_frame(last, box));
        ASSERT_NO_FATAL_FAILURE(expect_items(last, box, c.items, c.scrolled, c.highlighted));
        check::expect_same_outside(initial, last, box);
        EXPECT_EQ(pc.console.Screen(), initial);
    }
}

TEST(MenuScreen, MenuHelpFollowsTheHighlight) {
    console::fake::Machine pc(patterned_grid(5));
    pc.keyboard.Push({key::Down, key::Down, key::Up, key::Esc});

    EXPECT_EQ(choose_from_menu(0, 5, "a\nb\nc\n", "help a\nhelp b\nhelp c\n"), 0);

    // Four waits for four keys: the opening state, then the state after each of the first three.
    // Esc changes nothing on the status row, so the text of item b is still there at the end.
    const char* shown[] = {"help a", "help b", "help c", "help b"};
    for (std::size_t i = 0; i < 4; ++i) expect_status(pc.waits.at(i).screen, shown[i]);
    expect_status(pc.console.Screen(), "help b");
}

TEST(MenuScreen, MissingHelpEntryBlanksTheStatusRow) {
    console::fake::Machine pc(patterned_grid(9));
    pc.keyboard.Push({key::Down, key::Enter});
    // The second help text lacks its line feed and so does not count as an entry. Moving to item b
    // must then clear the row rather than leave "help a" standing.
    EXPECT_EQ(choose_from_menu(0, 5, "a\nb\n", "help a\nno LF after this"), 2);
    expect_status(pc.waits.at(0).screen, "help a");
    expect_status(pc.console.Screen(), "");
}

TEST(MenuScreen, EmptyListsGiveMinusOneAndDrawNothing) {
    // Four ways to have no item: an empty text, no line feed, nothing but empty lines, and a NUL
    // at the start. The last needs the explicit length 3, since a string built from the bare
    // literal would stop at the NUL and be empty.
    const std::string lists[] = {"", "no line feed", "\n\n\n", std::string("\0a\n", 3)};
    for (const std::string& list : lists) {
        SCOPED_TRACE(list);
        const Grid initial = patterned_grid(6);
        console::fake::Machine pc(initial);
        const console::ConsoleState caller = set_caller(pc.console);
        pc.keyboard.Push({key::Enter});
        EXPECT_EQ(choose_from_menu(0, 0, list, "help\n"), -1);
        EXPECT_EQ(choose_from_list(0, 0, list), -1);
        // The Enter is still queued after both calls, which proves that neither waited for a key.
        // The result -1 also keeps an empty list apart from Esc, which gives 0.
        EXPECT_EQ(pc.keyboard.Left(), 1u);
        EXPECT_EQ(pc.console.Screen(), initial);
        EXPECT_EQ(pc.console.GetTextInfo(), caller);
    }
}

TEST(MenuScreenDeathTest, UnfitMenuEndsTheProgram) {
    // 77 characters with two blanks and two frame columns need 81 columns, one more than the
    // screen has.
    const std::string too_wide = std::string(77, 'w') + "\n";
    EXPECT_EXIT(
        {
            console::fake::Machine pc;
            choose_from_list(0, 5, too_wide);
        },
        ::testing::ExitedWithCode(3), "FEHLER(.|\n)*--- stdout ---\nUndefinierter Menuaufbau!");
    // The menu ends the process, so each call runs in a child with a machine of its own. The
    // pattern is matched against the child's error output. Row 22 still gives a one-row menu in
    // the table above; at row 23 even one item would push the bottom line to row 25.
    EXPECT_EXIT(
        {
            console::fake::Machine pc;
            choose_from_menu(0, 23, "a\nb\n", "x\ny\n");
        },
        ::testing::ExitedWithCode(3), "--- stdout ---\nUndefinierter Menuaufbau!");
}

// Any keys that end a menu leave the screen outside the status row, and the
// caller's window, attribute and cursor, as they were; while it runs, the
// interior always shows as many consecutive items as fit, the highlighted one among
// them, and Enter gives the item that was highlighted.
TEST(MenuScreen, RandomKeysRestoreEverythingButTheStatusRow) {
    const std::uint16_t moves[] = {key::Up, key::Down, key::PgUp, key::PgDn, key::Left, 'q'};
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        // The engine gives the same numbers for a seed with every standard library, so the seed in
        // the trace is enough to repeat a failing run. Each later draw depends on those before it;
        // adding or reordering one changes all the menus that follow.
        std::mt19937 random(seed);
        const int count = 1 + static_cast<int>(random() % 40);
        std::vector<std::string> items;
        for (int k = 1; k <= count; ++k)
            items.push_back(std::to_string(k).append(random() % 12, '.'));
        const std::string list = joined(items);
        // Rows 0 to 22 are those at which a menu still fits. An item has at most 2 digits and 11
        // dots, so the box is at most 17 columns wide and ends by column 75 even when it starts at
        // 59.
        const int row = static_cast<int>(random() % 23);
        const int column = static_cast<int>(random() % 60);
        const bool with_help = random() % 2 == 0;

        const Grid initial = patterned_grid(seed);
        console::fake::Machine pc(initial);
        const console::ConsoleState caller = set_caller(pc.console);
        const int presses = static_cast<int>(random() % 60);
        for (int i = 0; i < presses; ++i) pc.keyboard.Push(moves[random() % 6]);
        const bool enter = random() % 2 == 0;
        pc.keyboard.Push(enter ? key::Enter : key::Esc);

        // The item list doubles as the help texts, so each item has an entry.
        const int result = with_help ? choose_from_menu(column, row, list, list)
                                     : choose_from_list(column, row, list);

        const menu_geometry g = place_menu(column, row, list).geometry;
        int highlighted = 0;
        for (const console::fake::Waited& w : pc.waits) {
            int first = 0;
            highlighted = 0;
            for (int r = 1; r <= g.visible; ++r) {
                // Reads the first two characters of the item, behind the blank of the bar. Numbers
                // go up to 40, so two cells are enough, and stoi stops at the dot or blank that
                // follows a single digit.
                const std::string text = cells(w.screen, g.top + r, g.left + 2, g.left + 3);
                const int k = std::stoi(text);
                if (r == 1) first = k;
                ASSERT_EQ(k, first + r - 1) << "row " << r;
                if (check::at(w.screen, g.left + 1, g.top + r).attr == field_attribute)
                    highlighted = k;
            }
            // The value is reset for every snapshot, so a highlight that is missing or outside the
            // rows cannot be hidden by the previous one. After the loop it holds the item
            // highlighted when the final key was awaited.
            ASSERT_NE(highlighted, 0);
        }
        EXPECT_EQ(result, enter ? highlighted : 0);
        const Grid& after = pc.console.Screen();
        check::expect_same_outside(initial, after, {}, status_row);
        // Only the help texts may change the status row; without them the whole screen must match.
        if (!with_help) {
            EXPECT_EQ(after, initial);
        }
        EXPECT_EQ(pc.console.GetTextInfo(), caller);
    }
}

}  // namespace
}  // namespace textui
