#pragma once
// What the tests of the chain to chronyd share: finding a program, a child
// process with its output in a file, the simulated receiver, chronyc's
// answers, a file's text.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "driver/tests/fast_minutes.h"
#include "driver/tests/read_line.h"

namespace driver::testing {

namespace fs = std::filesystem;

inline std::optional<std::string> Find(const char* name) {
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

    // The exit code once it has ended by itself; nothing while it runs.
    std::optional<int> Ended() {
        if (pid_ <= 0) return code_;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
        pid_ = 0;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return code_;
    }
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
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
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

inline std::string Text(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// chronyc's answer to a command, in its comma-separated form unless asked.
inline std::string Chronyc(const std::string& chronyc, const fs::path& socket, const fs::path& dir,
                           const std::string& command = "sources", bool csv = true) {
    const auto out = dir / "chronyc.out";
    fs::remove(out);
    std::vector<std::string> argv{chronyc, "-h", socket.string(), "-n"};
    if (csv) argv.push_back("-c");
    argv.push_back(command);
    Child(argv, {}, out).Wait();
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The simulated receiver sending the DCF77 code fast at first, ahead of the
// host's clock by about 20 s.
struct SimulatedReceiver {
    std::unique_ptr<Child> process;
    std::string pts;
    double ahead = 0;  // seconds the sent time runs ahead of the host's clock
};

// Asserts that the simulator names its terminal and its offset.
inline void StartReceiver(const std::string& program, int speed, const fs::path& log,
                          SimulatedReceiver& receiver) {
    int out = -1;
    std::vector<std::string> argv{program};
    for (const auto& option : driver::FastMinutes(speed, std::chrono::seconds(20)))
        argv.push_back(option);
    receiver.process = std::make_unique<Child>(argv, std::vector<std::string>{}, log, &out);
    const std::string pts = ReadLine(out);
    const std::string offset_line = ReadLine(out);
    close(out);
    ASSERT_TRUE(pts.starts_with("/dev/pts/")) << pts;
    ASSERT_TRUE(offset_line.starts_with("offset ")) << offset_line;
    receiver.pts = pts;
    receiver.ahead = std::stod(offset_line.substr(7));
}

// A private chronyd with the configuration `conf`, in the foreground as the
// running user, with -x: it never touches the host's clock.
inline std::unique_ptr<Child> StartChronyd(const std::string& chronyd, const fs::path& conf,
                                           const fs::path& log) {
    const passwd* user = getpwuid(geteuid());
    EXPECT_NE(user, nullptr);
    if (!user) return nullptr;
    return std::make_unique<Child>(
        std::vector<std::string>{chronyd, "-x", "-d", "-u", user->pw_name, "-f", conf.string()},
        std::vector<std::string>{}, log);
}

}  // namespace driver::testing
