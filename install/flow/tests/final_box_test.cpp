#include "flow/final_box.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "installation_fixture.h"
#include "textui/layout.h"
#include "textui/tests/screen_check.h"

namespace flow::testing {
namespace {

using textui::check::cells;

constexpr std::string_view closing_text =
    " tempolino Installation abgeschlossen!\n\r Ihre neue Systemzeit:";

TEST(FinalBoxLayout, CentresTheTextWithTheClockBelow) {
    struct Case {
        std::string text;
        std::optional<final_box_layout> layout;
    };
    const Case cases[] = {
        // 38 columns, 2 lines and the clock's: columns 20-61, rows 11-15.
        {std::string(closing_text), final_box_layout{{20, 11, 61, 15}, 14}},
        // Narrower than the clock: the box is as wide as a 10-column text.
        {"ab", final_box_layout{{34, 11, 47, 14}, 0}},
        // A lone LF or CR is a column of its own, not a line break.
        {"12345678901\n", final_box_layout{{33, 11, 48, 14}, 1}},
        // 21 lines and the clock reach row 24; one line more does not fit.
        {"a\n\rb\n\rc\n\rd\n\re\n\rf\n\rg\n\rh\n\ri\n\rj\n\rk\n\rl\n\rm\n\rn\n\ro\n\rp\n\rq\n\rr\n"
         "\rs\n\rt",
         final_box_layout{{34, 2, 47, 24}, 0}},
        {"a\n\rb\n\rc\n\rd\n\re\n\rf\n\rg\n\rh\n\ri\n\rj\n\rk\n\rl\n\rm\n\rn\n\ro\n\rp\n\rq\n\rr\n"
         "\rs\n\rt\n\ru",
         std::nullopt},
        // The widest text that fits leaves one column on the left.
        {std::string(76, 'w'), final_box_layout{{1, 11, 80, 14}, 33}},
        {std::string(77, 'w'), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto layout = place_final_box(c.text);
        ASSERT_EQ(layout.has_value(), c.layout.has_value());
        if (layout) {
            EXPECT_EQ(layout->box, c.layout->box);
            EXPECT_EQ(layout->pad, c.layout->pad);
        }
    }
}

class FinalBoxTest : public InstallationTest {
  protected:
    FinalBoxTest() {
        pc.console.Window(5, 5, 40, 20);
        pc.console.TextAttr(0x2E);
        pc.console.GotoXY(3, 4);
        caller = pc.console.GetTextInfo();
        before = pc.console.Screen();
        pc.display.keep_history = true;
        dos();
    }
    console::ConsoleState caller;
    console::Grid before;
};

TEST_F(FinalBoxTest, TheClockRunsEachSecondUntilAKeyIsWaiting) {
    pc.keyboard.Push('x', 2500);
    final_box(closing_text);

    std::vector<std::string> clocks;
    for (const console::Grid& grid : pc.display.history) {
        if (cells(grid, textui::status_row, 1, 26) != " Ende mit beliebiger Taste") continue;
        const console::Grid& shown = grid;
        textui::check::expect_box(shown, {20, 11, 61, 15}, 0x1F, 0x17);
        EXPECT_EQ(cells(shown, 12, 21, 60), " tempolino Installation abgeschlossen!  ");
        EXPECT_EQ(cells(shown, 13, 21, 60), " Ihre neue Systemzeit:                  ");
        const std::string clock = cells(shown, 14, 21, 60);
        if (clocks.empty() || clocks.back() != clock) clocks.push_back(clock);
    }
    // The time is never shown blank and changes once a second.
    const std::string blank15(15, ' '), blank16(16, ' ');
    EXPECT_EQ(clocks, (std::vector<std::string>{blank15 + " 12:34:56" + blank16,
                                                blank15 + " 12:34:57" + blank16,
                                                blank15 + " 12:34:58" + blank16}));
    EXPECT_EQ(pc.keyboard.Left(), 1u) << "the key is left waiting";
    EXPECT_EQ(pc.keyboard.Elapsed(), 2500) << "the wait ends when the key comes";

    // Afterwards: the screen as before, the status row blank, the caller's settings.
    textui::check::expect_same_outside(before, pc.console.Screen(), {}, textui::status_row);
    EXPECT_EQ(cells(pc.console.Screen(), textui::status_row, 1, 80), std::string(80, ' '));
    EXPECT_EQ(pc.At(1, textui::status_row).attr, textui::title_attribute);
    EXPECT_EQ(pc.console.GetTextInfo(), caller);
}

TEST_F(FinalBoxTest, AKeyAlreadyWaitingShowsTheTimeOnce) {
    pc.keyboard.Push(console::key::Enter);
    final_box(closing_text);
    EXPECT_EQ(pc.keyboard.Elapsed(), 0);
    EXPECT_EQ(pc.keyboard.Left(), 1u);
    ASSERT_FALSE(pc.display.history.empty());
    EXPECT_EQ(cells(pc.display.history.back(), 14, 36, 44), " 12:34:56");
    textui::check::expect_same_outside(before, pc.console.Screen(), {}, textui::status_row);
}

TEST_F(FinalBoxTest, ATextThatDoesNotFitShowsNothingAndWaitsForNothing) {
    pc.keyboard.Push('x', 5000);
    final_box(std::string(77, 'w'));
    EXPECT_EQ(pc.console.Screen(), before);
    EXPECT_EQ(pc.keyboard.Elapsed(), 0);
    EXPECT_EQ(pc.console.GetTextInfo(), caller);
}

}  // namespace
}  // namespace flow::testing
