#pragma once
// The objects behind the handles. Only this layer's .cpp files see them.

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <algorithm>

#include "framework/gdi/gdi.h"
#include "framework/gdi/text_masks.h"

namespace fw {

struct Surface::Impl {
    QImage image;
    RECT dirty{};
    void Touch(const RECT& r);
};

Surface::Impl& ImplOf(Surface& surface);

// Counts how many contexts an object is selected into; deletion waits for 0.
class Selectable {
  public:
    int selections = 0;
    bool stock = false;
};

class Pen : public Selectable {
  public:
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

class Font : public Selectable {
  public:
    explicit Font(const QFont& f)
        : font(f),
          metrics(f),
          overhang(std::max(-metrics.minLeftBearing(), 0) +
                   std::max(-metrics.minRightBearing(), 0) + 1) {}
    QFont font;
    QFontMetrics metrics;  // measured once: every TextOut needs them
    int overhang;          // how far glyphs may reach beyond their advance
    TextMasks masks;       // the texts drawn in this font so far
};

class Bitmap : public Selectable {
  public:
    QImage image;
};

class DeviceContext {
  public:
    enum class Kind { SurfaceDc, Memory, Information };
    Kind kind = Kind::Information;
    Surface* surface = nullptr;  // SurfaceDc only
    HPEN pen = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;  // Memory only
    COLORREF text_colour = RGB(0, 0, 0);
    COLORREF bk_colour = RGB(255, 255, 255);
    int bk_mode = OPAQUE;
    POINT position{};
};

}  // namespace fw
