// Colour engine kernels against LittleCMS's 16-bit evaluation of the same tables, and the
// building of precalculated transforms (ours on one thread and on all) against LittleCMS's
// cmsCreateTransform on the same profiles.
#include "colour/GammaTable.h"
#include "colour/LUT.h"
#include "colour/MatrixShaper.h"
#include "colour/Profile.h"
#include "colour/XForm.h"
#include "core/tasks/TaskScheduler.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <QBuffer>

#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

using namespace Tavno::CMM;

namespace {

// Fills count interleaved pixels with a repeatable pseudo-random sequence: the seed is fixed, so a
// kernel and its LittleCMS counterpart read identical input. The multiply and add wrap modulo
// 2^32, as unsigned arithmetic does.
std::vector<std::uint16_t> Pixels(int count, int channels)
{
    std::vector<std::uint16_t> p(std::size_t(count * channels));
    std::uint32_t s = 12345;
    for (auto& v : p) {
        s = s * 1664525u + 1013904223u;
        // The upper half is taken because the low bits of a generator with a power-of-two modulus
        // repeat in short cycles. The first step from 12345 gives 87628868, and shifting that
        // right by 16 gives 1337.
        v = std::uint16_t(s >> 16);
    }
    return p;
}

// Gives the grid a smooth, non-linear content. There is no clamp because the results stay within 0
// to 1 before scaling: the weights of the first and third outputs add up to 1, and the second lies
// between 0.3 and 0.8. An input of 0, 0, 0 gives 0, 32767, 0, since the cast truncates 32767.5.
int Smooth(const std::uint16_t* in, std::uint16_t* out, void*)
{
    const double x = in[0] / 65535.0, y = in[1] / 65535.0, z = in[2] / 65535.0;
    out[0] = std::uint16_t(65535.0 * (0.6 * x + 0.3 * y * y + 0.1 * z));
    out[1] = std::uint16_t(65535.0 * (0.5 + 0.2 * std::sin(2.0 * x - y) + 0.1 * z * z));
    out[2] = std::uint16_t(65535.0 * (0.2 * x + 0.2 * y + 0.6 * std::sqrt(z)));
    return 1;
}

constexpr int kPixels = 4096;

void BM_GridTetrahedral_Ours(benchmark::State& state)
{
    cLUT lut(33, 3, 3, true);
    lut.Sample3DGrid(&Smooth, nullptr, SamplerFlags());
    const std::vector<std::uint16_t> in = Pixels(kPixels, 3);
    // The 16 spare elements keep a store that runs a little past the last pixel's three channels
    // inside the vector.
    std::vector<std::uint16_t> out(in.size() + 16);
    for (auto _ : state) {
        for (int i = 0; i < kPixels; ++i)
            lut.Eval(&in[std::size_t(3 * i)], &out[std::size_t(3 * i)]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_GridTetrahedral_Ours);

void BM_GridTetrahedral_LittleCMS(benchmark::State& state)
{
    cLUT lut(33, 3, 3, true);
    // Our table is sampled here only to fill the grid. LittleCMS then interpolates the same node
    // values, so the timings differ by the evaluator and not by the data.
    lut.Sample3DGrid(&Smooth, nullptr, SamplerFlags());
    cmsPipeline* pipe = cmsPipelineAlloc(nullptr, 3, 3);
    // The pipeline takes ownership of the stage, so cmsPipelineFree releases both. With three
    // inputs and no trilinear flag, LittleCMS interpolates tetrahedrally.
    cmsPipelineInsertStage(pipe, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 33, 3, 3, lut.Grid().data()));
    const std::vector<std::uint16_t> in = Pixels(kPixels, 3);
    std::vector<std::uint16_t> out(in.size());
    for (auto _ : state) {
        for (int i = 0; i < kPixels; ++i)
            cmsPipelineEval16(&in[std::size_t(3 * i)], &out[std::size_t(3 * i)], pipe);
        benchmark::DoNotOptimize(out.data());
    }
    cmsPipelineFree(pipe);
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_GridTetrahedral_LittleCMS);

void BM_CmykGrid_Ours(benchmark::State& state)
{
    cLUT lut(17, 4, 3, false);
    const std::vector<std::uint16_t> in = Pixels(kPixels, 4);
    std::vector<std::uint16_t> out(std::size_t(kPixels * 3 + 16));
    for (auto _ : state) {
        // Input and output advance by different steps: pixel 2 is read from elements 8 to 11 and
        // written from element 6.
        for (int i = 0; i < kPixels; ++i)
            lut.Eval(&in[std::size_t(4 * i)], &out[std::size_t(3 * i)]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_CmykGrid_Ours);

void BM_MatrixShaperToPCS_Ours(benchmark::State& state)
{
    cMatrixShaper shaper;
    // The profile pointer is a temporary dropped at the end of this statement, so the timed loop
    // relies only on what the build has put into shaper.
    cMatrixShaper::BuildToPCS(*cProfile::Create_sRGB(), shaper);
    const std::vector<std::uint16_t> in = Pixels(kPixels, 3);
    std::vector<std::uint16_t> out(in.size());
    for (auto _ : state) {
        for (int i = 0; i < kPixels; ++i)
            shaper.Eval(&in[std::size_t(3 * i)], &out[std::size_t(3 * i)]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_MatrixShaperToPCS_Ours);

// The curve is built and slope-limited once before timing, so the loop measures the reversal
// alone.
void BM_CurveReverse_Ours(benchmark::State& state)
{
    const float g = 2.2f;
    cGammaTable t;
    t.Build(4096, 1, &g);
    t.SlopeLimiting(); // forces the table inversion
    for (auto _ : state)
        benchmark::DoNotOptimize(t.Reverse(4096u));
}
BENCHMARK(BM_CurveReverse_Ours);

void BM_ProfileRoundTrip_Ours(benchmark::State& state)
{
    cProfile::ptr_t cmyk = cProfile::Create_CMYK();
    QBuffer buffer;
    // Saving happens once, outside the loop: the reported byte rate is that of Load.
    cmyk->Save(buffer);
    const QByteArray bytes = buffer.data();
    for (auto _ : state) {
        // A new profile for each iteration keeps one load from finding state left by the last; its
        // construction and destruction are part of the time.
        cProfile p;
        benchmark::DoNotOptimize(p.Load(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size())));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ProfileRoundTrip_Ours);

// The pairs of the transform benchmarks: the masking run's two conversions and a printer's.
enum Pair { kLabToRgb, kRgbToLab, kRgbToCmyk };

QByteArray Bytes(const cProfile& p)
{
    QBuffer buffer;
    p.Save(buffer);
    // The returned byte array shares the buffer's data by reference count, so it stays valid after
    // the buffer is destroyed.
    return buffer.data();
}

// The three profiles as ours and as the bytes LittleCMS opens.
struct Profiles {
    cProfile::ptr_t lab = cProfile::CreateLab(nullptr);
    cProfile::ptr_t rgb = cProfile::Create_sRGB();
    cProfile::ptr_t cmyk = cProfile::Create_CMYK();
    // Members are initialised in declaration order, so these must stay below the three profiles
    // they serialise.
    QByteArray labBytes = Bytes(*lab), rgbBytes = Bytes(*rgb), cmykBytes = Bytes(*cmyk);

    static const Profiles& get()
    {
        // Built on the first call and then shared by both transform benchmarks. They call get()
        // before their loops, which keeps profile creation out of the timings.
        static const Profiles p;
        return p;
    }
};

void BM_CreateTransform_Ours(benchmark::State& state)
{
    const Profiles& p = Profiles::get();
    const Pair pair = Pair(state.range(0));
    Tavno::Tasks::ScopedThreadCount threads(int(state.range(1)));
    const cProfile* in = pair == kLabToRgb ? p.lab.get() : p.rgb.get();
    const cProfile* out = pair == kLabToRgb ? p.rgb.get() : pair == kRgbToLab ? p.lab.get() : p.cmyk.get();
    const int outChannels = pair == kRgbToCmyk ? 4 : 3;
    for (auto _ : state) {
        // The transform is built and destroyed within the iteration, so the time includes its
        // release, as the LittleCMS loop includes cmsDeleteTransform.
        const cXForm xf(in, PF::Words16(3), out, PF::Words16(outChannels), icPerceptual, XFormFlags(), nullptr,
                        icAbsoluteColorimetric);
        benchmark::DoNotOptimize(xf.IsValid());
    }
}
// Three pairs times two thread counts give six runs. hardware_concurrency may return 0, which max
// turns into 1. Real time is used because the default CPU time covers only the benchmark's own
// thread, not the workers.
BENCHMARK(BM_CreateTransform_Ours)
    ->ArgsProduct({{kLabToRgb, kRgbToLab, kRgbToCmyk}, {1, int(std::max(1u, std::thread::hardware_concurrency()))}})
    ->ArgNames({"pair", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CreateTransform_LittleCMS(benchmark::State& state)
{
    const Profiles& p = Profiles::get();
    const Pair pair = Pair(state.range(0));
    auto open = [](const QByteArray& b) { return cmsOpenProfileFromMem(b.constData(), cmsUInt32Number(b.size())); };
    // All three are opened whichever pair runs, so the closing calls need no case distinction.
    cmsHPROFILE lab = open(p.labBytes), rgb = open(p.rgbBytes), cmyk = open(p.cmykBytes);
    cmsHPROFILE in = pair == kLabToRgb ? lab : rgb;
    cmsHPROFILE out = pair == kLabToRgb ? rgb : pair == kRgbToLab ? lab : cmyk;
    // The formats must follow the same choice as the profiles: cmsCreateTransform returns null
    // when a format's colour space does not fit its profile.
    const cmsUInt32Number inFormat = pair == kLabToRgb ? TYPE_Lab_16 : TYPE_RGB_16;
    const cmsUInt32Number outFormat = pair == kLabToRgb ? TYPE_RGB_16 : pair == kRgbToLab ? TYPE_Lab_16 : TYPE_CMYK_16;
    for (auto _ : state) {
        cmsHTRANSFORM xf = cmsCreateTransform(in, inFormat, out, outFormat, INTENT_PERCEPTUAL, 0);
        benchmark::DoNotOptimize(xf);
        cmsDeleteTransform(xf);
    }
    cmsCloseProfile(lab);
    cmsCloseProfile(rgb);
    cmsCloseProfile(cmyk);
}
// There is no thread argument because cmsCreateTransform works on the calling thread; the rows of
// ours with one thread are the like-for-like comparison.
BENCHMARK(BM_CreateTransform_LittleCMS)
    ->Arg(kLabToRgb)
    ->Arg(kRgbToLab)
    ->Arg(kRgbToCmyk)
    ->ArgName("pair")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
