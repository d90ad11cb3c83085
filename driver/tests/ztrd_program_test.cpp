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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/dos/dos.h"
#include "driver/host/clock_output.h"
#include "driver/tests/fast_minutes.h"
#include "driver/tests/read_line.h"
#include "driver/tests/shm_unit.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
namespace dos = console::dos;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The simulator as a child process; its terminal's path read from its
// first line of output, the offset of its time from its second (with
// --time). It must end with 0 on SIGTERM.
class Simulator {
  public:
    explicit Simulator(const char* option) : Simulator(Options(option)) {}
    // Starts the child with the write end of a pipe as its standard output. Both pipe ends are
    // close-on-exec and the descriptor made by dup2 is not, so the program inherits just that
    // copy.
    explicit Simulator(const std::vector<std::string>& options) {
        int out[2];
        EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<const char*> argv{SIMULATOR_PROGRAM};
        for (const auto& option : options) argv.push_back(option.c_str());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, SIMULATOR_PROGRAM, &actions, nullptr,
                              const_cast<char* const*>(argv.data()), environ),
                  0);
        posix_spawn_file_actions_destroy(&actions);
        // The parent's write end has to go before reading: while it is open, the pipe would not
        // report end of file when the child dies without writing a line.
        close(out[1]);
        path_ = driver::testing::ReadLine(out[0]);
        const bool timed = std::find(options.begin(), options.end(), "--time") != options.end();
        // The seven characters of the prefix are cut off. The leading zero makes an empty rest
        // read as 0 instead of making stod throw; "offset 2.5" becomes "02.5", which is 2.5.
        if (timed)
            offset_ = std::stod(
                "0" + driver::testing::ReadLine(out[0]).substr(std::string("offset ").size()));
        close(out[0]);
    }
    ~Simulator() { Stop(); }
    void Stop() {
        // Lets a test stop the simulator early and the destructor call this again. Without it the
        // second call would run kill with pid 0, which signals the whole process group.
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
    // How far the simulated time runs ahead of the host's, in seconds.
    double offset() const { return offset_; }

  private:
    // A null option means none; it has to be caught here because a std::string cannot be built
    // from a null pointer.
    static std::vector<std::string> Options(const char* option) {
        return option ? std::vector<std::string>{option} : std::vector<std::string>{};
    }

    pid_t pid_ = 0;
    std::string path_;
    double offset_ = 0;
};

// Sets an environment variable for the life of the object.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() { unsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
};

class DriverTest : public ::testing::Test {
  protected:
    DriverTest() {
        fs::create_directories(base_ / "c/TEMPOLI");
        fs::copy_file(DRIVER_PROGRAM, base_ / "c/TEMPOLI/ZTRD.COM");
        machine_.drives[2] = dos::Drive{base_ / "c", "TEMPOLI", false, std::nullopt};
        machine_.current_drive = 2;
        machine_.serial_ports = 2;
        machine_.com_devices[0] = (base_ / "no-such-device").string();
        machine_.com_devices[1] = (base_ / "no-such-device").string();
    }

    // The exit status word of ZTRD.COM started with `tail`, and how long it ran.
    std::uint16_t Run(const std::string& tail, steady_clock::duration* took = nullptr) {
        // Built anew from machine_ on each call, so a device changed between two calls counts for
        // the second one.
        dos::Dos pc(machine_);
        const auto start = steady_clock::now();
        EXPECT_EQ(pc.Exec("ZTRD.COM", tail), dos::Error::None) << tail;
        if (took) *took = steady_clock::now() - start;
        return pc.GetReturnCode();
    }

    test_support::ScratchFolder scratch_{"ztrd-test"};
    fs::path base_ = scratch_.Path();
    dos::Machine machine_;
};

TEST_F(DriverTest, TheSimulatorAnswersAndASilentTerminalDoesNot) {
    Simulator answering(nullptr);
    Simulator silent("--silent");
    ASSERT_TRUE(answering.path().starts_with("/dev/pts/")) << answering.path();
    ASSERT_TRUE(silent.path().starts_with("/dev/pts/")) << silent.path();
    // The silent terminal sits on COM1 and the answering one on COM2, so the two results also show
    // that the port named in the tail is the one used.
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
    // A silent terminal costs at least three seconds in the test above, so one second tells an
    // immediate refusal from a wait.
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
    // Joined before silent goes out of scope, so the destructor finds pid_ already 0 and the two
    // threads never stop the child together.
    unplug.join();
    // Two seconds lie below the three that a silent terminal takes, so passing means the hang-up
    // itself ended the wait.
    EXPECT_LT(took, milliseconds(2000)) << "no waiting on a terminal that hung up";
}

TEST_F(DriverTest, RefusedLinesAndSettingsAndAMissingDevice) {
    // Status 2 is expected for a line or setting that is refused, 1 for one that is accepted but
    // finds no device on COM1.
    const struct {
        const char* tail;
        const char* clock;  // TEMPOLINO_CLOCK
        std::uint16_t status;
    } cases[] = {
        {"", "", 0x0002},
        {" COM8 /N", "", 0x0002},
        {" COM1 /N /N", "", 0x0002},
        {" COM1 /U /X", "", 0x0002},
        {" COM1 /U /N", "ntp", 0x0002},
        {" COM1 /U", "", 0x0001},
        {" COM1 /R /F300 /U /T", "", 0x0001},
        {" COM1 /R /F60 /C /S /M-1 /N", "", 0x0001},
    };
    const driver::ShmUnit shm;
    for (const auto& c : cases) {
        // An empty clock field selects the shared memory unit. So " COM1 /U" gets as far as the
        // missing device and gives 1, while the row with "ntp" gives 2.
        const ScopedVariable clock("TEMPOLINO_CLOCK", *c.clock ? c.clock : shm.setting());
        steady_clock::duration took{};
        EXPECT_EQ(Run(c.tail, &took), c.status) << c.tail;
        EXPECT_LT(took, milliseconds(1000)) << c.tail;
    }
}

// The installer's last step: the driver line with /N receives one minute,
// sets the clock once and ends.
// A reader of the shared memory as chronyd is one: it takes each sample
// (clears `valid`) and keeps the last one's offset.
class ShmReader {
  public:
    explicit ShmReader(const driver::ShmUnit& shm)
        : thread_([this, &shm] {
              while (!stop_) {
                  if (const auto offset = shm.Take()) {
                      const std::lock_guard lock(mutex_);
                      last_ = offset;
                      ++taken_;
                  }
                  std::this_thread::sleep_for(milliseconds(100));
              }
          }) {}
    ~ShmReader() {
        stop_ = true;
        thread_.join();
    }
    ShmReader(const ShmReader&) = delete;
    ShmReader& operator=(const ShmReader&) = delete;

    std::optional<double> last() {
        const std::lock_guard lock(mutex_);
        return last_;
    }
    int taken() {
        const std::lock_guard lock(mutex_);
        return taken_;
    }

  private:
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::optional<double> last_;
    int taken_ = 0;
    std::thread thread_;
};

// A fast clean receiver and a shared-memory unit of the test's own for the
// driver. Fast, but not so fast that a busy machine's scheduling blurs the marks.
struct FastReceiver {
    static constexpr int kSpeed = 4;
    driver::ShmUnit shm;
    ScopedVariable clock{"TEMPOLINO_CLOCK", shm.setting()};
    ScopedVariable speed{"TEMPOLINO_DCF77_SPEED", std::to_string(kSpeed)};
    Simulator receiver{driver::FastMinutes(kSpeed, std::chrono::seconds(5))};
};

// The installer's last step with a clean receiver: the time of two whole
// minutes, then samples until the reader has taken them.
TEST_F(DriverTest, OneShotHandsTheTimeOnUntilItIsTaken) {
    FastReceiver fast;
    machine_.com_devices[0] = fast.receiver.path();
    ShmReader reader(fast.shm);
    steady_clock::duration took{};
    EXPECT_EQ(Run(" COM1 /U /T /N", &took), 0x0000);
    // 12 s before the first whole minute, two minutes, the hand-off: all fast.
    EXPECT_LT(took, milliseconds((12 + 120 + 64) * 1000 / FastReceiver::kSpeed + 5000));
    EXPECT_GE(reader.taken(), 64 / FastReceiver::kSpeed - 2);
    ASSERT_TRUE(reader.last()) << "no sample taken";
    EXPECT_NEAR(*reader.last(), fast.receiver.offset(), 0.1);
}

// Nobody reads the shared memory: the time was not handed on.
TEST_F(DriverTest, OneShotWithoutAReaderFails) {
    FastReceiver fast;
    machine_.com_devices[0] = fast.receiver.path();
    EXPECT_EQ(Run(" COM1 /U /N"), 0x0001);
    EXPECT_TRUE(fast.shm.Offset()) << "samples were written";
}

// The CPU time a process has used, in clock ticks.
long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's parenthesis: state is the 3rd, utime the 14th.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;) values.push_back(value);
    return values.size() > 12 ? std::stol(values[11]) + std::stol(values[12]) : -1;
}

// Keeping the clock, the driver sleeps between marks: once it spun at full
// CPU after its first time.
TEST_F(DriverTest, KeepingTheClockSleepsBetweenMarks) {
    FastReceiver fast;
    ShmReader reader(fast.shm);
    const ScopedVariable port("TEMPOLINO_COM1", fast.receiver.path());
    // Its messages on a terminal, as a user sees them: the reception line
    // is rewritten every second there, until the time is known.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, ptsname(terminal), O_RDWR, 0);
    pid_t pid = 0;
    const char* argv[] = {DRIVER_PROGRAM, "COM1", "/R", "/F3", "/U", nullptr};
    ASSERT_EQ(
        posix_spawn(&pid, DRIVER_PROGRAM, &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Reads what it writes while waiting, so it never blocks on a full terminal.
    const auto drain_for = [&](steady_clock::duration span, const std::function<bool()>& done) {
        char text[256];
        for (const auto until = steady_clock::now() + span;
             !done() && steady_clock::now() < until;) {
            while (read(terminal, text, sizeof text) > 0) {
            }
            std::this_thread::sleep_for(milliseconds(200));
        }
    };
    drain_for(std::chrono::seconds(90), [&] { return reader.taken() > 0; });
    EXPECT_GT(reader.taken(), 0) << "no time handed on";
    drain_for(std::chrono::seconds(2), [] { return false; });
    const long before = CpuTicks(pid);
    drain_for(std::chrono::seconds(4), [] { return false; });
    const long used = CpuTicks(pid) - before;
    // Four seconds of marks take a few milliseconds; spinning takes all four.
    EXPECT_LT(used, sysconf(_SC_CLK_TCK)) << used << " ticks";
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    close(terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(DriverTest, WithoutAMinuteTheOnceStartEndsInTime) {
    constexpr int kSpeed = 20;
    const driver::ShmUnit shm;
    const ScopedVariable clock("TEMPOLINO_CLOCK", shm.setting());
    const ScopedVariable speed("TEMPOLINO_DCF77_SPEED", std::to_string(kSpeed));
    Simulator pulses(nullptr);  // marks, but no minute
    machine_.com_devices[0] = pulses.path();
    steady_clock::duration took{};
    EXPECT_EQ(Run(" COM1 /R /F60 /C /S /N", &took), 0x0001);
    // With /C 185 s, and at a test speed a minute more (only whole minutes count).
    EXPECT_GE(took, milliseconds(245'000 / kSpeed - 500));
    EXPECT_LT(took, milliseconds(245'000 / kSpeed + 3000));
    EXPECT_FALSE(shm.Offset()) << "the clock was not set";
}

}  // namespace
