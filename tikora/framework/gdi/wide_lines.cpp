#include "wide_lines.h"

#include <algorithm>
#include <cmath>

namespace fw {
namespace {

// Ties on the boundary count as inside, the same way for drawing and erasing.
constexpr double kSlack = 1e-9;

struct Span {
    double lo = 1.0;
    double hi = 0.0;
    bool Empty() const { return lo > hi; }
    void Join(const Span& s) {
        if (s.Empty()) return;
        if (Empty()) {
            *this = s;
            return;
        }
        lo = std::min(lo, s.lo);
        hi = std::max(hi, s.hi);
    }
    // Keeps the part between a and b (either order), boundary included.
    void Cut(double a, double b) {
        lo = std::max(lo, std::min(a, b) - kSlack);
        hi = std::min(hi, std::max(a, b) + kSlack);
    }
};

// Where the row at height vy (relative to the centre) crosses a disc of radius r.
Span DiscRow(double cx, double vy, double r2) {
    const double left = r2 - vy * vy;
    if (left < -kSlack) return {};
    const double half = std::sqrt(std::max(left, 0.0));
    return {cx - half - kSlack, cx + half + kSlack};
}

// Where the row y crosses the band within r of the segment a + t*d, 0 <= t <= 1,
// with reach = r * |d|. Both conditions are linear in x.
Span BandRow(double ax, double ay, double dx, double dy, double y, double reach) {
    const double vy = y - ay;
    const double length2 = dx * dx + dy * dy;  // |dx*vy - dy*vx| <= reach
    Span s{-1e300, 1e300};
    if (dy != 0)
        s.Cut(ax + (dx * vy - reach) / dy, ax + (dx * vy + reach) / dy);
    else if (std::abs(dx * vy) > reach + kSlack)
        return {};
    // 0 <= dx*vx + dy*vy <= length2
    if (dx != 0)
        s.Cut(ax - dy * vy / dx, ax + (length2 - dy * vy) / dx);
    else if (dy * vy < -kSlack || dy * vy > length2 + kSlack)
        return {};
    return s;
}

}  // namespace

void FillWideLine(QImage& image, POINT from, POINT to, int width, QRgb colour) {
    const double r = width / 2.0;
    const double r2 = r * r;
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    // Pixel (x, y) is tested at (x + shift, y + shift) against the segment
    // between the integer points. Lines lie on the pixels' corners, as Qt's
    // stroked lines do (odd widths a 128th of a pixel off, as Qt's aliased
    // fill samples them); odd dots sit on a pixel's centre.
    const bool dot = dx == 0 && dy == 0;
    const double reach_of_band = r * std::sqrt(dx * dx + dy * dy);
    const double shift = width % 2 == 0 ? 0.5 : (dot ? 0.0 : 0.5 - 1.0 / 128);
    const int reach = width / 2 + 1;
    const int top = std::max(std::min(from.y, to.y) - reach, 0);
    const int bottom = std::min(std::max(from.y, to.y) + reach, image.height() - 1);
    if (top > bottom || image.width() <= 0) return;
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // The spans of a batch of rows are worked out and their pixels asked for
    // before any is filled: with many windows the rows are no longer in the
    // cache, and their misses then overlap instead of coming one by one.
    struct RowSpan {
        QRgb* first;
        QRgb* past;
    };
    constexpr int kBatch = 64;
    RowSpan spans[kBatch];
    for (int batch = top; batch <= bottom; batch += kBatch) {
        int count = 0;
        for (int y = batch; y <= std::min(batch + kBatch - 1, bottom); ++y) {
            const double cy = y + shift;
            Span row = DiscRow(from.x, cy - from.y, r2);
            if (!dot) {
                row.Join(DiscRow(to.x, cy - to.y, r2));
                row.Join(BandRow(from.x, from.y, dx, dy, cy, reach_of_band));
            }
            if (row.Empty()) continue;
            const int first = std::max(static_cast<int>(std::ceil(row.lo - shift)), 0);
            const int last =
                std::min(static_cast<int>(std::floor(row.hi - shift)), image.width() - 1);
            if (first > last) continue;
            auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
            spans[count++] = {line + first, line + last + 1};
            __builtin_prefetch(line + first, 1);
            __builtin_prefetch(line + last, 1);
        }
        for (int i = 0; i < count; ++i) std::fill(spans[i].first, spans[i].past, colour);
    }
}

}  // namespace fw
