// The stopwatch as the frame opens and ticks it.
#include <gtest/gtest.h>

#include "framework/application.h"
#include "framework/menu.h"
#include "framework/test_hooks.h"
#include "framework/time_of_day.h"
#include "resources/shell_resources.h"
#include "shell/clock_frame.h"
#include "stopwatch/stopwatch_window.h"

namespace {

using stopwatch::TStopwatchWindow;

fw::ScriptedClock scripted({10, 0, 0, 0});

TEST(StopwatchInFrameTest, MenuCommandOpensAWatchThatTheFrameTicks) {
    fw::InstallHostClock(&scripted);
    tikora::SetWaitFunction([](int ms) { scripted.AdvanceMillis(ms); });
    tikora::RegisterShellResources();
    fw::Application app("UHR");
    auto* frame = new tikora::TClockFrame("Tikora", fw::LoadMenu(tikora::kMainMenuId));
    app.MainWindow = frame;
    ASSERT_TRUE(app.MakeWindow(frame));
    frame->Show(fw::SW_SHOW);
    ASSERT_TRUE(fw::testing::ChooseMenuCommand(*frame, tikora::CM_STOPWATCH));
    fw::testing::ProcessEvents();

    ASSERT_EQ(frame->MDIChildren().size(), 1u);
    auto* watch = dynamic_cast<TStopwatchWindow*>(frame->MDIChildren()[0]);
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->GetTitle(), "Stoppuhr 01");
    const fw::RECT client = watch->GetClientRect();
    EXPECT_EQ(watch->ClientWidth, client.right);  // the size arrived before any tick
    EXPECT_EQ(watch->ClientHeight, client.bottom);
    EXPECT_NE(watch->DigitFont, nullptr);

    watch->SendMessage(fw::WM_LBUTTONDOWN, 1, 0);
    for (int t = 0; t < 2'000; t += 50) {
        scripted.AdvanceMillis(50);
        frame->TickChildren();
    }
    EXPECT_EQ(watch->TimeKeeper->Second, 2);
    EXPECT_STREQ(watch->Texts[stopwatch::kSecUnits].Drawn, "2");

    tikora::SetWaitFunction(nullptr);
    fw::InstallHostClock(nullptr);
}

}  // namespace
