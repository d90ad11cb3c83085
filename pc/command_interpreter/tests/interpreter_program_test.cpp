// The real command interpreter, started through the DOS layer as the
// installer starts COMSPEC, running a probe program by its DOS path.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/dos/dos.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
namespace dos = console::dos;

// A scratch folder plays drive C:, with the interpreter in the root, the probe in BIN and WORK as
// current directory. Tests start the interpreter with Run and then look at the files the probe
// left in WORK.
class InterpreterTest : public ::testing::Test {
  protected:
    InterpreterTest() {
        fs::create_directories(base_ / "c/BIN");
        fs::create_directories(base_ / "c/WORK");
        fs::copy_file(INTERPRETER_PROGRAM, base_ / "c/COMMAND.COM");
        fs::copy_file(PROBE_PROGRAM, base_ / "c/BIN/PROBE.COM");
        dos::Machine machine;
        machine.drives[2] = dos::Drive{base_ / "c", "WORK", false, std::nullopt};
        machine.current_drive = 2;
        machine.comspec = "C:\\COMMAND.COM";
        dos_ = std::make_unique<dos::Dos>(machine);
    }

    // The interpreter's exit status word for `tail`.
    std::uint16_t Run(const std::string& tail) {
        // Success here means only that the interpreter started; what became of its command is in
        // the return word, with the kind of ending in the high byte and the code in the low one.
        EXPECT_EQ(dos_->Exec("C:\\COMMAND.COM", tail), dos::Error::None) << tail;
        return dos_->GetReturnCode();
    }
    // A missing file reads as "", which the tests use as proof that the probe did not run.
    std::string Probed() {
        std::ifstream in(base_ / "c/WORK/PROBE.TXT", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Names in the working directory other than the probe's own file.
    std::vector<std::string> Strays() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(base_ / "c/WORK"))
            if (e.path().filename() != "PROBE.TXT") names.push_back(e.path().filename());
        return names;
    }

    // Order matters: `base_` is built from `scratch_`, and `dos_` is destroyed before the folder
    // object.
    test_support::ScratchFolder scratch_{"interpreter-test"};
    const fs::path base_ = scratch_.Path();
    std::unique_ptr<dos::Dos> dos_;
};

TEST_F(InterpreterTest, RunsTheProgramByItsDosPathAndEndsWithItsExitCode) {
    // The words arrive split, but the tail in brackets keeps both blanks before /N.
    EXPECT_EQ(Run(" /C C:\\BIN\\PROBE.COM 7 COM1  /N"), 0x0007);
    EXPECT_EQ(Probed(), "7|COM1|/N|[ 7 COM1  /N]WORK");
    EXPECT_EQ(Run(" /C ..\\bin\\probe.com 0"), 0x0000);  // relative to C:\WORK, any case
    EXPECT_EQ(Probed(), "0|[ 0]WORK");
    // Low byte 0x0F is 15, SIGTERM: the interpreter raises the signal that ended its program.
    EXPECT_EQ(Run(" /C \\BIN\\PROBE.COM TERM"), 0x020F) << "ended by SIGTERM, as its program";
}

TEST_F(InterpreterTest, NoShellSeesTheCommand) {
    EXPECT_EQ(Run(" /C C:\\BIN\\PROBE.COM 3 a;touch x $(touch y) `touch z` >w"), 0x0003);
    EXPECT_EQ(Probed(),
              "3|a;touch|x|$(touch|y)|`touch|z`|>w|[ 3 a;touch x $(touch y) `touch z` >w]WORK");
    // Removes the first run's output, so that an empty result below shows no later run.
    fs::remove(base_ / "c/WORK/PROBE.TXT");
    // Only blanks and tabs separate words, so "PROBE.COM;touch" is part of the program's name and
    // is not found.
    for (const char* tail : {" /C C:\\BIN\\PROBE.COM;touch x", " /C $(touch y)", " /C touch z",
                             " /C C:\\BIN\\PROBE"}) {  // no extension is guessed
        EXPECT_EQ(Run(tail), 0x0001) << tail;
    }
    EXPECT_EQ(Probed(), "");
    // A shell would have left x, y or z here.
    EXPECT_TRUE(Strays().empty());
}

// Exit code 2 comes from parsing, before any program is started. The last tail fails for want of a
// blank after /C.
TEST_F(InterpreterTest, RefusesAnythingButSlashC) {
    for (const char* tail :
         {"", " /K C:\\BIN\\PROBE.COM", " C:\\BIN\\PROBE.COM", " /C", " /CC:\\BIN\\PROBE.COM"})
        EXPECT_EQ(Run(tail), 0x0002) << tail;
    EXPECT_EQ(Probed(), "") << "the probe never ran";
}

}  // namespace
