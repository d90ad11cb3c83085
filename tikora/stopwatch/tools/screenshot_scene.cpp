// Sets up the picture for the README: the frame with one running and one
// frozen stopwatch, tiled. Prints "ready" when the picture stands, then keeps
// the clocks going for the given number of seconds so it can be captured.
// With "keypad" as second argument it then opens the keypad over them instead.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/application.h"
#include "framework/test_hooks.h"
#include "shell/clock_frame.h"
#include "stopwatch/stopwatch_window.h"

int main(int argc, char** argv) {
    const int hold_seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    fw::Application::SetCommandLine(argc, argv);
    tikora::TClockApp app("UHR");
    app.InitMainWindow();
    if (app.MakeWindow(app.MainWindow) == nullptr) return 1;
    auto* frame = static_cast<tikora::TClockFrame*>(app.MainWindow);
    frame->Show(fw::SW_SHOW);
    frame->CmStopwatch();
    frame->CmStopwatch();
    frame->TileChildren();
    const auto children = frame->MDIChildren();
    if (children.size() != 2) return 1;
    auto* running = static_cast<stopwatch::TStopwatchWindow*>(children[0]);
    auto* frozen = static_cast<stopwatch::TStopwatchWindow*>(children[1]);
    frozen->TimeKeeper->ParseEntry("001000");
    frozen->TimeKeeper->Forward = false;
    frozen->InvalidateRect(true);
    running->SendMessage(fw::WM_LBUTTONDOWN, 1, 0);
    frozen->SendMessage(fw::WM_LBUTTONDOWN, 1, 0);
    fw::testing::ProcessEvents(7'300);
    frozen->SendMessage(fw::WM_LBUTTONDOWN, 1, 0);
    fw::testing::ProcessEvents(5'000);
    std::puts("ready");
    std::fflush(stdout);
    if (argc > 2 && std::strcmp(argv[2], "keypad") == 0) {
        running->SendMessage(fw::WM_RBUTTONDOWN, 2, 0);  // modal until the capture ends it
        return 0;
    }
    fw::testing::ProcessEvents(hold_seconds * 1000);
    return 0;
}
