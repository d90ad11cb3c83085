// The clock window base: its class, Tick, ReadTime, StartTimer's box and the
// alignment of the system second.
#include <gtest/gtest.h>

#include "clockbase/no_icon_window.h"
#include "framework/application.h"
#include "framework/testing/test_hooks.h"
#include "framework/time_of_day.h"

namespace {

using namespace tikora;

// Must point at a live clock before AdvanceScriptedClock runs, which dereferences it unchecked.
fw::ScriptedClock* clock_for_wait = nullptr;
int waits = 0;
// Stands in for sleeping: the wait itself moves the clock, so the loop in AlignSystemSecond comes
// to its end without real time passing.
void AdvanceScriptedClock(int ms) {
    ++waits;
    clock_for_wait->AdvanceMillis(ms);
}

// Two distinct types that add nothing of their own, so that both take the class name from the
// common base.
class ClockA : public TNoIconWindow {
    using TNoIconWindow::TNoIconWindow;
};
class ClockB : public TNoIconWindow {
    using TNoIconWindow::TNoIconWindow;
};

class ClockBaseTest : public ::testing::Test {
  protected:
    // Undoes the hooks a test may have set. The scripted clocks are locals of the test bodies and
    // are gone by now, so a pointer to one must not stay installed for the next test.
    ~ClockBaseTest() override {
        fw::testing::FailTimers(0);
        fw::InstallHostClock(nullptr);
        SetWaitFunction(nullptr);
    }
    fw::Application app{"test"};

    TNoIconWindow* Popup() {
        auto* w = new TNoIconWindow(nullptr, "probe");
        w->Attr.Style = fw::WS_POPUP;
        EXPECT_TRUE(app.MakeWindow(w));
        return w;
    }
};

TEST_F(ClockBaseTest, TwoClockKindsShareOneBlackClassWithoutIcon) {
    auto* a = new ClockA(nullptr, "a");
    auto* b = new ClockB(nullptr, "b");
    a->Attr.Style = b->Attr.Style = fw::WS_POPUP;
    ASSERT_TRUE(app.MakeWindow(a));
    ASSERT_TRUE(app.MakeWindow(b));
    EXPECT_STREQ(a->GetClassName(), "NoIconWindow");
    EXPECT_STREQ(b->GetClassName(), "NoIconWindow");
    EXPECT_EQ(fw::testing::ClassRegistrations("NoIconWindow"), 1);
    fw::WindowClass wc;
    b->GetWindowClass(wc);
    EXPECT_EQ(wc.Background, fw::RGB(0, 0, 0));
    EXPECT_TRUE(wc.Icon.empty());
    // The override does not set these styles itself; they have to survive its changes to what the
    // base call filled in.
    EXPECT_TRUE(wc.Style & fw::CS_HREDRAW);
    EXPECT_TRUE(wc.Style & fw::CS_VREDRAW);
}

TEST_F(ClockBaseTest, BaseTickChangesNothing) {
    TNoIconWindow* w = Popup();
    w->SendMessage(fw::WM_SIZE, fw::SIZE_RESTORED, fw::MakeLong(20, 10));
    w->UpdateWindow();
    // Empties the dirty area that the resize and the repaint left behind, so that the check below
    // sees what Tick adds and nothing else.
    w->ClientSurface().TakeDirtyRect();
    const fw::GdiCounts counts = fw::LiveGdiCounts();
    w->Tick();
    EXPECT_TRUE(w->ClientSurface().TakeDirtyRect().Empty());
    EXPECT_EQ(fw::LiveGdiCounts(), counts);
}

TEST_F(ClockBaseTest, ReadTimeGivesTheProgramClock) {
    fw::ScriptedClock clock({23, 59, 58, 76});
    fw::InstallHostClock(&clock);
    std::uint16_t h = 0, m = 0, s = 0, hs = 0;
    ReadTime(h, m, s, hs);
    EXPECT_EQ((fw::DosTime{h, m, s, hs}), (fw::DosTime{23, 59, 58, 76}));
}

TEST_F(ClockBaseTest, StartTimerAsksUntilTheAnswerIsNotRetry) {
    struct Case {
        const char* what;
        int failures;
        std::vector<int> answers;
        std::size_t boxes;
        bool quit;
        bool running;
    };
    // StartTimer calls SetTimer again after each answer, before it looks at that answer. In the
    // cases that expect no timer, the failures must therefore outlast the last box.
    const Case cases[] = {
        {.what = "free at once",
         .failures = 0,
         .answers = {},
         .boxes = 0,
         .quit = false,
         .running = true},
        {.what = "retry twice, then free",
         .failures = 2,
         .answers = {fw::IDRETRY, fw::IDRETRY},
         .boxes = 2,
         .quit = false,
         .running = true},
        {.what = "retry, retry, cancel",
         .failures = -1,
         .answers = {fw::IDRETRY, fw::IDRETRY, fw::IDCANCEL},
         .boxes = 3,
         .quit = true,
         .running = false},
        {.what = "another answer: no timer",
         .failures = -1,
         .answers = {fw::IDOK},
         .boxes = 1,
         .quit = false,
         .running = false},
    };
    for (const Case& c : cases) {
        fw::Application local("case");
        fw::testing::MessageBoxScript boxes(c.answers);
        auto* w = new TNoIconWindow(nullptr, "probe");
        w->Attr.Style = fw::WS_POPUP;
        ASSERT_TRUE(local.MakeWindow(w));
        fw::testing::FailTimers(c.failures);
        StartTimer(*w);
        fw::testing::FailTimers(0);
        EXPECT_EQ(boxes.Shown().size(), c.boxes) << c.what;
        for (const fw::testing::ShownBox& box : boxes.Shown()) {
            EXPECT_EQ(box.Text, "kein Zeitgeber verfügbar");
            EXPECT_EQ(box.Caption, "GDIDemo");
            EXPECT_EQ(box.Style, fw::MB_RETRYCANCEL);
        }
        EXPECT_EQ(fw::QuitPosted(), c.quit) << c.what;
        // KillTimer doubles as the probe: its result tells whether timer 0 was running on this
        // window.
        EXPECT_EQ(w->KillTimer(0), c.running) << c.what;
    }
}

TEST_F(ClockBaseTest, TimerBoxBelongsToTheFocusWindowNotTheAskingOne) {
    TNoIconWindow* asking = Popup();
    TNoIconWindow* focused = Popup();
    focused->Show(fw::SW_SHOW);
    focused->SetFocus();
    // The focus may arrive only after events are processed, and StartTimer asks for the focus
    // window at the moment it shows the box.
    ASSERT_TRUE(fw::testing::ProcessEventsUntil([&] { return fw::GetFocus() == focused; }));
    fw::testing::MessageBoxScript boxes({fw::IDOK});
    // One failure raises one box; the next attempt succeeds and ends the loop, whatever the answer
    // was.
    fw::testing::FailTimers(1);
    StartTimer(*asking);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].Owner, focused);
}

TEST_F(ClockBaseTest, AlignSystemSecondSetsHundredthsZeroAtTheObservedChange) {
    struct Case {
        fw::DosTime start;
        fw::DosTime aligned;
    };
    // The starts cover the middle of a second, its last hundredth, its very beginning and
    // midnight, where hour and minute have to roll over too.
    const Case cases[] = {{{12, 0, 0, 37}, {12, 0, 1, 0}},
                          {{12, 0, 0, 99}, {12, 0, 1, 0}},
                          {{12, 0, 0, 0}, {12, 0, 1, 0}},
                          {{23, 59, 59, 50}, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        fw::ScriptedClock clock(c.start);
        fw::InstallHostClock(&clock);
        // The clock that is read and the clock that the wait moves must be the same object, or the
        // awaited second would not come.
        clock_for_wait = &clock;
        waits = 0;
        SetWaitFunction(&AdvanceScriptedClock);
        AlignSystemSecond();
        EXPECT_EQ(fw::GetTime(), c.aligned) << c.start.Second << "." << c.start.Hundredths;
        // It slept towards the change instead of spinning.
        EXPECT_LE(waits, 12);
    }
}

}  // namespace
