// Cost of a stopwatch window's Tick: ticks at the frame's pace (one in twenty
// draws), a pair of ticks that redraws a digit, 200 running windows, and a
// whole minute of ten windows: their first (every digit shown for the first
// time) or their third.

#include "stopwatch/stopwatch_window.h"
#include "tick_scene.h"

namespace {

using stopwatch::TStopwatchWindow;

struct Scene : bench::TickScene<TStopwatchWindow> {
    explicit Scene(int windows)
        : TickScene({10, 0, 0, 0}, windows, "Stoppuhr",
                    [](TStopwatchWindow& w, fw::ScriptedClock& clock) {
                        w.SendMessage(fw::WM_SIZE, fw::SIZE_RESTORED, fw::MakeLong(190, 70));
                        w.UpdateWindow();
                        w.SendMessage(fw::WM_LBUTTONDOWN, 1, 0);
                        clock.AdvanceMillis(10);  // spread the start fractions
                    }) {}
};

// 50 ms steps: one tick in twenty redraws the seconds.
void BM_TickRunning(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.Tick(50);
}
BENCHMARK(BM_TickRunning)->Arg(1)->Arg(200);

// Two ticks half a second apart: the first leaves the start fraction's window,
// the second redraws the seconds, so every step draws.
void BM_TickRedrawing(benchmark::State& state) {
    Scene scene(1);
    for (auto _ : state) {
        scene.Tick(500);
        scene.Tick(500);
    }
}
BENCHMARK(BM_TickRedrawing);

// Ten windows made anew for each iteration, run for `minute - 1` minutes
// untimed, then the minute itself at the frame's 50 ms pace.
void BM_TenWatchesMinute(benchmark::State& state) {
    const int minute = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            Scene scene(10);
            for (int t = 0; t < (minute - 1) * 60'000; t += 50) scene.Tick(50);
            state.ResumeTiming();
            for (int t = 0; t < 60'000; t += 50) scene.Tick(50);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TenWatchesMinute)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunOffscreen(argc, argv);
}
