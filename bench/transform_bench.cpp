// Colour transforms over a 24-megapixel buffer and their construction, against LittleCMS's
// cmsDoTransform on the same buffer and profiles (LittleCMS is a benchmark-only reference).
// Ours and LittleCMS run on one thread each, and over blocks of rows through the task
// scheduler on every thread it has ("AllThreads"; LittleCMS without its one-pixel cache, so
// that one transform may run on several threads at once).
#include "colour/InternalProcessing.h"
#include "colour/PrecalculatedRun.h"
#include "colour/Profile.h"
#include "colour/XForm.h"
#include "core/tasks/TaskScheduler.h"

#include "BenchImages.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <QByteArray>
#include <QFile>

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace Tavno::CMM;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kPixels = kWidth * kHeight;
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

// The photograph as CMYK: inks from the complement, black from the darkest of them.
const std::vector<std::uint8_t>& ImageCmyk()
{
    static const std::vector<std::uint8_t> image = [] {
        const std::vector<std::uint8_t>& rgb = Image();
        std::vector<std::uint8_t> p(std::size_t(kPixels) * 4);
        for (std::size_t i = 0; i < std::size_t(kPixels); ++i) {
            const int c = 255 - rgb[3 * i], m = 255 - rgb[3 * i + 1], y = 255 - rgb[3 * i + 2];
            const int k = std::min(c, std::min(m, y)) / 2;
            p[4 * i] = std::uint8_t(c - k);
            p[4 * i + 1] = std::uint8_t(m - k);
            p[4 * i + 2] = std::uint8_t(y - k);
            p[4 * i + 3] = std::uint8_t(k);
        }
        return p;
    }();
    return image;
}

// The photograph with an alpha channel of grain.
const std::vector<std::uint8_t>& ImageRgba()
{
    static const std::vector<std::uint8_t> image = [] {
        const std::vector<std::uint8_t>& rgb = Image();
        std::vector<std::uint8_t> p(std::size_t(kPixels) * 4);
        for (std::size_t i = 0; i < std::size_t(kPixels); ++i) {
            std::memcpy(&p[4 * i], &rgb[3 * i], 3);
            p[4 * i + 3] = std::uint8_t(255 - (rgb[3 * i] & 15));
        }
        return p;
    }();
    return image;
}

// The photograph in 16 bits: each sample times 257 with grain in the low bits.
const std::vector<std::uint8_t>& Image16()
{
    static const std::vector<std::uint8_t> image = [] {
        const std::vector<std::uint8_t>& rgb = Image();
        std::vector<std::uint8_t> p(std::size_t(kPixels) * 6);
        for (std::size_t i = 0; i < rgb.size(); ++i) {
            const std::uint16_t v = std::uint16_t(rgb[i] * 257 + (rgb[i] < 255 ? (i * 37) % 256 : 0));
            std::memcpy(&p[2 * i], &v, 2);
        }
        return p;
    }();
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

enum eSource { ePhoto, eNoise, ePhotoCmyk, ePhotoRgba, ePhoto16 };

struct sCase {
    eSource source;
    const char* in;
    const char* out; // null: D50 Lab
    CMM_PF ourIn;
    cmsUInt32Number theirIn;
    CMM_PF ourOut;
    cmsUInt32Number theirOut;
    int inBytes;
    int outBytes;
};

// Two matrix-shaper profiles; RGB to a CMYK printer table; a CMYK printer table (a LUT
// profile) to sRGB.
const sCase kNoiseRgbToRgb = {eNoise, kSRGB, kAdobe, 0x60019, TYPE_RGB_8, 0x60019, TYPE_RGB_8, 3, 3};
const sCase kRgbToRgb = {ePhoto, kSRGB, kAdobe, 0x60019, TYPE_RGB_8, 0x60019, TYPE_RGB_8, 3, 3};
const sCase kRgbToLab = {ePhoto, kSRGB, nullptr, 0x60019, TYPE_RGB_8, 0x4001A, TYPE_LabV2_16, 3, 6};
const sCase kRgbToCmyk = {ePhoto, kSRGB, kCMYK, 0x60019, TYPE_RGB_8, 0x80021, TYPE_CMYK_8, 3, 4};
const sCase kCmykToRgb = {ePhotoCmyk, kCMYK, kSRGB, 0x80021, TYPE_CMYK_8, 0x60019, TYPE_RGB_8, 4, 3};
// Words packed from blocks of results: float CIE Lab, an alpha carried, 16-bit input.
const sCase kRgbToLabFloat = {ePhoto, kSRGB, nullptr, 0x60019, TYPE_RGB_8, 0x40018, TYPE_Lab_FLT, 3, 12};
const sCase kRgbaToRgba = {ePhotoRgba, kSRGB, kAdobe, 0x60099, TYPE_RGBA_8, 0x60099, TYPE_RGBA_8, 4, 4};
const sCase kRgb16ToLabFloat = {ePhoto16, kSRGB, nullptr, 0x6001A, TYPE_RGB_16, 0x40018, TYPE_Lab_FLT, 6, 12};

const std::vector<std::uint8_t>& Source(const sCase& c)
{
    switch (c.source) {
    case eNoise: return Noise();
    case ePhotoCmyk: return ImageCmyk();
    case ePhotoRgba: return ImageRgba();
    case ePhoto16: return Image16();
    default: return Image();
    }
}

// LittleCMS carries extra channels only when asked.
cmsUInt32Number TheirFlags(const sCase& c)
{
    return T_EXTRA(c.theirIn) != 0 ? cmsFLAGS_COPY_ALPHA : 0;
}

void RunOurs(benchmark::State& state, const sCase& c)
{
    const cProfile::ptr_t in = Ours(c.in), out = Ours(c.out);
    const cXForm xf(in.get(), c.ourIn, out.get(), c.ourOut, icPerceptual, XFormFlags(), nullptr, icPerceptual);
    const cInternalProcessing p(xf);
    const std::vector<std::uint8_t>& src = Source(c);
    std::vector<std::uint8_t> dst(std::size_t(kPixels) * std::size_t(c.outBytes));
    for (auto _ : state) {
        p.Do(src.data(), dst.data(), kPixels);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

// The same on one thread without the processor's vector instructions, as on a processor
// without AVX2.
void RunOursScalar(benchmark::State& state, const sCase& c)
{
    const bool previous = cPrecalculatedRun::SetVectorKernels(false);
    RunOurs(state, c);
    cPrecalculatedRun::SetVectorKernels(previous);
}

// The same conversion over blocks of 16 rows on every thread of the scheduler.
void RunOursAllThreads(benchmark::State& state, const sCase& c)
{
    const cProfile::ptr_t in = Ours(c.in), out = Ours(c.out);
    const cXForm xf(in.get(), c.ourIn, out.get(), c.ourOut, icPerceptual, XFormFlags(), nullptr, icPerceptual);
    const cInternalProcessing p(xf);
    const std::vector<std::uint8_t>& src = Source(c);
    std::vector<std::uint8_t> dst(std::size_t(kPixels) * std::size_t(c.outBytes));
    const std::size_t inRow = std::size_t(kWidth) * std::size_t(c.inBytes);
    const std::size_t outRow = std::size_t(kWidth) * std::size_t(c.outBytes);
    for (auto _ : state) {
        Tavno::Tasks::parallelFor(0, kHeight, 16, [&](std::int64_t b, std::int64_t e) {
            p.Do(src.data() + std::size_t(b) * inRow, dst.data() + std::size_t(b) * outRow, int(e - b) * kWidth);
        });
        benchmark::DoNotOptimize(dst.data());
    }
    state.counters["threads"] = Tavno::Tasks::threadCount();
    state.SetItemsProcessed(state.iterations() * kPixels);
}

void RunTheirs(benchmark::State& state, const sCase& c)
{
    cmsHPROFILE in = Theirs(c.in), out = Theirs(c.out);
    cmsHTRANSFORM t = cmsCreateTransform(in, c.theirIn, out, c.theirOut, INTENT_PERCEPTUAL, TheirFlags(c));
    const std::vector<std::uint8_t>& src = Source(c);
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

// LittleCMS over the same blocks of rows on every thread of the scheduler.
void RunTheirsAllThreads(benchmark::State& state, const sCase& c)
{
    cmsHPROFILE in = Theirs(c.in), out = Theirs(c.out);
    cmsHTRANSFORM t =
        cmsCreateTransform(in, c.theirIn, out, c.theirOut, INTENT_PERCEPTUAL, TheirFlags(c) | cmsFLAGS_NOCACHE);
    const std::vector<std::uint8_t>& src = Source(c);
    std::vector<std::uint8_t> dst(std::size_t(kPixels) * std::size_t(c.outBytes));
    const std::size_t inRow = std::size_t(kWidth) * std::size_t(c.inBytes);
    const std::size_t outRow = std::size_t(kWidth) * std::size_t(c.outBytes);
    for (auto _ : state) {
        Tavno::Tasks::parallelFor(0, kHeight, 16, [&](std::int64_t b, std::int64_t e) {
            cmsDoTransform(t, src.data() + std::size_t(b) * inRow, dst.data() + std::size_t(b) * outRow,
                           cmsUInt32Number((e - b) * kWidth));
        });
        benchmark::DoNotOptimize(dst.data());
    }
    state.counters["threads"] = Tavno::Tasks::threadCount();
    state.SetItemsProcessed(state.iterations() * kPixels);
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
}

void BuildOurs(benchmark::State& state, const sCase& c)
{
    const cProfile::ptr_t in = Ours(c.in), out = Ours(c.out);
    for (auto _ : state) {
        const cXForm xf(in.get(), c.ourIn, out.get(), c.ourOut, icPerceptual, XFormFlags(), nullptr, icPerceptual);
        // The transform itself: a pointer to a member function in inline assembly crashes clang 14.
        benchmark::DoNotOptimize(xf);
    }
}

void BuildTheirs(benchmark::State& state, const sCase& c)
{
    cmsHPROFILE in = Theirs(c.in), out = Theirs(c.out);
    for (auto _ : state) {
        cmsHTRANSFORM t = cmsCreateTransform(in, c.theirIn, out, c.theirOut, INTENT_PERCEPTUAL, 0);
        benchmark::DoNotOptimize(t);
        cmsDeleteTransform(t);
    }
    cmsCloseProfile(in);
    cmsCloseProfile(out);
}

} // namespace

#define TAVNO_RUN_ROWS(name, c)                                                                           \
    BENCHMARK_CAPTURE(RunOurs, name, c)->Unit(benchmark::kMillisecond)->UseRealTime();                     \
    BENCHMARK_CAPTURE(RunTheirs, name, c)->Unit(benchmark::kMillisecond)->UseRealTime();                   \
    BENCHMARK_CAPTURE(RunOursAllThreads, name, c)->Unit(benchmark::kMillisecond)->UseRealTime();           \
    BENCHMARK_CAPTURE(RunTheirsAllThreads, name, c)->Unit(benchmark::kMillisecond)->UseRealTime();
TAVNO_RUN_ROWS(rgb8_to_rgb8, kRgbToRgb)
BENCHMARK_CAPTURE(RunOursScalar, rgb8_to_rgb8, kRgbToRgb)->Unit(benchmark::kMillisecond)->UseRealTime();
TAVNO_RUN_ROWS(noise_rgb8_to_rgb8, kNoiseRgbToRgb)
TAVNO_RUN_ROWS(rgb8_to_cmyk8, kRgbToCmyk)
TAVNO_RUN_ROWS(lut_cmyk8_to_srgb8, kCmykToRgb)
TAVNO_RUN_ROWS(rgb8_to_lab16, kRgbToLab)
TAVNO_RUN_ROWS(rgb8_to_lab_float, kRgbToLabFloat)
BENCHMARK_CAPTURE(RunOursScalar, rgb8_to_lab_float, kRgbToLabFloat)->Unit(benchmark::kMillisecond)->UseRealTime();
TAVNO_RUN_ROWS(rgba8_to_rgba8, kRgbaToRgba)
TAVNO_RUN_ROWS(rgb16_to_lab_float, kRgb16ToLabFloat)
#undef TAVNO_RUN_ROWS
BENCHMARK_CAPTURE(BuildOurs, rgb_to_rgb, kRgbToRgb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildTheirs, rgb_to_rgb, kRgbToRgb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildOurs, rgb_to_lab, kRgbToLab)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildTheirs, rgb_to_lab, kRgbToLab)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildOurs, rgb_to_cmyk, kRgbToCmyk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildTheirs, rgb_to_cmyk, kRgbToCmyk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildOurs, cmyk_to_rgb, kCmykToRgb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildTheirs, cmyk_to_rgb, kCmykToRgb)->Unit(benchmark::kMillisecond);
