// Loading a synthetic 24-megapixel Samsung SRW (rows in pairs through a row table, Samsung
// compressed rows) beside LibRaw on the same bytes in the same run:
//   ours: LoadRawData (decode and linearise) vs LibRaw open_buffer + unpack;
//   ours: LoadPlane (decode and the whole development into 16-bit RGB) vs LibRaw
//         open_buffer + unpack + dcraw_process (AHD, sRGB, 16 bits, camera balance).
// Ours runs at the scheduler's thread count (argument 0: MATTECORE_THREADS, default all cores)
// and on one thread. One run each.
#include "RawBenchSupport.h"
#include "formats/raw/readers/srw/FileFormatSrw.h"

#include "../tests/formats/raw/SrwFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

namespace FF = Tavno::Document::FileFormat;

constexpr unsigned kWidth = 6016;
constexpr unsigned kHeight = 4000;

const QByteArray& SrwFile()
{
    static const QByteArray file = [] {
        RawTest::Samples m(std::size_t(kWidth) * kHeight);
        for (unsigned y = 0; y < kHeight; ++y)
            for (unsigned x = 0; x < kWidth; ++x)
                m[std::size_t(y) * kWidth + x] = static_cast<unsigned short>(
                    200 + ((x * 3 + y * 5) % 1800) + ((x & 1) ? 600 : 0) + ((x * 7919u + y * 104729u) % 23u));
        SrwTest::SrwLayout layout;
        SrwTest::setRowPairs(layout, m, kWidth, kHeight, 0);
        layout.wbUncorrected = {1800, 1024, 1024, 1500};
        return SrwTest::buildSrw(layout);
    }();
    return file;
}

template <class Load>
void RunOurs(benchmark::State& state, Load load)
{
    RawBench::RunOurs<FF::FileFormatSRW>(state, SrwFile(), load, std::int64_t(kWidth) * kHeight);
}

void BM_OursLoadRawData(benchmark::State& state)
{
    RunOurs(state, RawBench::LoadRawData());
}

void BM_OursLoadPlane(benchmark::State& state)
{
    RunOurs(state, RawBench::LoadPlane());
}

void BM_LibRaw(benchmark::State& state)
{
    QByteArray data = SrwFile();
    RawBench::RunLibRaw(state, data.data(), std::size_t(data.size()), std::int64_t(kWidth) * kHeight,
                        "LibRaw cannot read the SRW");
}

} // namespace

BENCHMARK(BM_OursLoadRawData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OursLoadPlane)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LibRaw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    return RawBench::Main(argc, argv);
}
