// The separable blend modes on a 6000 x 4000 RGBA layer over a 6000 x 4000 RGBA base, in place
// through the tile drivers as the layer combiner runs them (three colour channels, then the
// alpha union), for 8-bit, 16-bit and float channels at opacity 1, 0.5 and 0; each on one
// thread and on all (argument: MATTECORE_THREADS, else every core).
//
// Beside them in the same run, on the same pixels in their own layouts: pixman's PDF operators
// (a8r8g8b8 and rgba_float, premultiplied, in row bands over the same threads), OpenCV's
// per-element arithmetic on 4-channel images (subtract, absdiff, divide, min, multiply, max,
// add: no alpha compositing, a floor), and a plain loop per mode over interleaved pixels
// computing the composite in single precision. At the end each of ours at opacity 1 is printed as a ratio to each peer.
// Add a mode: one row in modeTable().
#include "BenchImages.h"

#include "core/datachannel/DataChannel.h"
#include "core/tasks/TaskScheduler.h"
#include "processing/AlphaBlend.h"
#include "processing/DataProcessing.h"
#include "processing/blend/ColorBurn.h"
#include "processing/blend/ColorDodge.h"
#include "processing/blend/Darken.h"
#include "processing/blend/Difference.h"
#include "processing/blend/Divide.h"
#include "processing/blend/Exclusion.h"
#include "processing/blend/HardLight.h"
#include "processing/blend/Lighten.h"
#include "processing/blend/Multiply.h"
#include "processing/blend/Overlay.h"
#include "processing/blend/Plus.h"
#include "processing/blend/PlusNoclip.h"
#include "processing/blend/Screen.h"
#include "processing/blend/SoftLight.h"
#include "processing/blend/Subtract.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using namespace Tavno::DataStorage;
using OpPtr = Tavno::SmartPtr<BaseDataProcessing>;

namespace {

// Compares blend implementations by registering a benchmark for each usable combination of mode,
// element type and implementation, then dividing the recorded times. A row of modeTable supplies
// the operators, and Frame supplies the same picture in the layout each implementation wants. The
// runs write into Frame's base, so an iteration blends over the result of the one before. Names
// tie the stages together: registerAll builds them with nameOf, RatioReporter stores times under
// them, and printRatios looks them up again, so a change to the name format has to be made in all
// three.
constexpr int kW = 6000;
constexpr int kH = 4000;
constexpr std::size_t kCount = std::size_t(kW) * kH;
constexpr std::int64_t kBand = 64; // rows per block of the banded peers

// ---- the modes ---------------------------------------------------------------------------------

using Factory = OpPtr (*)(int, int, int, int, int);
using OpenCvCall = void (*)(cv::Mat& base, const cv::Mat& top, double full);

// The operators that stand for one mode. A pixmanOp of -1 or a null openCv means that the library
// has no counterpart, and registerAll then registers no run for it. The OpenCV call writes its
// result into base; full is the value that stands for 1.0 in the element type.
struct ModeRow {
    const char* name;
    Factory factory;
    int pixmanOp; // -1: none
    const char* openCvName;
    OpenCvCall openCv;
    // Takes and returns plain colour values on a 0 to 1 scale, not multiplied by alpha; plainPixel
    // does the compositing around it.
    float (*blend)(float cb, float cs); // B for the plain loop
};

const std::vector<ModeRow>& modeTable()
{
    // BlendCase refers to a row by its index. Where a formula divides, a test comes first: Divide
    // returns 1 when cb >= cs, which also covers cs = 0.
    static const std::vector<ModeRow> rows = {
        {"Subtract", &GetDataProcessing_subtract, -1, "OpenCV_subtract",
         [](cv::Mat& b, const cv::Mat& t, double) { cv::subtract(b, t, b); },
         [](float cb, float cs) { return cb > cs ? cb - cs : 0.0f; }},
        {"Difference", &GetDataProcessing_difference, PIXMAN_OP_DIFFERENCE, "OpenCV_absdiff",
         [](cv::Mat& b, const cv::Mat& t, double) { cv::absdiff(b, t, b); },
         [](float cb, float cs) { return std::fabs(cb - cs); }},
        {"Exclusion", &GetDataProcessing_exclusion, PIXMAN_OP_EXCLUSION, nullptr, nullptr,
         [](float cb, float cs) { return cb + cs - 2.0f * cb * cs; }},
        {"Divide", &GetDataProcessing_divide, -1, "OpenCV_divide",
         [](cv::Mat& b, const cv::Mat& t, double full) { cv::divide(b, t, b, full); },
         [](float cb, float cs) { return cb >= cs ? 1.0f : cb / cs; }},
        {"Overlay", &GetDataProcessing_overlay, PIXMAN_OP_OVERLAY, nullptr, nullptr,
         [](float cb, float cs) { return cb <= 0.5f ? 2.0f * cb * cs : 1.0f - 2.0f * (1.0f - cb) * (1.0f - cs); }},
        {"HardLight", &GetDataProcessing_hard_light, PIXMAN_OP_HARD_LIGHT, nullptr, nullptr,
         [](float cb, float cs) { return cs <= 0.5f ? 2.0f * cb * cs : 1.0f - 2.0f * (1.0f - cb) * (1.0f - cs); }},
        {"SoftLight", &GetDataProcessing_soft_light, PIXMAN_OP_SOFT_LIGHT, nullptr, nullptr,
         [](float cb, float cs) {
             // The two halves meet at cs = 0.5, where both give cb back. Below it the result
             // darkens: cb = 0.5 with cs = 0.25 gives 0.5 - 0.5 * 0.5 * 0.5 = 0.375.
             if (cs <= 0.5f)
                 return cb - (1.0f - 2.0f * cs) * cb * (1.0f - cb);
             // The polynomial replaces the square root near black, where the root is too steep.
             // The pieces join at cb = 0.25: ((4 - 12) * 0.25 + 4) * 0.25 = 0.5, which is also the
             // root of 0.25.
             const float d = cb <= 0.25f ? ((16.0f * cb - 12.0f) * cb + 4.0f) * cb : std::sqrt(cb);
             return cb + (2.0f * cs - 1.0f) * (d - cb);
         }},
        {"Darken", &GetDataProcessing_darken, PIXMAN_OP_DARKEN, "OpenCV_min",
         [](cv::Mat& b, const cv::Mat& t, double) { cv::min(b, t, b); },
         [](float cb, float cs) { return std::min(cb, cs); }},
        {"ColorBurn", &GetDataProcessing_color_burn, PIXMAN_OP_COLOR_BURN, nullptr, nullptr,
         [](float cb, float cs) {
             // The order of the tests matters: a white base stays white even under a black top,
             // and cs = 0 is caught before the division. Otherwise cb = 0.75 with cs = 0.5 gives 1
             // - 0.25 / 0.5 = 0.5.
             if (cb >= 1.0f)
                 return 1.0f;
             return cs <= 0.0f ? 0.0f : 1.0f - std::min(1.0f, (1.0f - cb) / cs);
         }},
        {"Multiply", &GetDataProcessing_multiply, PIXMAN_OP_MULTIPLY, "OpenCV_multiply",
         [](cv::Mat& b, const cv::Mat& t, double full) { cv::multiply(b, t, b, 1.0 / full); },
         [](float cb, float cs) { return cb * cs; }},
        {"Lighten", &GetDataProcessing_lighten, PIXMAN_OP_LIGHTEN, "OpenCV_max",
         [](cv::Mat& b, const cv::Mat& t, double) { cv::max(b, t, b); },
         [](float cb, float cs) { return std::max(cb, cs); }},
        {"Screen", &GetDataProcessing_screen, PIXMAN_OP_SCREEN, nullptr, nullptr,
         [](float cb, float cs) { return cb + cs - cb * cs; }},
        {"ColorDodge", &GetDataProcessing_color_dodge, PIXMAN_OP_COLOR_DODGE, nullptr, nullptr,
         [](float cb, float cs) {
             // A full top would divide by zero, so it is answered first: black stays black and
             // anything brighter becomes 1. Otherwise cb = 0.25 with cs = 0.5 gives 0.5.
             if (cs >= 1.0f)
                 return cb > 0.0f ? 1.0f : 0.0f;
             return std::min(1.0f, cb / (1.0f - cs));
         }},
        // pixman's add and OpenCV's add sum (premultiplied) values with a clip: the work of the
        // two plus modes without their compositing.
        {"Plus", &GetDataProcessing_plus, PIXMAN_OP_ADD, "OpenCV_add",
         [](cv::Mat& b, const cv::Mat& t, double) { cv::add(b, t, b); },
         [](float cb, float cs) { return std::min(1.0f, cb + cs); }},
        {"PlusNoclip", &GetDataProcessing_plus_noclip, PIXMAN_OP_ADD, "OpenCV_add",
         [](cv::Mat& b, const cv::Mat& t, double) { cv::add(b, t, b); },
         [](float cb, float cs) { return cb + cs; }},
    };
    return rows;
}

// ---- pixels ------------------------------------------------------------------------------------

std::size_t sizeOf(int type)
{
    // The type codes used throughout are -1 for 8-bit, -2 for 16-bit and -3 for float. These
    // helpers treat any code other than -1 and -2 as float.
    return type == -1 ? 1 : type == -2 ? 2 : 4;
}

double fullOf(int type)
{
    return type == -1 ? 255.0 : type == -2 ? 65535.0 : 1.0;
}

void put(unsigned char* p, int type, std::uint8_t v)
{
    if (type == -1) {
        *p = v;
    } else if (type == -2) {
        // Multiplying by 257 maps the 8-bit range exactly onto the 16-bit one: 0 stays 0, 128
        // becomes 32896 and 255 becomes 65535. The memcpy lets p point into a byte buffer without
        // alignment or aliasing trouble.
        const std::uint16_t x = std::uint16_t(v * 257);
        std::memcpy(p, &x, 2);
    } else {
        const float x = float(v) / 255.0f;
        std::memcpy(p, &x, 4);
    }
}

// One element type's base and top: as channels (ours), interleaved RGBA (OpenCV, the plain
// loop) and premultiplied in pixman's layout (8-bit and float only). Only one type is held at
// a time.
struct Frame {
    int type = 0;
    std::unique_ptr<DataChannel> base[4], top[4];
    std::vector<unsigned char> baseRgba, topRgba;
    std::vector<unsigned char> basePixman, topPixman;

    // Every layout is derived from the same two 8-bit pictures, so all element types and all
    // implementations start from the same colours.
    explicit Frame(int t) : type(t)
    {
        const std::vector<std::uint8_t> b8 = BenchImages::gradientRgba8(kW, kH);
        std::vector<std::uint8_t> t8 = BenchImages::gradientRgba8(kW, kH);
        // The top: other colours and an alpha that sweeps the whole range.
        for (std::size_t i = 0; i < kCount; ++i) {
            std::swap(t8[i * 4], t8[i * 4 + 2]);
            t8[i * 4 + 1] = std::uint8_t(255 - t8[i * 4 + 1]);
            // This is x / 7 + y / 5, wrapped to 8 bits. At x = 700, y = 500 it gives 100 + 100 =
            // 200; at the last pixel 857 + 799 = 1656 wraps to 120.
            t8[i * 4 + 3] = std::uint8_t((i % std::size_t(kW) / 7 + i / std::size_t(kW) / 5) & 255);
        }
        const std::size_t es = sizeOf(type);
        baseRgba.resize(kCount * 4 * es);
        topRgba.resize(kCount * 4 * es);
        for (std::size_t i = 0; i < kCount * 4; ++i) {
            put(&baseRgba[i * es], type, b8[i]);
            put(&topRgba[i * es], type, t8[i]);
        }
        std::vector<unsigned char> plane(kCount * es);
        for (int k = 0; k < 4; ++k) {
            // In the pair the array decays to a pointer to its first element, so assigning
            // channels[k] fills the member array itself.
            for (auto [channels, rgba] : {std::pair{base, &baseRgba}, std::pair{top, &topRgba}}) {
                // Gathers component k of each interleaved pixel into one tightly packed plane. The
                // scratch buffer is reused for each channel.
                for (std::size_t i = 0; i < kCount; ++i)
                    std::memcpy(&plane[i * es], &(*rgba)[(i * 4 + std::size_t(k)) * es], es);
                channels[k] = std::make_unique<DataChannel>(Tavno::Detail::SizeT<int>(kW, kH), type);
                setData(*channels[k], channels[k]->rect(), plane.data(), unsigned(std::size_t(kW) * es));
            }
        }
        // For 16-bit both pixman buffers stay empty, which is why registerAll must not register a
        // pixman run for that type.
        if (type == -1) {
            auto premultiply = [](const std::vector<std::uint8_t>& rgba, std::vector<unsigned char>& out) {
                out.resize(kCount * 4);
                for (std::size_t i = 0; i < kCount; ++i) {
                    const unsigned a = rgba[i * 4 + 3];
                    // The format is defined on a native 32-bit word with alpha on top, then red,
                    // green and blue, so the pixel is assembled with shifts and not byte by byte.
                    // Adding 127 before dividing by 255 rounds to nearest: 200 at alpha 128 gives
                    // 25727 / 255 = 100.
                    std::uint32_t px = a << 24;
                    for (int k = 0; k < 3; ++k)
                        px |= ((rgba[i * 4 + std::size_t(k)] * a + 127) / 255) << (16 - 8 * k);
                    std::memcpy(&out[i * 4], &px, 4);
                }
            };
            premultiply(b8, basePixman);
            premultiply(t8, topPixman);
        } else if (type == -3) {
            auto premultiply = [](const std::vector<std::uint8_t>& rgba, std::vector<unsigned char>& out) {
                out.resize(kCount * 16);
                for (std::size_t i = 0; i < kCount; ++i) {
                    const float a = rgba[i * 4 + 3] / 255.0f;
                    // Four floats in the order red, green, blue, alpha make 16 bytes per pixel,
                    // the stride that pixman() assumes.
                    const float px[4] = {rgba[i * 4] / 255.0f * a, rgba[i * 4 + 1] / 255.0f * a,
                                         rgba[i * 4 + 2] / 255.0f * a, a};
                    std::memcpy(&out[i * 16], px, 16);
                }
            };
            premultiply(b8, basePixman);
            premultiply(t8, topPixman);
        }
    }

    // Returns the frame for this type and rebuilds it when the type changes. A reference obtained
    // for another type dangles after that, so each run fetches its own.
    static Frame& get(int type)
    {
        static std::unique_ptr<Frame> frame;
        if (!frame || frame->type != type) {
            // Freeing the old frame first matters for memory: assignment alone would keep both
            // alive while the new one is built, and the interleaved float pictures take 384 MB
            // each.
            frame.reset();
            frame = std::make_unique<Frame>(type);
        }
        return *frame;
    }
};

// ---- runs --------------------------------------------------------------------------------------

struct BlendCase {
    // The index of a row in modeTable. Of the four run functions, ours and plainLoop apply the
    // opacity; the pixman and OpenCV runs ignore it and are registered with 1.
    std::size_t mode;
    int type;
    float opacity;
};

// The same count is used for all implementations, which keeps their throughput figures comparable:
// 24 million pixels * 4 channels * 3 passes is 288 MB per iteration for 8-bit.
void setBytes(benchmark::State& state, int type)
{
    // Read: base and top RGBA; written: the base.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kCount * 4 * sizeOf(type) * 3));
}

DataProcessingArgument arg(const DataChannel& c)
{
    return DataProcessingArgument{&c, {0, 0}};
}

void ours(benchmark::State& state, BlendCase s)
{
    Frame& f = Frame::get(s.type);
    const Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    // One type code is passed in every position because all channels of a Frame share it. The
    // operators are made once, outside the timed loop.
    const OpPtr op = modeTable()[s.mode].factory(s.type, s.type, s.type, s.type, s.type);
    op->SetMasterCoeff(s.opacity);
    const OpPtr unite = GetDataProcessing_alpha_blend(s.type, s.type, s.type);
    unite->SetMasterCoeff(s.opacity);
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            DataProcessingResult r;
            r.channel = f.base[k].get();
            r.region = f.base[k]->rect();
            // The arguments are base colour, base alpha, top colour and top alpha, and the result
            // goes back into the base colour.
            DataProcessing(*op, r, arg(*f.base[k]), arg(*f.base[3]), arg(*f.top[k]), arg(*f.top[3]));
        }
        // The alpha union has to come last: it overwrites the base alpha, which the three colour
        // passes above still read in its old state.
        DataProcessingResult r;
        r.channel = f.base[3].get();
        r.region = f.base[3]->rect();
        DataProcessing(*unite, r, arg(*f.base[3]), arg(*f.top[3]));
    }
    setBytes(state, s.type);
}

void pixman(benchmark::State& state, BlendCase s)
{
    Frame& f = Frame::get(s.type);
    const Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    // Only 8-bit and float cases are registered for this function, so anything but -1 is float
    // here.
    const pixman_format_code_t format = s.type == -1 ? PIXMAN_a8r8g8b8 : PIXMAN_rgba_float;
    const int stride = kW * (s.type == -1 ? 4 : 16);
    const auto op = pixman_op_t(modeTable()[s.mode].pixmanOp);
    for (auto _ : state) {
        Tavno::Tasks::parallelFor(0, kH, kBand, [&](std::int64_t y0, std::int64_t y1) {
            // 4000 rows do not divide evenly by 64, so the height comes from the range handed in
            // and not from kBand.
            const int rows = int(y1 - y0);
            auto* d = reinterpret_cast<uint32_t*>(f.basePixman.data() + std::size_t(y0) * std::size_t(stride));
            auto* t = reinterpret_cast<uint32_t*>(f.topPixman.data() + std::size_t(y0) * std::size_t(stride));
            // The images only wrap the rows of the Frame's buffers, and unref frees the wrappers,
            // not the pixels. Each block makes its own pair, so no pixman object is shared between
            // threads.
            pixman_image_t* dst = pixman_image_create_bits(format, kW, rows, d, stride);
            pixman_image_t* src = pixman_image_create_bits(format, kW, rows, t, stride);
            pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, rows);
            pixman_image_unref(src);
            pixman_image_unref(dst);
        });
        benchmark::ClobberMemory();
    }
    setBytes(state, s.type);
}

int cvTypeOf(int type)
{
    return type == -1 ? CV_8UC4 : type == -2 ? CV_16UC4 : CV_32FC4;
}

void openCv(benchmark::State& state, BlendCase s)
{
    Frame& f = Frame::get(s.type);
    // This setting is global to OpenCV and is not restored at the end, so each run sets it again
    // before its loop.
    cv::setNumThreads(int(state.range(0)));
    // The matrices wrap the Frame's vectors without copying. As size and type already match the
    // result, the calls write straight into that memory, with alpha handled like any other
    // channel.
    cv::Mat base(kH, kW, cvTypeOf(s.type), f.baseRgba.data());
    const cv::Mat top(kH, kW, cvTypeOf(s.type), f.topRgba.data());
    for (auto _ : state) {
        modeTable()[s.mode].openCv(base, top, fullOf(s.type));
        benchmark::DoNotOptimize(base.data);
        benchmark::ClobberMemory();
    }
    setBytes(state, s.type);
}

// The composite of one interleaved pixel in single precision: union alpha, three-term
// numerator with the mode's B, saturation, division; the alpha becomes the union.
template <typename T>
void plainPixel(T* b, const T* t, float (*blend)(float, float), float k)
{
    constexpr float full = std::is_same_v<T, float> ? 1.0f : std::is_same_v<T, std::uint16_t> ? 65535.0f : 255.0f;
    const float ab = float(b[3]) / full;
    // Opacity scales the top's alpha alone; the colour cs is left as it is.
    const float as = float(t[3]) / full * k;
    const float u = ab + as - ab * as;
    // When both alphas are zero there is nothing to divide by, so the colour stays untouched and
    // only the alpha is stored.
    if (u > 0.0f) {
        for (int c = 0; c < 3; ++c) {
            const float cb = float(b[c]) / full, cs = float(t[c]) / full;
            // The terms are the area covered by the base alone, by the top alone and by both. With
            // Multiply, ab = 1, as = 0.5, cb = 0.4 and cs = 0.8 give 0.2 + 0 + 0.5 * 0.32 = 0.36;
            // u is 1, so 0.36 is the result.
            const float n = (1.0f - as) * ab * cb + (1.0f - ab) * as * cs + ab * as * blend(cb, cs);
            // Sums above the union alpha are cut to 1, for float as well. PlusNoclip on opaque
            // pixels with 0.8 and 0.6 reaches 1.4 and is stored as 1.
            const float r = n >= u ? 1.0f : n / u;
            if constexpr (std::is_same_v<T, float>)
                b[c] = r;
            else
                b[c] = T(r * full + 0.5f);
        }
    }
    if constexpr (std::is_same_v<T, float>)
        b[3] = u;
    else
        b[3] = T(u * full + 0.5f);
}

// T has to match the element type of the frame, since the byte buffers are simply reinterpreted as
// T. The blocks cover separate rows, so threads never write the same pixel.
template <typename T>
void plainBands(Frame& f, float (*blend)(float, float), float k)
{
    auto* base = reinterpret_cast<T*>(f.baseRgba.data());
    const auto* top = reinterpret_cast<const T*>(f.topRgba.data());
    Tavno::Tasks::parallelFor(0, kH, kBand, [&](std::int64_t y0, std::int64_t y1) {
        for (std::size_t i = std::size_t(y0) * kW; i < std::size_t(y1) * kW; ++i)
            plainPixel(base + i * 4, top + i * 4, blend, k);
    });
}

void plainLoop(benchmark::State& state, BlendCase s)
{
    Frame& f = Frame::get(s.type);
    const Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    const auto blend = modeTable()[s.mode].blend;
    for (auto _ : state) {
        if (s.type == -1)
            plainBands<std::uint8_t>(f, blend, s.opacity);
        else if (s.type == -2)
            plainBands<std::uint16_t>(f, blend, s.opacity);
        else
            plainBands<float>(f, blend, s.opacity);
        benchmark::ClobberMemory();
    }
    setBytes(state, s.type);
}

// ---- ratios ------------------------------------------------------------------------------------

// Records each run's time per iteration while the console shows it.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // Aggregates such as a mean over repetitions are skipped, as they are not measured
            // runs.
            if (r.run_type != Run::RT_Iteration)
                continue;
            // "<family>/<who>/threads:<n>", without the iteration and time suffixes.
            std::string name = r.benchmark_name();
            // Cuts "Subtract8/ours_k1/threads:1/iterations:3/real_time" down to
            // "Subtract8/ours_k1/threads:1", the key printRatios asks for. With repetitions the
            // last run's time is kept.
            name = name.substr(0, name.find("/iterations:"));
            times[name] = r.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> times;
};

const char* typeName(int type)
{
    return type == -1 ? "8" : type == -2 ? "16" : "Float";
}

// Gives names such as "Subtract8/plain_loop". printRatios takes the text before the first slash as
// the family, so a mode name must not contain one.
std::string nameOf(std::size_t mode, int type, const std::string& who)
{
    return std::string(modeTable()[mode].name) + typeName(type) + "/" + who;
}

void registerAll(int all, std::vector<std::string>& peers)
{
    // With a single core the second count is left out, which avoids registering the same run
    // twice.
    std::vector<int> threadCounts{1};
    if (all > 1)
        threadCounts.push_back(all);
    auto add = [&](const std::string& name, void (*fn)(benchmark::State&, BlendCase), BlendCase s) {
        auto* b = benchmark::RegisterBenchmark(name.c_str(), fn, s);
        // The argument name puts "threads:<n>" into the benchmark's name, and the lookup of the
        // ratios depends on that text.
        b->ArgName("threads");
        for (int t : threadCounts)
            b->Arg(t);
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    };
    // Grouped by element type: one type's pixels are in memory at a time.
    for (int type : {-1, -2, -3})
        for (std::size_t m = 0; m < modeTable().size(); ++m) {
            const ModeRow& row = modeTable()[m];
            for (float k : {1.0f, 0.5f, 0.0f}) {
                char label[32];
                // %g drops trailing zeros, so the labels are ours_k1, ours_k0.5 and ours_k0;
                // printRatios searches for the first of them literally.
                std::snprintf(label, sizeof label, "ours_k%g", double(k));
                add(nameOf(m, type, label), ours, BlendCase{m, type, k});
            }
            if (row.pixmanOp >= 0 && type != -2) {
                const std::string who = type == -1 ? "pixman_a8r8g8b8" : "pixman_rgba_float";
                add(nameOf(m, type, who), pixman, BlendCase{m, type, 1.0f});
                peers.push_back(nameOf(m, type, who));
            }
            if (row.openCv) {
                const std::string who = std::string(row.openCvName) + (type == -1 ? "_8UC4" : type == -2 ? "_16UC4" : "_32FC4");
                add(nameOf(m, type, who), openCv, BlendCase{m, type, 1.0f});
                peers.push_back(nameOf(m, type, who));
            }
            add(nameOf(m, type, "plain_loop"), plainLoop, BlendCase{m, type, 1.0f});
            peers.push_back(nameOf(m, type, "plain_loop"));
        }
}

void printRatios(const RatioReporter& reporter, const std::vector<std::string>& peers, int all)
{
    std::printf("\nours at opacity 1 / peer (time per run; below 1: ours is faster)\n");
    for (const std::string& peer : peers) {
        const std::string family = peer.substr(0, peer.find('/'));
        for (int t : {1, all}) {
            const std::string suffix = "/threads:" + std::to_string(t);
            const auto o = reporter.times.find(family + "/ours_k1" + suffix);
            const auto p = reporter.times.find(peer + suffix);
            // Runs left out by a benchmark filter have no recorded time, and their lines are
            // skipped. Both times are in the same unit, so 30 against 60 prints 0.50.
            if (o != reporter.times.end() && p != reporter.times.end() && p->second > 0.0)
                std::printf("  %-40s threads %2d: %6.2f\n", peer.c_str(), t, o->second / p->second);
            // With one core both entries of the list are 1, and the break stops the line from
            // being printed twice.
            if (all == 1)
                break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so whatever remains is a mistyped option
    // and ends the program before the long setup.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Read before any run starts, while no ScopedThreadCount is in force, so it is the full count
    // that the runs and the ratio table both use.
    const int all = Tavno::Tasks::threadCount();
    std::vector<std::string> peers;
    registerAll(all, peers);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter, peers, all);
    benchmark::Shutdown();
    return 0;
}
