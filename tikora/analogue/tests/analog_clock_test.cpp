/*
 * Runs the analogue clock inside a small MDI frame and checks its call order, its pixels and its
 * world-time dialog. A scripted clock supplies the time, so seconds pass when a test moves them
 * and not while messages are pumped. A probe subclass logs the hand-drawing calls that the clock
 * makes on itself, and the fixture reads colours back from the window's surface. The usual path is
 * to open a clock, move the time, call Tick, then compare log or picture. Dialog tests set up a
 * script first, because the right click that opens the dialog does not return until the dialog has
 * ended.
 */
#include "analogue/analog_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analogue/clock_geometry.h"
#include "framework/application.h"
#include "framework/mdi.h"
#include "framework/testing/test_hooks.h"
#include "framework/time_of_day.h"

namespace analogue {
namespace {

using Calls = std::vector<std::string>;

// Records which hand was drawn (+) or erased (-), then draws as usual.
class ClockProbe : public TAnalogClock {
  public:
    using TAnalogClock::CenterX;
    using TAnalogClock::CenterY;
    using TAnalogClock::HourAngle;
    using TAnalogClock::HourLength;
    using TAnalogClock::HourOffset;
    using TAnalogClock::MinuteLength;
    using TAnalogClock::SecondLength;
    using TAnalogClock::TAnalogClock;

    // Logs before passing the call on. The method is virtual, so calls made inside the base
    // class's Tick arrive here too.
    void DrawSecondHand(fw::HDC dc, bool draw) override {
        Log.push_back(draw ? "S+" : "S-");
        TAnalogClock::DrawSecondHand(dc, draw);
    }
    void DrawMinuteHand(fw::HDC dc, bool draw) override {
        Log.push_back(draw ? "M+" : "M-");
        TAnalogClock::DrawMinuteHand(dc, draw);
    }
    void DrawHourHand(fw::HDC dc, bool draw) override {
        Log.push_back(draw ? "H+" : "H-");
        TAnalogClock::DrawHourHand(dc, draw);
    }
    // Hands over the calls so far and empties the log, so the next check sees just what came after
    // it.
    Calls TakeLog() { return std::exchange(Log, {}); }

    // Public, so that a test can look for new entries without clearing them.
    Calls Log;
};

// Ticks its clock windows every 50 ms, as the program's frame does.
class TickingFrame : public fw::MDIFrame {
  public:
    TickingFrame() : fw::MDIFrame("Tikora", nullptr) {}

  protected:
    void SetupWindow() override {
        fw::MDIFrame::SetupWindow();
        SetTimer(0, 50);
    }
    // Goes through a list fetched beforehand, so the loop does not follow changes to the frame's
    // children during a Tick. Children of other kinds fail the cast and are skipped.
    void WMTimer(fw::Msg&) override {
        const std::vector<fw::Window*> children = Children();
        for (fw::Window* child : children)
            if (auto* clock = dynamic_cast<tikora::TNoIconWindow*>(child)) clock->Tick();
    }
};

constexpr fw::COLORREF kRed = fw::RGB(255, 0, 0);
// Teal marks the hour hand and red the second hand; blue and cyan belong to the dial's dots.
constexpr fw::COLORREF kHourTeal = fw::RGB(0, 127, 127);
constexpr fw::COLORREF kBlue = fw::RGB(0, 0, 255);
constexpr fw::COLORREF kCyan = fw::RGB(0, 255, 255);

class AnalogClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Installed before a window exists, so even the first reading of the time comes from the
        // script.
        fw::InstallHostClock(&time);
        frame = new TickingFrame;
        app.MakeWindow(frame);
        frame->Show(fw::SW_SHOWNORMAL);
    }
    // Takes the scripted clock out before the fixture's `time` member is destroyed, so no pointer
    // to it stays installed.
    void TearDown() override { fw::InstallHostClock(nullptr); }

    // A clock as "&Weltzeit" opens it, painted and ready.
    ClockProbe* Open() {
        auto* clock = new ClockProbe(frame, "Ortszeit");
        EXPECT_EQ(app.MakeWindow(clock), clock);
        // Pumping here may let the frame's timer tick the new clock, which is harmless to the
        // tests because the scripted second stands still.
        fw::testing::ProcessEvents();
        return clock;
    }
    void At(fw::DosTime t) { time.Set(t); }

    // Copies the surface row by row, so the result stays as it was when the window draws again.
    // Two pictures of different size compare unequal.
    static std::vector<fw::COLORREF> Pixels(fw::Window& w) {
        fw::Surface& s = w.ClientSurface();
        std::vector<fw::COLORREF> out;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x) out.push_back(s.Pixel(x, y));
        return out;
    }
    // Dots in blue and cyan on black, nothing else: the MDI layout may resize
    // the window meanwhile, so this does not compare with an earlier picture.
    static bool ShowsDialOnly(fw::Window& w) {
        // Blue must turn up at least once; otherwise a face that is still all black would pass as
        // a dial.
        bool blue = false;
        for (fw::COLORREF c : Pixels(w)) {
            if (c != 0 && c != kBlue && c != kCyan) return false;
            blue = blue || c == kBlue;
        }
        return blue;
    }
    static bool Shows(fw::Window& w, fw::COLORREF colour) {
        for (fw::COLORREF c : Pixels(w))
            if (c == colour) return true;
        return false;
    }

    // Second 15 gives the angle 6 * 15 - 90 = 0, which equals the clock's initial angle. A clock
    // opened at this time therefore shows its dial without hands until a test moves the time on.
    fw::ScriptedClock time{{3, 0, 15, 0}};
    fw::Application app{"UHR"};
    TickingFrame* frame = nullptr;
};

TEST_F(AnalogClockTest, OpensAsAClockTitledOrtszeitOnAFaceFromItsClientSize) {
    ClockProbe* clock = Open();
    EXPECT_EQ(clock->GetTitle(), "Ortszeit");
    EXPECT_EQ(clock->Attr.Width, 200);
    EXPECT_EQ(clock->Attr.Height, 200);
    EXPECT_EQ(clock->HourOffset, 0);
    const fw::RECT r = clock->GetClientRect();
    const ClockGeometry g = ComputeGeometry(r.right, r.bottom);
    // Rules out an empty face, for which the comparisons below would say little.
    EXPECT_GT(g.SecondLength, 0);
    EXPECT_EQ(clock->CenterX, g.CenterX);
    EXPECT_EQ(clock->CenterY, g.CenterY);
    EXPECT_EQ(clock->HourLength, g.HourLength);

    // Sends the message without resizing the window, so the numbers do not depend on the layout.
    // Half of 167 is cut to 83.
    clock->SendMessage(fw::WM_SIZE, fw::SIZE_RESTORED, fw::MakeLong(192, 167));
    EXPECT_EQ(clock->CenterX, 96);
    EXPECT_EQ(clock->CenterY, 83);
    EXPECT_EQ(clock->SecondLength, 69);
    EXPECT_EQ(clock->MinuteLength, 69);
    EXPECT_EQ(clock->HourLength, 48);
}

// Opened at second 15 (angle 0 = the initial previous angle) nothing is drawn
// until the second changes; then erase and draw in the order second, minute, hour.
TEST_F(AnalogClockTest, DrawsOnlyWhenTheSecondChanges) {
    // Set before opening. At 04:10 the minute and hour hands are well away from angle 0, so the
    // first drawing has to erase both.
    At({4, 10, 15, 0});
    ClockProbe* clock = Open();
    struct Step {
        // Counted from the row before, not from the start: 950 and then 50 reach the next full
        // second together.
        int AdvanceMs;
        Calls Want;
    };
    // clang-format off
    const Step steps[] = {
        {0, {}},                                         // 04:10:15
        {950, {}},                                       // 04:10:15.95
        {50, {"S-", "S+", "M-", "M+", "H-", "H+"}},      // 04:10:16, all new
        {500, {}},
        {500, {"S-", "S+", "M+", "H+"}},                 // 04:10:17
        {7000, {"S-", "S+", "M-", "M+", "H+"}},          // 04:10:24, minute 1 degree on
        {96000, {"S-", "S+", "M-", "M+", "H-", "H+"}},   // 04:12:00, hour 1 degree on
    };
    // clang-format on
    for (const Step& s : steps) {
        // No messages are pumped in this loop, so the frame's timer adds nothing to the log. A
        // hand whose angle is unchanged gets no erase but is still drawn again, since erasing
        // another hand in black can cut through it near the centre.
        const auto before = Pixels(*clock);
        time.AdvanceMillis(s.AdvanceMs);
        clock->Tick();
        EXPECT_EQ(clock->TakeLog(), s.Want) << "after +" << s.AdvanceMs << " ms";
        if (s.Want.empty()) {
            // The picture is compared as well, to catch drawing that does not go through the three
            // logged methods.
            EXPECT_EQ(Pixels(*clock), before) << "drew within the second, +" << s.AdvanceMs;
        }
    }
}

TEST_F(AnalogClockTest, ErasesEachHandExactlyAndReleasesWhatItMade) {
    At({3, 0, 29, 0});
    ClockProbe* clock = Open();
    // Taken after opening, so what the window itself holds counts on both sides of the final
    // comparison.
    const fw::GdiCounts before = fw::LiveGdiCounts();
    const int cx = clock->CenterX, cy = clock->CenterY;
    // Needs just the centre and the long hands' length; the other fields stay 0. Entry 3 is the
    // dot straight below the centre, beyond the second hand's tip at second 30.
    const Point dot6 =
        HourDots({0, 0, clock->CenterX, clock->CenterY, clock->SecondLength, 0, 0})[3];
    At({3, 0, 30, 0});  // hour hand towards 3 o'clock, second hand straight down
    clock->Tick();
    fw::Surface& s = clock->ClientSurface();
    // At 03:00 the hour angle is 30 * 3 - 90 = 0, to the right; second 30 gives 90, which is
    // downwards because y grows down the screen. The points tested lie inside the hands, not at
    // their ends.
    EXPECT_EQ(s.Pixel(cx + clock->HourLength / 2, cy), kHourTeal);
    EXPECT_EQ(s.Pixel(cx, cy + clock->SecondLength - 2), kRed);
    EXPECT_EQ(s.Pixel(cx, cy), kHourTeal) << "the hour hand is drawn last";

    At({3, 0, 31, 0});
    clock->Tick();
    EXPECT_EQ(s.Pixel(cx, cy + clock->SecondLength - 2), fw::RGB(0, 0, 0));
    EXPECT_EQ(s.Pixel(cx + clock->HourLength / 2, cy), kHourTeal);
    EXPECT_EQ(s.Pixel(dot6.X, dot6.Y), kCyan) << "the dial outside the hands stays";

    // Forces a full repaint, so that objects made while painting are part of the count too.
    clock->InvalidateRect(true);
    fw::testing::ProcessEvents();
    EXPECT_EQ(fw::LiveGdiCounts(), before);
}

TEST_F(AnalogClockTest, LeftClickLeavesTheDialOnlyUntilTheNextSecond) {
    ClockProbe* clock = Open();
    EXPECT_TRUE(ShowsDialOnly(*clock));

    time.AdvanceMillis(1000);
    clock->Tick();
    ASSERT_TRUE(Shows(*clock, kRed));
    // The time is not moved here, so ticks that arrive while messages are pumped cannot bring the
    // hands back.
    clock->SendMessage(fw::WM_LBUTTONDOWN);
    fw::testing::ProcessEvents();
    EXPECT_TRUE(ShowsDialOnly(*clock));

    clock->Tick();  // same second: still no hands
    EXPECT_TRUE(ShowsDialOnly(*clock));
    clock->TakeLog();
    time.AdvanceMillis(1000);
    clock->Tick();
    // The second hand is erased although the click had already removed it: the erase follows the
    // angle last drawn, not what is on the screen. The minute and hour angles are unchanged, so
    // they are just drawn.
    EXPECT_EQ(clock->TakeLog(), (Calls{"S-", "S+", "M+", "H+"}));
    EXPECT_TRUE(Shows(*clock, kRed));
}

TEST_F(AnalogClockTest, MinimisedItDrawsDialAndHandsInTheSmallWindow) {
    ClockProbe* clock = Open();
    clock->Show(fw::SW_MINIMIZE);
    fw::testing::ProcessEvents();
    ASSERT_TRUE(clock->IsIconic());
    const fw::RECT r = clock->GetClientRect();
    EXPECT_LT(r.right, 100);
    // The centre must follow the small window, not keep the value from the full size.
    EXPECT_EQ(clock->CenterX, r.right / 2);
    EXPECT_TRUE(Shows(*clock, kBlue));
    time.AdvanceMillis(1000);
    clock->Tick();
    EXPECT_TRUE(Shows(*clock, kRed));
}

using Step = std::function<void(fw::Dialog&)>;

// Builds a dialog step that selects a row in the city list (control 600) and then runs `then`.
// Both arguments are captured by value, since the step runs after this function has returned.
// Position -1 clears the selection.
Step Select(int position, std::function<void(fw::Dialog&)> then) {
    return [position, then](fw::Dialog& d) {
        fw::ListBox(&d, 600).SetSelIndex(position);
        then(d);
    };
}

// The dialog hands back name and offset on OK only; the clock then shows the
// city's time from the next second on.
TEST_F(AnalogClockTest, WorldTimeDialogSetsTitleAndOffsetOnOkOnly) {
    struct Case {
        const char* What;
        Step Run;
        std::string Title;
        std::int16_t Offset;
    };
    const auto ok = [](fw::Dialog& d) { d.PressButton(fw::IDOK); };
    const auto cancel = [](fw::Dialog& d) { d.PressButton(fw::IDCANCEL); };
    const auto escape = [](fw::Dialog& d) { d.PressEscape(); };
    const auto close = [](fw::Dialog& d) { d.SendMessage(fw::WM_CLOSE); };
    const Case cases[] = {
        {"Enter at once", [](fw::Dialog& d) { d.PressEnter(); }, "Amsterdam", 0},
        {"New York, Übernahme", Select(10, ok), "New York", 18},
        {"Tokio, Übernahme", Select(15, ok), "Tokio", 8},
        {"Tokio, Abbruch", Select(15, cancel), "Ortszeit", 0},
        {"Hawaii, Escape", Select(3, escape), "Ortszeit", 0},
        {"Hawaii, closed", Select(3, close), "Ortszeit", 0},
        // With nothing selected there is no offset to hand back: it stays open.
        {"no selection, Übernahme, then Tokio",
         Select(-1,
                [&](fw::Dialog& d) {
                    // This press must leave the dialog open, as the next line goes on working with
                    // the same dialog.
                    ok(d);
                    Select(15, ok)(d);
                }),
         "Tokio", 8},
        {"no selection, Enter", Select(-1, [](fw::Dialog& d) { d.PressEnter(); }), "Ortszeit", 0},
    };
    for (const Case& c : cases) {
        // A new clock for each case, so title and offset start from "Ortszeit" and 0 and nothing
        // carries over from the case before.
        ClockProbe* clock = Open();
        time.AdvanceMillis(1000);
        // Puts hands on the face first; the dial-only check below then proves a repaint after the
        // dialog, whether it was confirmed or cancelled.
        clock->Tick();
        const fw::GdiCounts before = fw::LiveGdiCounts();
        fw::testing::DialogScript script({c.Run});
        clock->SendMessage(fw::WM_RBUTTONDOWN);
        EXPECT_EQ(script.Opened(), 1) << c.What;
        EXPECT_EQ(clock->GetTitle(), c.Title) << c.What;
        EXPECT_EQ(clock->HourOffset, c.Offset) << c.What;
        fw::testing::ProcessEvents();
        EXPECT_TRUE(ShowsDialOnly(*clock)) << c.What;
        EXPECT_EQ(fw::LiveGdiCounts(), before) << c.What;
        clock->CloseWindow();
        fw::testing::ProcessEvents();
    }
}

TEST_F(AnalogClockTest, DialogListsTheCitiesWithAmsterdamSelected) {
    ClockProbe* clock = Open();
    std::vector<std::string> names;
    // Neither a row nor the -1 of an empty selection, so a script that did not run cannot pass for
    // a result.
    int selected = -2;
    std::string caption;
    fw::testing::DialogScript script({[&](fw::Dialog& d) {
        fw::ListBox list(&d, 600);
        for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetString(i));
        selected = list.GetSelIndex();
        caption = d.GetTitle();
        EXPECT_TRUE(d.HasControl(fw::IDOK));
        EXPECT_TRUE(d.HasControl(fw::IDCANCEL));
        d.PressButton(fw::IDCANCEL);
    }});
    clock->SendMessage(fw::WM_RBUTTONDOWN);
    const std::vector<std::string> want{"Amsterdam",      "Berlin",   "Dakar",        "Hawaii",
                                        "Hongkong",       "Istanbul", "Johannesburg", "Lissabon",
                                        "Los Angeles",    "Moskau",   "New York",     "Paris",
                                        "Rio de Janeiro", "Rom",      "Sydney",       "Tokio"};
    EXPECT_EQ(names, want);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(caption, "Wahl der Weltzeit");
}

// Los Angeles at 08:15 shows 23:15, at 10:15 01:15; Hawaii at 12:00 01:00.
TEST_F(AnalogClockTest, ChosenCityMovesTheHourHand) {
    struct Case {
        int Position;
        fw::DosTime Now;
        // 30 degrees an hour plus half a degree a minute, less 90, not reduced to one turn: 08:15
        // plus 15 hours is 23:15, so 690 + 7 - 90 = 607. 10:15 plus 15 passes 23 and wraps to
        // 01:15, giving -53.
        std::int16_t HourAngle;
    };
    const Case cases[] = {
        {8, {8, 15, 0, 0}, 30 * 23 + 7 - 90},
        {8, {10, 15, 0, 0}, 30 * 1 + 7 - 90},
        {3, {12, 0, 0, 0}, 30 * 1 - 90},
    };
    for (const Case& c : cases) {
        At(c.Now);
        ClockProbe* clock = Open();
        fw::testing::DialogScript script(
            {Select(c.Position, [](fw::Dialog& d) { d.PressButton(fw::IDOK); })});
        clock->SendMessage(fw::WM_RBUTTONDOWN);
        // The choice alone does not move the hand; the next change of second does. One second more
        // leaves the hour angle as computed from the minute.
        time.AdvanceMillis(1000);
        clock->Tick();
        EXPECT_EQ(clock->HourAngle, c.HourAngle) << clock->GetTitle();
        clock->CloseWindow();
        fw::testing::ProcessEvents();
    }
}

// The dialog's own loop keeps the frame's timer running: the hands move. The
// scripted clock moves on a second; the test waits for the frame's next tick.
TEST_F(AnalogClockTest, HandsMoveWhileTheDialogIsOpen) {
    ClockProbe* clock = Open();
    bool moved = false;
    fw::testing::DialogScript script({[&](fw::Dialog& d) {
        // Clears earlier calls, so that an entry found below was made while the dialog was open.
        clock->TakeLog();
        time.AdvanceMillis(1000);
        // Nothing here calls Tick, so a new entry has to come from the frame's timer.
        moved = fw::testing::ProcessEventsUntil([&] { return !clock->Log.empty(); }) &&
                Shows(*clock, kRed);
        d.PressButton(fw::IDCANCEL);
    }});
    clock->SendMessage(fw::WM_RBUTTONDOWN);
    EXPECT_TRUE(moved);
}

// The hands change only with the second: the frame need not tick the clock
// before the program's clock reaches the next one.
TEST_F(AnalogClockTest, CanChangeNextAtTheNextSecond) {
    ClockProbe* clock = Open();
    struct Case {
        std::int64_t into_second_ms;
        std::int32_t due_in;
    };
    for (const Case c : {Case{0, 1000}, Case{1, 999}, Case{250, 750}, Case{999, 1}}) {
        // Sets the time afresh, so the cases do not add up. The clock has not ticked since second
        // 15, yet the answer is measured from the current second: 250 ms in leaves 750, and
        // exactly on a second leaves the full 1000, not 0.
        time.Set({3, 0, 16, 0});
        time.AdvanceMillis(c.into_second_ms);
        EXPECT_EQ(clock->MillisToNextChange(), c.due_in) << c.into_second_ms << " ms in";
    }
}

}  // namespace
}  // namespace analogue
