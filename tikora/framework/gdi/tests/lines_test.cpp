#include <gtest/gtest.h>

#include <ostream>

#include <QImage>
#include <QPainter>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "framework/gdi/gdi.h"
#include "surface_fixture.h"

namespace fw {
namespace {

using testing::SurfaceTest;

TEST_F(SurfaceTest, ThinLineCoversBothEnds) {
    Line(1, RGB(255, 255, 255), {2, 4}, {6, 4});
    for (int x = 2; x <= 6; ++x) EXPECT_EQ(surface.Pixel(x, 4), RGB(255, 255, 255)) << x;
    EXPECT_EQ(surface.Pixel(1, 4), 0u);
    EXPECT_EQ(surface.Pixel(7, 4), 0u);
    EXPECT_EQ(surface.Pixel(4, 3), 0u);
}

TEST_F(SurfaceTest, LinesContinueFromTheCurrentPosition) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    HPEN old = SelectObject(dc, pen);
    EXPECT_EQ(MoveTo(dc, 1, 1), (POINT{0, 0}));
    LineTo(dc, 10, 1);
    LineTo(dc, 10, 9);
    SelectObject(dc, old);
    DeleteObject(pen);
    EXPECT_EQ(surface.Pixel(5, 1), RGB(0, 255, 0));
    EXPECT_EQ(surface.Pixel(10, 5), RGB(0, 255, 0));
    EXPECT_EQ(MoveTo(dc, 0, 0), (POINT{10, 9}));
}

TEST_F(SurfaceTest, NullPenDrawsNothingButMoves) {
    HPEN pen = CreatePen(PS_NULL, 3, RGB(255, 255, 255));
    HPEN old = SelectObject(dc, pen);
    MoveTo(dc, 1, 1);
    EXPECT_TRUE(LineTo(dc, 9, 9));
    EXPECT_EQ(MoveTo(dc, 0, 0), (POINT{9, 9}));
    SelectObject(dc, old);
    DeleteObject(pen);
    EXPECT_TRUE(Lit().empty());
}

// One-pixel lines are drawn without Qt, yet must give the pixels of Qt's
// aliased one-pixel pen with round caps, the pen the windows were drawn
// with: every slope, both directions, zero length, and ends beyond the image.
QImage QtLine(POINT from, POINT to, int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (from == to)
        p.drawPoint(from.x, from.y);
    else
        p.drawLine(from.x, from.y, to.x, to.y);
    return image;
}

class ThinLikeQt : public SurfaceTest {
  protected:
    static constexpr int kSide = 24;
    ThinLikeQt() : SurfaceTest(kSide, kSide) {}

    // The pixels where ours and Qt's differ, after drawing ours in white and
    // erasing it again.
    int Differences(POINT from, POINT to) {
        const QImage expected = QtLine(from, to, surface.Width());
        Line(1, RGB(255, 255, 255), from, to);
        int differ = 0;
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if ((surface.Pixel(x, y) != 0) != (qRed(expected.pixel(x, y)) != 0)) ++differ;
        Line(1, RGB(0, 0, 0), from, to);
        return differ;
    }
};

TEST_F(ThinLikeQt, EveryEndAroundSomeStartsInAndOutsideTheImage) {
    for (POINT from : {POINT{11, 11}, POINT{0, 0}, POINT{23, 6}, POINT{-5, 9}, POINT{30, 27}})
        for (int y = -6; y < kSide + 6; ++y)
            for (int x = -6; x < kSide + 6; ++x)
                ASSERT_EQ(Differences(from, {x, y}), 0)
                    << from.x << "," << from.y << " to " << x << "," << y;
}

class LongThinLikeQt : public SurfaceTest {
  protected:
    LongThinLikeQt() : SurfaceTest(100, 100) {}
};

// Long lines at every degree, as a second hand sweeps its dial.
TEST_F(LongThinLikeQt, EveryDegreeOfADial) {
    const POINT centre{50, 47};
    for (int degree = 0; degree < 360; ++degree) {
        const double a = degree * std::numbers::pi / 180;
        const POINT tip{centre.x + static_cast<int>(std::lround(44 * std::sin(a))),
                        centre.y - static_cast<int>(std::lround(44 * std::cos(a)))};
        const QImage expected = QtLine(centre, tip, 100);
        Line(1, RGB(255, 0, 0), centre, tip);
        std::vector<POINT> qt_lit;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (qRed(expected.pixel(x, y)) != 0) qt_lit.push_back({x, y});
        const std::vector<POINT> lit = Lit();
        ASSERT_TRUE(std::equal(lit.begin(), lit.end(), qt_lit.begin(), qt_lit.end()))
            << "degree " << degree;
        Line(1, RGB(0, 0, 0), centre, tip);
    }
}

struct Stroke {
    int width;
    POINT from;
    POINT to;
};
void PrintTo(const Stroke& c, std::ostream* os) {
    *os << "width " << c.width;
}

class RedrawInBlack : public SurfaceTest, public ::testing::WithParamInterface<Stroke> {};

// Hands are erased by drawing them again in black: nothing may be left over.
// The dirty rectangle must hold the whole line, or the screen misses some.
TEST_P(RedrawInBlack, LeavesNothing) {
    const Stroke s = GetParam();
    surface.TakeDirtyRect();
    Line(s.width, RGB(127, 255, 255), s.from, s.to);
    EXPECT_FALSE(Lit().empty());
    const RECT dirty = surface.TakeDirtyRect();
    for (POINT p : Lit())
        EXPECT_TRUE(p.x >= dirty.left && p.x < dirty.right && p.y >= dirty.top &&
                    p.y < dirty.bottom)
            << "outside the dirty rectangle: " << p.x << "," << p.y;
    Line(s.width, RGB(0, 0, 0), s.from, s.to);
    EXPECT_TRUE(Lit().empty()) << "width " << s.width << " left " << Lit().size() << " pixels";
}

INSTANTIATE_TEST_SUITE_P(Strokes, RedrawInBlack,
                         ::testing::Values(Stroke{1, {8, 8}, {14, 3}}, Stroke{2, {8, 8}, {1, 13}},
                                           Stroke{3, {8, 8}, {8, 1}}, Stroke{3, {8, 8}, {3, 11}},
                                           Stroke{4, {1, 1}, {15, 1}}, Stroke{6, {8, 8}, {8, 8}},
                                           Stroke{2, {0, 0}, {0, 0}}, Stroke{5, {-3, 4}, {20, 9}}),
                         [](const auto& info) {
                             return "width" + std::to_string(info.param.width) + "_" +
                                    std::to_string(info.index);
                         });

class RoundDot : public SurfaceTest, public ::testing::WithParamInterface<int> {};

// A zero-length line with a wide pen is a disc of the pen's width.
TEST_P(RoundDot, IsADiscOfThePenWidth) {
    const int width = GetParam();
    Line(width, RGB(0, 0, 255), {8, 8}, {8, 8});
    const auto lit = Lit();
    ASSERT_FALSE(lit.empty());
    const auto [min_x, max_x] =
        std::minmax_element(lit.begin(), lit.end(), [](POINT a, POINT b) { return a.x < b.x; });
    const auto [min_y, max_y] =
        std::minmax_element(lit.begin(), lit.end(), [](POINT a, POINT b) { return a.y < b.y; });
    const int across = max_x->x - min_x->x + 1;
    const int down = max_y->y - min_y->y + 1;
    EXPECT_EQ(across, width);
    EXPECT_EQ(down, width);
    EXPECT_EQ(surface.Pixel(8, 8), RGB(0, 0, 255));
    if (width % 2 == 1) {
        // An odd width has a middle pixel: the point itself.
        EXPECT_EQ(min_x->x, 8 - width / 2);
        EXPECT_EQ(min_y->y, 8 - width / 2);
    }
    if (width >= 5) {
        // Round, not square: the corners of the bounding box stay dark.
        EXPECT_LT(static_cast<int>(lit.size()), across * down);
        EXPECT_EQ(surface.Pixel(min_x->x, min_y->y), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, RoundDot, ::testing::Values(2, 3, 5, 6, 7));

int qt_messages = 0;

// A window shrunk to no client area still ticks: drawing there does nothing,
// and says nothing, however often it happens.
TEST(EmptySurface, DrawingIsClippedAwayQuietly) {
    qt_messages = 0;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString&) { ++qt_messages; });
    for (SIZE size : {SIZE{0, 0}, SIZE{9, 0}, SIZE{0, 9}}) {
        Surface surface(size.cx, size.cy);
        HDC dc = CreateSurfaceDC(surface);
        MoveTo(dc, 1, 1);
        EXPECT_TRUE(LineTo(dc, 4, 4));
        EXPECT_TRUE(LineTo(dc, 4, 4));
        EXPECT_EQ(MoveTo(dc, 0, 0), (POINT{4, 4}));
        EXPECT_TRUE(TextOut(dc, 0, 0, "8"));
        EXPECT_TRUE(surface.TakeDirtyRect().Empty());
        DeleteDC(dc);
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(qt_messages, 0);
}

}  // namespace
}  // namespace fw
