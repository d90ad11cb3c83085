// Cost of an analogue clock's Tick: the usual one that only compares an angle,
// and the one at a second change that erases and redraws three hands, each on
// a clock of the frame's default size (192 x 167 client pixels). Then the
// second change through the frame's tick with 1, 100 and 200 clocks open: the
// time per clock ("per_clock") must stay flat as the count grows.

#include "analogue/analog_clock.h"
#include "framework/application.h"
#include "framework/menu.h"
#include "resources/shell_resources.h"
#include "shell/clock_frame.h"
#include "tick_scene.h"

namespace {

using analogue::TAnalogClock;

constexpr std::uint16_t kClientWidth = 192;
constexpr std::uint16_t kClientHeight = 167;

void GiveSize(fw::Window& clock) {
    clock.SendMessage(fw::WM_SIZE, fw::SIZE_RESTORED, fw::MakeLong(kClientWidth, kClientHeight));
    clock.UpdateWindow();
}

struct Scene : bench::TickScene<TAnalogClock> {
    explicit Scene(int clocks)
        : TickScene({10, 8, 30, 0}, clocks, "Ortszeit", [](TAnalogClock& c, fw::ScriptedClock&) {
              GiveSize(c);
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
BENCHMARK(BM_AnalogTickSecondChange)->Unit(benchmark::kMicrosecond);

constexpr fw::DosTime kFrameStart{10, 8, 30, 0};
// Every count ticks through the same half hour from the same start: how much
// a second change draws depends on where the hands stand, so the counts must
// be compared on the same seconds (left to choose, the one clock would run
// through hours and the 200 through minutes).
constexpr int kFrameSeconds = 1800;
fw::ScriptedClock frame_time(kFrameStart);

// The frame's start waits for the next second: on the scripted clock.
void Wait(int ms) {
    frame_time.AdvanceMillis(ms);
}

// The frame's tick at a second change, as the program makes it: one reading of
// the clock, every clock redrawn, the timer armed again for the next second.
void BM_FrameSecondChange(benchmark::State& state) {
    fw::ScriptedClock& time = frame_time;
    time.Set(kFrameStart);
    fw::InstallHostClock(&time);
    tikora::SetWaitFunction(&Wait);
    {
        fw::Application app("UHR");
        tikora::RegisterShellResources();
        auto* frame = new tikora::TClockFrame("Tikora", fw::LoadMenu(tikora::kMainMenuId));
        app.MainWindow = frame;
        app.MakeWindow(frame);
        const auto clocks = state.range(0);
        for (int i = 0; i < clocks; ++i) {
            auto* clock = new TAnalogClock(frame, "Ortszeit");
            app.MakeWindow(clock);
            GiveSize(*clock);
        }
        fw::RunMessagesFor();
        for (auto _ : state) {
            time.AdvanceMillis(1000);
            frame->SendMessage(fw::WM_TIMER);
        }
        state.counters["per_clock"] = benchmark::Counter(
            static_cast<double>(state.iterations()) * static_cast<double>(clocks),
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    tikora::SetWaitFunction(nullptr);
    fw::InstallHostClock(nullptr);
}
BENCHMARK(BM_FrameSecondChange)
    ->Arg(1)
    ->Arg(100)
    ->Arg(200)
    ->Iterations(kFrameSeconds)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunOffscreen(argc, argv);
}
