/*
 * Plays whole runs of the installer against the fake PC and checks what they leave behind. Each
 * test queues the program answers in runner_ and the user's keys in pc.keyboard, then run() sets
 * the command tail and calls run_installation(). Afterwards the tests compare the end value, the
 * files on C:, the programs called and the keys left over. The queues are consumed in order, so a
 * dialog added to or removed from the sequence shifts the meaning of the keys after it.
 */
#include "flow/run_installation.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "flow/receiver_test.h"
#include "installation_fixture.h"
#include "textui/tests/screen_check.h"

namespace flow::testing {
namespace {

namespace key = console::key;
using console::dos::ExitStatus;

constexpr const char* old_autoexec = "@ECHO OFF\r\nPROMPT $P$G\r\nPATH C:\\DOS\r\n";

// A floppy with the driver, the installer and two Windows files, a hard
// disk with a start-up file, COMSPEC set; the runner answers for the
// driver's test and the command interpreter.
class RunInstallationTest : public InstallationTest {
  protected:
    RunInstallationTest() {
        put(A() / "ZTRD.COM", "driver");
        put(A() / "INSTALL.EXE", "installer");
        put(A() / "README.WIN", "lies mich");
        put(A() / "TIKORA.EXE", "clocks");
        put(C() / "AUTOEXEC.BAT", old_autoexec);
        put(C() / "COMMAND.COM", "interpreter");
        fs::permissions(C() / "COMMAND.COM", fs::perms::owner_exec, fs::perm_options::add);
        machine_.comspec = "C:\\COMMAND.COM";
        // port_digit lives outside the fixture, so it is set here for every test; otherwise a port
        // from an earlier test could show up in the command lines, which expect COM1.
        port_digit = '1';
    }
    void push(std::initializer_list<std::uint16_t> keys) {
        for (std::uint16_t k : keys) pc.keyboard.Push(k);
    }
    installation_end run(const char* tail = "") {
        // This may be the first dos() call of the test, so changes to machine_ have to be made
        // before run(). The tail includes the blank after the program name, as in " DEINSTALL".
        dos().SetCommandTail(tail);
        return run_installation();
    }
    std::vector<std::string> calls() const {
        std::vector<std::string> out;
        // The tail brings its own leading blank, so program and tail join to "C:\TEMPOLI\ZTRD.COM
        // COM1 /N".
        for (const auto& call : runner_.calls()) out.push_back(call.dos_program + call.tail);
        return out;
    }
    void expect_cleared_screen() {
        for (int row = 1; row <= console::kRows; ++row)
            for (int column = 1; column <= console::kColumns; ++column)
                ASSERT_EQ(pc.At(column, row), (console::Cell{' ', 0x07}))
                    << "column " << column << ", row " << row;
        EXPECT_EQ(pc.console.Cursor(), console::CursorShape::Normal);
    }
};

TEST_F(RunInstallationTest, TheStandardInstallationFromStartToEnd) {
    runner_.Answer(ExitStatus{});  // the receiver answers
    runner_.Answer(ExitStatus{});  // the command interpreter
    push({key::Enter,              // C:\TEMPOLI
          key::Enter,              // copy the Windows files: JA
          key::Space,              // the README.WIN message
          key::Space,              // connection made
          key::Enter,              // Standardinstallation
          key::Space,              // AUTOEXEC.BAT changed
          'x'});                   // ends the clock
    EXPECT_EQ(run(), installation_end::finished);
    EXPECT_EQ(pc.keyboard.Left(), 0u) << "the key that ended the clock is taken";
    EXPECT_EQ(get(C() / "AUTOEXEC.BAT"), std::string("@REM --- tempolino Installation ---\r\n"
                                                     "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U\r\n") +
                                             old_autoexec);
    EXPECT_EQ(get(C() / "AUTOEXEC.ALT"), old_autoexec);
    EXPECT_EQ(get(C() / "TEMPOLI" / "ZTRD.COM"), "driver");
    EXPECT_EQ(get(C() / "TEMPOLI" / "README.WIN"), "lies mich");
    EXPECT_EQ(get(C() / "TEMPOLI" / "TIKORA.EXE"), "clocks");
    EXPECT_FALSE(fs::exists(C() / "TEMPOLI" / "INSTALL.EXE"));
    // The receiver test starts the driver directly. The final start goes through the interpreter
    // named by COMSPEC, with the switches from AUTOEXEC.BAT plus /N, which the file itself does
    // not get.
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           "C:\\TEMPOLI\\ZTRD.COM COM1 /N",
                           "C:\\COMMAND.COM /C C:\\TEMPOLI\\ZTRD.COM COM1 /U /N",
                       }));
    ASSERT_NO_FATAL_FAILURE(expect_cleared_screen());
    EXPECT_EQ(exit_code(installation_end::finished), 0);
}

TEST_F(RunInstallationTest, TheIndividualInstallationWithOtherAnswers) {
    runner_.Answer(ExitStatus{});
    runner_.Answer(ExitStatus{});
    // The yes/no boxes do not all open on the same answer: Enter alone takes JA for the Windows
    // files and for continuous checking, while the four questions after the seconds need Left
    // first.
    push({key::Enter, key::Right, key::Enter,         // no Windows files
          key::Space,                                 // connection made
          key::Down, key::Enter,                      // Individuelle Installation
          key::Enter});                               // check continuously: JA
    // One Down takes off one second: 300 - 240 = 60, which appears as /F60 in the driver line.
    for (int i = 0; i < 240; ++i) push({key::Down});  // 300 down to 60 seconds
    push({key::Enter, key::Left, key::Enter,          // plausibility check: JA
          key::Left, key::Enter,                      // only with reception: JA
          key::Left, key::Enter,                      // update the date: JA
          key::Left, key::Enter,                      // shift the time: JA
          key::Down, key::Enter,                      // by -1 hour
          key::Space, key::Enter});
    EXPECT_EQ(run(), installation_end::finished);
    EXPECT_EQ(get(C() / "AUTOEXEC.BAT"),
              std::string("@REM --- tempolino Installation ---\r\n"
                          "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /R /F60 /C /S /M-1\r\n") +
                  old_autoexec);
    EXPECT_FALSE(fs::exists(C() / "TEMPOLI" / "README.WIN"));
    EXPECT_EQ(pc.keyboard.Left(), 0u);
}

TEST_F(RunInstallationTest, AFailedWindowsCopyIsToldAndTheInstallationGoesOn) {
    put(A() / "BIG.BMP", std::string(40000, 'b'));
    // The 40000 bytes of BIG.BMP cannot fit into 30000, while the few bytes of the driver can, so
    // the failure comes in the Windows files and not before.
    machine_.drives[2]->free_bytes = 30000;
    runner_.Answer(ExitStatus{});
    // The message is gone from the screen by the time run() returns, so the earlier screens are
    // kept and searched.
    pc.display.keep_history = true;
    // The message, then the receiver test: the sequence went on.
    push({key::Enter, key::Enter, key::Space, key::Space, key::Esc});
    EXPECT_EQ(run(), installation_end::stopped);
    bool told = false;
    // 68 columns with the bell, which takes no cell: the box covers columns 5-76 of rows 12-14.
    for (const console::Grid& grid : pc.display.history)
        told = told || textui::check::cells(grid, 13, 5, 73) ==
                           "\xBA"
                           "Beim Kopieren der Demonstrationsdateien ist ein Fehler aufgetreten! ";
    EXPECT_TRUE(told);
    EXPECT_FALSE(fs::exists(C() / "TEMPOLI" / "TIKORA.EXE")) << "the files after it are not copied";
    // One call means that the receiver test still ran after the failed copy, but the driver was
    // not started for good.
    EXPECT_EQ(calls(), (std::vector<std::string>{"C:\\TEMPOLI\\ZTRD.COM COM1 /N"}));
}

TEST_F(RunInstallationTest, TheUserCanStopBeforeTheStartUpFileIsTouched) {
    struct Case {
        const char* name;
        std::vector<ExitStatus> driver;  // the test runs' answers
        std::vector<std::uint16_t> keys;
    };
    // Exit code 1 from the driver's test run counts as no answer from the receiver; a default
    // ExitStatus counts as an answer.
    const ExitStatus silent{console::dos::Termination::Normal, 1};
    const Case cases[] = {
        {"Esc in the menu",
         {ExitStatus{}},
         {key::Enter, key::Enter, key::Space, key::Space, key::Esc}},
        // One port that does not answer: Esc on its message, then no to going on.
        {"no receiver",
         {silent},
         {key::Enter, key::Enter, key::Space, key::Esc, key::Right, key::Enter}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder goes, so that finding ZTRD.COM below proves a copy made in this round. The
        // installation state and the DOS outlive a run and are renewed too, while runner_ stays,
        // so a case must not leave answers over for the next one.
        fs::remove_all(C() / "TEMPOLI");
        reset_installation_state();
        restart();
        for (const ExitStatus& answer : c.driver) runner_.Answer(answer);
        for (std::uint16_t k : c.keys) pc.keyboard.Push(k);
        EXPECT_EQ(run(), installation_end::stopped);
        EXPECT_EQ(exit_code(installation_end::stopped), 1);
        EXPECT_EQ(get(C() / "AUTOEXEC.BAT"), old_autoexec);
        EXPECT_FALSE(fs::exists(C() / "AUTOEXEC.ALT"));
        EXPECT_EQ(get(C() / "TEMPOLI" / "ZTRD.COM"), "driver") << "copied before the stop";
        EXPECT_EQ(pc.keyboard.Left(), 0u);
        ASSERT_NO_FATAL_FAILURE(expect_cleared_screen());
    }
}

TEST_F(RunInstallationTest, NoReceiverAndGoingOnUsesCom1) {
    // The first answer is the failed receiver test, the second belongs to the start through the
    // command interpreter. With no port found, the driver line falls back to COM1.
    runner_.Answer(ExitStatus{console::dos::Termination::Normal, 1});
    runner_.Answer(ExitStatus{});
    push({key::Enter, key::Right, key::Enter, key::Esc,  // not answered; give up
          key::Enter,                                    // go on all the same: JA
          key::Enter, key::Space, key::Enter});
    EXPECT_EQ(run(), installation_end::finished);
    EXPECT_NE(get(C() / "AUTOEXEC.BAT").find("@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U\r\n"),
              std::string::npos);
}

TEST_F(RunInstallationTest, DeinstallInAnyCaseDeactivatesEvenFromTheHardDisk) {
    for (const char* tail : {" DEINSTALL", " deinstall extra", "   DeInstall"}) {
        SCOPED_TRACE(tail);
        // The file is laid afresh in each round, since deactivating it again would put a second
        // @REM in front of the line.
        put(C() / "AUTOEXEC.BAT", "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U\r\n");
        // From C: an installation is refused, as the fatal ends below show; taking the driver out
        // must work from there too.
        machine_.current_drive = 2;
        pc.keyboard.Push(key::Space);
        EXPECT_EQ(run(tail), installation_end::deactivated);
        EXPECT_EQ(get(C() / "AUTOEXEC.BAT"), "@REM@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U\r\n");
        EXPECT_EQ(pc.keyboard.Left(), 0u);
        ASSERT_NO_FATAL_FAILURE(expect_cleared_screen());
    }
}

// The fatal ends: exit code 3, and the message on standard output.
class RunInstallationDeathTest : public RunInstallationTest {};

TEST_F(RunInstallationDeathTest, FatalEndsNameTheirCause) {
    // EXPECT_EXIT runs the statement in a child process and matches the pattern against its
    // standard error, where the text has to arrive under the "--- stdout ---" heading. The closing
    // $ allows nothing after the message.
    EXPECT_EXIT(run(" /?"), ::testing::ExitedWithCode(3),
                "--- stdout ---\n\\.\\.\\. falscher Parameter\n$");
    // The word must match as a whole: a longer one that merely begins with DEINSTALL is a wrong
    // parameter.
    EXPECT_EXIT(run(" DEINSTALLIEREN"), ::testing::ExitedWithCode(3), "falscher Parameter");
    // The runs above built their DOS in the children, so the parent has none yet and this change
    // still counts.
    machine_.current_drive = 2;
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(3),
                "--- stdout ---\n\\.\\.\\. Installation nur von einem Diskettenlaufwerk!\n$");
}

TEST_F(RunInstallationDeathTest, AMissingDriverEndsAfterTheDirectoryWasMade) {
    fs::remove(A() / "ZTRD.COM");
    pc.keyboard.Push(key::Enter);
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(3),
                "--- stdout ---\n\\.\\.\\. konnte Verzeichnis oder Treiber nicht finden bzw\\. "
                "erstellen!\n$");
    // The child worked in the same host folders, so the parent can see the directory it made.
    EXPECT_TRUE(fs::is_directory(C() / "TEMPOLI"));
}

TEST_F(RunInstallationDeathTest, AMissingStartUpFileEndsWithTheDriverCopied) {
    fs::remove(C() / "AUTOEXEC.BAT");
    runner_.Answer(ExitStatus{});
    // These keys lead through the receiver test and the choice of the standard installation; the
    // end comes where the start-up file would be rewritten.
    push({key::Enter, key::Right, key::Enter, key::Space, key::Enter});
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(3), "AUTOEXEC\\.BAT konnte nicht ver");
}

}  // namespace
}  // namespace flow::testing
