#include <gtest/gtest.h>

#include <set>

#include "analogue/analog_clock.h"
#include "framework/testing/test_hooks.h"
#include "framework/time_of_day.h"
#include "shell/clock_frame.h"

namespace analogue {
namespace {

// "&Weltzeit" in the real frame: each choice opens one more clock "Ortszeit".
// The frame aligns the real clock's second first, so this waits up to a second.
TEST(WorldTimeCommand, OpensAnotherClockTitledOrtszeitEachTime) {
    tikora::TClockApp app("UHR");
    app.InitMainWindow();
    auto* frame = dynamic_cast<tikora::TClockFrame*>(app.MainWindow);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(app.MakeWindow(frame), nullptr);

    std::set<fw::Window*> clocks;
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(fw::testing::ChooseMenuCommand(*frame, 200));
        const auto children = frame->MDIChildren();
        ASSERT_EQ(children.size(), static_cast<std::size_t>(i));
        EXPECT_NE(dynamic_cast<TAnalogClock*>(children.back()), nullptr);
        EXPECT_EQ(children.back()->GetTitle(), "Ortszeit");
        clocks.insert(children.back());
    }
    EXPECT_EQ(clocks.size(), 3u);
    fw::InstallHostClock(nullptr);
}

}  // namespace
}  // namespace analogue
