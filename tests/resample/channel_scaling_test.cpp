#include "resample/BoxReduction.h"
#include "resample/ChannelScaling.h"
#include "resample/ResampleInit.h"

#include "ResampleTestSupport.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>

using namespace Tavno::DataStorage;
using Tavno::Detail::Rect;
using namespace ResampleTest;

namespace {

template <typename T>
double storeOracle(double v)
{
    if constexpr (std::is_integral_v<T>)
        return std::clamp(std::trunc(v < 0 ? v - 0.5 : v + 0.5), 0.0, fullScale<T>());
    else
        return std::clamp(v, 0.0, 1.0);
}

// Bilinear (cubic = false) or bicubic of S into D, in double, taps clamped into the channel.
template <typename T>
void oracleInterpolate(Image<double>& out, const Image<T>& src, Rect D, Rect S, bool cubic)
{
    for (int y = std::max(D.top, 0); y < std::min(D.bottom, out.h); ++y)
        for (int x = std::max(D.left, 0); x < std::min(D.right, out.w); ++x) {
            const double px = std::max(0.0, (x - D.left + 0.5) * S.width() / D.width() - 0.5);
            const double py = std::max(0.0, (y - D.top + 0.5) * S.height() / D.height() - 0.5);
            const int ix = int(px), iy = int(py);
            const double fx = px - ix, fy = py - iy;
            double v = 0;
            if (cubic) {
                for (int k = -1; k <= 2; ++k)
                    for (int j = -1; j <= 2; ++j)
                        v += double(src.clamped(S.left + ix + j, S.top + iy + k)) * keys(fx - j) * keys(fy - k);
            } else {
                v = (1 - fx) * (1 - fy) * double(src.clamped(S.left + ix, S.top + iy)) +
                    fx * (1 - fy) * double(src.clamped(S.left + ix + 1, S.top + iy)) +
                    (1 - fx) * fy * double(src.clamped(S.left + ix, S.top + iy + 1)) +
                    fx * fy * double(src.clamped(S.left + ix + 1, S.top + iy + 1));
            }
            out.at(x, y) = storeOracle<T>(v);
        }
}

struct ScaleCase {
    int sw, sh, dw, dh;
    Rect D, S;
};

const ScaleCase kCases[] = {
    {100, 90, 73, 131, {0, 0, 73, 131}, {0, 0, 100, 90}},
    {200, 200, 60, 45, {0, 0, 60, 45}, {0, 0, 200, 200}},
    {150, 130, 200, 100, {20, -5, 230, 90}, {10, 6, 140, 129}}, // D partly outside, S offset
    {64, 64, 64, 64, {0, 0, 64, 64}, {0, 0, 64, 64}},
    {5, 3, 130, 70, {0, 0, 130, 70}, {0, 0, 5, 3}},
};

} // namespace

template <typename T>
class Interpolation : public ::testing::Test {};
using InterpolationTypes = ::testing::Types<std::uint8_t, std::uint16_t, float, double>;
TYPED_TEST_SUITE(Interpolation, InterpolationTypes);

TYPED_TEST(Interpolation, bilinear_and_bicubic_match_the_flat_oracle)
{
    using T = TypeParam;
    std::mt19937 rng(21);
    const double tolerance = std::is_integral_v<T> ? 1.0 : 2e-5;
    for (const ScaleCase& c : kCases) {
        const Image<T> src = noiseImage<T>(c.sw, c.sh, rng);
        const DataChannel in = toChannel(src);
        for (bool cubic : {false, true}) {
            const Image<T> before = noiseImage<T>(c.dw, c.dh, rng);
            DataChannel out = toChannel(before);
            Image<double> expected(c.dw, c.dh);
            for (size_t i = 0; i < before.px.size(); ++i)
                expected.px[i] = double(before.px[i]);
            oracleInterpolate(expected, src, c.D, c.S, cubic);
            ASSERT_TRUE(cubic ? scaleData<Bicubic>(&out, &in, c.D, c.S) : scaleData<Bilinear>(&out, &in, c.D, c.S));
            const Image<T> got = fromChannel<T>(out);
            for (int y = 0; y < c.dh; ++y)
                for (int x = 0; x < c.dw; ++x)
                    ASSERT_NEAR(double(got.at(x, y)), expected.at(x, y), tolerance)
                        << (cubic ? "bicubic " : "bilinear ") << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh
                        << " at " << x << "," << y;
        }
    }
}

TYPED_TEST(Interpolation, equal_sizes_copy_and_uniform_sources_fill_exactly)
{
    using T = TypeParam;
    std::mt19937 rng(22);
    const Image<T> src = noiseImage<T>(150, 70, rng);
    const DataChannel in = toChannel(src);
    for (bool cubic : {false, true}) {
        DataChannel out({150, 70}, typeCode<T>());
        cubic ? scaleData<Bicubic>(&out, &in, out.rect(), in.rect()) : scaleData<Bilinear>(&out, &in, out.rect(), in.rect());
        const Image<T> got = fromChannel<T>(out);
        // Integers copy exactly; floats pass through the limiting formula, which may round.
        for (size_t i = 0; i < got.px.size(); ++i) {
            if constexpr (std::is_integral_v<T>)
                ASSERT_EQ(got.px[i], src.px[i]) << i;
            else
                ASSERT_NEAR(double(got.px[i]), double(src.px[i]), 1e-6) << i;
        }
    }
    // One value everywhere: every destination tile is that exact value, stored uniform.
    const T value = std::is_floating_point_v<T> ? T(0.1) : T(77);
    DataChannel flat({300, 200}, typeCode<T>());
    flat.fillRect(flat.rect(), &value);
    for (bool cubic : {false, true}) {
        DataChannel out({257, 130}, typeCode<T>());
        cubic ? scaleData<Bicubic>(&out, &flat, out.rect(), flat.rect()) : scaleData<Bilinear>(&out, &flat, out.rect(), flat.rect());
        T v{};
        ASSERT_TRUE(out.isMonotone(&v));
        EXPECT_EQ(v, value);
        EXPECT_TRUE(tilesUniform(out, 0, 0, 4, 2));
    }
}

TEST(Interpolation, floats_are_limited_to_unit_range)
{
    // A sharp step enlarged bicubically overshoots; the overshoot is limited.
    Image<float> s(8, 1);
    s.px = {0, 0, 0, 0, 1, 1, 1, 1};
    const DataChannel in = toChannel(s);
    DataChannel out({64, 1}, CT_Float);
    ASSERT_TRUE(scaleData<Bicubic>(&out, &in, out.rect(), in.rect()));
    const Image<float> got = fromChannel<float>(out);
    EXPECT_EQ(*std::min_element(got.px.begin(), got.px.end()), 0.0f);
    EXPECT_EQ(*std::max_element(got.px.begin(), got.px.end()), 1.0f);
}

TEST(Interpolation, agree_with_opencv_away_from_the_borders)
{
    const Image<std::uint8_t> src = smoothImage<std::uint8_t>(240, 180, 9.0);
    const cv::Mat m = toMat(src);
    struct Size {
        int w, h;
    };
    for (const Size d : {Size{173, 131}, Size{371, 293}, Size{97, 211}}) {
        for (const auto& [method, flag] : {std::pair{Bilinear, cv::INTER_LINEAR}, std::pair{Bicubic, cv::INTER_CUBIC}}) {
            DataChannel out({d.w, d.h}, CT_UInt8);
            const DataChannel in = toChannel(src);
            ASSERT_TRUE(method == Bilinear ? scaleData<Bilinear>(&out, &in, out.rect(), in.rect())
                                           : scaleData<Bicubic>(&out, &in, out.rect(), in.rect()));
            cv::Mat ref;
            cv::resize(m, ref, cv::Size(d.w, d.h), 0, 0, flag);
            const Image<std::uint8_t> got = fromChannel<std::uint8_t>(out);
            for (int y = 4; y < d.h - 4; ++y)
                for (int x = 4; x < d.w - 4; ++x)
                    ASSERT_NEAR(int(got.at(x, y)), int(ref.at<std::uint8_t>(y, x)), 1)
                        << "method " << method << " " << d.w << "x" << d.h << " at " << x << "," << y;
        }
    }
}

TEST(Nearest, equals_opencv_nearest_exact_at_integer_ratios)
{
    std::mt19937 rng(23);
    const Image<std::uint8_t> src = noiseImage<std::uint8_t>(192, 126, rng);
    const DataChannel in = toChannel(src);
    struct Size {
        int w, h;
    };
    for (const Size d : {Size{64, 42}, Size{384, 252}, Size{576, 378}, Size{192, 126}}) {
        DataChannel out({d.w, d.h}, CT_UInt8);
        ASSERT_TRUE(scaleData(Nearest, &out, &in, out.rect(), in.rect()));
        cv::Mat ref;
        cv::resize(toMat(src), ref, cv::Size(d.w, d.h), 0, 0, cv::INTER_NEAREST_EXACT);
        EXPECT_EQ(fromChannel<std::uint8_t>(out).px, fromMat<std::uint8_t>(ref).px) << d.w << "x" << d.h;
    }
    // Even reduction factors: OpenCV 4.6 takes the first element of each pair (a known half-pixel
    // shift of that version); the centre rule floor((2d + 1) * S / 2D) takes the second.
    for (const Size d : {Size{96, 63}, Size{48, 63}}) {
        DataChannel out({d.w, d.h}, CT_UInt8);
        ASSERT_TRUE(scaleData(Nearest, &out, &in, out.rect(), in.rect()));
        const Image<std::uint8_t> got = fromChannel<std::uint8_t>(out);
        for (int y = 0; y < d.h; ++y)
            for (int x = 0; x < d.w; ++x)
                ASSERT_EQ(got.at(x, y), src.at(int((2LL * x + 1) * 192 / (2 * d.w)), int((2LL * y + 1) * 126 / (2 * d.h))))
                    << d.w << "x" << d.h << " at " << x << "," << y;
    }
}

TEST(Boxed, averages_by_the_rounded_up_ratio_and_enlarges_as_nearest)
{
    std::mt19937 rng(24);
    const Image<std::uint8_t> src = noiseImage<std::uint8_t>(100, 64, rng);
    const DataChannel in = toChannel(src);
    // 100 -> 30 uses a factor of 4 across (64 -> 32: 2 down).
    DataChannel out({30, 32}, CT_UInt8);
    ASSERT_TRUE(scaleData<Boxed>(&out, &in, out.rect(), in.rect()));
    DataChannel ref({30, 32}, CT_UInt8);
    Tavno::DataStorage::scaleDataBoxed<std::uint8_t>(&ref, &in, 4, 2);
    EXPECT_EQ(fromChannel<std::uint8_t>(out).px, fromChannel<std::uint8_t>(ref).px);
    // Narrower source: exactly nearest neighbour.
    DataChannel grown({130, 64}, CT_UInt8), nearest({130, 64}, CT_UInt8);
    ASSERT_TRUE(scaleData<Boxed>(&grown, &in, grown.rect(), in.rect()));
    ASSERT_TRUE(scaleData<Nearest>(&nearest, &in, nearest.rect(), in.rect()));
    EXPECT_EQ(fromChannel<std::uint8_t>(grown).px, fromChannel<std::uint8_t>(nearest).px);
}

TEST(Dispatcher, serves_the_registered_methods_and_refuses_what_it_must)
{
    initResampling();
    std::mt19937 rng(25);
    const DataChannel in = toChannel(noiseImage<std::uint16_t>(90, 70, rng));
    for (ScalingMethod m : {Bilinear, Bicubic, Boxed}) {
        DataChannel viaDispatcher({41, 33}, CT_UInt16), direct({41, 33}, CT_UInt16);
        ASSERT_TRUE(scaleData(m, &viaDispatcher, &in, viaDispatcher.rect(), in.rect()));
        if (m == Bilinear)
            scaleData<Bilinear>(&direct, &in, direct.rect(), in.rect());
        else if (m == Bicubic)
            scaleData<Bicubic>(&direct, &in, direct.rect(), in.rect());
        else
            scaleData<Boxed>(&direct, &in, direct.rect(), in.rect());
        EXPECT_EQ(fromChannel<std::uint16_t>(viaDispatcher).px, fromChannel<std::uint16_t>(direct).px) << m;
    }
    DataChannel out({10, 10}, CT_UInt16);
    try {
        scaleData(ScalingMethod(6), &out, &in, out.rect(), in.rect());
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Unexpected ScalingMethod");
    }
    EXPECT_TRUE(scaleData(Bicubic, &out, &in, out.rect(), Rect{5, 5, 5, 9}));

    // One channel as both sides: overlapping rectangles are refused, disjoint ones scaled.
    DataChannel same = toChannel(noiseImage<std::uint16_t>(128, 64, rng));
    EXPECT_FALSE(scaleData(Bilinear, &same, &same, {0, 0, 32, 32}, {16, 0, 80, 64}));
    const Image<std::uint16_t> before = fromChannel<std::uint16_t>(same);
    ASSERT_TRUE(scaleData(Bilinear, &same, &same, {0, 0, 32, 32}, {64, 0, 128, 64}));
    Image<double> expected(128, 64);
    for (size_t i = 0; i < before.px.size(); ++i)
        expected.px[i] = before.px[i];
    oracleInterpolate(expected, before, {0, 0, 32, 32}, {64, 0, 128, 64}, false);
    const Image<std::uint16_t> after = fromChannel<std::uint16_t>(same);
    for (size_t i = 0; i < after.px.size(); ++i)
        ASSERT_NEAR(double(after.px[i]), expected.px[i], 1.0) << i;
}

TEST(Dispatcher, refuses_element_types_it_cannot_scale)
{
    const DataChannel in({16, 16}, 3); // opaque 3-byte elements
    DataChannel out({8, 8}, 3);
    EXPECT_FALSE(scaleData<Bilinear>(&out, &in, out.rect(), in.rect()));
    EXPECT_FALSE(scaleData<Bicubic>(&out, &in, out.rect(), in.rect()));
    EXPECT_FALSE(scaleData<Boxed>(&out, &in, out.rect(), in.rect()));
}
