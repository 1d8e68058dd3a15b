#include "resample/AffinePlaneTransform.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"

#include "AffineTestSupport.h"
#include "ResampleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

using namespace Tavno::DataStorage;
using Tavno::Detail::Rect;
using namespace ResampleTest;

namespace {

enum Kind { NearestKind, BilinearKind, BicubicKind };
const Kind kKinds[] = {NearestKind, BilinearKind, BicubicKind};

template <typename T>
bool run(Kind k, const PixelPlane& src, PixelPlane& dst, const Rect& rect, const Tavno::tAffineTransform<double>& xf,
         ProgressData* progress, const T* bg)
{
    switch (k) {
    case NearestKind:
        return nearestTransform<T>(src, dst, rect, xf, progress, bg);
    case BilinearKind:
        return bilinearTransform<T>(src, dst, rect, xf, progress, bg);
    default:
        return bicubicTransform<T>(src, dst, rect, xf, progress, bg);
    }
}

template <typename T>
void setChannel(PixelPlane& p, int id, const Image<T>& img)
{
    setData(*p.channelReadWrite(id), {0, 0, img.w, img.h}, img.px.data(), unsigned(img.w * sizeof(T)));
}

template <typename T>
Image<T> channelOf(const PixelPlane& p, int id)
{
    return fromChannel<T>(*p.channelReadOnly(id));
}

const ChannelSet kRGB(3u, Red, Green, Blue);
const ChannelSet kRGBA(4u, Red, Green, Blue, Alpha);

} // namespace

TEST(AffinePlane, empty_rectangles_touch_nothing)
{
    PixelPlane src(kRGBA, CT_UInt8, {50, 50}), dst(kRGBA, CT_UInt8, {50, 50});
    for (Kind k : kKinds) {
        ProgressData progress;
        EXPECT_TRUE(run<std::uint8_t>(k, src, dst, {60, 0, 80, 10}, affine(1, 0, 0, 1, 0, 0), &progress, nullptr));
        EXPECT_TRUE(run<std::uint8_t>(k, src, dst, {5, 5, 5, 10}, affine(1, 0, 0, 1, 0, 0), &progress, nullptr));
        EXPECT_EQ(progress.estimate(), 0);
        EXPECT_EQ(progress.done(), 0.0);
    }
}

TEST(AffinePlane, mapping_outside_the_source_leaves_the_prefill)
{
    std::mt19937 rng(71);
    PixelPlane src(kRGB, CT_UInt8, {40, 40});
    for (int id : kRGB)
        setChannel(src, id, noiseImage<std::uint8_t>(40, 40, rng));
    const std::uint8_t bg[3] = {10, 20, 30};
    for (Kind k : kKinds) {
        // With a destination alpha: alpha 0, colours kept.
        PixelPlane withAlpha(kRGBA, CT_UInt8, {40, 40});
        const std::uint8_t five = 5, full = 255;
        withAlpha.channelReadWrite(Red)->fillRect({0, 0, 40, 40}, &five);
        withAlpha.channelReadWrite(Alpha)->fillRect({0, 0, 40, 40}, &full);
        EXPECT_TRUE(run<std::uint8_t>(k, src, withAlpha, {0, 0, 20, 20}, affine(1, 0, 0, 1, 500, 0), nullptr, bg));
        EXPECT_EQ(channelAt<std::uint8_t>(*withAlpha.channelReadOnly(Alpha), 3, 3), 0);
        EXPECT_EQ(channelAt<std::uint8_t>(*withAlpha.channelReadOnly(Alpha), 30, 30), 255);
        EXPECT_EQ(channelAt<std::uint8_t>(*withAlpha.channelReadOnly(Red), 3, 3), 5);
        // Without one: the background, in ascending channel id (red, green, blue); full scale
        // when none is given.
        PixelPlane plain(kRGB, CT_UInt8, {40, 40});
        EXPECT_TRUE(run<std::uint8_t>(k, src, plain, {0, 0, 20, 20}, affine(1, 0, 0, 1, 500, 0), nullptr, bg));
        EXPECT_EQ(channelAt<std::uint8_t>(*plain.channelReadOnly(Red), 3, 3), 10);
        EXPECT_EQ(channelAt<std::uint8_t>(*plain.channelReadOnly(Green), 3, 3), 20);
        EXPECT_EQ(channelAt<std::uint8_t>(*plain.channelReadOnly(Blue), 3, 3), 30);
        EXPECT_TRUE(run<std::uint8_t>(k, src, plain, {0, 0, 20, 20}, affine(1, 0, 0, 1, 500, 0), nullptr, nullptr));
        EXPECT_EQ(channelAt<std::uint8_t>(*plain.channelReadOnly(Green), 3, 3), 255);
    }
}

TEST(AffinePlane, identity_reproduces_an_opaque_source_and_full_alpha_counts_as_none)
{
    std::mt19937 rng(72);
    PixelPlane rgb(kRGB, CT_UInt8, {150, 90}), rgba(kRGBA, CT_UInt8, {150, 90});
    for (int id : kRGB) {
        const Image<std::uint8_t> img = noiseImage<std::uint8_t>(150, 90, rng);
        setChannel(rgb, id, img);
        setChannel(rgba, id, img);
    }
    const std::uint8_t full = 255;
    rgba.channelReadWrite(Alpha)->fillRect(rgba.rect(), &full);
    const Tavno::tAffineTransform<double> rotate = affine(0.8, 0.3, -0.3, 0.8, 20, -10);
    for (Kind k : kKinds) {
        PixelPlane out(kRGBA, CT_UInt8, {150, 90});
        ASSERT_TRUE(run<std::uint8_t>(k, rgb, out, out.rect(), affine(1, 0, 0, 1, 0, 0), nullptr, nullptr));
        for (int id : kRGB)
            EXPECT_EQ(channelOf<std::uint8_t>(out, id).px, channelOf<std::uint8_t>(rgb, id).px) << k;
        std::uint8_t a = 0;
        EXPECT_TRUE(out.channelReadOnly(Alpha)->isMonotone(&a));
        EXPECT_EQ(a, 255);
        PixelPlane a1(kRGBA, CT_UInt8, {120, 100}), a2(kRGBA, CT_UInt8, {120, 100});
        ASSERT_TRUE(run<std::uint8_t>(k, rgb, a1, a1.rect(), rotate, nullptr, nullptr));
        ASSERT_TRUE(run<std::uint8_t>(k, rgba, a2, a2.rect(), rotate, nullptr, nullptr));
        for (int id : kRGBA)
            EXPECT_EQ(channelOf<std::uint8_t>(a1, id).px, channelOf<std::uint8_t>(a2, id).px) << k << " " << id;
    }
}

TEST(AffinePlane, bilinear_weights_colours_by_alpha_as_coverage)
{
    std::mt19937 rng(73);
    const int W = 90, H = 70;
    PixelPlane src(kRGBA, CT_UInt8, {W, H});
    Image<std::uint8_t> colour[3];
    for (int c = 0; c < 3; ++c) {
        colour[c] = noiseImage<std::uint8_t>(W, H, rng);
        setChannel(src, Red + c, colour[c]);
    }
    const Image<std::uint8_t> alpha = noiseImage<std::uint8_t>(W, H, rng);
    setChannel(src, Alpha, alpha);
    const Tavno::tAffineTransform<double> xf = affine(0.7, 0.2, -0.25, 0.9, 10, -8);
    PixelPlane out(kRGBA, CT_UInt8, {110, 90});
    ASSERT_TRUE(bilinearTransform<std::uint8_t>(src, out, out.rect(), xf, nullptr, nullptr));
    const Image<std::uint8_t> gotAlpha = channelOf<std::uint8_t>(out, Alpha);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 110; ++x) {
            const double sx = xf.m[0] * (x + 0.5) + xf.m[3] * (y + 0.5) + xf.m[6] - 0.5;
            const double sy = xf.m[1] * (x + 0.5) + xf.m[4] * (y + 0.5) + xf.m[7] - 0.5;
            const int ix = int(std::floor(sx)), iy = int(std::floor(sy));
            const double fx = sx - ix, fy = sy - iy;
            double total = 0, acc[3] = {0, 0, 0};
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    const int px = ix + i, py = iy + j;
                    if (px < 0 || py < 0 || px >= W || py >= H)
                        continue; // outside the source: transparent
                    const double w = (i ? fx : 1 - fx) * (j ? fy : 1 - fy) * alpha.at(px, py) / 255.0;
                    total += w;
                    for (int c = 0; c < 3; ++c)
                        acc[c] += w * colour[c].at(px, py);
                }
            if (total <= 1e-5) {
                ASSERT_EQ(gotAlpha.at(x, y), 0) << x << "," << y;
                continue;
            }
            ASSERT_NEAR(gotAlpha.at(x, y), total * 255, 1.0) << x << "," << y;
            if (total * 255 < 8)
                continue; // a few percent of coverage leave the colours poorly determined
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(channelAt<std::uint8_t>(*out.channelReadOnly(Red + c), x, y), acc[c] / total, 1.0)
                    << c << " at " << x << "," << y;
        }
}

TEST(AffinePlane, transparent_pieces_stay_and_edges_get_fractional_alpha)
{
    std::mt19937 rng(74);
    PixelPlane src(kRGBA, CT_UInt8, {128, 64});
    for (int id : kRGB)
        setChannel(src, id, noiseImage<std::uint8_t>(128, 64, rng));
    Image<std::uint8_t> alpha(128, 64, 255);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            alpha.at(x, y) = 0;
    setChannel(src, Alpha, alpha);
    for (Kind k : kKinds) {
        PixelPlane out(kRGBA, CT_UInt8, {128, 64});
        const std::uint8_t seven = 7;
        out.channelReadWrite(Red)->fillRect(out.rect(), &seven);
        // A shift by a quarter pixel: tile 0 reads only transparent source, tile 1 opaque.
        ASSERT_TRUE(run<std::uint8_t>(k, src, out, {0, 0, 32, 32}, affine(1, 0, 0, 1, 0.25, 0.25), nullptr, nullptr));
        EXPECT_EQ(channelAt<std::uint8_t>(*out.channelReadOnly(Red), 5, 5), 7) << k;
        EXPECT_EQ(channelAt<std::uint8_t>(*out.channelReadOnly(Alpha), 5, 5), 0) << k;
    }
    // An opaque source without alpha into a plane with alpha, shifted by half a pixel: inner
    // pixels opaque, the last column fractional (bilinear, bicubic) or untouched (nearest).
    PixelPlane rgb(kRGB, CT_UInt8, {64, 64});
    for (int id : kRGB)
        setChannel(rgb, id, noiseImage<std::uint8_t>(64, 64, rng));
    for (Kind k : kKinds) {
        PixelPlane out(kRGBA, CT_UInt8, {64, 64});
        ASSERT_TRUE(run<std::uint8_t>(k, rgb, out, out.rect(), affine(1, 0, 0, 1, 0.5, 0), nullptr, nullptr));
        const Image<std::uint8_t> a = channelOf<std::uint8_t>(out, Alpha);
        EXPECT_EQ(a.at(30, 30), 255) << k;
        if (k == NearestKind) {
            EXPECT_EQ(a.at(63, 30), 0); // maps to 64, outside: left as prefilled
        } else {
            EXPECT_GT(a.at(63, 30), 0) << k;
            EXPECT_LT(a.at(63, 30), 255) << k;
        }
    }
}

TEST(AffinePlane, nearest_blends_over_the_background_without_destination_alpha)
{
    const ChannelSet grayAlpha(2u, Gray, Alpha);
    PixelPlane src(grayAlpha, CT_UInt16, {4, 1});
    Image<std::uint16_t> g(4, 1), a(4, 1);
    g.px = {65535, 0, 1000, 0};
    a.px = {32768, 32768, 0, 65535};
    setChannel(src, Gray, g);
    setChannel(src, Alpha, a);
    PixelPlane out(ChannelSet(1u, Gray), CT_UInt16, {6, 1});
    const std::uint16_t five = 5;
    out.channelReadWrite(Gray)->fillRect(out.rect(), &five);
    const std::uint16_t bg = 65535;
    // Shift by -0.7: pixel 0 maps to -0.2 (column 0), pixel 4 to 3.8 (column 3), pixel 5 to 4.8 (outside).
    ASSERT_TRUE(nearestTransform<std::uint16_t>(src, out, out.rect(), affine(1, 0, 0, 1, -0.7, 0), nullptr, &bg));
    const Image<std::uint16_t> got = channelOf<std::uint16_t>(out, Gray);
    EXPECT_EQ(got.px, (std::vector<std::uint16_t>{65535, 65535, 32767, 65535, 0, 65535}));
}

TEST(AffinePlane, cancellation_completes_the_first_sampled_piece)
{
    std::mt19937 rng(75);
    PixelPlane src(kRGB, CT_UInt8, {192, 64});
    for (int id : kRGB)
        setChannel(src, id, noiseImage<std::uint8_t>(192, 64, rng));
    for (Kind k : kKinds) {
        PixelPlane out(kRGB, CT_UInt8, {192, 64});
        ProgressData progress;
        progress.cancel();
        EXPECT_FALSE(run<std::uint8_t>(k, src, out, out.rect(), affine(1, 0, 0, 1, 0, 0), &progress, nullptr));
        EXPECT_EQ(progress.isolationDepth(), 0);
        const Image<std::uint8_t> got = channelOf<std::uint8_t>(out, Green);
        const Image<std::uint8_t> in = channelOf<std::uint8_t>(src, Green);
        EXPECT_EQ(got.at(10, 10), in.at(10, 10)) << k;
        EXPECT_EQ(got.at(100, 10), 255) << k; // later pieces keep the prefill
    }
}
