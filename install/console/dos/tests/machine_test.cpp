/*
 * Checks how drives, current drive, ports and devices are derived from environment values and a
 * working directory. Most tests hand MachineFromEnvironment a map through From, so the real
 * environment plays no part and paths such as /pc need not be real folders. The last test goes
 * through StartFromHost instead and therefore changes the environment of the process.
 */
#include "console/dos/machine.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <map>

#include "console/dos/dos.h"

namespace console::dos {
namespace {

using Env = std::map<std::string, std::string>;

// The lambda holds the map by reference and returns pointers into its strings, so the map must
// outlive each use. A temporary map inside the call expression lives just long enough.
GetEnvFunction From(const Env& env) {
    return [&env](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
}

TEST(Machine, NoDriveNamedGivesTheWorkingDirectoryAsAAndADataDriveC) {
    const Env env{{"HOME", "/home/u"}, {"COMSPEC", "C:\\COMMAND.COM"}};
    Machine m;
    std::string error;
    ASSERT_TRUE(MachineFromEnvironment(From(env), "/floppy/disk", m, error)) << error;
    ASSERT_TRUE(m.drives[0] && m.drives[2]);
    EXPECT_EQ(m.drives[0]->root, "/floppy/disk");
    EXPECT_EQ(m.drives[2]->root, "/home/u/.local/share/tempolino/C");
    EXPECT_TRUE(m.drives[2]->create_root);
    EXPECT_EQ(m.current_drive, 0);
    EXPECT_EQ(m.serial_ports, 1);
    EXPECT_EQ(m.com_devices[6], "/dev/ttyS6");
    EXPECT_EQ(m.comspec, "C:\\COMMAND.COM");
}

// A relative XDG_DATA_HOME counts as unset: "relative" with HOME=/home/u gives the folder below
// /home/u, and without HOME there is no C:. The start succeeds in each case.
TEST(Machine, TheDataDriveCFollowsXdgDataHomeAndIsMissingWithoutAHome) {
    const struct {
        Env env;
        const char* root;  // of C:, nullptr: no C:
    } cases[] = {
        {{{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/u"}}, "/data/tempolino/C"},
        {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/u"}}, "/home/u/.local/share/tempolino/C"},
        {{{"XDG_DATA_HOME", "relative"}}, nullptr},
        {{}, nullptr},
    };
    for (const auto& c : cases) {
        Machine m;
        std::string error;
        ASSERT_TRUE(MachineFromEnvironment(From(c.env), "/floppy", m, error)) << error;
        EXPECT_TRUE(m.drives[0]) << "A: is the working directory all the same";
        if (c.root == nullptr) {
            EXPECT_FALSE(m.drives[2]) << "no C: without a home";
        } else {
            ASSERT_TRUE(m.drives[2]);
            EXPECT_EQ(m.drives[2]->root, c.root);
        }
    }
}

// With A: on /pc/c/a and C: on /pc/c, the directory /pc/c/a lies in both roots and the longer one
// wins, giving A: at its root. /pc/c/win lies in C: alone and gives the current folder WIN, in
// upper case and without a leading backslash. A directory outside both named roots gives C: at its
// root.
TEST(Machine, CurrentDriveIsTheDeepestRootHoldingTheWorkingDirectory) {
    const struct {
        Env env;
        const char* cwd;
        std::uint8_t drive;
        const char* current;
    } cases[] = {
        {{{"TEMPOLINO_DRIVE_A", "/pc/a"}, {"TEMPOLINO_DRIVE_C", "/pc/c"}},
         "/pc/a/disk1",
         0,
         "DISK1"},
        {{{"TEMPOLINO_DRIVE_A", "/pc/c/a"}, {"TEMPOLINO_DRIVE_C", "/pc/c"}}, "/pc/c/a", 0, ""},
        {{{"TEMPOLINO_DRIVE_A", "/pc/c/a"}, {"TEMPOLINO_DRIVE_C", "/pc/c"}}, "/pc/c/win", 2, "WIN"},
        {{{"TEMPOLINO_DRIVE_D", "/pc/d"}, {"TEMPOLINO_DRIVE_C", "/pc/c"}}, "/elsewhere", 2, ""},
        {{{"TEMPOLINO_DRIVE_A", "a"}}, "/pc", 0, ""},  // relative to the working directory
    };
    for (const auto& c : cases) {
        Machine m;
        std::string error;
        ASSERT_TRUE(MachineFromEnvironment(From(c.env), c.cwd, m, error)) << c.cwd << error;
        EXPECT_EQ(m.current_drive, c.drive) << c.cwd;
        EXPECT_EQ(m.drives[m.current_drive]->current, c.current) << c.cwd;
        EXPECT_FALSE(m.drives[1]) << "letters not named do not exist";
    }
}

TEST(Machine, BadValuesAreRefusedWithAMessage) {
    const struct {
        Env env;
        const char* cwd;
    } cases[] = {
        {{{"TEMPOLINO_SERIAL_PORTS", "8"}}, "/pc"},
        {{{"TEMPOLINO_SERIAL_PORTS", "2x"}}, "/pc"},
        {{{"TEMPOLINO_SERIAL_PORTS", "-1"}}, "/pc"},
        {{{"TEMPOLINO_DRIVE_A", "/pc"}}, "/pc/my floppy"},
    };
    for (const auto& c : cases) {
        Machine m;
        // A value no case asks for, so that a refused start which had already stored something in
        // the machine would show.
        m.serial_ports = 5;
        std::string error;
        EXPECT_FALSE(MachineFromEnvironment(From(c.env), c.cwd, m, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(m.serial_ports, 5) << "untouched";
    }
    // The lower end of the range is valid: 0 means no ports, and a device can still be named for
    // COM2, which has index 1.
    Machine m;
    std::string error;
    ASSERT_TRUE(MachineFromEnvironment(
        From({{"TEMPOLINO_SERIAL_PORTS", "0"}, {"TEMPOLINO_COM2", "/dev/pts/4"}}), "/pc", m,
        error));
    EXPECT_EQ(m.serial_ports, 0);
    EXPECT_EQ(m.com_devices[1], "/dev/pts/4");
}

// Values from the host reach the terminal in the message, but never as
// control sequences: a folder named to set the title and clear the screen.
TEST(Machine, HostTextInAMessageHasItsControlCharactersEscaped) {
    // Each control byte must come out as four visible characters, ESC as \x1B, while the printable
    // rest of the sequence stays readable.
    const std::string hostile = "\x1B]0;pwned\x07\x1B[2J";
    const struct {
        Env env;
        std::string cwd;
        std::string shown;
    } cases[] = {
        {{{"TEMPOLINO_SERIAL_PORTS", "3" + hostile}},
         "/pc",
         "TEMPOLINO_SERIAL_PORTS muss eine Zahl von 0 bis 7 sein, nicht "
         "\"3\\x1B]0;pwned\\x07\\x1B[2J\""},
        {{{"TEMPOLINO_DRIVE_A", "/pc"}},
         "/pc/" + hostile,
         "Das Arbeitsverzeichnis /pc/\\x1B]0;pwned\\x07\\x1B[2J hat auf Laufwerk A: keinen "
         "DOS-Namen (\"\\x1B]0;pwned\\x07\\x1B[2J\")"},
    };
    for (const auto& c : cases) {
        Machine m;
        std::string error;
        EXPECT_FALSE(MachineFromEnvironment(From(c.env), c.cwd, m, error));
        EXPECT_EQ(error, c.shown);
    }
}

TEST(Machine, StartFromHostReadsTheProcessEnvironmentAndArguments) {
    const std::string cwd = std::filesystem::current_path().string();
    // The root of B: is the directory the test runs in, so B:, number 1, must become the current
    // drive.
    setenv("TEMPOLINO_DRIVE_B", cwd.c_str(), 1);
    const char* argv[] = {"install", "DEINSTALL"};
    std::string error;
    auto d = StartFromHost(2, argv, error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->GetDrive(), 1);
    // The tail leaves out the program name and keeps the blank before the first argument.
    EXPECT_EQ(d->CommandTail(), " DEINSTALL");

    setenv("TEMPOLINO_SERIAL_PORTS", "9", 1);
    EXPECT_FALSE(StartFromHost(1, argv, error));
    EXPECT_NE(error.find("TEMPOLINO_SERIAL_PORTS"), std::string::npos);
    // The environment is shared by the whole process, so both variables are removed again for
    // tests that run later in it.
    unsetenv("TEMPOLINO_SERIAL_PORTS");
    unsetenv("TEMPOLINO_DRIVE_B");
}

}  // namespace
}  // namespace console::dos
