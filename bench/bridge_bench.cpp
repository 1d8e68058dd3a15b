// A 24-megapixel RGB 8-bit plane converted to float Lab through getData and the pixel bridge's
// processor, on one thread and on all threads (the argument), against the same processor on a
// flat buffer, LittleCMS's cmsDoTransform on a flat buffer split into the same row bands over
// the same scheduler, and OpenCV's cvtColor on its own pool (LittleCMS and OpenCV are
// benchmark-only references).
#include "colour/ManagerCMM_Profile.h"
#include "colour/ProcessingCMM.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"

#include "BenchImages.h"
#include "BenchPlanes.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#ifdef MATTECORE_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <vector>

using namespace Tavno::DataStorage;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr int kPixels = kWidth * kHeight;
// Rows per band of the flat-buffer runs on the scheduler.
constexpr int kBandRows = 16;
constexpr Tavno::CMM::icRenderingIntent kDefault = Tavno::CMM::icRenderingIntent(0xFFFFFFFFu);

const PixelFormat& Rgb8()
{
    return BenchPlanes::rgb8();
}

const PixelFormat& LabFloat()
{
    static const PixelFormat f(ChannelSet::standardChannels(CS_Lab, false), CT_Float);
    return f;
}

// A photograph-like frame: smooth colour fields with grain.
const std::vector<std::uint8_t>& Pixels()
{
    static const std::vector<std::uint8_t> image = BenchImages::photoRgb8(kWidth, kHeight);
    return image;
}

const PixelPlane& Plane()
{
    static const PixelPlane plane = [] {
        Tavno::CMM::initPixelColourManagement();
        return BenchPlanes::rgbPlane(Pixels(), kWidth, kHeight, ManagerCMM_Profile()->Get(QStringLiteral("*sRGB")));
    }();
    return plane;
}

Tavno::SmartPtr<Tavno::CMM::cProcessing> ToLab(std::uint32_t flags)
{
    return GetProcessingCMM(Rgb8(), Tavno::CMM::cProfile::fromBase(Plane().profile()), LabFloat(), nullptr, kDefault,
                            kDefault, Tavno::CMM::XFormFlags(QFlag(flags)));
}

std::vector<float>& Output()
{
    static std::vector<float> out(std::size_t(kPixels) * 3);
    return out;
}

// 1 and every core the scheduler would use.
void Threads(benchmark::internal::Benchmark* b)
{
    b->ArgName("threads")->Arg(1);
    if (Tavno::Tasks::threadCount() > 1)
        b->Arg(Tavno::Tasks::threadCount());
}

// flags: 0 precalculated, 64 stage by stage.
void Flagged(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"flags", "threads"});
    for (int flags : {0, 64}) {
        b->Args({flags, 1});
        if (Tavno::Tasks::threadCount() > 1)
            b->Args({flags, Tavno::Tasks::threadCount()});
    }
}

// f(firstRow, endRow) over the image in fixed bands on the scheduler.
template <typename F>
void ByBands(F&& f)
{
    Tavno::Tasks::parallelFor(0, kHeight, kBandRows, [&](std::int64_t b, std::int64_t e) { f(int(b), int(e)); });
}

void BM_GetDataThroughProcessor(benchmark::State& state)
{
    const PixelPlane& plane = Plane();
    const Tavno::SmartPtr<Tavno::CMM::cProcessing> proc = ToLab(std::uint32_t(state.range(0)));
    const Tavno::Tasks::ScopedThreadCount threads(int(state.range(1)));
    std::vector<float>& out = Output();
    for (auto _ : state) {
        getData(plane, plane.rect(), out.data(), unsigned(kWidth * 12), proc.get());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_GetDataThroughProcessor)->Apply(Flagged)->Unit(benchmark::kMillisecond)->UseRealTime();

// The processor alone on the flat image, in the same bands: what getData adds is the tiles.
void BM_ProcessorOnFlatBuffer(benchmark::State& state)
{
    const std::vector<std::uint8_t>& in = Pixels();
    const Tavno::SmartPtr<Tavno::CMM::cProcessing> proc = ToLab(std::uint32_t(state.range(0)));
    const Tavno::Tasks::ScopedThreadCount threads(int(state.range(1)));
    std::vector<float>& out = Output();
    for (auto _ : state) {
        ByBands([&](int r0, int r1) {
            proc->Do(in.data() + std::size_t(r0) * kWidth * 3, out.data() + std::size_t(r0) * kWidth * 3,
                     (r1 - r0) * kWidth);
        });
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_ProcessorOnFlatBuffer)->Apply(Flagged)->Unit(benchmark::kMillisecond)->UseRealTime();

// LittleCMS on the same profiles (ours, saved), to float CIE Lab; 0 optimised, 64 unoptimised.
// Without its one-pixel cache, so that one transform may run on several threads at once.
void BM_LittleCMSOnFlatBuffer(benchmark::State& state)
{
    const std::vector<std::uint8_t>& in = Pixels();
    const Tavno::CMM::cProfile::ptr_t ours = Tavno::CMM::cProfile::fromBase(Plane().profile());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    ours->Save(buffer);
    cmsSetAdaptationState(0.0);
    cmsHPROFILE srgb = cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
    cmsHPROFILE lab = cmsCreateLab2Profile(cmsD50_xyY());
    cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_Lab_FLT, INTENT_PERCEPTUAL,
                                         (state.range(0) == 64 ? cmsFLAGS_NOOPTIMIZE : 0) | cmsFLAGS_NOCACHE);
    const Tavno::Tasks::ScopedThreadCount threads(int(state.range(1)));
    std::vector<float>& out = Output();
    for (auto _ : state) {
        ByBands([&](int r0, int r1) {
            cmsDoTransform(t, in.data() + std::size_t(r0) * kWidth * 3, out.data() + std::size_t(r0) * kWidth * 3,
                           cmsUInt32Number((r1 - r0) * kWidth));
        });
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
}
BENCHMARK(BM_LittleCMSOnFlatBuffer)->Apply(Flagged)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef MATTECORE_BENCH_OPENCV
// OpenCV's sRGB to float Lab: the 8-bit samples to floats in [0, 1], then cvtColor.
void BM_OpenCvCvtColorToLab(benchmark::State& state)
{
    const int previous = cv::getNumThreads();
    cv::setNumThreads(int(state.range(0)));
    const cv::Mat source(kHeight, kWidth, CV_8UC3, const_cast<std::uint8_t*>(Pixels().data()));
    cv::Mat asFloat;
    cv::Mat lab(kHeight, kWidth, CV_32FC3, Output().data());
    for (auto _ : state) {
        source.convertTo(asFloat, CV_32FC3, 1.0 / 255.0);
        cv::cvtColor(asFloat, lab, cv::COLOR_RGB2Lab);
        benchmark::DoNotOptimize(lab.data);
    }
    cv::setNumThreads(previous);
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_OpenCvCvtColorToLab)->Apply(Threads)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace
