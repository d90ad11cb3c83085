/*
 * Drives a real relax window through messages and direct ticks, then checks its figures' fields
 * and the pixels of its client surface. The fixture resets the shared generator before it opens a
 * 200 x 100 window, so colours and speeds are the same on every run and can be compared exactly.
 * Tests step the animation themselves, and most compare pixels before and after an event.
 */
#include "relax/relax_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/application.h"
#include "framework/testing/test_hooks.h"
#include "relax/random.h"

namespace relax {
namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;

class RelaxWindowTest : public ::testing::Test {
  protected:
    // The reset must come before Open, since the figures draw their colours while the window is
    // being built and the generator is shared by the whole program.
    void SetUp() override {
        ProgramRandom() = RandomGenerator{};
        window_ = Open();
    }

    // The size is sent by hand, which puts the centre at (100, 50); UpdateWindow then paints
    // before a test looks at the pixels.
    TRelaxWindow* Open() {
        auto* window = new TRelaxWindow(nullptr, "Relax mal !");
        EXPECT_NE(app_.MakeWindow(window), nullptr);
        window->SendMessage(fw::WM_SIZE, fw::SIZE_RESTORED, fw::MakeLong(kWidth, kHeight));
        window->UpdateWindow();
        return window;
    }
    void Tick(TRelaxWindow& window, int ticks) {
        for (int i = 0; i < ticks; ++i) window.Tick();
    }
    static std::vector<fw::COLORREF> Pixels(TRelaxWindow& window) {
        const fw::Surface& s = window.ClientSurface();
        std::vector<fw::COLORREF> out;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x) out.push_back(s.Pixel(x, y));
        return out;
    }
    // Black is COLORREF 0, so this counts the pixels that show a line.
    static int Lit(TRelaxWindow& window) {
        int n = 0;
        for (fw::COLORREF c : Pixels(window)) n += c != 0;
        return n;
    }

    fw::Application app_{"UHR"};
    TRelaxWindow* window_ = nullptr;
};

TEST_F(RelaxWindowTest, OpensWithTheMirroredFigureAtTheCentre) {
    EXPECT_EQ(window_->Figure, window_->Mirrored.get());
    EXPECT_EQ(window_->Mirrored->Count, 29);
    EXPECT_EQ(window_->Plain->Count, 5);
    EXPECT_FALSE(window_->WasMinimised);
    // The mirrored figure was built first, so it has the generator's first colour.
    EXPECT_EQ(window_->Mirrored->Color, fw::RGB(0, 8, 220));
    // The generator's fourth to sixth numbers: state 870078620 * 256 / 2^32 is 51.9, giving 51.
    // Nothing is drawn between the two colours, so an extra draw in a constructor would fail here.
    EXPECT_EQ(window_->Plain->Color, fw::RGB(51, 69, 171));
    const TLineFigure& f = *window_->Figure;
    for (int i = 1; i <= f.Count; ++i) EXPECT_EQ(f.Line(i), (TLineRec{100, 50, 100, 50, 0}));
    EXPECT_EQ(Lit(*window_), 0);
}

TEST_F(RelaxWindowTest, TickDrawsOneStepAndReleasesWhatItTook) {
    const fw::GdiCounts objects = fw::LiveGdiCounts();
    Tick(*window_, 1);
    EXPECT_EQ(window_->Figure->Current, 2);
    EXPECT_EQ(window_->ClientSurface().Pixel(97, 47), fw::RGB(0, 8, 220));
    // The point mirrored about both centre lines: (97, 47) becomes (103, 53).
    EXPECT_EQ(window_->ClientSurface().Pixel(kWidth - 97, kHeight - 47), fw::RGB(0, 8, 220));
    EXPECT_EQ(fw::LiveGdiCounts(), objects);
}

// Lines that never cross, so drawing the trail afresh gives what the steps drew.
TEST_F(RelaxWindowTest, PaintRedrawsTheTrail) {
    // A level line from x 10 to 30 moves down one row per tick. After 40 ticks it is no lower than
    // row 45, so it neither bounces nor meets its mirror image below row 50, and the count-downs
    // of 1000 keep colour and speeds fixed.
    TLineFigure& f = *window_->Figure;
    f.X1 = 10;
    f.X2 = 30;
    f.Y1 = f.Y2 = 5;
    f.DX1 = f.DX2 = 0;
    f.DY1 = f.DY2 = 1;
    f.SpeedCountdown = f.ColorCountdown = 1000;
    Tick(*window_, 40);
    const std::vector<fw::COLORREF> shown = Pixels(*window_);
    // Four mirrored copies of 29 lines, each 21 pixels long (10 to 30 inclusive): 2436.
    EXPECT_EQ(Lit(*window_), 4 * 29 * 21);
    // Wiped first, so the pixels compared below can only come from Paint.
    window_->ClientSurface().Fill(0);
    window_->InvalidateRect(false);
    window_->UpdateWindow();
    EXPECT_EQ(Pixels(*window_), shown);
}

TEST_F(RelaxWindowTest, LeftButtonPausesAndContinues) {
    Tick(*window_, 5);
    window_->SendMessage(fw::WM_LBUTTONDOWN, 1, 0);
    EXPECT_TRUE(window_->Mirrored->Paused);
    const std::vector<fw::COLORREF> shown = Pixels(*window_);
    Tick(*window_, 5);
    EXPECT_EQ(Pixels(*window_), shown);
    // Current went from 1 to 6 in the first five ticks and stays there while paused.
    EXPECT_EQ(window_->Figure->Current, 6);
    window_->SendMessage(fw::WM_LBUTTONDOWN, 1, 0);
    Tick(*window_, 1);
    EXPECT_EQ(window_->Figure->Current, 7);
}

TEST_F(RelaxWindowTest, RightButtonClearsAndRestartsFromTheCentreKeepingColourAndSpeeds) {
    // More ticks than the 29 records, so the ring has wrapped before it is cleared.
    Tick(*window_, 30);
    const TLineFigure& f = *window_->Figure;
    // Copied, because f refers to the live figure that the button is about to reset.
    const fw::COLORREF colour = f.Color;
    const std::int16_t dx1 = f.DX1;
    const std::int16_t dy2 = f.DY2;
    window_->SendMessage(fw::WM_RBUTTONDOWN, 2, 0);
    window_->UpdateWindow();
    EXPECT_EQ(Lit(*window_), 0);
    EXPECT_EQ(f.X1, 100);
    EXPECT_EQ(f.Y2, 50);
    EXPECT_EQ(f.Color, colour);
    EXPECT_EQ(f.DX1, dx1);
    EXPECT_EQ(f.DY2, dy2);
    Tick(*window_, 1);
    EXPECT_GT(Lit(*window_), 0);
}

TEST_F(RelaxWindowTest, TwoRunsFromStartDrawTheSamePixels) {
    Tick(*window_, 200);
    const std::vector<fw::COLORREF> first = Pixels(*window_);
    window_->ShutDownWindow();
    fw::testing::ProcessEvents();

    // Without this the second window would carry on the sequence and get other colours.
    ProgramRandom() = RandomGenerator{};  // a new program start
    TRelaxWindow* again = Open();
    Tick(*again, 200);
    EXPECT_EQ(Pixels(*again), first);
    // Keeps two entirely black pictures from passing as equal.
    EXPECT_GT(Lit(*again), 0);
}

}  // namespace
}  // namespace relax
