// A soak of the whole frame: every kind of window open (analogue clocks,
// stopwatches, relax windows, satellite clocks, the world-time and keypad
// dialogs, the about and help boxes), the scripted clock ticked 10,000 times
// while windows are opened, clicked, minimised, restored and closed at random.
// Afterwards, with everything closed, the framework's live pens, fonts,
// bitmaps and device contexts are back at their start values; the sanitizer
// build's leak check covers the rest.
//
// TIKORA_SOAK_SEED picks another sequence (the default is fixed); the seed
// is printed with any failure.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "framework/dialog.h"
#include "framework/gdi/gdi.h"
#include "framework/message.h"
#include "satellite/satellite_clock.h"
#include "support/scratch_folder.h"

namespace tikora::testing {
namespace {

namespace fs = std::filesystem;

unsigned soak_seed() {
    const char* text = std::getenv("TIKORA_SOAK_SEED");
    return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 20261220u;
}

class SoakTest : public FrameFixture {
  protected:
    std::vector<satellite::TSatelliteClock*> Satellites() {
        std::vector<satellite::TSatelliteClock*> found;
        for (fw::Window* w : app.TopLevelWindows())
            if (auto* clock = dynamic_cast<satellite::TSatelliteClock*>(w)) found.push_back(clock);
        return found;
    }
    fw::Window* AnyChild(std::mt19937& random) {
        const auto children = frame->MDIChildren();
        if (children.empty()) return nullptr;
        return children[std::uniform_int_distribution<std::size_t>(0, children.size() - 1)(random)];
    }
};

TEST_F(SoakTest, TenThousandTicksWithWindowsComingAndGoing) {
    const unsigned seed = soak_seed();
    SCOPED_TRACE("TIKORA_SOAK_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // The satellite clock's picture, as the program finds it in its folder.
    const fs::path previous_dir = fs::current_path();
    const test_support::ScratchFolder folder("tikora-soak");
    fs::copy_file(TIKORA_EARTH_BMP, folder / "Earth.bmp");
    fs::current_path(folder.Path());

    fw::testing::MessageBoxScript boxes;  // every box answered at once
    const fw::GdiCounts start = fw::LiveGdiCounts();
    for (const int command : {CM_WORLDTIME, CM_STOPWATCH, CM_RELAX, CM_SATELLITE})
        ASSERT_TRUE(Choose(command));

    const int kOpeners[] = {CM_WORLDTIME, CM_STOPWATCH, CM_RELAX, CM_SATELLITE,
                            CM_ABOUT,     CM_HELP,      CM_USER};
    int dialogs = 0, opened = 4, closed = 0;
    for (int tick = 1; tick <= 10'000; ++tick) {
        Clock().AdvanceMillis(50);
        frame->TickChildren();
        for (auto* satellite : Satellites()) satellite->SendMessage(fw::WM_TIMER);
        if (pick(0, 24) != 0) continue;

        fw::Window* child = AnyChild(random);
        // Fewer than three windows: open one more.
        const int action = frame->MDIChildren().size() < 3 ? 0 : pick(0, 9);
        switch (action) {
            case 0:
            case 1:
                if (frame->MDIChildren().size() < 12) {
                    // A satellite clock covers the screen: one at a time.
                    int command = kOpeners[pick(0, 6)];
                    if (command == CM_SATELLITE && !Satellites().empty()) command = CM_RELAX;
                    // The about box is modal: its OK.
                    fw::testing::DialogScript script(
                        {[](fw::Dialog& d) { d.PressButton(fw::IDOK); }});
                    Choose(command);
                    dialogs += script.Opened();
                    ++opened;
                }
                break;
            case 2:
                if (child) child->Show(fw::SW_MINIMIZE);
                break;
            case 3:
                if (child) child->Show(fw::SW_RESTORE);
                break;
            case 4:
                if (child) {
                    child->CloseWindow();
                    ++closed;
                }
                break;
            case 5:
                if (child) child->SendMessage(fw::WM_LBUTTONDOWN);
                break;
            case 6: {
                // The right button: the world-time or keypad dialog, or a relax restart.
                if (!child) break;
                const int city = pick(0, 15);
                const int digits = pick(0, 999999);
                fw::testing::DialogScript script({[city, digits](fw::Dialog& d) {
                    if (d.HasControl(600)) {
                        fw::ListBox(&d, 600).SetSelIndex(city);
                    } else {
                        for (const char c : std::to_string(digits)) d.PressButton(256 + (c - '0'));
                    }
                    d.PressButton(fw::IDOK);
                }});
                child->SendMessage(fw::WM_RBUTTONDOWN);
                dialogs += script.Opened();
                break;
            }
            case 7:
                if (!Satellites().empty() && pick(0, 1) == 0)
                    Satellites().front()->SendMessage(fw::WM_RBUTTONDOWN);  // ends it
                break;
            case 8:
                frame->TileChildren();
                break;
            default:
                fw::testing::ProcessEvents();
                break;
        }
    }
    RecordProperty("opened", opened);
    RecordProperty("closed", closed);
    RecordProperty("dialogs", dialogs);
    // The sequence did what it is for.
    EXPECT_GE(dialogs, 10);
    EXPECT_GE(opened, 20);
    EXPECT_GE(closed, 10);

    ASSERT_TRUE(frame->CloseChildren());
    for (auto* satellite : Satellites()) satellite->CloseWindow();
    fw::testing::ProcessEvents();
    EXPECT_TRUE(frame->MDIChildren().empty());
    EXPECT_TRUE(Satellites().empty());
    EXPECT_EQ(fw::LiveGdiCounts(), start);
    fs::current_path(previous_dir);
}

}  // namespace
}  // namespace tikora::testing
