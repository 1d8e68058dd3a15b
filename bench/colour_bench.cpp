// Colour engine kernels against LittleCMS's 16-bit evaluation of the same tables.
#include "colour/GammaTable.h"
#include "colour/LUT.h"
#include "colour/MatrixShaper.h"
#include "colour/Profile.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <QBuffer>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace Tavno::CMM;

namespace {

std::vector<std::uint16_t> Pixels(int count, int channels)
{
    std::vector<std::uint16_t> p(std::size_t(count * channels));
    std::uint32_t s = 12345;
    for (auto& v : p) {
        s = s * 1664525u + 1013904223u;
        v = std::uint16_t(s >> 16);
    }
    return p;
}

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
    lut.Sample3DGrid(&Smooth, nullptr, SamplerFlags());
    cmsPipeline* pipe = cmsPipelineAlloc(nullptr, 3, 3);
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
    cmyk->Save(buffer);
    const QByteArray bytes = buffer.data();
    for (auto _ : state) {
        cProfile p;
        benchmark::DoNotOptimize(p.Load(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size())));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ProfileRoundTrip_Ours);

} // namespace
