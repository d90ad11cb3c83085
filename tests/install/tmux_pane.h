#pragma once
// A tmux server of a test's own with one pane that runs a shell script; the
// test types into the pane and reads it back (with -e, with its colours).
// TMUX_PROGRAM is the tmux binary, set by the build.

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_folder.h"

namespace tmux {

inline std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class Pane {
  public:
    // `script` gets the pane's own temporary folder and gives the shell script to run.
    using Script = std::function<std::string(const std::filesystem::path& dir)>;

    Pane(int width, int height, const Script& script) {
        socket_ = "tempolino-test-" + std::to_string(getpid()) + "-" + std::to_string(++count_);
        std::ofstream(dir_ / "run.sh") << script(dir_.Path());
        Tmux("-f /dev/null new-session -d -x " + std::to_string(width) + " -y " +
             std::to_string(height) + " " + Quote("sh " + (dir_ / "run.sh").string()));
    }
    Pane(int width, int height, const std::string& script)
        : Pane(width, height, [&script](const std::filesystem::path&) { return script; }) {}
    ~Pane() {
        Tmux("kill-server");
        // The program, hung up, may be removing its own files in there at
        // the same time: a failed round is tried again.
        for (int round = 0; round < 5; ++round) {
            std::error_code failed;
            std::filesystem::remove_all(dir_.Path(), failed);
            if (!failed) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;

    std::string Tmux(const std::string& args) const {
        return Shell(std::string(TMUX_PROGRAM) + " -L " + socket_ + " " + args + " 2>/dev/null");
    }
    std::vector<std::string> Screen(const std::string& options = "") const {
        return Lines(Tmux("capture-pane -p " + options));
    }
    std::string Text() const {
        std::string all;
        for (const auto& line : Screen()) all += line + "\n";
        return all;
    }
    std::string Row(int row) const {
        const auto screen = Screen();
        return row <= static_cast<int>(screen.size()) ? screen[row - 1] : std::string();
    }
    std::string Format(const std::string& format) const {
        std::string out = Tmux("display-message -p " + Quote(format));
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    void Keys(const std::string& keys) const { Tmux("send-keys " + keys); }
    // The program's process: the child of the pane's shell.
    pid_t Program() const {
        const std::string shell = Format("#{pane_pid}");
        std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
        pid_t pid = 0;
        children >> pid;
        return pid;
    }
    // Waits (sleeping between looks) until `done` holds.
    // Long enough for the driver's longest wait at its test speed (245 s / 20).
    bool WaitUntil(const std::function<bool()>& done) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        return false;
    }
    // Waits until some row contains `text`.
    bool WaitFor(const std::string& text) const {
        return WaitUntil([&] {
            for (const auto& line : Screen())
                if (line.find(text) != std::string::npos) return true;
            return false;
        });
    }
    std::filesystem::path Dir() const { return dir_.Path(); }

  private:
    test_support::ScratchFolder dir_{"tmux-pane"};
    std::string socket_;
    static inline int count_ = 0;
};

}  // namespace tmux
