// The program as a user leaves it on the desktop, for measuring what it costs
// while it only shows the time: the frame with no clock, with analogue
// clocks, or with running stopwatches started a tenth of a second apart (as
// clicks would start them, or `spacing` ms apart). Prints "ready" once the
// scene stands, then runs the frame's event loop for the given number of
// seconds.
// Usage: tikora_idle_scene none|analogue|stopwatches [count] [seconds] [spacing]

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "framework/application.h"
#include "resources/shell_resources.h"
#include "shell/clock_frame.h"

int main(int argc, char** argv) {
    const std::string_view scene = argc > 1 ? argv[1] : "";
    const int count = argc > 2 ? std::atoi(argv[2]) : 1;
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 60;
    const int spacing = argc > 4 ? std::atoi(argv[4]) : 100;
    if ((scene != "none" && scene != "analogue" && scene != "stopwatches") || spacing < 0) {
        std::fputs(
            "usage: tikora_idle_scene none|analogue|stopwatches [count] [seconds] [spacing]\n",
            stderr);
        return 2;
    }
    fw::Application::SetCommandLine(argc, argv);
    tikora::TClockApp app("UHR");
    app.InitMainWindow();
    auto* frame = dynamic_cast<tikora::TClockFrame*>(app.MainWindow);
    if (frame == nullptr || app.MakeWindow(frame) == nullptr) return 1;
    frame->Show(fw::SW_SHOWNORMAL);
    for (int i = 0; i < count && scene != "none"; ++i) {
        if (scene == "analogue") {
            frame->CmWorldTime();
        } else {
            frame->CmStopwatch();
            fw::RunMessagesFor(spacing);
            frame->MDIChildren().back()->SendMessage(fw::WM_LBUTTONDOWN, 1, 0);
        }
    }
    if (scene == "stopwatches") frame->TileChildren();
    fw::RunMessagesFor(1500);  // every window has drawn what it shows
    std::puts("ready");
    std::fflush(stdout);
    fw::RunMessagesFor(seconds * 1000);
    return 0;
}
