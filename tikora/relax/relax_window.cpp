/*
 * Passes window messages and ticks to whichever of two figures is current. WMSize makes that
 * choice, and the other figure keeps its state untouched.
 */
#include "relax/relax_window.h"

namespace relax {

// Mirrored is declared before Plain, so it is built first and takes the generator's first three
// numbers for its colour.
TRelaxWindow::TRelaxWindow(fw::Window* parent, const char* title)
    : TNoIconWindow(parent, title),
      Mirrored(std::make_unique<TMirrorFigure>(29)),
      Plain(std::make_unique<TLineFigure>(5)) {
    Figure = Mirrored.get();
}

TRelaxWindow::~TRelaxWindow() = default;

void TRelaxWindow::WMSize(fw::Msg& msg) {
    TNoIconWindow::WMSize(msg);
    InvalidateRect(true);
    const bool minimised = IsIconic();
    if (minimised && !WasMinimised) {
        WasMinimised = true;
        Figure = Plain.get();
    } else if (!minimised && WasMinimised) {
        WasMinimised = false;
        Figure = Mirrored.get();
    }
    // Comes after the switch, so the new size reaches only the figure now shown.
    Figure->Resize(fw::LoWord(msg.LParam), fw::HiWord(msg.LParam));
}

void TRelaxWindow::Paint(fw::HDC dc, fw::PAINTSTRUCT& /*ps*/) {
    Figure->DrawAll(dc);
}

void TRelaxWindow::Tick() {
    if (Figure->Paused) return;
    const fw::HDC dc = GetDC();
    Figure->Step(dc);
    ReleaseDC(dc);
}

void TRelaxWindow::WMLButtonDown(fw::Msg& /*msg*/) {
    Figure->Paused = !Figure->Paused;
}

void TRelaxWindow::WMRButtonDown(fw::Msg& /*msg*/) {
    InvalidateRect(true);
    Figure->Reset();
}

}  // namespace relax
