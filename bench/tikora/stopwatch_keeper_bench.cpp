// Cost of the time keeper's per-tick work: one running watch, and 200 of them
// ticked the way the frame ticks its children.

#include <benchmark/benchmark.h>

#include <vector>

#include "framework/time_of_day.h"
#include "stopwatch/time_keeper.h"

namespace {

using namespace stopwatch;

class ClockGuard {
  public:
    ClockGuard() { fw::InstallHostClock(&clock); }
    ~ClockGuard() { fw::InstallHostClock(nullptr); }
    fw::ScriptedClock clock{{10, 0, 0, 0}};
};

// Arg 1: a running watch; 0: a stopped one, which returns at once.
void BM_Update(benchmark::State& state) {
    ClockGuard guard;
    TTimeKeeper keeper;
    keeper.Reset();
    if (state.range(0) != 0) keeper.Start();
    for (auto _ : state) {
        guard.clock.AdvanceMillis(50);
        keeper.Update();
        benchmark::DoNotOptimize(keeper.Second);
    }
}
BENCHMARK(BM_Update)->Arg(0)->Arg(1);

void BM_UpdateManyRunning(benchmark::State& state) {
    ClockGuard guard;
    std::vector<TTimeKeeper> keepers(static_cast<std::size_t>(state.range(0)));
    for (TTimeKeeper& k : keepers) {
        k.Reset();
        k.Start();
        guard.clock.AdvanceMillis(10);  // spread the start fractions
    }
    for (auto _ : state) {
        guard.clock.AdvanceMillis(50);
        for (TTimeKeeper& k : keepers) k.Update();
        benchmark::DoNotOptimize(keepers.front().Second);
    }
}
BENCHMARK(BM_UpdateManyRunning)->Arg(1)->Arg(200);

}  // namespace
