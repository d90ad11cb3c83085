// Lines and text, aliased, into whatever a context draws into.

#include <algorithm>

#include "font_mapping.h"
#include "framework/gdi/gdi.h"
#include "framework/gdi/limits.h"
#include "object_registry.h"
#include "thin_lines.h"
#include "wide_lines.h"

namespace fw {

POINT MoveTo(HDC dc, int x, int y) {
    if (!IsLive(dc)) return {};
    // Returns the old position, so a caller can put it back later. LineTo starts from the one
    // stored here.
    return std::exchange(dc->position, POINT{x, y});
}

bool LineTo(HDC dc, int x, int y) {
    if (!IsLive(dc)) return false;
    // The position moves before anything can end the call, so a chain of lines continues from the
    // right point even where a null pen or a missing target means nothing is drawn.
    const POINT from = std::exchange(dc->position, POINT{x, y});
    QImage* target = TargetOf(dc);
    if (target == nullptr) return false;
    const Pen& pen = *dc->pen;
    if (pen.style == PS_NULL) return true;
    if (target->isNull()) return true;  // no client area: everything is clipped

    const QRgb colour = qRgb(GetRValue(pen.colour), GetGValue(pen.colour), GetBValue(pen.colour));
    if (pen.width > 1)
        FillWideLine(*target, from, {x, y}, pen.width, colour);
    else
        DrawThinLine(*target, from, {x, y}, colour);
    // Widens the touched area for the pen's thickness and rounding. Width 5 gives a reach of 4: a
    // line from (10,10) to (20,10) touches 6 to 25 across and 6 to 15 down, right and bottom
    // exclusive.
    const int reach = pen.width / 2 + 2;
    Touch(dc, {std::min(from.x, x) - reach, std::min(from.y, y) - reach,
               std::max(from.x, x) + reach + 1, std::max(from.y, y) + reach + 1});
    return true;
}

bool TextOut(HDC dc, int x, int y, const char* text, int count) {
    if (!IsLive(dc) || count < 0 || (text == nullptr && count > 0)) return false;
    QImage* target = TargetOf(dc);
    if (target == nullptr) return false;
    if (count == 0 || target->isNull()) return true;
    Font& font = *dc->font;
    // The mask is independent of position; x and y are added only when it is painted.
    const TextMask& mask = font.masks.Of(font.font, font.metrics, std::string_view(text, count));
    const RECT cell{x, y, x + mask.advance, y + font.height};
    if (dc->bk_mode == OPAQUE) {
        const QRgb fill =
            qRgb(GetRValue(dc->bk_colour), GetGValue(dc->bk_colour), GetBValue(dc->bk_colour));
        // Clipped because the loop writes straight into scan lines. Wholly outside the target the
        // rectangle is empty, with bottom above top, and no row is visited. QRect's right() is the
        // last column itself, hence the + 1 in the fill.
        const QRect area = QRect(x, y, mask.advance, font.height).intersected(target->rect());
        for (int row = area.top(); row <= area.bottom(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(target->scanLine(row));
            std::fill(line + area.left(), line + area.right() + 1, fill);
        }
    }
    const COLORREF ink = dc->text_colour;
    // The ink goes on after the background, which would otherwise cover it.
    PaintTextMask(*target, mask, x, y, qRgb(GetRValue(ink), GetGValue(ink), GetBValue(ink)));
    Touch(dc, cell);
    // Ink can reach beyond the cell, as slanted letters do, so its box is touched as well. Text
    // without ink, such as blanks, has no runs and needs only the cell.
    if (!mask.runs.empty())
        Touch(dc, {x + mask.ink.left, y + mask.ink.top, x + mask.ink.right, y + mask.ink.bottom});
    return true;
}

bool TextOut(HDC dc, int x, int y, std::string_view text) {
    // Tested before the narrowing to int, by which a length of 2^32 + 5 would turn into 5.
    if (text.size() > static_cast<std::size_t>(kMaxSide)) return false;
    return TextOut(dc, x, y, text.data(), static_cast<int>(text.size()));
}

bool GetTextExtentPoint(HDC dc, const char* text, int count, SIZE& size) {
    if (!IsLive(dc) || count < 0 || (text == nullptr && count > 0)) return false;
    const Font& font = *dc->font;
    // Measures without needing a target, so it also works in an information context. The height is
    // the font's cell height whatever the text, even an empty one.
    size = {font.metrics.horizontalAdvance(FromAnsi(text, count)), font.height};
    return true;
}

bool PrepareText(HFONT font, std::string_view characters) {
    if (!IsLive(font)) return false;
    // Works on the same masks that TextOut draws from.
    font->masks.Prepare(font->font, font->metrics, characters);
    return true;
}

}  // namespace fw
