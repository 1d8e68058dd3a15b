// Loading synthetic 24-megapixel Canon files beside LibRaw in the same run:
//   a CR2 (lossless JPEG in three slices, 14-bit) and a CRW (CIFF heap, Huffman-coded 10-bit);
//   ours: LoadRawData (decode and linearise) and LoadPlane (the whole development into 16-bit
//   RGB), at the scheduler's thread count (argument 0) and on one thread;
//   LibRaw: open_buffer + unpack, and + dcraw_process (AHD, sRGB, 16 bits, camera balance), on
//   the same bytes where it reads them, and on a DNG of the same mosaic.
// One run each.
#include "RawBenchSupport.h"
#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "formats/raw/readers/cr2/FileFormatCr2.h"
#include "formats/raw/readers/crw/FileFormatCrw.h"

#include "../tests/formats/raw/Cr2Fixtures.h"
#include "../tests/formats/raw/CrwFixtures.h"
#include "../tests/formats/raw/DngWriter.h"
#include "../tests/formats/raw/RawMakerEncoders.h"

#include <benchmark/benchmark.h>

#include <QBuffer>

#include <cstdint>
#include <vector>

namespace {

namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

// Times the decoding of Canon raw files that are built in memory from a computed mosaic, so no
// sample pictures are needed. Mosaic() makes the sensor values, Cr2File() and CrwFile() encode
// them once as camera files, and DngOf() wraps the same values in a DNG for LibRaw. The benchmark
// functions only choose a file and a loader; the measuring is done by RunOurs and RunLibRaw in
// RawBench. The files are built before those are entered.
constexpr unsigned kWidth = 6000;
constexpr unsigned kHeight = 4000;

const RawTest::Samples& Mosaic(unsigned range)
{
    static std::vector<RawTest::Samples> cache(2);
    // There are two slots, one for 1024 and one for any other range, so only one other range (here
    // 16384) can be used: a third would get back the samples of whichever filled the second slot
    // first. The outer vector never grows, so returned references stay valid.
    RawTest::Samples& s = cache[range == 1024 ? 0 : 1];
    if (s.empty()) {
        s.resize(std::size_t(kWidth) * kHeight);
        // Each value is a base of 64, a diagonal ramp, a step on odd columns and a small ripple of
        // 0 to 22. With range 1024, x = 1 and y = 0 this gives 64 + 3 + 128 + 7 = 202. The largest
        // sums are 725 for 1024 and 10325 for 16384, so the final modulo never wraps a value.
        for (unsigned y = 0; y < kHeight; ++y)
            for (unsigned x = 0; x < kWidth; ++x)
                s[std::size_t(y) * kWidth + x] = static_cast<unsigned short>(
                    (64 + ((x * 3 + y * 5) % (range / 2)) + ((x & 1) ? range / 8 : 0) + ((x * 7919u + y * 104729u) % 23u)) %
                    range);
    }
    return s;
}

const QByteArray& Cr2File()
{
    static const QByteArray file = [] {
        Cr2Test::Cr2Layout L;
        L.maker = Cr2Test::sensorRecords(0x80000281, kWidth, kHeight, 0, 0, 0, 0);
        // The strip widths must add up to the sensor width, 1728 + 1728 + 2544 = 6000, and match
        // the slices entry below, which states the same split as two strips of 1728 and a last one
        // of 2544.
        L.strip = Cr2Test::mosaicStrip(Mosaic(16384), kWidth, kHeight, {1728, 1728, 2544});
        L.slices = {2, 1728, 2544};
        return Cr2Test::buildCr2(L);
    }();
    return file;
}

const QByteArray& CrwFile()
{
    static const QByteArray file = [] {
        CrwTest::CrwLayout L;
        // The 10-bit coder needs samples below 1024, hence the smaller mosaic range.
        L.raw = CrwTest::huffman10(Mosaic(1024), kWidth);
        L.rawAt540 = true; // where LibRaw reads the data
        L.exif = {{0x1834, CrwTest::longs({0x80000170})},
                  CrwTest::sensorInfo(kWidth, kHeight, 8, 4, std::uint16_t(kWidth - 9))};
        return CrwTest::buildCrw(L);
    }();
    return file;
}

QByteArray DngOf(unsigned range)
{
    // The 2 x 2 colour cell in DNG's codes: red and green on the first row, green and blue on the
    // second. The last argument of make is the largest value the range allows, 16383 or 1023.
    const std::uint8_t cfa[4] = {0, 1, 1, 2};
    const std::vector<std::uint8_t> d = RawTest::DngWriter::make(Mosaic(range), int(kWidth), int(kHeight), cfa,
                                                                 std::uint16_t(range - 1));
    return QByteArray(reinterpret_cast<const char*>(d.data()), int(d.size()));
}

// The file comes as a function and not as bytes, so it is built only when a benchmark that uses it
// runs; one left out by a filter costs nothing.
template <class Format>
void BM_OursLoadRawData(benchmark::State& state, const QByteArray& (*file)())
{
    RawBench::RunOurs<Format>(state, file(), RawBench::LoadRawData(), std::int64_t(kWidth) * kHeight);
}

template <class Format>
void BM_OursLoadPlane(benchmark::State& state, const QByteArray& (*file)())
{
    RawBench::RunOurs<Format>(state, file(), RawBench::LoadPlane(), std::int64_t(kWidth) * kHeight);
}

// data is taken by value and reached through the non-const data(), which detaches it from the
// cached file, so LibRaw works on its own copy. That copy lives until the run has returned.
void LibRawRun(benchmark::State& state, QByteArray data)
{
    RawBench::RunLibRaw(state, data.data(), std::size_t(data.size()), std::int64_t(kWidth) * kHeight,
                        "LibRaw cannot read the file");
}

void BM_OursCr2LoadRawData(benchmark::State& state) { BM_OursLoadRawData<FF::FileFormatCr2>(state, &Cr2File); }
void BM_OursCr2LoadPlane(benchmark::State& state) { BM_OursLoadPlane<FF::FileFormatCr2>(state, &Cr2File); }
void BM_OursCrwLoadRawData(benchmark::State& state) { BM_OursLoadRawData<FF::FileFormatCRW>(state, &CrwFile); }
void BM_OursCrwLoadPlane(benchmark::State& state) { BM_OursLoadPlane<FF::FileFormatCRW>(state, &CrwFile); }
void BM_LibRawCr2(benchmark::State& state) { LibRawRun(state, Cr2File()); }
void BM_LibRawCr2MosaicDng(benchmark::State& state) { LibRawRun(state, DngOf(16384)); }
void BM_LibRawCrw(benchmark::State& state) { LibRawRun(state, CrwFile()); }
void BM_LibRawCrwMosaicDng(benchmark::State& state) { LibRawRun(state, DngOf(1024)); }

} // namespace

// Each benchmark makes a single pass, so its figure is one measurement and not an average.
BENCHMARK(BM_OursCr2LoadRawData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OursCr2LoadPlane)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LibRawCr2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LibRawCr2MosaicDng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OursCrwLoadRawData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OursCrwLoadPlane)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LibRawCrw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LibRawCrwMosaicDng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// RawBench::Main stands in for BENCHMARK_MAIN(), which would define main a second time if it were
// added here.
int main(int argc, char** argv)
{
    return RawBench::Main(argc, argv);
}
