/*
 * Runs test_receiver against a simulated PC with scripted keys and scripted driver results, and
 * checks its answer, the driver calls, the chosen port and the screens it showed. The fixture puts
 * a driver file into the current directory, and test() then sets the port count, queues keys and
 * results, makes the call and checks that the caller's screen and console state came back. Since
 * the boxes are gone by then, the tests look for messages and the port list in the recorded
 * display history. Tests that loop over several cases replace the runner and clear that history
 * before each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "flow/receiver_test.h"
#include "flow/tests/flow_pc.h"

namespace flow {
namespace {

namespace fs = std::filesystem;
namespace dos = console::dos;

namespace key = console::key;
using dos::ExitStatus;
using dos::Termination;

// Of these four endings only a normal one with exit code 0 counts as an answer. Resident and
// Ctrl-C also carry code 0, so a check of the code alone would take them for success.
const ExitStatus kAnswered{Termination::Normal, 0};
const ExitStatus kSilent{Termination::Normal, 1};
const ExitStatus kResident{Termination::Resident, 0};
const ExitStatus kStopped{Termination::CtrlC, 0};

const char* const kSuccess = " Verbindung erfolgreich hergestellt!";
const char* const kNoAnswer = " Die tempolino hat an dieser Schnittstelle nicht geantwortet!!!";
const char* const kNoPort = " Keine serielle Schnittstelle im System gefunden!";

// The driver copied into C:\TEMPOLI, which is current, as after the copy.
class TestReceiverTest : public test::FlowPc {
  protected:
    TestReceiverTest() {
        // The file may be empty because the scripted runner supplies the driver's result; it only
        // has to exist in the current directory.
        put("c/TEMPOLI/ZTRD.COM", "");
        fs::permissions(base_ / "c/TEMPOLI/ZTRD.COM", fs::perms::owner_all);
        // Drives count from A = 0, so 2 is C.
        machine_.current_drive = 2;
        machine_.drives[2]->current = "TEMPOLI";
        // A known starting digit lets a test tell whether a choice in the list was stored.
        port_digit = '1';
        pc.display.keep_history = true;
    }

    // Gives test_receiver's own result. `keys` must hold one key for each wait of the dialog, and
    // `answers` one result for each start of the driver that reaches the runner.
    bool test(int ports, const std::vector<std::uint16_t>& keys,
              const std::vector<dos::Result<ExitStatus>>& answers) {
        machine_.serial_ports = static_cast<std::uint8_t>(ports);
        restart_dos();
        press(keys);
        for (const auto& a : answers) runner.Answer(a);
        const bool answered = test_receiver();
        // A key left over means that some message, list or question did not appear or did not
        // wait. The check does not stop the test, so the result is still returned.
        EXPECT_EQ(pc.keyboard.Left(), 0u) << "keys left over";
        // The status row is excepted: boxes write their prompts there, and closing a box puts back
        // only the cells under the box.
        textui::check::expect_same_outside(before, pc.console.Screen(), {}, textui::status_row);
        EXPECT_EQ(pc.console.GetTextInfo(), caller);
        return answered;
    }

    // The ports the driver was started for, in order.
    std::vector<std::string> tails() const {
        std::vector<std::string> tails;
        for (const dos::ProgramCall& call : runner.calls()) tails.push_back(call.tail);
        return tails;
    }

    // The first screen that showed the port list: its box from row 2 and
    // exactly `ports` entries, with the status text.
    void expect_port_list(int ports) {
        // The list is closed again before test_receiver returns, so it is looked for in the
        // history and not on the final screen.
        const console::Grid* list = nullptr;
        for (const console::Grid& grid : pc.display.history)
            if (textui::check::cells(grid, 3, 38, 44) == " COM1: ") {
                list = &grid;
                break;
            }
        ASSERT_NE(list, nullptr) << "no port list shown";
        // The box is two rows taller than the list: with 2 ports it spans rows 2 to 5, and the
        // entries stand in rows 3 and 4.
        textui::check::expect_box(*list, {37, 2, 45, 3 + ports}, 0x1F, std::nullopt);
        for (int n = 1; n <= ports; ++n)
            EXPECT_EQ(textui::check::cells(*list, 2 + n, 38, 44),
                      " COM" + std::to_string(n) + ": ");
        // One entry too many would show the next number, such as COM3 with 2 ports.
        EXPECT_EQ(console::fake::ScreenText(*list).find("COM" + std::to_string(ports + 1)),
                  std::string::npos);
        // \x84 is the a-umlaut of code page 437; the escape ends there because h is no hexadecimal
        // digit.
        EXPECT_EQ(textui::check::cells(*list, textui::status_row, 2, 49),
                  "Bitte w\x84hlen Sie die serielle Schnittstelle aus!");
    }
};

TEST_F(TestReceiverTest, NoPortGivesItsMessageAndFalse) {
    // The single Enter closes the message; with no port there is neither a list nor a start of the
    // driver.
    EXPECT_FALSE(test(0, {key::Enter}, {}));
    EXPECT_TRUE(shown(kNoPort));
    EXPECT_GE(pc.display.bells, 1);
    EXPECT_TRUE(runner.calls().empty());
}

TEST_F(TestReceiverTest, OnePortRunsTheDriverThereWithoutAList) {
    EXPECT_TRUE(test(1, {key::Enter}, {kAnswered}));
    EXPECT_TRUE(shown(kSuccess));
    // The colon belongs to the list entries, so this proves that no list was shown although COM1
    // was used.
    EXPECT_FALSE(shown("COM1:"));
    ASSERT_EQ(runner.calls().size(), 1u);
    const dos::ProgramCall& call = runner.calls()[0];
    EXPECT_EQ(call.dos_program, "C:\\TEMPOLI\\ZTRD.COM");
    EXPECT_EQ(call.tail, " COM1 /N");
    EXPECT_EQ(call.arguments, (std::vector<std::string>{"COM1", "/N"}));
    // The runner is given the host directory behind C:\TEMPOLI; canonical gives the resolved path
    // to compare with.
    EXPECT_EQ(call.directory, fs::canonical(base_ / "c/TEMPOLI"));
    EXPECT_EQ(port_digit, '1');
}

// With one port there is no question about another one: a key on the failure message starts the
// driver again, and Esc there ends the attempts.
TEST_F(TestReceiverTest, OnePortRepeatsUntilItAnswersOrEsc) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> keys;
        std::vector<dos::Result<ExitStatus>> answers;
        bool result;
        std::size_t runs;
    };
    // In the first case three keys close three failure messages and the fourth closes the success
    // message, hence 4 runs. In the second, Enter leads to run 2 and Esc ends after it.
    const Case cases[] = {
        {"exit 1, resident, Ctrl-C, then 0",
         {key::Enter, key::Space, 'x', key::Enter},
         {kSilent, kResident, kStopped, kAnswered},
         true,
         4},
        {"Esc on the message gives up", {key::Enter, key::Esc}, {kSilent, kSilent}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a fresh runner and an empty history, calls and messages of the previous case
        // would count for this one.
        runner = dos::ScriptedRunner{};
        pc.display.history.clear();
        EXPECT_EQ(test(1, c.keys, c.answers), c.result);
        EXPECT_EQ(tails(), std::vector<std::string>(c.runs, " COM1 /N"));
        EXPECT_TRUE(shown(kNoAnswer));
        EXPECT_EQ(shown(kSuccess), c.result);
    }
}

TEST_F(TestReceiverTest, TwoPortsChoosingTheSecondStartsCom2) {
    // Down and Enter choose COM2, and the last Enter closes the success message.
    EXPECT_TRUE(test(2, {key::Down, key::Enter, key::Enter}, {kAnswered}));
    // A fatal failure inside the helper leaves only the helper, so this macro is needed to end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(expect_port_list(2));
    EXPECT_EQ(tails(), std::vector<std::string>{" COM2 /N"});
    EXPECT_EQ(runner.calls()[0].arguments, (std::vector<std::string>{"COM2", "/N"}));
    EXPECT_EQ(port_digit, '2');
    EXPECT_TRUE(shown(kSuccess));
}

TEST_F(TestReceiverTest, SeveralPortsAskWhetherToTryAnother) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> keys;
        std::vector<dos::Result<ExitStatus>> answers;
        bool result;
        std::vector<std::string> tails;
        char port;
    };
    // After a failure Enter alone answers no, and Left then Enter answers yes. Each new list
    // starts at COM1 again: in the second case Down is needed both times for COM2, while the third
    // list takes a plain Enter for COM1, and the last Enter closes the success message.
    const Case cases[] = {
        {"no after the first port",
         {key::Down, key::Enter, key::Enter},
         {kSilent},
         false,
         {" COM2 /N"},
         '2'},
        {"yes: the list again, the same port may be chosen",
         {key::Down, key::Enter, key::Left, key::Enter, key::Down, key::Enter, key::Left,
          key::Enter, key::Enter, key::Enter},
         {kResident, kSilent, kAnswered},
         true,
         {" COM2 /N", " COM2 /N", " COM1 /N"},
         '1'},
        {"Esc in the list after a yes",
         {key::Enter, key::Left, key::Enter, key::Esc},
         {kSilent},
         false,
         {" COM1 /N"},
         '1'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runner = dos::ScriptedRunner{};
        pc.display.history.clear();
        // The previous case may have left another digit, which would hide a choice that was not
        // stored.
        port_digit = '1';
        EXPECT_EQ(test(2, c.keys, c.answers), c.result);
        EXPECT_EQ(tails(), c.tails);
        EXPECT_EQ(port_digit, c.port);
        EXPECT_TRUE(shown(kNoAnswer));
        EXPECT_TRUE(shown(" Wollen Sie es an einer anderen seriellen Schnittstelle probieren?"));
    }
}

TEST_F(TestReceiverTest, SevenPortsAllListed) {
    // The highlight starts on COM1, so six steps down reach COM7; the two Enters choose it and
    // close the success message.
    std::vector<std::uint16_t> keys(6, key::Down);
    keys.push_back(key::Enter);
    keys.push_back(key::Enter);
    EXPECT_TRUE(test(7, keys, {kAnswered}));
    ASSERT_NO_FATAL_FAILURE(expect_port_list(7));
    EXPECT_EQ(tails(), std::vector<std::string>{" COM7 /N"});
    EXPECT_EQ(port_digit, '7');
}

TEST_F(TestReceiverTest, EscInTheListGivesFalseWithoutARun) {
    EXPECT_FALSE(test(3, {key::Down, key::Esc}, {}));
    ASSERT_NO_FATAL_FAILURE(expect_port_list(3));
    EXPECT_TRUE(runner.calls().empty());
    // Down had moved the highlight to COM2, but moving alone stores nothing.
    EXPECT_EQ(port_digit, '1');
}

TEST_F(TestReceiverTest, ADriverThatCannotStartGivesFalseWithoutAMessage) {
    struct Case {
        const char* what;
        bool driver_present;
        dos::Result<ExitStatus> answer;
        std::size_t runs;
    };
    // The first two errors come from the runner, so the call is still recorded; without the file
    // the start fails before the runner is asked, and its queued answer stays unused.
    const Case cases[] = {
        {"not enough memory", true, dos::Error::InsufficientMemory, 1},
        {"not a program", true, dos::Error::InvalidFormat, 1},
        {"no ZTRD.COM in the current directory", false, kAnswered, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runner = dos::ScriptedRunner{};
        pc.display.history.clear();
        // The removal lasts for the rest of the loop, because the fixture is set up once for the
        // whole test.
        if (!c.driver_present) fs::remove(base_ / "c/TEMPOLI/ZTRD.COM");
        // (the case without a driver comes last)
        EXPECT_FALSE(test(2, {key::Enter}, {c.answer}));
        EXPECT_EQ(runner.calls().size(), c.runs);
        EXPECT_FALSE(shown(kSuccess));
        EXPECT_FALSE(shown(kNoAnswer));
    }
}

}  // namespace
}  // namespace flow
