// The simulator program as a driver sees it: the bytes that arrive on its
// pseudo-terminal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "receiver_simulator/receiver_line.h"
#include "receiver_simulator/uart.h"

namespace {

using namespace std::chrono;

// The program as a child; `Run` ends it and gives its exit status.
class Program {
  public:
    explicit Program(std::vector<std::string> options) {
        int out[2];
        EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv{const_cast<char*>(SIMULATOR_PROGRAM)};
        for (auto& option : options) argv.push_back(option.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, SIMULATOR_PROGRAM, &actions, nullptr, argv.data(), environ),
                  0);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        out_ = out[0];
    }
    ~Program() {
        if (pid_ != 0) Stop();
        close(out_);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // One line of its standard output, without the newline ("" at its end).
    std::string Line() {
        std::string line;
        char c = 0;
        while (read(out_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    int Stop() {
        kill(pid_, SIGTERM);
        return Wait();
    }
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

  private:
    pid_t pid_ = 0;
    int out_ = -1;
};

// The first `count` bytes that arrive on the terminal at `path`, or fewer
// after 20 s.
std::vector<std::uint8_t> Receive(const std::string& path, std::size_t count) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    std::vector<std::uint8_t> bytes;
    const auto end = steady_clock::now() + seconds(20);
    while (fd >= 0 && bytes.size() < count && steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        std::uint8_t buffer[64];
        const auto got = read(fd, buffer, sizeof buffer);
        if (got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    }
    if (fd >= 0) close(fd);
    return bytes;
}

TEST(SimulatorProgram, SendsMarksOfTheScaledLengthAsAPortReceivesThem) {
    // The minute from 23:20 UTC on 2027-01-02: seconds 0-17 send a 0, 18 a 1
    // (CET), 19 a 0, 20 a 1 (start of time), 21 a 1 (minute 21: BCD 1), 22-25
    // a 0. 80 ms arrive as 0xF8, 160 ms as 0x80.
    Program program(
        {"--dcf77", "--time", "2027-01-02T23:20:00Z", "--speed", "10", "--scale", "0.8"});
    const std::string path = program.Line();
    EXPECT_EQ(program.Line().rfind("offset ", 0), 0u);
    std::vector<std::uint8_t> expected(26, 0xF8);
    expected[18] = expected[20] = expected[21] = 0x80;
    EXPECT_EQ(Receive(path, expected.size()), expected);
    EXPECT_EQ(program.Stop(), 0);
}

TEST(SimulatorProgram, SendsTheDisturbedLineOfItsSeed) {
    // What the program sends is the line model's, from the same seed, read by
    // the port model.
    const sys_seconds start = sys_days(2031y / July / 15) + hours(12) + minutes(34);
    pc::LineDisturbance d;
    d.lost = 0.1;
    d.edge_jitter = milliseconds(40);
    d.spurious = 1;
    d.length_scale = 1.3;
    pc::ReceiverLine line(pc::Signal::Dcf77, d, start, 1234);
    std::vector<pc::LineEdge> edges;
    line.EdgesUntil(start + seconds(12), edges);
    std::vector<std::uint8_t> expected;
    for (const auto& b : pc::ReceiveBytes(edges))
        if (b.at < start + seconds(12)) expected.push_back(b.byte);
    ASSERT_GT(expected.size(), 10u);

    Program program({"--dcf77", "--time", "2031-07-15T12:34:00Z", "--speed", "4", "--drop", "0.1",
                     "--jitter", "40", "--noise", "1", "--scale", "1.3", "--seed", "1234"});
    const std::string path = program.Line();
    program.Line();
    EXPECT_EQ(Receive(path, expected.size()), expected);
    EXPECT_EQ(program.Stop(), 0);
}

TEST(SimulatorProgram, RefusesOptionsOutsideTheirRanges) {
    const std::vector<std::string> refused[] = {
        {"--dcf77", "--scale", "0.2"},
        {"--dcf77", "--scale", "3.5"},
        {"--dcf77", "--scale", "x"},
        {"--dcf77", "--gap", "0"},
        {"--dcf77", "--gap", "3601"},
        {"--dcf77", "--jitter", "151"},
        {"--dcf77", "--scale"},
        {"--scale", "0.8"},
        {"--gap", "5"},
        {"--silent", "--noise", "1"},
    };
    for (const auto& options : refused) {
        Program program(options);
        EXPECT_EQ(program.Line(), "") << options[1];
        EXPECT_EQ(program.Wait(), 2) << options[1];
    }
}

}  // namespace
