// The extended-box blur (also as step 1's denoise of an RGB copy) and plane rescaling of a
// 6000 x 4000 RGBA 8-bit plane, against OpenCV's GaussianBlur and resize on the same pixels
// (OpenCV is a benchmark-only reference), and a memcpy of the same bytes as the memory floor. Every benchmark takes the thread count as
// its last argument: ours through the task scheduler, OpenCV through cv::setNumThreads, each
// run on one thread, half the cores and all cores in the same program. The blurs and the
// enlargement also count the process's CPU time per run (cpu_ms), which a busy machine
// disturbs much less than the wall time.
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "resample/PlaneBoxBlur.h"
#include "resample/PlaneRescale.h"

#include "BenchImages.h"
#include "CompetingLoad.h"
#include "ProcessCpu.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

using namespace Tavno::DataStorage;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
const Channel kRGBA[] = {Red, Green, Blue, Alpha, ChannelListEnd};
const ChannelSet kAll(4u, Red, Green, Blue, Alpha);

struct Source {
    int w, h;
    std::vector<std::uint8_t> pixels;
    PixelPlane plane;
    cv::Mat mat;

    Source(int width, int height) : w(width), h(height), pixels(BenchImages::gradientRgba8(width, height))
    {
        plane = PixelPlane(kAll, CT_UInt8, {w, h});
        setData(plane, {0, 0, w, h}, pixels.data(), unsigned(w * 4), PixelFormat(kRGBA, CT_UInt8));
        mat = cv::Mat(h, w, CV_8UC4, pixels.data()).clone();
    }
};

const Source& full()
{
    static const Source s(kWidth, kHeight);
    return s;
}

const Source& half()
{
    static const Source s(kWidth / 2, kHeight / 2);
    return s;
}

// A plane of the size with every tile its own (written once), as a caller's working plane is:
// the timed work then pays for no copy-on-write of shared tiles.
PixelPlane privatePlane(int w, int h)
{
    PixelPlane p(kAll, CT_UInt8, {w, h});
    const std::vector<std::uint8_t> pixels = BenchImages::gradientRgba8(w, h);
    setData(p, {0, 0, w, h}, pixels.data(), unsigned(w * 4), PixelFormat(kRGBA, CT_UInt8));
    return p;
}

int allCores()
{
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// Thread counts: one, half the cores and all (with MATTECORE_BENCH_LOAD=half, whether all
// threads still beat half of them when half the cores are busy).
std::vector<int> threadCounts()
{
    std::vector<int> counts{1};
    for (int t : {allCores() / 2, allCores()})
        if (t > counts.back())
            counts.push_back(t);
    return counts;
}

void threadArgs(benchmark::internal::Benchmark* b, std::initializer_list<int> firsts)
{
    for (int t : threadCounts()) {
        if (firsts.size() == 0) {
            b->Args({t});
            continue;
        }
        for (int f : firsts)
            b->Args({f, t});
    }
}

// OpenCV's own thread count for one benchmark.
class OpenCvThreads {
public:
    explicit OpenCvThreads(int n) : previous_(cv::getNumThreads()) { cv::setNumThreads(n); }
    ~OpenCvThreads() { cv::setNumThreads(previous_); }

private:
    int previous_;
};

void BM_ExtendedBoxBlur(benchmark::State& state)
{
    const Source& s = full();
    const float sigma = float(state.range(0));
    Tavno::Tasks::ScopedThreadCount threads(int(state.range(1)));
    PixelPlane dst = privatePlane(kWidth, kHeight);
    const BenchCpu::ProcessCpu cpu(state);
    for (auto _ : state) {
        Bluring_CLT<std::uint8_t, PixelPlane, PixelPlane>(&s.plane, &dst, {sigma, sigma}, dst.rect(), kAll, nullptr, true);
        benchmark::DoNotOptimize(dst.channelReadOnly(Red));
    }
    cpu.report();
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_ExtendedBoxBlur)
    ->Apply([](benchmark::internal::Benchmark* b) { threadArgs(b, {2, 10, 50}); })
    ->ArgNames({"sigma", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_OpenCVGaussianBlur(benchmark::State& state)
{
    const Source& s = full();
    const double sigma = double(state.range(0));
    OpenCvThreads threads(int(state.range(1)));
    cv::Mat dst(s.mat.size(), s.mat.type());
    const BenchCpu::ProcessCpu cpu(state);
    for (auto _ : state) {
        cv::GaussianBlur(s.mat, dst, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(dst.data);
    }
    cpu.report();
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_OpenCVGaussianBlur)
    ->Apply([](benchmark::internal::Benchmark* b) { threadArgs(b, {2, 10, 50}); })
    ->ArgNames({"sigma", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 2x down: a boxed reduction.
void BM_RescaleBicubicHalf(benchmark::State& state)
{
    const Source& s = full();
    Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    PixelPlane dst = privatePlane(kWidth / 2, kHeight / 2);
    for (auto _ : state) {
        rescaleBicubic<std::uint8_t, PixelPlane, PixelPlane>(&s.plane, &dst, nullptr, false);
        benchmark::DoNotOptimize(dst.channelReadOnly(Red));
    }
}
BENCHMARK(BM_RescaleBicubicHalf)
    ->Apply([](benchmark::internal::Benchmark* b) { threadArgs(b, {}); })
    ->ArgNames({"threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_OpenCVResizeAreaHalf(benchmark::State& state)
{
    const Source& s = full();
    OpenCvThreads threads(int(state.range(0)));
    cv::Mat dst(kHeight / 2, kWidth / 2, s.mat.type());
    for (auto _ : state) {
        cv::resize(s.mat, dst, cv::Size(kWidth / 2, kHeight / 2), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(dst.data);
    }
}
BENCHMARK(BM_OpenCVResizeAreaHalf)
    ->Apply([](benchmark::internal::Benchmark* b) { threadArgs(b, {}); })
    ->ArgNames({"threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 2x up of a 3000 x 2000 plane.
void BM_RescaleBicubicDouble(benchmark::State& state)
{
    const Source& s = half();
    Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    PixelPlane dst = privatePlane(kWidth, kHeight);
    const BenchCpu::ProcessCpu cpu(state);
    for (auto _ : state) {
        rescaleBicubic<std::uint8_t, PixelPlane, PixelPlane>(&s.plane, &dst, nullptr, false);
        benchmark::DoNotOptimize(dst.channelReadOnly(Red));
    }
    cpu.report();
}
BENCHMARK(BM_RescaleBicubicDouble)
    ->Apply([](benchmark::internal::Benchmark* b) { threadArgs(b, {}); })
    ->ArgNames({"threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_OpenCVResizeCubicDouble(benchmark::State& state)
{
    const Source& s = half();
    OpenCvThreads threads(int(state.range(0)));
    cv::Mat dst(kHeight, kWidth, s.mat.type());
    const BenchCpu::ProcessCpu cpu(state);
    for (auto _ : state) {
        cv::resize(s.mat, dst, cv::Size(kWidth, kHeight), 0, 0, cv::INTER_CUBIC);
        benchmark::DoNotOptimize(dst.data);
    }
    cpu.report();
}
BENCHMARK(BM_OpenCVResizeCubicDouble)
    ->Apply([](benchmark::internal::Benchmark* b) { threadArgs(b, {}); })
    ->ArgNames({"threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Step 1's denoise: an RGB copy that still shares its tiles with the source, blurred at sigma 1
// in place, so each channel leaves the source on its first write; beside OpenCV blurring the
// same pixels into a new image.
void BM_DenoiseSharedCopy(benchmark::State& state)
{
    const Source& s = full();
    Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    const ChannelSet rgb(3u, Red, Green, Blue);
    const BenchCpu::ProcessCpu cpu(state);
    for (auto _ : state) {
        PixelPlane p(rgb, CT_UInt8, {kWidth, kHeight});
        copy(p, s.plane, p.rect(), {0, 0});
        Bluring_CLT<std::uint8_t, PixelPlane, PixelPlane>(&p, &p, {1.0f, 1.0f}, p.rect(), rgb, nullptr, true);
        benchmark::DoNotOptimize(p.channelReadOnly(Red));
    }
    cpu.report();
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_DenoiseSharedCopy)
    ->Apply([](benchmark::internal::Benchmark* b) { threadArgs(b, {}); })
    ->ArgNames({"threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_OpenCVDenoiseCopy(benchmark::State& state)
{
    const Source& s = full();
    OpenCvThreads threads(int(state.range(0)));
    cv::Mat rgb;
    cv::cvtColor(s.mat, rgb, cv::COLOR_RGBA2RGB);
    const BenchCpu::ProcessCpu cpu(state);
    for (auto _ : state) {
        cv::Mat p;
        cv::GaussianBlur(rgb, p, cv::Size(0, 0), 1.0, 1.0, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(p.data);
    }
    cpu.report();
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_OpenCVDenoiseCopy)
    ->Apply([](benchmark::internal::Benchmark* b) { threadArgs(b, {}); })
    ->ArgNames({"threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor: the 96 MB of the RGBA plane copied once, in bands over the scheduler's threads.
void BM_MemcpyFloor(benchmark::State& state)
{
    const Source& s = full();
    Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    const std::int64_t bytes = std::int64_t(s.pixels.size());
    std::vector<std::uint8_t> dst(s.pixels.size(), 1);
    constexpr std::int64_t kBand = std::int64_t(1) << 20;
    for (auto _ : state) {
        Tavno::Tasks::parallelFor(0, bytes, kBand, [&](std::int64_t b, std::int64_t e) {
            std::memcpy(dst.data() + b, s.pixels.data() + b, size_t(e - b));
        });
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_MemcpyFloor)
    ->Apply([](benchmark::internal::Benchmark* b) { threadArgs(b, {}); })
    ->ArgNames({"threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
