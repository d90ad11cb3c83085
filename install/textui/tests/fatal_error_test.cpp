/*
 * Runs fatal_error in a child process while boxes are open and matches what the user is left with.
 * In one test ReportingProcess stands in for the process: its Exit turns the last screen, the
 * bells, the cursor and the collected output into one line on stderr. The other test uses the fake
 * machine with standard output going to the screen, to see where the message lands.
 */
#include "textui/fatal_error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/cp437.h"
#include "console/fake/fake.h"
#include "textui/box.h"
#include "textui/tests/screen_check.h"

namespace textui {
namespace {

// Reports what the user would have seen at the exit, for the parent to match.
class ReportingProcess final : public console::Process {
  public:
    // Keeps a reference only, so the display must outlive this object; fail_with_boxes_open
    // declares it first for that reason.
    explicit ReportingProcess(const console::fake::Display& display) : display_(display) {}
    void WriteStdout(std::string_view bytes) override { out_.append(bytes); }
    [[noreturn]] void Exit(int code, const console::Grid& last) override {
        std::string report = "row1=[" + check::cells(last, 1, 1, 80) + "]";
        bool row1_colour = true, rest_plain = true;
        for (int column = 1; column <= 80; ++column) {
            // One cell with another attribute is enough to turn the flag off for good. The same
            // holds for rest_plain over rows 2 to 25.
            row1_colour = row1_colour && last[0][column - 1].attr == 0x1F;
            for (int row = 2; row <= 25; ++row) {
                const console::Cell& cell = last[row - 1][column - 1];
                rest_plain = rest_plain && cell.ch == ' ' && cell.attr == 0x07;
            }
        }
        report += row1_colour ? " row1-white-on-blue" : " row1-other-colour";
        report += rest_plain ? " rest-cleared" : " rest-not-cleared";
        report += " bells=" + std::to_string(display_.bells);
        // Row 1 as the terminal showed it when each bell rang.
        report += " shown-at-bells=";
        for (const console::Grid& shown : display_.at_bells) {
            // The banner is 9 characters long, so 9 columns show how much of it stood at each
            // bell.
            std::string row = check::cells(shown, 1, 1, 9);
            // Cuts the trailing blanks. For a blank row find_last_not_of gives npos, and npos + 1
            // is 0, so the whole row goes.
            row.erase(row.find_last_not_of(' ') + 1);
            report.append(row).append("|");
        }
        report += display_.cursor.shape == console::CursorShape::Normal ? " cursor=normal"
                                                                        : " cursor=other";
        report += " stdout=[" + out_ + "]\n";
        std::fwrite(report.data(), 1, report.size(), stderr);
        std::fflush(stderr);
        // Ends at once without running destructors, so the boxes still open in the caller are not
        // closed on the way out. The report has to be flushed before this.
        std::_Exit(code);
    }

  private:
    const console::fake::Display& display_;
    std::string out_;
};

void fail_with_boxes_open(std::string_view message) {
    console::fake::Display display;
    console::fake::Keyboard keyboard;
    ReportingProcess process(display);
    console::Console con(display, keyboard, process, check::patterned_grid(), 0x07);
    console::UseConsole use(con);
    con.SetCursorType(console::CursorShape::Hidden);
    // Two nested boxes and a hidden cursor give fatal_error something to undo: the report must
    // still say rest-cleared and cursor=normal.
    box_handle outer = open_box(5, 5, 60, 20, frame_attribute);
    box_handle inner = open_text_box(0, 0, "inside", 0x4F);
    fatal_error(message);
}

// The 71 blanks fill row 1 behind the 9 banner characters. There is one bell for each of those
// characters, and the anchors at both ends rule out any further output.
TEST(FatalErrorDeathTest, ShowsTheBannerRingsNineTimesPrintsTheMessageAndExits3) {
    EXPECT_EXIT(fail_with_boxes_open("... falscher Parameter"), ::testing::ExitedWithCode(3),
                "^row1=\\[FEHLER\\.\\.\\. {71}\\] row1-white-on-blue rest-cleared bells=9 "
                "shown-at-bells=F\\|FE\\|FEH\\|FEHL\\|FEHLE\\|FEHLER\\|FEHLER\\.\\|FEHLER\\.\\.\\|"
                "FEHLER\\.\\.\\.\\| cursor=normal stdout=\\[\\.\\.\\. falscher Parameter\n\\]\n$");
}

// Standard output on the screen, as on the PC: the message stands in row 2,
// below the banner, and the rest of the screen is blank.
void fail_on_the_screen(std::string_view message) {
    console::fake::Machine pc(check::patterned_grid(), 0x07);
    pc.process.stdout_is_screen = true;
    box_handle box = open_box(10, 8, 50, 16, frame_attribute);
    fatal_error(message);
}

// Of the 25 rows, the banner and the message take two, and the 23 line ends after them are the
// blank rows 3 to 25. Nothing follows the stdout heading, because the message went to the screen.
TEST(FatalErrorDeathTest, OnTheScreenTheMessageStandsBelowTheBanner) {
    EXPECT_EXIT(fail_on_the_screen("... falscher Parameter"), ::testing::ExitedWithCode(3),
                "^FEHLER\\.\\.\\.\n\\.\\.\\. falscher Parameter\n\n{23}--- stdout ---\n$");
}

}  // namespace
}  // namespace textui
