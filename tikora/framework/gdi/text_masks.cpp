/*
 * Turns a text into horizontal runs of lit pixels and paints it by filling those runs.
 * TextMasks::Of looks a text up by its bytes; on a miss, Measure lets Qt draw it white on black
 * and collects the runs, which are then kept. PaintTextMask needs neither font nor painter, only
 * the mask, a place and a colour, so repeating a text in black at the same place covers exactly
 * the same pixels.
 */
#include "text_masks.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "font_mapping.h"

namespace fw {
namespace {

// A font is asked for the few texts a window shows (digits, a colon); one
// that is asked for many more starts afresh rather than grow without end.
constexpr std::size_t kMasksPerFont = 128;

// Goes up with each measurement and is never reset, for all fonts together.
int masks_made = 0;

TextMask Measure(const QFont& font, const QFontMetrics& metrics, const QString& text) {
    ++masks_made;
    TextMask mask;
    mask.advance = metrics.horizontalAdvance(text);
    // Room for glyphs that reach beyond their cell on any side.
    const int margin = metrics.maxWidth() + 2;
    // The margin is added on both sides: an advance of 15 and a margin of 32 give 15 + 64 = 79
    // columns.
    QImage image(mask.advance + 2 * margin, metrics.height() + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QPoint(margin, margin + metrics.ascent()), text);
    }
    const QRgb black = qRgb(0, 0, 0);
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (line[x] == black) continue;
            int end = x;
            while (end + 1 < width && line[end + 1] != black) ++end;
            // Stored relative to the top left of the cell, so ink left of it or above it gets
            // negative numbers. The last pixel of a run is included.
            mask.runs.push_back({y - margin, x - margin, end - margin});
            x = end;
        }
    }
    if (!mask.runs.empty()) {
        // Runs are collected from the top row down, so the first and last give the vertical
        // extent; left and right need a pass over all of them. Without runs, the mask's ink stays
        // as it was initialised.
        RECT ink{mask.runs.front().first, mask.runs.front().y, 0, mask.runs.back().y + 1};
        ink.right = ink.left;
        for (const TextMask::Run& r : mask.runs) {
            ink.left = std::min(ink.left, r.first);
            ink.right = std::max(ink.right, r.last + 1);
        }
        mask.ink = ink;
    }
    return mask;
}

}  // namespace

// The reference is into the cache, so a later call that clears the cache leaves it dangling.
const TextMask& TextMasks::Of(const QFont& font, const QFontMetrics& metrics,
                              std::string_view text) {
    const auto found = masks_.find(text);
    if (found != masks_.end()) return found->second;
    if (masks_.size() >= kMasksPerFont) masks_.clear();
    const QString shown = FromAnsi(text.data(), static_cast<int>(text.size()));
    return masks_.emplace(std::string(text), Measure(font, metrics, shown)).first->second;
}

void TextMasks::Prepare(const QFont& font, const QFontMetrics& metrics,
                        std::string_view characters) {
    // One entry per byte, the same key that drawing this single character looks up later.
    for (std::size_t i = 0; i < characters.size(); ++i) Of(font, metrics, characters.substr(i, 1));
}

int TextMasksMade() {
    return masks_made;
}

void PaintTextMask(QImage& image, const TextMask& mask, int x, int y, QRgb colour) {
    if (mask.runs.empty() || image.isNull()) return;
    // The rows once: scanLine would check for sharing on every run.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int width = image.width();
    const int height = image.height();
    for (const TextMask::Run& r : mask.runs) {
        const int row = y + r.y;
        if (row < 0 || row >= height) continue;
        const int first = std::max(x + r.first, 0);
        const int last = std::min(x + r.last, width - 1);
        // A run wholly outside ends up reversed: pixels 0 to 3 drawn at x = -6 give first 0 and
        // last -3.
        if (first > last) continue;
        auto* line = reinterpret_cast<QRgb*>(bits + row * stride);
        std::fill(line + first, line + last + 1, colour);
    }
}

}  // namespace fw
