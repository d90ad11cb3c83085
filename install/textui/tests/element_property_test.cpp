// Whatever keys the user presses, an element that has ended leaves the
// caller's screen (all but the status row), window, attribute and cursor as
// they were.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "console/fake/fake.h"
#include "console/keys.h"
#include "textui/console_state.h"
#include "textui/cursor.h"
#include "textui/path_input.h"
#include "textui/questions.h"
#include "textui/tests/screen_check.h"

namespace textui {
namespace {

namespace key = console::key;

// Enter and Esc are among the keys, so an element can end at any point of a random sequence and
// leave the remaining keys unread.
constexpr std::uint16_t kKeys[] = {
    key::Left,  key::Right, key::Up, key::Down, key::PgUp,     key::PgDn, key::Home,
    key::End,   key::Del,   key::F1, key::Esc,  key::Enter,    key::Tab,  key::Backspace,
    key::Space, 'a',        'Z',     '\\',      0x2207,        0x240A,    0x1C0A,
    0x0084,     0xE00D,     0x1C0D,  0x011B,    key::ShiftTab,
};

// Gives 1 to 6 rows of at most 61 columns, a blank and up to 60 letters. That is within the limits
// for a question box, so the text alone does not keep an element from opening.
std::string question_text(std::mt19937& random) {
    const int rows = std::uniform_int_distribution<int>(1, 6)(random);
    std::string text;
    for (int i = 0; i < rows; ++i) {
        if (i > 0) text += "\n\r";
        text.append(" ").append(std::uniform_int_distribution<std::size_t>(0, 60)(random), 'q');
    }
    return text;
}

TEST(ElementProperty, AnyKeysThatEndAnElementLeaveTheCallersConsole) {
    // The fixed seed repeats the same rounds on each run with the same standard library, so a
    // failing round can be run again.
    std::mt19937 random(2026);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int round = 0; round < 300; ++round) {
        console::fake::Machine pc(check::patterned_grid(static_cast<unsigned>(round)));
        // The remembered cursor shape lives outside the machine and would otherwise carry over
        // from the round before.
        forget_cursor_shape();
        set_cursor(static_cast<std::uint8_t>(pick(cursor_solid, cursor_normal)));
        // The round starts with a hidden cursor and a random shape remembered behind it. The
        // element may show the cursor meanwhile but must leave it hidden.
        set_cursor(cursor_hidden);
        // Left is at most 40 and right at least 41, top at most 12 and bottom at least 13, so
        // every window is valid, the smallest being 2 by 2.
        pc.console.Window(pick(1, 40), pick(1, 12), pick(41, console::kColumns),
                          pick(13, console::kRows));
        pc.console.TextAttr(static_cast<std::uint8_t>(pick(0, 255)));
        pc.console.GotoXY(pick(1, 30), pick(1, 12));
        // Read back from the console and not put together from the picks, since the picked cursor
        // position can lie outside a small window.
        const console_state caller = pc.console.GetTextInfo();
        const console::Grid before = pc.console.Screen();

        std::string keys;
        for (int n = pick(0, 40); n > 0; --n) {
            const std::uint16_t k = kKeys[pick(0, std::size(kKeys) - 1)];
            pc.keyboard.Push(k);
            keys += std::to_string(k) + " ";
        }
        // Enough Enters to end any of them.
        for (int n = 0; n < 8; ++n) pc.keyboard.Push(key::Enter);

        const std::string question = question_text(random);
        const int element = pick(0, 2);
        SCOPED_TRACE("round " + std::to_string(round) + ", element " + std::to_string(element) +
                     ", keys " + keys);
        if (element == 0) {
            ask_yes_no(question, pick(0, 1) == 1);
        } else if (element == 1) {
            const auto low = static_cast<std::int16_t>(pick(-500, 500));
            ask_number(low, static_cast<std::int16_t>(low + pick(0, 1000)), low, question);
        } else {
            std::string path = "C:\\TEMPOLI";
            int offers = 0;
            // Offers 1 to 3 are accepted at random. The fourth makes offers > 3 true, so the check
            // cannot refuse for longer than the spare Enters last.
            ask_path(question, path, static_cast<std::uint8_t>(pick(1, 60)),
                     [&](std::string&) { return ++offers > 3 || pick(0, 1) == 1; });
        }
        check::expect_same_outside(before, pc.console.Screen(), {}, status_row);
        // Stops at the first bad round, so that the trace with its keys is printed for that round
        // alone.
        ASSERT_FALSE(HasFailure());
        ASSERT_EQ(pc.console.GetTextInfo(), caller);
        ASSERT_EQ(pc.console.Cursor(), console::CursorShape::Hidden);
    }
    forget_cursor_shape();
}

}  // namespace
}  // namespace textui
