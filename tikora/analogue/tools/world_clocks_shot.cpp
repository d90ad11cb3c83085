// Sets up the picture for the documentation: the frame "Tikora" with three
// clocks (local time, New York, Tokio) tiled, and keeps them ticking for a
// while so a screen grabber can take the frame. Prints "ready" when set.

#include <cstdio>
#include <cstdlib>

#include "framework/application.h"
#include "framework/test_hooks.h"
#include "shell/clock_frame.h"

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
    fw::Application::SetCommandLine(argc, argv);
    tikora::TClockApp app("UHR");
    app.InitMainWindow();
    auto* frame = dynamic_cast<tikora::TClockFrame*>(app.MainWindow);
    if (frame == nullptr || app.MakeWindow(frame) == nullptr) return 1;
    frame->Show(fw::SW_SHOWNORMAL);

    for (int i = 0; i < 3; ++i) fw::testing::ChooseMenuCommand(*frame, 200);
    const auto clocks = frame->MDIChildren();
    if (clocks.size() != 3) return 1;
    const auto choose = [](int position) {
        return [position](fw::Dialog& d) {
            fw::ListBox(&d, 600).SetSelIndex(position);
            d.PressButton(fw::IDOK);
        };
    };
    fw::testing::DialogScript script({choose(10), choose(15)});  // New York, Tokio
    clocks[1]->SendMessage(fw::WM_RBUTTONDOWN);
    clocks[2]->SendMessage(fw::WM_RBUTTONDOWN);
    frame->TileChildren();

    fw::testing::ProcessEvents(1500);  // every clock has drawn its hands
    std::puts("ready");
    std::fflush(stdout);
    fw::testing::ProcessEvents(seconds * 1000);
    return 0;
}
