// The frame's tick broadcast with 1, 10, 100 and 200 children whose Tick does
// nothing: the cost per child should stay flat as the count grows.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "clockbase/no_icon_window.h"
#include "framework/application.h"
#include "framework/menu.h"
#include "framework/time_of_day.h"
#include "resources/shell_resources.h"
#include "shell/clock_frame.h"

namespace {

// Builds a frame with a given number of idle child windows and times one timer message sent to it.
// The clock and the wait function share one scripted time, installed before the benchmarks run, so
// a wait moves that time forward instead of sleeping.
fw::ScriptedClock scripted({10, 0, 0, 0});
void Advance(int ms) {
    scripted.AdvanceMillis(ms);
}

void BM_FrameTick(benchmark::State& state) {
    fw::Application app("UHR");
    tikora::RegisterShellResources();
    auto* frame = new tikora::TClockFrame("Tikora", fw::LoadMenu(tikora::kMainMenuId));
    app.MainWindow = frame;
    app.MakeWindow(frame);
    frame->KillTimer(0);  // the benchmark ticks by hand
    const auto children = state.range(0);
    for (int i = 0; i < children; ++i) app.MakeWindow(new tikora::TNoIconWindow(frame, "idle"));
    fw::RunMessagesFor();
    for (auto _ : state) frame->SendMessage(fw::WM_TIMER);
    // Rate with inversion gives elapsed time divided by iterations times children: 100 children at
    // 5 us a tick report 50 ns each.
    state.counters["per_child"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(children),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameTick)->Arg(1)->Arg(10)->Arg(100)->Arg(200);

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    fw::InstallHostClock(&scripted);
    tikora::SetWaitFunction(&Advance);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
