// Bit-exact references of the blur and the boxed reduction, written straight from their
// documented arithmetic (flat images, one element at a time, no tiles), so that any rework
// of the tiled and parallel paths must keep every output byte.
#include "resample/ExtendedBoxBlur.h"
#include "resample/PlaneBoxBlur.h"
#include "resample/PlaneRescale.h"
#include "resample/TiledBoxBlur.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/TaskScheduler.h"

#include "ResampleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

using namespace Tavno::DataStorage;
using Tavno::Detail::Rect;
using Tavno::Tasks::ScopedThreadCount;
using namespace ResampleTest;

namespace {

const ChannelSet kRgba(4u, Red, Green, Blue, Alpha);

// ---- blur ---------------------------------------------------------------------------------------

// Three running-sum passes along every line (columns when vertical) in single precision: each
// sum starts at the output of the row before the first (rows above repeat the first row), then
// per row adds (enterOuter - leaveOuter) * beta, then (enterInner - leaveInner) * alpha.
// blocks: below the first 64 rows, each block of 64 rows begins afresh: pass p at R + 1 rows
// above where pass p + 1 begins (the last at the block), its sum there summed from its taps,
// the two end taps first ((first + last) * beta), then each inner tap times (alpha + beta)
// from the top down, every row read clamped to the line.
std::vector<float> runningPasses(std::vector<float> img, int w, int h, float sigma, bool vertical, bool blocks = false)
{
    ns_cltBlur::TB_AlgData a{};
    ns_cltBlur::TB_AlgData2D::MakeValues(sigma, 3, a);
    const int R = a.radius;
    const int lines = vertical ? w : h, length = vertical ? h : w;
    auto at = [&](int line, int i) {
        i = std::clamp(i, 0, length - 1);
        return vertical ? size_t(i) * size_t(w) + size_t(line) : size_t(line) * size_t(w) + size_t(i);
    };
    std::vector<float> source = img;
    std::vector<float> next(img.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int line = 0; line < lines; ++line) {
            auto index = [&](int i) { return at(line, i); };
            auto x = [&](int i) { return img[index(i)]; };
            float acc = ((float(R) * a.innerWeight) + a.edgeWeight) * x(0);
            for (int k = 0; k <= R - 2; ++k)
                acc = acc + x(k) * a.innerWeight;
            acc = acc + a.edgeWeight * x(R - 1);
            for (int i = 0; i < length; ++i) {
                float t = (x(i + R) - x(i - R - 1)) * a.edgeWeight;
                t = t + acc;
                acc = t + (x(i + R - 1) - x(i - R)) * a.boxWeight;
                next[index(i)] = acc;
            }
        }
        img.swap(next);
    }
    if (!blocks)
        return img;
    for (int line = 0; line < lines; ++line)
        for (int begin = 64; begin < length; begin += 64) {
            // Rows of the pass before, by row number (clamped to the line).
            std::vector<float> in(static_cast<size_t>(length)), out(static_cast<size_t>(length));
            for (int i = 0; i < length; ++i)
                in[size_t(i)] = source[at(line, i)];
            for (int pass = 0; pass < 3; ++pass) {
                auto x = [&](int i) { return in[size_t(std::clamp(i, 0, length - 1))]; };
                const int start = begin - (2 - pass) * (R + 1);
                const int end = pass == 2 ? std::min(begin + 64, length) : std::min(begin + 64 + (2 - pass) * R, length);
                float acc = (x(start - 1 - R) + x(start - 1 + R)) * a.edgeWeight;
                for (int k = start - R; k <= start + R - 2; ++k)
                    acc = acc + x(k) * a.innerWeight;
                for (int i = start; i < end; ++i) {
                    float t = (x(i + R) - x(i - R - 1)) * a.edgeWeight;
                    t = t + acc;
                    acc = t + (x(i + R - 1) - x(i - R)) * a.boxWeight;
                    out[size_t(i)] = acc;
                }
                in.swap(out);
            }
            for (int i = begin; i < std::min(begin + 64, length); ++i)
                img[at(line, i)] = in[size_t(i)];
        }
    return img;
}

// The stored element: integers get 0.5 added (subtracted below 0) in single precision, are
// truncated and limited; floats are limited to [0, 1] by ((a + 2) - |a - 2|) / 4, a = v + |v|.
template <typename T>
T stored(float v, bool clamp)
{
    if constexpr (std::is_integral_v<T>) {
        const float r = v >= 0.0f ? v + 0.5f : v - 0.5f;
        if (!(r >= 1.0f))
            return T(0);
        if (r >= float(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
        return T(std::int32_t(r));
    } else {
        if (!clamp)
            return v;
        const float a = (v + 0.0f) + std::fabs(v);
        return ((a + 2.0f) - std::fabs(a - 2.0f)) * 0.25f;
    }
}

// A source without uniform tiles and of vertical radius up to 16 goes by blocks of 64 rows.
template <typename T>
Image<T> referenceBlur(const Image<T>& src, float sx, float sy, bool clamp)
{
    ns_cltBlur::TB_AlgData a{};
    ns_cltBlur::TB_AlgData2D::MakeValues(sy, 3, a);
    std::vector<float> v(src.px.begin(), src.px.end());
    v = runningPasses(v, src.w, src.h, sy, true, a.radius <= 16);
    v = runningPasses(v, src.w, src.h, sx, false);
    Image<T> out(src.w, src.h);
    for (size_t i = 0; i < v.size(); ++i)
        out.px[i] = stored<T>(v[i], clamp);
    return out;
}

template <typename T>
PixelPlane planeFrom(const std::vector<Image<T>>& images)
{
    PixelPlane p(kRgba, typeCode<T>(), {images[0].w, images[0].h});
    int k = 0;
    for (int id : kRgba) {
        const Image<T>& img = images[size_t(k++)];
        setData(*p.channelReadWrite(id), {0, 0, img.w, img.h}, img.px.data(), unsigned(img.w * sizeof(T)));
    }
    return p;
}

template <typename T>
class BlurIdentity : public ::testing::Test {};
using IdentityTypes = ::testing::Types<std::uint8_t, std::uint16_t, float>;
TYPED_TEST_SUITE(BlurIdentity, IdentityTypes);

// Noise keeps every tile non-uniform, so every element goes through the running sums.
TYPED_TEST(BlurIdentity, every_byte_equals_the_running_sum_reference_on_one_and_sixteen_threads)
{
    using T = TypeParam;
    struct Case {
        int w, h;
        float sx, sy;
        bool clamp;
    };
    const Case cases[] = {
        {64, 64, 2.0f, 2.0f, true},    {65, 130, 2.0f, 2.0f, false}, {131, 77, 0.8f, 3.5f, true},
        {200, 129, 5.0f, 0.0f, true},  {127, 193, 11.0f, 7.0f, false}, {70, 40, 40.0f, 1.0f, true},
        {150, 260, 3.0f, 90.0f, false}, // a radius past one tile: rings of more blocks
        // Tall strips of odd widths and heights, radii short and past a tile: the running sums
        // carried down many blocks.
        {70, 1500, 2.0f, 2.0f, true},  {129, 1217, 1.3f, 45.0f, false}, {3, 1100, 0.0f, 6.0f, true},
        // Heights just past and short of band seams (one tile row a band), a last band of
        // three rows under a reach of more, a width not a multiple of the tile.
        {67, 769, 2.0f, 2.0f, true},   {130, 1023, 1.5f, 3.0f, false}, {64, 1027, 2.0f, 10.0f, true},
    };
    std::mt19937 rng(1207);
    for (const Case& c : cases) {
        std::vector<Image<T>> images;
        for (int k = 0; k < 4; ++k)
            // Floats also reach past [0, 1], where clamping matters.
            images.push_back(std::is_floating_point_v<T> ? noiseImage<T>(c.w, c.h, rng, -0.1, 1.1)
                                                         : noiseImage<T>(c.w, c.h, rng));
        const PixelPlane src = planeFrom(images);
        // With a progress object the strips' tiles are kept until each strip is done and then
        // stored; without one they go straight to the destination.
        for (int threads : {1, 16}) {
            for (bool withProgress : {false, true}) {
                ScopedThreadCount scoped(threads);
                ProgressData progress;
                PixelPlane dst(kRgba, typeCode<T>(), {c.w, c.h});
                Bluring_CLT<T, PixelPlane, PixelPlane>(&src, &dst, {c.sx, c.sy}, dst.rect(), kRgba,
                                                       withProgress ? &progress : nullptr, c.clamp);
                int k = 0;
                for (int id : kRgba) {
                    const Image<T> expected = referenceBlur(images[size_t(k++)], c.sx, c.sy, c.clamp);
                    const Image<T> got = fromChannel<T>(*dst.channelReadOnly(id));
                    size_t differing = 0;
                    for (size_t i = 0; i < got.px.size(); ++i)
                        differing += got.px[i] != expected.px[i];
                    EXPECT_EQ(differing, 0u) << c.w << "x" << c.h << " sigma " << c.sx << "," << c.sy << " channel " << id
                                             << " threads " << threads << " progress " << withProgress;
                }
            }
        }
    }
}

// Integer sources are read by the first pass as they are stored (whole tiles in place, edge
// tiles and uniform runs copied as integers). The float path blurs the same values from float
// tiles: both must give the same floats, so the integer results are the float results stored.
// Uniform runs between noise (which the running sums restart after), edge tiles of odd sizes
// and a reach past one tile are where the two ways of reading differ.
template <typename T>
class IntegerSourceIdentity : public ::testing::Test {};
using IntegerTypes = ::testing::Types<std::uint8_t, std::uint16_t>;
TYPED_TEST_SUITE(IntegerSourceIdentity, IntegerTypes);

TYPED_TEST(IntegerSourceIdentity, blurs_exactly_as_the_float_blur_of_the_same_values)
{
    using T = TypeParam;
    struct Case {
        int w, h;
        float sigma;
    };
    const Case cases[] = {
        {64, 64, 2.0f}, {65, 1000, 2.0f}, {129, 777, 6.0f}, {200, 640, 80.0f}, {3, 300, 2.0f},
    };
    std::mt19937 rng(4242);
    for (const Case& c : cases) {
        Image<T> img = noiseImage<T>(c.w, c.h, rng);
        // Tile rows 2-4 of one value, rows 5-6 of another (all columns), and in the first tile
        // column rows 8-9 of the first value again.
        const T a = T(std::numeric_limits<T>::max() / 3), b = T(std::numeric_limits<T>::max() - 7);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int ty = y / 64;
                if ((ty >= 2 && ty <= 4) || (ty >= 8 && ty <= 9 && x < 64))
                    img.at(x, y) = a;
                else if (ty >= 5 && ty <= 6)
                    img.at(x, y) = b;
            }
        Image<float> asFloat(c.w, c.h);
        std::copy(img.px.begin(), img.px.end(), asFloat.px.begin());
        const DataChannel in = toChannel(img);
        const DataChannel inFloat = toChannel(asFloat);
        for (int threads : {1, 16}) {
            ScopedThreadCount scoped(threads);
            DataChannel out({c.w, c.h}, typeCode<T>());
            DataChannel outFloat({c.w, c.h}, CT_Float);
            Bluring_CLT<T>(&in, &out, {c.sigma, c.sigma}, in.rect(), nullptr, true);
            Bluring_CLT<float>(&inFloat, &outFloat, {c.sigma, c.sigma}, inFloat.rect(), nullptr, false);
            const Image<float> f = fromChannel<float>(outFloat);
            const Image<T> got = fromChannel<T>(out);
            size_t differing = 0;
            for (size_t i = 0; i < got.px.size(); ++i)
                differing += got.px[i] != stored<T>(f.px[i], false);
            EXPECT_EQ(differing, 0u) << c.w << "x" << c.h << " sigma " << c.sigma << " threads " << threads;
        }
    }
}

// ---- boxed reduction ------------------------------------------------------------------------------

// The mean of each fx x fy box cut by the source's edges: integers summed exactly and rounded
// half up, floats summed in single precision rows outer, columns inner. Pixels whose box holds
// no source pixel keep `keep`'s value.
template <typename T>
Image<T> referenceBoxed(const Image<T>& src, int fx, int fy, const Image<T>& keep)
{
    Image<T> out = keep;
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            const int r0 = fy * y, r1 = std::min(fy * (y + 1), src.h);
            const int c0 = fx * x, c1 = std::min(fx * (x + 1), src.w);
            if (r1 <= r0 || c1 <= c0)
                continue;
            const std::uint64_t n = std::uint64_t(r1 - r0) * std::uint64_t(c1 - c0);
            if constexpr (std::is_integral_v<T>) {
                std::uint64_t sum = 0;
                for (int r = r0; r < r1; ++r)
                    for (int c = c0; c < c1; ++c)
                        sum += src.at(c, r);
                out.at(x, y) = T((sum + n / 2) / n);
            } else {
                float sum = 0;
                for (int r = r0; r < r1; ++r)
                    for (int c = c0; c < c1; ++c)
                        sum = sum + src.at(c, r);
                out.at(x, y) = sum / float(n);
            }
        }
    return out;
}

// Noise with a few whole tiles of one value, which the halving reads as fills.
template <typename T>
Image<T> patchyNoise(int w, int h, std::mt19937& rng)
{
    Image<T> img = noiseImage<T>(w, h, rng);
    const T v = img.at(0, 0);
    for (int y = 64; y < std::min(h, 192); ++y)
        for (int x = 0; x < std::min(w, 128); ++x)
            img.at(x, y) = v;
    return img;
}

template <typename T>
class BoxedIdentity : public ::testing::Test {};
TYPED_TEST_SUITE(BoxedIdentity, IdentityTypes);

TYPED_TEST(BoxedIdentity, every_element_equals_the_box_mean_reference_on_one_and_sixteen_threads)
{
    using T = TypeParam;
    struct Case {
        int sw, sh, fx, fy, dw, dh; // dw, dh past the boxes' reach keep their values
    };
    const Case cases[] = {
        {257, 131, 2, 2, 129, 66}, {256, 256, 2, 2, 128, 128}, {130, 129, 2, 2, 65, 65}, {255, 200, 3, 2, 85, 100},
        {127, 63, 2, 3, 64, 21},   {300, 141, 2, 2, 151, 72},  {64, 64, 5, 7, 13, 10},
        // Halvings at the edges: one pixel wide, high or both, uniform tiles cut by the source's
        // edges (and past them pixels that keep their values), tiles wholly past the boxes'
        // reach, quarters cut at odd places.
        {1, 1, 2, 2, 1, 1}, {1, 130, 2, 2, 1, 65}, {131, 1, 2, 2, 66, 1}, {130, 150, 2, 2, 65, 75},
        {100, 150, 2, 2, 60, 80}, {128, 128, 2, 2, 100, 70}, {190, 251, 2, 2, 95, 126}, {385, 385, 2, 2, 193, 193},
    };
    std::mt19937 rng(3301);
    for (const Case& c : cases) {
        const Image<T> s = patchyNoise<T>(c.sw, c.sh, rng);
        const Image<T> before = noiseImage<T>(c.dw, c.dh, rng);
        const Image<T> expected = referenceBoxed(s, c.fx, c.fy, before);
        const DataChannel in = toChannel(s);
        for (int threads : {1, 16}) {
            ScopedThreadCount scoped(threads);
            DataChannel out = toChannel(before);
            reduceBoxed<T>(&in, &out, c.fx, c.fy, nullptr);
            EXPECT_EQ(fromChannel<T>(out).px, expected.px)
                << c.sw << "x" << c.sh << " by " << c.fx << "," << c.fy << " threads " << threads;
        }
    }
}

// The plane rescale of a halving goes through the same boxes for every channel.
TYPED_TEST(BoxedIdentity, halving_a_plane_equals_the_reference_per_channel)
{
    using T = TypeParam;
    std::mt19937 rng(77);
    std::vector<Image<T>> images;
    for (int k = 0; k < 4; ++k)
        images.push_back(patchyNoise<T>(390, 262, rng));
    const PixelPlane src = planeFrom(images);
    for (int threads : {1, 16}) {
        ScopedThreadCount scoped(threads);
        PixelPlane dst(kRgba, typeCode<T>(), {195, 131});
        rescaleBicubic<T, PixelPlane, PixelPlane>(&src, &dst, nullptr, false);
        int k = 0;
        for (int id : kRgba) {
            const Image<T>& s = images[size_t(k++)];
            const Image<T> expected = referenceBoxed(s, 2, 2, Image<T>(195, 131));
            EXPECT_EQ(fromChannel<T>(*dst.channelReadOnly(id)).px, expected.px) << "channel " << id << " threads " << threads;
        }
    }
}

} // namespace
