// RAW development of a synthetic 24-megapixel Bayer mosaic (12-bit samples in a DNG), beside
// LibRaw's dcraw_process on the same file in the same run:
//   ours: the development chain from the decoded 16-bit mosaic (linearisation, colour model,
//         white balance, edge-directed demosaic, colour conversion, alpha, tone curve)
//         vs dcraw_process with bilinear (-q 0) and AHD (-q 3) interpolation, sRGB output;
//   ours: the demosaic step alone on the linear float mosaic.
// Ours runs at the scheduler's thread count (argument 0: MATTECORE_THREADS, default all cores)
// and on one thread; LibRaw on one OpenMP thread and on its default (every core).
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/raw/development/CameraSensor.h"

#include "../tests/formats/raw/DngWriter.h"
#include "BenchImages.h"
#include "LibRawThreads.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <libraw/libraw.h>

#include <cstdint>
#include <cstdio>
#include <vector>

using namespace Tavno::DataStorage;
namespace FF = Tavno::Document::FileFormat;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr std::uint16_t kWhite = 4095;

// RGGB samples of a photograph-like frame, 12 bits.
const std::vector<std::uint16_t>& Samples()
{
    static const std::vector<std::uint16_t> s = [] {
        const std::vector<std::uint8_t> rgb = BenchImages::photoRgb8(kWidth, kHeight);
        std::vector<std::uint16_t> out(std::size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int c = (y & 1) ? ((x & 1) ? 2 : 1) : ((x & 1) ? 1 : 0);
                out[std::size_t(y) * kWidth + x] =
                    std::uint16_t(rgb[(std::size_t(y) * kWidth + x) * 3 + std::size_t(c)] * kWhite / 255);
            }
        return out;
    }();
    return s;
}

const QString& DngPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath("synthetic.dng");
        const std::uint8_t cfa[4] = {0, 1, 1, 2};
        RawTest::DngWriter::save(p.toStdString(), RawTest::DngWriter::make(Samples(), kWidth, kHeight, cfa, kWhite));
        return p;
    }();
    return path;
}

QByteArray Rggb()
{
    QByteArray p(16, '\0');
    for (int r = 0; r < 8; ++r) {
        p[r * 2] = char((r & 1) ? 1 : 0);
        p[r * 2 + 1] = char((r & 1) ? 2 : 1);
    }
    return p;
}

// The decoded mosaic as a reader leaves it: each sample in the channel of its colour.
const PixelPlane& Mosaic()
{
    static const PixelPlane plane = [] {
        std::vector<std::uint16_t> rgb(std::size_t(kWidth) * kHeight * 3, 0);
        const std::vector<std::uint16_t>& s = Samples();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int c = (y & 1) ? ((x & 1) ? 2 : 1) : ((x & 1) ? 1 : 0);
                rgb[(std::size_t(y) * kWidth + x) * 3 + std::size_t(c)] = s[std::size_t(y) * kWidth + x];
            }
        PixelPlane p(ChannelSet(4, Red, Green, Blue, Alpha), CT_UInt16, Tavno::Detail::SizeT<int>{kWidth, kHeight});
        setData(p, p.rect(), rgb.data(), unsigned(kWidth * 6), PixelFormat(ChannelSet(3, Red, Green, Blue), CT_UInt16));
        return p;
    }();
    return plane;
}

void DescribeCamera(FF::CameraSensor& s)
{
    s.ColorCount = 3;
    s.WhiteLevel = kWhite;
    s.BlackLevel = {0, 0, 0};
    s.CFAPattern = Rggb();
    s.MosaicType = 5;
    s.ColorMatrix1.MakeUnit({3, 3});
    s.ColorMatrix2 = s.ColorMatrix1;
    s.AsShotNeutral = {1.0, 1.0, 1.0};
}

void threadsOf(benchmark::State& state, int& n)
{
    n = state.range(0) == 0 ? Tavno::Tasks::threadCount() : int(state.range(0));
    state.counters["threads"] = n;
}

void BM_OursDevelopment(benchmark::State& state)
{
    int n = 0;
    threadsOf(state, n);
    Tavno::Tasks::ScopedThreadCount threads(n);
    // The fixture is made before the first timed iteration.
    benchmark::DoNotOptimize(Mosaic().width());
    for (auto _ : state) {
        FF::CameraSensor s;
        DescribeCamera(s);
        PixelPlane plane(Mosaic());
        s.BuildLinearizationTable();
        s.Linearize(plane, nullptr);
        s.PreTransform();
        FF::CameraSensor::SetWhiteBalance(plane, s.WhiteBalance, nullptr);
        FF::CameraSensor::DeMosaic(plane, s.CFAPattern, nullptr);
        FF::CameraSensor::Rotate(plane, s.Orientation);
        FF::CameraSensor::Transform(plane, Tavno::MatrixDynamic<double>(s.CameraToPCS));
        const float opaque = 1.0f;
        plane.channelWriteOnly(Alpha)->fillRect(plane.rect(), &opaque);
        FF::CameraSensor::SetToneCurve(plane, s.ToneCurve, nullptr);
        benchmark::DoNotOptimize(plane.width());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

void BM_OursDeMosaic(benchmark::State& state)
{
    int n = 0;
    threadsOf(state, n);
    Tavno::Tasks::ScopedThreadCount threads(n);
    static const PixelPlane linear = [] {
        FF::CameraSensor s;
        DescribeCamera(s);
        PixelPlane p(Mosaic());
        s.BuildLinearizationTable();
        s.Linearize(p, nullptr);
        return p;
    }();
    for (auto _ : state) {
        PixelPlane plane(linear);
        FF::CameraSensor::DeMosaic(plane, Rggb(), nullptr);
        benchmark::DoNotOptimize(plane.width());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

// Arguments: LibRaw's quality (0 bilinear, 3 AHD), its threads (0: its default, every core).
void BM_LibRawProcess(benchmark::State& state)
{
    const RawBench::LibRawThreads threads(int(state.range(1)));
    state.counters["threads"] = RawBench::LibRawThreads::current();
    LibRaw raw;
    if (raw.open_file(DngPath().toLocal8Bit().constData()) != LIBRAW_SUCCESS || raw.unpack() != LIBRAW_SUCCESS) {
        state.SkipWithError("LibRaw cannot read the DNG");
        return;
    }
    raw.imgdata.params.user_qual = int(state.range(0));
    raw.imgdata.params.output_bps = 16;
    raw.imgdata.params.output_color = 1;
    raw.imgdata.params.use_camera_wb = 1;
    raw.imgdata.params.no_auto_bright = 1;
    for (auto _ : state) {
        if (raw.dcraw_process() != LIBRAW_SUCCESS) {
            state.SkipWithError("dcraw_process failed");
            return;
        }
        benchmark::DoNotOptimize(raw.imgdata.image);
    }
    state.counters["quality"] = double(state.range(0));
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

} // namespace

BENCHMARK(BM_OursDevelopment)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_OursDeMosaic)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_LibRawProcess)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({3, 1})
    ->Args({3, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

BENCHMARK_MAIN();
