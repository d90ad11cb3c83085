/*
 * Tests how the DOS layer starts programs and answers questions about the machine. Shell scripts
 * written through the layer show what a child process receives and how its end becomes a return
 * code; a scripted runner replaces the process where only the call matters. The remaining tests
 * cover the equipment word, clock, environment, command tail and the active instance. The
 * fixture's machine_ and runner_ are filled in before the first dos() call of a test.
 */
#include <chrono>

#include "dos_fixture.h"

namespace console::dos {
namespace {

// A tiny host program in the place of the driver, written through the
// layer so that it is executable like every new .COM file.
void Install(Dos& d, std::string_view path, std::string_view script) {
    auto h = d.Create(path, attr::kArchive);
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    ASSERT_TRUE(h.ok());
    const std::string text = "#!/bin/sh\n" + std::string(script) + "\n";
    ASSERT_EQ(*d.Write(*h, text.data(), static_cast<std::uint16_t>(text.size())), text.size());
    // Closed before the script is run: Linux can refuse to execute a file that is still open for
    // writing.
    d.Close(*h);
}

TEST_F(DosTest, StartsAHostProgramWithTheTailAndGivesItsExitStatus) {
    fs::create_directories(base_ / "c/TEMPOLI");
    machine_.comspec = "C:\\COMMAND.COM";
    Dos& d = dos();
    d.SetDrive(2);
    ASSERT_EQ(d.ChDir("C:\\TEMPOLI"), Error::None);
    // printf repeats its format for each argument, so seen.txt holds one field after another, each
    // ended by a bar. "$@" yields one field per word of the tail.
    ASSERT_NO_FATAL_FAILURE(
        Install(d, "ZTRD.COM",
                "printf '%s|' \"$@\" \"$TEMPOLINO_COMMAND_TAIL\" \"$(pwd)\" \"$TEMPOLINO_DRIVE_C\" "
                "\"$COMSPEC\" > seen.txt\nexit 7"));
    // The two blanks tell the two forms of the tail apart: the arguments are split at them, while
    // the variable must hold the tail unchanged.
    ASSERT_EQ(d.Exec("ztrd.com", " COM2  /N"), Error::None);
    EXPECT_EQ(d.GetReturnCode(), 0x0007);
    EXPECT_EQ(d.GetReturnCode(), 0) << "the status is given once";
    // The script's pwd is compared with the resolved path, but TEMPOLINO_DRIVE_C with base_ as it
    // is spelled; the two differ when base_ leads through a link.
    const std::string c = fs::canonical(base_ / "c").string();
    EXPECT_EQ(Get(base_ / "c/TEMPOLI/seen.txt"), "COM2|/N| COM2  /N|" + c + "/TEMPOLI|" +
                                                     (base_ / "c").string() + "|C:\\COMMAND.COM|");

    // The high byte says how the program ended and the low byte carries its code. 300 is 0x12C,
    // which leaves 0x2C; SIGTERM is signal 15, which gives 0x0F under the 2 for a signal.
    const struct {
        const char* script;
        std::uint16_t word;
    } cases[] = {
        {"exit 0", 0x0000},
        {"exit 300", 0x002C},                 // only the low byte
        {"kill -TERM $$", 0x020F},            // ended by a signal
        {"kill -INT $$", 0x0100},             // Ctrl-C
        {"kill -INT $PPID; exit 4", 0x0004},  // the installer waits on
    };
    for (const auto& c : cases) {
        // The same name in every round, so Create has to replace the script of the round before.
        ASSERT_NO_FATAL_FAILURE(Install(d, "C:\\TEMPOLI\\T.COM", c.script));
        ASSERT_EQ(d.Exec("C:\\TEMPOLI\\T.COM", ""), Error::None) << c.script;
        EXPECT_EQ(d.GetReturnCode(), c.word) << c.script;
    }
}

TEST_F(DosTest, ProgramsThatCannotStart) {
    Put(base_ / "a/PLAIN.COM", "#!/bin/sh\nexit 0\n");  // not executable on the host
    Put(base_ / "a/BROKEN.EXE", "MZ not a host program");
    // With the execute bit set, the host gets as far as looking at the contents and finds nothing
    // it can run; PLAIN.COM already fails on its permissions.
    fs::permissions(base_ / "a/BROKEN.EXE", fs::perms::owner_all);
    const struct {
        const char* program;
        std::string tail;
        Error error;
    } cases[] = {
        {"ZTRD.COM", " COM1 /N", Error::FileNotFound},
        {"ZTRD", " COM1 /N", Error::FileNotFound},  // no extension is guessed
        {"PLAIN.COM", "", Error::AccessDenied},
        {"BROKEN.EXE", "", Error::InvalidFormat},
        {"A:\\", "", Error::AccessDenied},
        {"PLAIN.COM", std::string(128, 'x'), Error::InvalidData},
    };
    for (const auto& c : cases) EXPECT_EQ(dos().Exec(c.program, c.tail), c.error) << c.program;
    // None of the failed starts may leave a return code behind.
    EXPECT_EQ(dos().GetReturnCode(), 0);
}

TEST_F(DosTest, ScriptedRunnerStandsInForTheHost) {
    ScriptedRunner runner;
    // One answer serves one Exec: Resident becomes 3 in the high byte, hence 0x0300. The second
    // Exec below finds no answer left.
    runner.Answer(ExitStatus{Termination::Resident, 0});
    runner_ = &runner;
    machine_.serial_ports = 2;
    Put(base_ / "a/ZTRD.COM", "");
    fs::permissions(base_ / "a/ZTRD.COM", fs::perms::owner_all);
    ASSERT_EQ(dos().Exec("ZTRD.COM", " COM1 /N"), Error::None);
    EXPECT_EQ(dos().GetReturnCode(), 0x0300);
    ASSERT_EQ(runner.calls().size(), 1u);
    const ProgramCall& call = runner.calls()[0];
    EXPECT_EQ(call.dos_program, "A:\\ZTRD.COM");
    EXPECT_EQ(call.arguments, (std::vector<std::string>{"COM1", "/N"}));
    EXPECT_EQ(call.directory, fs::canonical(base_ / "a"));
    const auto has = [&call](const std::string& v) {
        // Entries are whole NAME=value strings, so the value is checked together with the name.
        return std::find(call.environment.begin(), call.environment.end(), v) !=
               call.environment.end();
    };
    EXPECT_TRUE(has("TEMPOLINO_SERIAL_PORTS=2"));
    EXPECT_TRUE(has("TEMPOLINO_COM1="));
    EXPECT_EQ(dos().Exec("ZTRD.COM", ""), Error::FileNotFound) << "the script has run out";
}

// The port count sits in bits 9 to 11 and drive B: adds 0x40. Two ports with B: give 0x0021 +
// 0x0040 + 0x0400 = 0x0461.
TEST_F(DosTest, BiosAndEnvironment) {
    const struct {
        bool floppy_b;
        std::uint8_t ports;
        std::uint16_t word;
    } cases[] = {
        {false, 0, 0x0021},
        {false, 1, 0x0221},
        {true, 2, 0x0461},
        {false, 7, 0x0E21},
    };
    for (const auto& c : cases) {
        // A copy for each row, so that drive B: does not carry over into the next one.
        Machine m = machine_;
        m.serial_ports = c.ports;
        if (c.floppy_b) m.drives[1] = m.drives[0];
        EXPECT_EQ(Dos(m).EquipmentWord(), c.word) << int(c.ports);
        EXPECT_EQ((Dos(m).EquipmentWord() >> 9) & 7, c.ports);
    }

    machine_.comspec = "C:\\COMMAND.COM";
    std::tm tm{};
    tm.tm_year = 126, tm.tm_mon = 11, tm.tm_mday = 20, tm.tm_hour = 5, tm.tm_min = 4, tm.tm_sec = 3;
    // Lets mktime work out whether summer time applies, so that the local hour stays 5.
    tm.tm_isdst = -1;
    const auto at =
        std::chrono::system_clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(678);
    Dos d(machine_, nullptr, [at] { return at; });
    // DOS counts hundredths: 678 ms are cut to 67, not rounded to 68.
    EXPECT_EQ(d.GetTime(), (TimeOfDay{5, 4, 3, 67}));
    EXPECT_EQ(d.GetEnv("comspec"), "C:\\COMMAND.COM");
    // Variables of the host process do not show through.
    EXPECT_EQ(d.GetEnv("PATH"), std::nullopt);
    d.SetCommandTail(" " + std::string(200, 'y'));
    EXPECT_EQ(d.CommandTail().size(), 127u);
}

TEST(ActiveDos, UseDosInstallsAndRestores) {
    Dos outer{Machine{}}, inner{Machine{}};
    UseDos use_outer(outer);
    {
        // Installed for this block only; its destructor must bring back outer, not clear the
        // active instance.
        UseDos use_inner(inner);
        EXPECT_EQ(&Active(), &inner);
    }
    EXPECT_EQ(&Active(), &outer);
}

}  // namespace
}  // namespace console::dos
