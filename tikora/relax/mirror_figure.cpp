/*
 * Draws each record as four segments with one pen. The base class's Step and DrawAll reach these
 * overrides through virtual calls, so moving, colouring and the ring stay as they are.
 */
#include "relax/mirror_figure.h"

namespace relax {

void TMirrorFigure::Draw(fw::HDC dc, int i) {
    DrawMirrored(dc, i, Line(i).Color);
}

void TMirrorFigure::Erase(fw::HDC dc, int i) {
    DrawMirrored(dc, i, fw::RGB(0, 0, 0));
}

void TMirrorFigure::DrawMirrored(fw::HDC dc, int i, fw::COLORREF colour) {
    const TLineRec& r = Line(i);
    const int w = Width;
    const int h = Height;
    // In an area 100 wide, x 10 mirrors to 90.
    const Segment lines[] = {
        {r.X1, r.Y1, r.X2, r.Y2},
        {w - r.X1, r.Y1, w - r.X2, r.Y2},
        {r.X1, h - r.Y1, r.X2, h - r.Y2},
        {w - r.X1, h - r.Y1, w - r.X2, h - r.Y2},
    };
    DrawSegments(dc, colour, lines);
}

}  // namespace relax
