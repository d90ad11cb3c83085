// copy_file through the DOS handles against the host's cp on the same
// 256 MB file; compare the medians as a ratio. Plain host reads and writes
// of 16 KB pieces show how much of the gap is the piece size.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/dos/dos.h"
#include "console/fake/fake.h"
#include "flow/copy_file.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kSize = 256 * 1024 * 1024;

struct Folder {
    fs::path root;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "copy-bench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        std::ofstream out(root / "SOURCE", std::ios::binary);
        std::vector<char> block(1 << 20);
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31 + 7);
        for (int n = 0; n < kSize / static_cast<int>(block.size()); ++n)
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    ~Folder() { fs::remove_all(root); }
};

Folder& folder() {
    static Folder f;
    return f;
}

void BM_CopyFile(benchmark::State& state) {
    dos::Machine machine;
    machine.drives[2] = dos::Drive{folder().root, "", false, std::nullopt};
    machine.current_drive = 2;
    dos::Dos pc_dos(machine);
    dos::UseDos use(pc_dos);
    console::fake::Machine pc;
    for (auto _ : state) {
        auto source = pc_dos.Open("SOURCE", dos::open_mode::kRead | dos::open_mode::kDenyAll);
        auto target = pc_dos.Create("TARGET", dos::attr::kArchive);
        if (!source || !target) {
            state.SkipWithError("cannot open the files");
            break;
        }
        const bool copied = flow::copy_file(*source, *target, kSize);
        pc_dos.Close(*source);
        pc_dos.Close(*target);
        if (!copied) {
            state.SkipWithError("copy failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_HostCp(benchmark::State& state) {
    const std::string source = (folder().root / "SOURCE").string();
    const std::string target = (folder().root / "TARGET.CP").string();
    for (auto _ : state) {
        const char* argv[] = {"cp", source.c_str(), target.c_str(), nullptr};
        pid_t pid;
        if (posix_spawn(&pid, "/bin/cp", nullptr, nullptr, const_cast<char**>(argv), environ) !=
            0) {
            state.SkipWithError("cannot start cp");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("cp failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

// The floor for 16 KB pieces: plain host reads and writes, no DOS layer.
void BM_HostPieces(benchmark::State& state) {
    const std::string source = (folder().root / "SOURCE").string();
    const std::string target = (folder().root / "TARGET.RAW").string();
    std::vector<char> buffer(flow::copy_piece);
    for (auto _ : state) {
        const int in = open(source.c_str(), O_RDONLY);
        const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (ssize_t n; (n = read(in, buffer.data(), buffer.size())) > 0;)
            if (write(out, buffer.data(), static_cast<std::size_t>(n)) != n) break;
        close(in);
        close(out);
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

BENCHMARK(BM_CopyFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_HostPieces)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_HostCp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
