/*
 * ask_yes_no and ask_number are run with queued keys on a fake PC, and the tests compare the
 * answer, the box and the state of the caller afterwards. The picture of the box is read from
 * pc.display.last after the call, when the console's own screen is already restored. Two tests fix
 * the exact layout, two go through tables of keys, and the last one covers the largest question
 * that fits and those that do not. Questions that do not fit give the default answer or start
 * value without reading a key.
 */
#include "textui/questions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/fake/fake.h"
#include "console/keys.h"
#include "textui/console_state.h"
#include "textui/layout.h"
#include "textui/tests/screen_check.h"

namespace textui {
namespace {

using check::cells;
using namespace console::literals;
namespace key = console::key;

// Builds a question of the given number of lines, separated by line feed and carriage return in
// the order the questions use. A count of 1 gives a single line without a separator.
std::string lines(int count) {
    std::string text = " line";
    for (int i = 1; i < count; ++i) text += "\n\r line";
    return text;
}

std::string key_names(const std::vector<std::uint16_t>& keys) {
    std::string names;
    for (std::uint16_t k : keys) names += std::to_string(k) + " ";
    return names;
}

class QuestionTest : public check::caller_test {
  protected:
    QuestionTest() : caller_test(5, {2, 3, 70, 22}, 0x2C, 11, 6) {}

    // Everything but the status row as before, the status row blank.
    void expect_caller_screen_back() {
        check::expect_same_outside(before, pc.console.Screen(), {}, status_row);
        EXPECT_EQ(cells(pc.console.Screen(), status_row, 1, 80), std::string(80, ' '));
        EXPECT_EQ(check::at(pc.console.Screen(), 1, status_row).attr, title_attribute);
        EXPECT_EQ(pc.console.GetTextInfo(), caller);
    }
};

TEST_F(QuestionTest, YesNoWorkedLayout) {
    press({key::Enter});
    EXPECT_FALSE(ask_yes_no(" Soll auch das Datum aktualisiert werden?", false));
    const console::Grid& seen = pc.display.last;
    // The 41 characters of the question plus two give 43 interior columns, 20 to 62. The answers
    // follow directly on the row below, without an empty row between.
    check::expect_box(seen, {19, 11, 63, 14}, frame_attribute, std::nullopt);
    EXPECT_EQ(cells(seen, 12, 20, 62), " Soll auch das Datum aktualisiert werden?  ");
    // The answer row is 12 columns wide and starts at column 35. The second answer with its blanks
    // covers 41 to 46; it is the one highlighted because the default is false.
    EXPECT_EQ(cells(seen, 13, 20, 62),
              std::string(15, ' ') + " JA    NEIN " + std::string(16, ' '));
    for (int column = 20; column <= 62; ++column)
        EXPECT_EQ(check::at(seen, column, 13).attr, column >= 41 && column <= 46 ? 0x70 : 0x17)
            << "column " << column;
    const std::string help(u8"Bitte benutzen Sie die Cursor-Tasten: '←' '→' zum Ändern!"_cp437);
    // The text starts in column 2. Its length can serve as a column count because each arrow and
    // umlaut is a single byte in code page 437.
    EXPECT_EQ(cells(seen, status_row, 2, 1 + static_cast<int>(help.size())), help);
    expect_caller_screen_back();
}

TEST_F(QuestionTest, NumberWorkedLayouts) {
    struct Case {
        std::int16_t minimum, maximum, start;
        std::string question;
        box_rect box;
        int field_row, field_left;
        std::string field;
    };
    // The field is as wide as the longest value in the range, and the number stands at its right:
    // -23 needs three columns, so 0 appears as "  0". In the first case the interior is 70 wide;
    // 32 blanks, 3 digits and 35 blanks fill it. The second question has two lines, which moves
    // the field and the bottom line down by one row.
    const Case cases[] = {
        {3,
         999,
         300,
         " In welchem Sekundenabstand soll die Systemzeit aktualisiert werden?",
         {5, 11, 76, 14},
         13,
         38,
         "300"},
        {-23,
         23,
         0,
         " Um wieviele Stunden soll die Systemzeit des\n\r Rechners zur empfangenen Zeit "
         "verschoben werden?",
         {15, 11, 67, 15},
         14,
         39,
         "  0"},
    };
    const std::string help(
        u8"Bitte benutzen Sie die Cursor-Tasten: '↑' '↓', um den Wert zu ändern!"_cp437);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        press({key::Enter});
        EXPECT_EQ(ask_number(c.minimum, c.maximum, c.start, c.question), c.start);
        const console::Grid& seen = pc.display.last;
        check::expect_box(seen, c.box, frame_attribute, std::nullopt);
        const int last = c.box.right - 1;
        EXPECT_EQ(cells(seen, c.field_row, c.box.left + 1, last),
                  std::string(static_cast<std::size_t>(c.field_left - c.box.left - 1), ' ') +
                      c.field +
                      std::string(static_cast<std::size_t>(last - c.field_left - 2), ' '));
        for (int column = c.box.left + 1; column <= last; ++column)
            EXPECT_EQ(check::at(seen, column, c.field_row).attr,
                      column >= c.field_left && column < c.field_left + 3 ? 0x70 : 0x17)
                << "column " << column;
        EXPECT_EQ(cells(seen, status_row, 2, 1 + static_cast<int>(help.size())), help);
        expect_caller_screen_back();
    }
}

TEST_F(QuestionTest, YesNoKeys) {
    struct Case {
        bool default_answer;
        std::vector<std::uint16_t> keys;
        bool answer;
    };
    // A key behind the one that ends the question must stay unread. In the last two cases a
    // trailing Left or Right would otherwise change the answer.
    const Case cases[] = {
        {true, {key::Enter}, true},
        {false, {key::Enter}, false},
        {false, {key::Left, key::Enter}, true},
        {true, {key::Right, key::Enter}, false},
        {true, {key::Left, key::Left, key::Enter}, true},  // no wrap-around
        {false, {key::Right, key::Right, key::Enter}, false},
        {false, {key::Esc, key::Esc, key::Left, key::Enter}, true},  // Esc does not end
        {true, {key::Up, key::Down, 'j', key::Space, key::Enter}, true},
        {true, {key::Right, key::Left, key::Right, key::Enter, key::Left}, false},
        {false, {key::Left, 0xE00D, key::Right}, true},  // any key word with character 13
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(key_names(c.keys));
        // Drops the keys that the previous case left unread; they would otherwise be the first
        // input of this one.
        pc.keyboard = console::fake::Keyboard{};
        press(c.keys);
        EXPECT_EQ(ask_yes_no(" Frage?", c.default_answer), c.answer);
        expect_caller_screen_back();
    }
}

TEST_F(QuestionTest, NumberKeys) {
    struct Case {
        std::int16_t minimum, maximum, start;
        std::vector<std::uint16_t> keys;
        std::int16_t value;
        std::string shown;  // the field while the last key was awaited
    };
    // Esc returns the start value even though the field already shows another number: 300 raised
    // twice shows 302 but gives 300. The cases at -32768 and 32767 make sure that a step beyond
    // the limits of 16 bits stops instead of wrapping to the other end.
    const Case cases[] = {
        {3, 999, 300, {key::Enter}, 300, "300"},
        {3, 999, 997, {key::Up, key::Up, key::Up, key::Enter}, 999, "999"},  // stops at the top
        {3, 999, 3, {key::Down, key::Enter}, 3, "  3"},                      // and at the bottom
        {3, 999, 300, {key::Up, key::Up, key::Down, key::Enter}, 301, "301"},
        {3, 999, 300, {key::Up, key::Up, key::Esc}, 300, "302"},  // Esc: the start value
        {-23, 23, 0, {key::Up, key::Up, key::Up, key::Up, key::Up, key::Enter}, 5, "  5"},
        {-23, 23, -22, {key::Down, key::Down, key::Enter}, -23, "-23"},
        {-23, 23, 22, {key::Up, key::Up, key::Enter}, 23, " 23"},
        {-32768, 32767, 32767, {key::Up, key::Enter}, 32767, " 32767"},
        {-32768, 32767, -32768, {key::Down, key::Enter}, -32768, "-32768"},
        {0, 9, 4, {key::Left, key::Right, key::PgUp, 'x', key::Enter}, 4, "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(key_names(c.keys));
        pc.keyboard = console::fake::Keyboard{};
        press(c.keys);
        EXPECT_EQ(ask_number(c.minimum, c.maximum, c.start, " Wert?"), c.value);
        const int width = static_cast<int>(c.shown.size());
        const int w = std::max(6, width + 2);  // " Wert?" or the field's minimum
        // Finds the first column of the field from its width. Width 3 gives 36 + 2 + 0 = 38, width
        // 6 gives 35 + 2 + 0 = 37 and width 1 gives 36 + 2 + 1 = 39. The divisions round down, so
        // the terms cannot be merged without shifting some of the fields.
        const int left = (79 - w) / 2 + 2 + (w - width - 2) / 2;
        EXPECT_EQ(cells(pc.display.last, 13, left, left + width - 1), c.shown);
        expect_caller_screen_back();
    }
}

TEST_F(QuestionTest, TwentyLinesAreAskedTwentyOneAreNot) {
    press({key::Left, key::Enter});
    // 20 lines and the answer row fill the 21 rows inside a box from row 2 to 24. The lines are
    // only 5 characters long, so the 15 interior columns come from the answers; the number box
    // below needs just 5 + 2 = 7.
    EXPECT_TRUE(ask_yes_no(lines(20), false));
    check::expect_box(pc.display.last, {33, 2, 49, 24}, frame_attribute, std::nullopt);
    expect_caller_screen_back();

    press({key::Up, key::Enter});
    EXPECT_EQ(ask_number(0, 9, 4, lines(20)), 5);
    check::expect_box(pc.display.last, {37, 2, 45, 24}, frame_attribute, std::nullopt);
    expect_caller_screen_back();

    // Compared with the screen as it is now, not with the one from the start of the test, because
    // the earlier questions have already blanked the status row.
    const console::Grid shown = pc.console.Screen();
    pc.keyboard = console::fake::Keyboard{};
    // If a refused question did read this key, the yes/no answer would turn to true and the count
    // of remaining keys would drop to 0.
    pc.keyboard.Push(key::Left);
    EXPECT_FALSE(ask_yes_no(lines(21), false));
    EXPECT_EQ(ask_number(0, 9, 4, lines(21)), 4);
    EXPECT_EQ(ask_number(0, 9, 4, " " + std::string(76, 'w')), 4);
    EXPECT_EQ(pc.keyboard.Left(), 1u) << "no key is taken";
    EXPECT_EQ(pc.console.Screen(), shown);
    EXPECT_EQ(pc.console.GetTextInfo(), caller);
}

}  // namespace
}  // namespace textui
