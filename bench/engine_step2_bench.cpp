// Step 2's stages on a 24-megapixel float Lab image (6000 x 4000) whose unknown pixels form a
// band around a round object, covering 0.5 %, 5 % and 20 % of the image: the matting weights,
// the initial estimate, the whole pyramid solve and the final colours. Each run reports the
// process's peak resident memory so far (run one benchmark per process to read its own peak),
// the resident memory before it, and the unknown share. Every benchmark runs on one thread and on
// all (the second argument: 0 one, 1 all); MATTECORE_BENCH_LOAD adds a competing load.
#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "engine/step2/MattecoreStep2.h"
#include "engine/step2/Step2Options.h"

#include "CompetingLoad.h"
#include "ProcessMemory.h"

#include "core/tasks/TaskScheduler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Tavno::DataStorage;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

constexpr int W = 6000;
constexpr int H = 4000;
constexpr double kRadius = 1500.0;

using BenchMemory::peakMiB;
using BenchMemory::residentMiB;

// The object (alpha 1) inside, a textured background outside, and a band of linear alpha
// between them whose area is the given share of the image.
struct Scene {
    explicit Scene(double share)
    {
        const double band = share * W * H / (2.0 * M_PI * kRadius);
        const double inner = kRadius - band / 2.0;
        const ChannelSet lab(3, L, A, B);
        image = PixelPlane(lab, CT_Float, SizeT<int>{W, H});
        tags = DataChannel(SizeT<int>{W, H}, CT_UInt8);
        problem = DataChannel(SizeT<int>{W, H}, CT_Float);
        alpha = DataChannel(SizeT<int>{W, H}, CT_Float);
        // Written 64 rows at a time: one tile row per transfer.
        constexpr int kRows = 64;
        const std::size_t n = std::size_t(W) * kRows;
        std::vector<float> l(n), a(n), b(n), al(n), pr(n);
        std::vector<std::uint8_t> t(n);
        long long unknown = 0;
        for (int y0 = 0; y0 < H; y0 += kRows) {
            const int y1 = std::min(y0 + kRows, H);
            for (int y = y0; y < y1; ++y) {
                for (int x = 0; x < W; ++x) {
                    const std::size_t i = std::size_t(y - y0) * W + std::size_t(x);
                    const double r = std::hypot(x - W / 2.0, y - H / 2.0);
                    const double alphaValue = r < inner ? 1.0 : r < inner + band ? 1.0 - (r - inner) / band : 0.0;
                    const bool isUnknown = r >= inner && r < inner + band;
                    const double fl = 0.70 + 0.08 * std::sin(x * 0.031) * std::sin(y * 0.027);
                    const double fa = 0.62 + 0.03 * std::sin(x * 0.011 + y * 0.007);
                    const double fb = 0.40 + 0.03 * std::cos(y * 0.013);
                    const double bl = 0.35 + 0.10 * std::sin(x * 0.004 + std::sin(y * 0.009) * 2.0);
                    const double ba = 0.45 + 0.04 * std::cos(x * 0.017);
                    const double bb = 0.58 + 0.04 * std::sin(y * 0.021);
                    l[i] = float(alphaValue * fl + (1 - alphaValue) * bl);
                    a[i] = float(alphaValue * fa + (1 - alphaValue) * ba);
                    b[i] = float(alphaValue * fb + (1 - alphaValue) * bb);
                    t[i] = isUnknown ? 1 : 0;
                    al[i] = float(alphaValue);
                    pr[i] = isUnknown ? 0.0f : float(alphaValue);
                    unknown += isUnknown;
                }
            }
            const RectT<int> rows{0, y0, W, y1};
            setData(*image.channelReadWrite(L), rows, l.data(), W * 4);
            setData(*image.channelReadWrite(A), rows, a.data(), W * 4);
            setData(*image.channelReadWrite(B), rows, b.data(), W * 4);
            setData(tags, rows, t.data(), W);
            setData(problem, rows, pr.data(), W * 4);
            setData(alpha, rows, al.data(), W * 4);
        }
        unknownCount = int(unknown);
    }

    PixelPlane image;
    DataChannel tags;
    DataChannel problem;
    DataChannel alpha;
    int unknownCount = 0;
};

// One scene at a time: the benchmarks of one share run one after the other.
Scene& sceneFor(int perMille)
{
    static std::unique_ptr<Scene> scene;
    static int current = -1;
    if (current != perMille) {
        scene.reset();
        scene = std::make_unique<Scene>(perMille / 1000.0);
        current = perMille;
    }
    return *scene;
}

void prepareValues()
{
    MattecoreStep2::Options.SetDefaults();
    MattecoreStep2::SetWorkingValues();
    MattecoreStep2::calcThread = nullptr;
}

int threadsOf(const benchmark::State& state)
{
    return state.range(1) ? int(std::max(1u, std::thread::hardware_concurrency())) : 1;
}

void report(benchmark::State& state, const Scene& s, double before)
{
    state.counters["threads"] = threadsOf(state);
    state.counters["unknown_%"] = 100.0 * double(s.unknownCount) / (double(W) * H);
    state.counters["rss_before_MiB"] = before;
    state.counters["peak_rss_MiB"] = peakMiB();
}

void BM_Weights(benchmark::State& state)
{
    Tavno::Tasks::ScopedThreadCount count(threadsOf(state));
    Scene& s = sceneFor(int(state.range(0)));
    prepareValues();
    const double before = residentMiB();
    for (auto _ : state) {
        DataChannel coef;
        MattecoreStep2::TileCalculateCoef(coef, s.image, s.tags);
        benchmark::DoNotOptimize(coef.width());
    }
    report(state, s, before);
}

void BM_InitialEstimate(benchmark::State& state)
{
    Tavno::Tasks::ScopedThreadCount count(threadsOf(state));
    Scene& s = sceneFor(int(state.range(0)));
    prepareValues();
    const double before = residentMiB();
    for (auto _ : state) {
        DataChannel problem(s.problem);
        MattecoreStep2::TileGetEstimationsForForeAndBackground(s.image, s.tags, problem);
        benchmark::DoNotOptimize(problem.width());
    }
    report(state, s, before);
}

void BM_Solve(benchmark::State& state)
{
    Tavno::Tasks::ScopedThreadCount count(threadsOf(state));
    Scene& s = sceneFor(int(state.range(0)));
    prepareValues();
    const double before = residentMiB();
    for (auto _ : state) {
        DataChannel tags(s.tags), problem(s.problem);
        MattecoreStep2::TileEstimatePasses(s.image.size());
        MattecoreStep2::TileBuildPyramidAndGetAlpha(s.image, tags, problem);
        benchmark::DoNotOptimize(problem.width());
    }
    report(state, s, before);
}

void BM_FinalColours(benchmark::State& state)
{
    Tavno::Tasks::ScopedThreadCount count(threadsOf(state));
    Scene& s = sceneFor(int(state.range(0)));
    prepareValues();
    MattecoreStep2::TileEstimatePasses(s.image.size());
    const double before = residentMiB();
    for (auto _ : state) {
        PixelPlane background(s.image), foreground(s.image);
        MattecoreStep2::TileGetEstimationBackground(s.image, s.tags, s.alpha, background, s.unknownCount);
        MattecoreStep2::TileGetEstimationForeground(s.image, s.tags, s.alpha, background, foreground);
        benchmark::DoNotOptimize(foreground.width());
    }
    report(state, s, before);
}

// Grouped by share, so that each scene is built once.
const bool registered = [] {
    for (const int perMille : {5, 50, 200}) {
        for (auto [name, fn] : {std::pair{"BM_Weights", &BM_Weights}, std::pair{"BM_InitialEstimate", &BM_InitialEstimate},
                                std::pair{"BM_Solve", &BM_Solve}, std::pair{"BM_FinalColours", &BM_FinalColours}}) {
            benchmark::RegisterBenchmark(name, fn)
                ->Args({perMille, 0})
                ->Args({perMille, 1})
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    return true;
}();

} // namespace
