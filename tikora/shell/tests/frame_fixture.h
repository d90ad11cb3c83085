#pragma once
// The program's frame with menu 100 on a scripted clock, for tests that drive
// it through its menu. Its own timer is stopped, so a test counts every tick.
// A start document is loaded as the program loads its command line's.

#include <gtest/gtest.h>

#include <string>

#include "clockbase/no_icon_window.h"
#include "framework/application.h"
#include "framework/menu.h"
#include "framework/testing/test_hooks.h"
#include "framework/time_of_day.h"
#include "resources/shell_resources.h"
#include "shell/clock_frame.h"

namespace tikora::testing {

class FrameFixture : public ::testing::Test {
  protected:
    explicit FrameFixture(const std::string& start_document = {}) {
        fw::InstallHostClock(&Clock());
        SetWaitFunction([](int ms) { Clock().AdvanceMillis(ms); });
        RegisterShellResources();
        frame = new TClockFrame("Tikora", fw::LoadMenu(kMainMenuId));
        frame->StartDocument = start_document;
        app.MainWindow = frame;
        EXPECT_TRUE(app.MakeWindow(frame));
        frame->Show(fw::SW_SHOW);
        frame->KillTimer(0);
        fw::testing::ProcessEvents();
    }
    ~FrameFixture() override {
        SetWaitFunction(nullptr);
        fw::InstallHostClock(nullptr);
    }

    static fw::ScriptedClock& Clock() {
        static fw::ScriptedClock clock({10, 0, 0, 0});
        return clock;
    }
    // Chooses a menu command and lets what it opened settle.
    bool Choose(int command) {
        const bool chosen = fw::testing::ChooseMenuCommand(*frame, command);
        fw::testing::ProcessEvents();
        return chosen;
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) frame->TickChildren();
    }

    fw::Application app{"UHR"};
    TClockFrame* frame = nullptr;
};

}  // namespace tikora::testing
