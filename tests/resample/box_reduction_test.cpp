#include "resample/BoxReduction.h"

#include "ResampleTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

using namespace Tavno::DataStorage;
using Tavno::Detail::Rect;
using namespace ResampleTest;

namespace {

// Flat oracle of the rectangle form: destination (x, y) inside D and the destination takes the
// mean of its fx x fy block, cut by S and the source; no element in the block keeps the value.
template <typename T>
void oracleBoxed(Image<T>& dst, const Image<T>& src, Rect D, Rect S, int fx, int fy)
{
    const Rect sClip = S & Rect{0, 0, src.w, src.h};
    for (int y = std::max(D.top, 0); y < std::min(D.bottom, dst.h); ++y)
        for (int x = std::max(D.left, 0); x < std::min(D.right, dst.w); ++x) {
            const int bx = S.left + (x - D.left) * fx, by = S.top + (y - D.top) * fy;
            double sum = 0;
            long long n = 0;
            for (int sy = by; sy < by + fy; ++sy)
                for (int sx = bx; sx < bx + fx; ++sx)
                    if (sClip.contains(sx, sy)) {
                        sum += double(src.at(sx, sy));
                        ++n;
                    }
            if (n == 0)
                continue;
            if constexpr (std::is_integral_v<T>)
                dst.at(x, y) = T((static_cast<unsigned long long>(sum) + n / 2) / n);
            else
                dst.at(x, y) = T(sum / double(n));
        }
}

} // namespace

template <typename T>
class BoxReduction : public ::testing::Test {};
using BoxTypes = ::testing::Types<std::uint8_t, std::uint16_t, float, double>;
TYPED_TEST_SUITE(BoxReduction, BoxTypes);

TYPED_TEST(BoxReduction, rectangle_form_matches_the_flat_oracle)
{
    using T = TypeParam;
    std::mt19937 rng(11);
    struct Case {
        int sw, sh, dw, dh;
        Rect D, S;
        int fx, fy;
    };
    const Case cases[] = {
        {200, 150, 100, 75, {0, 0, 100, 75}, {0, 0, 200, 150}, 2, 2},
        {300, 140, 90, 90, {5, 7, 80, 60}, {13, 3, 290, 139}, 3, 2},
        {130, 130, 70, 70, {-10, 60, 90, 100}, {0, 0, 130, 130}, 2, 3},  // D partly outside
        {257, 65, 40, 40, {0, 0, 40, 40}, {10, 1, 60, 30}, 5, 1},         // S smaller than D * f
        {90, 90, 30, 30, {0, 0, 30, 30}, {0, 0, 90, 90}, 7, 4},
    };
    for (const Case& c : cases) {
        const Image<T> src = noiseImage<T>(c.sw, c.sh, rng);
        Image<T> expected = noiseImage<T>(c.dw, c.dh, rng);
        DataChannel out = toChannel(expected);
        const DataChannel in = toChannel(src);
        oracleBoxed(expected, src, c.D, c.S, c.fx, c.fy);
        ASSERT_TRUE(scaleDataBoxed<T>(&out, &in, c.D, c.S, c.fx, c.fy));
        const Image<T> got = fromChannel<T>(out);
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x) {
                // Floating sums may add in another order than the oracle's.
                if constexpr (std::is_floating_point_v<T>)
                    ASSERT_NEAR(got.at(x, y), expected.at(x, y), 1e-5) << x << "," << y;
                else
                    ASSERT_EQ(got.at(x, y), expected.at(x, y)) << x << "," << y;
            }
    }
}

TYPED_TEST(BoxReduction, whole_channel_form_equals_rectangle_form_over_whole_channels)
{
    using T = TypeParam;
    std::mt19937 rng(12);
    for (const auto& [sw, sh, fx, fy] : {std::array<int, 4>{200, 129, 2, 3}, std::array<int, 4>{65, 300, 4, 1}}) {
        const DataChannel in = toChannel(noiseImage<T>(sw, sh, rng));
        const int dw = (sw + fx - 1) / fx, dh = (sh + fy - 1) / fy;
        DataChannel a({dw, dh}, typeCode<T>()), b({dw, dh}, typeCode<T>());
        scaleDataBoxed<T>(&a, &in, fx, fy);
        scaleDataBoxed<T>(&b, &in, a.rect(), in.rect(), fx, fy);
        const Image<T> ia = fromChannel<T>(a), ib = fromChannel<T>(b);
        EXPECT_EQ(ia.px, ib.px);
    }
}

TEST(BoxReductionCases, worked_values)
{
    {   // fx = fy = 2 over 10, 11, 12, 13 gives 12; over 10, 10, 10, 11 gives 10.
        Image<std::uint8_t> s(4, 2);
        s.px = {10, 11, 10, 10, 12, 13, 10, 11};
        const DataChannel in = toChannel(s);
        DataChannel out({2, 1}, CT_UInt8);
        scaleDataBoxed<std::uint8_t>(&out, &in, 2, 2);
        EXPECT_EQ(channelAt<std::uint8_t>(out, 0, 0), 12);
        EXPECT_EQ(channelAt<std::uint8_t>(out, 1, 0), 10);
    }
    {   // A block cut by the right edge averages the column that exists: 30, 60, 90 give 60.
        Image<std::uint8_t> s(4, 3);
        s.px = {0, 0, 0, 30, 0, 0, 0, 60, 0, 0, 0, 90};
        const DataChannel in = toChannel(s);
        DataChannel out({2, 1}, CT_UInt8);
        scaleDataBoxed<std::uint8_t>(&out, &in, 3, 3);
        EXPECT_EQ(channelAt<std::uint8_t>(out, 1, 0), 60);
    }
    {   // 9 wide into 4 wide by 3: three means, the fourth column keeps its value.
        Image<std::uint16_t> s(9, 1);
        s.px = {1, 2, 3, 10, 20, 30, 100, 200, 301};
        const DataChannel in = toChannel(s);
        Image<std::uint16_t> d(4, 1, 777);
        DataChannel out = toChannel(d);
        scaleDataBoxed<std::uint16_t>(&out, &in, 3, 1);
        const Image<std::uint16_t> got = fromChannel<std::uint16_t>(out);
        EXPECT_EQ(got.px, (std::vector<std::uint16_t>{2, 20, 200, 777}));
    }
    {   // Floats 0.25 and 0.5 by 2 x 1 give 0.375.
        Image<float> s(2, 1);
        s.px = {0.25f, 0.5f};
        const DataChannel in = toChannel(s);
        DataChannel out({1, 1}, CT_Float);
        scaleDataBoxed<float>(&out, &in, 2, 1);
        EXPECT_EQ(channelAt<float>(out, 0, 0), 0.375f);
    }
}

TEST(BoxReductionCases, zero_factors_change_nothing)
{
    const DataChannel in = toChannel(Image<std::uint8_t>(8, 8, 9));
    DataChannel out = toChannel(Image<std::uint8_t>(4, 4, 3));
    for (const auto& [fx, fy] : {std::pair{0, 2}, std::pair{2, 0}, std::pair{-1, -1}}) {
        EXPECT_TRUE(scaleDataBoxed<std::uint8_t>(&out, &in, fx, fy));
        EXPECT_TRUE(scaleDataBoxed<std::uint8_t>(&out, &in, out.rect(), in.rect(), fx, fy));
    }
    std::uint8_t v = 0;
    EXPECT_TRUE(out.isMonotone(&v));
    EXPECT_EQ(v, 3);
}
