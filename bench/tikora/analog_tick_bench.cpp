// Cost of an analogue clock's Tick: the usual one that only compares an angle,
// the one at a second change that redraws three hands, and one second of the
// program (twenty ticks) with 1 and 200 clocks open.

#include "analogue/analog_clock.h"
#include "tick_scene.h"

namespace {

using analogue::TAnalogClock;

struct Scene : bench::TickScene<TAnalogClock> {
    explicit Scene(int clocks)
        : TickScene({10, 8, 30, 0}, clocks, "Ortszeit", [](TAnalogClock& c, fw::ScriptedClock&) {
              c.UpdateWindow();
              c.Tick();
          }) {}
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
    return bench::RunOffscreen(argc, argv);
}
