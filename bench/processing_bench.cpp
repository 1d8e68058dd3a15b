// Point operations through the tile drivers against the same arithmetic as a plain loop over
// flat buffers, on 6000 x 4000 channels of varying 8-bit and float elements.
#include "core/datachannel/DataChannel.h"
#include "processing/AlphaBlend.h"
#include "processing/DataProcessing.h"
#include "processing/Invert.h"
#include "processing/NormalBlend.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

using namespace Tavno::DataStorage;

namespace {

constexpr int kW = 6000;
constexpr int kH = 4000;
constexpr std::size_t kCount = std::size_t(kW) * kH;

template <typename T>
constexpr int codeOf()
{
    return std::is_same_v<T, std::uint8_t> ? -1 : -3;
}

// Four varying inputs (base colour, base alpha, top colour, top alpha), as channels and as
// flat buffers, made once per element type.
template <typename T>
struct Images {
    std::vector<T> flat[4];
    std::unique_ptr<DataChannel> channel[4];

    Images()
    {
        std::mt19937 rng(7);
        for (int k = 0; k < 4; ++k) {
            flat[k].resize(kCount);
            for (T& v : flat[k]) {
                if constexpr (std::is_floating_point_v<T>)
                    v = T(rng() % 1001) / T(1000);
                else
                    v = T(rng());
            }
            channel[k] = std::make_unique<DataChannel>(Tavno::Detail::SizeT<int>(kW, kH), codeOf<T>());
            setData(*channel[k], channel[k]->rect(), flat[k].data(), unsigned(kW * sizeof(T)));
        }
    }

    static Images& get()
    {
        static Images images;
        return images;
    }
};

template <typename T>
void setBytes(benchmark::State& state, int channels)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kCount * sizeof(T)) * channels);
}

DataProcessingResult wholeOf(DataChannel& c)
{
    DataProcessingResult r;
    r.channel = &c;
    r.region = c.rect();
    return r;
}

// ---- invert -------------------------------------------------------------------------------

template <typename T>
void BM_InvertDriver(benchmark::State& state)
{
    Images<T>& img = Images<T>::get();
    DataChannel out(img.channel[0]->size(), codeOf<T>());
    auto op = GetDataProcessing_invert(codeOf<T>(), codeOf<T>());
    for (auto _ : state) {
        DataProcessingResult r = wholeOf(out);
        DataProcessing(*op, r, DataProcessingArgument{img.channel[0].get(), {0, 0}});
    }
    setBytes<T>(state, 2);
}

template <typename T>
void BM_InvertFlat(benchmark::State& state)
{
    Images<T>& img = Images<T>::get();
    std::vector<T> out(kCount);
    const T* in = img.flat[0].data();
    for (auto _ : state) {
        for (std::size_t i = 0; i < kCount; ++i) {
            if constexpr (std::is_floating_point_v<T>)
                out[i] = 1.0f - in[i];
            else
                out[i] = T(255 - in[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setBytes<T>(state, 2);
}

// ---- alpha blend (coefficient 0.7: the general loop) --------------------------------------

template <typename T>
void BM_AlphaBlendDriver(benchmark::State& state)
{
    Images<T>& img = Images<T>::get();
    DataChannel out(img.channel[0]->size(), codeOf<T>());
    auto op = GetDataProcessing_alpha_blend(codeOf<T>(), codeOf<T>(), codeOf<T>());
    op->SetMasterCoeff(0.7f);
    for (auto _ : state) {
        DataProcessingResult r = wholeOf(out);
        DataProcessing(*op, r, DataProcessingArgument{img.channel[1].get(), {0, 0}},
                       DataProcessingArgument{img.channel[3].get(), {0, 0}});
    }
    setBytes<T>(state, 3);
}

template <typename T>
void BM_AlphaBlendFlat(benchmark::State& state)
{
    Images<T>& img = Images<T>::get();
    std::vector<T> out(kCount);
    const T* a = img.flat[1].data();
    const T* b = img.flat[3].data();
    for (auto _ : state) {
        if constexpr (std::is_floating_point_v<T>) {
            const float k = 0.7f;
            for (std::size_t i = 0; i < kCount; ++i) {
                const float t = b[i] * k;
                out[i] = (a[i] + t) - a[i] * t;
            }
        } else {
            const std::uint32_t k = 179u * 257u;
            for (std::size_t i = 0; i < kCount; ++i) {
                const std::uint32_t a16 = a[i] * 257u;
                const std::uint32_t t = (b[i] * 257u * k + 32767u) / 65535u;
                const std::uint32_t r = a16 + t - (a16 * t + 32767u) / 65535u;
                out[i] = T((r + 127u) / 257u);
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setBytes<T>(state, 3);
}

// ---- normal compositing (opacity 0.8: the general loop) -----------------------------------

template <typename T>
void BM_NormalDriver(benchmark::State& state)
{
    Images<T>& img = Images<T>::get();
    const int c = codeOf<T>();
    DataChannel out(img.channel[0]->size(), c);
    auto op = GetDataProcessing_blend(c, c, c, c, c);
    op->SetMasterCoeff(0.8f);
    for (auto _ : state) {
        DataProcessingResult r = wholeOf(out);
        DataProcessing(*op, r, DataProcessingArgument{img.channel[0].get(), {0, 0}},
                       DataProcessingArgument{img.channel[1].get(), {0, 0}},
                       DataProcessingArgument{img.channel[2].get(), {0, 0}},
                       DataProcessingArgument{img.channel[3].get(), {0, 0}});
    }
    setBytes<T>(state, 5);
}

template <typename T>
void BM_NormalFlat(benchmark::State& state)
{
    Images<T>& img = Images<T>::get();
    std::vector<T> out(kCount);
    const T* cb = img.flat[0].data();
    const T* ab = img.flat[1].data();
    const T* cs = img.flat[2].data();
    const T* as = img.flat[3].data();
    for (auto _ : state) {
        if constexpr (std::is_floating_point_v<T>) {
            for (std::size_t i = 0; i < kCount; ++i) {
                const float a = as[i] * 0.8f;
                const float u = (ab[i] + a) - ab[i] * a;
                out[i] = u == 0.0f ? cb[i] : ((cb[i] * ab[i]) * (1.0f - a) + cs[i] * a) / u;
            }
        } else {
            auto p16 = [](std::uint32_t x, std::uint32_t y) { return (x * y + 32767u) / 65535u; };
            const std::uint32_t k = 204u * 257u;
            for (std::size_t i = 0; i < kCount; ++i) {
                const std::uint32_t b = cb[i] * 257u, al = ab[i] * 257u, s = cs[i] * 257u;
                const std::uint32_t a = p16(as[i] * 257u, k);
                const std::uint32_t u = al + a - p16(al, a);
                if (u == 0) {
                    out[i] = cb[i];
                    continue;
                }
                const std::uint32_t v = (p16(65535u - a, p16(al, b)) + p16(a, s)) * 65535u / u;
                out[i] = T((v + 127u) / 257u);
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setBytes<T>(state, 5);
}

BENCHMARK_TEMPLATE(BM_InvertDriver, std::uint8_t)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_InvertFlat, std::uint8_t)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_InvertDriver, float)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_InvertFlat, float)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_AlphaBlendDriver, std::uint8_t)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_AlphaBlendFlat, std::uint8_t)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_AlphaBlendDriver, float)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_AlphaBlendFlat, float)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_NormalDriver, std::uint8_t)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_NormalFlat, std::uint8_t)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_NormalDriver, float)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_NormalFlat, float)->Unit(benchmark::kMillisecond);

} // namespace
