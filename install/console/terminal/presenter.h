#pragma once
// The console's Display on the terminal: sends only what changed since the
// last presentation, through curses.

#include <chrono>
#include <cstdio>

#include "console/console.h"
#include "console/terminal/attribute_look.h"

namespace console::terminal {

class Presenter final : public Display {
  public:
    // curses must be set up on the terminal that `out` writes to.
    Presenter(FILE* out, bool utf8, Colours colours);

    void Present(const Grid& grid, const CursorView& cursor) override;
    // Bells in a row each get a moment of their own: a terminal merges
    // bells that come together into one.
    void Bell() override;
    // For a program's run: the normal screen, cleared for the program.
    void Suspend() override;
    void Resume() override;

    // The normal screen and modes back, as they were before the program.
    void Leave();
    // After Leave: the normal screen cleared, what it showed moved up into
    // the terminal's history, the cursor at the top left.
    void CleanNormalScreen();
    // After Leave: the grid's rows on a clean normal screen in their
    // colours, blank rows and row ends in the start-up look left out, so
    // that a program's last screen stays readable.
    void WriteOnNormalScreen(const Grid& grid, std::uint8_t normattr);

    // The terminal has its new size, and curses knows it. Below 80 x 25 a
    // one-line notice stands in for the grid, which is kept and drawn again
    // in full once the terminal is large enough.
    void Resized(int width, int height);
    bool TooSmall() const { return too_small_; }

  private:
    void Draw(const Grid& grid, const CursorView& cursor);
    void Repaint();
    void ShowTooSmall(int width);
    void Update(const CursorView& cursor);
    bool StageShifts(const Grid& grid);
    bool ErasableBlank(Cell cell) const;
    void Put(int row, int column, Cell cell);
    void Shape(CursorShape shape);
    void TerminalsOwnLook();

    FILE* out_;
    bool utf8_;
    Colours colours_;
    char* solid_cursor_ = nullptr;
    bool can_delete_ = false;
    bool erases_in_colour_ = false;
    Grid shown_{};  // what the terminal shows, when valid_
    bool valid_ = false;
    Grid latest_{};  // what was presented last, shown or not
    CursorView latest_cursor_{};
    bool presented_ = false;
    bool too_small_ = false;
    bool first_picture_ = true;  // curses has drawn nothing yet
    CursorShape shape_ = CursorShape::Normal;
    bool shape_known_ = false;
    std::chrono::steady_clock::time_point last_bell_{};
};

}  // namespace console::terminal
