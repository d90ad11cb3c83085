#pragma once
// The retained client image of a window: every drawing lands here first, the
// screen only ever shows a copy of it.

#include <memory>

#include "framework/gdi/types.h"

namespace fw {

class Surface {
  public:
    Surface(int width, int height);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // New size; the content is lost (the window repaints after a size change).
    void Resize(int width, int height);
    void Fill(COLORREF colour);
    // Fills the rectangle (right and bottom exclusive), clipped to the image.
    void FillRect(const RECT& rect, COLORREF colour);

    int Width() const;
    int Height() const;
    // The colour at (x, y); 0 (black) outside the image.
    COLORREF Pixel(int x, int y) const;

    // The union of everything drawn since the last call, and empty again.
    // The window layer uses it to copy only what changed to the screen.
    RECT TakeDirtyRect();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
    friend Impl& ImplOf(Surface&);
};

}  // namespace fw
