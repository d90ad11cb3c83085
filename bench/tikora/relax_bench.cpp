// Cost of the relax animation: one step of each figure on a surface, and one
// tick (and one second of ticks) of 50 open relax windows.

#include "relax/line_figure.h"
#include "relax/mirror_figure.h"
#include "relax/relax_window.h"
#include "tick_scene.h"

namespace {

using relax::TLineFigure;
using relax::TMirrorFigure;
using relax::TRelaxWindow;

// A figure stepping on a black surface of the window's size.
template <class Figure>
void StepFigure(benchmark::State& state, int count, int width, int height) {
    fw::Application app("UHR");  // the drawing layer needs the host toolkit
    fw::Surface surface(width, height);
    const fw::HDC dc = fw::CreateSurfaceDC(surface);
    Figure figure(count);
    figure.Resize(width, height);
    for (auto _ : state) figure.Step(dc);
    fw::DeleteDC(dc);
}

// The open window's figure: 29 lines, each step erases and draws four.
void BM_MirrorFigureStep(benchmark::State& state) {
    StepFigure<TMirrorFigure>(state, 29, 300, 200);
}
BENCHMARK(BM_MirrorFigureStep);

// The minimised window's figure: 5 lines in the small form.
void BM_PlainFigureStep(benchmark::State& state) {
    StepFigure<TLineFigure>(state, 5, 36, 36);
}
BENCHMARK(BM_PlainFigureStep);

struct Scene : bench::TickScene<TRelaxWindow> {
    explicit Scene(int windows)
        : TickScene({10, 0, 0, 0}, windows, "Relax mal !", [](TRelaxWindow& w, fw::ScriptedClock&) {
              w.SendMessage(fw::WM_SIZE, fw::SIZE_RESTORED, fw::MakeLong(300, 200));
              w.UpdateWindow();
          }) {}
};

// One frame tick: every window steps once through its own device context.
void BM_RelaxTick(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.Tick(50);
    state.counters["windows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_RelaxTick)->Arg(1)->Arg(50);

// One second of the program: 20 ticks. The time per iteration is the CPU share.
void BM_RelaxProgramSecond(benchmark::State& state) {
    Scene scene(50);
    for (auto _ : state)
        for (int i = 0; i < 20; ++i) scene.Tick(50);
}
BENCHMARK(BM_RelaxProgramSecond)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunOffscreen(argc, argv);
}
