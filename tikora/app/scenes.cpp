// Sets up a named scene in the real frame for the documentation's pictures,
// prints "ready" once it stands and keeps the clocks going for the given
// number of seconds, so that a screen grabber can take the frame.
// Usage: tikora_scene <scene> [seconds]; scripts/screenshot runs it under Xvfb.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "analogue/analog_clock.h"
#include "analogue/city_table.h"
#include "framework/application.h"
#include "framework/time_of_day.h"
#include "shell/clock_frame.h"
#include "stopwatch/stopwatch_window.h"

namespace {

using tikora::TClockFrame;

void Ready() {
    std::puts("ready");
    std::fflush(stdout);
}

bool Frame(TClockFrame& frame) {
    frame.CmAbout();
    fw::RunMessagesFor(500);
    Ready();
    return true;
}

// The clock as the world-time dialog leaves it once the user chose `city`.
void ShowCity(fw::Window* window, const analogue::City& city) {
    auto* clock = static_cast<analogue::TAnalogClock*>(window);
    clock->SetCaption(std::string(city.Name).c_str());
    clock->SetHourOffset(city.Offset);
    clock->InvalidateRect(true);
}

bool WorldClocks(TClockFrame& frame) {
    for (int i = 0; i < 3; ++i) frame.CmWorldTime();
    const auto clocks = frame.MDIChildren();
    if (clocks.size() != 3) return false;
    ShowCity(clocks[1], analogue::kCities[10]);  // New York
    ShowCity(clocks[2], analogue::kCities[15]);  // Tokio
    frame.TileChildren();
    fw::RunMessagesFor(1500);  // every clock has drawn its hands
    Ready();
    return true;
}

// One running and one frozen stopwatch, tiled; the running one is returned.
stopwatch::TStopwatchWindow* TwoStopwatches(TClockFrame& frame) {
    frame.CmStopwatch();
    frame.CmStopwatch();
    frame.TileChildren();
    const auto children = frame.MDIChildren();
    if (children.size() != 2) return nullptr;
    auto* running = static_cast<stopwatch::TStopwatchWindow*>(children[0]);
    auto* frozen = static_cast<stopwatch::TStopwatchWindow*>(children[1]);
    frozen->TimeKeeper->ParseEntry("001000");
    frozen->TimeKeeper->Forward = false;
    frozen->InvalidateRect(true);
    running->SendMessage(fw::WM_LBUTTONDOWN, 1, 0);
    frozen->SendMessage(fw::WM_LBUTTONDOWN, 1, 0);
    fw::RunMessagesFor(7'300);
    frozen->SendMessage(fw::WM_LBUTTONDOWN, 1, 0);
    fw::RunMessagesFor(5'000);
    return running;
}

bool Stopwatches(TClockFrame& frame) {
    if (TwoStopwatches(frame) == nullptr) return false;
    Ready();
    return true;
}

// The keypad is modal: it is opened after "ready" and stays until the grabber
// ends the program.
bool Keypad(TClockFrame& frame) {
    auto* running = TwoStopwatches(frame);
    if (running == nullptr) return false;
    Ready();
    running->SendMessage(fw::WM_RBUTTONDOWN, 2, 0);
    return true;
}

// One relax window tiled over the frame, a second one minimised beside it.
bool Relax(TClockFrame& frame) {
    frame.CmRelax();
    frame.CmRelax();
    const auto children = frame.MDIChildren();
    if (children.size() != 2) return false;
    children[1]->Show(fw::SW_MINIMIZE);
    frame.TileChildren();
    fw::RunMessagesFor(4'000);
    Ready();
    return true;
}

// The satellite clock over the whole screen, the satellite large at the
// earth's upper left rim (the program's clock is set to a moment before it).
bool Satellite(TClockFrame& frame) {
    fw::SetTime({10, 9, 52, 0});
    frame.CmSatellite();
    fw::RunMessagesFor(1500);
    Ready();
    return true;
}

// "Datei laden" over the frame, in a folder of a few documents (the folder
// named by SCENE_FOLDER, else the working one). The dialog is modal: it is
// opened after "ready" and stays until the grabber ends the program.
bool FileDialog(TClockFrame& frame) {
    const char* folder = std::getenv("SCENE_FOLDER");
    const std::string base = folder != nullptr ? std::string(folder) + "/" : std::string();
    const std::pair<const char*, int> documents[] = {
        {"Weltzeit.tikora", 3}, {"Stoppuhren.tikora", 12}, {"Büro.tikora", 40}};
    for (const auto& [name, clocks] : documents) {
        std::FILE* file = std::fopen((base + name).c_str(), "w");
        if (file == nullptr) return false;
        std::fprintf(file, "tikora-layout 1\nstopwatch-count 1\n");
        for (int i = 0; i < clocks; ++i)
            std::fprintf(file, "relax x=%d y=0 width=200 height=150 minimised=no\n", i * 10);
        std::fclose(file);
    }
    frame.DocumentPath = base + documents[0].first;
    fw::RunMessagesFor(300);
    Ready();
    frame.CmFileOpen();
    return true;
}

struct Scene {
    std::string_view name;
    bool (*build)(TClockFrame&);
};

constexpr Scene kScenes[] = {
    {"frame", Frame},
    {"world-clocks", WorldClocks},
    {"stopwatches", Stopwatches},
    {"keypad", Keypad},
    {"relax", Relax},
    {"file-dialog", FileDialog},
    {"satellite", Satellite},
};

int Usage() {
    std::fputs("usage: tikora_scene <scene> [seconds]\nscenes:", stderr);
    for (const Scene& s : kScenes) std::fprintf(stderr, " %.*s", int(s.name.size()), s.name.data());
    std::fputc('\n', stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const Scene* scene = nullptr;
    for (const Scene& s : kScenes)
        if (s.name == argv[1]) scene = &s;
    if (scene == nullptr) return Usage();
    const int hold_seconds = argc > 2 ? std::atoi(argv[2]) : 30;

    fw::Application::SetCommandLine(argc, argv);
    tikora::TClockApp app("UHR");
    app.InitMainWindow();
    auto* frame = dynamic_cast<TClockFrame*>(app.MainWindow);
    if (frame == nullptr || app.MakeWindow(frame) == nullptr) return 1;
    frame->Show(fw::SW_SHOWNORMAL);
    if (!scene->build(*frame)) return 1;
    fw::RunMessagesFor(hold_seconds * 1000);
    return 0;
}
