#pragma once
// "Relax mal !": an MDI child in which a trail of lines bounces about on
// black. Open, it animates the mirrored figure of 29 lines; minimised, the
// plain figure of 5 lines in its small form. Left button pauses or continues
// the figure shown, right button clears the window and starts it again from
// the centre.

#include <memory>

#include "clockbase/no_icon_window.h"
#include "relax/line_figure.h"
#include "relax/mirror_figure.h"

namespace relax {

class TRelaxWindow : public tikora::TNoIconWindow {
  public:
    TRelaxWindow(fw::Window* parent, const char* title);
    ~TRelaxWindow() override;

    void Tick() override;

    // The figure animated now: one of the two below.
    TLineFigure* Figure = nullptr;
    std::unique_ptr<TMirrorFigure> Mirrored;
    std::unique_ptr<TLineFigure> Plain;
    bool WasMinimised = false;  // at the last WM_SIZE

  protected:
    void Paint(fw::HDC dc, fw::PAINTSTRUCT& ps) override;
    void WMSize(fw::Msg& msg) override;
    void WMLButtonDown(fw::Msg& msg) override;
    void WMRButtonDown(fw::Msg& msg) override;
};

}  // namespace relax
