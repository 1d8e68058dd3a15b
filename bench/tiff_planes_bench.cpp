// TIFF of one plane per sample, LZW strips with the horizontal predictor (what tiffcp -c lzw:2
// -p separate and ImageMagick's -interlace plane write), 24 megapixels of 8-bit RGB, beside its
// peer doing the same work in the same run:
//   the format's LoadPlane (with the preview, as the registry loads)   vs libtiff's scanline loop
//                                                                         over the three planes
//                                                                         into a flat buffer
// Ours runs at the scheduler's thread count (argument 0: MATTECORE_THREADS, default all cores)
// and on one thread; libtiff runs on one thread by design.
#include "colour/ProcessingCMM.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/tiff/FileFormatTiff.h"

#include "BenchImages.h"
#include "TiffBenchLoad.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

#include <tiffio.h>

namespace FF = Tavno::Document::FileFormat;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr std::uint32_t kRowsPerStrip = 32;

void Setup()
{
    static int argc = 1;
    static char name[] = "tiff_planes_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = [] {
        auto* a = new QCoreApplication(argc, argv);
        static QTemporaryDir store;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
        Tavno::CMM::initPixelColourManagement();
        return a;
    }();
    (void)app;
}

// The photograph written by libtiff, plane after plane, in strips of 32 rows.
const QString& PlanesFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("planes.tif"));
        const std::vector<std::uint8_t> pixels = BenchImages::photoRgb8(kWidth, kHeight);
        TIFF* tif = TIFFOpen(QFile::encodeName(p).constData(), "w");
        if (!tif)
            return QString();
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(kWidth));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(kHeight));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
        std::vector<std::uint8_t> row(kWidth);
        bool ok = true;
        for (std::uint16_t s = 0; s < 3 && ok; ++s)
            for (int y = 0; y < kHeight && ok; ++y) {
                for (int x = 0; x < kWidth; ++x)
                    row[std::size_t(x)] = pixels[(std::size_t(y) * kWidth + x) * 3 + s];
                ok = TIFFWriteScanline(tif, row.data(), std::uint32_t(y), s) != -1;
            }
        TIFFClose(tif);
        return ok ? p : QString();
    }();
    return path;
}

void BM_ReadPlanes_Ours(benchmark::State& state)
{
    Setup();
    const int threads = state.range(0) ? int(state.range(0)) : Tavno::Tasks::threadCount();
    Tavno::Tasks::ScopedThreadCount guard(threads);
    const QString& path = PlanesFile();
    FF::FileFormatTiff format;
    for (auto _ : state) {
        Tavno::DataStorage::PixelPlane plane;
        TiffBench::loadInto(format, path, plane, state);
    }
    state.counters["threads"] = threads;
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_ReadPlanes_Ours)->ArgNames({"threads"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Scan lines of each plane, their samples placed into the flat interleaved buffer.
void BM_ReadPlanes_LibtiffFlat(benchmark::State& state)
{
    const QString& path = PlanesFile();
    std::vector<std::uint8_t> out(std::size_t(kWidth) * kHeight * 3), row(kWidth);
    for (auto _ : state) {
        TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
        if (!tif) {
            state.SkipWithError("libtiff refused the file");
            break;
        }
        for (std::uint16_t s = 0; s < 3; ++s)
            for (int y = 0; y < kHeight; ++y) {
                TIFFReadScanline(tif, row.data(), std::uint32_t(y), s);
                std::uint8_t* o = out.data() + std::size_t(y) * kWidth * 3 + s;
                for (int x = 0; x < kWidth; ++x)
                    o[std::size_t(x) * 3] = row[std::size_t(x)];
            }
        TIFFClose(tif);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["threads"] = 1;
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_ReadPlanes_LibtiffFlat)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
