// Draws the program's 32 x 32 icons and writes them as PNG files into the
// folder given on the command line. Run by the build; the pictures are ours.
//
//   uhricon.png     clock face, 16 colours (frame, about box, desktop)
//   icon_1.png      stopwatch, 16 colours
//   icon_2.png      satellite over the earth, 16 colours
//   icon_2_256.png  the same with shading, 256 colours

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "resources/vga16.h"

namespace {

using enum art::Vga;

// The standard 16-colour palette.
QVector<QRgb> StandardPalette() {
    QVector<QRgb> palette;
    for (const art::Rgb& c : art::kVga16) palette << qRgb(c.r, c.g, c.b);
    return palette;
}
const QVector<QRgb> kVga16 = StandardPalette();

// The enumerator is used directly as the table index, so its values must follow the order of the
// palette.
QColor C(art::Vga index) {
    return QColor::fromRgb(kVga16[index]);
}

// 6 x 6 x 6 colour cube and 39 greys; the 256th entry is transparency.
QVector<QRgb> Palette256() {
    // 216 cube colours and 39 greys make 255 entries, which leaves index 255 for the transparent
    // one that Quantise appends. One more colour here would push that index past 8 bits.
    QVector<QRgb> table;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) table.append(qRgb(r * 51, g * 51, b * 51));
    for (int i = 0; i < 39; ++i) {
        // Greys run from 6 to 234 in steps of 6. 102 and 204 are also in the cube, and the cube's
        // earlier entry wins in Quantise.
        const int v = 6 + i * 6;
        table.append(qRgb(v, v, v));
    }
    return table;
}

QImage Canvas() {
    QImage image(32, 32, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Clearing it also gives whatever stays unpainted an
    // alpha of 0, which Quantise turns into transparency.
    image.fill(Qt::transparent);
    return image;
}

// Zero degrees points right and, as y grows downwards, angles run clockwise. The hands therefore
// subtract 90 to count from the top.
QPointF Polar(QPointF centre, double length, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return centre + QPointF(length * std::cos(a), length * std::sin(a));
}

// An icon's transparent pixels stay transparent; every other pixel takes the
// nearest palette colour.
QImage Quantise(const QImage& image, const QVector<QRgb>& palette) {
    QVector<QRgb> table = palette;
    table.append(qRgba(0, 0, 0, 0));
    QImage out(image.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Indexed pixels are either clear or solid here: smoothed edges below half alpha
            // vanish, and the rest lose their alpha and are matched by colour alone.
            if (qAlpha(p) < 128) {
                out.setPixel(x, y, static_cast<uint>(palette.size()));
                continue;
            }
            int best = 0;
            // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry is
            // always taken.
            int best_distance = 1 << 30;
            for (int i = 0; i < palette.size(); ++i) {
                const int dr = qRed(p) - qRed(palette[i]);
                const int dg = qGreen(p) - qGreen(palette[i]);
                const int db = qBlue(p) - qBlue(palette[i]);
                const int d = dr * dr + dg * dg + db * db;
                // The strict comparison keeps the lowest index when two entries are equally near.
                if (d < best_distance) best = i, best_distance = d;
            }
            out.setPixel(x, y, static_cast<uint>(best));
        }
    }
    return out;
}

QImage ClockFace() {
    QImage image = Canvas();
    QPainter p(&image);
    const QPointF c(15.5, 15.5);
    // The 2 wide pen reaches half its width beyond the radius: 14.5 + 1 = 15.5 around 15.5, which
    // just fills the 32 pixels.
    p.setPen(QPen(C(Navy), 2));
    p.setBrush(C(Black));
    p.drawEllipse(c, 14.5, 14.5);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        // Every third mark, at twelve, three, six and nine, is larger and blue.
        p.setBrush(i % 3 == 0 ? C(Blue) : C(Cyan));
        const double r = i % 3 == 0 ? 1.6 : 1.0;
        p.drawEllipse(Polar(c, 11.5, 30.0 * i), r, r);
    }
    p.setPen(QPen(C(Teal), 3, Qt::SolidLine, Qt::RoundCap));
    // 30 degrees an hour, plus 4 for the eight minutes the minute hand shows, at half a degree a
    // minute.
    p.drawLine(c, Polar(c, 6.5, 30.0 * 10 + 4 - 90));  // hour hand near ten
    p.setPen(QPen(C(Cyan), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, Polar(c, 9.5, 6.0 * 8 - 90));
    p.setPen(QPen(C(Red), 1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, Polar(c, 10.5, 6.0 * 30 - 90));
    p.setPen(Qt::NoPen);
    // The hub comes last so that it covers the point where the three hands meet.
    p.setBrush(C(White));
    p.drawEllipse(c, 1.2, 1.2);
    return image;
}

QImage Stopwatch() {
    QImage image = Canvas();
    QPainter p(&image);
    // The centre sits lower than on the clock face to leave room above for the crown. The case is
    // drawn after the stem and covers its lower end.
    const QPointF c(15.5, 18.0);
    p.setPen(Qt::NoPen);
    p.setBrush(C(Silver));
    p.drawRect(QRectF(13, 1, 6, 3));    // crown
    p.drawRect(QRectF(14.5, 3, 3, 3));  // stem
    p.setPen(QPen(C(Grey), 2));
    p.setBrush(C(Black));
    p.drawEllipse(c, 12.5, 12.5);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        p.setBrush(C(Lime));
        p.drawEllipse(Polar(c, 10.0, 30.0 * i), 0.8, 0.8);
    }
    p.setPen(QPen(C(Magenta), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, Polar(c, 9.0, 6.0 * 12 - 90));
    p.setPen(QPen(C(Lime), 1));
    p.drawLine(QPointF(11, 22), QPointF(20, 22));  // a digit line across the face
    return image;
}

// The drawing spans 9 pixels to each side of the given point and 3 above and below. It leaves its
// own pen and brush set on the painter.
void DrawSatellite(QPainter& p, QPointF at, QColor body, QColor panel, QColor line) {
    p.setPen(QPen(line, 1));
    p.setBrush(panel);
    p.drawRect(QRectF(at.x() - 9, at.y() - 2, 6, 4));
    p.drawRect(QRectF(at.x() + 3, at.y() - 2, 6, 4));
    p.setBrush(body);
    p.drawRect(QRectF(at.x() - 2, at.y() - 3, 4, 6));
}

QImage SatelliteOverEarth(bool shaded) {
    QImage image = Canvas();
    QPainter p(&image);
    // Smoothing would blend colours that the 16-colour palette lacks, so the plain version draws
    // hard edges in palette colours only.
    p.setRenderHint(QPainter::Antialiasing, shaded);
    const QPointF earth(17, 19);
    if (shaded) {
        // The light spot lies up and to the left of the earth's centre. The far rim is nearly 18
        // away, beyond the radius of 14, and keeps the dark end colour.
        QRadialGradient sea(earth - QPointF(4, 4), 14);
        sea.setColorAt(0, QColor(90, 160, 255));
        sea.setColorAt(1, QColor(0, 30, 110));
        p.setBrush(sea);
    } else {
        p.setBrush(C(Blue));
    }
    p.setPen(Qt::NoPen);
    p.drawEllipse(earth, 12, 12);
    QPainterPath land;
    land.moveTo(earth + QPointF(-8, -4));
    land.cubicTo(earth + QPointF(-3, -9), earth + QPointF(2, -3), earth + QPointF(-1, 1));
    land.cubicTo(earth + QPointF(-4, 6), earth + QPointF(-9, 3), earth + QPointF(-8, -4));
    // A second closed outline in the same path; each one ends on the point where it began.
    land.moveTo(earth + QPointF(3, 3));
    land.cubicTo(earth + QPointF(8, 1), earth + QPointF(10, 6), earth + QPointF(5, 9));
    land.cubicTo(earth + QPointF(2, 8), earth + QPointF(1, 6), earth + QPointF(3, 3));
    p.setBrush(shaded ? QColor(40, 150, 60) : C(Green));
    p.drawPath(land);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(shaded ? QColor(220, 220, 220) : C(Silver), 1, Qt::DotLine));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from the right: this goes from
    // 20 to 160 degrees, over the top.
    p.drawArc(QRectF(1, 3, 30, 22), 20 * 16, 140 * 16);  // the orbit
    DrawSatellite(p, QPointF(11, 6), shaded ? QColor(230, 200, 60) : C(Yellow),
                  shaded ? QColor(60, 90, 200) : C(Navy),
                  shaded ? QColor(200, 200, 200) : C(Silver));
    return image;
}

bool Write(const QString& folder, const char* name, const QImage& image) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "icon_gen: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_gen OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders too, and succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "icon_gen: cannot create %s\n", argv[1]);
        return 1;
    }
    // The chain stops at the first icon that fails, leaving those already written in place, and
    // the exit code becomes 1.
    const bool ok =
        Write(folder, "uhricon.png", Quantise(ClockFace(), kVga16)) &&
        Write(folder, "icon_1.png", Quantise(Stopwatch(), kVga16)) &&
        Write(folder, "icon_2.png", Quantise(SatelliteOverEarth(false), kVga16)) &&
        Write(folder, "icon_2_256.png", Quantise(SatelliteOverEarth(true), Palette256()));
    return ok ? 0 : 1;
}
