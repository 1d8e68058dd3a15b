// BMP and Radiance loads, each beside a peer reading the same file in the same run:
//   a 24-megapixel 8-bit RLE8 BMP and a 24-megapixel 32-bit BMP into a plane  vs Qt's QImageReader
//   a 4K (3840 x 2160) run-length Radiance picture, with the exposure curve   vs OpenCV's cv::imread
// The files are written by our writers once per run (gray RLE8 from a posterised photograph,
// 32-bit with alpha, float RGB from a photograph scaled over four stops) and read from disk.
// Ours runs at the scheduler's thread count (argument 0: MATTECORE_THREADS, default all cores)
// and on one thread; both peers read on one thread.
#include "colour/ProcessingCMM.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/bmp/FileFormatBMP.h"
#include "formats/hdr/FileFormatHDR.h"
#include "formats/bmp/FileSaveOptionsBMP.h"

#include "BenchImages.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QSettings>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

#include <cstdint>
#include <vector>

using namespace Tavno::DataStorage;
namespace FF = Tavno::Document::FileFormat;

namespace {

// Times the loading of three generated pictures from disk, by the program's own readers and by Qt
// or OpenCV. The first benchmark that asks TheFiles() for a path builds Files, whose constructor
// starts Qt and colour management, makes the pixels and saves the pictures into one temporary
// folder; later benchmarks reuse them. This happens before the benchmark's loop is entered, so it
// isn't timed. Each pass of a loop loads its picture afresh, and the rate is reported in pixels
// per second.
constexpr int kBmpWidth = 6000, kBmpHeight = 4000;
constexpr int kHdrWidth = 3840, kHdrHeight = 2160;

// Made on first use and kept until the program exits, when QTemporaryDir deletes the folder with
// the files in it, so paths into it hold for the whole run.
QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

void Setup()
{
    // QGuiApplication refers to argc and argv for as long as it lives, so these are static and not
    // locals.
    static int argc = 1;
    static char name[] = "bmp_hdr_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        // Qt picks its platform plugin while the application is constructed, so this has to be set
        // first; offscreen needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QGuiApplication(argc, argv);
        static QTemporaryDir store;
        // setPath affects only QSettings objects made after it, hence its place before colour
        // management starts. Native user settings then live in a temporary folder, apart from the
        // user's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
        Tavno::CMM::initPixelColourManagement();
        return a;
    }();
    (void)app;
}

bool Write(const FF::FileFormatBase& format, const FF::FileSaveOptionsBase::ptr_t& options, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    options->device = &file;
    const bool ok = format.Save(options, nullptr);
    // The device points at the local QFile, so it is cleared before that file goes out of scope;
    // the caller's options would otherwise keep a dangling pointer.
    options->device = nullptr;
    return ok;
}

// The three files, written once.
struct Files {
    QString rle8, bgra32, hdr;
    Files()
    {
        // Every benchmark gets its path through this constructor, so the application also exists
        // for the runs that only use Qt's reader.
        Setup();
        const std::vector<std::uint8_t> rgb = BenchImages::photoRgb8(kBmpWidth, kBmpHeight);
        FF::FileFormatBMP bmp;
        {
            // Gray posterised to 16 levels: the runs a scanned or drawn picture has.
            std::vector<std::uint8_t> gray(std::size_t(kBmpWidth) * kBmpHeight);
            // The division binds tighter than the mask: samples 200, 100 and 50 average to 116
            // (0x74), and the mask leaves 112 (0x70). The sum is formed in int, so three samples
            // of 255 don't overflow.
            for (std::size_t i = 0; i < gray.size(); ++i)
                gray[i] = std::uint8_t((rgb[i * 3] + rgb[i * 3 + 1] + rgb[i * 3 + 2]) / 3 & 0xF0);
            const ChannelSet set = ChannelSet::standardChannels(CS_Gray, false);
            PixelPlane plane(set, CT_UInt8, Tavno::Detail::SizeT<int>(kBmpWidth, kBmpHeight));
            setData(plane, plane.rect(), gray.data(), kBmpWidth, PixelFormat(set, CT_UInt8));
            auto options = bmp.CreateNativeSaveOptions(CS_Gray, CT_UInt8, plane.size(), {}, {});
            // The compress switch belongs to the BMP options and can't be reached through the base
            // pointer, so the cast relies on FileFormatBMP creating that type.
            static_cast<FF::FileSaveOptionsBMP*>(options.get())->compress = true;
            options->plane = plane;
            rle8 = Folder().filePath(QStringLiteral("rle8.bmp"));
            Write(bmp, options, rle8);
        }
        {
            const std::vector<std::uint8_t> rgba = BenchImages::gradientRgba8(kBmpWidth, kBmpHeight);
            const ChannelSet set = ChannelSet::standardChannels(CS_RGB, true);
            PixelPlane plane(set, CT_UInt8, Tavno::Detail::SizeT<int>(kBmpWidth, kBmpHeight));
            // The row step is in bytes: one per pixel for the gray plane above, four here for RGB
            // with alpha, and twelve for the three floats of the Radiance plane below.
            setData(plane, plane.rect(), rgba.data(), kBmpWidth * 4, PixelFormat(set, CT_UInt8));
            auto options =
                bmp.CreateNativeSaveOptions(CS_RGB, CT_UInt8, plane.size(), FF::BaseCapsFlags(FF::eCapAlpha), {});
            options->plane = plane;
            bgra32 = Folder().filePath(QStringLiteral("bgra32.bmp"));
            Write(bmp, options, bgra32);
        }
        {
            const std::vector<std::uint8_t> src = BenchImages::photoRgb8(kHdrWidth, kHdrHeight);
            std::vector<float> f(src.size());
            // i / 3 is the pixel and its remainder by the width the column, so the gain is a whole
            // number that rises from 1 to 15 across the row, one step every 256 columns. Column 0
            // gets 1, column 1920 gets 1 + 7 = 8 and column 3839 gets 1 + 14 = 15; a sample of 255
            // in column 1920 is therefore stored as 8.0.
            for (std::size_t i = 0; i < f.size(); ++i)
                f[i] = float(src[i]) / 255.0f * float(1 + (i / 3 % kHdrWidth) * 15 / kHdrWidth);
            const ChannelSet set = ChannelSet::standardChannels(CS_RGB, false);
            PixelPlane plane(set, CT_Float, Tavno::Detail::SizeT<int>(kHdrWidth, kHdrHeight));
            setData(plane, plane.rect(), f.data(), kHdrWidth * 12, PixelFormat(set, CT_Float));
            FF::FileFormatHDR format;
            auto options = format.CreateNativeSaveOptions(CS_RGB, CT_Float, plane.size(), {}, {});
            options->plane = plane;
            hdr = Folder().filePath(QStringLiteral("picture.hdr"));
            Write(format, options, hdr);
        }
    }
};

// Google Benchmark may call a benchmark function several times while it settles the iteration
// count; the static keeps the files from being written again on each call.
const Files& TheFiles()
{
    static const Files files;
    return files;
}

// An argument of 0 stands for the scheduler's current count, so LoadOurs reads this before it puts
// its own ScopedThreadCount in place.
int ThreadsOf(const benchmark::State& state)
{
    return int(state.range(0)) ? int(state.range(0)) : Tavno::Tasks::threadCount();
}

template <class Format>
void LoadOurs(benchmark::State& state, const QString& path, std::int64_t pixels)
{
    const int threads = ThreadsOf(state);
    Tavno::Tasks::ScopedThreadCount guard(threads);
    Format format;
    for (auto _ : state) {
        // The file, plane, profile and metadata are made and destroyed inside the loop, so the
        // time covers allocating and releasing them as well as decoding. LoadPlane is given the
        // file unopened.
        QFile file(path);
        PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta;
        if (!format.LoadPlane(&file, plane, profile, meta, nullptr, nullptr))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(plane);
    }
    state.counters["threads"] = threads;
    state.SetItemsProcessed(state.iterations() * pixels);
}

// The pixel count is that of the BMP pictures, so a file of another size would need its own count
// for the rate to be right.
void QtRead(benchmark::State& state, const QString& path)
{
    for (auto _ : state) {
        QImageReader reader(path);
        QImage image = reader.read();
        if (image.isNull())
            state.SkipWithError("QImageReader failed");
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["threads"] = 1;
    state.SetItemsProcessed(state.iterations() * std::int64_t(kBmpWidth) * kBmpHeight);
}

void BM_BmpRle8_Ours(benchmark::State& state)
{
    LoadOurs<FF::FileFormatBMP>(state, TheFiles().rle8, std::int64_t(kBmpWidth) * kBmpHeight);
}
void BM_BmpRle8_QImageReader(benchmark::State& state)
{
    QtRead(state, TheFiles().rle8);
}
void BM_Bmp32_Ours(benchmark::State& state)
{
    LoadOurs<FF::FileFormatBMP>(state, TheFiles().bgra32, std::int64_t(kBmpWidth) * kBmpHeight);
}
void BM_Bmp32_QImageReader(benchmark::State& state)
{
    QtRead(state, TheFiles().bgra32);
}
void BM_Hdr4K_Ours(benchmark::State& state)
{
    LoadOurs<FF::FileFormatHDR>(state, TheFiles().hdr, std::int64_t(kHdrWidth) * kHdrHeight);
}
void BM_Hdr4K_OpenCV(benchmark::State& state)
{
    const std::string path = TheFiles().hdr.toStdString();
    for (auto _ : state) {
        // Without IMREAD_ANYDEPTH OpenCV would convert the float picture to 8 bits, which is
        // different work from loading it as floats.
        cv::Mat m = cv::imread(path, cv::IMREAD_ANYDEPTH | cv::IMREAD_COLOR);
        if (m.empty())
            state.SkipWithError("cv::imread failed");
        benchmark::DoNotOptimize(m.data);
    }
    state.counters["threads"] = 1;
    state.SetItemsProcessed(state.iterations() * std::int64_t(kHdrWidth) * kHdrHeight);
}

// UseRealTime reports wall-clock time: the CPU time of the calling thread would miss the work done
// on the scheduler's other threads. The peers take no argument because they run on one thread
// only.
BENCHMARK(BM_BmpRle8_Ours)->ArgNames({"threads"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BmpRle8_QImageReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bmp32_Ours)->ArgNames({"threads"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bmp32_QImageReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Hdr4K_Ours)->ArgNames({"threads"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Hdr4K_OpenCV)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
