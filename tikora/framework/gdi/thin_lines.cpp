#include "thin_lines.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace fw {
namespace {

// Positions in 64ths of a pixel, steps in 65536ths: the precision the pixels
// must agree with.
constexpr int kSub = 64;
constexpr int kHalf = kSub / 2;

struct Segment {
    double x1, y1, x2, y2;
};

// Clips along one axis: `a` the coordinates on it, `b` those on the other.
bool ClipAxis(double& a1, double& b1, double& a2, double& b2, double lo, double hi) {
    auto clip = [](double& a, double& b, double other_a, double other_b, double bound) {
        b += (other_b - b) / (other_a - a) * (bound - a);
        a = bound;
    };
    if (a1 < lo) {
        if (a2 <= lo) return false;
        clip(a1, b1, a2, b2, lo);
    } else if (a1 > hi) {
        if (a2 >= hi) return false;
        clip(a1, b1, a2, b2, hi);
    }
    if (a2 < lo)
        clip(a2, b2, a1, b1, lo);
    else if (a2 > hi)
        clip(a2, b2, a1, b1, hi);
    return true;
}

// A rough clip to one pixel beyond the image, so the fixed-point steps below
// cannot overflow; false when nothing of the line is left. It moves the ends
// the same way every time, so a line drawn again in black erases exactly.
bool ClipToBounds(Segment& s, double lo_x, double hi_x, double lo_y, double hi_y) {
    return ClipAxis(s.x1, s.y1, s.x2, s.y2, lo_x, hi_x) &&
           ClipAxis(s.y1, s.x1, s.y2, s.x2, lo_y, hi_y);
}

// Steps along the major axis from `a` to `b` (in 64ths, a <= b), one pixel
// per step, the minor coordinate advancing by the slope in 16.16; each end
// reaches half a pixel further (the round cap of a one-pixel pen). `plot`
// gets (major, minor) pixel coordinates.
template <class Plot>
void Walk(int a_major, int a_minor, int b_major, int b_minor, Plot plot) {
    const std::int64_t run = b_major - a_major;
    const int slope =
        static_cast<int>((static_cast<std::int64_t>(b_minor - a_minor) * 65536) / run);
    const int begin = a_major - kHalf;
    const int end = b_major + kHalf;
    const int first = (begin + kHalf) >> 6;
    const int past = (end + kHalf) >> 6;
    if (first == past) return;
    int minor = a_minor * 1024 - (slope >> 1);
    const int lead = first * kSub + (slope > 0 ? kHalf : 0) - begin;
    minor += static_cast<int>((static_cast<std::int64_t>(lead) * slope) >> 6);
    for (int major = first; major < past; ++major, minor += slope) plot(major, minor >> 16);
}

}  // namespace

void DrawThinLine(QImage& image, POINT from, POINT to, QRgb colour) {
    const int width = image.width();
    const int height = image.height();
    if (width <= 0 || height <= 0) return;
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    auto pixel = [&](int x, int y) { return reinterpret_cast<QRgb*>(bits + y * stride) + x; };
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; };
    if (from == to) {
        if (inside(from.x, from.y)) *pixel(from.x, from.y) = colour;
        return;
    }
    Segment s{static_cast<double>(from.x), static_cast<double>(from.y), static_cast<double>(to.x),
              static_cast<double>(to.y)};
    if (!ClipToBounds(s, -1.0, width + 1.0, -1.0, height + 1.0)) return;
    int x1 = static_cast<int>(s.x1 * kSub);
    int y1 = static_cast<int>(s.y1 * kSub);
    int x2 = static_cast<int>(s.x2 * kSub);
    int y2 = static_cast<int>(s.y2 * kSub);
    const bool steep = std::abs(x2 - x1) < std::abs(y2 - y1);
    if (!steep && x1 == x2) return;
    if (steep ? y1 > y2 : x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    auto each_pixel = [&](auto visit) {
        auto at = [&](int x, int y) {
            if (inside(x, y)) visit(pixel(x, y));
        };
        if (steep)
            Walk(y1, x1, y2, x2, [&](int y, int x) { at(x, y); });
        else
            Walk(x1, y1, x2, y2, at);
    };
    // Every row first asked for, then written: with many windows the rows
    // are no longer in the cache, and their misses then overlap instead of
    // coming one after the other.
    each_pixel([](QRgb* p) { __builtin_prefetch(p, 1); });
    each_pixel([colour](QRgb* p) { *p = colour; });
}

}  // namespace fw
