/*
 * Checks the rescaling of planes by three means: area-weighted summing, whole-number boxes and
 * bicubic interpolation. Small cases use values worked by hand; larger ones compare noise with
 * slow reference functions written out pixel by pixel, and some with OpenCV. The double-precision
 * oracles are compared within a tolerance, while the box means and the single-precision bicubic
 * rule must match exactly. Since rescaleBicubic itself chooses between copying, filling, reducing
 * and interpolating, many cases pick their sizes to reach one particular route.
 */
#include "resample/PlaneRescale.h"

#include "resample/BicubicWeights.h"
#include "resample/ElementRounding.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"

#include "LargestAllocation.h"
#include "ResampleTestSupport.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

using namespace Tavno::DataStorage;
using namespace ResampleTest;

namespace {

// Wraps a flat image as a plane with a single channel, Gray unless told otherwise, which is the
// channel grayOf reads back.
template <typename T>
PixelPlane planeOf(const Image<T>& img, int id = Gray)
{
    PixelPlane p(ChannelSet(1u, id), typeCode<T>(), {img.w, img.h});
    setData(*p.channelReadWrite(id), {0, 0, img.w, img.h}, img.px.data(), unsigned(img.w * sizeof(T)));
    return p;
}

template <typename T>
Image<T> grayOf(const PixelPlane& p)
{
    return fromChannel<T>(*p.channelReadOnly(Gray));
}

// Length shared by two intervals, 0 when they do not meet. With 3 pixels going into 2, source
// pixel 1 covers 0.667 to 1.333 and shares 0.333 with destination pixel 0.
double overlap(double a0, double a1, double b0, double b1)
{
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

// Area-weighted reduction: each destination pixel is the mean of the source over its area.
template <typename T>
Image<double> summingOracle(const Image<T>& src, int dw, int dh)
{
    // Destination pixels per source pixel, so at most 1 in a reduction. Source pixels are laid out
    // in destination coordinates, where the overlaps with one destination pixel add up to 1; the
    // sum is therefore already the mean and needs no division.
    const double sx = double(dw) / src.w, sy = double(dh) / src.h;
    Image<double> out(dw, dh);
    for (int Y = 0; Y < dh; ++Y)
        for (int X = 0; X < dw; ++X) {
            double s = 0;
            // The range is one row wider at both ends than the area needs, so rounding in the
            // division cannot lose a row. Surplus rows have no overlap or lie outside the source,
            // and are skipped.
            for (int r = int(Y / sy) - 1; r <= int((Y + 1) / sy) + 1; ++r) {
                if (r < 0 || r >= src.h)
                    continue;
                const double oy = overlap(r * sy, (r + 1) * sy, Y, Y + 1);
                if (oy <= 0)
                    continue;
                for (int i = int(X / sx) - 1; i <= int((X + 1) / sx) + 1; ++i)
                    if (i >= 0 && i < src.w)
                        s += src.at(i, r) * oy * overlap(i * sx, (i + 1) * sx, X, X + 1);
            }
            out.at(X, Y) = s;
        }
    return out;
}

// Bicubic with pixel centres mapped onto pixel centres and edge samples repeated.
template <typename T>
Image<double> bicubicOracle(const Image<T>& src, int dw, int dh)
{
    Image<double> out(dw, dh);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            // Positions before the first pixel centre become 0: 100 pixels into 300 puts x = 0 at
            // 0.5 / 3 - 0.5 = -0.33. This also keeps the int conversion below a true floor, as it
            // truncates towards zero.
            const double px = std::max(0.0, (x + 0.5) * src.w / dw - 0.5), py = std::max(0.0, (y + 0.5) * src.h / dh - 0.5);
            const int ix = int(px), iy = int(py);
            double v = 0;
            for (int k = -1; k <= 2; ++k)
                for (int j = -1; j <= 2; ++j)
                    v += src.clamped(ix + j, iy + k) * keys(px - ix - j) * keys(py - iy - k);
            // Rounding to whole numbers makes this oracle fit for integer elements only; float
            // images go through bicubicRule instead.
            out.at(x, y) = std::clamp(std::round(v), 0.0, fullScale<T>());
        }
    return out;
}

// The bicubic stage's rule, sample by sample: the sum over rows k and taps j of (sample *
// column weight) * row weight, k outer, from 0, in single precision, edge samples repeated,
// converted as the element type asks.
template <typename T>
Image<T> bicubicRule(const Image<T>& src, int dw, int dh, bool clamp)
{
    // The weights come from the code under test, so this function checks how they are applied. The
    // weights themselves are checked separately, by bicubicOracle, which computes its own from
    // keys.
    std::vector<ns_Bicubic::RescaleWeights> columns, rows;
    ns_Bicubic::calcWeights(columns, src.w, dw);
    ns_Bicubic::calcWeights(rows, src.h, dh);
    Image<T> out(dw, dh);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            const ns_Bicubic::RescaleWeights& X = columns[size_t(x)];
            const ns_Bicubic::RescaleWeights& Y = rows[size_t(y)];
            float acc = 0.0f;
            for (int k = 0; k < 4; ++k)
                for (int j = 0; j < 4; ++j) {
                    const float sample = float(src.clamped(X.index - 1 + j, Y.index - 1 + k));
                    // Float arithmetic is not associative, and the results are compared bit for
                    // bit. Regrouping as sample * (column * row), or swapping the two loops, could
                    // change the last bit and fail the test.
                    acc = acc + (sample * X.weights[j]) * Y.weights[k];
                }
            out.at(x, y) = ns_Rounding::fromFloat<T>(acc, clamp);
        }
    return out;
}

// Sizes are asserted first, since the loops index the expected image by the bounds of the result.
// A failed ASSERT leaves only this helper; the calling test runs on.
template <typename T>
void expectNear(const Image<T>& got, const Image<double>& expected, double tol, const char* what)
{
    ASSERT_EQ(got.w, expected.w);
    ASSERT_EQ(got.h, expected.h);
    for (int y = 0; y < got.h; ++y)
        for (int x = 0; x < got.w; ++x)
            ASSERT_NEAR(double(got.at(x, y)), expected.at(x, y), tol) << what << " at " << x << "," << y;
}

} // namespace

TEST(SummingRescale, worked_values)
{
    {   // 4 x 4 into 2 x 2: the mean of each 2 x 2 block; 0, 1, 0, 1 gives 0.5, rounded to 1.
        Image<std::uint16_t> s(4, 4, 0);
        s.at(1, 0) = 1;
        s.at(1, 1) = 1;
        // This pixel and the next share the bottom right block: (100 + 300) / 4 = 100. The other
        // two blocks hold zeros only.
        s.at(2, 2) = 100;
        s.at(3, 3) = 300;
        PixelPlane dst(ChannelSet(1u, Gray), CT_UInt16, {2, 2});
        rescaleSumming<std::uint16_t>(planeOf(s), dst, nullptr, false);
        EXPECT_EQ(grayOf<std::uint16_t>(dst).px, (std::vector<std::uint16_t>{1, 0, 0, 100}));
    }
    {   // 3 x 1 into 2 x 1: (2 c0 + c1) / 3 and (c1 + 2 c2) / 3.
        Image<float> s(3, 1);
        s.px = {0.3f, 0.6f, 0.9f};
        PixelPlane dst(ChannelSet(1u, Gray), CT_Float, {2, 1});
        rescaleSumming<float>(planeOf(s), dst, nullptr, false);
        const Image<float> got = grayOf<float>(dst);
        // Each destination pixel spans 1.5 source columns, so the middle one is split evenly
        // between them. The expected values are 0.4 and 0.8.
        EXPECT_NEAR(got.px[0], (2 * 0.3 + 0.6) / 3, 1e-6);
        EXPECT_NEAR(got.px[1], (0.6 + 2 * 0.9) / 3, 1e-6);
    }
    {   // One direction unchanged: the rows pass through.
        std::mt19937 rng(81);
        const Image<std::uint8_t> s = noiseImage<std::uint8_t>(10, 7, rng);
        PixelPlane dst(ChannelSet(1u, Gray), CT_UInt8, {5, 7});
        rescaleSumming<std::uint8_t>(planeOf(s), dst, nullptr, false);
        const Image<std::uint8_t> got = grayOf<std::uint8_t>(dst);
        // Neighbours 3 and 4 have the mean 3.5, which is 0.5 away from either whole number; the
        // extra 1e-3 allows for float error in the sum.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_NEAR(got.at(x, y), (s.at(2 * x, y) + s.at(2 * x + 1, y)) / 2.0, 0.5 + 1e-3);
    }
}

TEST(SummingRescale, matches_an_area_weighted_oracle)
{
    std::mt19937 rng(82);
    const Image<std::uint8_t> s = noiseImage<std::uint8_t>(300, 200, rng);
    // 300 / 117 and 200 / 83 are not whole, so area borders cut through source pixels in both
    // directions and the fractional weights matter.
    PixelPlane dst(ChannelSet(1u, Gray), CT_UInt8, {117, 83});
    ProgressData progress;
    rescaleSumming<std::uint8_t>(planeOf(s), dst, &progress, false);
    EXPECT_NEAR(progress.done(), 1.0, 1e-9);
    expectNear(grayOf<std::uint8_t>(dst), summingOracle(s, 117, 83), 1.0, "summing");
}

TEST(BoxedReduction, worked_values_and_cut_boxes)
{
    Image<std::uint8_t> s(10, 2);
    s.px = {2, 3, 9, 10, 11, 12, 40, 41, 42, 99, 2, 3, 9, 10, 11, 12, 40, 41, 42, 99};
    const DataChannel in = toChannel(s);
    DataChannel out({5, 1}, CT_UInt8);
    reduceBoxed<std::uint8_t>(&in, &out, 2, 2, nullptr);
    EXPECT_EQ(channelAt<std::uint8_t>(out, 0, 0), 3); // (2 + 3 + 2 + 3 + 2) / 4
    // Four boxes of three columns reach to column 12, but the source ends at 10. The last box
    // keeps column 9 alone and must divide by the two pixels it holds: (99 + 99 + 1) / 2 = 99.
    DataChannel thirds({4, 1}, CT_UInt8);
    reduceBoxed<std::uint8_t>(&in, &thirds, 3, 2, nullptr);
    EXPECT_EQ(channelAt<std::uint8_t>(thirds, 3, 0), 99); // the single column 9
    // A destination larger than the source covers: pixels without a box keep their values.
    DataChannel wide = toChannel(Image<std::uint8_t>(7, 2, 5));
    reduceBoxed<std::uint8_t>(&in, &wide, 2, 1, nullptr);
    EXPECT_EQ(channelAt<std::uint8_t>(wide, 4, 1), 71); // (42 + 99 + 1) / 2
    // The box of column 5 would begin at source column 10, just past the end. With no pixels there
    // is no mean, so the 5 filled in beforehand stays.
    EXPECT_EQ(channelAt<std::uint8_t>(wide, 5, 1), 5);
}

template <typename T>
class BoxedToFewPixels : public ::testing::Test {};
using BoxedTypes = ::testing::Types<std::uint8_t, std::uint16_t, float>;
TYPED_TEST_SUITE(BoxedToFewPixels, BoxedTypes);

// Exact factors of hundreds: a destination tile's boxes reach far past the source, and the work
// buffers must stay within what the source holds.
TYPED_TEST(BoxedToFewPixels, each_pixel_is_its_box_mean_and_no_buffer_outgrows_the_source)
{
    using T = TypeParam;
    struct Case {
        int sw, sh, dw, dh;
    };
    // Each source size is a whole multiple of its destination size. For the first case a full 64 x
    // 64 tile of boxes would reach over 65984 x 33088 pixels, against the 1031 x 517 that exist.
    const Case cases[] = {{1031, 517, 1, 1}, {700, 300, 7, 3}, {256, 1, 2, 1}, {1, 640, 1, 5}};
    std::mt19937 rng(89);
    for (const Case& c : cases) {
        const Image<T> s = noiseImage<T>(c.sw, c.sh, rng);
        const PixelPlane src = planeOf(s);
        PixelPlane dst(ChannelSet(1u, Gray), typeCode<T>(), {c.dw, c.dh});
        const std::string what = std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.dw) +
                                 "x" + std::to_string(c.dh);
        // A buffer of the boxes' full reach is refused rather than taken from the machine.
        LargestAllocation::refuseAbove(std::size_t(256) << 20);
        const LargestAllocation::Cost cost = LargestAllocation::costOf(
            [&] { EXPECT_NO_THROW((rescaleBicubic<T>(&src, &dst, nullptr, false))) << what; });
        // Lifted straight after the measured call, so that the reference computation and later
        // tests allocate without the limit.
        LargestAllocation::refuseAbove(0);
        // The bound is the source's own bytes plus 64 KiB: for 1031 x 517 floats, 2132108 + 65536.
        // It is checked only where allocations are tracked.
        if (LargestAllocation::tracking())
            EXPECT_LE(cost.largestRequest, std::size_t(c.sw) * std::size_t(c.sh) * sizeof(T) + 64 * 1024) << what;
        const int fx = c.sw / c.dw, fy = c.sh / c.dh;
        const Image<T> got = grayOf<T>(dst);
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x) {
                // Integer means rounded half up; float sums in single precision, rows outer.
                std::uint64_t sum = 0;
                float fsum = 0.0f;
                for (int r = y * fy; r < (y + 1) * fy; ++r)
                    for (int q = x * fx; q < (x + 1) * fx; ++q) {
                        if constexpr (std::is_integral_v<T>)
                            sum += s.at(q, r);
                        else
                            fsum = fsum + s.at(q, r);
                    }
                // The integer sum needs 64 bits: 1031 x 517 pixels of 65535 come to about 3.5e10.
                // Adding n / 2 before dividing rounds half up.
                const std::uint64_t n = std::uint64_t(fx) * std::uint64_t(fy);
                if constexpr (std::is_integral_v<T>)
                    ASSERT_EQ(got.at(x, y), T((sum + n / 2) / n)) << what << " at " << x << "," << y;
                else
                    ASSERT_EQ(got.at(x, y), fsum / float(n)) << what << " at " << x << "," << y;
            }
    }
}

// Three size relations, three routes: exact factors in both directions, a reduction whose box
// count misses the wanted width, and a reduction in one direction with an enlargement in the
// other.
TEST(BicubicRescale, routes_reductions_as_their_sizes_ask)
{
    std::mt19937 rng(83);
    const Image<std::uint8_t> big = noiseImage<std::uint8_t>(1000, 800, rng);
    const PixelPlane src = planeOf(big);
    {   // Exact factors: 2 x 2 boxes, means rounded half up.
        PixelPlane dst(ChannelSet(1u, Gray), CT_UInt8, {500, 400});
        rescaleBicubic<std::uint8_t>(&src, &dst, nullptr, false);
        const Image<std::uint8_t> got = grayOf<std::uint8_t>(dst);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 500; ++x) {
                const int sum = big.at(2 * x, 2 * y) + big.at(2 * x + 1, 2 * y) + big.at(2 * x, 2 * y + 1) +
                                big.at(2 * x + 1, 2 * y + 1);
                ASSERT_EQ(got.at(x, y), (sum + 2) / 4) << x << "," << y;
            }
    }
    {   // fx = 3 gives 334 columns, not 300: the summing rescale does all of it.
        PixelPlane dst(ChannelSet(1u, Gray), CT_UInt8, {300, 700});
        rescaleBicubic<std::uint8_t>(&src, &dst, nullptr, false);
        expectNear(grayOf<std::uint8_t>(dst), summingOracle(big, 300, 700), 1.0, "summing route");
    }
    {   // 1000 x 100 into 300 x 300: summed to 334 x 100, then enlarged bicubically.
        const Image<std::uint8_t> strip = noiseImage<std::uint8_t>(1000, 100, rng);
        const Image<double> summed = summingOracle(strip, 334, 100);
        Image<std::uint8_t> reduced(334, 100);
        // The expectation follows the same two steps as the route: the means are rounded to bytes
        // before the bicubic oracle reads them, because the second step works on rounded elements.
        for (size_t i = 0; i < summed.px.size(); ++i)
            reduced.px[i] = std::uint8_t(std::clamp(std::round(summed.px[i]), 0.0, 255.0));
        const PixelPlane in = planeOf(strip);
        PixelPlane dst(ChannelSet(1u, Gray), CT_UInt8, {300, 300});
        ProgressData progress;
        rescaleBicubic<std::uint8_t>(&in, &dst, &progress, false);
        // Two stages report to one progress object; each isolation opened on the way must be
        // closed again by the end.
        EXPECT_EQ(progress.isolationDepth(), 0);
        // The summed values may differ by one in rounding, which bicubic weights pass on.
        expectNear(grayOf<std::uint8_t>(dst), bicubicOracle(reduced, 300, 300), 2.0, "mixed route");
    }
}

TEST(BicubicRescale, enlargement_matches_the_oracle_and_opencv_inside)
{
    const Image<std::uint8_t> s = smoothImage<std::uint8_t>(120, 90, 8.0);
    PixelPlane dst(ChannelSet(1u, Gray), CT_UInt8, {311, 203});
    const PixelPlane src = planeOf(s);
    rescaleBicubic<std::uint8_t>(&src, &dst, nullptr, false);
    const Image<std::uint8_t> got = grayOf<std::uint8_t>(dst);
    expectNear(got, bicubicOracle(s, 311, 203), 1.0, "enlarged");
    cv::Mat ref;
    cv::resize(toMat(s), ref, cv::Size(311, 203), 0, 0, cv::INTER_CUBIC);
    // The margin of 6 keeps all four taps inside the source: x = 6 maps to 2.01 and reads columns
    // 1 to 4, x = 304 maps to 116.99 and reads 115 to 118. The comparison thus does not depend on
    // how either side treats edges.
    for (int y = 6; y < 197; ++y)
        for (int x = 6; x < 305; ++x)
            ASSERT_NEAR(int(got.at(x, y)), int(ref.at<std::uint8_t>(y, x)), 1) << x << "," << y;
}

TEST(BicubicRescale, same_size_copies_uniform_channels_fill_and_empty_planes_are_harmless)
{
    std::mt19937 rng(84);
    // Both sizes go past one 64-pixel tile in width and leave partly filled tiles at the edges; 65
    // rows leave a tile row just one pixel high.
    for (const auto& [w, h] : {std::pair{70, 50}, std::pair{130, 65}}) {
        const Image<std::uint16_t> s = noiseImage<std::uint16_t>(w, h, rng);
        const PixelPlane src = planeOf(s);
        PixelPlane dst(ChannelSet(1u, Gray), CT_UInt16, {w, h});
        rescaleBicubic<std::uint16_t>(&src, &dst, nullptr, false);
        EXPECT_EQ(grayOf<std::uint16_t>(dst).px, s.px);
    }
    PixelPlane flat(ChannelSet(2u, Gray, Alpha), CT_Float, {200, 100});
    const float v = 0.7f, a = 0.2f;
    flat.channelReadWrite(Gray)->fillRect(flat.rect(), &v);
    flat.channelReadWrite(Alpha)->fillRect(flat.rect(), &a);
    PixelPlane out(ChannelSet(2u, Gray, Alpha), CT_Float, {37, 290});
    ProgressData progress;
    rescaleBicubic<float>(&flat, &out, &progress, true);
    float got = 0;
    EXPECT_TRUE(out.channelReadOnly(Gray)->isMonotone(&got));
    // Exact equality, although the sizes change in both directions: a uniform channel is filled
    // with its value, where weighting 0.7 could shift the last bit. No progress step is counted
    // for it either.
    EXPECT_EQ(got, v);
    EXPECT_TRUE(out.channelReadOnly(Alpha)->isMonotone(&got));
    EXPECT_EQ(got, a);
    EXPECT_EQ(progress.step(), 0);
    EXPECT_EQ(progress.isolationDepth(), 0);
    // A destination of zero width or height, or an empty source, does nothing harmful.
    std::mt19937 r2(85);
    const PixelPlane src = planeOf(noiseImage<std::uint8_t>(40, 30, r2));
    // A width of zero would be a zero divisor in any size ratio, so both rescales have to cope
    // with it before computing one.
    PixelPlane none(ChannelSet(1u, Gray), CT_UInt8, {0, 10});
    rescaleBicubic<std::uint8_t>(&src, &none, nullptr, false);
    rescaleSumming<std::uint8_t>(src, none, nullptr, false);
    PixelPlane empty(ChannelSet(1u, Gray), CT_UInt8, {0, 0});
    PixelPlane some(ChannelSet(1u, Gray), CT_UInt8, {5, 5});
    rescaleBicubic<std::uint8_t>(&empty, &some, nullptr, false);
    // Starts at 1, so the 0 checked below must come from the channel: with an empty source the
    // destination keeps its initial zeros.
    std::uint8_t z = 1;
    EXPECT_TRUE(some.channelReadOnly(Gray)->isMonotone(&z));
    EXPECT_EQ(z, 0);
}

// Both sizes are even, so every box is a full 2 x 2 block and the rounded means can be compared
// with OpenCV's byte for byte.
TEST(BicubicRescale, halving_equals_opencv_area_resize)
{
    std::mt19937 rng(86);
    const Image<std::uint8_t> s = noiseImage<std::uint8_t>(256, 190, rng);
    const PixelPlane src = planeOf(s);
    PixelPlane dst(ChannelSet(1u, Gray), CT_UInt8, {128, 95});
    rescaleBicubic<std::uint8_t>(&src, &dst, nullptr, false);
    cv::Mat ref;
    cv::resize(toMat(s), ref, cv::Size(128, 95), 0, 0, cv::INTER_AREA);
    EXPECT_EQ(grayOf<std::uint8_t>(dst).px, fromMat<std::uint8_t>(ref).px);
}

// Every stage path gives the rule's bits: enlargements whose taps a permutation picks, sizes
// off the vector width and the stretches the rows are computed in, sources and destinations
// one pixel wide or high, and reductions short of a half whose taps are gathered (none of
// these sizes goes to the reductions or is uniform); noise over the full
// range, so that the kernel's overshoot meets the limits of each type (and, without clamp,
// floats leave [0, 1]).
template <typename T>
class BicubicStage : public ::testing::Test {};
using StageTypes = ::testing::Types<std::uint8_t, std::uint16_t, float>;
TYPED_TEST_SUITE(BicubicStage, StageTypes);

TYPED_TEST(BicubicStage, every_path_gives_the_bits_of_the_sample_rule)
{
    using T = TypeParam;
    struct Case {
        int sw, sh, dw, dh;
    };
    // Reductions here stay short of a half, as 100 / 51 and 331 / 170 are both below 2; at 2 or
    // more the boxes or the summing would take over. 100 x 64 into 61 x 120 narrows and heightens
    // at once, and 64 x 64 onto itself must agree with the rule too.
    const Case cases[] = {
        {60, 40, 120, 80},   {37, 5, 101, 77},  {1, 9, 17, 30},    {1, 30, 1, 45},     {9, 1, 16, 1},
        {2, 3, 33, 2},       {150, 20, 257, 33}, {300, 70, 600, 71}, {100, 64, 61, 120}, {100, 50, 51, 50},
        {331, 12, 170, 25}, {64, 64, 64, 64},
    };
    std::mt19937 rng(87);
    for (const Case& c : cases)
        for (bool clamp : {false, true}) {
            const Image<T> s = noiseImage<T>(c.sw, c.sh, rng);
            const PixelPlane src = planeOf(s);
            PixelPlane dst(ChannelSet(1u, Gray), typeCode<T>(), {c.dw, c.dh});
            rescaleBicubic<T>(&src, &dst, nullptr, clamp);
            // Uses the same clamp as the call above. For float noise the flag decides whether
            // overshoot past 0 or 1 survives, so both settings need their own expectation.
            const Image<T> expected = bicubicRule(s, c.dw, c.dh, clamp);
            const Image<T> got = grayOf<T>(dst);
            const std::string what = std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.dw) +
                                     "x" + std::to_string(c.dh) + (clamp ? " clamped" : "");
            for (int y = 0; y < c.dh; ++y)
                for (int x = 0; x < c.dw; ++x)
                    ASSERT_EQ(got.at(x, y), expected.at(x, y)) << what << " at " << x << "," << y;
        }
}
