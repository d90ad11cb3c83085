// Lines and text, aliased, into whatever a context draws into.

#include <QPainter>
#include <algorithm>

#include "framework/gdi/font_mapping.h"
#include "framework/gdi/gdi.h"
#include "framework/gdi/limits.h"
#include "framework/gdi/object_registry.h"

namespace fw {

POINT MoveTo(HDC dc, int x, int y) {
    if (!IsLive(dc)) return {};
    return std::exchange(dc->position, POINT{x, y});
}

bool LineTo(HDC dc, int x, int y) {
    if (!IsLive(dc)) return false;
    const POINT from = std::exchange(dc->position, POINT{x, y});
    QImage* target = TargetOf(dc);
    if (target == nullptr) return false;
    const Pen& pen = *dc->pen;
    if (pen.style == PS_NULL) return true;
    if (target->isNull()) return true;  // no client area: everything is clipped

    QPainter painter(target);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(
        QPen(ToColor(pen.colour), pen.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Qt draws nothing for a zero-length line; a point with a round pen is the dot.
    // Qt centres it on the pixel's corner, which leaves odd widths one pixel
    // short; on the pixel's centre they get their full width.
    if (from == POINT{x, y}) {
        const double centre = pen.width > 1 && pen.width % 2 == 1 ? 0.5 : 0.0;
        painter.drawPoint(QPointF(x + centre, y + centre));
    } else {
        painter.drawLine(from.x, from.y, x, y);
    }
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
    const QString s = FromAnsi(text, count);
    const Font& font = *dc->font;
    // Shaping the text for its exact advance costs as much as drawing it, so
    // the transparent case (every clock digit) bounds it by the widest glyph.
    const bool opaque = dc->bk_mode == OPAQUE;
    const int advance =
        opaque ? font.metrics.horizontalAdvance(s) : count * font.metrics.maxWidth();
    const QRect cell(x, y, advance, font.metrics.height());

    QPainter painter(target);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    if (opaque) painter.fillRect(cell, ToColor(dc->bk_colour));
    painter.setFont(font.font);
    painter.setPen(ToColor(dc->text_colour));
    painter.drawText(QPoint(x, y + font.metrics.ascent()), s);
    Touch(dc, {cell.left() - font.overhang, cell.top() - 1, cell.right() + 1 + font.overhang,
               cell.bottom() + 2});
    return true;
}

bool TextOut(HDC dc, int x, int y, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(kMaxSide)) return false;
    return TextOut(dc, x, y, text.data(), static_cast<int>(text.size()));
}

bool GetTextExtentPoint(HDC dc, const char* text, int count, SIZE& size) {
    if (!IsLive(dc) || count < 0 || (text == nullptr && count > 0)) return false;
    const QFontMetrics& metrics = dc->font->metrics;
    size = {metrics.horizontalAdvance(FromAnsi(text, count)), metrics.height()};
    return true;
}

}  // namespace fw
