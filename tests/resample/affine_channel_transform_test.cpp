#include "resample/AffineChannelTransform.h"

#include "core/progress/ProgressData.h"

#include "AffineTestSupport.h"
#include "ResampleTestSupport.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <random>

using namespace Tavno::DataStorage;
using Tavno::Detail::Rect;
using namespace ResampleTest;

namespace {

enum Kind { NearestKind, BilinearKind, BicubicKind };

template <typename T>
bool run(Kind k, const DataChannel& src, DataChannel& dst, const Rect& rect, const Tavno::tAffineTransform<double>& xf,
         ProgressData* progress, T bg, bool clamp = true)
{
    switch (k) {
    case NearestKind:
        return nearestTransform<T>(src, dst, rect, xf, progress, bg);
    case BilinearKind:
        return bilinearTransform<T>(src, dst, rect, xf, progress, bg);
    default:
        return bicubicTransform<T>(src, dst, rect, xf, progress, bg, clamp);
    }
}

const Kind kKinds[] = {NearestKind, BilinearKind, BicubicKind};

} // namespace

template <typename T>
class AffineChannel : public ::testing::Test {};
using AffineTypes = ::testing::Types<std::uint8_t, std::uint16_t, float>;
TYPED_TEST_SUITE(AffineChannel, AffineTypes);

TYPED_TEST(AffineChannel, identity_copies_exactly_inside_the_rectangle)
{
    using T = TypeParam;
    std::mt19937 rng(61);
    const Image<T> src = noiseImage<T>(150, 100, rng);
    const Image<T> before = noiseImage<T>(150, 100, rng);
    const Rect rect{-5, 7, 140, 120};
    for (Kind k : kKinds) {
        DataChannel out = toChannel(before);
        ASSERT_TRUE(run<T>(k, toChannel(src), out, rect, affine(1, 0, 0, 1, 0, 0), nullptr, T(0), false));
        const Image<T> got = fromChannel<T>(out);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 150; ++x)
                ASSERT_EQ(got.at(x, y), rect.contains(x, y) ? src.at(x, y) : before.at(x, y)) << k << " " << x << "," << y;
    }
}

TYPED_TEST(AffineChannel, agrees_with_opencv_warp_affine_on_smooth_images)
{
    using T = TypeParam;
    const Image<T> src = smoothImage<T>(180, 140, 30.0);
    const double tol = 2.0 * (std::is_integral_v<T> ? fullScale<T>() / 255.0 : 1.0 / 255.0);
    const T bg = std::is_integral_v<T> ? T(fullScale<T>() / 3) : T(0.3);
    const double a = 0.3;
    // Destination to source: a rotation with scaling and a shift, some of it outside the source.
    const Tavno::tAffineTransform<double> xf = affine(0.9 * std::cos(a), 0.9 * std::sin(a), -0.9 * std::sin(a),
                                                      0.9 * std::cos(a), 30.0, -25.0);
    // The same map on pixel indices: index = X - 0.5 with X the image of the centre.
    cv::Mat M = (cv::Mat_<double>(2, 3) << xf.m[0], xf.m[3], xf.m[6] + 0.5 * (xf.m[0] + xf.m[3]) - 0.5, xf.m[1], xf.m[4],
                 xf.m[7] + 0.5 * (xf.m[1] + xf.m[4]) - 0.5);
    for (Kind k : {BilinearKind, BicubicKind}) {
        DataChannel out({200, 160}, typeCode<T>());
        ASSERT_TRUE(run<T>(k, toChannel(src), out, out.rect(), xf, nullptr, bg, false));
        cv::Mat ref;
        cv::warpAffine(toMat(src), ref, M, cv::Size(200, 160), (k == BilinearKind ? cv::INTER_LINEAR : cv::INTER_CUBIC) |
                       cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar(double(bg)));
        const Image<T> got = fromChannel<T>(out);
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 200; ++x) {
                const double sx = xf.m[0] * (x + 0.5) + xf.m[3] * (y + 0.5) + xf.m[6] - 0.5;
                const double sy = xf.m[1] * (x + 0.5) + xf.m[4] * (y + 0.5) + xf.m[7] - 0.5;
                // OpenCV quantises positions to 1/32 pixel, which shows against the sharp edge
                // between the source and the background; bicubic also skips samples whose taps
                // barely reach the source. Compare inside and well outside.
                const bool outside = sx < -3 || sy < -3 || sx > 182 || sy > 142;
                const bool inside = sx >= 2 && sy >= 2 && sx <= 177 && sy <= 137;
                if (!outside && !inside)
                    continue;
                ASSERT_NEAR(double(got.at(x, y)), double(ref.at<T>(y, x)), tol) << k << " at " << x << "," << y;
            }
    }
}

TEST(AffineChannelCases, translations_by_half_a_pixel_and_more)
{
    Image<std::uint8_t> row(4, 1);
    row.px = {10, 11, 40, 60};
    const DataChannel src = toChannel(row);
    {   // m31 = 0.5: nearest takes column x + 1, the last column keeps the background.
        DataChannel out({4, 1}, CT_UInt8);
        nearestTransform<std::uint8_t>(src, out, out.rect(), affine(1, 0, 0, 1, 0.5, 0), nullptr, 200);
        EXPECT_EQ(fromChannel<std::uint8_t>(out).px, (std::vector<std::uint8_t>{11, 40, 60, 200}));
        // Bilinear averages x and x + 1 (10 and 11 give 11); the last column halves with the background.
        bilinearTransform<std::uint8_t>(src, out, out.rect(), affine(1, 0, 0, 1, 0.5, 0), nullptr, 200);
        EXPECT_EQ(fromChannel<std::uint8_t>(out).px, (std::vector<std::uint8_t>{11, 26, 50, 130}));
    }
    {   // m31 = -1.2: nearest truncates -0.7 and 0.3 to column 0; bilinear leaves ix = -2 alone.
        DataChannel out({4, 1}, CT_UInt8);
        nearestTransform<std::uint8_t>(src, out, out.rect(), affine(1, 0, 0, 1, -1.2, 0), nullptr, 200);
        EXPECT_EQ(fromChannel<std::uint8_t>(out).px, (std::vector<std::uint8_t>{10, 10, 11, 40}));
        bilinearTransform<std::uint8_t>(src, out, out.rect(), affine(1, 0, 0, 1, -1.2, 0), nullptr, 200);
        // x = 1: 0.3 - 0.5 = -0.2 -> background 200 * 0.2 + 10 * 0.8 = 48.
        EXPECT_EQ(channelAt<std::uint8_t>(out, 0, 0), 200);
        EXPECT_EQ(channelAt<std::uint8_t>(out, 1, 0), 48);
    }
}

TEST(AffineChannelCases, bicubic_overshoot_across_a_step)
{
    // Shift by half a pixel: every sample has fx = 0.5, weights -0.09375, 0.59375, 0.59375, -0.09375.
    Image<std::uint8_t> step8(8, 4);
    Image<float> stepF(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            step8.at(x, y) = x < 4 ? 0 : 255;
            stepF.at(x, y) = x < 4 ? 0.0f : 1.0f;
        }
    const Tavno::tAffineTransform<double> half = affine(1, 0, 0, 1, 0.5, 0);
    DataChannel out8({8, 4}, CT_UInt8);
    bicubicTransform<std::uint8_t>(toChannel(step8), out8, out8.rect(), half, nullptr, 0, false);
    EXPECT_EQ(channelAt<std::uint8_t>(out8, 2, 1), 0);   // -23.90625
    EXPECT_EQ(channelAt<std::uint8_t>(out8, 3, 1), 128); // 127.5
    EXPECT_EQ(channelAt<std::uint8_t>(out8, 4, 1), 255); // 278.90625
    DataChannel outF({8, 4}, CT_Float);
    bicubicTransform<float>(toChannel(stepF), outF, outF.rect(), half, nullptr, 0.0f, false);
    EXPECT_EQ(channelAt<float>(outF, 2, 1), -0.09375f);
    EXPECT_EQ(channelAt<float>(outF, 4, 1), 1.09375f);
    bicubicTransform<float>(toChannel(stepF), outF, outF.rect(), half, nullptr, 0.0f, true);
    EXPECT_EQ(channelAt<float>(outF, 2, 1), 0.0f);
    EXPECT_EQ(channelAt<float>(outF, 4, 1), 1.0f);
    // A sample at ix = width (one tap inside) is computed; ix = -2 is skipped.
    Image<std::uint8_t> flat(8, 4, 100);
    flat.at(7, 0) = 101; // not uniform, so the pixels are sampled
    DataChannel edge({2, 1}, CT_UInt8);
    // Pixel 1 maps to 8.75: ix = 8, the width.
    bicubicTransform<std::uint8_t>(toChannel(flat), edge, edge.rect(), affine(1, 0, 0, 1, 7.25, 1.0), nullptr, 9, true);
    EXPECT_NE(channelAt<std::uint8_t>(edge, 1, 0), 9);
    // Pixel 0 maps to -0.75: ix = -2, skipped.
    bicubicTransform<std::uint8_t>(toChannel(flat), edge, edge.rect(), affine(1, 0, 0, 1, -1.25, 1.0), nullptr, 9, true);
    EXPECT_EQ(channelAt<std::uint8_t>(edge, 0, 0), 9);
    EXPECT_NE(channelAt<std::uint8_t>(edge, 1, 0), 9);
}

TEST(AffineChannelCases, uniform_sources_missed_sources_and_empty_rectangles)
{
    DataChannel flat({300, 300}, CT_UInt16);
    const std::uint16_t v = 4321;
    flat.fillRect(flat.rect(), &v);
    for (Kind k : kKinds) {
        // One value over the bounds of the whole rectangle: a fill, an estimate of 1 and one step.
        DataChannel out({200, 200}, CT_UInt16);
        ProgressData progress;
        ASSERT_TRUE(run<std::uint16_t>(k, flat, out, out.rect(), affine(1.1, 0.1, -0.1, 1.1, 30, 5), &progress, 7));
        std::uint16_t got = 0;
        ASSERT_TRUE(out.isMonotone(&got));
        EXPECT_EQ(got, v);
        // One step against an estimate of 1 completes the stage.
        EXPECT_EQ(progress.done(), 1.0);
        EXPECT_EQ(progress.isolationDepth(), 0);
        // Bounds that miss the source: the background; nearest makes no progress call.
        ProgressData missed;
        ASSERT_TRUE(run<std::uint16_t>(k, flat, out, {10, 10, 50, 50}, affine(1, 0, 0, 1, 1000, 0), &missed, 7));
        EXPECT_EQ(channelAt<std::uint16_t>(out, 20, 20), 7);
        EXPECT_EQ(channelAt<std::uint16_t>(out, 60, 60), v);
        EXPECT_EQ(missed.estimate(), 0);
        EXPECT_EQ(missed.isolationDepth(), 0);
        // Empty or outside rectangles change nothing.
        EXPECT_TRUE(run<std::uint16_t>(k, flat, out, {250, 0, 300, 50}, affine(1, 0, 0, 1, 0, 0), nullptr, 7));
        EXPECT_TRUE(run<std::uint16_t>(k, flat, out, {5, 5, 5, 50}, affine(1, 0, 0, 1, 0, 0), nullptr, 7));
        EXPECT_EQ(channelAt<std::uint16_t>(out, 60, 60), v);
    }
}

TEST(AffineChannelCases, cancellation_after_the_first_sampled_piece)
{
    std::mt19937 rng(62);
    const Image<std::uint8_t> src = noiseImage<std::uint8_t>(256, 128, rng);
    for (Kind k : kKinds) {
        DataChannel out({256, 128}, CT_UInt8);
        ProgressData progress;
        progress.cancel();
        EXPECT_FALSE(run<std::uint8_t>(k, toChannel(src), out, out.rect(), affine(1, 0, 0, 1, 0, 0), &progress, 3));
        EXPECT_EQ(progress.isolationDepth(), 0);
        const Image<std::uint8_t> got = fromChannel<std::uint8_t>(out);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ(got.at(x, y), (x < 64 && y < 64) ? src.at(x, y) : 3) << k << " " << x << "," << y;
    }
}

TEST(AffineChannelCases, a_whole_tile_over_a_uniform_area_becomes_a_uniform_tile)
{
    std::mt19937 rng(63);
    Image<float> src = noiseImage<float>(256, 256, rng);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 150; ++x)
            src.at(x, y) = 0.25f;
    for (Kind k : kKinds) {
        DataChannel out({128, 128}, CT_Float);
        ASSERT_TRUE(run<float>(k, toChannel(src), out, out.rect(), affine(2, 0, 0, 2, 4, 4), nullptr, 0.0f));
        EXPECT_TRUE(out.isTileMonotone(0)) << k; // the tile maps into (4, 4) - (132, 132) of the source
        EXPECT_EQ(channelAt<float>(out, 10, 10), 0.25f);
        EXPECT_FALSE(out.isTileMonotone(3)) << k;
    }
}
