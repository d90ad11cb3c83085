// The stopwatch as the frame opens and ticks it.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/application.h"
#include "framework/menu.h"
#include "framework/testing/test_hooks.h"
#include "framework/time_of_day.h"
#include "resources/shell_resources.h"
#include "shell/clock_frame.h"
#include "stopwatch/stopwatch_window.h"

namespace {

using stopwatch::TStopwatchWindow;

// The clock of the running test, for the wait function (a plain function
// pointer, so it cannot hold the fixture itself).
fw::ScriptedClock* running_clock = nullptr;

class StopwatchInFrameTest : public ::testing::Test {
  protected:
    StopwatchInFrameTest() {
        running_clock = &scripted;
        fw::InstallHostClock(&scripted);
        tikora::SetWaitFunction([](int ms) { running_clock->AdvanceMillis(ms); });
        tikora::RegisterShellResources();
        frame = new tikora::TClockFrame("Tikora", fw::LoadMenu(tikora::kMainMenuId));
        app.MainWindow = frame;
        EXPECT_TRUE(app.MakeWindow(frame));
        frame->Show(fw::SW_SHOW);
        EXPECT_TRUE(fw::testing::ChooseMenuCommand(*frame, tikora::CM_STOPWATCH));
        fw::testing::ProcessEvents();
        if (frame->MDIChildren().size() == 1)
            watch = dynamic_cast<TStopwatchWindow*>(frame->MDIChildren()[0]);
    }
    ~StopwatchInFrameTest() override {
        tikora::SetWaitFunction(nullptr);
        fw::InstallHostClock(nullptr);
        running_clock = nullptr;
    }

    // Each test starts at 10:00:00 (members are made before the constructor runs).
    fw::ScriptedClock scripted{{10, 0, 0, 0}};
    fw::Application app{"UHR"};
    tikora::TClockFrame* frame = nullptr;
    TStopwatchWindow* watch = nullptr;
};

TEST_F(StopwatchInFrameTest, MenuCommandOpensAWatchThatTheFrameTicks) {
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
}

// Without a class icon the minimised watch paints itself at its small size.
TEST_F(StopwatchInFrameTest, MinimisedWatchPaintsItsOwnSmallForm) {
    ASSERT_NE(watch, nullptr);
    const std::uint16_t normal_width = watch->ClientWidth;
    watch->Show(fw::SW_MINIMIZE);
    fw::testing::ProcessEvents();
    ASSERT_TRUE(watch->IsIconic());
    EXPECT_LT(watch->ClientWidth, normal_width);
    EXPECT_EQ(watch->ClientSurface().Width(), watch->ClientWidth);
    EXPECT_EQ(watch->FontDesc.lfHeight, watch->ClientHeight / 3);
    EXPECT_EQ(watch->ClientSurface().Pixel(1, 1), fw::RGB(255, 0, 255));
    watch->Show(fw::SW_RESTORE);
    fw::testing::ProcessEvents();
    EXPECT_EQ(watch->ClientWidth, normal_width);
}

// The digits fill their cell as Times New Roman's do: a digit stands about
// 0.66 em on a cell of 1.107 em (ascent 0.891 plus descent 0.216), some 0.6 of
// the height asked for. A face with a taller line (C059) gave 0.46.
TEST_F(StopwatchInFrameTest, DigitsStandSixTenthsOfTheCellAskedFor) {
    struct Case {
        int width, height;  // the window, frame included
    };
    for (const Case c : {Case{200, 100}, Case{580, 400}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        auto* sized = new TStopwatchWindow(frame, "Stoppuhr");
        sized->Attr.Width = c.width;
        sized->Attr.Height = c.height;
        ASSERT_TRUE(app.MakeWindow(sized));
        fw::testing::ProcessEvents();
        ASSERT_NE(sized->HostOf(), nullptr);
        const int cell = sized->FontDesc.lfHeight;
        ASSERT_EQ(cell, sized->ClientHeight / 3);
        // The ink of the hours' tens digit "0", in its column.
        const fw::Surface& s = sized->ClientSurface();
        const stopwatch::CellPos left = sized->Cells[stopwatch::kPosHourTens];
        const stopwatch::CellPos right = sized->Cells[stopwatch::kPosHourUnits];
        int top = s.Height();
        int bottom = -1;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = left.X; x < right.X; ++x)
                if (s.Pixel(x, y) == fw::RGB(0, 255, 0)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(bottom, top);
        const double ratio = double(bottom - top + 1) / cell;
        EXPECT_GE(ratio, 0.55) << "digit " << bottom - top + 1 << " on a cell of " << cell;
        EXPECT_LE(ratio, 0.66) << "digit " << bottom - top + 1 << " on a cell of " << cell;
        sized->CloseWindow();
    }
}

}  // namespace
