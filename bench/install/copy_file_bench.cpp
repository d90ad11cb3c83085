// copy_file through the DOS handles against the host's cp on the same
// 256 MB file, paired in each iteration. The host's own moves of 16 KB pieces
// against cp, and its plain reads and writes of them, show how much of the
// gap is the piece size rather than the DOS layer.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/dos/dos.h"
#include "console/fake/fake.h"
#include "flow/copy_file.h"
#include "scratch_files.h"

namespace {

constexpr std::int32_t kSize = 256 * 1024 * 1024;

const std::filesystem::path& Root() {
    static const bench::FolderWithLargeFile folder("copy-bench", "SOURCE", kSize);
    return folder.Root();
}

bool CopyFile(console::dos::Dos& pc_dos) {
    auto source =
        pc_dos.Open("SOURCE", console::dos::open_mode::kRead | console::dos::open_mode::kDenyAll);
    auto target = pc_dos.Create("TARGET", console::dos::attr::kArchive);
    if (!source || !target) return false;
    const bool copied = flow::copy_file(*source, *target, kSize);
    pc_dos.Close(*source);
    // The last gathered moves reach the host at the close.
    return pc_dos.Close(*target) == console::dos::Error::None && copied;
}

double SecondsOf(const std::function<bool()>& run, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = run() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `contender` (into `target`) and cp on the same file in the same iteration,
// each into a target that does not exist yet (as the installer meets it),
// the order alternating; "ratio" is the contender's time over cp's.
void AgainstCp(benchmark::State& state, const std::filesystem::path& target,
               const std::function<bool()>& contender) {
    const std::filesystem::path cp_target = Root() / "TARGET.CP";
    const std::string source = (Root() / "SOURCE").string();
    double contender_seconds = 0, cp_seconds = 0;
    bool ok = true;
    bool contender_first = true;
    for (auto _ : state) {
        std::filesystem::remove(target);
        std::filesystem::remove(cp_target);
        const auto cp = [&] { return bench::HostCp(source, cp_target.string()); };
        if (contender_first) {
            contender_seconds += SecondsOf(contender, ok);
            cp_seconds += SecondsOf(cp, ok);
        } else {
            cp_seconds += SecondsOf(cp, ok);
            contender_seconds += SecondsOf(contender, ok);
        }
        contender_first = !contender_first;
        if (!ok) {
            state.SkipWithError("a copy failed");
            break;
        }
    }
    std::filesystem::remove(target);
    std::filesystem::remove(cp_target);
    const double n = static_cast<double>(state.iterations());
    state.counters["contender_ms"] = 1000 * contender_seconds / n;
    state.counters["cp_ms"] = 1000 * cp_seconds / n;
    state.counters["ratio"] = cp_seconds > 0 ? contender_seconds / cp_seconds : 0;
}

void BM_CopyFileAgainstCp(benchmark::State& state) {
    console::dos::Dos pc_dos(bench::OneDrive(Root()));
    console::dos::UseDos use(pc_dos);
    console::fake::Machine pc;
    AgainstCp(state, Root() / "TARGET", [&] { return CopyFile(pc_dos); });
}

// The floor of any copy that writes 16 KB per host call: the host itself
// moving the pieces, no DOS layer, against cp.
void BM_HostMovesAgainstCp(benchmark::State& state) {
    const std::string source = (Root() / "SOURCE").string();
    const std::filesystem::path target = Root() / "TARGET.MOV";
    AgainstCp(state, target,
              [&] { return bench::HostMoves(source, target.string(), flow::copy_piece); });
}

// The floor for 16 KB pieces: plain host reads and writes, no DOS layer.
void BM_HostPieces(benchmark::State& state) {
    const std::string source = (Root() / "SOURCE").string();
    const std::string target = (Root() / "TARGET.RAW").string();
    std::vector<char> buffer(flow::copy_piece);
    for (auto _ : state) {
        std::filesystem::remove(target);
        if (!bench::HostPieces(source, target, buffer)) {
            state.SkipWithError("short write");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

BENCHMARK(BM_CopyFileAgainstCp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_HostMovesAgainstCp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_HostPieces)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
