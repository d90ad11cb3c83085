/*
 * Moves a line's two end points about and keeps their last positions in a ring of records. Step
 * carries the work: it wipes the record at Current, renews colour and speeds when their
 * count-downs run out, moves the four coordinates, then stores and draws the new record. Draw and
 * Erase are virtual, so Step and DrawAll also serve derived figures. Until Resize gives an area,
 * the limits are 0 and no coordinate can move.
 */
#include "relax/line_figure.h"

#include <algorithm>

#include "relax/random.h"

namespace relax {
namespace {

constexpr fw::COLORREF kBlack = fw::RGB(0, 0, 0);

// Exact truncation of value * to / from; from is not 0.
std::int16_t Scale(std::int16_t value, int to, int from) {
    // Multiplied in 64 bits before dividing: 101 going from width 200 to 300 is 30300 / 200 = 151.
    return static_cast<std::int16_t>(std::int64_t{value} * to / from);
}

// Red, green and blue drawn in this order.
fw::COLORREF RandomColor() {
    // Separate statements fix the order of the draws; as arguments of one call it would be
    // unspecified.
    const std::uint16_t r = ProgramRandom().Next(256);
    const std::uint16_t g = ProgramRandom().Next(256);
    const std::uint16_t b = ProgramRandom().Next(256);
    return fw::RGB(r, g, b);
}

void DrawRecord(fw::HDC dc, const TLineRec& r, fw::COLORREF colour) {
    const Segment line[] = {{r.X1, r.Y1, r.X2, r.Y2}};
    DrawSegments(dc, colour, line);
}

}  // namespace

void MoveCoordinate(std::int16_t& p, std::int16_t& v, std::int16_t limit) {
    const int next = p + v;
    if (next < 1 || next > limit)
        v = static_cast<std::int16_t>(-v);
    else
        p = static_cast<std::int16_t>(next);
}

void DrawSegments(fw::HDC dc, fw::COLORREF colour, std::span<const Segment> segments) {
    const fw::HPEN pen = fw::CreatePen(fw::PS_SOLID, 1, colour);
    {
        // The guard's block ends before DeleteObject, so the pen is deselected before it is
        // deleted.
        const fw::SelectGuard<fw::HPEN> selected(dc, pen);
        for (const Segment& s : segments) {
            fw::MoveTo(dc, s.X1, s.Y1);
            fw::LineTo(dc, s.X2, s.Y2);
        }
    }
    fw::DeleteObject(pen);
}

// Lines is declared before Count and so is initialised first; Color takes three numbers from the
// shared generator.
TLineFigure::TLineFigure(int count)
    : Lines(static_cast<std::size_t>(std::clamp(count, 1, kMaxLines))),
      Count(static_cast<std::int16_t>(Lines.size())),
      Color(RandomColor()) {}

TLineFigure::~TLineFigure() = default;

void TLineFigure::Draw(fw::HDC dc, int i) {
    DrawRecord(dc, Line(i), Line(i).Color);
}

void TLineFigure::Erase(fw::HDC dc, int i) {
    DrawRecord(dc, Line(i), kBlack);
}

void TLineFigure::Reset() {
    const auto a = static_cast<std::int16_t>(Width / 2);
    const auto b = static_cast<std::int16_t>(Height / 2);
    std::fill(Lines.begin(), Lines.end(), TLineRec{a, b, a, b, kBlack});
    X1 = X2 = a;
    Y1 = Y2 = b;
}

void TLineFigure::Resize(int w, int h) {
    if (Width == 0 || Height == 0) {
        Width = static_cast<std::int16_t>(w);
        Height = static_cast<std::int16_t>(h);
        Reset();
        return;
    }
    // Scaling needs the old Width and Height, so they are replaced last. Speeds are not scaled.
    X1 = Scale(X1, w, Width);
    X2 = Scale(X2, w, Width);
    Y1 = Scale(Y1, h, Height);
    Y2 = Scale(Y2, h, Height);
    for (TLineRec& r : Lines) {
        r.X1 = Scale(r.X1, w, Width);
        r.X2 = Scale(r.X2, w, Width);
        r.Y1 = Scale(r.Y1, h, Height);
        r.Y2 = Scale(r.Y2, h, Height);
    }
    Width = static_cast<std::int16_t>(w);
    Height = static_cast<std::int16_t>(h);
}

void TLineFigure::DrawAll(fw::HDC dc) {
    for (int i = 1; i <= Count; ++i) Draw(dc, i);
}

void TLineFigure::Step(fw::HDC dc) {
    Erase(dc, Current);
    // Tested below 0, so a count-down of 10 lasts eleven steps (10 to 0). The colour is drawn
    // before the speeds; swapping them would change the replayed sequence.
    if (ColorCountdown < 0) NewColor();
    if (SpeedCountdown == 0) NewSpeeds();
    MoveCoordinate(X1, DX1, Width);
    MoveCoordinate(X2, DX2, Width);
    MoveCoordinate(Y1, DY1, Height);
    MoveCoordinate(Y2, DY2, Height);
    Line(Current) = TLineRec{X1, Y1, X2, Y2, Color};
    Draw(dc, Current);
    Current = static_cast<std::int16_t>(Current == Count ? 1 : Current + 1);
    --ColorCountdown;
    --SpeedCountdown;
}

void TLineFigure::NewColor() {
    ColorCountdown = 10;
    Color = RandomColor();
}

void TLineFigure::NewSpeeds() {
    const auto speed = [this] {
        // With SpeedRange 16 this gives -8 to 7.
        return static_cast<std::int16_t>(
            ProgramRandom().Next(static_cast<std::uint16_t>(SpeedRange)) - SpeedRange / 2);
    };
    DX1 = speed();
    DX2 = speed();
    DY1 = speed();
    DY2 = speed();
    // An even number from 2 to 20, so counting down by one meets 0 exactly.
    SpeedCountdown = static_cast<std::int16_t>(2 * (ProgramRandom().Next(10) + 1));
}

}  // namespace relax
