// Moving a 256 MB file through the DOS layer's handles in 16 KB pieces (the
// installer's copy piece), against the host's cp on the same file. Compare
// the medians. cp copies inside the kernel; the plain read/write loop on host
// descriptors shows what 16 KB pieces through user space cost by themselves,
// so the layer's own share is the ratio to that loop.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/dos/dos.h"
#include "scratch_files.h"

namespace {

constexpr std::size_t kFileSize = 256u << 20;
constexpr std::uint16_t kPiece = 16384;

// One drive C: in a temporary folder holding SOURCE.BIN, made once.
const std::filesystem::path& Root() {
    static const bench::FolderWithLargeFile folder("dos-bench", "SOURCE.BIN", kFileSize);
    return folder.Root();
}

void BM_HandleCopy(benchmark::State& state) {
    console::dos::Dos d(bench::OneDrive(Root()));
    static char buffer[kPiece];
    for (auto _ : state) {
        auto in = d.Open("SOURCE.BIN",
                         console::dos::open_mode::kRead | console::dos::open_mode::kDenyAll);
        auto out = d.Create("TARGET.BIN", console::dos::attr::kArchive);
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
    std::vector<char> buffer(kPiece);
    for (auto _ : state) {
        if (!bench::HostPieces(source, target, buffer)) {
            state.SkipWithError("short write");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileSize));
}

void BM_HostCp(benchmark::State& state) {
    const std::string source = (Root() / "SOURCE.BIN").string();
    const std::string target = (Root() / "TARGET.BIN").string();
    for (auto _ : state) {
        if (!bench::HostCp(source, target)) {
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
