// The two matte filters' workers on 12 and 24 megapixel photograph-like frames, 8- and 16-bit:
// the chroma key (three keys, then a 10-pixel blur or a smart blur of 5, with the colour step
// into RGB), the refine edge (Feather 30, Contrast 50, Desaturate 50) and the time from a change
// during a computation to the start of the pass with the new values. Beside them in the same
// run, OpenCV doing the comparable steps on the same pixels: inRange, GaussianBlur,
// ximgproc::guidedFilter, boxFilter and LUT (OpenCV is a benchmark-only reference). Our workers
// use the task scheduler's threads (MATTECORE_THREADS); OpenCV its own default.
#include "colour/ProcessingCMM.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"
#include "document/workspace/WorkSpace.h"
#include "engine/DataUtils.h"
#include "filters/BoxFilter.h"
#include "filters/ChromaKeyThread.h"
#include "filters/RefineEdgeThread.h"

#include "BenchImages.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/ximgproc.hpp>

#include <QCoreApplication>
#include "core/base/Locking.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace DS = Tavno::DataStorage;
using Tavno::Detail::SizeT;

namespace {

// Only 12 is singled out: 4000 x 3000. Any other value gives 6000 x 4000, so a new size in the
// argument lists needs a branch here.
SizeT<int> sizeOf(int megapixels)
{
    return megapixels == 12 ? SizeT<int>{4000, 3000} : SizeT<int>{6000, 4000};
}

// Each size is generated once and kept for the process. planeOf and matOf both read this copy,
// which is what gives our workers and OpenCV the same pixels. References stay valid as the map
// grows.
const std::vector<std::uint8_t>& frame(int megapixels)
{
    static std::map<int, std::vector<std::uint8_t>> cache;
    auto it = cache.find(megapixels);
    if (it == cache.end()) {
        const SizeT<int> s = sizeOf(megapixels);
        it = cache.emplace(megapixels, BenchImages::photoRgb8(s.width, s.height)).first;
    }
    return it->second;
}

// The frame as an RGB plane of 8 or 16 bits.
DS::PixelPlane planeOf(int megapixels, int bits)
{
    const SizeT<int> s = sizeOf(megapixels);
    const std::vector<std::uint8_t>& rgb = frame(megapixels);
    const DS::ChannelSet set(3, DS::Red, DS::Green, DS::Blue);
    DS::PixelPlane plane(set, bits == 8 ? DS::CT_UInt8 : DS::CT_UInt16, s);
    const std::size_t n = std::size_t(s.width) * s.height;
    // Splits the interleaved RGB bytes into one buffer per channel. DS::Red + c relies on Red,
    // Green and Blue being consecutive values, in the order of the bytes.
    for (int c = 0; c < 3; ++c) {
        if (bits == 8) {
            std::vector<std::uint8_t> v(n);
            for (std::size_t i = 0; i < n; ++i)
                v[i] = rgb[3 * i + std::size_t(c)];
            DS::setData(*plane.channelReadWrite(DS::Red + c), plane.rect(), v.data(), unsigned(s.width));
        } else {
            std::vector<std::uint16_t> v(n);
            // 257 maps the 8-bit range exactly onto 16 bits: 255 becomes 65535 and 128 becomes
            // 32896.
            for (std::size_t i = 0; i < n; ++i)
                v[i] = std::uint16_t(rgb[3 * i + std::size_t(c)] * 257);
            // The row stride is in bytes, hence twice the width for 16-bit samples.
            DS::setData(*plane.channelReadWrite(DS::Red + c), plane.rect(), v.data(), unsigned(s.width) * 2u);
        }
    }
    return plane;
}

cv::Mat matOf(int megapixels, int bits)
{
    const SizeT<int> s = sizeOf(megapixels);
    // Only a view of the cached frame, without a copy. The const_cast holds as long as nothing
    // writes through it, so the 8-bit case returns a clone and the 16-bit case a converted matrix
    // with its own pixels.
    cv::Mat m8(s.height, s.width, CV_8UC3, const_cast<std::uint8_t*>(frame(megapixels).data()));
    if (bits == 8)
        return m8.clone();
    cv::Mat m16;
    m8.convertTo(m16, CV_16UC3, 257.0);
    return m16;
}

// A soft mask: a disc with a wide ramp.
DS::DataChannel softMask(int megapixels)
{
    const SizeT<int> s = sizeOf(megapixels);
    std::vector<std::uint8_t> v(std::size_t(s.width) * s.height);
    const double cx = s.width / 2.0, cy = s.height / 2.0, r = s.height * 0.35;
    // The value is 128 on the radius and changes by 4 a pixel: 10 pixels inside gives 168, and
    // about 32 pixels either way reaches 255 or 0. The ramp is thus some 64 pixels wide at both
    // frame sizes.
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            v[std::size_t(y) * s.width + x] =
                std::uint8_t(std::clamp((r - std::hypot(x - cx, y - cy)) * 4.0 + 128.0, 0.0, 255.0));
    DS::DataChannel c(s, DS::CT_UInt8);
    DS::setData(c, c.rect(), v.data(), unsigned(s.width));
    return c;
}

// The key colours repeat those in BM_OpenCV_ChromaSteps and must be changed together. The blur
// fields are left to the caller.
ns_ChromaKey::sParams threeKeys()
{
    ns_ChromaKey::sParams p;
    p.keyColors[0] = QColor(60, 140, 70);
    p.keyColors[1] = QColor(40, 90, 160);
    p.keyColors[2] = QColor(180, 170, 150);
    p.threshold = 5;
    p.transition = 40;
    p.decontame = 50;
    p.desaturate = 40;
    return p;
}

// Member order matters: du takes the address of ws, and the worker points at du, so the worker is
// declared last and destroyed first. Those pointers also mean a setup must stay where it was
// built.
struct ChromaSetup {
    Tavno::Document::WorkSpace ws;
    Tavno::DataUtils du{&ws};
    ns_ChromaKey::calcThread thread;

    ChromaSetup(int megapixels, int bits)
    {
        du.srcPyramid = DS::DataPyramid(planeOf(megapixels, bits));
        thread.dataUtils = &du;
        thread.resultMask = DS::DataChannel(sizeOf(megapixels), DS::CT_UInt8);
        thread.state = 1;
    }
    // Hands over the parameters under the lock, releases it, then starts the worker and blocks
    // until it ends. One call is thus one finished computation, and the caller may touch the
    // worker's fields afterwards.
    void compute(const ns_ChromaKey::sParams& p)
    {
        {
            Tavno::MutexLocker lock(&thread.paramsLock);
            thread.requestParams = p;
        }
        thread.start();
        thread.waitForEnd();
    }
};

void BM_ChromaKey(benchmark::State& state)
{
    const int mp = int(state.range(0)), bits = int(state.range(1)), smart = int(state.range(2));
    ChromaSetup setup(mp, bits);
    ns_ChromaKey::sParams p = threeKeys();
    // The radius is in tenths of a pixel, so 100 is the 10-pixel blur. Exactly one of the two
    // blurs is non-zero.
    p.blurRadius = smart ? 0 : 100;
    p.smartBlur = smart ? 5 : 0;
    setup.compute(p); // the working copies (Lab, colours) once, as on the panel's first start
    int flip = 0;
    for (auto _ : state) {
        // Alternates 6, 5, 6, so each request differs from the one before, including the first
        // from the warm-up's 5.
        p.threshold = 5 + (++flip & 1); // a new alpha every time
        setup.compute(p);
        benchmark::DoNotOptimize(setup.thread.resultReady);
    }
    state.SetLabel(smart ? "three keys, smart blur 5, colours" : "three keys, blur 10 px, colours");
}

void BM_OpenCV_ChromaSteps(benchmark::State& state)
{
    const int mp = int(state.range(0)), bits = int(state.range(1)), smart = int(state.range(2));
    const cv::Mat image = matOf(mp, bits);
    // Keys and tolerance are written in 8-bit units and scaled to the image's depth.
    const double scale = bits == 8 ? 1.0 : 257.0;
    cv::Mat lab8;
    // The Lab guide always comes from the 8-bit frame and is made before the loop, as our worker's
    // copies are made by the warm-up.
    cv::cvtColor(bits == 8 ? image : matOf(mp, 8), lab8, cv::COLOR_RGB2Lab);
    for (auto _ : state) {
        cv::Mat mask = cv::Mat::zeros(image.size(), CV_8U), one;
        const cv::Scalar keys[3] = {{60, 140, 70}, {40, 90, 160}, {180, 170, 150}};
        for (const cv::Scalar& k : keys) {
            // A window of 20 each way in every channel: a key value of 60 accepts 40 to 80, or
            // 10280 to 20560 at 16 bits. The three windows are joined by OR.
            cv::inRange(image, k * scale - cv::Scalar::all(20 * scale), k * scale + cv::Scalar::all(20 * scale), one);
            mask |= one;
        }
        // inRange marks key pixels with 255; inverted, they become 0 and the rest stays opaque, as
        // in a matte.
        cv::bitwise_not(mask, mask);
        if (smart) {
            cv::Mat guide, p, q;
            cv::extractChannel(lab8, guide, 0);
            // Guide and mask are both brought to 0..1, the scale on which the filter's 0.01
            // regularisation is meant.
            guide.convertTo(guide, CV_32F, 1.0 / 255);
            mask.convertTo(p, CV_32F, 1.0 / 255);
            cv::ximgproc::guidedFilter(guide, p, q, 5, 0.01);
            benchmark::DoNotOptimize(q.data);
        } else {
            // An empty kernel size makes OpenCV derive it from the sigma.
            cv::GaussianBlur(mask, mask, cv::Size(0, 0), 10.0);
        }
        benchmark::DoNotOptimize(mask.data);
    }
    state.SetLabel(smart ? "inRange x3 + guidedFilter r5" : "inRange x3 + GaussianBlur sigma 10");
}

void BM_RefineEdge(benchmark::State& state)
{
    const int mp = int(state.range(0)), bits = int(state.range(1));
    ns_RefineEdge::calcThread thread;
    thread.srcPlane = planeOf(mp, bits);
    thread.srcMask = softMask(mp);
    ns_RefineEdge::sParams p;
    // Tenths again: 300 is Feather 30.
    p.feather = 300;
    p.contrast = 50;
    p.desaturate = 50;
    p.useMask = true;
    int flip = 0;
    for (auto _ : state) {
        // No real feather is negative, so the kept blur cannot match the request. It is written
        // while the worker is idle, after the previous waitForEnd.
        thread.blurCacheFeather = -1; // the whole pass every time
        p.desaturate = 50 + (++flip & 1);
        {
            Tavno::MutexLocker lock(&thread.paramsLock);
            thread.requestParams = p;
        }
        thread.start();
        thread.waitForEnd();
        benchmark::DoNotOptimize(thread.resultReady);
    }
    state.SetLabel("Feather 30, Contrast 50, Desaturate 50");
}

// Takes no bit depth, because it works on the 8-bit mask alone.
void BM_OpenCV_RefineSteps(benchmark::State& state)
{
    const int mp = int(state.range(0));
    const DS::DataChannel soft = softMask(mp);
    cv::Mat mask(soft.height(), soft.width(), CV_8U);
    DS::getData(soft, soft.rect(), mask.data, unsigned(mask.step));
    cv::Mat lut(1, 256, CV_8U);
    // Tabulates the engine's own contrast curve at 0.5, the counterpart of Contrast 50, so both
    // sides apply the same tone curve.
    for (int i = 0; i < 256; ++i)
        lut.at<std::uint8_t>(i) = std::uint8_t(ns_RefineEdge::shiftContrastCurve(float(i), 0.0f, 0.5f));
    for (auto _ : state) {
        cv::Mat blurred, toned;
        cv::GaussianBlur(mask, blurred, cv::Size(0, 0), 30.0);
        cv::LUT(blurred, lut, toned);
        benchmark::DoNotOptimize(toned.data);
    }
    state.SetLabel("GaussianBlur sigma 30 + LUT (no colour step)");
}

void BM_BoxFilter(benchmark::State& state)
{
    const int mp = int(state.range(0));
    const SizeT<int> s = sizeOf(mp);
    // The mask is converted to float before the loop, so only the filter is timed.
    DS::DataChannel src(softMask(mp), DS::CT_Float), dst(s, DS::CT_Float);
    for (auto _ : state)
        DS::Box_Filter<float>(dst, src, 5, Tavno::Detail::tRegion<int>(src.rect()), nullptr);
}

void BM_OpenCV_BoxFilter(benchmark::State& state)
{
    const int mp = int(state.range(0));
    const DS::DataChannel soft = softMask(mp);
    cv::Mat mask(soft.height(), soft.width(), CV_8U), f, out;
    DS::getData(soft, soft.rect(), mask.data, unsigned(mask.step));
    mask.convertTo(f, CV_32F, 1.0 / 255);
    for (auto _ : state) {
        // Radius 5 in our filter means a window of 2 * 5 + 1 = 11 pixels, hence this size.
        cv::boxFilter(f, out, CV_32F, cv::Size(11, 11), cv::Point(-1, -1), true, cv::BORDER_REFLECT);
        benchmark::DoNotOptimize(out.data);
    }
}

// From a change raised while the worker computes to the start of the pass with the new values.
void BM_ChangeToRestart(benchmark::State& state)
{
    const int mp = int(state.range(0)), bits = int(state.range(1));
    ChromaSetup setup(mp, bits);
    ns_ChromaKey::sParams p = threeKeys();
    p.smartBlur = 5;
    // Makes the working copies beforehand, so the pass interrupted below is not spent preparing
    // them.
    setup.compute(p);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        // Atomic because the worker's thread counts while this one polls.
        std::atomic<int> passes{0};
        Clock::time_point raised, restarted;
        // Runs on the worker at each pass start; the second start is the one with the changed
        // values. It holds references to this iteration's locals, so it has to be cleared before
        // they go out of scope.
        setup.thread.atPassStart = [&] {
            if (++passes == 2)
                restarted = Clock::now();
        };
        p.threshold = p.threshold == 5 ? 6 : 5;
        {
            Tavno::MutexLocker lock(&setup.thread.paramsLock);
            setup.thread.requestParams = p;
        }
        setup.thread.start();
        // Without this wait the change could arrive before the first pass began and be picked up
        // by it, leaving no restart to measure.
        while (passes.load() < 1)
            std::this_thread::yield();
        // Places the change well inside the first pass; the measurement needs a pass that lasts
        // longer than this.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ns_ChromaKey::sParams q = p;
        // Gives 41 after threshold 6 and 42 after 5. As the threshold flips every iteration, the
        // transition differs from its last value each time.
        q.transition = 41 + (p.threshold & 1);
        {
            Tavno::MutexLocker lock(&setup.thread.paramsLock);
            setup.thread.requestParams = q;
        }
        // Taken after the new values are in place and just before the cancel, so waiting for the
        // lock is not counted.
        raised = Clock::now();
        // Stops the running pass only. There is no second start(): the same run goes on to a pass
        // with the new request, and waitForEnd covers both.
        setup.thread.progress.cancel();
        setup.thread.waitForEnd();
        setup.thread.atPassStart = nullptr;
        p = q;
        // Only the span from change to restart is reported, in seconds; the rest of the second
        // pass is waited for but not counted. This needs UseManualTime at the registration.
        state.SetIterationTime(std::chrono::duration<double>(restarted - raised).count());
    }
    state.SetLabel("chroma, smart blur 5 running");
}

// The argument order is what the benchmarks read back through range(0) and range(1);
// sizesBitsAndBlur adds the blur kind as range(2).
void sizesAndBits(benchmark::internal::Benchmark* b)
{
    for (int mp : {12, 24})
        for (int bits : {8, 16})
            b->Args({mp, bits});
}

void sizesBitsAndBlur(benchmark::internal::Benchmark* b)
{
    for (int mp : {12, 24})
        for (int bits : {8, 16})
            for (int smart : {0, 1})
                b->Args({mp, bits, smart});
}

} // namespace

// Wall time, because the work runs on other threads and the calling thread's CPU time would miss
// it.
BENCHMARK(BM_ChromaKey)->Apply(sizesBitsAndBlur)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCV_ChromaSteps)->Apply(sizesBitsAndBlur)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RefineEdge)->Apply(sizesAndBits)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCV_RefineSteps)->Arg(12)->Arg(24)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoxFilter)->Arg(12)->Arg(24)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCV_BoxFilter)->Arg(12)->Arg(24)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChangeToRestart)->Apply(sizesAndBits)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

// A main of its own instead of BENCHMARK_MAIN, since the Qt application and the colour management
// have to be set up before any benchmark runs.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Tavno::CMM::initPixelColourManagement();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
