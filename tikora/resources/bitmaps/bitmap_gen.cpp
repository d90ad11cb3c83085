// Draws the satellite clock's pictures and writes them as Windows 3.0 bitmap
// files into the folder given on the command line:
//
//   sat700.bmp  the satellite on black (the sprite), 90 x 90, 16 colours
//   sat701.bmp  the same satellite on white (its mask), 90 x 90, 16 colours
//   Earth.bmp   the earth seen from space, 640 x 480, 256 colours
//
// Plain integer and floating-point code without any library, so the files come
// out byte for byte the same on every build; the made files are kept beside
// this tool and a test checks that they still are what it draws.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "resources/vga16.h"

namespace {

using art::Rgb;
using enum art::Vga;

struct Canvas {
    Canvas(int w, int h, std::uint8_t fill)
        : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill) {}
    void Set(int x, int y, std::uint8_t index) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[y * width + x] = index;
    }
    std::uint8_t At(int x, int y) const { return pixels[y * width + x]; }
    // Right and bottom exclusive.
    void Fill(int left, int top, int right, int bottom, std::uint8_t index) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) Set(x, y, index);
    }
    void Ellipse(double cx, double cy, double rx, double ry, std::uint8_t index) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double dx = (x + 0.5 - cx) / rx;
                const double dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) Set(x, y, index);
            }
    }
    int width, height;
    std::vector<std::uint8_t> pixels;
};

// ---- file writing ----

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// An uncompressed bitmap file, bottom row first, with a full colour table.
std::vector<std::uint8_t> BitmapFile(const Canvas& canvas, std::span<const Rgb> palette, int bits) {
    const std::uint32_t row_bytes = (static_cast<std::uint32_t>(canvas.width) * bits + 31) / 32 * 4;
    const std::uint32_t table_bytes = 4u << bits;
    const std::uint32_t offset = 14 + 40 + table_bytes;
    const std::uint32_t image_bytes = row_bytes * static_cast<std::uint32_t>(canvas.height);
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + image_bytes);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(canvas.width));
    Put32(out, static_cast<std::uint32_t>(canvas.height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bits));
    Put32(out, 0);  // no compression
    Put32(out, image_bytes);
    Put32(out, 2835);  // 72 dots per inch
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
        const Rgb c = i < palette.size() ? palette[i] : Rgb{0, 0, 0};
        out.insert(out.end(), {c.b, c.g, c.r, 0});
    }
    for (int y = canvas.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(row_bytes, 0);
        for (int x = 0; x < canvas.width; ++x) {
            const std::uint8_t index = canvas.At(x, y);
            if (bits == 8)
                row[x] = index;
            else
                row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

bool Write(const std::string& folder, const char* name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file != nullptr) ok = std::fclose(file) == 0 && ok;
    if (!ok) std::fprintf(stderr, "bitmap_gen: cannot write %s\n", path.c_str());
    return ok;
}

// ---- the satellite ----

// Five columns by seven rows, the top row first, the leftmost column the
// highest bit: just the letters on the solar panels.
struct Glyph {
    char letter;
    std::array<std::uint8_t, 7> rows;
};
constexpr std::array<Glyph, 5> kGlyphs = {{
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
}};

void Letters(Canvas& c, int x, int y, const char* text, std::uint8_t index) {
    for (; *text != '\0'; ++text, x += 6) {
        for (const Glyph& glyph : kGlyphs) {
            if (glyph.letter != *text) continue;
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (glyph.rows[row] & (0x10 >> col)) c.Set(x + col, y + row, index);
        }
    }
}

// A solar panel of 32 x 27 pixels: cells in blue on a navy frame, a silver
// edge, and its three letters on a navy band across the middle.
void SolarPanel(Canvas& c, int left, int top, const char* text) {
    constexpr int kWidth = 32;
    constexpr int kHeight = 27;
    c.Fill(left, top, left + kWidth, top + kHeight, Silver);
    c.Fill(left + 1, top + 1, left + kWidth - 1, top + kHeight - 1, Navy);
    for (int y = top + 2; y < top + kHeight - 2; y += 4)
        for (int x = left + 2; x < left + kWidth - 2; x += 4)
            c.Fill(x, y, std::min(x + 3, left + kWidth - 2), std::min(y + 3, top + kHeight - 2),
                   Blue);
    c.Fill(left + 1, top + 9, left + kWidth - 1, top + 18, Navy);
    Letters(c, left + 8, top + 10, text, White);
}

// One drawing for both bitmaps: `around` fills everything that is not satellite.
Canvas Satellite(std::uint8_t around) {
    Canvas c(90, 90, around);
    SolarPanel(c, 2, 30, "GPS");
    SolarPanel(c, 56, 30, "SAT");
    // Struts from the panels to the body.
    c.Fill(34, 42, 38, 45, Silver);
    c.Fill(52, 42, 56, 45, Silver);
    // The body wrapped in gold foil, with a silver rim and a darker seam.
    c.Fill(37, 27, 53, 62, Silver);
    c.Fill(38, 28, 52, 61, Yellow);
    c.Fill(38, 36, 52, 37, Olive);
    c.Fill(38, 52, 52, 53, Olive);
    c.Fill(44, 28, 46, 61, Olive);
    // The dish on top with its feed.
    c.Ellipse(45, 20, 13, 5.5, Silver);
    c.Ellipse(45, 19, 11, 3.5, White);
    c.Fill(44, 9, 46, 20, Grey);
    c.Fill(43, 7, 47, 10, Red);
    c.Fill(44, 24, 46, 28, Grey);
    // An aerial below.
    c.Fill(44, 62, 46, 74, Grey);
    c.Fill(41, 73, 49, 75, Silver);
    c.Fill(44, 75, 46, 78, Red);
    return c;
}

// ---- the earth ----

// Palette of the earth picture: ramps from dark to lit for each kind of
// surface, so shading is an index within one ramp.
struct Ramp {
    int first;
    int count;
    Rgb dark;
    Rgb lit;
};
constexpr Ramp kStars{1, 15, {40, 40, 48}, {255, 255, 255}};
constexpr Ramp kOcean{16, 64, {0, 2, 14}, {40, 110, 220}};
constexpr Ramp kForest{80, 48, {2, 8, 2}, {70, 150, 50}};
constexpr Ramp kDesert{128, 48, {10, 7, 3}, {210, 175, 110}};
constexpr Ramp kCloud{176, 48, {10, 10, 14}, {255, 255, 255}};
constexpr Ramp kGlow{224, 32, {0, 0, 0}, {120, 180, 255}};

std::vector<Rgb> EarthPalette() {
    std::vector<Rgb> palette(256, Rgb{0, 0, 0});
    for (const Ramp& ramp : {kStars, kOcean, kForest, kDesert, kCloud, kGlow}) {
        for (int i = 0; i < ramp.count; ++i) {
            const double t = ramp.count > 1 ? double(i) / (ramp.count - 1) : 1.0;
            auto mix = [t](std::uint8_t a, std::uint8_t b) {
                return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
            };
            palette[ramp.first + i] = {mix(ramp.dark.r, ramp.lit.r), mix(ramp.dark.g, ramp.lit.g),
                                       mix(ramp.dark.b, ramp.lit.b)};
        }
    }
    return palette;
}

// Ordered dithering: a threshold in [0, 1) per pixel.
double Bayer(int x, int y) {
    static constexpr int kMatrix[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (kMatrix[y & 3][x & 3] + 0.5) / 16.0;
}

std::uint8_t InRamp(const Ramp& ramp, double level, int x, int y) {
    const double scaled = std::clamp(level, 0.0, 1.0) * (ramp.count - 1);
    const int step = static_cast<int>(scaled) + (scaled - std::floor(scaled) > Bayer(x, y) ? 1 : 0);
    return static_cast<std::uint8_t>(ramp.first + std::min(step, ramp.count - 1));
}

std::uint32_t Hash(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
    std::uint32_t h = seed;
    for (const std::int32_t v : {x, y, z}) {
        h ^= static_cast<std::uint32_t>(v) + 0x9E3779B9u + (h << 6) + (h >> 2);
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
    }
    return h;
}

// Smooth value noise in 3D, in [0, 1].
double Noise(double x, double y, double z, std::uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy),
               iz = static_cast<std::int32_t>(fz);
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = smooth(x - fx), ty = smooth(y - fy), tz = smooth(z - fz);
    auto corner = [&](int dx, int dy, int dz) {
        return (Hash(ix + dx, iy + dy, iz + dz, seed) & 0xFFFF) / 65535.0;
    };
    auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    const double x00 = lerp(corner(0, 0, 0), corner(1, 0, 0), tx);
    const double x10 = lerp(corner(0, 1, 0), corner(1, 1, 0), tx);
    const double x01 = lerp(corner(0, 0, 1), corner(1, 0, 1), tx);
    const double x11 = lerp(corner(0, 1, 1), corner(1, 1, 1), tx);
    return lerp(lerp(x00, x10, ty), lerp(x01, x11, ty), tz);
}

double Fractal(double x, double y, double z, std::uint32_t seed, int octaves) {
    double sum = 0, weight = 1, total = 0, scale = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * Noise(x * scale, y * scale, z * scale, seed + i);
        total += weight;
        weight *= 0.5;
        scale *= 2.03;
    }
    return sum / total;
}

Canvas Earth() {
    constexpr int kWidth = 640;
    constexpr int kHeight = 480;
    constexpr double kCx = 320, kCy = 240, kRadius = 190;
    // Sunlight from the upper left, a little from behind the viewer.
    const double light[3] = {-0.55, -0.4, 0.73};
    const double tilt = 23.4 * 3.14159265358979 / 180;
    Canvas c(kWidth, kHeight, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double dx = (x + 0.5 - kCx) / kRadius;
            const double dy = (y + 0.5 - kCy) / kRadius;
            const double r2 = dx * dx + dy * dy;
            if (r2 > 1.0) {
                // Space: the atmosphere's thin glow at the rim, then stars.
                const double beyond = (std::sqrt(r2) - 1.0) * kRadius;
                const double glow =
                    std::exp(-beyond / 4.0) *
                    std::max(0.0, 0.35 - 0.65 * (dx * light[0] + dy * light[1]) / std::sqrt(r2));
                if (glow > 0.03) {
                    c.Set(x, y, InRamp(kGlow, glow * 1.6, x, y));
                } else if (Hash(x, y, 7, 1) % 500 == 0) {
                    c.Set(x, y, InRamp(kStars, (Hash(x, y, 3, 2) & 0xFF) / 255.0, x, y));
                }
                continue;
            }
            const double dz = std::sqrt(1.0 - r2);
            const double sun = dx * light[0] + dy * light[1] + dz * light[2];
            const double lit = std::clamp(sun * 1.15 + 0.04, 0.02, 1.0);
            // The point on the globe, turned by the axis' tilt.
            const double px = dx * std::cos(tilt) + dy * std::sin(tilt);
            const double py = -dx * std::sin(tilt) + dy * std::cos(tilt);
            const double pz = dz;
            const double latitude = std::asin(std::clamp(-py, -1.0, 1.0));
            const double height = Fractal(px * 2.2 + 5, py * 2.2, pz * 2.2, 11, 6);
            const double dryness = Fractal(px * 3 + 1, py * 3, pz * 3, 23, 4);
            const double cloud = Fractal(px * 4 + py * 2, py * 9, pz * 4, 37, 5);
            const double polar = std::abs(latitude) * 180 / 3.14159265358979;
            const double limb = std::pow(1.0 - dz, 3.0);

            std::uint8_t index;
            const double cover = std::clamp((cloud - 0.52) * 5.0, 0.0, 1.0);
            if (cover > Bayer(x + 1, y + 2) || polar + height * 12 > 80) {
                index = InRamp(kCloud, lit, x, y);
            } else if (height > 0.53) {
                const bool desert = dryness > 0.55 && polar < 40;
                index =
                    InRamp(desert ? kDesert : kForest, lit * (0.85 + (height - 0.53) * 2), x, y);
            } else {
                index = InRamp(kOcean, lit * (0.75 + height * 0.4), x, y);
            }
            // Towards the rim the air between us and the ground turns it blue.
            if (limb * 1.3 > Bayer(x + 2, y + 3)) index = InRamp(kGlow, lit * 0.9 + 0.08, x, y);
            c.Set(x, y, index);
        }
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bitmap_gen OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = Write(folder, "sat700.bmp", BitmapFile(Satellite(Black), art::kVga16, 4)) &&
                    Write(folder, "sat701.bmp", BitmapFile(Satellite(White), art::kVga16, 4)) &&
                    Write(folder, "Earth.bmp", BitmapFile(Earth(), EarthPalette(), 8));
    return ok ? 0 : 1;
}
