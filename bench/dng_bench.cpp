// Loading synthetic 24-megapixel DNGs beside LibRaw on the same bytes in the same run:
//   ours: LoadRawData (decode, opcode lists, linearise) vs LibRaw open_buffer + unpack;
//   ours: LoadPlane (decode and the whole development into 16-bit RGB) vs LibRaw
//         open_buffer + unpack + dcraw_process (AHD, sRGB, 16 bits, camera balance).
//   ours: LoadThumbnail of 1024 pixels (no embedded preview: the raw data read at reduced size
//         and developed) vs LibRaw open_buffer + unpack + dcraw_process at half size.
// Two files of one mosaic: lossless JPEG in 256 x 256 tiles with an OpcodeList2 polynomial,
// and uncompressed 16-bit strips. Ours runs at the scheduler's thread count
// (MATTECORE_THREADS, default all cores) and on one thread, LibRaw's development on one OpenMP
// thread and on its default (every core). One run each.
#include "RawBenchSupport.h"
#include "colour/ProcessingCMM.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/raw/readers/dng/FileFormatDng.h"

#include "../tests/formats/raw/DngTestSupport.h"
#include "CompetingLoad.h"
#include "LibRawThreads.h"

#include <benchmark/benchmark.h>

#include <libraw/libraw.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <vector>

namespace {

namespace FF = Tavno::Document::FileFormat;

constexpr unsigned kWidth = 6016;
constexpr unsigned kHeight = 4000;

const RawTest::Samples& Mosaic()
{
    static const RawTest::Samples s = [] {
        RawTest::Samples m(std::size_t(kWidth) * kHeight);
        for (unsigned y = 0; y < kHeight; ++y)
            for (unsigned x = 0; x < kWidth; ++x)
                m[std::size_t(y) * kWidth + x] = static_cast<unsigned short>(
                    800 + ((x * 3 + y * 5) % 9000) + ((x & 1) ? 2400 : 0) + ((x * 7919u + y * 104729u) % 97u));
        return m;
    }();
    return s;
}

// kind 0: lossless JPEG tiles with OpcodeList2; 1: 16-bit strips.
const QByteArray& DngFile(int kind)
{
    static const QByteArray files[2] = {
        [] {
            RawTest::DngLayout l = RawTest::BayerLayout(kWidth, kHeight, 16, 7);
            l.tileWidth = l.tileLength = 256;
            DngTest::OpcodeListBytes::Polynomial p;
            p.planes = 3;
            p.coefficients = {0.0, 1.05, -0.05};
            l.opcodeLists[1] = DngTest::OpcodeListBytes().map(p).bytes();
            return DngTest::WriteFile(l, Mosaic());
        }(),
        [] {
            RawTest::DngLayout l = RawTest::BayerLayout(kWidth, kHeight, 16, 1);
            l.rowsPerStrip = 256;
            return DngTest::WriteFile(l, Mosaic());
        }()};
    return files[kind];
}

// Arguments: file kind, threads (0: the scheduler's count).
template <class Load>
void RunOurs(benchmark::State& state, Load load)
{
    const int n = state.range(1) == 0 ? Tavno::Tasks::threadCount() : int(state.range(1));
    state.counters["threads"] = n;
    state.counters["strips"] = double(state.range(0));
    Tavno::Tasks::ScopedThreadCount threads(n);
    QByteArray data = DngFile(int(state.range(0)));
    if (!RawBench::LoadEachIteration<FF::FileFormatDng>(state, data, load))
        return;
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

void BM_OursLoadRawData(benchmark::State& state)
{
    RunOurs(state, RawBench::LoadRawData());
}

void BM_OursLoadPlane(benchmark::State& state)
{
    RunOurs(state, RawBench::LoadPlane());
}

// Arguments: file kind, dcraw_process, LibRaw's OpenMP threads (0: its default, every core).
void BM_LibRaw(benchmark::State& state)
{
    const RawBench::LibRawThreads threads(int(state.range(2)));
    QByteArray data = DngFile(int(state.range(0)));
    state.counters["strips"] = double(state.range(0));
    state.counters["dcraw_process"] = double(state.range(1));
    state.counters["threads"] = RawBench::LibRawThreads::current();
    if (!RawBench::LibRawEachIteration(state, data.data(), std::size_t(data.size()), state.range(1) != 0,
                                       "LibRaw cannot read the DNG"))
        return;
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

void BM_OursThumbnail(benchmark::State& state)
{
    const int n = state.range(1) == 0 ? Tavno::Tasks::threadCount() : int(state.range(1));
    state.counters["threads"] = n;
    state.counters["strips"] = double(state.range(0));
    Tavno::Tasks::ScopedThreadCount threads(n);
    QByteArray data = DngFile(int(state.range(0)));
    auto once = [&] {
        QBuffer buffer(&data);
        FF::FileFormatDng format;
        QImage image;
        if (!format.LoadThumbnail(&buffer, image, 1024, nullptr) || image.isNull()) {
            state.SkipWithError("no thumbnail");
            return false;
        }
        benchmark::DoNotOptimize(image.bits());
        return true;
    };
    if (!RawBench::AfterOneUntimed(state, once))
        return;
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

void BM_LibRawHalfSize(benchmark::State& state)
{
    QByteArray data = DngFile(int(state.range(0)));
    state.counters["strips"] = double(state.range(0));
    auto once = [&] {
        LibRaw raw;
        raw.imgdata.params.half_size = 1;
        raw.imgdata.params.use_camera_wb = 1;
        if (raw.open_buffer(data.data(), std::size_t(data.size())) != LIBRAW_SUCCESS || raw.unpack() != LIBRAW_SUCCESS ||
            raw.dcraw_process() != LIBRAW_SUCCESS) {
            state.SkipWithError("LibRaw cannot develop the DNG");
            return false;
        }
        benchmark::DoNotOptimize(raw.imgdata.image);
        return true;
    };
    if (!RawBench::AfterOneUntimed(state, once))
        return;
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

} // namespace

BENCHMARK(BM_OursLoadRawData)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OursLoadPlane)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LibRaw)
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->Args({0, 1, 0})
    ->Args({1, 0, 1})
    ->Args({1, 1, 1})
    ->Args({1, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_OursThumbnail)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LibRawHalfSize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    Tavno::CMM::initPixelColourManagement();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
