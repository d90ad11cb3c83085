// The installer's waits and start, on a pseudo-terminal:
//  - final_box while it waits for a key: the CPU its thread uses against the
//    time it waits (one core = 100 %), and the bytes it sends per second;
//  - the install program from its start to its first full screen (the path
//    box with the offered C:\TEMPOLI), on a PC of two temporary drives.

#include <benchmark/benchmark.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "console/dos/dos.h"
#include "flow/final_box.h"
#include "pty_terminal.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_FinalBoxWaitingForAKey(benchmark::State& state) {
    bench::PtyTerminal pty;
    console::UseConsole use(pty.console());
    console::dos::Dos dos(console::dos::Machine{});
    console::dos::UseDos use_dos(dos);
    const auto wait = std::chrono::milliseconds(state.range(0));
    double cpu = 0, wall = 0;
    long bytes = 0;
    for (auto _ : state) {
        pty.Drain();
        // The key arrives after `wait`, typed at the terminal's other end.
        std::thread typist([&] {
            std::this_thread::sleep_for(wait);
            const char key = 'x';
            if (write(pty.master, &key, 1) != 1) std::abort();
        });
        const auto start = Clock::now();
        const double cpu_start = thread_cpu_seconds();
        flow::final_box(" tempolino Installation abgeschlossen!\n\r Ihre neue Systemzeit:");
        cpu += thread_cpu_seconds() - cpu_start;
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        typist.join();
        pty.console().GetKey();
        bytes += pty.Drain();
    }
    state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / wall;
    state.counters["bytes_per_second"] = static_cast<double>(bytes) / wall;
    state.counters["waited_seconds"] = wall / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FinalBoxWaitingForAKey)
    ->Arg(5000)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// A floppy with the driver and an empty hard disk, removed at the end.
struct ScratchPc {
    test_support::ScratchFolder folder{"install-bench"};
    const fs::path& root = folder.Path();
    ScratchPc() {
        fs::create_directories(root / "A");
        fs::create_directories(root / "C");
        test_support::WriteFile(root / "A" / "ZTRD.COM", "driver");
    }
};

// Starts the installer on a new pseudo-terminal and gives the seconds until
// its output holds the path box's field; the installer is ended then.
double seconds_to_first_screen(const ScratchPc& pc) {
    winsize size{};
    size.ws_col = console::kColumns;
    size.ws_row = console::kRows;
    int master = -1;
    const auto start = Clock::now();
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) std::abort();
    if (child == 0) {
        setenv("TERM", "xterm-256color", 1);
        setenv("TEMPOLINO_DRIVE_A", (pc.root / "A").c_str(), 1);
        setenv("TEMPOLINO_DRIVE_C", (pc.root / "C").c_str(), 1);
        if (chdir((pc.root / "A").c_str()) != 0) _exit(127);
        execl(INSTALL_PROGRAM, INSTALL_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string seen;
    char buffer[65536];
    double seconds = -1;
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) {
        seen.append(buffer, static_cast<std::size_t>(n));
        // The field is the last thing the path box draws.
        if (seen.find("C:\\TEMPOLI") != std::string::npos) {
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            break;
        }
    }
    kill(child, SIGTERM);
    // Keep reading so the child is never blocked on a full terminal.
    while (read(master, buffer, sizeof buffer) > 0) {
    }
    waitpid(child, nullptr, 0);
    close(master);
    return seconds;
}

void BM_InstallStartToFirstFullScreen(benchmark::State& state) {
    ScratchPc pc;
    for (auto _ : state) {
        const double seconds = seconds_to_first_screen(pc);
        if (seconds < 0) {
            state.SkipWithError("the installer showed no path box");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_InstallStartToFirstFullScreen)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
