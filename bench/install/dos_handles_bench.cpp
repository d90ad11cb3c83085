// Moving a 256 MB file through the DOS layer's handles in 16 KB pieces (the
// installer's copy piece), against the host's cp on the same file. Compare
// the medians. cp copies inside the kernel; the plain read/write loop on host
// descriptors shows what 16 KB pieces through user space cost by themselves,
// so the layer's own share is the ratio to that loop.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/dos/dos.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileSize = 256u << 20;
constexpr std::uint16_t kPiece = 16384;

// One drive C: in a temporary folder holding SOURCE.BIN, made once.
const fs::path& Root() {
    static const fs::path root = [] {
        std::string pattern = (fs::temp_directory_path() / "dos-bench-XXXXXX").string();
        fs::path dir = mkdtemp(pattern.data());
        std::ofstream out(dir / "SOURCE.BIN", std::ios::binary);
        std::vector<char> block(1 << 20);
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
        for (std::size_t n = 0; n < kFileSize / block.size(); ++n)
            out.write(block.data(), block.size());
        std::atexit([] { fs::remove_all(Root()); });
        return dir;
    }();
    return root;
}

dos::Machine OneDrive() {
    dos::Machine m;
    m.drives[2] = dos::Drive{Root(), "", false, std::nullopt};
    m.current_drive = 2;
    return m;
}

void BM_HandleCopy(benchmark::State& state) {
    dos::Dos d(OneDrive());
    static char buffer[kPiece];
    for (auto _ : state) {
        auto in = d.Open("SOURCE.BIN", dos::open_mode::kRead | dos::open_mode::kDenyAll);
        auto out = d.Create("TARGET.BIN", dos::attr::kArchive);
        if (!in || !out) {
            state.SkipWithError("open failed");
            break;
        }
        for (std::int32_t left = *d.Length(*in); left > 0; left -= kPiece) {
            const auto piece = static_cast<std::uint16_t>(std::min<std::int32_t>(left, kPiece));
            if (*d.Read(*in, buffer, piece) != piece || *d.Write(*out, buffer, piece) != piece) {
                state.SkipWithError("short copy");
                break;
            }
        }
        d.Close(*in);
        d.Close(*out);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileSize));
}

void BM_HostReadWrite(benchmark::State& state) {
    const std::string source = (Root() / "SOURCE.BIN").string();
    const std::string target = (Root() / "TARGET.BIN").string();
    static char buffer[kPiece];
    for (auto _ : state) {
        const int in = ::open(source.c_str(), O_RDONLY);
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        for (ssize_t n; (n = ::read(in, buffer, kPiece)) > 0;)
            if (::write(out, buffer, n) != n) state.SkipWithError("short write");
        ::close(in);
        ::close(out);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileSize));
}

void BM_HostCp(benchmark::State& state) {
    const std::string source = (Root() / "SOURCE.BIN").string();
    const std::string target = (Root() / "TARGET.BIN").string();
    for (auto _ : state) {
        char* argv[] = {const_cast<char*>("cp"), const_cast<char*>(source.c_str()),
                        const_cast<char*>(target.c_str()), nullptr};
        pid_t pid;
        int status = 0;
        if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) != 0 ||
            waitpid(pid, &status, 0) < 0 || status != 0) {
            state.SkipWithError("cp failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileSize));
}

BENCHMARK(BM_HandleCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);
BENCHMARK(BM_HostReadWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);
BENCHMARK(BM_HostCp)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);

}  // namespace

BENCHMARK_MAIN();
