// One clock hand (LineTo, 83 pixels, as the analogue clock draws it each
// second) and one stopwatch digit (TextOut) on a 200 x 200 surface, each
// beside the same drawing made with QPainter directly, and a full repaint of
// the surface for scale.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "framework/gdi/gdi.h"
#include "framework/gdi/testing/gdi_view.h"

namespace {

// Times small drawings on an off-screen surface in pairs: once through the framework's device
// context, once with QPainter on the image behind such a surface. Both sides of a pair take the
// hand's end point or the digit's font from one shared helper, so they draw the same thing. A fill
// of the whole surface gives the scale. The Qt application object has to exist before a benchmark
// creates a font.
constexpr int kSide = 200;
constexpr int kCentre = 100;
constexpr int kLength = 83;

// Angles run clockwise from twelve, 6 degrees a step, since y grows downwards: step 0 gives -90
// degrees and (100, 17), step 15 gives 0 degrees and (183, 100). Step 60 is back at the first tip.
fw::POINT HandTip(int step) {
    const double a = (6 * (step % 60) - 90) * std::numbers::pi / 180.0;
    return {static_cast<int>(std::lround(kCentre + kLength * std::cos(a))),
            static_cast<int>(std::lround(kCentre + kLength * std::sin(a)))};
}

// Pen created, selected, used and deleted per hand, as the clock does it.
void BM_HandLineTo(benchmark::State& state) {
    fw::Surface surface(kSide, kSide);
    fw::HDC dc = fw::CreateSurfaceDC(surface);
    int step = 0;
    for (auto _ : state) {
        const fw::POINT tip = HandTip(step++);
        fw::HPEN pen = fw::CreatePen(fw::PS_SOLID, 3, fw::RGB(0, 127, 127));
        fw::HPEN old = fw::SelectObject(dc, pen);
        fw::MoveTo(dc, kCentre, kCentre);
        fw::LineTo(dc, tip.x, tip.y);
        // The pen must leave the device context before it is deleted, so the earlier one goes back
        // in first.
        fw::SelectObject(dc, old);
        fw::DeleteObject(pen);
    }
    fw::DeleteDC(dc);
}

void BM_HandQPainter(benchmark::State& state) {
    fw::Surface surface(kSide, kSide);
    QImage& image = fw::testing::ImageOf(surface);
    int step = 0;
    for (auto _ : state) {
        const fw::POINT tip = HandTip(step++);
        // A new painter for each hand, ended by its destructor, so its setup is timed just as the
        // pen's creation is in BM_HandLineTo.
        QPainter painter(&image);
        painter.setPen(QPen(QColor(0, 127, 127), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(kCentre, kCentre, tip.x, tip.y);
    }
}

fw::LOGFONT DigitFont() {
    fw::LOGFONT lf;
    lf.lfHeight = 66;  // a third of the client height
    lf.lfWidth = 16;
    lf.lfWeight = fw::FW_BOLD;
    lf.lfPitchAndFamily = fw::FF_ROMAN;
    return lf;
}

void BM_DigitTextOut(benchmark::State& state) {
    fw::Surface surface(kSide, kSide);
    fw::HDC dc = fw::CreateSurfaceDC(surface);
    fw::HFONT font = fw::CreateFontIndirect(DigitFont());
    fw::HFONT old = fw::SelectObject(dc, font);
    fw::SetBkMode(dc, fw::TRANSPARENT);
    fw::SetTextColor(dc, fw::RGB(0, 255, 0));
    char digit[1] = {'0'};
    for (auto _ : state) {
        fw::TextOut(dc, 60, 60, digit, 1);
        // Counts 0 to 9 and round again: after '9', (9 + 1) % 10 gives '0'.
        digit[0] = static_cast<char>('0' + (digit[0] - '0' + 1) % 10);
    }
    fw::SelectObject(dc, old);
    fw::DeleteObject(font);
    fw::DeleteDC(dc);
}

void BM_DigitQPainter(benchmark::State& state) {
    fw::Surface surface(kSide, kSide);
    fw::HFONT font = fw::CreateFontIndirect(DigitFont());
    const QFont qfont = fw::testing::QFontOf(font);
    const int ascent = QFontMetrics(qfont).ascent();
    QImage& image = fw::testing::ImageOf(surface);
    QChar digit('0');
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setFont(qfont);
        painter.setPen(QColor(0, 255, 0));
        // TextOut puts the top of the character cell at y, drawText the baseline, so the ascent is
        // added to line the digits up.
        painter.drawText(60, 60 + ascent, QString(digit));
        digit = QChar('0' + (digit.unicode() - '0' + 1) % 10);
    }
    fw::DeleteObject(font);
}

void BM_FullFill(benchmark::State& state) {
    fw::Surface surface(kSide, kSide);
    for (auto _ : state) surface.Fill(fw::RGB(0, 0, 0));
}

BENCHMARK(BM_HandLineTo)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HandQPainter)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DigitTextOut)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DigitQPainter)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FullFill)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // fonts need it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
