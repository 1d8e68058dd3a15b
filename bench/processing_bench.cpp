// Point operations through the tile drivers against OpenCV doing the same arithmetic on flat
// buffers, on 6000 x 4000 channels of varying elements (no uniform tile), each on one thread
// and on all threads (the argument), in the same run; memcpy over the same threads is the floor.
#include "core/datachannel/DataChannel.h"
#include "core/tasks/TaskScheduler.h"
#include "processing/AddSaturated.h"
#include "processing/AlphaBlend.h"
#include "processing/BinaryArithmetic.h"
#include "processing/DataProcessing.h"
#include "processing/Interpolate.h"
#include "processing/Invert.h"
#include "processing/NormalBlend.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

using namespace Tavno::DataStorage;

namespace {

constexpr int kW = 6000;
constexpr int kH = 4000;
// 24,000,000 elements: 24 MB for an 8-bit channel and 96 MB for a float one.
constexpr std::size_t kCount = std::size_t(kW) * kH;

// Element type code for the channels and for the GetDataProcessing functions: -1 for 8-bit, -3 for
// everything else. Only float is used besides 8-bit here; another type would silently get the
// float code.
template <typename T>
constexpr int codeOf()
{
    return std::is_same_v<T, std::uint8_t> ? -1 : -3;
}

// Must agree with the element type of Images::flat, because mat() lays this type over the raw
// memory. Like codeOf, it treats every type other than 8-bit as float.
template <typename T>
constexpr int cvTypeOf()
{
    return std::is_same_v<T, std::uint8_t> ? CV_8UC1 : CV_32FC1;
}

// Four varying inputs (base colour, base alpha, top colour, top alpha), as channels and as
// flat buffers, made once per element type.
template <typename T>
struct Images {
    // The same values are held twice, as plain arrays for OpenCV and as channels for the tile
    // drivers, so both sides compute on identical input.
    std::vector<T> flat[4];
    std::unique_ptr<DataChannel> channel[4];

    Images()
    {
        // A fixed seed keeps the inputs the same from run to run.
        std::mt19937 rng(7);
        for (int k = 0; k < 4; ++k) {
            flat[k].resize(kCount);
            for (T& v : flat[k]) {
                // Floats become multiples of 0.001 from 0 to 1 inclusive: a remainder of 1000
                // gives exactly 1. Integers keep the low bits of the generator's value, which for
                // 8-bit covers 0 to 255.
                if constexpr (std::is_floating_point_v<T>)
                    v = T(rng() % 1001) / T(1000);
                else
                    v = T(rng());
            }
            channel[k] = std::make_unique<DataChannel>(Tavno::Detail::SizeT<int>(kW, kH), codeOf<T>());
            // The last argument is the row stride in bytes: 6,000 for 8-bit elements and 24,000
            // for float.
            setData(*channel[k], channel[k]->rect(), flat[k].data(), unsigned(kW * sizeof(T)));
        }
    }

    // Wraps the array without copying it, so the matrix is valid only while flat[k] keeps its
    // storage. The benchmarks use these matrices as inputs only.
    cv::Mat mat(int k) { return cv::Mat(kH, kW, cvTypeOf<T>(), flat[k].data()); }

    static Images& get()
    {
        // Each element type has its own instance, built on first use and kept until exit. The
        // benchmarks call get() before their timed loop, so the filling is not measured.
        static Images images;
        return images;
    }
};

// Bytes read and written per run: the inputs and the result.
template <typename T>
void setBytes(benchmark::State& state, int channels)
{
    // channels counts the inputs plus the result: 2 for invert, 3 for a two-input operation, 5 for
    // normal compositing. Three 8-bit channels, for example, are 72,000,000 bytes per iteration.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kCount * sizeof(T)) * channels);
}

int threadsOf(const benchmark::State& state)
{
    // The argument comes from registerAll: 1, or the count of all threads.
    return int(state.range(0));
}

// Runs one driver call per iteration on the benchmark's thread count.
template <typename T, typename Call>
void runOurs(benchmark::State& state, int channels, Call&& call)
{
    // The thread count is held by this object, so it has to stay in scope for the whole loop.
    const Tavno::Tasks::ScopedThreadCount threads(threadsOf(state));
    // Created once before the loop; every iteration writes over the same channel.
    DataChannel out(Tavno::Detail::SizeT<int>(kW, kH), codeOf<T>());
    for (auto _ : state) {
        // Set up anew for each iteration because the call receives it by non-const reference;
        // nothing changed in it carries over to the next run.
        DataProcessingResult r;
        r.channel = &out;
        r.region = out.rect();
        call(r);
    }
    setBytes<T>(state, channels);
}

// Runs the OpenCV calls per iteration on the benchmark's thread count.
template <typename T, typename Call>
void runOpenCv(benchmark::State& state, int channels, Call&& call)
{
    // This setting is global to OpenCV and outlives the function, so each OpenCV benchmark sets it
    // again before its loop.
    cv::setNumThreads(threadsOf(state));
    // Already has the size and type of the result, so the OpenCV functions write into this memory
    // instead of allocating their own.
    cv::Mat out(kH, kW, cvTypeOf<T>());
    for (auto _ : state) {
        call(out);
        // Together with ClobberMemory this makes the compiler treat the result as used, so the
        // writes cannot be dropped.
        benchmark::DoNotOptimize(out.data);
        benchmark::ClobberMemory();
    }
    setBytes<T>(state, channels);
}

// Holds only the channel's address, so the channel must outlive the driver call. Here the channels
// belong to the static Images.
DataProcessingArgument arg(const DataChannel& c)
{
    return DataProcessingArgument{&c, {0, 0}};
}

// ---- the floor: copying one channel's bytes over the same threads -------------------------

void BM_Memcpy(benchmark::State& state)
{
    const Tavno::Tasks::ScopedThreadCount threads(threadsOf(state));
    const std::vector<std::uint8_t>& in = Images<std::uint8_t>::get().flat[0];
    std::vector<std::uint8_t> out(kCount);
    // One MiB per band; the whole channel is a little under 23 of them. The lambda copies whatever
    // range from b to e it is given, so a shorter piece needs no special case.
    constexpr std::int64_t kBand = 1 << 20;
    for (auto _ : state) {
        Tavno::Tasks::parallelFor(0, std::int64_t(kCount), kBand, [&](std::int64_t b, std::int64_t e) {
            std::memcpy(out.data() + b, in.data() + b, std::size_t(e - b));
        });
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Counts the bytes read and the bytes written, the same way as for the one-input operation
    // below.
    setBytes<std::uint8_t>(state, 2);
}

// ---- invert: 255 - x ------------------------------------------------------------------------

void BM_Invert_Ours(benchmark::State& state)
{
    auto& img = Images<std::uint8_t>::get();
    // The operation object is obtained once, outside the timed loop; an iteration measures only
    // the driver call.
    auto op = GetDataProcessing_invert(-1, -1);
    runOurs<std::uint8_t>(state, 2, [&](DataProcessingResult& r) { DataProcessing(*op, r, arg(*img.channel[0])); });
}

void BM_Invert_OpenCv(benchmark::State& state)
{
    auto& img = Images<std::uint8_t>::get();
    const cv::Mat a = img.mat(0);
    runOpenCv<std::uint8_t>(state, 2, [&](cv::Mat& out) { cv::bitwise_not(a, out); });
}

// ---- product on the 8-bit scale: (a b + 127) / 255 --------------------------------------------

void BM_Multiply_Ours(benchmark::State& state)
{
    auto& img = Images<std::uint8_t>::get();
    auto op = GetDataProcessing_mul(-1, -1, -1);
    runOurs<std::uint8_t>(state, 3, [&](DataProcessingResult& r) {
        DataProcessing(*op, r, arg(*img.channel[0]), arg(*img.channel[1]));
    });
}

void BM_Multiply_OpenCv(benchmark::State& state)
{
    auto& img = Images<std::uint8_t>::get();
    const cv::Mat a = img.mat(0), b = img.mat(1);
    // The scale brings the product back to 0 to 255: 200 * 100 / 255 is 78.4, stored as 78.
    runOpenCv<std::uint8_t>(state, 3, [&](cv::Mat& out) { cv::multiply(a, b, out, 1.0 / 255.0); });
}

// ---- interpolation: a + (b - a) 0.3 -----------------------------------------------------------

void BM_Interpolate_Ours(benchmark::State& state)
{
    auto& img = Images<std::uint8_t>::get();
    auto op = GetDataProcessing_ipol(-1, -1, -1);
    // Set once before the loop and used by every iteration; it corresponds to the weight 0.3 that
    // OpenCV gives b below.
    op->SetMasterCoeff(0.3f);
    runOurs<std::uint8_t>(state, 3, [&](DataProcessingResult& r) {
        DataProcessing(*op, r, arg(*img.channel[0]), arg(*img.channel[1]));
    });
}

void BM_Interpolate_OpenCv(benchmark::State& state)
{
    auto& img = Images<std::uint8_t>::get();
    const cv::Mat a = img.mat(0), b = img.mat(1);
    // The weights add up to 1, so the result stays between the two inputs: 100 and 200 give 70 +
    // 60 = 130.
    runOpenCv<std::uint8_t>(state, 3, [&](cv::Mat& out) { cv::addWeighted(a, 0.7, b, 0.3, 0.0, out); });
}

// ---- saturated sum ----------------------------------------------------------------------------

void BM_AddSaturated_Ours(benchmark::State& state)
{
    auto& img = Images<std::uint8_t>::get();
    auto op = GetDataProcessing_add_sat(-1, -1, -1);
    runOurs<std::uint8_t>(state, 3, [&](DataProcessingResult& r) {
        DataProcessing(*op, r, arg(*img.channel[0]), arg(*img.channel[1]));
    });
}

void BM_AddSaturated_OpenCv(benchmark::State& state)
{
    auto& img = Images<std::uint8_t>::get();
    const cv::Mat a = img.mat(0), b = img.mat(1);
    // For 8-bit matrices cv::add clips instead of wrapping: 200 + 100 gives 255.
    runOpenCv<std::uint8_t>(state, 3, [&](cv::Mat& out) { cv::add(a, b, out); });
}

// ---- alpha union, coefficient 0.7: a + t - a t, t = 0.7 b -----------------------------------

void BM_AlphaBlend_Ours(benchmark::State& state)
{
    auto& img = Images<std::uint8_t>::get();
    auto op = GetDataProcessing_alpha_blend(-1, -1, -1);
    op->SetMasterCoeff(0.7f);
    runOurs<std::uint8_t>(state, 3, [&](DataProcessingResult& r) {
        // Inputs 1 and 3 are the two alpha channels; the OpenCV version takes the same pair.
        DataProcessing(*op, r, arg(*img.channel[1]), arg(*img.channel[3]));
    });
}

// OpenCV has no single call: a + 0.7 b, minus 0.7 a b / 255.
void BM_AlphaBlend_OpenCv(benchmark::State& state)
{
    auto& img = Images<std::uint8_t>::get();
    const cv::Mat a = img.mat(1), b = img.mat(3);
    // Declared outside the lambda so that OpenCV allocates them in the first iteration and reuses
    // the memory afterwards.
    cv::Mat sum, product;
    runOpenCv<std::uint8_t>(state, 3, [&](cv::Mat& out) {
        cv::addWeighted(a, 1.0, b, 0.7, 0.0, sum);
        cv::multiply(a, b, product, 0.7 / 255.0);
        cv::subtract(sum, product, out);
    });
}

// ---- normal compositing, opacity 0.8 (four inputs) -------------------------------------------

template <typename T>
void BM_Normal_Ours(benchmark::State& state)
{
    auto& img = Images<T>::get();
    // One code serves for all five type arguments, since the four inputs and the result share an
    // element type.
    const int c = codeOf<T>();
    auto op = GetDataProcessing_blend(c, c, c, c, c);
    op->SetMasterCoeff(0.8f);
    runOurs<T>(state, 5, [&](DataProcessingResult& r) {
        // The order is that of Images: base colour, base alpha, top colour, top alpha.
        DataProcessing(*op, r, arg(*img.channel[0]), arg(*img.channel[1]), arg(*img.channel[2]),
                       arg(*img.channel[3]));
    });
}

// The same formula in OpenCV calls: a = 0.8 As, U = Ab + a - Ab a,
// result = (Cs a + Cb Ab (1 - a)) / U (on the 8-bit scale the products are divided by 255).
template <typename T>
void BM_Normal_OpenCv(benchmark::State& state)
{
    auto& img = Images<T>::get();
    const cv::Mat cb = img.mat(0), ab = img.mat(1), cs = img.mat(2), as = img.mat(3);
    constexpr double full = std::is_floating_point_v<T> ? 1.0 : 255.0;
    // The intermediate matrices keep their memory between iterations, so only the first one
    // allocates them.
    cv::Mat a, abA, u, base, rest, top, sum;
    runOpenCv<T>(state, 5, [&](cv::Mat& out) {
        // The -1 keeps the source's element type, so on the 8-bit scale the scaled alpha is
        // rounded to whole steps: 255 becomes 204.
        as.convertTo(a, -1, 0.8);
        cv::multiply(ab, a, abA, 1.0 / full);
        cv::add(ab, a, u);
        cv::subtract(u, abA, u);
        cv::multiply(cb, ab, base, 1.0 / full);
        // Scalar minus matrix gives 1 - a on the current scale. In float, with Cb 0.2, Ab 0.5, Cs
        // 1 and As 0.5: a is 0.4, U 0.7, base 0.1 * 0.6 = 0.06 and top 0.4, so the result is 0.46
        // / 0.7, about 0.657.
        cv::subtract(cv::Scalar(full), a, rest);
        cv::multiply(base, rest, base, 1.0 / full);
        cv::multiply(cs, a, top, 1.0 / full);
        cv::add(base, top, sum);
        // Dividing two values on the same scale gives a plain ratio; the factor full puts it back
        // on that scale.
        cv::divide(sum, u, out, full);
    });
}

// Registers the benchmarks at run time because the second thread count is known only then. Each
// name pairs an operation with its implementation, so the two sides stand next to each other in
// the report.
void registerAll(int all)
{
    auto add = [all](const std::string& name, void (*fn)(benchmark::State&)) {
        auto* b = benchmark::RegisterBenchmark(name.c_str(), fn);
        b->ArgName("threads")->Arg(1);
        // With a single thread available the second argument would only repeat the first, so it is
        // left out.
        if (all > 1)
            b->Arg(all);
        // Wall-clock time is needed because the CPU time of the calling thread would miss the work
        // done on the other threads.
        b->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    add("Memcpy", BM_Memcpy);
    add("Invert8/ours", BM_Invert_Ours);
    add("Invert8/OpenCV_bitwise_not", BM_Invert_OpenCv);
    add("Multiply8/ours", BM_Multiply_Ours);
    add("Multiply8/OpenCV_multiply", BM_Multiply_OpenCv);
    add("Interpolate8/ours", BM_Interpolate_Ours);
    add("Interpolate8/OpenCV_addWeighted", BM_Interpolate_OpenCv);
    add("AddSaturated8/ours", BM_AddSaturated_Ours);
    add("AddSaturated8/OpenCV_add", BM_AddSaturated_OpenCv);
    add("AlphaBlend8/ours", BM_AlphaBlend_Ours);
    add("AlphaBlend8/OpenCV_3_calls", BM_AlphaBlend_OpenCv);
    add("Normal8/ours", BM_Normal_Ours<std::uint8_t>);
    add("Normal8/OpenCV_10_calls", BM_Normal_OpenCv<std::uint8_t>);
    // The float inputs are built only when one of these two benchmarks runs; their plain arrays
    // alone take 384 MB.
    add("NormalFloat/ours", BM_Normal_Ours<float>);
    add("NormalFloat/OpenCV_10_calls", BM_Normal_OpenCv<float>);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv, so whatever is left besides the program
    // name is unrecognised and ends the program with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // All threads: MATTECORE_THREADS, else every core.
    registerAll(Tavno::Tasks::threadCount());
    // Has to follow registerAll: there are no static registrations here, so nothing would run
    // without it.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
