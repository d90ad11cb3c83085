// How often the screen is presented per step of the status row's scrolling:
// a long text shown on the in-memory console, with no key pressed, so every
// step runs (on the keyboard's virtual clock, no real waiting).

#include <benchmark/benchmark.h>

#include <string>

#include "console/fake/fake.h"
#include "textui/screen.h"

namespace {

constexpr int kSteps = 8;

void BM_StatusPresentsPerStep(benchmark::State& state) {
    const std::string still(textui::status_width, 'x');
    const std::string scrolling = still + std::string(kSteps, 'y');
    long extra = 0, steps = 0;
    for (auto _ : state) {
        console::fake::Machine pc;
        textui::show_status(still);
        const int without_steps = pc.display.presentations;
        textui::show_status(scrolling);
        extra += pc.display.presentations - 2 * without_steps;
        steps += kSteps;
    }
    state.counters["presents_per_step"] = static_cast<double>(extra) / static_cast<double>(steps);
}
BENCHMARK(BM_StatusPresentsPerStep)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
