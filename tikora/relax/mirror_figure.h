#pragma once
// The line figure drawn four times, mirrored about the vertical and the
// horizontal centre line of its area.

#include "relax/line_figure.h"

namespace relax {

class TMirrorFigure : public TLineFigure {
  public:
    using TLineFigure::TLineFigure;

    void Draw(fw::HDC dc, int i) override;
    void Erase(fw::HDC dc, int i) override;

  private:
    void DrawMirrored(fw::HDC dc, int i, fw::COLORREF colour);
};

}  // namespace relax
