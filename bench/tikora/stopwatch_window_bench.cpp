// Cost of a stopwatch window's Tick: ticks at the frame's pace (one in twenty
// draws), a pair of ticks that redraws a digit, and 200 running windows.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "framework/application.h"
#include "framework/time_of_day.h"
#include "stopwatch/stopwatch_window.h"

namespace {

using stopwatch::TStopwatchWindow;

class Scene {
  public:
    explicit Scene(int windows) {
        fw::InstallHostClock(&clock);
        for (int i = 0; i < windows; ++i) {
            auto* w = new TStopwatchWindow(nullptr, "Stoppuhr");
            app.MakeWindow(w);
            w->SendMessage(fw::WM_SIZE, fw::SIZE_RESTORED, fw::MakeLong(190, 70));
            w->UpdateWindow();
            w->SendMessage(fw::WM_LBUTTONDOWN, 1, 0);
            clock.AdvanceMillis(10);  // spread the start fractions
            list.push_back(w);
        }
    }
    ~Scene() { fw::InstallHostClock(nullptr); }
    void Tick(int ms) {
        clock.AdvanceMillis(ms);
        for (TStopwatchWindow* w : list) w->Tick();
    }

    fw::ScriptedClock clock{{10, 0, 0, 0}};
    fw::Application app{"UHR"};
    std::vector<TStopwatchWindow*> list;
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
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
