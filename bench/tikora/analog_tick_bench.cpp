// Cost of an analogue clock's Tick: the usual one that only compares an angle,
// the one at a second change that redraws three hands, and one second of the
// program (twenty ticks) with 1 and 200 clocks open.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "analogue/analog_clock.h"
#include "framework/application.h"
#include "framework/time_of_day.h"

namespace {

using tikora::TAnalogClock;

class Scene {
  public:
    explicit Scene(int clocks) {
        fw::InstallHostClock(&time);
        for (int i = 0; i < clocks; ++i) {
            auto* c = new TAnalogClock(nullptr, "Ortszeit");
            app.MakeWindow(c);
            c->UpdateWindow();
            c->Tick();
            list.push_back(c);
        }
    }
    ~Scene() { fw::InstallHostClock(nullptr); }
    void Tick(int ms) {
        time.AdvanceMillis(ms);
        for (TAnalogClock* c : list) c->Tick();
    }

    fw::ScriptedClock time{{10, 8, 30, 0}};
    fw::Application app{"UHR"};
    std::vector<TAnalogClock*> list;
};

void BM_AnalogTickUnchanged(benchmark::State& state) {
    Scene scene(1);
    for (auto _ : state) scene.Tick(0);
}
BENCHMARK(BM_AnalogTickUnchanged);

void BM_AnalogTickSecondChange(benchmark::State& state) {
    Scene scene(1);
    for (auto _ : state) scene.Tick(1000);
}
BENCHMARK(BM_AnalogTickSecondChange);

// One iteration is one second of the program: 20 ticks 50 ms apart, one of
// which changes the second. The time per iteration is the CPU share.
void BM_AnalogProgramSecond(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (int i = 0; i < 20; ++i) scene.Tick(50);
    state.counters["clocks"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AnalogProgramSecond)->Arg(1)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
