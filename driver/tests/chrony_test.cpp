// The chain a Linux user runs: the receiver (the simulator, on a
// pseudo-terminal), the driver in the foreground feeding the shared-memory
// reference clock, and a real chronyd that reads it. chronyd runs with -x:
// it never touches the host's clock; its files and its command socket are
// in a folder of the test's own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "driver/tests/chrony_processes.h"
#include "driver/tests/shm_unit.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using driver::testing::Child;
using driver::testing::Chronyc;
using driver::testing::Find;
using driver::testing::Text;

// The time service installed instead of chrony, if any.
std::optional<std::string> OtherTimeService() {
    for (const char* name : {"systemd-timesyncd", "ntp", "ntpsec", "openntpd"}) {
        const std::string command =
            std::string("dpkg-query -W -f='${Status}' ") + name + " 2>/dev/null";
        FILE* query = popen(command.c_str(), "r");
        if (!query) continue;
        char status[64] = {};
        const std::size_t got = std::fread(status, 1, sizeof status - 1, query);
        pclose(query);
        if (std::string(status, got) == "install ok installed") return name;
    }
    return std::nullopt;
}

// The offset chronyd measures for the DCF source while it has selected it.
std::optional<double> SelectedOffset(const std::string& sources) {
    // mode,state,name,stratum,poll,reach,last,adjusted offset,measured offset,error
    std::istringstream lines(sources);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("#,*,DCF,")) continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
        if (fields.size() >= 9) return std::stod(fields[8]);
    }
    return std::nullopt;
}

// A private chronyd (-x: it never touches the host's clock) reading a
// shared-memory unit of the test's own, and the simulated receiver ahead of
// the host's clock, fast at first.
class ChronyChain : public ::testing::Test {
  protected:
    static constexpr int kSpeed = 4;

    void SetUp() override {
        chronyd_ = Find("chronyd");
        chronyc_ = Find("chronyc");
        if (!chronyd_ || !chronyc_) {
            // scripts/install-deps leaves chrony out beside another time service.
            if (const auto other = OtherTimeService())
                GTEST_SKIP() << "chronyd ist nicht installiert: scripts/install-deps lässt chrony "
                                "neben dem Zeitdienst "
                             << *other << " weg (scripts/install-deps --chrony installiert es)";
            FAIL() << "chronyd or chronyc is missing, and no other time service explains it";
        }
        ASSERT_TRUE(shm_.made()) << "no free shared-memory unit";
        socket_ = dir_ / "chronyd.sock";
        {
            std::ofstream conf(dir_ / "chrony.conf");
            // Two samples in each poll of two seconds: quick to select.
            conf << "refclock SHM " << shm_.unit()
                 << " refid DCF poll 1 dpoll -2 filter 2 precision 1e-3\n"
                 << "cmdport 0\n"
                 << "bindcmdaddress " << socket_.string() << "\n"
                 << "pidfile " << (dir_ / "chronyd.pid").string() << "\n"
                 << "driftfile " << (dir_ / "chronyd.drift").string() << "\n";
        }
        daemon_ =
            driver::testing::StartChronyd(*chronyd_, dir_ / "chrony.conf", dir_ / "chronyd.log");
        ASSERT_TRUE(daemon_);
        ASSERT_NO_FATAL_FAILURE(driver::testing::StartReceiver(SIMULATOR_PROGRAM, kSpeed,
                                                               dir_ / "simulator.log", receiver_));
    }
    void TearDown() override {
        receiver_.process.reset();
        daemon_.reset();
    }

    std::unique_ptr<Child> StartDriver(const std::vector<std::string>& words) {
        std::vector<std::string> argv{DRIVER_PROGRAM};
        argv.insert(argv.end(), words.begin(), words.end());
        return std::make_unique<Child>(
            argv,
            std::vector<std::string>{"TEMPOLINO_COM1=" + receiver_.pts,
                                     "TEMPOLINO_CLOCK=" + shm_.setting(),
                                     "TEMPOLINO_DCF77_SPEED=" + std::to_string(kSpeed)},
            dir_ / "driver.log");
    }
    std::string Sources() { return Chronyc(*chronyc_, socket_, dir_); }
    std::string DriverLog() const { return Text(dir_ / "driver.log"); }

    std::optional<std::string> chronyd_, chronyc_;
    test_support::ScratchFolder scratch_{"ztrd-chrony"};
    fs::path dir_ = scratch_.Path(), socket_;
    driver::ShmUnit shm_;
    std::unique_ptr<Child> daemon_;
    driver::testing::SimulatedReceiver receiver_;
};

// chronyd's offset is its own clock's against the source: behind by as much
// as the received time is ahead.
TEST_F(ChronyChain, KeepingTheClockSelectsTheDcfSourceWithTheReceivedOffset) {
    auto driver = StartDriver({"COM1", "/R", "/F3", "/S"});
    std::optional<double> measured;
    std::string last;
    for (const auto until = steady_clock::now() + seconds(75);
         !measured && steady_clock::now() < until;) {
        std::this_thread::sleep_for(milliseconds(500));
        last = Sources();
        measured = SelectedOffset(last);
    }
    EXPECT_EQ(driver->Stop(), 0) << "the driver ends on SIGTERM";
    ASSERT_TRUE(measured) << "DCF never selected; chronyc said:\n"
                          << last << "\ndriver:\n"
                          << DriverLog();
    EXPECT_NEAR(*measured, -receiver_.ahead, 0.05);
}

// The installer's last step: one run, and chronyd has used the time when it ends with 0.
TEST_F(ChronyChain, AOneShotRunEndsOnceChronydHasTakenTheTime) {
    auto driver = StartDriver({"COM1", "/U", "/N"});
    std::optional<double> measured;
    std::optional<int> ended;
    std::string last;
    for (const auto until = steady_clock::now() + seconds(75);
         !ended && steady_clock::now() < until;) {
        std::this_thread::sleep_for(milliseconds(500));
        last = Sources();
        // The first measurement once selected; chronyd's own corrections follow it.
        if (!measured) measured = SelectedOffset(last);
        ended = driver->Ended();
    }
    ASSERT_TRUE(ended) << "the one-shot run did not end; driver:\n" << DriverLog();
    EXPECT_EQ(*ended, 0) << DriverLog();
    ASSERT_TRUE(measured) << "DCF never selected; chronyc said:\n"
                          << last << "\ndriver:\n"
                          << DriverLog();
    EXPECT_NEAR(*measured, -receiver_.ahead, 0.05);
}

}  // namespace
