// Cost of a stopwatch window's Tick: ticks at the frame's pace (one in twenty
// draws), a pair of ticks that redraws a digit, and 200 running windows.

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

}  // namespace

int main(int argc, char** argv) {
    return bench::RunOffscreen(argc, argv);
}
