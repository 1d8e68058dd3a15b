// Loading a synthetic 24-megapixel Kodak KDC (12-bit packed strips) and Leaf MOS (lossless
// JPEG) beside LibRaw on the same bytes in the same run:
//   ours: LoadRawData (decode and linearise) vs LibRaw open_buffer + unpack;
//   ours: LoadPlane (decode and the whole development into 16-bit RGB) vs LibRaw
//         open_buffer + unpack + dcraw_process (AHD, sRGB, 16 bits, camera balance).
// Ours runs at the scheduler's thread count (argument 0: MATTECORE_THREADS, default all cores)
// and on one thread; LibRaw runs its own threads where it has them. One run each.
#include "RawBenchSupport.h"
#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "document/MetaData.h"
#include "formats/raw/readers/kdc/FileFormatKdc.h"
#include "formats/raw/readers/mos/FileFormatMos.h"

#include "../tests/formats/raw/KdcFixtures.h"
#include "../tests/formats/raw/MosFixtures.h"

#include <benchmark/benchmark.h>

#include <QBuffer>

#include <cstdint>
#include <vector>

namespace {

namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

constexpr unsigned kWidth = 6000;
constexpr unsigned kHeight = 4000;

RawTest::Samples Frame(unsigned top)
{
    RawTest::Samples s(std::size_t(kWidth) * kHeight);
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x)
            s[std::size_t(y) * kWidth + x] = static_cast<unsigned short>(
                (200 + ((x * 3 + y * 5) % 1800) + ((x & 1) ? 600 : 0) + ((x * 7919u + y * 104729u) % 23u)) % top);
    return s;
}

const QByteArray& KdcFile()
{
    static const QByteArray file = [] {
        KdcTest::KdcLayout layout;
        layout.wbLevels = {512, 256, 384};
        layout.subs = {KdcTest::fullImage(Frame(4096), kWidth, kHeight, 256)};
        return KdcTest::buildKdc(layout);
    }();
    return file;
}

const QByteArray& MosFile()
{
    static const QByteArray file = [] {
        RawTest::LosslessOptions o;
        o.width = kWidth / 2, o.height = kHeight, o.frameComponents = 2, o.tableCount = 2;
        o.writeDri = true, o.restartInterval = kWidth / 2;
        MosTest::MosLayout layout;
        layout.width = kWidth;
        layout.height = kHeight;
        layout.compression = 99;
        layout.data = RawTest::toQt(RawTest::EncodeLosslessJpeg(Frame(16384), o));
        MosTest::Profile p;
        p.neutrals = {1000, 2000, 1000, 1500};
        layout.makerNote = MosTest::record(true, "CaptProf_number_of_planes", "1") + MosTest::cameraProfile(true, p);
        return MosTest::buildMos(layout);
    }();
    return file;
}

const QByteArray& FileOf(int kind)
{
    return kind == 0 ? KdcFile() : MosFile();
}

std::unique_ptr<FF::FileFormatRaw> FormatOf(int kind)
{
    if (kind == 0)
        return std::make_unique<FF::FileFormatKdc>();
    return std::make_unique<FF::FileFormatMos>();
}

template <class Load>
void RunOurs(benchmark::State& state, Load load)
{
    const int kind = int(state.range(0));
    const int n = RawBench::ThreadsArg(state, 1);
    state.SetLabel(kind == 0 ? "KDC" : "MOS");
    Tavno::Tasks::ScopedThreadCount threads(n);
    QByteArray data = FileOf(kind);
    for (auto _ : state) {
        QBuffer buffer(&data);
        std::unique_ptr<FF::FileFormatRaw> format = FormatOf(kind);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        if (!load(*format, buffer, plane, profile, meta)) {
            state.SkipWithError(format->lastError.toLocal8Bit().constData());
            return;
        }
        benchmark::DoNotOptimize(plane.width());
    }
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

void BM_LibRaw(benchmark::State& state)
{
    const int kind = int(state.range(0));
    state.SetLabel(kind == 0 ? "KDC" : "MOS");
    QByteArray data = FileOf(kind);
    RawBench::RunLibRaw(state, data.data(), std::size_t(data.size()), std::int64_t(kWidth) * kHeight,
                        "LibRaw cannot read the file", 1);
}

} // namespace

BENCHMARK(BM_OursLoadRawData)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OursLoadPlane)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LibRaw)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    return RawBench::Main(argc, argv);
}
