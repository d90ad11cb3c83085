/*
 * The tests queue keys on a fake PC, let ask_path run its input box and then compare the path, the
 * texts offered to the check and the screen. While the box is open, the check callback can look at
 * the console; afterwards the picture of the box remains in pc.display.last, although the
 * console's own screen has been restored. A refused text leaves the box open for another try, so
 * the queued keys must lead to an accepted text. The fixture supplies the caller's screen and
 * state, which every accepted input has to give back.
 */
#include "textui/path_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/fake/fake.h"
#include "console/keys.h"
#include "textui/console_state.h"
#include "textui/cursor.h"
#include "textui/layout.h"
#include "textui/tests/screen_check.h"

namespace textui {
namespace {

using check::cells;
namespace key = console::key;

constexpr const char* kQuestion = " Bitte geben Sie das Ziellaufwerk und -pfad ein:";
constexpr int kFieldRow = 14, kFieldLeft = 21, kFieldRight = 60;
// The low byte is the character, 7 for bell and 10 for line feed. Both are control codes that a
// terminal would act on, but the field has to store and show them.
constexpr std::uint16_t kCtrlG = 0x2207, kCtrlJ = 0x240A;

std::string field(const console::Grid& grid) {
    return cells(grid, kFieldRow, kFieldLeft, kFieldRight);
}

// The text may have at most 40 characters. A longer one would make the unsigned subtraction wrap
// around to a huge count.
std::string padded(const std::string& text) {
    return text + std::string(40 - text.size(), ' ');
}

class PathInputTest : public check::caller_test {
  protected:
    PathInputTest() : caller_test(9, {4, 2, 77, 24}, 0x31, 12, 3) {
        // The remembered cursor shape is not part of the fake PC and would carry over from one
        // test to the next, so it is cleared here and again in TearDown. The caller then starts
        // with a hidden cursor, which ask_path has to show for typing and hide again.
        forget_cursor_shape();
        set_cursor(cursor_normal);
        set_cursor(cursor_hidden);
    }
    void TearDown() override { forget_cursor_shape(); }

    void expect_caller_screen_back() {
        // The status row is left out of the comparison because it does not return to its old
        // content; it ends up as 80 blanks.
        check::expect_same_outside(before, pc.console.Screen(), {}, status_row);
        EXPECT_EQ(cells(pc.console.Screen(), status_row, 1, 80), std::string(80, ' '));
        EXPECT_EQ(pc.console.GetTextInfo(), caller);
        EXPECT_EQ(pc.console.Cursor(), console::CursorShape::Hidden);
        EXPECT_EQ(remembered_cursor_shape(), 2);
    }
};

TEST_F(PathInputTest, WorkedLayoutShowsThePathWithTheCursorOnItsFirstCharacter) {
    std::string path = "C:\\TEMPOLI";
    press({key::Enter});
    EXPECT_TRUE(ask_path(kQuestion, path, 40, [](std::string&) { return true; }));
    EXPECT_EQ(path, "C:\\TEMPOLI");

    const console::Grid& seen = pc.display.last;
    // The question has 48 characters and gets two more columns, so the interior is 50 wide, 16 to
    // 65. The 40 columns of the field are centred in it with 5 blanks on each side, which puts the
    // field at 21 to 60. Rows 12 to 14 hold the question, an empty row and the field.
    check::expect_box(seen, {15, 11, 66, 15}, frame_attribute, std::nullopt);
    EXPECT_EQ(cells(seen, 12, 16, 65), std::string(kQuestion) + "  ");
    EXPECT_EQ(cells(seen, 13, 16, 65), std::string(50, ' '));
    EXPECT_EQ(cells(seen, 14, 16, 65), "     " + padded("C:\\TEMPOLI") + "     ");
    for (int column = 16; column <= 65; ++column) {
        const bool in_field = column >= kFieldLeft && column <= kFieldRight;
        EXPECT_EQ(check::at(seen, column, kFieldRow).attr, in_field ? 0x70 : 0x17) << column;
        EXPECT_EQ(check::at(seen, column, 13).attr, 0x17) << column;
    }
    EXPECT_EQ(pc.display.cursor.column, kFieldLeft);
    EXPECT_EQ(pc.display.cursor.row, kFieldRow);
    EXPECT_EQ(pc.display.cursor.shape, console::CursorShape::Normal);
    expect_caller_screen_back();
}

TEST_F(PathInputTest, KeysAndChecks) {
    struct Case {
        const char* what;
        std::string path;
        std::vector<std::uint16_t> keys;
        int refusals;  // the check refuses this many texts first
        std::vector<std::string> offered;
        std::string field_at_last_check;
    };
    const std::string forty(40, 'k');
    // One key more than the field holds, then Enter; the 41st must be dropped without ending the
    // input or replacing a character.
    std::vector<std::uint16_t> forty_one(41, 'k');
    forty_one.push_back(key::Enter);
    // The first character typed replaces the offered path, and keys without a character do not
    // count as that first one: F1, Up, 'a' on "x" starts "a", not "xa". After a refusal the field
    // is empty, so an immediate second Enter offers an empty text. The 45-character path is
    // offered in full although only 40 characters are visible. The Esc literals are split because
    // an 'a' directly after \x1B would be read as another hex digit.
    const Case cases[] = {
        {"Enter first, accepted",
         "C:\\TEMPOLI",
         {key::Enter},
         0,
         {"C:\\TEMPOLI"},
         padded("C:\\TEMPOLI")},
        {"Enter first, refused: the field empties",
         "C:\\TEMPOLI",
         {key::Enter, 'a', 'b', key::Enter},
         1,
         {"C:\\TEMPOLI", "ab"},
         padded("ab")},
        {"a printable key starts a new text",
         "C:\\TEMPOLI",
         {'x', 'y', key::Enter},
         0,
         {"xy"},
         padded("xy")},
        {"refused again and again",
         "",
         {key::Enter, 'a', key::Enter, key::Enter, 'c', key::Enter},
         3,
         {"", "a", "", "c"},
         padded("c")},
        {"the 41st character is ignored", "", forty_one, 0, {forty}, forty},
        {"Backspace and Left erase",
         "",
         {'a', 'b', 'c', key::Backspace, key::Left, 'd', key::Enter},
         0,
         {"ad"},
         padded("ad")},
        {"Backspace on an empty field",
         "",
         {key::Backspace, key::Backspace, 'a', key::Enter},
         0,
         {"a"},
         padded("a")},
        {"Esc is a character",
         "",
         {key::Esc, 'a', key::Enter},
         0,
         {"\x1B"
          "a"},
         padded("\x1B"
                "a")},
        {"empty path, Enter first", "", {key::Enter}, 0, {""}, padded("")},
        {"keys without a character are ignored",
         "x",
         {key::F1, key::Up, 'a', key::Del, key::Right, 'b', key::Enter},
         0,
         {"ab"},
         padded("ab")},
        {"BEL and LF stay in the field as glyphs",
         "",
         {kCtrlG, kCtrlJ, 'z', key::Enter},
         0,
         {"\a\nz"},
         padded("\a\nz")},
        {"erasing a BEL erases its cell",
         "",
         {'a', kCtrlG, key::Backspace, 'b', key::Enter},
         0,
         {"ab"},
         padded("ab")},
        {"a long path shows its first 40 characters",
         std::string(45, 'p'),
         {key::Enter},
         0,
         {std::string(45, 'p')},
         std::string(40, 'p')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc.keyboard = console::fake::Keyboard{};
        press(c.keys);
        std::string path = c.path;
        std::vector<std::string> offered;
        std::string last_field;
        int refusals = c.refusals;
        const bool accepted = ask_path(kQuestion, path, 40, [&](std::string& text) {
            offered.push_back(text);
            // Taken inside the check, since the field is no longer on the console's screen once
            // ask_path has returned.
            last_field = field(pc.console.Screen());
            EXPECT_EQ(path, c.path) << "the buffer changes only on acceptance";
            // Refuses while the counter is above 0. Starting at 1, the first text is refused and
            // the second, with the counter at 0, is accepted.
            return refusals-- <= 0;
        });
        EXPECT_TRUE(accepted);
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(path, c.offered.back());
        EXPECT_EQ(last_field, c.field_at_last_check);
        EXPECT_EQ(pc.keyboard.Left(), 0u);
        expect_caller_screen_back();
    }
}

TEST_F(PathInputTest, TheAcceptedFormOfTheCheckReachesTheBuffer) {
    auto upper = [](std::string& text) {
        for (char& ch : text)
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        // The check rewrites the text in place before it decides. "a:\tempoli" becomes
        // "A:\TEMPOLI" and is refused for its drive, then the typed "c:\t" is accepted, and its
        // capital form "C:\T" must arrive in the path.
        return text.size() > 1 && text[0] != 'A';
    };
    std::string path = "a:\\tempoli";
    press({key::Enter, 'c', ':', '\\', 't', key::Enter});
    EXPECT_TRUE(ask_path(kQuestion, path, 40, upper));
    EXPECT_EQ(path, "C:\\T");

    path = "c:\\tempoli";
    press({key::Enter});
    EXPECT_TRUE(ask_path(kQuestion, path, 40, upper));
    EXPECT_EQ(path, "C:\\TEMPOLI");
    expect_caller_screen_back();
}

TEST_F(PathInputTest, AQuestionThatDoesNotFitOrNoCheckDrawsNothing) {
    std::string twenty = " line";
    for (int i = 1; i < 20; ++i) twenty += "\n\r line";
    // Each further line adds 7 characters, "\n\r line", so cutting off 7 leaves exactly one line
    // fewer.
    const std::string nineteen = twenty.substr(0, twenty.size() - 7);
    const auto accept = [](std::string&) { return true; };
    pc.keyboard.Push(key::Enter);

    std::string path = "C:\\TEMPOLI";
    EXPECT_FALSE(ask_path(twenty, path, 40, accept));
    // Blank and 76 letters make 77 characters, and with two blanks and two frame columns 81 are
    // needed. The field of 77 columns in the next call fails by the same sum.
    EXPECT_FALSE(ask_path(" " + std::string(76, 'w'), path, 40, accept));
    EXPECT_FALSE(ask_path("", path, 77, accept));
    EXPECT_FALSE(ask_path(kQuestion, path, 40, path_check{}));
    EXPECT_EQ(path, "C:\\TEMPOLI");
    EXPECT_EQ(pc.keyboard.Left(), 1u);
    EXPECT_EQ(pc.console.Screen(), before);
    EXPECT_EQ(pc.console.GetTextInfo(), caller);

    // Uses the Enter that the refused calls left in the queue. 19 lines, the empty row and the
    // field fill the 21 rows inside a box from row 2 to 24. The width now comes from the field, 40
    // + 2 = 42 columns, as the lines are short.
    EXPECT_TRUE(ask_path(nineteen, path, 40, accept));
    check::expect_box(pc.display.last, {19, 2, 62, 24}, frame_attribute, std::nullopt);
}

}  // namespace
}  // namespace textui
