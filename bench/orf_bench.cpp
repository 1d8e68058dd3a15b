// Loading a synthetic 24-megapixel Olympus ORF (Olympus-coded 12-bit samples in 16-bit strips)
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
#include "formats/raw/readers/orf/FileFormatOrf.h"

#include "../tests/formats/raw/OrfFixtures.h"

#include <benchmark/benchmark.h>

#include <QBuffer>

#include <cstdint>
#include <vector>

namespace {

namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

constexpr unsigned kWidth = 6000;
constexpr unsigned kHeight = 4000;

const QByteArray& OrfFile()
{
    static const QByteArray file = [] {
        RawTest::Samples s(std::size_t(kWidth) * kHeight);
        for (unsigned y = 0; y < kHeight; ++y)
            for (unsigned x = 0; x < kWidth; ++x)
                s[std::size_t(y) * kWidth + x] = static_cast<unsigned short>(
                    (200 + ((x * 3 + y * 5) % 1800) + ((x & 1) ? 600 : 0) + ((x * 7919u + y * 104729u) % 23u)) % 4096);
        OrfTest::OrfLayout layout;
        layout.width = kWidth;
        layout.height = kHeight;
        layout.bitsPerSample = 16;
        layout.strips = OrfTest::frameStrips(s, kWidth, kHeight, OrfTest::Coding::Olympus);
        layout.maker = {OrfTest::NoteEntry::Dir(0x2040, {OrfTest::NoteEntry::Shorts(0x0100, {480, 400}),
                                                         OrfTest::NoteEntry::Shorts(0x0611, {12})})};
        return OrfTest::buildOrf(layout);
    }();
    return file;
}

template <class Load>
void RunOurs(benchmark::State& state, Load load)
{
    state.SetLabel("ORF");
    RawBench::RunOurs<FF::FileFormatOrf>(state, OrfFile(), load, std::int64_t(kWidth) * kHeight);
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
    state.SetLabel("ORF");
    QByteArray data = OrfFile();
    RawBench::RunLibRaw(state, data.data(), std::size_t(data.size()), std::int64_t(kWidth) * kHeight,
                        "LibRaw cannot read the file");
}

} // namespace

BENCHMARK(BM_OursLoadRawData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OursLoadPlane)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LibRaw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    return RawBench::Main(argc, argv);
}
