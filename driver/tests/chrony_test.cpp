// The chain a Linux user runs: the receiver (the simulator, on a
// pseudo-terminal), the driver in the foreground feeding the shared-memory
// reference clock, and a real chronyd that reads it. chronyd runs with -x:
// it never touches the host's clock; its files and its command socket are
// in a folder of the test's own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "driver/tests/fast_minutes.h"
#include "driver/tests/read_line.h"
#include "driver/tests/shm_unit.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

std::optional<std::string> Find(const char* name) {
    for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin", "/usr/local/sbin"}) {
        const auto path = fs::path(dir) / name;
        if (access(path.c_str(), X_OK) == 0) return path.string();
    }
    return std::nullopt;
}

// A child process with its own environment additions and its output in a
// file (or read back through a pipe, for the simulator's first lines).
class Child {
  public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
          const fs::path& output, int* pipe_read = nullptr) {
        std::vector<std::string> env(extra_env);
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> env_pointers, argv_pointers;
        for (auto& e : env) env_pointers.push_back(e.data());
        env_pointers.push_back(nullptr);
        std::vector<std::string> args(argv);
        for (auto& a : args) argv_pointers.push_back(a.data());
        argv_pointers.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int out[2] = {-1, -1};
        if (pipe_read) {
            EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
            posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                             O_WRONLY | O_CREAT | O_APPEND, 0600);
        }
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        EXPECT_EQ(posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv_pointers.data(),
                              env_pointers.data()),
                  0)
            << args[0];
        posix_spawn_file_actions_destroy(&actions);
        if (pipe_read) {
            close(out[1]);
            *pipe_read = out[0];
        }
    }
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // SIGTERM and the exit code; -1 when it did not end by itself within 5 s.
    int Stop() {
        if (pid_ > 0) kill(pid_, SIGTERM);
        return Wait();
    }
    // The exit code once it ended, killed after 5 s (-1).
    int Wait() {
        if (pid_ <= 0) return code_;
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 500 && (ended = waitpid(pid_, &status, WNOHANG)) == 0; ++i)
            std::this_thread::sleep_for(milliseconds(10));
        if (ended == pid_) {
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        } else {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = 0;
        return code_;
    }

  private:
    pid_t pid_ = 0;
    int code_ = -1;
};

// chronyc's answer in its comma-separated form.
std::string Chronyc(const std::string& chronyc, const fs::path& socket, const fs::path& dir) {
    const auto out = dir / "chronyc.out";
    fs::remove(out);
    Child({chronyc, "-h", socket.string(), "-c", "-n", "sources"}, {}, out).Wait();
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Chrony, SelectsTheDriversDcfSourceWithTheReceivedOffset) {
    const auto chronyd = Find("chronyd");
    const auto chronyc = Find("chronyc");
    if (!chronyd || !chronyc)
        GTEST_SKIP()
            << "chronyd or chronyc is not installed (scripts/install-deps installs chrony)";

    std::string pattern = (fs::temp_directory_path() / "ztrd-chrony-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data());
    const driver::ShmUnit shm;
    ASSERT_TRUE(shm.made()) << "no free shared-memory unit";
    const int unit = shm.unit();
    const auto socket = dir / "chronyd.sock";
    {
        std::ofstream conf(dir / "chrony.conf");
        // Two samples in each poll of two seconds: quick to select.
        conf << "refclock SHM " << unit << " refid DCF poll 1 dpoll -2 filter 2 precision 1e-3\n"
             << "cmdport 0\n"
             << "bindcmdaddress " << socket.string() << "\n"
             << "pidfile " << (dir / "chronyd.pid").string() << "\n"
             << "driftfile " << (dir / "chronyd.drift").string() << "\n";
    }
    const passwd* user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    Child daemon({*chronyd, "-x", "-d", "-u", user->pw_name, "-f", (dir / "chrony.conf").string()},
                 {}, dir / "chronyd.log");

    // The simulated time ahead of the host's, 4 times faster at first.
    constexpr int kSpeed = 4;
    int sim_out = -1;
    std::vector<std::string> simulator_argv{SIMULATOR_PROGRAM};
    for (const auto& option : driver::FastMinutes(kSpeed, seconds(20)))
        simulator_argv.push_back(option);
    Child simulator(simulator_argv, {}, dir / "simulator.log", &sim_out);
    const std::string pts = driver::testing::ReadLine(sim_out);
    const std::string offset_line = driver::testing::ReadLine(sim_out);
    close(sim_out);
    ASSERT_TRUE(pts.starts_with("/dev/pts/")) << pts;
    ASSERT_TRUE(offset_line.starts_with("offset ")) << offset_line;
    const double ahead = std::stod(offset_line.substr(7));

    Child driver({DRIVER_PROGRAM, "COM1", "/R", "/F3", "/S"},
                 {"TEMPOLINO_COM1=" + pts, "TEMPOLINO_CLOCK=shm:" + std::to_string(unit),
                  "TEMPOLINO_DCF77_SPEED=" + std::to_string(kSpeed)},
                 dir / "driver.log");

    // mode,state,name,stratum,poll,reach,last,adjusted offset,measured offset,error
    std::optional<double> measured;
    std::string last;
    for (const auto until = steady_clock::now() + seconds(40);
         !measured && steady_clock::now() < until;) {
        std::this_thread::sleep_for(milliseconds(500));
        last = Chronyc(*chronyc, socket, dir);
        std::istringstream lines(last);
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with("#,*,DCF,")) continue;
            std::vector<std::string> fields;
            std::istringstream split(line);
            for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
            if (fields.size() >= 9) measured = std::stod(fields[8]);
        }
    }
    EXPECT_EQ(driver.Stop(), 0) << "the driver ends on SIGTERM";
    simulator.Stop();
    daemon.Stop();
    std::ifstream log(dir / "driver.log");
    std::stringstream driver_log;
    driver_log << log.rdbuf();
    ASSERT_TRUE(measured) << "DCF never selected; chronyc said:\n"
                          << last << "\ndriver:\n"
                          << driver_log.str();
    // chronyd's offset is its own clock's against the source: behind by as
    // much as the received time is ahead.
    EXPECT_NEAR(*measured, -ahead, 0.05);
    fs::remove_all(dir);
}

}  // namespace
