// copy_file through the DOS handles against the host's cp on the same
// 256 MB file; compare the medians as a ratio. Plain host reads and writes
// of 16 KB pieces show how much of the gap is the piece size.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/dos/dos.h"
#include "console/fake/fake.h"
#include "flow/copy_file.h"
#include "scratch_files.h"

namespace {

constexpr std::int32_t kSize = 256 * 1024 * 1024;

const std::filesystem::path& Root() {
    static const bench::ScratchFolder folder("copy-bench", "SOURCE", kSize);
    return folder.root;
}

void BM_CopyFile(benchmark::State& state) {
    console::dos::Dos pc_dos(bench::OneDrive(Root()));
    console::dos::UseDos use(pc_dos);
    console::fake::Machine pc;
    for (auto _ : state) {
        auto source = pc_dos.Open(
            "SOURCE", console::dos::open_mode::kRead | console::dos::open_mode::kDenyAll);
        auto target = pc_dos.Create("TARGET", console::dos::attr::kArchive);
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
    const std::string source = (Root() / "SOURCE").string();
    const std::string target = (Root() / "TARGET.CP").string();
    for (auto _ : state) {
        if (!bench::HostCp(source, target)) {
            state.SkipWithError("cp failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

// The floor for 16 KB pieces: plain host reads and writes, no DOS layer.
void BM_HostPieces(benchmark::State& state) {
    const std::string source = (Root() / "SOURCE").string();
    const std::string target = (Root() / "TARGET.RAW").string();
    std::vector<char> buffer(flow::copy_piece);
    for (auto _ : state) {
        if (!bench::HostPieces(source, target, buffer)) {
            state.SkipWithError("short write");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

BENCHMARK(BM_CopyFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_HostPieces)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_HostCp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
