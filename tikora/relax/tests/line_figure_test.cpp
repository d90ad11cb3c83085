/*
 * Checks the figures' numbers and the pixels they leave. Most tests share a fixture that restarts
 * the program's generator, so colours and speeds are fixed values, and that compares the counts of
 * live drawing objects before and after. The tests either follow the generator's own sequence or
 * set points, speeds and count-downs by hand to make the path predictable. MoveCoordinate is
 * tested alone, without a drawing surface.
 */
#include "relax/line_figure.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "framework/application.h"
#include "relax/mirror_figure.h"
#include "relax/random.h"

namespace relax {
namespace {

constexpr fw::COLORREF kBlack = fw::RGB(0, 0, 0);

// A fresh generator, as at program start, and a black surface to draw on.
class FigureTest : public ::testing::Test {
  protected:
    fw::Application app{"UHR"};  // the drawing layer needs the host toolkit
    void SetUp() override {
        // The generator is a static that outlives each test; without this, results would depend on
        // which tests ran before.
        ProgramRandom() = RandomGenerator{};
        // Counted before the device context is made, so TearDown must delete that context before
        // it compares.
        start_ = fw::LiveGdiCounts();
        dc = fw::CreateSurfaceDC(surface);
    }
    void TearDown() override {
        fw::DeleteDC(dc);
        EXPECT_EQ(fw::LiveGdiCounts(), start_);  // every pen released
    }

    fw::Surface surface{101, 101};
    fw::HDC dc = nullptr;

  private:
    fw::GdiCounts start_;
};

// The values follow from the generator's states 1, 134775814, 3698175007, ...
// (s * 256 / 2^32 for a colour part, s * 16 / 2^32 - 8 for a speed,
// 2 * (s * 10 / 2^32 + 1) for the speeds' count-down).
TEST_F(FigureTest, NewProgramStartsWithTheSameColoursAndSpeeds) {
    // The order of these two matters: the mirrored figure takes draws 1 to 3 for its colour, the
    // plain one draws 4 to 6.
    TMirrorFigure mirrored(29);
    TLineFigure plain(5);
    EXPECT_EQ(mirrored.Color, fw::RGB(0, 8, 220));
    EXPECT_EQ(plain.Color, fw::RGB(51, 69, 171));
    EXPECT_EQ(mirrored.Count, 29);
    EXPECT_EQ(mirrored.Current, 1);
    EXPECT_EQ(mirrored.ColorCountdown, 10);
    EXPECT_EQ(mirrored.SpeedCountdown, 0);
    EXPECT_FALSE(mirrored.Paused);

    // Starts both end points at the centre (100, 50); the first step then gives 100 - 3 = 97, 50 -
    // 3 = 47, 100 - 6 = 94 and 50 - 2 = 48.
    mirrored.Resize(200, 100);
    mirrored.Step(dc);  // speeds -3, -6, -3, -2 for 2 steps
    EXPECT_EQ(mirrored.DX1, -3);
    EXPECT_EQ(mirrored.DX2, -6);
    EXPECT_EQ(mirrored.DY1, -3);
    EXPECT_EQ(mirrored.DY2, -2);
    EXPECT_EQ(mirrored.SpeedCountdown, 1);
    EXPECT_EQ(mirrored.Line(1), (TLineRec{97, 47, 94, 48, fw::RGB(0, 8, 220)}));
    EXPECT_EQ(mirrored.Current, 2);

    mirrored.Step(dc);
    EXPECT_EQ(mirrored.Line(2), (TLineRec{94, 44, 88, 46, fw::RGB(0, 8, 220)}));
    mirrored.Step(dc);  // speeds -1, -7, 5, -8 for 6 steps
    EXPECT_EQ(mirrored.Line(3), (TLineRec{93, 49, 81, 38, fw::RGB(0, 8, 220)}));
    // The third step drew a count of 6 and has already used one of it.
    EXPECT_EQ(mirrored.SpeedCountdown, 5);
}

TEST_F(FigureTest, EveryColourHoldsForElevenSteps) {
    TLineFigure figure(29);
    figure.Resize(100, 100);
    const fw::COLORREF first = figure.Color;
    // 23 steps fit in the 29 records, so step i is still found in record i. Steps 1 to 11 have the
    // first colour, 12 to 22 the second, and 23 starts a third.
    for (int i = 1; i <= 23; ++i) figure.Step(dc);
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(figure.Line(i).Color, first) << i;
    const fw::COLORREF second = figure.Line(12).Color;
    EXPECT_NE(second, first);
    for (int i = 12; i <= 22; ++i) EXPECT_EQ(figure.Line(i).Color, second) << i;
    EXPECT_NE(figure.Line(23).Color, second);
}

// A figure whose line moves straight down, one row a step, in one colour.
void SteadyDownwards(TLineFigure& figure, fw::COLORREF colour) {
    // Must come first: the first Resize puts the points at the centre and would undo the positions
    // set below.
    figure.Resize(100, 100);
    figure.X1 = 10;
    figure.X2 = 30;
    figure.Y1 = figure.Y2 = 5;
    figure.DX1 = figure.DX2 = 0;
    figure.DY1 = figure.DY2 = 1;
    // Left at 0, the first step would draw new speeds over those just set; 1000 is more than the
    // steps any caller takes.
    figure.SpeedCountdown = 1000;
    figure.ColorCountdown = 1000;
    figure.Color = colour;
}

TEST_F(FigureTest, MirroredTrailHoldsTwentyNineLinesFourTimesThenWipesTheOldest) {
    const fw::COLORREF colour = fw::RGB(10, 200, 30);
    TMirrorFigure figure(29);
    SteadyDownwards(figure, colour);
    // Rows 6 .. 34 at x 10..30, and mirrored at x 70..90 and rows 94 .. 66.
    const auto lit = [&](int y) {
        // The area is 100 wide and high, so 20 mirrors to 80 and row y to 100 - y; the surface has
        // 101 pixels each way, so row or column 100 exists too.
        return surface.Pixel(20, y) == colour && surface.Pixel(80, y) == colour &&
               surface.Pixel(20, 100 - y) == colour && surface.Pixel(80, 100 - y) == colour;
    };
    // Y starts at 5 and moves before it is drawn, so step i draws row 5 + i: the first row 6, the
    // 29th row 34.
    for (int i = 0; i < 29; ++i) figure.Step(dc);
    for (int y = 6; y <= 34; ++y) EXPECT_TRUE(lit(y)) << y;
    EXPECT_EQ(surface.Pixel(20, 35), kBlack);
    EXPECT_EQ(surface.Pixel(9, 6), kBlack);
    EXPECT_EQ(surface.Pixel(31, 6), kBlack);
    // Record 29 was the last of the ring, so Current is back at 1, the oldest line.
    EXPECT_EQ(figure.Current, 1);

    figure.Step(dc);  // the thirtieth replaces the first
    // The upper rows reach 35 and their mirror images 65, so the two halves never meet and wiping
    // row 6 cuts no other line.
    EXPECT_EQ(surface.Pixel(20, 6), kBlack);
    EXPECT_EQ(surface.Pixel(80, 6), kBlack);
    EXPECT_EQ(surface.Pixel(20, 94), kBlack);
    EXPECT_EQ(surface.Pixel(80, 94), kBlack);
    for (int y = 7; y <= 35; ++y) EXPECT_TRUE(lit(y)) << y;
    EXPECT_EQ(figure.Line(1).Y1, 35);
    EXPECT_EQ(figure.Current, 2);
}

TEST_F(FigureTest, PlainTrailIsDrawnOnceAndKeepsItsCount) {
    const fw::COLORREF colour = fw::RGB(200, 0, 0);
    TLineFigure figure(5);
    SteadyDownwards(figure, colour);
    // Six steps draw rows 6 to 11; the sixth reuses record 1 and wipes row 6, which leaves five
    // lines.
    for (int i = 0; i < 6; ++i) figure.Step(dc);
    EXPECT_EQ(surface.Pixel(20, 6), kBlack);
    for (int y = 7; y <= 11; ++y) EXPECT_EQ(surface.Pixel(20, y), colour) << y;
    EXPECT_EQ(surface.Pixel(80, 7), kBlack);  // no mirror images
    EXPECT_EQ(surface.Pixel(20, 93), kBlack);
}

// The lower edge is 1, not 0: 3 - 2 lands on 1 and is kept, while 2 - 2 = 0 is refused and only
// turns the speed round.
TEST(MoveCoordinateTest, StaysWithinOneToTheLimit) {
    struct Case {
        std::int16_t p, v, limit, p_after, v_after;
    };
    const Case cases[] = {
        {5, 3, 10, 8, 3},    // inside
        {8, 2, 10, 10, 2},   // onto the limit
        {9, 2, 10, 9, -2},   // past the limit: reverse, stay
        {3, -2, 10, 1, -2},  // onto 1
        {2, -2, 10, 2, 2},   // to 0: reverse, stay
        {5, 0, 10, 5, 0},    // standing still
        {0, 5, 0, 0, -5},    // width 0: every move leaves the area
        {0, -5, 0, 0, 5},   {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " + " << c.v << " within " << c.limit);
        // MoveCoordinate changes both arguments through references, so it gets copies and the case
        // stays as written.
        std::int16_t p = c.p;
        std::int16_t v = c.v;
        MoveCoordinate(p, v, c.limit);
        EXPECT_EQ(p, c.p_after);
        EXPECT_EQ(v, c.v_after);
    }
}

TEST_F(FigureTest, InAnAreaOfWidthZeroOnlyYMoves) {
    TLineFigure figure(5);
    // Width stays 0, so x starts at 0 / 2 = 0 and each x move is refused: a sum is either below 1
    // or above the limit 0.
    figure.Resize(0, 100);
    int y_moves = 0;
    for (int i = 0; i < 20; ++i) {
        const std::int16_t dx1 = figure.DX1;
        const std::int16_t y1 = figure.Y1;
        // Read before Step, which reloads the count. In such a step DX1 is drawn anew before it is
        // reversed, so the old speed says nothing about the new one.
        const bool new_speeds = figure.SpeedCountdown == 0;
        figure.Step(dc);
        EXPECT_EQ(figure.X1, 0);
        EXPECT_EQ(figure.X2, 0);
        if (!new_speeds) {
            EXPECT_EQ(figure.DX1, -dx1);
        }
        // Counted over all the steps, since a single one may leave y alone: its speed can be 0, or
        // the move can be refused at an edge.
        y_moves += figure.Y1 != y1;
    }
    EXPECT_GT(y_moves, 0);
    // One side being 0 is enough for a restart, even though the height was 100.
    figure.Resize(60, 40);  // a real area: the figure starts again from the centre
    for (int i = 1; i <= figure.Count; ++i)
        EXPECT_EQ(figure.Line(i), (TLineRec{30, 20, 30, 20, 0}));
    EXPECT_EQ(figure.X1, 30);
    EXPECT_EQ(figure.Y2, 20);
}

TEST_F(FigureTest, ResizeScalesTheTrailTruncating) {
    struct Case {
        int w, h;
        TLineRec after;
        std::int16_t x1, y1;
    };
    // From 200 x 100: record (7, 5, 199, 99), end points (101, 33).
    const Case cases[] = {
        {400, 300, {14, 15, 398, 297}, 202, 99},  // twice x, three times y
        {300, 150, {10, 7, 298, 148}, 151, 49},   // 10.5, 7.5, 298.5, 148.5, 151.5, 49.5
        {100, 30, {3, 1, 99, 29}, 50, 9},         // 3.5, 1.5, 99.5, 29.7, 50.5, 9.9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        TLineFigure figure(2);
        // The first size only centres the figure; the second Resize below is the one that scales.
        figure.Resize(200, 100);
        figure.Line(1) = {7, 5, 199, 99, fw::RGB(1, 2, 3)};
        // The end points are kept apart from the ring, so both need values to show that each is
        // scaled.
        figure.X1 = 101;
        figure.Y1 = 33;
        figure.Resize(c.w, c.h);
        TLineRec expected = c.after;
        expected.Color = fw::RGB(1, 2, 3);
        EXPECT_EQ(figure.Line(1), expected);
        // Record 2 was left at the centre (100, 50), which scales to the new centre: 100 * 300 /
        // 200 = 150.
        EXPECT_EQ(
            figure.Line(2),
            (TLineRec{static_cast<std::int16_t>(c.w / 2), static_cast<std::int16_t>(c.h / 2),
                      static_cast<std::int16_t>(c.w / 2), static_cast<std::int16_t>(c.h / 2), 0}));
        EXPECT_EQ(figure.X1, c.x1);
        EXPECT_EQ(figure.Y1, c.y1);
        EXPECT_EQ(figure.Width, c.w);
        EXPECT_EQ(figure.Height, c.h);
    }
}

TEST_F(FigureTest, ResetCollapsesTheTrailAndKeepsColourAndSpeeds) {
    TMirrorFigure figure(29);
    figure.Resize(80, 60);
    // 40 steps go once round the ring of 29 and 11 further, so Current is 12 and a Reset that put
    // it back to 1 would show.
    for (int i = 0; i < 40; ++i) figure.Step(dc);
    const fw::COLORREF colour = figure.Color;
    const std::int16_t speeds[] = {figure.DX1, figure.DY1, figure.DX2, figure.DY2};
    const std::int16_t current = figure.Current;
    const std::int16_t countdowns[] = {figure.ColorCountdown, figure.SpeedCountdown};
    figure.Reset();
    for (int i = 1; i <= 29; ++i) EXPECT_EQ(figure.Line(i), (TLineRec{40, 30, 40, 30, kBlack}));
    EXPECT_EQ(figure.X1, 40);
    EXPECT_EQ(figure.X2, 40);
    EXPECT_EQ(figure.Y1, 30);
    EXPECT_EQ(figure.Y2, 30);
    EXPECT_EQ(figure.Color, colour);
    EXPECT_EQ(figure.DX1, speeds[0]);
    EXPECT_EQ(figure.DY1, speeds[1]);
    EXPECT_EQ(figure.DX2, speeds[2]);
    EXPECT_EQ(figure.DY2, speeds[3]);
    EXPECT_EQ(figure.Current, current);
    EXPECT_EQ(figure.ColorCountdown, countdowns[0]);
    EXPECT_EQ(figure.SpeedCountdown, countdowns[1]);
}

TEST_F(FigureTest, CountIsKeptWithinTheRing) {
    // A count of 0 becomes 1, because Current starts at record 1 and that record must exist.
    const std::pair<int, int> cases[] = {{5, 5}, {29, 29}, {30, 29}, {1000, 29}, {1, 1}, {0, 1}};
    for (const auto& [count, kept] : cases) {
        TLineFigure figure(count);
        EXPECT_EQ(figure.Count, kept) << count;
        EXPECT_EQ(figure.Lines.size(), static_cast<std::size_t>(kept)) << count;
    }
}

}  // namespace
}  // namespace relax
