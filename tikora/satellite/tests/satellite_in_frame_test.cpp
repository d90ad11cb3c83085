// The satellite clock as the frame opens it: a window of its own beside the
// frame, untouched by the frame's ticks and window commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "framework/application.h"
#include "framework/menu.h"
#include "framework/testing/test_hooks.h"
#include "framework/time_of_day.h"
#include "resources/shell_resources.h"
#include "satellite/satellite_clock.h"
#include "shell/clock_frame.h"
#include "support/scratch_folder.h"

namespace satellite {
namespace {

namespace fs = std::filesystem;

// The frame waits for the next second on this clock; reset by each test.
fw::ScriptedClock scripted;

class SatelliteInFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No Earth.bmp here: each clock says so once and runs on black.
        previous_dir = fs::current_path();
        fs::current_path(scratch.Path());
        scripted.Set({10, 0, 0, 0});
        fw::InstallHostClock(&scripted);
        tikora::SetWaitFunction([](int ms) { scripted.AdvanceMillis(ms); });
        tikora::RegisterShellResources();
        frame = new tikora::TClockFrame("Tikora", fw::LoadMenu(tikora::kMainMenuId));
        app.MainWindow = frame;
        ASSERT_TRUE(app.MakeWindow(frame));
        frame->Show(fw::SW_SHOW);
        fw::testing::ProcessEvents();
    }
    void TearDown() override {
        fs::current_path(previous_dir);
        tikora::SetWaitFunction(nullptr);
        fw::InstallHostClock(nullptr);
    }

    std::vector<TSatelliteClock*> Satellites() {
        std::vector<TSatelliteClock*> found;
        for (fw::Window* w : app.TopLevelWindows())
            if (auto* clock = dynamic_cast<TSatelliteClock*>(w)) found.push_back(clock);
        return found;
    }

    const test_support::ScratchFolder scratch{"satellite-in-frame-test"};
    fs::path previous_dir;
    fw::testing::MessageBoxScript boxes;
    fw::Application app{"UHR"};
    tikora::TClockFrame* frame = nullptr;
};

TEST_F(SatelliteInFrameTest, EachCommandOpensOneBesideTheFrameNotInsideIt) {
    ASSERT_TRUE(fw::testing::ChooseMenuCommand(*frame, tikora::CM_SATELLITE));
    ASSERT_TRUE(fw::testing::ChooseMenuCommand(*frame, tikora::CM_SATELLITE));
    fw::testing::ProcessEvents();
    const auto satellites = Satellites();
    ASSERT_EQ(satellites.size(), 2u);
    EXPECT_TRUE(frame->Children().empty());  // never ticked by the frame
    EXPECT_TRUE(frame->MDIChildren().empty());
    EXPECT_EQ(boxes.Shown().size(), 2u);  // no Earth.bmp, said once by each
    for (TSatelliteClock* clock : satellites) {
        EXPECT_TRUE(clock->IsWindow());
        EXPECT_EQ(clock->Parent(), nullptr);
        EXPECT_EQ(clock->GetTitle(), "");
    }
    // Each moves on its own timer.
    EXPECT_TRUE(fw::testing::ProcessEventsUntil([&] {
        return std::all_of(satellites.begin(), satellites.end(),
                           [](const TSatelliteClock* clock) { return clock->OldX != 0; });
    }));
}

TEST_F(SatelliteInFrameTest, WindowCommandsLeaveItAloneAndTheRightButtonEndsOnlyIt) {
    ASSERT_TRUE(fw::testing::ChooseMenuCommand(*frame, tikora::CM_WORLDTIME));
    ASSERT_TRUE(fw::testing::ChooseMenuCommand(*frame, tikora::CM_SATELLITE));
    fw::testing::ProcessEvents();
    ASSERT_EQ(Satellites().size(), 1u);
    TSatelliteClock* clock = Satellites()[0];
    const std::uint16_t width = clock->ClientWidth, height = clock->ClientHeight;
    for (int command :
         {fw::CM_TILECHILDREN, fw::CM_CASCADECHILDREN, fw::CM_ARRANGEICONS, fw::CM_CLOSECHILDREN})
        EXPECT_TRUE(fw::testing::ChooseMenuCommand(*frame, command)) << command;
    fw::testing::ProcessEvents();
    EXPECT_TRUE(frame->MDIChildren().empty());  // the world clock was closed
    ASSERT_EQ(Satellites().size(), 1u);
    EXPECT_TRUE(clock->IsWindow());
    EXPECT_EQ(clock->ClientWidth, width);
    EXPECT_EQ(clock->ClientHeight, height);

    clock->SendMessage(fw::WM_RBUTTONDOWN, 2, 0);
    fw::testing::ProcessEvents();
    EXPECT_TRUE(Satellites().empty());
    EXPECT_TRUE(frame->IsWindow());
    EXPECT_FALSE(fw::QuitPosted());
}

}  // namespace
}  // namespace satellite
