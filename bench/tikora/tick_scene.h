#pragma once
// What the window benchmarks share: windows of one class made by the
// application on a scripted clock, ticked together, and a main that runs
// them on the offscreen platform.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "framework/application.h"
#include "framework/time_of_day.h"

namespace bench {

template <class W>
class TickScene {
  public:
    // `ready(window, clock)` gets each window once the application made it.
    template <class Ready>
    TickScene(const fw::DosTime& start, int windows, const char* title, Ready ready)
        : clock(start) {
        fw::InstallHostClock(&clock);
        for (int i = 0; i < windows; ++i) {
            auto* w = new W(nullptr, title);
            app.MakeWindow(w);
            ready(*w, clock);
            list.push_back(w);
        }
    }
    ~TickScene() { fw::InstallHostClock(nullptr); }
    TickScene(const TickScene&) = delete;
    TickScene& operator=(const TickScene&) = delete;

    void Tick(int ms) {
        clock.AdvanceMillis(ms);
        for (W* w : list) w->Tick();
    }

    fw::ScriptedClock clock;
    fw::Application app{"UHR"};
    std::vector<W*> list;
};

inline int RunOffscreen(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
