// Loading a synthetic 24-megapixel Sony ARW (Huffman-coded 12-bit samples, the A100 layout)
// beside LibRaw on the same bytes in the same run:
//   ours: LoadRawData (decode and linearise) vs LibRaw open_buffer + unpack;
//   ours: LoadPlane (decode and the whole development into 16-bit RGB) vs LibRaw
//         open_buffer + unpack + dcraw_process (AHD, sRGB, 16 bits, camera balance).
// Ours runs at the scheduler's thread count (argument 0: MATTECORE_THREADS, default all cores)
// and on one thread; LibRaw runs its own threads where it has them. One run each.
#include "RawBenchSupport.h"
#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "formats/raw/readers/arw/FileFormatArw.h"

#include "../tests/formats/raw/ArwFixtures.h"
#include "../tests/formats/raw/RawMakerEncoders.h"

#include <benchmark/benchmark.h>

#include <QBuffer>

#include <cstdint>
#include <vector>

namespace {

namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

// Stored lines of 4008 samples (the frame's height plus 8), 6000 of them: 24 megapixels.
constexpr unsigned kLines = 6000;
constexpr unsigned kLineLength = 4008;

const QByteArray& ArwFile()
{
    static const QByteArray file = [] {
        RawTest::Samples s(std::size_t(kLines) * kLineLength);
        for (unsigned y = 0; y < kLines; ++y)
            for (unsigned x = 0; x < kLineLength; ++x)
                s[std::size_t(y) * kLineLength + x] = static_cast<unsigned short>(
                    200 + ((x * 3 + y * 5) % 1800) + ((x & 1) ? 600 : 0) + ((x * 7919u + y * 104729u) % 23u));
        ArwTest::ArwLayout layout;
        layout.model = "DSLR-A100";
        layout.width = kLines;
        layout.height = kLineLength - 8;
        layout.raw = RawTest::toQt(RawTest::EncodeSony(s, kLineLength, kLines));
        return ArwTest::buildArw(layout);
    }();
    return file;
}

template <class Load>
void RunOurs(benchmark::State& state, Load load)
{
    RawBench::RunOurs<FF::FileFormatArw>(state, ArwFile(), load, std::int64_t(kLines) * kLineLength);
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
    QByteArray data = ArwFile();
    RawBench::RunLibRaw(state, data.data(), std::size_t(data.size()), std::int64_t(kLines) * kLineLength,
                        "LibRaw cannot read the ARW");
}

} // namespace

BENCHMARK(BM_OursLoadRawData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OursLoadPlane)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LibRaw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    return RawBench::Main(argc, argv);
}
