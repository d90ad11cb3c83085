#pragma once
// The objects behind the handles. Only this layer's .cpp files see them.

#include "framework/internal/framework_internal.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <memory>
#include <utility>

#include "framework/gdi/dib.h"
#include "framework/gdi/gdi.h"
#include "text_masks.h"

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
          height(metrics.height()),
          overhang(std::max(-metrics.minLeftBearing(), 0) +
                   std::max(-metrics.minRightBearing(), 0) + 1) {}
    QFont font;
    QFontMetrics metrics;  // measured once: every TextOut needs them
    int height;            // the cell's, kept: asking the metrics finds the font engine
    int overhang;          // how far glyphs may reach beyond their advance
    TextMasks masks;       // the texts drawn in this font so far
};

// The pixels of a bitmap made from a device-independent bitmap, kept as it
// gave them (at 8 bits a quarter of the display format's size).
struct DibPixels {
    DibLayout layout;
    std::unique_ptr<std::uint8_t[]> rows;  // layout.row_bytes * layout.height bytes
};

// A bitmap in the display format, or one that keeps the rows of a
// device-independent bitmap: a blit looks up the colours of what it copies,
// as a palette device would, and drawing into it converts it once to the
// display format first, so that every drawing operation works on exact pixels.
class Bitmap : public Selectable {
  public:
    Bitmap() = default;
    explicit Bitmap(QImage image) : image_(std::move(image)) {}
    explicit Bitmap(DibPixels dib) : dib_(std::move(dib)) {}

    int Width() const { return dib_.rows ? dib_.layout.width : image_.width(); }
    int Height() const { return dib_.rows ? dib_.layout.height : image_.height(); }
    // The kept rows; null in the display format.
    const DibPixels* Dib() const { return dib_.rows ? &dib_ : nullptr; }
    // The pixels in the display format, converted from the kept rows the
    // first time (null, and the rows kept, when there is no memory for them).
    QImage& Image();

  private:
    DibPixels dib_;
    QImage image_;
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
