// The receiver as the time server of a network: chronyd A reads the
// driver's shared memory and serves NTP on a loopback port, chronyd B is a
// client of A and of nothing else. Both run with -x (neither touches the
// host's clock) in a folder of the test's own. The simulated receiver sends
// a time ahead of the host's clock, so what B ends up with can only have
// come from the receiver, through the driver and A.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

// A UDP port on 127.0.0.1 that nobody uses at this moment.
int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0) close(fd);
    return port;
}

// chronyc's "Name : value" lines (tracking, ntpdata) as a map.
std::map<std::string, std::string> Fields(const std::string& text) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(" : ");
        if (colon == std::string::npos) continue;
        auto name = line.substr(0, colon);
        name.erase(name.find_last_not_of(' ') + 1);
        fields[name] = line.substr(colon + 3);
    }
    return fields;
}

// How far chronyd's clock runs behind true time, from "N seconds slow of
// NTP time" (fast: negative); nothing before it has a reference.
std::optional<double> SecondsSlow(const std::string& system_time) {
    std::istringstream words(system_time);
    double seconds = 0;
    std::string unit, direction;
    if (!(words >> seconds >> unit >> direction)) return std::nullopt;
    return direction == "fast" ? -seconds : seconds;
}

class NetworkTime : public ::testing::Test {
  protected:
    static constexpr int kSpeed = 4;

    void SetUp() override {
        chronyd_ = Find("chronyd");
        chronyc_ = Find("chronyc");
        if (!chronyd_ || !chronyc_)
            GTEST_SKIP()
                << "chronyd or chronyc is not installed (scripts/install-deps installs chrony)";
        ASSERT_TRUE(shm_.made()) << "no free shared-memory unit";
        port_ = FreeLoopbackPort();
        ASSERT_GT(port_, 0);
        // A: the radio clock's PC, as the packaged snippet has it with the
        // network allowed (here the loopback net), polled faster for the test.
        Write("a.conf", "refclock SHM " + std::to_string(shm_.unit()) +
                            " refid DCF poll 1 dpoll -2 filter 2 precision 1e-3\n"
                            "allow 127.0.0.1\n"
                            "bindaddress 127.0.0.1\n"
                            "port " +
                            std::to_string(port_) + "\n" + Private("a"));
        // B: a machine of the network, with A as its only source.
        Write("b.conf", "server 127.0.0.1 port " + std::to_string(port_) +
                            " iburst minpoll -2 maxpoll -2\n"
                            "port 0\n" +
                            Private("b"));
        for (const std::string name : {"a", "b"}) {
            daemons_.push_back(driver::testing::StartChronyd(*chronyd_, dir_ / (name + ".conf"),
                                                             dir_ / (name + ".log")));
            ASSERT_TRUE(daemons_.back());
        }
        ASSERT_NO_FATAL_FAILURE(driver::testing::StartReceiver(SIMULATOR_PROGRAM, kSpeed,
                                                               dir_ / "simulator.log", receiver_));
    }
    void TearDown() override {
        driver_.reset();
        receiver_.process.reset();
        daemons_.clear();
    }

    // The command socket, pid and drift file of each chronyd in the test's folder.
    std::string Private(const std::string& name) const {
        return "cmdport 0\n"
               "bindcmdaddress " +
               (dir_ / (name + ".sock")).string() + "\npidfile " +
               (dir_ / (name + ".pid")).string() + "\ndriftfile " +
               (dir_ / (name + ".drift")).string() + "\n";
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name) << text;
    }
    void StartDriver() {
        driver_ = std::make_unique<Child>(
            std::vector<std::string>{DRIVER_PROGRAM, "COM1", "/R", "/F3", "/S"},
            std::vector<std::string>{"TEMPOLINO_COM1=" + receiver_.pts,
                                     "TEMPOLINO_CLOCK=" + shm_.setting(),
                                     "TEMPOLINO_DCF77_SPEED=" + std::to_string(kSpeed)},
            dir_ / "driver.log");
    }
    std::map<std::string, std::string> Ask(const std::string& daemon, const std::string& command) {
        return Fields(Chronyc(*chronyc_, dir_ / (daemon + ".sock"), dir_, command, false));
    }
    std::string Logs() const {
        std::string logs;
        for (const char* name : {"a.log", "b.log", "driver.log"})
            logs += std::string("--- ") + name + "\n" + Text(dir_ / name);
        return logs;
    }

    std::optional<std::string> chronyd_, chronyc_;
    test_support::ScratchFolder scratch_{"ztrd-network"};
    fs::path dir_ = scratch_.Path();
    driver::ShmUnit shm_;
    int port_ = -1;
    std::vector<std::unique_ptr<Child>> daemons_;
    driver::testing::SimulatedReceiver receiver_;
    std::unique_ptr<Child> driver_;
};

// B follows A, A follows the receiver: B's reference is A at stratum 2, A's
// own is DCF at stratum 1, and B's clock is off by the offset the receiver
// encoded (both chronyds keep their correction to themselves, -x).
TEST_F(NetworkTime, AClientOfTheServerFollowsTheReceiversTime) {
    StartDriver();
    std::map<std::string, std::string> tracking;
    for (const auto until = steady_clock::now() + seconds(90);
         steady_clock::now() < until && tracking["Stratum"] != "2";) {
        std::this_thread::sleep_for(milliseconds(500));
        tracking = Ask("b", "tracking");
    }
    ASSERT_EQ(tracking["Stratum"], "2") << "B never took A as its reference:\n" << Logs();
    EXPECT_EQ(tracking["Reference ID"], "7F000001 (127.0.0.1)");
    EXPECT_EQ(tracking["Leap status"], "Normal");
    const auto slow = SecondsSlow(tracking["System time"]);
    ASSERT_TRUE(slow) << tracking["System time"];
    EXPECT_NEAR(*slow, receiver_.ahead, 0.05) << "B's clock against what the receiver sent";

    // What A tells B about itself: a stratum 1 server of reference DCF.
    auto server = Ask("b", "ntpdata");
    EXPECT_EQ(server["Remote address"], "127.0.0.1 (7F000001)");
    EXPECT_EQ(server["Stratum"], "1");
    EXPECT_EQ(server["Reference ID"], "44434600 (DCF)");
    auto a = Ask("a", "tracking");
    EXPECT_EQ(a["Reference ID"], "44434600 (DCF)");
    EXPECT_EQ(a["Stratum"], "1");
}

// Before the receiver gave a time, A answers B but offers nothing to follow:
// the network is never handed the PC's own unchecked clock.
TEST_F(NetworkTime, BeforeTheFirstTimeReceivedTheClientHasNothingToFollow) {
    std::map<std::string, std::string> server;
    for (const auto until = steady_clock::now() + seconds(20);
         steady_clock::now() < until && std::atoi(server["Total valid RX"].c_str()) < 8;) {
        std::this_thread::sleep_for(milliseconds(500));
        server = Ask("b", "ntpdata");
    }
    ASSERT_GE(std::atoi(server["Total valid RX"].c_str()), 8) << "A never answered B:\n" << Logs();
    EXPECT_EQ(server["Leap status"], "Not synchronised");
    auto tracking = Ask("b", "tracking");
    EXPECT_EQ(tracking["Reference ID"], "00000000 ()");
    EXPECT_EQ(tracking["Leap status"], "Not synchronised");
}

}  // namespace
