// The element conversions the blend kernels make between 8-bit, 16-bit and float, and the two
// paths an element can take through them: the base passed straight into the result type where
// neither layer covers, and the computed value through the working type otherwise. Values are
// the ones the conversion rules state; the round trips are checked over every integer.
#include "BlendTestSupport.h"

#include "../OpHarness.h"

#include "processing/ElementArithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using namespace BlendTest;
using Tavno::DataStorage::Elements::conv;
using ProcessingTest::sameBits;

namespace {

float fromBits(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

TEST(BlendConversions, integer_widening_and_narrowing_keep_their_stated_values)
{
    EXPECT_EQ((conv<-2, -1>(0)), 0);
    EXPECT_EQ((conv<-2, -1>(128)), 32896);
    EXPECT_EQ((conv<-2, -1>(255)), 65535);
    // (x + 127) / 257: with x = 257 k + r, k up to r = 129 and k + 1 from r = 130.
    const std::pair<int, int> narrow[] = {{128, 0},     {129, 0},     {130, 1},     {32767, 127},
                                          {32768, 127}, {32896, 128}, {65535, 255}, {386, 1}};
    for (auto [x, want] : narrow)
        EXPECT_EQ((conv<-1, -2>(std::uint16_t(x))), want) << x;
    for (int x = 0; x < 65536; ++x) {
        const int k = x / 257, r = x % 257;
        ASSERT_EQ((conv<-1, -2>(std::uint16_t(x))), r <= 129 ? k : k + 1) << x;
    }
}

TEST(BlendConversions, integers_become_floats_by_the_product_with_the_nearest_reciprocal)
{
    EXPECT_TRUE(sameBits(conv<-3, -1>(255), 1.0f));
    EXPECT_TRUE(sameBits(conv<-3, -1>(1), fromBits(0x3B808081u)));
    EXPECT_TRUE(sameBits(conv<-3, -1>(128), 0.501960814f));
    // A product, not a quotient: 3 is one unit above the float nearest 3 / 255.
    EXPECT_TRUE(sameBits(conv<-3, -1>(3), 0.011764707f));
    EXPECT_FALSE(sameBits(conv<-3, -1>(3), float(3.0 / 255.0)));
    EXPECT_TRUE(sameBits(conv<-3, -2>(65535), 1.0f));
    EXPECT_TRUE(sameBits(conv<-3, -2>(1), fromBits(0x37800080u)));
    // The product differs from the correctly rounded quotient for 126 of the 8-bit values and 512
    // of the 16-bit ones.
    int off8 = 0, off16 = 0;
    for (int x = 0; x < 256; ++x)
        off8 += sameBits(conv<-3, -1>(std::uint8_t(x)), float(x / 255.0)) ? 0 : 1;
    for (int x = 0; x < 65536; ++x)
        off16 += sameBits(conv<-3, -2>(std::uint16_t(x)), float(x / 65535.0)) ? 0 : 1;
    EXPECT_EQ(off8, 126);
    EXPECT_EQ(off16, 512);
}

TEST(BlendConversions, floats_become_integers_half_up_and_clamped)
{
    EXPECT_EQ((conv<-1, -3>(0.0f)), 0);
    EXPECT_EQ((conv<-1, -3>(0.5f)), 128);
    EXPECT_EQ((conv<-1, -3>(1.0f)), 255);
    EXPECT_EQ((conv<-1, -3>(0.998f)), 254);
    EXPECT_EQ((conv<-1, -3>(0.002f)), 1);
    EXPECT_EQ((conv<-2, -3>(0.5f)), 32768);
    EXPECT_EQ((conv<-2, -3>(1.0f)), 65535);
    EXPECT_EQ((conv<-2, -3>(0.998f)), 65404);
    // Out of range never wraps: beyond either end to the end, NaN to 0.
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, int> clamped[] = {{1.5f, 255}, {1.0000077f, 255}, {-0.5f, 0},
                                             {-inf, 0},   {inf, 255},        {std::nanf(""), 0}};
    for (auto [v, want] : clamped) {
        EXPECT_EQ((conv<-1, -3>(v)), want) << v;
        EXPECT_EQ((conv<-2, -3>(v)), want == 255 ? 65535 : 0) << v;
    }
}

TEST(BlendConversions, round_trips_through_float_and_sixteen_bits)
{
    for (int x = 0; x < 256; ++x) {
        const auto v = std::uint8_t(x);
        ASSERT_EQ((conv<-1, -3>(conv<-3, -1>(v))), x);
        ASSERT_EQ((conv<-1, -2>(conv<-2, -1>(v))), x);
        ASSERT_EQ((conv<-2, -3>(conv<-3, -1>(v))), x * 257);
    }
    int throughFloat = 0;
    for (int x = 0; x < 65536; ++x) {
        const auto v = std::uint16_t(x);
        ASSERT_EQ((conv<-2, -3>(conv<-3, -2>(v))), x);
        // Through float the 16-bit value reaches the 8-bit value nearest x / 257; the direct
        // narrowing differs exactly for x = 257 k + 129.
        const int viaFloat = conv<-1, -3>(conv<-3, -2>(v));
        ASSERT_EQ(viaFloat, int(std::lround(x / 257.0))) << x;
        throughFloat += viaFloat != conv<-1, -2>(v) ? 1 : 0;
        if (viaFloat != conv<-1, -2>(v))
            ASSERT_EQ(x % 257, 129) << x;
    }
    EXPECT_EQ(throughFloat, 255);
    // u8 -> u16 -> f32 against u8 -> f32: 134 values differ in the last bit.
    int differ = 0;
    for (int x = 0; x < 256; ++x)
        differ += sameBits(conv<-3, -2>(conv<-2, -1>(std::uint8_t(x))), conv<-3, -1>(std::uint8_t(x))) ? 0 : 1;
    EXPECT_EQ(differ, 134);
    EXPECT_TRUE(sameBits(conv<-3, -2>(conv<-2, -1>(1)), 0.00392156839f));
    EXPECT_TRUE(sameBits(conv<-3, -1>(1), 0.00392156886f));
    EXPECT_TRUE(sameBits(conv<-3, -2>(conv<-2, -1>(209)), 0.819607854f));
    EXPECT_TRUE(sameBits(conv<-3, -1>(209), 0.819607913f));
}

TEST(BlendConversions, a_passed_base_converts_directly_and_a_computed_one_through_the_working_type)
{
    // Top alpha 0 at full opacity: with the base alpha 0 the base passes straight into R, with a
    // full base alpha it is computed (N = Cb, U = full) and converted out of the working type.
    for (Mode m : kModes) {
        // Float working type, u16 base into u8: 32768 narrows to 127 directly, 128 through f32.
        check({m, -1, -2, -2, -3, false, 1, 32768, 0, 9, 0, 127});
        check({m, -1, -2, -2, -3, false, 1, 32768, 65535, 9, 0, 128});
        check({m, -1, -2, -1, -3, false, 1, 129, 0, 9, 0, 0});
        check({m, -1, -2, -1, -3, false, 1, 129, 65535, 9, 0, 1});
        // 16-bit working type, u8 base 209 into f32: the direct product and the one of 53713.
        check({m, -3, -1, -2, -2, false, 1, 209, 0, 9, 0, 0.819607913});
        check({m, -3, -1, -2, -2, false, 1, 209, 255, 9, 0, 0.819607854});
        check({m, -3, -1, -1, -2, false, 1, 209, 255, 9, 0, 0.819607854});
    }
}

template <template <int, int, int, int, int> class Op, int R, int C, int S, int A>
auto typedCoeffOf(float k)
{
    Op<R, C, C, S, A> op;
    op.SetMasterCoeff(k);
    EXPECT_TRUE(sameBits(op.masterCoeff, k)) << "kept as given";
    return op.typedCoeff;
}

TEST(BlendConversions, the_opacity_is_held_on_the_working_scale_whatever_the_result_type)
{
    using namespace Tavno::DataStorage;
    struct Case {
        float k;
        int k8, k16;
        float kf;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {{0.25f, 64, 16384, 0.25f}, {0.75f, 191, 49151, 0.75f}, {0.002f, 1, 131, 0.002f},
                          {0.001f, 0, 66, 0.001f},   {0.5f, 128, 32768, 0.5f},   {1.5f, 255, 65535, 1.0f},
                          {-0.25f, 0, 0, 0.0f},      {inf, 255, 65535, 1.0f},    {-inf, 0, 0, 0.0f}};
    for (const Case& c : cases) {
        const auto k8 = typedCoeffOf<DataProcessing_lighten, -1, -1, -1, -1>(c.k);
        EXPECT_EQ(k8, c.k8) << c.k;
        EXPECT_EQ((typedCoeffOf<DataProcessing_lighten, -2, -1, -1, -1>(c.k)), k8) << c.k;
        EXPECT_EQ((typedCoeffOf<DataProcessing_lighten, -3, -1, -1, -1>(c.k)), k8) << c.k;
        const auto k16 = typedCoeffOf<DataProcessing_plus_noclip, -1, -1, -1, -2>(c.k);
        EXPECT_EQ(k16, c.k16) << c.k;
        EXPECT_EQ((typedCoeffOf<DataProcessing_plus_noclip, -2, -1, -1, -2>(c.k)), k16) << c.k;
        EXPECT_EQ((typedCoeffOf<DataProcessing_screen, -3, -2, -1, -1>(c.k)), k16) << c.k;
        const auto kf = typedCoeffOf<DataProcessing_color_dodge, -2, -1, -1, -3>(c.k);
        EXPECT_TRUE(sameBits(kf, c.kf)) << c.k << " gave " << kf;
        EXPECT_TRUE(sameBits((typedCoeffOf<DataProcessing_plus, -1, -2, -3, -1>(c.k)), c.kf)) << c.k;
    }
}

} // namespace
