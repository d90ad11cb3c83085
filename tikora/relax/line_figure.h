#pragma once
// A line whose two end points bounce about an area, leaving a trail of its
// last positions: each step wipes out the oldest line in black and draws the
// new one. Colours and speeds come from the program's generator.

#include <cstdint>
#include <span>
#include <vector>

#include "framework/gdi/gdi.h"

namespace relax {

struct TLineRec {
    std::int16_t X1 = 0;
    std::int16_t Y1 = 0;
    std::int16_t X2 = 0;
    std::int16_t Y2 = 0;
    fw::COLORREF Color = 0;
    friend bool operator==(const TLineRec&, const TLineRec&) = default;
};

inline constexpr int kMaxLines = 29;

// p moves by v within 1..limit; a move that would leave it reverses v and
// keeps p.
void MoveCoordinate(std::int16_t& p, std::int16_t& v, std::int16_t limit);

struct Segment {
    int X1, Y1, X2, Y2;
};
// All segments with one solid pen 1 pixel wide, released again before returning.
void DrawSegments(fw::HDC dc, fw::COLORREF colour, std::span<const Segment> segments);

class TLineFigure {
  public:
    // count is kept between 1 and kMaxLines.
    explicit TLineFigure(int count);
    virtual ~TLineFigure();
    TLineFigure(const TLineFigure&) = delete;
    TLineFigure& operator=(const TLineFigure&) = delete;

    // Record i (1 to Count) in its colour, or in black.
    virtual void Draw(fw::HDC dc, int i);
    virtual void Erase(fw::HDC dc, int i);

    // The trail collapses to the centre in black; colour, speeds, count-downs
    // and Current stay.
    void Reset();
    // Scales everything to the new area, or starts from the centre when the
    // figure had no area before.
    void Resize(int w, int h);
    void DrawAll(fw::HDC dc);
    void Step(fw::HDC dc);
    void NewColor();
    void NewSpeeds();

    // The ring is used from index 1, as Current counts.
    TLineRec& Line(int i) { return Lines[static_cast<std::size_t>(i - 1)]; }
    const TLineRec& Line(int i) const { return Lines[static_cast<std::size_t>(i - 1)]; }

    std::vector<TLineRec> Lines;
    std::int16_t Count = 0;
    std::int16_t Width = 0;
    std::int16_t Height = 0;
    std::int16_t X1 = 0;
    std::int16_t Y1 = 0;
    std::int16_t X2 = 0;
    std::int16_t Y2 = 0;
    std::int16_t SpeedRange = 16;
    std::int16_t ColorCountdown = 10;
    std::int16_t SpeedCountdown = 0;
    std::int16_t DX1 = 0;
    std::int16_t DY1 = 0;
    std::int16_t DX2 = 0;
    std::int16_t DY2 = 0;
    std::int16_t Current = 1;
    fw::COLORREF Color = 0;
    bool Paused = false;
};

}  // namespace relax
