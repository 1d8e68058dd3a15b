// Loading a synthetic 24-megapixel Pentax PEF beside LibRaw on the same bytes in the same run:
//   ours: LoadRawData (decode and linearise) vs LibRaw open_buffer + unpack;
//   ours: LoadPlane (decode and the whole development into 16-bit RGB) vs LibRaw
//         open_buffer + unpack + dcraw_process (AHD, sRGB, 16 bits, camera balance).
// Two files of one mosaic: packed 12-bit rows (which LibRaw reads as we do) and Pentax Huffman
// rows (ours only: LibRaw reads the maker note's table with a lookup of its own that does not
// take this layout, so its figure would time other work). Ours runs at the scheduler's thread
// count (MATTECORE_THREADS, default all cores) and on one thread. One run each.
#include "RawBenchSupport.h"
#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "formats/raw/readers/pef/FileFormatPef.h"

#include "../tests/formats/raw/PefFixtures.h"
#include "../tests/formats/raw/RawMakerEncoders.h"

#include <benchmark/benchmark.h>

#include <QBuffer>

#include <cstdint>
#include <random>
#include <vector>

namespace {

namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

constexpr unsigned kWidth = 6016;
constexpr unsigned kHeight = 4000;

const RawTest::Samples& Mosaic()
{
    static const RawTest::Samples s = [] {
        RawTest::Samples m(std::size_t(kWidth) * kHeight);
        for (unsigned y = 0; y < kHeight; ++y)
            for (unsigned x = 0; x < kWidth; ++x)
                m[std::size_t(y) * kWidth + x] = static_cast<unsigned short>(
                    200 + ((x * 3 + y * 5) % 1800) + ((x & 1) ? 600 : 0) + ((x * 7919u + y * 104729u) % 23u));
        return m;
    }();
    return s;
}

// kind 0: packed 12-bit; 1: Huffman.
const QByteArray& PefFile(int kind)
{
    static const QByteArray files[2] = {
        [] {
            PefTest::PefLayout layout;
            layout.width = kWidth;
            layout.height = kHeight;
            layout.compression = 32773;
            layout.strips = {RawTest::toQt(RawTest::PackRaw12(Mosaic()))};
            return PefTest::buildPef(layout);
        }(),
        [] {
            std::mt19937 rng(24);
            const RawTest::HuffTable table = RawTest::HuffTable::Random(13, rng);
            PefTest::PefLayout layout;
            layout.width = kWidth;
            layout.height = kHeight;
            layout.compression = 65535;
            layout.strips = {RawTest::toQt(RawTest::EncodePairRows(Mosaic(), kWidth, kHeight, table))};
            layout.huffmanTable = RawTest::toQt(RawTest::PentaxTableBytes(table));
            return PefTest::buildPef(layout);
        }()};
    return files[kind];
}

// Arguments: file kind, threads (0: the scheduler's count).
template <class Load>
void RunOurs(benchmark::State& state, Load load)
{
    state.counters["huffman"] = double(state.range(0));
    RawBench::RunOurs<FF::FileFormatPef>(state, PefFile(int(state.range(0))), load, 
                                         std::int64_t(kWidth) * kHeight, 1);
}

void BM_OursLoadRawData(benchmark::State& state)
{
    RunOurs(state, RawBench::LoadRawData());
}

void BM_OursLoadPlane(benchmark::State& state)
{
    RunOurs(state, RawBench::LoadPlane());
}

// On the packed file.
void BM_LibRaw(benchmark::State& state)
{
    QByteArray data = PefFile(0);
    RawBench::RunLibRaw(state, data.data(), std::size_t(data.size()), std::int64_t(kWidth) * kHeight,
                        "LibRaw cannot read the PEF");
}

} // namespace

BENCHMARK(BM_OursLoadRawData)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OursLoadPlane)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LibRaw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    return RawBench::Main(argc, argv);
}
