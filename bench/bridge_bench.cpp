// A 24-megapixel RGB 8-bit plane converted to float Lab through getData and the pixel bridge's
// processor, against the same processor on a flat buffer and LittleCMS's cmsDoTransform on a
// flat buffer (LittleCMS is a benchmark-only reference).
#include "colour/ManagerCMM_Profile.h"
#include "colour/ProcessingCMM.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"

#include "BenchImages.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <vector>

using namespace Tavno::DataStorage;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr int kPixels = kWidth * kHeight;
constexpr Tavno::CMM::icRenderingIntent kDefault = Tavno::CMM::icRenderingIntent(0xFFFFFFFFu);

const PixelFormat& Rgb8()
{
    static const PixelFormat f(ChannelSet::standardChannels(CS_RGB, false), CT_UInt8);
    return f;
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
        PixelPlane p(ChannelSet::standardChannels(CS_RGB, false), CT_UInt8, Tavno::Detail::SizeT<int>(kWidth, kHeight),
                     ManagerCMM_Profile()->Get(QStringLiteral("*sRGB")));
        setData(p, p.rect(), Pixels().data(), unsigned(kWidth * 3), Rgb8());
        return p;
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

// flags: 0 precalculated, 64 stage by stage.
void BM_GetDataThroughProcessor(benchmark::State& state)
{
    const PixelPlane& plane = Plane();
    const Tavno::SmartPtr<Tavno::CMM::cProcessing> proc = ToLab(std::uint32_t(state.range(0)));
    std::vector<float>& out = Output();
    for (auto _ : state) {
        getData(plane, plane.rect(), out.data(), unsigned(kWidth * 12), proc.get());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_GetDataThroughProcessor)->Arg(0)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessorOnFlatBuffer(benchmark::State& state)
{
    const std::vector<std::uint8_t>& in = Pixels();
    const Tavno::SmartPtr<Tavno::CMM::cProcessing> proc = ToLab(std::uint32_t(state.range(0)));
    std::vector<float>& out = Output();
    for (auto _ : state) {
        proc->Do(in.data(), out.data(), kPixels);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_ProcessorOnFlatBuffer)->Arg(0)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// LittleCMS on the same profiles (ours, saved), to float CIE Lab; 0 optimised, 64 unoptimised.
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
                                         state.range(0) == 64 ? cmsFLAGS_NOOPTIMIZE : 0);
    std::vector<float>& out = Output();
    for (auto _ : state) {
        cmsDoTransform(t, in.data(), out.data(), cmsUInt32Number(kPixels));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
}
BENCHMARK(BM_LittleCMSOnFlatBuffer)->Arg(0)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
