// The real driver, started through the DOS layer as the installer's
// receiver test starts it, against the receiver simulator on a
// pseudo-terminal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "console/dos/dos.h"

namespace {

namespace fs = std::filesystem;
namespace dos = console::dos;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The simulator as a child process; its terminal's path read from its
// first line of output. It must end with 0 on SIGTERM.
class Simulator {
  public:
    explicit Simulator(const char* option) {
        int out[2];
        EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const char* argv[] = {SIMULATOR_PROGRAM, option, nullptr};
        EXPECT_EQ(posix_spawn(&pid_, SIMULATOR_PROGRAM, &actions, nullptr,
                              const_cast<char* const*>(argv), environ),
                  0);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        for (char c = 0; c != '\n';) {
            pollfd ready{out[0], POLLIN, 0};
            if (poll(&ready, 1, 5000) != 1 || read(out[0], &c, 1) != 1) break;
            if (c != '\n') path_ += c;
        }
        close(out[0]);
    }
    ~Simulator() { Stop(); }
    void Stop() {
        if (pid_ == 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    const std::string& path() const { return path_; }

  private:
    pid_t pid_ = 0;
    std::string path_;
};

class DriverTest : public ::testing::Test {
  protected:
    DriverTest() {
        std::string pattern = (fs::temp_directory_path() / "ztrd-test-XXXXXX").string();
        base_ = mkdtemp(pattern.data());
        fs::create_directories(base_ / "c/TEMPOLI");
        fs::copy_file(DRIVER_PROGRAM, base_ / "c/TEMPOLI/ZTRD.COM");
        machine_.drives[2] = dos::Drive{base_ / "c", "TEMPOLI", false, std::nullopt};
        machine_.current_drive = 2;
        machine_.serial_ports = 2;
        machine_.com_devices[0] = (base_ / "no-such-device").string();
        machine_.com_devices[1] = (base_ / "no-such-device").string();
    }
    ~DriverTest() override { fs::remove_all(base_); }

    // The exit status word of ZTRD.COM started with `tail`, and how long it ran.
    std::uint16_t Run(const std::string& tail, steady_clock::duration* took = nullptr) {
        dos::Dos pc(machine_);
        const auto start = steady_clock::now();
        EXPECT_EQ(pc.Exec("ZTRD.COM", tail), dos::Error::None) << tail;
        if (took) *took = steady_clock::now() - start;
        return pc.GetReturnCode();
    }

    fs::path base_;
    dos::Machine machine_;
};

TEST_F(DriverTest, TheSimulatorAnswersAndASilentTerminalDoesNot) {
    Simulator answering(nullptr);
    Simulator silent("--silent");
    ASSERT_TRUE(answering.path().starts_with("/dev/pts/")) << answering.path();
    ASSERT_TRUE(silent.path().starts_with("/dev/pts/")) << silent.path();
    machine_.com_devices[0] = silent.path();
    machine_.com_devices[1] = answering.path();

    steady_clock::duration took{};
    EXPECT_EQ(Run(" COM2 /N", &took), 0x0000);
    EXPECT_LT(took, milliseconds(3500)) << "two marks take about two seconds";
    EXPECT_EQ(Run(" COM1 /N", &took), 0x0001);
    EXPECT_GE(took, milliseconds(3000)) << "waited for marks";
    EXPECT_LT(took, milliseconds(10000)) << "but not forever";
}

TEST_F(DriverTest, AMissingDeviceAnswersAtOnce) {
    steady_clock::duration took{};
    EXPECT_EQ(Run(" COM1 /N", &took), 0x0001);
    EXPECT_LT(took, milliseconds(1000));
    machine_.com_devices[0] = "/dev/null";  // no terminal, so no serial port
    EXPECT_EQ(Run(" COM1 /N", &took), 0x0001);
    EXPECT_LT(took, milliseconds(1000));
}

TEST_F(DriverTest, AReceiverThatGoesAwayEndsTheTest) {
    Simulator silent("--silent");
    machine_.com_devices[0] = silent.path();
    std::thread unplug([&] {
        std::this_thread::sleep_for(milliseconds(300));
        silent.Stop();
    });
    steady_clock::duration took{};
    EXPECT_EQ(Run(" COM1 /N", &took), 0x0001);
    unplug.join();
    EXPECT_LT(took, milliseconds(2000)) << "no waiting on a terminal that hung up";
}

TEST_F(DriverTest, RefusedLinesAndClockKeepingNotYetBuilt) {
    const struct {
        const char* tail;
        std::uint16_t status;
    } cases[] = {
        {"", 0x0002},
        {" COM8 /N", 0x0002},
        {" COM1 /N /N", 0x0002},
        {" COM1 /U /X", 0x0002},
        {" COM1 /U", 0x0003},
        {" COM1 /R /F300 /U /T", 0x0003},
        {" COM1 /R /F60 /C /S /M-1 /N", 0x0003},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(c.tail), c.status) << c.tail;
}

}  // namespace
