/*
 * Tests the stopwatch window as a whole, from messages and ticks to pixels, under a clock that
 * moves only when a test moves it. The fixture makes a window, gives it a fixed client size and
 * paints it once, so every test starts from a drawn 00:00:00. Clicks go in as messages, time
 * passes through TickFor, and results are read from the Drawn texts, the surface or the keeper.
 * Dialogs and message boxes are answered by scripts that must exist before the message that opens
 * them.
 */
#include "stopwatch/stopwatch_window.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/application.h"
#include "framework/gdi/gdi.h"
#include "framework/gdi/testing/gdi_view.h"
#include "framework/testing/test_hooks.h"
#include "framework/time_of_day.h"
#include "stopwatch/set_stopwatch_dialog.h"

namespace {

using namespace stopwatch;

// With this size a cell is 190 / 10 = 19 wide and the digits stand on row 70 / 2 = 35.
constexpr int kWidth = 190;
constexpr int kHeight = 70;
constexpr fw::COLORREF kGreen = fw::RGB(0, 255, 0);
constexpr fw::COLORREF kMagenta = fw::RGB(255, 0, 255);

// A dialog step that presses the given digit buttons, picks a direction and
// ends with OK ("übernehmen").
std::function<void(fw::Dialog&)> Type(std::string digits, bool forward = true) {
    // Captures copies, because the step runs after Type has returned and its arguments are gone.
    return [digits, forward](fw::Dialog& d) {
        for (char c : digits) d.PressButton(256 + (c - '0'));
        // 267 chooses counting up, 268 counting down.
        d.PressButton(forward ? 267 : 268);
        d.PressButton(fw::IDOK);
    };
}

class StopwatchWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fw::InstallHostClock(&clock_);
        window_ = new TStopwatchWindow(nullptr, "Stoppuhr 01");
        ASSERT_NE(app_.MakeWindow(window_), nullptr);
        // Replaces whatever client size came from making the window, so the expected positions do
        // not depend on its frame.
        window_->SendMessage(fw::WM_SIZE, fw::SIZE_RESTORED, fw::MakeLong(kWidth, kHeight));
        // Paints at once. Until then the Drawn texts are empty and the surface does not show the
        // digits.
        window_->UpdateWindow();
    }
    // Takes the clock out before the fixture, which owns it, is destroyed.
    void TearDown() override { fw::InstallHostClock(nullptr); }

    std::string Shown() const {
        const TTimeKeeper& k = *window_->TimeKeeper;
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", k.Hour % 100, k.Minute % 100,
                      k.Second % 100);
        return text;
    }
    // What the six digit cells were last drawn with, as HH:MM:SS.
    std::string Drawn() const {
        const auto& t = window_->Texts;
        return std::string(t[kHourTens].Drawn) + t[kHourUnits].Drawn + ":" + t[kMinTens].Drawn +
               t[kMinUnits].Drawn + ":" + t[kSecTens].Drawn + t[kSecUnits].Drawn;
    }
    void Click() { window_->SendMessage(fw::WM_LBUTTONDOWN, 1, 0); }
    // Moves the clock before each tick, so the last tick sees the full time. A length that is no
    // multiple of 50 is rounded up to the next one.
    void TickFor(int ms) {
        for (int t = 0; t < ms; t += 50) {
            clock_.AdvanceMillis(50);
            window_->Tick();
        }
    }
    // Row by row, so entry i is the pixel at column i % width and row i / width.
    std::vector<fw::COLORREF> Pixels() {
        const fw::Surface& s = window_->ClientSurface();
        std::vector<fw::COLORREF> out;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x) out.push_back(s.Pixel(x, y));
        return out;
    }
    // The right and bottom edges of the rectangle are not counted.
    int CountColour(const fw::RECT& r, fw::COLORREF colour) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += window_->ClientSurface().Pixel(x, y) == colour;
        return n;
    }

    fw::ScriptedClock clock_{{10, 0, 0, 0}};
    fw::Application app_{"UHR"};
    TStopwatchWindow* window_ = nullptr;
};

TEST_F(StopwatchWindowTest, NewWindowShowsZeroInsideAMagentaBorder) {
    EXPECT_EQ(Drawn(), "00:00:00");
    EXPECT_TRUE(window_->TimeKeeper->Forward);
    EXPECT_EQ(window_->ClientSurface().Pixel(1, 1), kMagenta);
    // Column 189 is the last one. The border line itself runs at 190 and reaches in only through
    // its width.
    EXPECT_EQ(window_->ClientSurface().Pixel(kWidth - 1, kHeight / 2), kMagenta);
    EXPECT_GT(CountColour({0, kHeight / 2, kWidth, kHeight}, kGreen), 0);
    EXPECT_EQ(CountColour({0, 4, kWidth, kHeight / 2 - 1}, kGreen), 0);  // text sits on the row
}

TEST_F(StopwatchWindowTest, SizeSetsFontAndCells) {
    EXPECT_EQ(window_->ClientWidth, kWidth);
    EXPECT_EQ(window_->ClientHeight, kHeight);
    EXPECT_EQ(window_->FontDesc.lfHeight, 23);
    EXPECT_EQ(window_->FontDesc.lfWidth, 15);
    EXPECT_EQ(window_->FontDesc.lfWeight, fw::FW_BOLD);
    EXPECT_EQ(window_->FontDesc.lfPitchAndFamily, fw::FF_ROMAN);
    EXPECT_EQ(window_->Cells[kPosHourTens], (CellPos{19, 35}));
    EXPECT_EQ(window_->Cells[kPosSecondUnits], (CellPos{152, 35}));
    // One font at a time, whatever the number of size changes.
    const int fonts = fw::LiveGdiCounts().Fonts;
    // A height of 2 gives a font height of 2 / 3 = 0. The font count stays equal only if the
    // replaced font was deleted.
    window_->SendMessage(fw::WM_SIZE, fw::SIZE_RESTORED, fw::MakeLong(300, 2));
    EXPECT_EQ(window_->FontDesc.lfHeight, 0);
    EXPECT_EQ(fw::LiveGdiCounts().Fonts, fonts);
}

// Every text the window shows is ready once its font is made: the ticks of
// the first minute, each digit's first showing, make none, at any size.
TEST_F(StopwatchWindowTest, FirstShowingOfEachDigitMakesNothing) {
    for (const auto& [width, height] : {std::pair{kWidth, kHeight}, std::pair{333, 121}}) {
        // Replaces the fixture's window, so that Click, TickFor and Drawn work on the new one.
        window_ = new TStopwatchWindow(nullptr, "Stoppuhr 02");
        ASSERT_NE(app_.MakeWindow(window_), nullptr);
        window_->SendMessage(fw::WM_SIZE, fw::SIZE_RESTORED, fw::MakeLong(width, height));
        // From 09:59:50, 11 s lead to 10:00:01. On the way the seconds' units pass through all ten
        // digits and every other cell changes.
        ASSERT_TRUE(window_->TimeKeeper->ParseEntry("095950"));  // every digit within 11 s
        window_->InvalidateRect(true);
        window_->UpdateWindow();
        // Read after the repaint, so that only what the ticks make is counted.
        const int made = fw::testing::TextMasksMade();
        Click();
        TickFor(11'000);
        EXPECT_EQ(Drawn(), "10:00:01") << width << " x " << height;
        EXPECT_EQ(fw::testing::TextMasksMade(), made) << width << " x " << height;
    }
}

TEST_F(StopwatchWindowTest, TickRedrawsOnlyTheCellThatChanged) {
    Click();
    std::vector<fw::COLORREF> before = Pixels();
    // The start fraction is 0, so the keeper recomputes only in the first hundredths of a second.
    // The ticks up to 950 ms bring no new value; the one at 1000 ms does.
    TickFor(950);
    EXPECT_EQ(Pixels(), before);  // still 00:00:00
    const fw::GdiCounts objects = fw::LiveGdiCounts();
    TickFor(50);
    EXPECT_EQ(Drawn(), "00:00:01");
    const std::vector<fw::COLORREF> after = Pixels();
    const int first_x = window_->Cells[kPosSecondUnits].X;
    int changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i] == before[i]) continue;
        ++changed;
        // A changed pixel left of column 152 would mean that a cell other than the seconds' units
        // was redrawn.
        EXPECT_GE(static_cast<int>(i % kWidth), first_x)
            << "pixel " << i % kWidth << ", " << i / kWidth;
    }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(fw::LiveGdiCounts(), objects);  // the device context went back
    before = after;
    // This tick falls in the same second, whose recomputation is already done, so it must draw
    // nothing.
    TickFor(50);
    EXPECT_EQ(Pixels(), before);
}

// Wiping in black and drawing anew must leave exactly what a full repaint shows.
TEST_F(StopwatchWindowTest, TicksLeaveTheSamePictureAsARepaint) {
    // The preset goes straight to the keeper, which draws nothing itself, hence the forced
    // repaint.
    ASSERT_TRUE(window_->TimeKeeper->ParseEntry("235958"));
    window_->InvalidateRect(true);
    window_->UpdateWindow();
    Click();
    TickFor(3'000);  // through 23:59:59 to 00:00:01, every cell changes
    EXPECT_EQ(Drawn(), "00:00:01");
    const std::vector<fw::COLORREF> ticked = Pixels();
    window_->InvalidateRect(true);
    window_->UpdateWindow();
    EXPECT_EQ(Pixels(), ticked);
}

TEST_F(StopwatchWindowTest, LeftClicksStartFreezeAndFollow) {
    Click();
    EXPECT_TRUE(window_->TimeKeeper->Running);
    TickFor(10'000);
    EXPECT_EQ(Drawn(), "00:00:10");
    Click();
    TickFor(5'000);
    EXPECT_EQ(Drawn(), "00:00:10");
    EXPECT_TRUE(window_->TimeKeeper->Started);
    Click();
    TickFor(1'000);
    // 10 s shown, 5 s passed while frozen and 1 s after: the count went on behind the frozen
    // display.
    EXPECT_EQ(Drawn(), "00:00:16");
}

TEST_F(StopwatchWindowTest, AcceptedEntryStopsAndSetsDirection) {
    Click();
    TickFor(3'000);
    // Must be set up before the right click, as SendMessage returns only after the dialog has
    // ended.
    fw::testing::DialogScript script({Type("001000", false)});
    window_->SendMessage(fw::WM_RBUTTONDOWN, 2, 0);
    EXPECT_EQ(script.Opened(), 1);
    EXPECT_FALSE(window_->TimeKeeper->Started);
    EXPECT_FALSE(window_->TimeKeeper->Forward);
    // No tick has run since the dialog, so the new time reaches the screen through the handler's
    // InvalidateRect alone.
    window_->UpdateWindow();
    EXPECT_EQ(Drawn(), "00:10:00");
    Click();
    TickFor(1'000);
    EXPECT_EQ(Drawn(), "00:09:59");
}

TEST_F(StopwatchWindowTest, RefusedEntryShowsWhatFailedAndCountsUp) {
    struct Case {
        std::string typed;
        const char* text;
    };
    // An e stands where a digit is missing or does not fit. In "2460" the 4 cannot follow a 2 in
    // the hours, the 6 is too large for the minutes' tens, the 0 fits and the seconds are missing:
    // 2e:e0:ee.
    const Case cases[] = {
        {"2460", "2e:e0:ee Fehler!"},
        {"", "ee:ee:ee Fehler!"},
        {"126000", "12:e0:00 Fehler!"},
    };
    Click();
    // Set to false before every case, so that a true afterwards can only come from the refusal.
    // The dialog also asks for counting down.
    window_->TimeKeeper->Forward = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        fw::testing::MessageBoxScript boxes;
        fw::testing::DialogScript script({Type(c.typed, false)});
        window_->SendMessage(fw::WM_RBUTTONDOWN, 2, 0);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].Text, c.text);
        EXPECT_EQ(boxes.Shown()[0].Caption, "Uhr setzen");
        EXPECT_EQ(boxes.Shown()[0].Style, fw::MB_OK);
        EXPECT_EQ(boxes.Shown()[0].Owner, window_);
        EXPECT_TRUE(window_->TimeKeeper->Forward);
        EXPECT_TRUE(window_->TimeKeeper->Running);  // a refused entry keeps the watch going
        window_->TimeKeeper->Forward = false;
    }
}

TEST_F(StopwatchWindowTest, CancelChangesNothingButRepaints) {
    ASSERT_TRUE(window_->TimeKeeper->ParseEntry("010203"));
    window_->TimeKeeper->Forward = false;
    fw::testing::MessageBoxScript boxes;
    fw::testing::DialogScript script({[](fw::Dialog& d) {
        // Types a 1 and chooses counting up, both of which the cancel must discard.
        d.PressButton(257);
        d.PressButton(267);
        d.PressButton(fw::IDCANCEL);
    }});
    window_->SendMessage(fw::WM_RBUTTONDOWN, 2, 0);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_FALSE(window_->TimeKeeper->Forward);
    // 1 * 3600 + 2 * 60 + 3 = 3723, the preset from before the dialog.
    EXPECT_EQ(window_->TimeKeeper->PresetTotal, 3723);
    window_->UpdateWindow();
    EXPECT_EQ(Drawn(), "01:02:03");
}

TEST_F(StopwatchWindowTest, ReleasesItsFontWhenDestroyed) {
    const fw::GdiCounts before = fw::LiveGdiCounts();
    auto* other = new TStopwatchWindow(nullptr, "Stoppuhr 02");
    ASSERT_NE(app_.MakeWindow(other), nullptr);
    // The size message makes the font whose release is checked below.
    other->SendMessage(fw::WM_SIZE, fw::SIZE_RESTORED, fw::MakeLong(100, 50));
    other->UpdateWindow();
    EXPECT_EQ(fw::LiveGdiCounts().Pens, before.Pens);  // the border pen lives only while painting
    ASSERT_TRUE(other->CloseWindow());
    fw::testing::ProcessEvents();
    // Compares all object counts, so a font or device context left behind by the window would show
    // up.
    EXPECT_EQ(fw::LiveGdiCounts(), before);
}

}  // namespace
