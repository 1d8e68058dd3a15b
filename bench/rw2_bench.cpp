// Loading a synthetic 24-megapixel Panasonic RW2 (compressed rows, block split 8200) beside
// LibRaw in the same run. LibRaw does not take the hand-built RW2 container, so it reads a DNG
// of the same mosaic (uncompressed 16-bit):
//   ours: LoadRawData (decode and linearise) vs LibRaw open_buffer + unpack;
//   ours: LoadPlane (decode and the whole development into 16-bit RGB) vs LibRaw
//         open_buffer + unpack + dcraw_process (AHD, sRGB, 16 bits, camera balance).
// Ours runs at the scheduler's thread count (argument 0: MATTECORE_THREADS, default all cores)
// and on one thread. One run each.
#include "RawBenchSupport.h"
#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "formats/raw/readers/rw2/FileFormatRw2.h"

#include "../tests/formats/raw/DngWriter.h"
#include "../tests/formats/raw/Rw2Fixtures.h"

#include <benchmark/benchmark.h>

#include <QBuffer>

#include <cstdint>
#include <vector>

namespace {

namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

constexpr unsigned kWidth = 6006; // whole blocks of 14 samples
constexpr unsigned kHeight = 4000;

const RawTest::Samples& Mosaic()
{
    static const RawTest::Samples s = [] {
        RawTest::Samples m(std::size_t(kWidth) * kHeight);
        for (unsigned y = 0; y < kHeight; ++y)
            for (unsigned x = 0; x < kWidth; ++x)
                m[std::size_t(y) * kWidth + x] = static_cast<unsigned short>(
                    600 + ((x / 2) * 5 + y * 3) % 100 + ((x & 1) ? 300 : 0) + ((x * 7919u + y * 104729u) % 7u));
        return m;
    }();
    return s;
}

const QByteArray& Rw2File()
{
    static const QByteArray file = [] {
        Rw2Test::Rw2Layout layout;
        layout.sensorWidth = kWidth;
        layout.sensorHeight = kHeight;
        layout.compressionParam = 4;
        layout.black = {113, 113, 113};
        layout.wb = {500, 256, 400};
        layout.strips = {Rw2Test::encodePanasonic(Mosaic(), kWidth, 8200)};
        return Rw2Test::buildRw2(layout);
    }();
    return file;
}

const std::vector<std::uint8_t>& DngFile()
{
    static const std::vector<std::uint8_t> file = [] {
        const std::uint8_t cfa[4] = {1, 0, 2, 1};
        return RawTest::DngWriter::make(Mosaic(), int(kWidth), int(kHeight), cfa, 4095);
    }();
    return file;
}

template <class Load>
void RunOurs(benchmark::State& state, Load load)
{
    RawBench::RunOurs<FF::FileFormatRw2>(state, Rw2File(), load, std::int64_t(kWidth) * kHeight);
}

void BM_OursLoadRawData(benchmark::State& state)
{
    RunOurs(state, RawBench::LoadRawData());
}

void BM_OursLoadPlane(benchmark::State& state)
{
    RunOurs(state, RawBench::LoadPlane());
}

void BM_LibRawDng(benchmark::State& state)
{
    std::vector<std::uint8_t> data = DngFile();
    RawBench::RunLibRaw(state, data.data(), std::size_t(data.size()), std::int64_t(kWidth) * kHeight,
                        "LibRaw cannot read the DNG");
}

} // namespace

BENCHMARK(BM_OursLoadRawData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OursLoadPlane)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LibRawDng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    return RawBench::Main(argc, argv);
}
