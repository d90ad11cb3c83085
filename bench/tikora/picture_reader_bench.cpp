// The bitmap reader on a 4096 x 4096 file of 8 bits per pixel (16 MB), beside
// Qt's own BMP loading of the same file: alone (Qt keeps the 8-bit indexed
// image) and with the conversion to the display's 32-bit format, which is what
// the reader delivers.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <fstream>
#include <string>

#include "bench/tikora/ratio_reporter.h"
#include "framework/file.h"
#include "satellite/dib_reader.h"
#include "satellite/tests/dib_file.h"
#include "support/scratch_folder.h"

namespace {

// Writes one large grey-scale bitmap file on first use, then loads it repeatedly through the
// satellite reader and through QImage, with and without conversion. Each iteration opens and
// decodes the file anew. At the end the reporter divides the mean times, so the benchmarks need
// their repetitions to yield a mean.
constexpr int kSide = 4096;

std::string PicturePath() {
    static const std::string path = [] {
        satellite::testing::DibFileParts parts{.Width = kSide, .Height = kSide};
        // Grey palette: the product copies the index into red, green and blue, so entry 128 is
        // 0x808080.
        for (std::uint32_t i = 0; i < 256; ++i) parts.Table.push_back(i * 0x010101u);
        parts.Rows.resize(std::size_t{kSide} * kSide);
        // i >> 12 is the row number, as 4096 is 2 to the 12th. Without it the rows would all be
        // alike, because 4096 * 7 is a multiple of 256; with it pixel 1 is 7 and its neighbour in
        // the next row, 4097, is 6.
        for (std::size_t i = 0; i < parts.Rows.size(); ++i)
            parts.Rows[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 12));
        const auto bytes = satellite::testing::DibFile(parts);
        // Removed with the folder as the program ends.
        static const test_support::ScratchFolder folder("picture-reader-bench");
        const std::string name = (folder / "picture.bmp").string();
        // The temporary stream closes at the end of this statement, so the file is written out
        // before its path is returned.
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return name;
    }();
    return path;
}

void BM_Reader(benchmark::State& state) {
    for (auto _ : state) {
        const auto file = fw::OpenReadFile(PicturePath());
        const satellite::DibPicture picture = satellite::ReadDibPicture(*file);
        if (picture.Bitmap == nullptr) state.SkipWithError("the reader refused the file");
        // The caller has to delete the bitmap; at 32 bits a pixel each one takes 64 MB.
        fw::DeleteObject(picture.Bitmap);
    }
}

void BM_QtLoad(benchmark::State& state) {
    for (auto _ : state) {
        QImage image(QString::fromStdString(PicturePath()), "BMP");
        if (image.isNull()) state.SkipWithError("Qt refused the file");
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_QtLoadToDisplayFormat(benchmark::State& state) {
    for (auto _ : state) {
        const QImage image = QImage(QString::fromStdString(PicturePath()), "BMP")
                                 .convertToFormat(QImage::Format_RGB32);
        if (image.isNull()) state.SkipWithError("Qt refused the file");
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(BM_Reader)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_QtLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_QtLoadToDisplayFormat)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // device contexts carry a font
    benchmark::Initialize(&argc, argv);
    // These names must match the registered functions; a pair lacking either mean prints no ratio.
    bench::RatioReporter reporter(bench::RatioReporter::Pairs{
        {"BM_Reader", "BM_QtLoad"}, {"BM_Reader", "BM_QtLoadToDisplayFormat"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
