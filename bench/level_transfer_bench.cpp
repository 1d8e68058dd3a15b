// Step 2's halving of a 6000 x 4000 float Lab plane onto the coarse grid (the 3 x 3 binomial
// block of every odd pixel, three channels), beside OpenCV's pyrDown (a 5 x 5 binomial filter
// and the same subsampling) on the same three planes; and the halving of the problem with its
// tags, which has no peer. Each runs on one thread and on all (the argument), ours through the
// task scheduler, OpenCV through its own pool.
#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "engine/step2/LevelTransfer.h"
#include "engine/step2/MattecoreStep2.h"

#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace Tavno::DataStorage;
using Tavno::Detail::RectT;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
const Channel kLab[3] = {L, A, B};

// Smooth light with fine texture, a band of unknown tags around a disc.
struct Scene {
    Scene() : planes(3, std::vector<float>(std::size_t(kWidth) * kHeight)), tagBytes(std::size_t(kWidth) * kHeight)
    {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t i = std::size_t(y) * kWidth + std::size_t(x);
                planes[0][i] = float(0.5 + 0.3 * std::sin(x * 0.013) * std::cos(y * 0.011));
                planes[1][i] = float(0.5 + 0.05 * std::sin(x * 0.21 + y * 0.17));
                planes[2][i] = float(0.5 + 0.05 * std::cos(x * 0.07 - y * 0.19));
                const double r = std::hypot(x - kWidth / 2.0, y - kHeight / 2.0);
                tagBytes[i] = r > 1400.0 && r < 1500.0 ? 1 : 0;
            }
        image = PixelPlane(ChannelSet(3, L, A, B), CT_Float, {kWidth, kHeight});
        for (int c = 0; c < 3; ++c)
            setData(*image.channelReadWrite(kLab[c]), image.rect(), planes[std::size_t(c)].data(), kWidth * 4);
        tags = DataChannel({kWidth, kHeight}, CT_UInt8);
        setData(tags, tags.rect(), tagBytes.data(), kWidth);
    }

    std::vector<std::vector<float>> planes;
    std::vector<std::uint8_t> tagBytes;
    PixelPlane image;
    DataChannel tags;
};

Scene& scene()
{
    static Scene s;
    return s;
}

void BM_HalveLabPlane(benchmark::State& state)
{
    Scene& s = scene();
    Tavno::Tasks::ScopedThreadCount count(int(state.range(0)));
    MattecoreStep2::calcThread = nullptr;
    for (auto _ : state) {
        PixelPlane half;
        coarsenPyramidLevel(half, s.image);
        benchmark::DoNotOptimize(half.width());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kWidth) * kHeight * 12);
}
BENCHMARK(BM_HalveLabPlane)->Apply(BenchThreads::oneAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCvPyrDown(benchmark::State& state)
{
    Scene& s = scene();
    const int previous = cv::getNumThreads();
    cv::setNumThreads(int(state.range(0)));
    for (auto _ : state) {
        for (int c = 0; c < 3; ++c) {
            const cv::Mat plane(kHeight, kWidth, CV_32F, s.planes[std::size_t(c)].data());
            cv::Mat half;
            cv::pyrDown(plane, half, cv::Size(kWidth / 2, kHeight / 2));
            benchmark::DoNotOptimize(half.data);
        }
    }
    cv::setNumThreads(previous);
    state.SetBytesProcessed(state.iterations() * std::int64_t(kWidth) * kHeight * 12);
}
BENCHMARK(BM_OpenCvPyrDown)->Apply(BenchThreads::oneAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// The problem and its tags, as the pyramid solve halves them.
void BM_HalveProblemAndTags(benchmark::State& state)
{
    Scene& s = scene();
    Tavno::Tasks::ScopedThreadCount count(int(state.range(0)));
    MattecoreStep2::calcThread = nullptr;
    const DataChannel& problem = *s.image.channelReadOnly(L);
    for (auto _ : state) {
        DataChannel tags, half;
        MattecoreStep2::TileRestrictTags(tags, s.tags);
        MattecoreStep2::TileRestrictProblem(half, problem, s.tags);
        benchmark::DoNotOptimize(half.width());
    }
}
BENCHMARK(BM_HalveProblemAndTags)->Apply(BenchThreads::oneAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
