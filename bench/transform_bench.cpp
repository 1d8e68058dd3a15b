// Colour transforms over a 24-megapixel buffer and their construction, against LittleCMS's
// cmsDoTransform on the same buffer and profiles (LittleCMS is a benchmark-only reference).
#include "colour/InternalProcessing.h"
#include "colour/Profile.h"
#include "colour/XForm.h"

#include "BenchImages.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <QByteArray>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <vector>

using namespace Tavno::CMM;

namespace {

constexpr int kPixels = 6000 * 4000;
const char* const kSRGB = "/usr/share/color/icc/sRGB.icc";
const char* const kAdobe = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
const char* const kCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// A photograph-like frame: smooth colour fields with grain, so that neighbouring pixels
// differ but stay close, as in real images.
const std::vector<std::uint8_t>& Image()
{
    static const std::vector<std::uint8_t> image = BenchImages::photoRgb8(6000, 4000);
    return image;
}

// Independent random pixels: every lookup lands somewhere else (the worst case of a grid).
const std::vector<std::uint8_t>& Noise()
{
    static const std::vector<std::uint8_t> image = [] {
        std::vector<std::uint8_t> p(std::size_t(kPixels) * 3);
        std::uint32_t s = 2463534242u;
        for (auto& v : p) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            v = std::uint8_t(s >> 24);
        }
        return p;
    }();
    return image;
}

cProfile::ptr_t Ours(const char* path)
{
    if (!path) {
        sCIExyY d50;
        d50.Set(kD50XYZ);
        return cProfile::CreateLab(&d50);
    }
    cProfile::ptr_t p(new cProfile);
    if (!p->Load(QString::fromLatin1(path)))
        std::fprintf(stderr, "cannot read %s\n", path);
    return p;
}

cmsHPROFILE Theirs(const char* path)
{
    return path ? cmsOpenProfileFromFile(path, "r") : cmsCreateLab2Profile(cmsD50_xyY());
}

struct sCase {
    bool noise;
    const char* in;
    const char* out; // null: D50 Lab
    CMM_PF ourOut;
    cmsUInt32Number theirOut;
    int outBytes;
};

const sCase kNoiseRgbToRgb = {true, kSRGB, kAdobe, 0x60019, TYPE_RGB_8, 3};
const sCase kRgbToRgb = {false, kSRGB, kAdobe, 0x60019, TYPE_RGB_8, 3};
const sCase kRgbToLab = {false, kSRGB, nullptr, 0x4001A, TYPE_LabV2_16, 6};
const sCase kRgbToCmyk = {false, kSRGB, kCMYK, 0x80021, TYPE_CMYK_8, 4};

void RunOurs(benchmark::State& state, const sCase& c)
{
    const cProfile::ptr_t in = Ours(c.in), out = Ours(c.out);
    const cXForm xf(in.get(), 0x60019, out.get(), c.ourOut, icPerceptual, XFormFlags(), nullptr, icPerceptual);
    const cInternalProcessing p(xf);
    const std::vector<std::uint8_t>& src = c.noise ? Noise() : Image();
    std::vector<std::uint8_t> dst(std::size_t(kPixels) * std::size_t(c.outBytes));
    for (auto _ : state) {
        p.Do(src.data(), dst.data(), kPixels);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

void RunTheirs(benchmark::State& state, const sCase& c)
{
    cmsHPROFILE in = Theirs(c.in), out = Theirs(c.out);
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGB_8, out, c.theirOut, INTENT_PERCEPTUAL, 0);
    const std::vector<std::uint8_t>& src = c.noise ? Noise() : Image();
    std::vector<std::uint8_t> dst(std::size_t(kPixels) * std::size_t(c.outBytes));
    for (auto _ : state) {
        cmsDoTransform(t, src.data(), dst.data(), kPixels);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
}

void BuildOurs(benchmark::State& state, const sCase& c)
{
    const cProfile::ptr_t in = Ours(c.in), out = Ours(c.out);
    for (auto _ : state) {
        const cXForm xf(in.get(), 0x60019, out.get(), c.ourOut, icPerceptual, XFormFlags(), nullptr, icPerceptual);
        benchmark::DoNotOptimize(xf.MainRoutine());
    }
}

void BuildTheirs(benchmark::State& state, const sCase& c)
{
    cmsHPROFILE in = Theirs(c.in), out = Theirs(c.out);
    for (auto _ : state) {
        cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGB_8, out, c.theirOut, INTENT_PERCEPTUAL, 0);
        benchmark::DoNotOptimize(t);
        cmsDeleteTransform(t);
    }
    cmsCloseProfile(in);
    cmsCloseProfile(out);
}

} // namespace

BENCHMARK_CAPTURE(RunOurs, rgb8_to_rgb8, kRgbToRgb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RunTheirs, rgb8_to_rgb8, kRgbToRgb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RunOurs, noise_rgb8_to_rgb8, kNoiseRgbToRgb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RunTheirs, noise_rgb8_to_rgb8, kNoiseRgbToRgb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RunOurs, rgb8_to_lab16, kRgbToLab)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RunTheirs, rgb8_to_lab16, kRgbToLab)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RunOurs, rgb8_to_cmyk8, kRgbToCmyk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RunTheirs, rgb8_to_cmyk8, kRgbToCmyk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BuildOurs, rgb_to_rgb, kRgbToRgb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildTheirs, rgb_to_rgb, kRgbToRgb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildOurs, rgb_to_lab, kRgbToLab)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildTheirs, rgb_to_lab, kRgbToLab)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildOurs, rgb_to_cmyk, kRgbToCmyk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildTheirs, rgb_to_cmyk, kRgbToCmyk)->Unit(benchmark::kMillisecond);
