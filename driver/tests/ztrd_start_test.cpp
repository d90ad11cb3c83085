// The driver started directly, as a Linux user or a service starts it: it
// reads the PC's description (ports, devices) and its own settings itself,
// whatever the working directory, and refuses a bad setting with 2.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/tests/read_line.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

struct Ended {
    // The exit status, or -1 when the process did not exit by itself, for instance on a signal; no
    // expected status can equal that.
    int code = -1;
    std::string errors;  // standard error
};

// ztrd with `args` in `dir`, with only the variables `env`.
Ended RunDriver(const std::vector<std::string>& args, const std::vector<std::string>& env,
                const fs::path& dir) {
    // `dir` must be an absolute path: the child opens this file after changing into `dir`, the
    // test reads it from its own working directory.
    const fs::path errors = dir / "ztrd-errors.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they are added. Changing the directory there
    // leaves the test's own as it is.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // posix_spawn takes pointers to writable characters, so the arguments are copied first. The
    // vector must be complete before data() is taken: growing it later could move the strings and
    // leave the pointers dangling.
    std::vector<std::string> argv_strings{DRIVER_PROGRAM};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : argv_strings) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The child gets these variables and nothing of the test's own environment, so settings in the
    // shell that runs the tests cannot change a result.
    std::vector<std::string> env_strings(env);
    for (auto& e : env_strings) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, DRIVER_PROGRAM, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Waiting comes before reading: only after the driver has ended is its error text complete.
    waitpid(pid, &status, 0);
    Ended ended;
    ended.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    ended.errors = text.str();
    fs::remove(errors);
    return ended;
}

// The receiver simulator, sending a mark every second on a pseudo-terminal.
class Simulator {
  public:
    Simulator() {
        int out[2];
        // Both ends close on exec, but the copy that dup2 makes as standard output does not, so
        // the simulator keeps that one alone.
        EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        char* argv[] = {const_cast<char*>(SIMULATOR_PROGRAM), nullptr};
        EXPECT_EQ(posix_spawn(&pid_, SIMULATOR_PROGRAM, &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The test's own write end has to go before reading: while it is open, the pipe would not
        // report its end if the simulator died without a line.
        close(out[1]);
        path_ = driver::testing::ReadLine(out[0]);
        close(out[0]);
    }
    // Collects the process after the signal so that no zombie stays behind; how it ended is not
    // checked here.
    ~Simulator() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // A copy would signal and wait for the same process a second time.
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;
    const std::string& path() const { return path_; }

  private:
    pid_t pid_ = 0;
    std::string path_;
};

class DriverStart : public ::testing::Test {
  protected:
    // Must stay declared before base_, which is initialized from it. Each test has a fixture
    // object, and so a folder, of its own.
    test_support::ScratchFolder scratch_{"ztrd-start"};
    fs::path base_ = scratch_.Path();
};

TEST_F(DriverStart, RefusedSettingsEndItWithTwo) {
    // COM1 names a device that does not exist, which by itself ends the driver with 1. A bad
    // setting that went unnoticed would thus show as 1 instead of 2.
    const std::string missing = "TEMPOLINO_COM1=" + (base_ / "no-such-device").string();
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> env;
        const char* says;
    } cases[] = {
        {{"COM1", "/N"},
         {missing, "TEMPOLINO_COM1_SIGNAL=foo"},
         "TEMPOLINO_COM1_SIGNAL ist \"foo\""},
        {{"COM1", "/U", "/N"}, {missing, "TEMPOLINO_COM1_SIGNAL=DCD*"}, "TEMPOLINO_COM1_SIGNAL"},
        {{"COM1", "/N"}, {missing, "TEMPOLINO_SERIAL_PORTS=9"}, "TEMPOLINO_SERIAL_PORTS ist \"9\""},
        {{"COM1", "/U"}, {missing, "TEMPOLINO_SERIAL_PORTS=x"}, "TEMPOLINO_SERIAL_PORTS"},
        {{"COM1", "/U", "/N"}, {missing, "TEMPOLINO_CLOCK=ntp"}, "TEMPOLINO_CLOCK ist \"ntp\""},
        {{"COM1", "/U", "/N"}, {missing, "TEMPOLINO_DCF77_SPEED=99"}, "TEMPOLINO_DCF77_SPEED"},
        {{"COM9", "/N"}, {}, "\"COM9\" ist keine Schnittstelle"},
        {{}, {}, "Aufruf: ZTRD COMn"},
    };
    for (const auto& c : cases) {
        const auto ended = RunDriver(c.args, c.env, base_);
        std::string what;
        // Arguments and variables in one line, to tell from a failure which case it was.
        for (const auto& a : c.args) what += a + " ";
        for (const auto& e : c.env) what += e + " ";
        EXPECT_EQ(ended.code, 2) << what << ended.errors;
        EXPECT_NE(ended.errors.find(c.says), std::string::npos) << what << ended.errors;
    }
}

// A port the PC does not have answers as a missing device does: 1, at once.
TEST_F(DriverStart, APortBeyondTheCountDoesNotAnswer) {
    // A receiver that does answer, given to all three ports below: a status of 1 can then come
    // only from the count of ports, not from a silent or missing device.
    Simulator receiver;
    // COM9 is refused with 2 in the test above because no such name is accepted; the names here
    // are valid, so the answer is 1. A count of 0 shuts out even COM1.
    const struct {
        std::vector<std::string> args;
        const char* ports;
        const char* says;
    } cases[] = {
        {{"COM2", "/N"},
         "TEMPOLINO_SERIAL_PORTS=1",
         "COM2: der PC hat nur 1 serielle Schnittstelle"},
        {{"COM2", "/N"},
         "TEMPOLINO_SERIAL_PORTS=",
         "COM2: der PC hat nur 1 serielle Schnittstelle"},
        {{"COM3", "/U", "/N"}, "TEMPOLINO_SERIAL_PORTS=2", "nur 2 serielle Schnittstellen"},
        {{"COM1", "/N"}, "TEMPOLINO_SERIAL_PORTS=0", "keine serielle Schnittstelle"},
    };
    for (const auto& c : cases) {
        const auto ended =
            RunDriver(c.args,
                      {c.ports, "TEMPOLINO_COM1=" + receiver.path(),
                       "TEMPOLINO_COM2=" + receiver.path(), "TEMPOLINO_COM3=" + receiver.path()},
                      base_);
        EXPECT_EQ(ended.code, 1) << c.ports << ended.errors;
        EXPECT_NE(ended.errors.find(c.says), std::string::npos) << c.ports << ended.errors;
    }
}

// The drives of the DOS layer are no concern of the driver: a working
// directory that has no DOS name on a named drive, no drive at all.
TEST_F(DriverStart, AnyWorkingDirectoryWillDo) {
    Simulator receiver;
    const fs::path odd = base_ / "c" / "no dos name here";
    fs::create_directories(odd);
    // First with drive C set to a folder above the working directory, then with no drive named.
    for (const auto& env : std::vector<std::vector<std::string>>{
             {"TEMPOLINO_DRIVE_C=" + (base_ / "c").string()},
             {},
         }) {
        auto with_port = env;
        with_port.push_back("TEMPOLINO_COM1=" + receiver.path());
        const auto ended = RunDriver({"COM1", "/N"}, with_port, odd);
        // 0 also shows that the driver reached the simulator on COM1, not merely that it put up
        // with the folder.
        EXPECT_EQ(ended.code, 0) << ended.errors;
    }
}

TEST_F(DriverStart, TheDeviceIsNamedAsTheUserGaveIt) {
    // Each device fails for a reason of its own: the path is missing, or it exists but is no
    // terminal. The last name holds an escape character, which the message must show as the text
    // \x1B.
    const struct {
        std::string device;
        const char* says;
    } cases[] = {
        {(base_ / "no-such-device").string(), "das Gerät gibt es nicht"},
        {"/dev/null", "das Gerät ist keine serielle Schnittstelle"},
        {base_.string(), "kein"},  // a folder
        {"/dev/null\x1b[2J", "/dev/null\\x1B[2J"},
    };
    for (const auto& c : cases) {
        const auto ended = RunDriver({"COM1", "/N"}, {"TEMPOLINO_COM1=" + c.device}, base_);
        // An unusable device counts as a receiver that does not answer, hence 1 and not the 2 of a
        // refused setting.
        EXPECT_EQ(ended.code, 1) << ended.errors;
        EXPECT_NE(ended.errors.find(c.says), std::string::npos) << ended.errors;
        // Checked in each case: a raw escape character in the message would be carried out by the
        // user's terminal instead of shown.
        EXPECT_EQ(ended.errors.find('\x1b'), std::string::npos) << ended.errors;
    }
}

}  // namespace
