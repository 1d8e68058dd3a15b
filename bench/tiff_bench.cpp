// TIFF on a 24-megapixel RGB photograph, each beside its peers doing the same work in the same
// run:
//   the format's LoadPlane (with the preview, as the registry loads)   vs libtiff's scanline loop
//                                                                         into a flat buffer (one
//                                                                         reused, and uncompressed
//                                                                         also one made for each
//                                                                         read), and ImageMagick's
//                                                                         convert
//   the format's Save (with its thumbnail directory)                   vs libtiff's scanline loop
//                                                                         from a flat buffer, and
//                                                                         ImageMagick's convert;
//                                                                         uncompressed also plain
//                                                                         write calls of its bytes
// uncompressed, Deflate, LZW and (reads) Deflate tiles of 256, through files in one temporary folder. Ours runs at the scheduler's
// thread count (argument 0: MATTECORE_THREADS, default all cores) and on one thread; libtiff
// runs on one thread by design; convert's times include starting the process.
#include "colour/ProcessingCMM.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/tiff/FileFormatTiff.h"
#include "formats/tiff/FileSaveOptionsTiff.h"

#include "BenchImages.h"
#include "CompetingLoad.h"
#include "TiffBenchLoad.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <tiffio.h>

#include <fcntl.h>
#include <unistd.h>

using namespace Tavno::DataStorage;
namespace FF = Tavno::Document::FileFormat;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

void Setup()
{
    static int argc = 1;
    static char name[] = "tiff_bench";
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

const std::vector<std::uint8_t>& Pixels()
{
    static const std::vector<std::uint8_t> p = BenchImages::photoRgb8(kWidth, kHeight);
    return p;
}

constexpr std::uint32_t kTileSide = 256;

// The photograph written by libtiff from the flat buffer, in strips of 32 rows or in tiles.
bool WriteFlat(const QString& path, std::uint16_t compression, bool tiled)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(kWidth));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(kHeight));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    bool ok = true;
    if (tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, kTileSide);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, kTileSide);
        std::vector<std::uint8_t> tile(std::size_t(kTileSide) * kTileSide * 3);
        for (std::uint32_t y0 = 0; y0 < std::uint32_t(kHeight) && ok; y0 += kTileSide)
            for (std::uint32_t x0 = 0; x0 < std::uint32_t(kWidth) && ok; x0 += kTileSide) {
                std::fill(tile.begin(), tile.end(), std::uint8_t(0));
                for (std::uint32_t y = y0; y < std::min(std::uint32_t(kHeight), y0 + kTileSide); ++y) {
                    const std::uint32_t n = std::min(std::uint32_t(kWidth), x0 + kTileSide) - x0;
                    std::copy_n(Pixels().data() + (std::size_t(y) * kWidth + x0) * 3, std::size_t(n) * 3,
                                tile.data() + std::size_t(y - y0) * kTileSide * 3);
                }
                ok = TIFFWriteTile(tif, tile.data(), x0, y0, 0, 0) != -1;
            }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 32);
        for (int y = 0; y < kHeight && ok; ++y)
            ok = TIFFWriteScanline(tif, const_cast<std::uint8_t*>(Pixels().data() + std::size_t(y) * kWidth * 3),
                                   std::uint32_t(y), 0) != -1;
    }
    TIFFClose(tif);
    return ok;
}

const QString& SourceFile(std::uint16_t compression, bool tiled = false)
{
    static std::map<int, QString> paths;
    QString& path = paths[compression * 2 + (tiled ? 1 : 0)];
    if (path.isEmpty()) {
        path = Folder().filePath(QStringLiteral("source%1%2.tif").arg(compression).arg(tiled ? "t" : ""));
        WriteFlat(path, compression, tiled);
    }
    return path;
}

const QString& RawFile()
{
    static QString path;
    if (path.isEmpty()) {
        path = Folder().filePath(QStringLiteral("photo.rgb"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(Pixels().data()), qint64(Pixels().size()));
    }
    return path;
}

int Threads(benchmark::State& state)
{
    return int(state.range(0)) ? int(state.range(0)) : Tavno::Tasks::threadCount();
}

void BM_Read_Ours(benchmark::State& state)
{
    Setup();
    const int threads = Threads(state);
    Tavno::Tasks::ScopedThreadCount guard(threads);
    const QString path = SourceFile(std::uint16_t(state.range(1)), state.range(2) != 0);
    FF::FileFormatTiff format;
    for (auto _ : state) {
        PixelPlane plane;
        TiffBench::loadInto(format, path, plane, state);
    }
    state.counters["threads"] = threads;
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_Read_Ours)
    ->ArgNames({"threads", "compression", "tiled"})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({0, 8, 0})
    ->Args({1, 8, 0})
    ->Args({0, 5, 0})
    ->Args({1, 5, 0})
    ->Args({0, 8, 1})
    ->Args({1, 8, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Uncompressed strips into one plane read into again and again, as libtiff's loop below reuses
// its buffer: each load lets the previous image go.
void BM_Read_OursIntoSamePlane(benchmark::State& state)
{
    Setup();
    const int threads = Threads(state);
    Tavno::Tasks::ScopedThreadCount guard(threads);
    const QString path = SourceFile(COMPRESSION_NONE);
    FF::FileFormatTiff format;
    PixelPlane plane;
    for (auto _ : state)
        TiffBench::loadInto(format, path, plane, state);
    state.counters["threads"] = threads;
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_Read_OursIntoSamePlane)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Scan lines, or tiles copied into the flat buffer.
void BM_Read_LibtiffFlat(benchmark::State& state)
{
    const bool tiled = state.range(1) != 0;
    const QString path = SourceFile(std::uint16_t(state.range(0)), tiled);
    std::vector<std::uint8_t> out(std::size_t(kWidth) * kHeight * 3);
    std::vector<std::uint8_t> tile(std::size_t(kTileSide) * kTileSide * 3);
    for (auto _ : state) {
        TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
        if (!tiled) {
            for (int y = 0; y < kHeight; ++y)
                TIFFReadScanline(tif, out.data() + std::size_t(y) * kWidth * 3, std::uint32_t(y), 0);
        } else {
            for (std::uint32_t y0 = 0; y0 < std::uint32_t(kHeight); y0 += kTileSide)
                for (std::uint32_t x0 = 0; x0 < std::uint32_t(kWidth); x0 += kTileSide) {
                    TIFFReadTile(tif, tile.data(), x0, y0, 0, 0);
                    const std::uint32_t n = std::min(std::uint32_t(kWidth), x0 + kTileSide) - x0;
                    for (std::uint32_t y = y0; y < std::min(std::uint32_t(kHeight), y0 + kTileSide); ++y)
                        std::copy_n(tile.data() + std::size_t(y - y0) * kTileSide * 3, std::size_t(n) * 3,
                                    out.data() + (std::size_t(y) * kWidth + x0) * 3);
                }
        }
        TIFFClose(tif);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["threads"] = 1;
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_Read_LibtiffFlat)
    ->ArgNames({"compression", "tiled"})
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({5, 0})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The same scanline loop into a buffer made for each read, as a load makes its plane (the
// loop above reuses one buffer, already faulted in, across iterations).
void BM_Read_LibtiffFreshBuffer(benchmark::State& state)
{
    const QString path = SourceFile(std::uint16_t(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[std::size_t(kWidth) * kHeight * 3]);
        TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
        for (int y = 0; y < kHeight; ++y)
            TIFFReadScanline(tif, out.get() + std::size_t(y) * kWidth * 3, std::uint32_t(y), 0);
        TIFFClose(tif);
        benchmark::DoNotOptimize(out.get());
    }
    state.counters["threads"] = 1;
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_Read_LibtiffFreshBuffer)->ArgNames({"compression"})->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void RunConvert(benchmark::State& state, const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("convert"), args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        state.SkipWithError("convert failed");
}

void BM_Read_ImageMagick(benchmark::State& state)
{
    const QString path = SourceFile(std::uint16_t(state.range(0)));
    for (auto _ : state)
        RunConvert(state, {path, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:/dev/null")});
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_Read_ImageMagick)->ArgNames({"compression"})->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Save_Ours(benchmark::State& state)
{
    Setup();
    const int threads = Threads(state);
    Tavno::Tasks::ScopedThreadCount guard(threads);
    const ChannelSet rgb = ChannelSet::standardChannels(CS_RGB, false);
    PixelPlane plane(rgb, CT_UInt8, Tavno::Detail::SizeT<int>(kWidth, kHeight));
    setData(plane, plane.rect(), Pixels().data(), kWidth * 3, PixelFormat(rgb, CT_UInt8));
    FF::FileFormatTiff format;
    const QString path = Folder().filePath(QStringLiteral("ours.tif"));
    for (auto _ : state) {
        state.PauseTiming();
        FF::FileSaveOptionsBase::ptr_t options =
            format.CreateNativeSaveOptions(CS_RGB, CT_UInt8, plane.size(), FF::BaseCapsFlags(), FF::LostFeaturesFlags());
        auto* tiff = static_cast<FF::FileSaveOptionsTiff*>(options.get());
        tiff->compression = std::uint16_t(state.range(1));
        tiff->division = 1;
        tiff->rowsPerStrip = 32;
        options->plane = plane;
        state.ResumeTiming();
        // The file opened and closed as libtiff's loop opens and closes its own.
        QFile file(path);
        file.open(QIODevice::ReadWrite | QIODevice::Truncate);
        options->device = &file;
        if (!format.Save(options, nullptr))
            state.SkipWithError("save failed");
        file.close();
        // The record writes its choices to the settings store when it goes (a synced file,
        // the same whatever the image): not part of writing the image.
        state.PauseTiming();
        options = nullptr;
        state.ResumeTiming();
    }
    state.counters["threads"] = threads;
    state.counters["bytes"] = double(QFile(path).size());
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_Save_Ours)
    ->ArgNames({"threads", "compression"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 8})
    ->Args({1, 8})
    ->Args({0, 5})
    ->Args({1, 5})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Write_LibtiffFlat(benchmark::State& state)
{
    const QString path = Folder().filePath(QStringLiteral("libtiff.tif"));
    for (auto _ : state)
        if (!WriteFlat(path, std::uint16_t(state.range(0)), false))
            state.SkipWithError("write failed");
    state.counters["threads"] = 1;
    state.counters["bytes"] = double(QFile(path).size());
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_Write_LibtiffFlat)->ArgNames({"compression"})->Arg(1)->Arg(8)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of an uncompressed save: the photograph's bytes written by plain write calls of one
// strip of 32 rows each to a file opened and truncated as libtiff opens it; what is left of a
// save beyond the file system's own cost.
void BM_Write_PlainFile(benchmark::State& state)
{
    const QString path = Folder().filePath(QStringLiteral("plain.raw"));
    const QByteArray name = QFile::encodeName(path);
    const std::size_t strip = std::size_t(kWidth) * 3 * 32;
    const std::vector<std::uint8_t>& pixels = Pixels();
    for (auto _ : state) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) {
            state.SkipWithError("open failed");
            break;
        }
        for (std::size_t at = 0; at < pixels.size(); at += strip) {
            const std::size_t n = std::min(strip, pixels.size() - at);
            if (::write(fd, pixels.data() + at, n) != ssize_t(n)) {
                state.SkipWithError("write failed");
                break;
            }
        }
        ::close(fd);
    }
    state.counters["threads"] = 1;
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_Write_PlainFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Write_ImageMagick(benchmark::State& state)
{
    const QString raw = RawFile();
    const QString path = Folder().filePath(QStringLiteral("magick.tif"));
    const QString compress = state.range(0) == 8 ? QStringLiteral("Zip") : QStringLiteral("None");
    for (auto _ : state)
        RunConvert(state, {QStringLiteral("-size"), QStringLiteral("%1x%2").arg(kWidth).arg(kHeight),
                           QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:") + raw,
                           QStringLiteral("-compress"), compress, path});
    state.counters["bytes"] = double(QFile(path).size());
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_Write_ImageMagick)->ArgNames({"compression"})->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
