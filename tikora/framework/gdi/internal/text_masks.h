#pragma once
// What a text lights in a font, taken once from Qt's own aliased drawing of
// it and kept with the font: drawing the text again is a few row fills, with
// the very pixels Qt would draw (aliased glyphs at whole-pixel positions look
// the same wherever they stand). Framework-internal.

#include "framework/internal/framework_internal.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/gdi/types.h"

namespace fw {

struct TextMask {
    struct Run {
        int y;      // from the top of the cell
        int first;  // from the left of the cell, both ends lit
        int last;
    };
    int advance = 0;  // width of the text's cell
    RECT ink{};       // bounds of the lit pixels, from the cell's top-left corner
    std::vector<Run> runs;
};

class TextMasks {
  public:
    // The mask of `text` (the window's own bytes, `FromAnsi` reads them) in
    // `font`, made on first use.
    const TextMask& Of(const QFont& font, const QFontMetrics& metrics, std::string_view text);
    // The masks of each of `characters` alone, made now: a window that knows
    // its texts pays for their first drawing when it makes its font, not on
    // the ticks that first show them.
    void Prepare(const QFont& font, const QFontMetrics& metrics, std::string_view characters);

  private:
    // Found by the bytes: a text drawn again costs no conversion.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, TextMask, Hash, std::equal_to<>> masks_;
};

// How many masks have been made so far, in every font (for tests).
int TextMasksMade();

// Lights the mask's pixels with `colour`, its cell's top-left corner at (x, y);
// clipped to the image (Format_RGB32).
void PaintTextMask(QImage& image, const TextMask& mask, int x, int y, QRgb colour);

}  // namespace fw
