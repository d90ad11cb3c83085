/*
 * Checks how the driver's start line is built from the answers, how the dialog collects those
 * answers, and how a finished line is run at once through the command interpreter. The builder is
 * tested as a plain function over a table. The dialog runs on a fake PC with all keys queued
 * beforehand, and its answers are passed on to the builder, so the two are also checked together.
 * The run tests use a scripted program runner and look at the recorded calls. Machine settings
 * such as COMSPEC have to be in place before the DOS services are created.
 */
#include "flow/driver_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/keys.h"
#include "flow/driver_options.h"
#include "flow/tests/flow_pc.h"

namespace flow {
namespace {

namespace fs = std::filesystem;
namespace dos = console::dos;

namespace key = console::key;

// The values go in by position. Four of them are neighbouring bools, so a swapped pair would still
// compile and only change the expected line.
driver_options individual(bool check, std::int16_t interval, bool plausibility, bool reception,
                          bool date, bool shift, std::int16_t hours) {
    return {check, interval, plausibility, reception, date, shift, hours};
}

// Type 1 gives the port and /U whatever the options hold; type 2 derives the switches from them.
TEST(BuildDriverLine, AnswersMakeTheLine) {
    struct Case {
        const char* what;
        std::string target;
        char port;
        std::uint8_t type;
        driver_options options;
        std::string line;
    };
    const driver_options defaults;
    // In the type 2 rows /T stands while the date is off, and /U gives way once reception is
    // required. /M needs both the shift answer and hours other than 0: shift on with 0 adds
    // nothing, and neither does a kept 5 with shift off. Without a check, interval and
    // plausibility leave no trace.
    const Case cases[] = {
        {"standard", "C:\\TEMPOLI", '1', 1, defaults, "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U"},
        {"standard ignores the answers", "C:\\TEMPOLI", '1', 1,
         individual(true, 60, true, true, true, true, -1), "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U"},
        {"individual, defaults", "C:\\TEMPOLI", '1', 2, defaults,
         "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /R /F300 /U /T"},
        {"individual, everything", "C:\\TEMPOLI", '1', 2,
         individual(true, 60, true, true, true, true, -1),
         "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /R /F60 /C /S /M-1"},
        {"no check, shift 0", "C:\\TEMPOLI", '1', 2,
         individual(false, 300, false, false, false, true, 0),
         "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U /T"},
        {"shift -23", "C:\\TEMPOLI", '1', 2, individual(false, 300, false, false, true, true, -23),
         "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U /M-23"},
        {"shift 23", "C:\\TEMPOLI", '1', 2, individual(false, 300, false, false, true, true, 23),
         "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U /M23"},
        {"hours kept but not asked", "C:\\TEMPOLI", '1', 2,
         individual(false, 300, false, false, true, false, 5), "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U"},
        {"interval 3", "C:\\TEMPOLI", '1', 2, individual(true, 3, false, false, false, false, 0),
         "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /R /F3 /U /T"},
        {"interval 999", "C:\\TEMPOLI", '1', 2,
         individual(true, 999, false, false, false, false, 0),
         "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /R /F999 /U /T"},
        {"plausibility only with a check", "C:\\TEMPOLI", '1', 2,
         individual(false, 300, true, false, false, false, 0),
         "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U /T"},
        {"root as target", "C:\\", '1', 1, defaults, "@LH C:\\\\ZTRD.COM COM1 /U"},
        {"port 7, deep path", "D:\\UHR\\DCF77", '7', 1, defaults,
         "@LH D:\\UHR\\DCF77\\ZTRD.COM COM7 /U"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(build_driver_line(c.target, c.port, c.type, c.options), c.line) << c.what;
}

// The dialog puts the old screen back before it returns, so its questions can only be found in the
// recorded screens.
class DriverOptionsTest : public test::FlowPc {
  protected:
    DriverOptionsTest() { pc.display.keep_history = true; }

    // The questions in the order the screens showed them, by number 1-7.
    std::vector<int> questions_asked() const {
        // The position in this array plus one is the question's number. Questions 1 and 6 begin
        // alike, so each text must run far enough to tell them apart.
        const char* const first_lines[] = {
            " Soll die Systemzeit des Rechners ständig kontrolliert werden?",
            " In welchem Sekundenabstand soll die Systemzeit aktualisiert werden?",
            " Soll eine Plausibilitätskontrolle beim Setzen",
            " Soll die Systemzeit nur gesetzt werden, wenn Funkempfang besteht?",
            " Soll auch das Datum aktualisiert werden?",
            " Soll die Systemzeit des Rechners zur empfangenen Zeit verschoben werden?",
            " Um wieviele Stunden soll die Systemzeit des",
        };
        std::vector<int> asked;
        // A question may be on many recorded screens, one after the other; only a change of
        // question adds an entry. The 240 key presses in question 2 therefore still count as a
        // single 2.
        for (const console::Grid& grid : pc.display.history) {
            const std::string text = console::fake::ScreenText(grid);
            for (int q = 0; q < 7; ++q)
                if (text.find(first_lines[q]) != std::string::npos &&
                    (asked.empty() || asked.back() != q + 1))
                    asked.push_back(q + 1);
        }
        return asked;
    }
};

// The parentheses matter: in braces the two values would be taken as a list of elements, not as
// count and value.
std::vector<std::uint16_t> repeated(std::uint16_t k, int times) {
    return std::vector<std::uint16_t>(static_cast<std::size_t>(times), k);
}

TEST_F(DriverOptionsTest, QuestionsInOrderGiveTheAnswers) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::uint16_t>> keys;  // one group per question
        std::vector<int> questions;
        driver_options options;
        std::string line;
    };
    // Left chooses yes and Right no, whichever is preselected; Enter alone takes the preselected
    // answer.
    const std::vector<std::uint16_t> yes{key::Left, key::Enter}, no{key::Right, key::Enter},
        take{key::Enter};
    // Each Down lowers the interval by one second: 300 - 240 = 60.
    std::vector<std::uint16_t> sixty = repeated(key::Down, 240);
    sixty.push_back(key::Enter);
    // A no to question 1 skips 2 and 3, and question 7 follows only a yes to 6. Esc in a number
    // field drops the changes made there, giving 300 and 0 again, but the dialog goes on.
    const Case cases[] = {
        {"every default taken",
         {take, take, take, take, take, take},
         {1, 2, 3, 4, 5, 6},
         driver_options{},
         "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /R /F300 /U /T"},
        {"every 60 s with plausibility, reception, date, -1 hour",
         {take, sixty, yes, yes, yes, yes, {key::Down, key::Enter}},
         {1, 2, 3, 4, 5, 6, 7},
         individual(true, 60, true, true, true, true, -1),
         "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /R /F60 /C /S /M-1"},
        {"no check, shift asked but 0",
         {no, take, take, yes, take},
         {1, 4, 5, 6, 7},
         individual(false, 300, false, false, false, true, 0),
         "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U /T"},
        {"Esc in the numbers gives their start values",
         {take, {key::Up, key::Up, key::Esc}, take, take, take, yes, {key::Up, key::Esc}},
         {1, 2, 3, 4, 5, 6, 7},
         individual(true, 300, false, false, false, true, 0),
         "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /R /F300 /U /T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the questions of the previous row would be counted again.
        pc.display.history.clear();
        for (const auto& group : c.keys) press(group);
        const driver_options answers = ask_driver_options();
        EXPECT_EQ(answers, c.options);
        // A key left over would mean that fewer questions were asked than the row expects, and it
        // would spill into the next row.
        EXPECT_EQ(pc.keyboard.Left(), 0u);
        EXPECT_EQ(questions_asked(), c.questions);
        EXPECT_EQ(build_driver_line("C:\\TEMPOLI", '1', 2, answers), c.line);
        textui::check::expect_same_outside(before, pc.console.Screen(), {}, textui::status_row);
        EXPECT_EQ(pc.console.GetTextInfo(), caller);
    }
}

TEST_F(DriverOptionsTest, TwoLineQuestionsShowBothLines) {
    // Five defaults, then yes to the shift in question 6, which brings up question 7; the last
    // Enter takes its 0 hours.
    press({key::Enter, key::Enter, key::Enter, key::Enter, key::Enter, key::Left, key::Enter,
           key::Enter});
    ask_driver_options();
    EXPECT_TRUE(shown(" der Systemzeit vorgenommen werden?"));
    EXPECT_TRUE(shown(" Rechners zur empfangenen Zeit verschoben werden?"));
}

class RunDriverNowTest : public test::FlowPc {
  protected:
    // The interpreter must exist as a host file for COMSPEC to lead to it, but it can be empty
    // because the runner is scripted. A newly written file has no execute permission, so that is
    // added.
    RunDriverNowTest() {
        put("c/COMMAND.COM", "");
        fs::permissions(base_ / "c/COMMAND.COM", fs::perms::owner_all);
    }
};

TEST_F(RunDriverNowTest, RunsTheLineWithoutLoadHighThroughTheInterpreter) {
    machine_.comspec = "C:\\COMMAND.COM";
    runner.Answer(dos::ExitStatus{dos::Termination::Normal, 0});
    dos();
    run_driver_now("@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U");
    ASSERT_EQ(runner.calls().size(), 1u);
    const dos::ProgramCall& call = runner.calls()[0];
    EXPECT_EQ(call.dos_program, "C:\\COMMAND.COM");
    EXPECT_EQ(call.host_program, fs::canonical(base_ / "c/COMMAND.COM"));
    // The leading @LH is dropped, /C goes in front and /N is added at the end. The argument list
    // below is the same tail split at the blanks.
    EXPECT_EQ(call.tail, " /C C:\\TEMPOLI\\ZTRD.COM COM1 /U /N");
    EXPECT_EQ(call.arguments,
              (std::vector<std::string>{"/C", "C:\\TEMPOLI\\ZTRD.COM", "COM1", "/U", "/N"}));
}

// Whether the interpreter cannot be found or ends with code 1, the user sees nothing: screen and
// console settings stay as they were.
TEST_F(RunDriverNowTest, NothingIsReported) {
    struct Case {
        const char* what;
        std::optional<std::string> comspec;
        std::size_t calls;
    };
    const Case cases[] = {
        {"no COMSPEC", std::nullopt, 0},
        {"COMSPEC names no file", "C:\\NONE.COM", 0},
        {"the interpreter fails", "C:\\COMMAND.COM", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine_.comspec = c.comspec;
        // The services from the previous row were made with its COMSPEC, so they are built anew
        // for this one.
        restart_dos();
        // The runner keeps its calls across the rows, so only the difference belongs to this row.
        const std::size_t before_calls = runner.calls().size();
        runner.Answer(dos::ExitStatus{dos::Termination::Normal, 1});
        dos();
        run_driver_now("@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U");
        EXPECT_EQ(runner.calls().size() - before_calls, c.calls);
        EXPECT_EQ(pc.console.Screen(), before);
        EXPECT_EQ(pc.console.GetTextInfo(), caller);
    }
}

}  // namespace
}  // namespace flow
