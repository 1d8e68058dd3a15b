// Every resampling operation that runs on the task scheduler gives the same bytes on one thread
// and on sixteen, reports its progress on the calling thread without going back, and, when
// cancelled from another thread while it runs, leaves each unit of its result whole or as it
// was.
#include "resample/AffineChannelTransform.h"
#include "resample/AffinePlaneTransform.h"
#include "resample/BoxReduction.h"
#include "resample/ChannelScaling.h"
#include "resample/FastGaussianBlur.h"
#include "resample/PlaneBoxBlur.h"
#include "resample/PlaneRescale.h"
#include "resample/ResampleInit.h"
#include "resample/TiledBoxBlur.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/TaskScheduler.h"

#include "AffineTestSupport.h"
#include "BlurOracle.h"
#include "ResampleTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Tavno::DataStorage;
using Tavno::Detail::Rect;
using Tavno::Tasks::ScopedThreadCount;
using namespace ResampleTest;

namespace {

// The cases below build their inputs from constant seeds inside the run itself, so a run on this
// many threads and a run on one start from equal data and their results can be compared byte for
// byte.
constexpr int kMany = 16;

#ifdef TAVNO_SLOW_SANITIZER
constexpr int kScale = 1; // the sanitizers run the same cases on smaller images
#else
// The numbers quoted in the comments below are for this scale. Sizes are written as multiples of
// it plus odd remainders, so partial tiles at the right and bottom edges stay in play at either
// scale.
constexpr int kScale = 2;
#endif

// What a run leaves: the bytes of every channel it wrote, which of their tiles are stored as
// one value, and whether it reported completion.
struct Snapshot {
    std::vector<unsigned char> bytes;
    // Kept beside the bytes because equal pixels can be stored in two ways: a tile collapsed to
    // one value in one run and written out in full in the other would pass a comparison of bytes
    // alone.
    std::vector<bool> uniform;
    // Stays true for operations whose outcome is not recorded, so that comparing it between runs
    // does no harm there.
    bool result = true;
};

// Appends rather than replaces, so one snapshot can hold several channels one after the other.
// Channels must be added in the same order in every run that is to be compared.
void add(Snapshot& s, const DataChannel& ch)
{
    // Rows are packed without padding, so the row stride passed to getData is width times element
    // size and the buffer holds nothing but pixels.
    std::vector<unsigned char> b(size_t(ch.width()) * size_t(ch.height()) * ch.elementSize());
    getData(ch, ch.rect(), b.data(), unsigned(size_t(ch.width()) * ch.elementSize()));
    s.bytes.insert(s.bytes.end(), b.begin(), b.end());
    for (int t = 0; t < ch.tileCount(); ++t)
        s.uniform.push_back(ch.isTileMonotone(t));
}

void add(Snapshot& s, const PixelPlane& p)
{
    // Takes the channels the plane itself has, not those an operation was asked to write, so a
    // channel that should have been left alone is compared as well.
    for (int id : p.channelSet(CF_Color | CF_AlphaMask | CF_User))
        add(s, *p.channelReadOnly(id));
}

// Noise over which runs of whole tile rows hold two values and one tile column a third: the
// shortcut paths of uniform tiles, runs of them, and the ordinary paths next to them.
template <typename T>
Image<T> patchwork(int w, int h, int seed)
{
    std::mt19937 rng(seed);
    Image<T> img = noiseImage<T>(w, h, rng);
    // Levels are fractions of full scale: floating-point types take the fraction as it is, integer
    // types the nearest whole value. Within one tile the result is exactly constant, which a
    // uniform tile needs.
    auto level = [](double u) { return std::is_floating_point_v<T> ? T(u) : T(std::lround(u * fullScale<T>())); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows 64 to 255 hold the first level and rows 256 to 383 the second. Row 0 to 63 and
            // everything from row 384 on stay noise, so an image has to be taller than 256 rows to
            // get both levels.
            if (y / 64 >= 1 && y / 64 < 4)
                img.at(x, y) = level(0.25);
            else if (y / 64 >= 4 && y / 64 < 6)
                img.at(x, y) = level(0.75);
            // Comes after the rows so that it wins: columns 128 to 191 cut through the uniform
            // rows and the noise alike, ending each horizontal run of equal tiles after two tiles
            // and starting another at column 192.
            if (x / 64 == 2)
                img.at(x, y) = level(0.5);
        }
    return img;
}

// Fills the channels by turns, in the order the set lists them: the first and third smooth, the
// second and fourth patchwork. Uniform tiles in one channel thus lie over varied ones in its
// neighbour. The channel id goes into the seed or the smoothness argument, so channels of one kind
// are not built from the same arguments.
template <typename T>
PixelPlane patchworkPlane(const ChannelSet& set, int w, int h, int seed)
{
    PixelPlane p(set, typeCode<T>(), {w, h});
    int k = 0;
    for (int id : set) {
        const Image<T> img = (k++ % 2) ? patchwork<T>(w, h, seed + id) : smoothImage<T>(w, h, 30.0 + id, seed);
        setData(*p.channelReadWrite(id), {0, 0, w, h}, img.px.data(), unsigned(w * sizeof(T)));
    }
    return p;
}

const ChannelSet kRGB(3u, Red, Green, Blue);
const ChannelSet kRGBA(4u, Red, Green, Blue, Alpha);

// Records what reaches a progress object: whether every call came on the thread that made it,
// and whether the fraction done ever went back.
class RecordingProgress : public ProgressData {
public:
    void incStep() override
    {
        // The base class counts first, because record() reads done() and must see the fraction
        // with this step included.
        ProgressData::incStep();
        record(1);
    }
    void addStep(int n) override
    {
        ProgressData::addStep(n);
        record(n);
    }

    bool onCallerThread() const { return !otherThread_; }
    bool neverBack() const { return !backwards_; }
    long long stepsSeen() const { return steps_.load(); }

protected:
    // Called after every step, with the steps seen so far.
    virtual void afterStep(long long) {}

private:
    void record(int n)
    {
        if (std::this_thread::get_id() != caller_)
            otherThread_ = true;
        // Compared with the fraction after the step just before, and last_ is then overwritten
        // even if it fell. The flag stays set, so one drop anywhere in the run is enough to fail
        // neverBack().
        const double d = done();
        if (d < last_)
            backwards_ = true;
        last_ = d;
        // Comes last, so the step is fully recorded before an override may wait in afterStep().
        // The argument is the total including this step.
        afterStep(steps_ += n);
    }

    // Taken when the object is constructed, so it has to be made on the same thread that then
    // calls the operation.
    std::thread::id caller_ = std::this_thread::get_id();
    bool otherThread_ = false;
    bool backwards_ = false;
    double last_ = 0.0;
    std::atomic<long long> steps_{0};
};

// One operation with its fixed input. run makes its own channels on every call and returns what
// they hold afterwards, so it can be called repeatedly without one run seeing the results of
// another. The progress pointer may be null.
struct Case {
    std::string name;
    std::function<Snapshot(ProgressData*)> run;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing parameter is printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

template <typename T>
const char* typeName()
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return "u8";
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return "u16";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else
        return "double";
}

template <typename T>
void blurCases(std::vector<Case>& cases)
{
    const std::string t = typeName<T>();
    struct Blur {
        const char* name;
        int w, h;
        float sx, sy;
        Rect rect;
        bool inPlace;
        bool clamp;
    };
    const int w = 150 * kScale + 1, h = 260 * kScale - 3;
    const Blur blurs[] = {
        {"whole", w, h, 2.0f, 2.0f, {0, 0, w, h}, false, true},
        {"odd_rect", w, h, 10.0f, 3.0f, {13, 70, w - 11, h - 17}, false, !std::is_floating_point_v<T>},
        {"radius_of_whole_tiles", 95 * kScale, 150 * kScale, 64.0f, 64.0f, {0, 0, 95 * kScale, 150 * kScale}, false, true},
        {"in_place_past_the_edges", 129 * kScale, 65 * kScale, 5.0f, 0.0f, {-20, 10, 150, 900}, true, true},
    };
    // The lambda copies b. The table is local to this function, while the cases run long after it
    // has returned.
    for (const Blur& b : blurs)
        cases.push_back({"blur_" + t + "_" + b.name, [b](ProgressData* progress) {
                             const Image<T> src = patchwork<T>(b.w, b.h, 11);
                             std::mt19937 rng(12);
                             const DataChannel in = toChannel(src);
                             // A separate destination starts as noise, so pixels outside the
                             // rectangle have known, varied contents and a stray write that
                             // depends on the thread count shows up in the snapshot.
                             DataChannel out = b.inPlace ? toChannel(src) : toChannel(noiseImage<T>(b.w, b.h, rng));
                             Bluring_CLT<T>(b.inPlace ? &out : &in, &out, {b.sx, b.sy}, b.rect, progress, b.clamp);
                             Snapshot s;
                             add(s, out);
                             return s;
                         }});
    cases.push_back({"plane_blur_" + t, [](ProgressData* progress) {
                         const int w = 166 * kScale + 1, h = 135 * kScale;
                         const PixelPlane src = patchworkPlane<T>(kRGBA, w, h, 21);
                         PixelPlane dst = patchworkPlane<T>(kRGBA, w, h, 22);
                         // Green is left out of the channels to blur but is still part of the
                         // snapshot, as are the margins outside the rectangle.
                         Bluring_CLT<T, PixelPlane, PixelPlane>(&src, &dst, {3.0f, 7.0f}, {5, 9, w - 30, h - 1},
                                                                ChannelSet(3u, Red, Blue, Alpha), progress, true);
                         Snapshot s;
                         add(s, dst);
                         return s;
                     }});
}

template <typename T>
void scalingCases(std::vector<Case>& cases)
{
    const std::string t = typeName<T>();
    struct Scale {
        const char* name;
        int sw, sh, dw, dh;
        Rect S, D;
    };
    // In the first entry the two axes go opposite ways: at the larger scale 280 source columns
    // shrink to 167 while 170 rows grow to 327. The second shrinks both, 640 by 633 to 101 by 78,
    // which is more than six times across and eight down.
    const Scale scales[] = {
        {"mixed_odd_rects", 150 * kScale, 100 * kScale, 85 * kScale + 1, 166 * kScale + 1,
         {10, 20, 150 * kScale - 10, 100 * kScale - 10}, {3, 5, 85 * kScale, 166 * kScale}},
        {"reduction", 320 * kScale, 320 * kScale - 7, 50 * kScale + 1, 39 * kScale,
         {0, 0, 320 * kScale, 320 * kScale - 7}, {0, 0, 50 * kScale + 1, 39 * kScale}},
    };
    for (const Scale& c : scales)
        for (ScalingMethod m : {Bilinear, Bicubic, Boxed})
            cases.push_back({"scale" + std::to_string(int(m)) + "_" + t + "_" + c.name, [c, m](ProgressData*) {
                                 const DataChannel in = toChannel(patchwork<T>(c.sw, c.sh, 31));
                                 std::mt19937 rng(32);
                                 DataChannel out = toChannel(noiseImage<T>(c.dw, c.dh, rng));
                                 Snapshot s;
                                 // Destination comes before source, for the channels and for the
                                 // rectangles. The returned value is kept, so the two runs must
                                 // agree on it too.
                                 s.result = scaleData(m, &out, &in, c.D, c.S);
                                 add(s, out);
                                 return s;
                             }});
    cases.push_back({"boxed_rect_" + t, [](ProgressData*) {
                         const int sw = 200 * kScale + 3, sh = 190 * kScale;
                         const DataChannel in = toChannel(patchwork<T>(sw, sh, 41));
                         std::mt19937 rng(42);
                         DataChannel out = toChannel(noiseImage<T>(sw / 2, sh / 3, rng));
                         // The destination rectangle leaves the channel on two sides: it begins at
                         // column -3 and ends 10 rows below the last one. The source rectangle
                         // starts at column 5 and row 1, so boxes of 3 by 3 do not line up with
                         // the tiles.
                         scaleDataBoxed<T>(&out, &in, {-3, 2, sw / 3, sh / 3 + 10}, {5, 1, sw, sh - 3}, 3, 3);
                         Snapshot s;
                         add(s, out);
                         return s;
                     }});
    cases.push_back({"boxed_whole_" + t, [](ProgressData*) {
                         const int sw = 200 * kScale + 3, sh = 190 * kScale;
                         const DataChannel in = toChannel(patchwork<T>(sw, sh, 43));
                         std::mt19937 rng(44);
                         // Sizes are rounded up so that a partial box gets its own destination
                         // pixel: 403 columns in boxes of 5 give 81, the last of them with 3
                         // source columns instead of 5.
                         DataChannel out = toChannel(noiseImage<T>((sw + 4) / 5, (sh + 1) / 2, rng));
                         scaleDataBoxed<T>(&out, &in, 5, 2);
                         Snapshot s;
                         add(s, out);
                         return s;
                     }});
}

template <typename T>
void rescaleCases(std::vector<Case>& cases)
{
    const std::string t = typeName<T>();
    struct Rescale {
        const char* name;
        int sw, sh, dw, dh;
    };
    // Each entry has its own ratio of source to destination: about 3.008 across for "summed",
    // exactly 3 and 2 for "boxed", exactly 2 both ways for "halved". The last shrinks 1000 columns
    // to 300 while it enlarges 100 rows to 300.
    const Rescale rescales[] = {
        {"enlarged", 100 * kScale + 1, 75 * kScale, 233 * kScale, 150 * kScale + 7},
        {"summed", 200 * kScale, 150 * kScale, 66 * kScale + 1, 50 * kScale},
        {"boxed", 201 * kScale, 100 * kScale, 67 * kScale, 50 * kScale}, // whole factors 3 and 2
        {"halved", 2 * (150 * kScale + 37), 2 * (100 * kScale + 13), 150 * kScale + 37, 100 * kScale + 13},
        {"summed_then_enlarged", 500 * kScale, 50 * kScale, 150 * kScale, 150 * kScale},
    };
    for (const Rescale& r : rescales)
        cases.push_back({"rescale_" + t + "_" + r.name, [r](ProgressData* progress) {
                             const PixelPlane src = patchworkPlane<T>(kRGBA, r.sw, r.sh, 51);
                             PixelPlane dst = patchworkPlane<T>(kRGBA, r.dw, r.dh, 52);
                             rescaleBicubic<T, PixelPlane, PixelPlane>(&src, &dst, progress, true);
                             Snapshot s;
                             add(s, dst);
                             return s;
                         }});
    cases.push_back({"summing_" + t, [](ProgressData* progress) {
                         const PixelPlane src = patchworkPlane<T>(kRGB, 150 * kScale + 3, 120 * kScale, 53);
                         PixelPlane dst = patchworkPlane<T>(kRGB, 90 * kScale, 47 * kScale, 54);
                         rescaleSumming<T, PixelPlane, PixelPlane>(src, dst, progress, false);
                         Snapshot s;
                         add(s, dst);
                         return s;
                     }});
    cases.push_back({"reduce_boxed_" + t, [](ProgressData* progress) {
                         const DataChannel in = toChannel(patchwork<T>(250 * kScale + 1, 200 * kScale, 55));
                         std::mt19937 rng(56);
                         // At the larger scale 501 columns in boxes of 3 fill 167, so the
                         // destination's column 167 lies past the last box and its noise is part
                         // of what the runs compare.
                         DataChannel out = toChannel(noiseImage<T>(84 * kScale, 100 * kScale, rng));
                         reduceBoxed<T>(&in, &out, 3, 2, progress);
                         Snapshot s;
                         add(s, out);
                         return s;
                     }});
    // Two channels in one loop whose runs of tiles cross from one channel into the next; odd
    // sizes, and columns past the boxes' reach that keep their values.
    cases.push_back({"reduce_halved_" + t, [](ProgressData* progress) {
                         const DataChannel in[] = {toChannel(patchwork<T>(250 * kScale + 1, 200 * kScale + 3, 57)),
                                                   toChannel(patchwork<T>(250 * kScale + 1, 200 * kScale + 3, 58))};
                         std::mt19937 rng(59);
                         // The source is 503 by 403, which halves to 252 by 202 when rounded up.
                         // The destination is 254 columns wide, so two columns are beyond the
                         // boxes.
                         DataChannel out[] = {toChannel(noiseImage<T>(125 * kScale + 4, 100 * kScale + 2, rng)),
                                              toChannel(noiseImage<T>(125 * kScale + 4, 100 * kScale + 2, rng))};
                         reduceBoxedChannels<T>({&in[0], &in[1]}, {&out[0], &out[1]}, 2, 2, progress);
                         Snapshot s;
                         add(s, out[0]);
                         add(s, out[1]);
                         return s;
                     }});
}

template <typename T>
void affineCases(std::vector<Case>& cases)
{
    const std::string t = typeName<T>();
    const double c = std::cos(0.4), s = std::sin(0.4);
    // A rotation by 0.4 radians combined with a scale of 0.8 and a fractional offset, so sample
    // positions fall between pixels and rows of the destination run slantwise across source tiles.
    const Tavno::tAffineTransform<double> rotated = affine(0.8 * c, 0.8 * s, -0.8 * s, 0.8 * c, 40.3, -20.7);
    const char* names[] = {"nearest", "bilinear", "bicubic"};
    for (int m = 0; m < 3; ++m) {
        cases.push_back({std::string("affine_channel_") + names[m] + "_" + t, [m, rotated](ProgressData* progress) {
                             const int w = 166 * kScale + 1, h = 135 * kScale;
                             const DataChannel in = toChannel(patchwork<T>(w, h, 61));
                             std::mt19937 rng(62);
                             DataChannel out = toChannel(noiseImage<T>(w - 20, h + 9, rng));
                             // Sticks out of the destination, which is 20 columns narrower and 9
                             // rows taller than the source, on the left by 7 columns and at the
                             // bottom by 31 rows.
                             const Rect rect{-7, 13, w - 31, h + 40};
                             Snapshot snap;
                             if (m == 0)
                                 snap.result = nearestTransform<T>(in, out, rect, rotated, progress, T(3));
                             else if (m == 1)
                                 snap.result = bilinearTransform<T>(in, out, rect, rotated, progress, T(3));
                             else
                                 snap.result = bicubicTransform<T>(in, out, rect, rotated, progress, T(3), true);
                             add(snap, out);
                             return snap;
                         }});
        for (bool alpha : {false, true})
            cases.push_back({std::string("affine_plane_") + names[m] + (alpha ? "_alpha_" : "_opaque_") + t,
                             [m, alpha, rotated](ProgressData* progress) {
                                 const int w = 166 * kScale + 1, h = 135 * kScale;
                                 const PixelPlane src = patchworkPlane<T>(kRGBA, w, h, 63);
                                 // Unlike in the channel cases, the destination is not filled
                                 // beforehand. With alpha no background is passed; without it bg
                                 // supplies one value for each of the three colour channels, all
                                 // different, so a mix-up between them would change the bytes.
                                 PixelPlane dst(alpha ? kRGBA : kRGB, typeCode<T>(), {w - 20, h + 9});
                                 const T bg[3] = {T(1), T(2), T(3)};
                                 const Rect rect{-7, 13, w - 31, h + 40};
                                 Snapshot snap;
                                 if (m == 0)
                                     snap.result = nearestTransform<T>(src, dst, rect, rotated, progress, alpha ? nullptr : bg);
                                 else if (m == 1)
                                     snap.result = bilinearTransform<T>(src, dst, rect, rotated, progress, alpha ? nullptr : bg);
                                 else
                                     snap.result = bicubicTransform<T>(src, dst, rect, rotated, progress, alpha ? nullptr : bg);
                                 add(snap, dst);
                                 return snap;
                             }});
    }
}

void fastBlurCases(std::vector<Case>& cases)
{
    for (float sigma : {0.3f, 1.5f, 6.0f})
        for (bool inPlace : {false, true})
            cases.push_back({"fast_blur_sigma_" + std::to_string(int(sigma * 10)) + (inPlace ? "_in_place" : ""),
                             [sigma, inPlace](ProgressData* progress) {
                                 // The stride exceeds the width by 9, and the snapshot takes whole
                                 // strides, so the padding at the end of each row is compared too.
                                 // It holds image values when blurring in place and the value 9
                                 // otherwise.
                                 const int w = 150 * kScale + 1, h = 101 * kScale, stride = w + 9;
                                 const Image<std::uint8_t> img = patchwork<std::uint8_t>(stride, h, 71);
                                 // A copy, because the in-place variant writes into it.
                                 std::vector<std::uint8_t> buffer = img.px;
                                 std::vector<std::uint8_t> out(img.px.size(), 9);
                                 // One flag is enough, since the template's channel count is 1.
                                 const bool mask = true;
                                 Bluring_fast<std::uint8_t, std::uint8_t, 1>(w, h, buffer.data(), stride,
                                                                             inPlace ? buffer.data() : out.data(), stride,
                                                                             &mask, nullptr, sigma, progress, true);
                                 Snapshot s;
                                 s.bytes = inPlace ? buffer : out;
                                 return s;
                             }});
}

std::vector<Case> allCases()
{
    // GoogleTest calls this function while it registers the suite, ahead of every test body.
    // Building the list runs no operation; the closures do that later, with the initialisation
    // already done.
    initResampling();
    std::vector<Case> cases;
    blurCases<std::uint8_t>(cases);
    blurCases<std::uint16_t>(cases);
    blurCases<float>(cases);
    scalingCases<std::uint8_t>(cases);
    scalingCases<std::uint16_t>(cases);
    scalingCases<float>(cases);
    scalingCases<double>(cases);
    rescaleCases<std::uint8_t>(cases);
    rescaleCases<std::uint16_t>(cases);
    rescaleCases<float>(cases);
    affineCases<std::uint8_t>(cases);
    affineCases<std::uint16_t>(cases);
    affineCases<float>(cases);
    fastBlurCases(cases);
    return cases;
}

class ParallelResampling : public ::testing::TestWithParam<Case> {};

} // namespace

// Compares two runs with each other, not with a known right result. The oracle test further down
// does that for the blur.
TEST_P(ParallelResampling, gives_the_same_bytes_on_one_and_sixteen_threads)
{
    const Case& c = GetParam();
    Snapshot one, many;
    {
        // Each thread count lives in a scope of its own around a single run, so the setting for
        // one run does not reach into the other.
        ScopedThreadCount threads(1);
        one = c.run(nullptr);
    }
    {
        ScopedThreadCount threads(kMany);
        many = c.run(nullptr);
    }
    ASSERT_EQ(one.bytes.size(), many.bytes.size());
    // Written as a plain truth test, because EXPECT_EQ would print the contents of both vectors,
    // which run to hundreds of thousands of bytes.
    EXPECT_TRUE(one.bytes == many.bytes) << "the results differ";
    EXPECT_EQ(one.uniform, many.uniform);
    EXPECT_EQ(one.result, many.result);
}

TEST_P(ParallelResampling, reports_progress_on_the_calling_thread_never_going_back)
{
    const Case& c = GetParam();
    ScopedThreadCount threads(kMany);
    // The reference run uses sixteen threads as well, so the progress object is the one thing that
    // differs between the two.
    Snapshot plain = c.run(nullptr);
    RecordingProgress progress;
    const Snapshot tracked = c.run(&progress);
    EXPECT_TRUE(progress.onCallerThread());
    EXPECT_TRUE(progress.neverBack());
    EXPECT_EQ(progress.isolationDepth(), 0);
    // Progress changes nothing in the result.
    EXPECT_TRUE(plain.bytes == tracked.bytes);
}

// The case names become test names, for which GoogleTest accepts letters, digits and underscores
// only and demands that no two are equal. A new case has to keep to that.
INSTANTIATE_TEST_SUITE_P(Operations, ParallelResampling, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(ParallelBlurOracle, sixteen_threads_match_the_flat_oracle_on_odd_rects_and_uniform_runs)
{
    ScopedThreadCount threads(kMany);
    const int w = 150 * kScale + 1, h = 260 * kScale - 3;
    const Image<std::uint16_t> src = patchwork<std::uint16_t>(w, h, 81);
    // The oracle blurs the whole image and knows nothing of the rectangle. Matching it near the
    // rectangle's edges therefore requires the blur to read source pixels outside the rectangle
    // instead of stopping there.
    const Image<double> expected = oracleBlur(src, 10.0f, 3.0f);
    std::mt19937 rng(82);
    const Image<std::uint16_t> before = noiseImage<std::uint16_t>(w, h, rng);
    const DataChannel in = toChannel(src);
    DataChannel out = toChannel(before);
    const Rect rect{13, 70, w - 11, h - 17};
    Bluring_CLT<std::uint16_t>(&in, &out, {10.0f, 3.0f}, rect, nullptr, true);
    const Image<std::uint16_t> got = fromChannel<std::uint16_t>(out);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // One level of 65535 is allowed for rounding, after the oracle's value has been
            // clamped to the range of the type. Outside the rectangle there is no tolerance: those
            // pixels must be exactly the old ones.
            if (rect.contains(x, y))
                ASSERT_NEAR(double(got.at(x, y)), std::clamp(expected.at(x, y), 0.0, 65535.0), 1.0) << x << "," << y;
            else
                ASSERT_EQ(got.at(x, y), before.at(x, y)) << x << "," << y;
        }
}

namespace {

// Cancels from a thread of its own once the calling thread has passed on `at` steps; the
// calling thread waits in that step until the flag is set, so the cancellation lands while the
// loop it belongs to is still running.
class CancellingProgress : public RecordingProgress {
public:
    explicit CancellingProgress(long long at) : at_(at) {}
    ~CancellingProgress() override
    {
        // A std::thread that is still joinable when destroyed ends the program. The join also has
        // to come before the members go, since the thread may still be releasing mutex_ after the
        // caller has woken.
        if (canceller_.joinable())
            canceller_.join();
    }
    long long cancelledAt() const { return cancelledAt_; }

protected:
    void afterStep(long long steps) override
    {
        // The thread stays joinable until the destructor joins it, so this test doubles as the
        // mark that cancelling has been started. Steps reported after that pass through without
        // waiting.
        if (steps < at_ || canceller_.joinable())
            return;
        // The total at which the threshold was met. It equals at_ when steps come singly and could
        // be higher if one report carried several; it stays -1 if the operation ends before the
        // threshold.
        cancelledAt_ = steps;
        canceller_ = std::thread([this] {
            // Called before mutex_ is taken, so set_ can only become true once the cancellation is
            // in place and the waiting caller never goes on ahead of it.
            cancel();
            std::lock_guard<std::mutex> lock(mutex_);
            set_ = true;
            changed_.notify_all();
        });
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate covers both orders: if the thread has set set_ before the caller gets
        // here, the wait returns at once and the notification is not missed. Both sides touch set_
        // under mutex_.
        changed_.wait(lock, [this] { return set_; });
    }

private:
    long long at_;
    long long cancelledAt_ = -1;
    std::thread canceller_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

// Whether every band of 64 rows of rect holds either all of `full` or all of `before` there.
template <typename T>
void expectBandsWholeOrUntouched(const Image<T>& got, const Image<T>& full, const Image<T>& before, const Rect& rect,
                                 int& whole, int& untouched)
{
    whole = untouched = 0;
    // Bands are counted from row 0 of the image, not from the top of the rectangle. A top of 30
    // gives a first band starting at 0, of which rows 30 to 63 are compared; a top of 70 gives one
    // starting at 64.
    for (int y0 = rect.top & ~63; y0 < rect.bottom; y0 += 64) {
        bool isFull = true, isBefore = true;
        for (int y = std::max(y0, rect.top); y < std::min(y0 + 64, rect.bottom); ++y)
            for (int x = rect.left; x < rect.right; ++x) {
                isFull = isFull && got.at(x, y) == full.at(x, y);
                isBefore = isBefore && got.at(x, y) == before.at(x, y);
            }
        EXPECT_TRUE(isFull || isBefore) << "rows from " << y0 << " are partly written";
        whole += isFull;
        // A band that matches both images counts as whole only, so no band is counted twice.
        untouched += isBefore && !isFull;
    }
}

} // namespace

TEST(ParallelBlurCancel, cancelled_in_the_first_sweep_from_another_thread_the_destination_stays)
{
    ScopedThreadCount threads(kMany);
    const int w = 320 * kScale, h = 200 * kScale + 5;
    std::mt19937 rng(91);
    const Image<std::uint8_t> src = noiseImage<std::uint8_t>(w, h, rng);
    const Image<std::uint8_t> before = noiseImage<std::uint8_t>(w, h, rng);
    const DataChannel in = toChannel(src);
    DataChannel out = toChannel(before);
    CancellingProgress progress(20);
    // A vertical reach past the bands' (radius 16): the sweeps run one after the other.
    Bluring_CLT<std::uint8_t>(&in, &out, {4.0f, 20.0f}, out.rect(), &progress, true);
    EXPECT_EQ(progress.cancelledAt(), 20);
    EXPECT_TRUE(fromChannel<std::uint8_t>(out).px == before.px);
    // The first sweep has (w / 64) x ceil(h / 64) tiles of three passes; none of the second ran.
    EXPECT_LE(progress.stepsSeen(), (w / 64) * ((h + 63) / 64) * 3);
    EXPECT_TRUE(progress.onCallerThread());
    EXPECT_TRUE(progress.neverBack());
    EXPECT_EQ(progress.isolationDepth(), 0);
}

TEST(ParallelBlurCancel, cancelled_in_the_second_sweep_from_another_thread_each_band_is_whole_or_untouched)
{
    ScopedThreadCount threads(kMany);
    // Far more bands than threads: when the flag is set most have not begun.
    const int w = 500 * kScale + 3, h = 64 * 40 * kScale;
    std::mt19937 rng(92);
    const Image<std::uint8_t> src = noiseImage<std::uint8_t>(w, h, rng);
    const Image<std::uint8_t> before = noiseImage<std::uint8_t>(w, h, rng);
    const Rect rect{5, 30, w - 2, h - 40};
    const DataChannel in = toChannel(src);
    // Starts from the same noise as the cancelled destination, so the two can differ only where
    // the blur writes.
    DataChannel complete = toChannel(before);
    // Counts the steps of an undisturbed run, which the check below needs to tell whether the
    // cancelled run fell short.
    RecordingProgress all;
    Bluring_CLT<std::uint8_t>(&in, &complete, {3.0f, 3.0f}, rect, &all, true);
    // Past the first sweep's steps (its tiles, three passes each) by a few strips of the second.
    const int strips1 = (w + 63) / 64, blocks1 = (h + 63) / 64;
    // At the larger scale 16 x 80 x 3 = 3840 steps make up the first sweep, and cancelling comes
    // at 3880. The rectangle touches every tile of the image, so counting the image's tiles is
    // right for it too.
    const long long at = (long long)strips1 * blocks1 * 3 + 40;
    DataChannel out = toChannel(before);
    CancellingProgress progress(at);
    Bluring_CLT<std::uint8_t>(&in, &out, {3.0f, 3.0f}, rect, &progress, true);
    EXPECT_EQ(progress.cancelledAt(), at);
    int whole = 0, untouched = 0;
    expectBandsWholeOrUntouched(fromChannel<std::uint8_t>(out), fromChannel<std::uint8_t>(complete), before, rect, whole,
                                untouched);
    // What the flag stopped stays as it was: a band that misses any of its steps is not written.
    // (How much that is depends on how far the other threads got while the flag was on its way:
    // on a busy machine they may have finished every band.)
    ASSERT_GT(all.stepsSeen(), at);
    if (progress.stepsSeen() < all.stepsSeen())
        EXPECT_GE(untouched, 1);
    EXPECT_TRUE(progress.onCallerThread());
    EXPECT_TRUE(progress.neverBack());
    EXPECT_EQ(progress.isolationDepth(), 0);
}

// A plane large enough that its channels go two at a time (a scratch channel each), cancelled
// from another thread. Every band of every channel holds its result or its old pixels, and the
// last two channels are begun only once the first two are complete. The flag is set after
// three quarters of the first two channels' steps, as the calling thread passes them on; the
// other threads' steps reach it only at its own, so on a busy machine the work may already be
// further. The run is repeated (at most 8 times) until one is cancelled where the first two
// channels are in their second sweeps.
TEST(ParallelBlurCancel, channels_side_by_side_cancelled_leave_bands_whole_and_later_channels_untouched)
{
    ScopedThreadCount threads(kMany);
    // Not multiplied by kScale: the plane has to stay large enough for its channels to go in
    // pairs, whatever the scale of the other tests.
    const int w = 2400, h = 2405;
    std::mt19937 rng(94);
    PixelPlane src(kRGBA, CT_UInt8, {w, h}), before(kRGBA, CT_UInt8, {w, h});
    for (int id : kRGBA) {
        const Image<std::uint8_t> a = noiseImage<std::uint8_t>(w, h, rng), b = noiseImage<std::uint8_t>(w, h, rng);
        setData(*src.channelReadWrite(id), {0, 0, w, h}, a.px.data(), unsigned(w));
        setData(*before.channelReadWrite(id), {0, 0, w, h}, b.px.data(), unsigned(w));
    }
    const Rect rect{0, 0, w, h};
    PixelPlane complete = before;
    {
        // The reference is made on one thread, inside a scope of its own so that the sixteen
        // threads apply again afterwards. The band checks below thus also compare parallel results
        // with a serial one.
        ScopedThreadCount one(1);
        Bluring_CLT<std::uint8_t, PixelPlane, PixelPlane>(&src, &complete, {3.0f, 3.0f}, rect, kRGBA, nullptr, true);
    }
    // Each channel counts three passes over its tiles in each sweep.
    const long long tiles = ((w + 63) / 64) * ((h + 63) / 64);
    // Six passes over 38 x 38 = 1444 tiles are 8664 steps a channel and 17328 for two; three
    // quarters of that is 12996. If both channels advance evenly their first sweeps end at 8664,
    // which puts the threshold halfway through the second sweeps.
    const long long at = 2 * 6 * tiles * 3 / 4;
    bool landedInSecondSweeps = false;
    for (int attempt = 0; attempt < 8 && !landedInSecondSweeps; ++attempt) {
        PixelPlane out = before;
        CancellingProgress progress(at);
        Bluring_CLT<std::uint8_t, PixelPlane, PixelPlane>(&src, &out, {3.0f, 3.0f}, rect, kRGBA, &progress, true);
        EXPECT_EQ(progress.cancelledAt(), at);
        // Indexed by position in the set's order, so entries 0 and 1 are the pair that goes first
        // and 2 and 3 the later pair.
        int whole[4] = {}, untouched[4] = {}, k = 0;
        for (int id : kRGBA) {
            expectBandsWholeOrUntouched(fromChannel<std::uint8_t>(*out.channelReadOnly(id)),
                                        fromChannel<std::uint8_t>(*complete.channelReadOnly(id)),
                                        fromChannel<std::uint8_t>(*before.channelReadOnly(id)), rect, whole[k], untouched[k]);
            ++k;
        }
        const bool laterBegun = whole[2] + whole[3] > 0;
        if (laterBegun)
            EXPECT_TRUE(untouched[0] == 0 && untouched[1] == 0) << "later channels begun before the first two were done";
        // Needs finished and unfinished bands among the first two channels and none in the later
        // ones. Otherwise the data is run again unchanged, as only the timing decides; the band
        // checks above count for every attempt all the same.
        landedInSecondSweeps = !laterBegun && whole[0] + whole[1] > 0 && untouched[0] + untouched[1] > 0;
        EXPECT_TRUE(progress.onCallerThread());
        EXPECT_TRUE(progress.neverBack());
        EXPECT_EQ(progress.isolationDepth(), 0);
    }
    EXPECT_TRUE(landedInSecondSweeps);
}

TEST(ParallelAffineCancel, cancelled_from_another_thread_each_tile_is_resampled_or_background)
{
    ScopedThreadCount threads(kMany);
    const int w = 300 * kScale, h = 260 * kScale;
    std::mt19937 rng(93);
    const DataChannel in = toChannel(noiseImage<std::uint8_t>(w, h, rng));
    // Every tile maps inside the noise: each is sampled, none is skipped or filled.
    const Tavno::tAffineTransform<double> xf = affine(0.9, 0.0, 0.0, 0.9, 5.5, 3.25);
    DataChannel complete({w, h}, CT_UInt8);
    ASSERT_TRUE(bilinearTransform<std::uint8_t>(in, complete, complete.rect(), xf, nullptr, 7));
    // Left as constructed, so tiles the cancellation skips must still be given the value 7 by the
    // call itself.
    DataChannel out({w, h}, CT_UInt8);
    // The threshold is counted in pixels: a full tile has 64 x 64 = 4096 of them.
    CancellingProgress progress(3 * 4096);
    const bool finished = bilinearTransform<std::uint8_t>(in, out, out.rect(), xf, &progress, 7);
    const Image<std::uint8_t> got = fromChannel<std::uint8_t>(out), full = fromChannel<std::uint8_t>(complete);
    int resampled = 0, background = 0;
    for (int ty = 0; ty < out.tilesDown(); ++ty)
        for (int tx = 0; tx < out.tilesAcross(); ++tx) {
            bool isFull = true, isBackground = true;
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x) {
                    isFull = isFull && got.at(x, y) == full.at(x, y);
                    isBackground = isBackground && got.at(x, y) == 7;
                }
            EXPECT_TRUE(isFull || isBackground) << "tile " << tx << "," << ty;
            resampled += isFull;
            background += isBackground && !isFull;
        }
    // Three tiles' steps had passed when the flag was set; a finished call resampled them all.
    EXPECT_GE(resampled, 3);
    // The flag may arrive when all tiles are already under way, so the call can still finish. Only
    // then is a remaining background tile wrong.
    if (finished)
        EXPECT_EQ(background, 0);
    EXPECT_TRUE(progress.onCallerThread());
    EXPECT_TRUE(progress.neverBack());
    EXPECT_EQ(progress.isolationDepth(), 0);
}

TEST(ParallelHalvingCancel, cancelled_from_another_thread_each_tile_is_halved_or_as_it_was)
{
    ScopedThreadCount threads(kMany);
    const int w = 600 * kScale + 3, h = 300 * kScale + 1;
    const DataChannel in[] = {toChannel(patchwork<std::uint8_t>(w, h, 95)), toChannel(patchwork<std::uint8_t>(w, h, 96))};
    std::mt19937 rng(97);
    // Rounded up, so the odd last column and row of the source get a destination pixel: 1203 by
    // 601 becomes 602 by 301.
    const int dw = (w + 1) / 2, dh = (h + 1) / 2;
    const Image<std::uint8_t> before[] = {noiseImage<std::uint8_t>(dw, dh, rng), noiseImage<std::uint8_t>(dw, dh, rng)};
    DataChannel complete[] = {toChannel(before[0]), toChannel(before[1])};
    reduceBoxedChannels<std::uint8_t>({&in[0], &in[1]}, {&complete[0], &complete[1]}, 2, 2, nullptr);
    // The destinations share their tiles with the originals until written.
    const DataChannel original[] = {toChannel(before[0]), toChannel(before[1])};
    DataChannel out[] = {original[0], original[1]};
    // One step stands for one tile here, so this is the same three tiles as in the affine test,
    // out of 50 in each channel.
    CancellingProgress progress(3);
    reduceBoxedChannels<std::uint8_t>({&in[0], &in[1]}, {&out[0], &out[1]}, 2, 2, &progress);
    // Writing to a copy that shares tiles must first separate them. If it did not, the halved
    // values would appear in the originals too, cancelled or not.
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(fromChannel<std::uint8_t>(original[c]).px, before[c].px) << "channel " << c;
    int halved = 0;
    for (int c = 0; c < 2; ++c) {
        const Image<std::uint8_t> got = fromChannel<std::uint8_t>(out[c]), full = fromChannel<std::uint8_t>(complete[c]);
        for (int ty = 0; ty < out[c].tilesDown(); ++ty)
            for (int tx = 0; tx < out[c].tilesAcross(); ++tx) {
                bool isFull = true, isBefore = true;
                for (int y = ty * 64; y < std::min(dh, ty * 64 + 64); ++y)
                    for (int x = tx * 64; x < std::min(dw, tx * 64 + 64); ++x) {
                        isFull = isFull && got.at(x, y) == full.at(x, y);
                        isBefore = isBefore && got.at(x, y) == before[c].at(x, y);
                    }
                EXPECT_TRUE(isFull || isBefore) << "channel " << c << " tile " << tx << "," << ty;
                halved += isFull;
            }
    }
    // Three tiles' steps had passed when the flag was set.
    EXPECT_GE(halved, 3);
    EXPECT_TRUE(progress.onCallerThread());
    EXPECT_TRUE(progress.neverBack());
}

TEST(ParallelFastBlurCancel, cancelled_in_the_column_pass_each_band_of_columns_is_whole_or_untouched)
{
    ScopedThreadCount threads(kMany);
    const int w = 400 * kScale + 5, h = 150 * kScale;
    const Image<std::uint8_t> img = patchwork<std::uint8_t>(w, h, 94);
    const bool mask = true;
    std::vector<std::uint8_t> complete(img.px.size(), 9), out(img.px.size(), 9);
    Bluring_fast<std::uint8_t, std::uint8_t, 1>(w, h, img.px.data(), w, complete.data(), w, &mask, nullptr, 2.0f, nullptr,
                                                true);
    // One step per row, then one per column: cancel a little into the columns.
    CancellingProgress progress(h + 24);
    Bluring_fast<std::uint8_t, std::uint8_t, 1>(w, h, img.px.data(), w, out.data(), w, &mask, nullptr, 2.0f, &progress,
                                                true);
    int whole = 0;
    // The unit left whole or untouched is here 8 columns over the full height. The last band is
    // narrower: 805 columns leave 5 for it.
    for (int x0 = 0; x0 < w; x0 += 8) {
        bool isFull = true, isBefore = true;
        for (int y = 0; y < h; ++y)
            for (int x = x0; x < std::min(w, x0 + 8); ++x) {
                isFull = isFull && out[size_t(y) * w + x] == complete[size_t(y) * w + x];
                // Both buffers were filled with 9, so that value marks a column the second pass
                // has not written.
                isBefore = isBefore && out[size_t(y) * w + x] == 9;
            }
        EXPECT_TRUE(isFull || isBefore) << "columns from " << x0;
        whole += isFull;
    }
    // Three bands' steps had passed when the flag was set.
    EXPECT_GE(whole, 3);
    EXPECT_TRUE(progress.onCallerThread());
    EXPECT_TRUE(progress.neverBack());
}
