// One animation step of the satellite clock on a 640 x 480 and on a
// 3840 x 2160 screen, each with a picture of the screen's size. A step copies
// only the rectangle around the old and the new sprite, so its cost must not
// grow with the screen: the ratio printed at the end should stay near 1.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/tikora/ratio_reporter.h"
#include "framework/application.h"
#include "framework/time_of_day.h"
#include "satellite/satellite_clock.h"
#include "satellite/tests/dib_file.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The benchmark's scratch folder, removed as the program ends.
const test_support::ScratchFolder& Scratch() {
    static const test_support::ScratchFolder folder("satellite-step-bench");
    return folder;
}

// A folder holding an Earth.bmp of width x height, made once per size.
fs::path PictureFolder(int width, int height) {
    const fs::path folder = Scratch() / (std::to_string(width) + "x" + std::to_string(height));
    if (fs::exists(folder / "Earth.bmp")) return folder;
    fs::create_directories(folder);
    satellite::testing::DibFileParts parts{.Width = width, .Height = height};
    for (std::uint32_t i = 0; i < 256; ++i) parts.Table.push_back(i * 0x010203u);
    const std::size_t row_bytes = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    parts.Rows.resize(row_bytes * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < parts.Rows.size(); ++i)
        parts.Rows[i] = static_cast<std::uint8_t>(i ^ (i >> 9));
    const auto bytes = satellite::testing::DibFile(parts);
    std::ofstream(folder / "Earth.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return folder;
}

// A maximised satellite clock on a screen of the state's size, with its
// picture read; `measure` runs the benchmark's loop on it.
template <class Measure>
void WithClock(benchmark::State& state, Measure measure) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const fs::path before = fs::current_path();
    fs::current_path(PictureFolder(width, height));
    fw::ScriptedClock time({10, 0, 0, 0});
    fw::InstallHostClock(&time);
    {
        fw::Application app("UHR");
        auto* clock = new satellite::TSatelliteClock(nullptr, nullptr);
        app.MakeWindow(clock);
        clock->SendMessage(
            fw::WM_SIZE, fw::SIZE_MAXIMIZED,
            fw::MakeLong(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)));
        measure(*clock, time);
    }
    fw::InstallHostClock(nullptr);
    fs::current_path(before);
}

void BM_Step(benchmark::State& state) {
    WithClock(state, [&](satellite::TSatelliteClock& clock, fw::ScriptedClock& time) {
        // The first step refreshes from the top left corner; the ones after it
        // are the steady case measured here.
        clock.AnimationStep();
        for (auto _ : state) {
            time.AdvanceMillis(50);
            clock.AnimationStep();
        }
    });
}

// A paint of the whole window: the picture copied in full, as when the
// window first shows.
void BM_FullPaint(benchmark::State& state) {
    WithClock(state, [&](satellite::TSatelliteClock& clock, fw::ScriptedClock&) {
        for (auto _ : state) {
            clock.InvalidateRect(false);
            clock.UpdateWindow();
        }
    });
}

BENCHMARK(BM_Step)
    ->Args({640, 480})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FullPaint)
    ->Args({640, 480})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter(
        bench::RatioReporter::Pairs{{"BM_Step/3840/2160", "BM_Step/640/480"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
