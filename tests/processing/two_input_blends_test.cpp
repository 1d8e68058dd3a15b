// Conditional copy, alpha blend, interpolation and saturated addition: worked values, hints
// and the loop each hint leaves for the following Do.
#include "processing/AddSaturated.h"
#include "processing/AlphaBlend.h"
#include "processing/CopyNotZero.h"
#include "processing/DataProcessing.h"
#include "processing/Interpolate.h"

#include "ChannelFixtures.h"
#include "OpHarness.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Tavno::DataStorage;
using namespace ProcessingTest;

namespace {

// Checks four two-input operations by single values, by hints and by driver runs over channels.
// Template and factory numbers give element types, result first: -1 is uint8, -2 uint16, -3 float.
// MonotoneHint receives a pointer to an input's uniform value, or null where it varies, and
// answers 1 or 2 to take that input, -1 for a uniform result still to be computed, 0 for an
// ordinary Do and -2 to keep the result. For blend and addition it also stores fastMode, which the
// next Do uses and resets to 0, so a hint must directly precede its Do.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---- conditional copy ----------------------------------------------------------------------

TEST(CopyNotZero, copies_where_the_condition_is_not_zero)
{
    auto op = GetDataProcessing_copy_not_zero(-1, -2, -3);
    struct Case {
        float cond;
        std::uint8_t want;
    };
    // Minus zero compares equal to zero and keeps the 9 already in out; NaN compares unequal, so
    // it copies just as 0.5 does. The source 32896 is 128 * 257 and narrows to exactly 128.
    const Case cases[] = {{0.0f, 9}, {-0.0f, 9}, {kNaN, 128}, {0.5f, 128}};
    for (const Case& c : cases) {
        std::uint8_t out = 9;
        const std::uint16_t src = 32896;
        op->Do(&out, &src, &c.cond, Tavno::Detail::SizeT<int>(1, 1), 0);
        EXPECT_EQ(out, c.want) << c.cond;
    }
    // 16-bit to 8-bit is (x + 127) / 257: 386 gives 1 (with + 128 it would give 2).
    auto n = GetDataProcessing_copy_not_zero(-1, -2, -1);
    EXPECT_EQ(applyDo<std::uint8_t>(*n, std::uint16_t(386), std::uint8_t(1)), 1);
    // 129 is just over half of 257 and still gives 0, because 129 + 127 is 256, one short of a
    // full step.
    EXPECT_EQ(applyDo<std::uint8_t>(*n, std::uint16_t(129), std::uint8_t(1)), 0);
    auto f = GetDataProcessing_copy_not_zero(-1, -3, -1);
    EXPECT_EQ(applyDo<std::uint8_t>(*f, 0.5f, std::uint8_t(1)), 128);
    EXPECT_EQ(applyDo<std::uint8_t>(*f, 1.5f, std::uint8_t(1)), 255); // clamped
}

TEST(CopyNotZero, hints_look_at_the_condition_only)
{
    auto op = GetDataProcessing_copy_not_zero(-1, -1, -1);
    const std::uint8_t zero = 0, one = 1;
    // Input one plays no part: null, for a varying source, still gives 1 under a uniform nonzero
    // mask. A varying mask gives 0, since its elements must then be tested one by one.
    EXPECT_EQ(op->MonotoneHint(nullptr, &one), 1);
    EXPECT_EQ(op->MonotoneHint(&one, &one), 1);
    EXPECT_EQ(op->MonotoneHint(&one, &zero), -2);
    EXPECT_EQ(op->MonotoneHint(&one, nullptr), 0);
}

TEST(CopyNotZero, driven_over_channels_keeps_the_result_where_the_mask_is_zero)
{
    std::vector<std::uint8_t> src, mask;
    DataChannel s = patchyChannel<std::uint8_t>(130, 100, -1, 31, src);
    DataChannel m = patchyChannel<std::uint8_t>(130, 100, -1, 32, mask);
    // Scattered zeros send mixed pieces through the element loop; the rectangle filled below
    // covers one whole tile, to reach the hint that keeps the result.
    for (std::size_t i = 0; i < mask.size(); i += 3)
        mask[i] = 0;
    writeAll(m, mask);
    const std::uint8_t zero = 0;
    m.fillRect(Rect{64, 0, 128, 64}, &zero);
    // Read back because fillRect changed the channel but not the vector, and the check at the end
    // takes its condition from the vector.
    mask = readAll<std::uint8_t>(m);
    DataChannel out(Size(130, 100), -2);
    std::vector<std::uint16_t> before(130 * 100);
    for (std::size_t i = 0; i < before.size(); ++i)
        before[i] = std::uint16_t(i * 13);
    writeAll(out, before);
    auto op = GetDataProcessing_copy_not_zero(-2, -1, -1);
    DataProcessingResult res;
    res.channel = &out;
    res.region = out.rect();
    DataProcessing(*op, res, DataProcessingArgument{&s, {0, 0}}, DataProcessingArgument{&m, {0, 0}});
    const std::vector<std::uint16_t> got = readAll<std::uint16_t>(out);
    // Widening from 8 to 16 bits multiplies by 257, so 255 becomes 65535.
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], mask[i] ? src[i] * 257 : before[i]) << i;
}

// ---- alpha blend ---------------------------------------------------------------------------

template <int R, int A, int B>
DataProcessing_alpha_blend<R, A, B>* asBlend(const Tavno::SmartPtr<BaseDataProcessing>& p)
{
    // The cast is unchecked, so R, A and B must repeat the numbers given to the factory.
    return static_cast<DataProcessing_alpha_blend<R, A, B>*>(p.get());
}

TEST(AlphaBlend, coefficient_one_unites_the_coverages)
{
    auto p = GetDataProcessing_alpha_blend(-1, -1, -1);
    EXPECT_TRUE(p->ForceMonotoneHint());
    // A new blend has coefficient 1. With both inputs varying nothing can be skipped, yet the hint
    // selects loop 2 for the plain union, which is why it has to be forced.
    EXPECT_EQ(p->MonotoneHint(nullptr, nullptr), 0);
    EXPECT_EQ((asBlend<-1, -1, -1>(p)->fastMode), 2);
    // 128 + 128 - 128 * 128 / 255 is 191.75, which rounds to 192.
    EXPECT_EQ(applyDo<std::uint8_t>(*p, std::uint8_t(128), std::uint8_t(128)), 192);
    EXPECT_EQ((asBlend<-1, -1, -1>(p)->fastMode), 0);

    auto f = GetDataProcessing_alpha_blend(-1, -3, -3);
    EXPECT_EQ(applyDo<std::uint8_t>(*f, 0.5f, 0.5f), 191); // 0.75 -> 191.25
    auto ff = GetDataProcessing_alpha_blend(-3, -3, -3);
    EXPECT_EQ(applyDo<float>(*ff, 0.5f, 0.5f), 0.75f);
}

TEST(AlphaBlend, coefficient_setting_in_each_working_type)
{
    struct Case {
        float c;
        int k8;
        int k16;
        float kf;
    };
    // The result is uint8 in all three operations, so the scale of typedCoeff follows the wider
    // input: 0.5 is 127.5, rounded to 128, at 8 bits and 32768 at 16. The small 0.001 is 0.255 at
    // 8 bits and vanishes, but 65.535 at 16 bits and becomes 66.
    const Case cases[] = {{0.5f, 128, 32768, 0.5f}, {-0.2f, 0, 0, 0.0f}, {1.7f, 255, 65535, 1.0f}, {0.001f, 0, 66, 0.001f}};
    for (const Case& c : cases) {
        auto a = GetDataProcessing_alpha_blend(-1, -1, -1);
        auto b = GetDataProcessing_alpha_blend(-1, -2, -1);
        auto f = GetDataProcessing_alpha_blend(-1, -1, -3);
        a->SetMasterCoeff(c.c);
        b->SetMasterCoeff(c.c);
        f->SetMasterCoeff(c.c);
        EXPECT_EQ((asBlend<-1, -1, -1>(a)->typedCoeff), c.k8) << c.c;
        EXPECT_EQ((asBlend<-1, -2, -1>(b)->typedCoeff), c.k16) << c.c;
        EXPECT_EQ((asBlend<-1, -1, -3>(f)->typedCoeff), c.kf) << c.c;
        // Clamping touches typedCoeff alone; -0.2 and 1.7 can be read back as given.
        EXPECT_EQ(a->masterCoeff, c.c);
    }
}

TEST(AlphaBlend, hints_and_the_loops_they_choose)
{
    const std::uint8_t zero = 0, full = 255, b200 = 200, b1 = 1, some = 77;
    struct Case {
        float coeff;
        const std::uint8_t* a;
        const std::uint8_t* b;
        int hint;
        int mode; // -1: left unchanged (starts at 9)
    };
    // A zero coefficient, a zero top or a full base leaves input one as it is. At coefficient 1 a
    // zero base or a full top gives input two. Over a zero base only the scaled top remains: loop
    // 4 if it varies, loop 3 if it is uniform, where 200 * 128 / 255 gives 100. Loop 1 serves
    // other uniform tops; with both inputs varying, loop 2 serves coefficient 1 and loop 0 serves
    // 0.5.
    const Case cases[] = {
        {0.0f, &some, nullptr, 1, -1},
        {0.5f, &full, nullptr, 1, -1},
        {0.5f, &zero, nullptr, 0, 4},
        {0.5f, &zero, &b200, -1, 3}, // 100 differs from 200
        {1.0f, &zero, &b200, 2, -1}, // 200 scales to itself
        {1.0f, nullptr, nullptr, 0, 2},
        {0.5f, nullptr, nullptr, 0, 0},
        {0.5f, nullptr, &zero, 1, -1},
        {1.0f, nullptr, &full, 2, -1},
        {0.5f, nullptr, &full, 0, 1},
        {0.5f, &some, &b1, -1, 1},
    };
    for (const Case& c : cases) {
        auto p = GetDataProcessing_alpha_blend(-1, -1, -1);
        p->SetMasterCoeff(c.coeff);
        // 9 is none of the loops 0 to 4, so it shows whether the hint wrote the field. Answers 1
        // and 2 take an input unchanged and select no loop.
        asBlend<-1, -1, -1>(p)->fastMode = 9;
        EXPECT_EQ(p->MonotoneHint(c.a, c.b), c.hint) << c.coeff;
        EXPECT_EQ((asBlend<-1, -1, -1>(p)->fastMode), c.mode == -1 ? 9 : c.mode) << c.coeff;
    }
}

TEST(AlphaBlend, uniform_zero_base_with_scaled_top_fills_with_the_scaled_value)
{
    auto p = GetDataProcessing_alpha_blend(-1, -1, -1);
    p->SetMasterCoeff(0.5f);
    const std::uint8_t zero = 0, b200 = 200;
    // This call also selects loop 3 for the Do below; without it Do would run loop 0.
    ASSERT_EQ(p->MonotoneHint(&zero, &b200), -1);
    EXPECT_EQ(applyDo<std::uint8_t>(*p, zero, b200), 100);
}

TEST(AlphaBlend, a_uniform_top_scales_at_eight_bits_while_a_varying_one_does_not)
{
    // K = 128, A = 0 in a varying tile, B = 1: loop 0 gives 0, loop 1 (B uniform) gives 1.
    auto p = GetDataProcessing_alpha_blend(-1, -1, -1);
    p->SetMasterCoeff(0.5f);
    EXPECT_EQ(applyDo<std::uint8_t>(*p, std::uint8_t(0), std::uint8_t(1)), 0);
    const std::uint8_t one = 1;
    // The operands stay the same, but the hint is now told that B is uniform. Loop 1 rounds the
    // scaled B first: 1 * 128 / 255 is 0.502 and becomes 1 before it meets A.
    ASSERT_EQ(p->MonotoneHint(nullptr, &one), 0);
    EXPECT_EQ(applyDo<std::uint8_t>(*p, std::uint8_t(0), std::uint8_t(1)), 1);
}

TEST(AlphaBlend, every_do_resets_the_mode_even_without_elements)
{
    auto p = GetDataProcessing_alpha_blend(-2, -2, -1);
    p->SetMasterCoeff(0.5f);
    EXPECT_EQ(p->MonotoneHint(nullptr, nullptr), 0);
    const std::uint8_t zero = 0;
    // Set by hand because the hint chose loop 0, which could not show a reset. The size is 0 wide
    // and 5 high, so the reset must not depend on an element being handled.
    asBlend<-2, -2, -1>(p)->fastMode = 3;
    std::uint16_t out = 0;
    p->Do(&out, &out, &zero, Tavno::Detail::SizeT<int>(0, 5), 0);
    EXPECT_EQ((asBlend<-2, -2, -1>(p)->fastMode), 0);
}

TEST(AlphaBlend, zero_coefficient_copies_input_one_over_a_whole_run)
{
    std::vector<std::uint8_t> fa, fb;
    DataChannel a = patchyChannel<std::uint8_t>(100, 70, -1, 41, fa);
    DataChannel b = patchyChannel<std::uint8_t>(100, 70, -1, 42, fb);
    DataChannel out(Size(100, 70), -3);
    auto p = GetDataProcessing_alpha_blend(-3, -1, -1);
    p->SetMasterCoeff(0.0f);
    DataProcessingResult res;
    res.channel = &out;
    res.region = out.rect();
    DataProcessing(*p, res, DataProcessingArgument{&a, {0, 0}}, DataProcessingArgument{&b, {0, 0}});
    const std::vector<float> got = readAll<float>(out);
    // The comparison is exact, so the expected value multiplies by the reciprocal; dividing by 255
    // could differ in the last bit.
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], float(fa[i]) * (1.0f / 255.0f)) << i;
}

// ---- interpolation ------------------------------------------------------------------------

TEST(Interpolate, worked_values)
{
    auto p = GetDataProcessing_ipol(-1, -1, -1); // k 0.5
    EXPECT_EQ(applyDo<std::uint8_t>(*p, std::uint8_t(0), std::uint8_t(255)), 128);
    auto q = GetDataProcessing_ipol(-2, -2, -2);
    // The falling and rising pairs must agree. A difference taken in an unsigned type would wrap
    // for 1000 down to 0.
    EXPECT_EQ(applyDo<std::uint16_t>(*q, std::uint16_t(1000), std::uint16_t(0)), 500);
    EXPECT_EQ(applyDo<std::uint16_t>(*q, std::uint16_t(0), std::uint16_t(1000)), 500);
    auto f = GetDataProcessing_ipol(-3, -3, -3);
    f->SetMasterCoeff(0.25f);
    EXPECT_EQ(applyDo<float>(*f, 0.0f, 1.0f), 0.25f);
}

TEST(Interpolate, end_coefficients_settle_every_piece_by_hint)
{
    auto p = GetDataProcessing_ipol(-1, -1, -2);
    EXPECT_FALSE(p->ForceMonotoneHint());
    // The hint's pointers carry no type of their own, so a and b must have the input types named
    // in the factory call.
    const std::uint8_t a = 3;
    const std::uint16_t b = 4;
    EXPECT_EQ(p->MonotoneHint(&a, &b), -1);
    EXPECT_EQ(p->MonotoneHint(&a, nullptr), 0);
    p->SetMasterCoeff(0.0f);
    EXPECT_TRUE(p->ForceMonotoneHint());
    // At 0 or 1 the result is one of the inputs whatever they hold, so the hint works with null
    // for both. At 0.5 it helps only when both are uniform.
    EXPECT_EQ(p->MonotoneHint(nullptr, nullptr), 1);
    p->SetMasterCoeff(1.0f);
    EXPECT_TRUE(p->ForceMonotoneHint());
    EXPECT_EQ(p->MonotoneHint(nullptr, nullptr), 2);
}

// ---- saturated addition -------------------------------------------------------------------

template <int R, int A, int B>
DataProcessing_add_sat<R, A, B>* asAddSat(const Tavno::SmartPtr<BaseDataProcessing>& p)
{
    return static_cast<DataProcessing_add_sat<R, A, B>*>(p.get());
}

TEST(AddSaturated, worked_values)
{
    auto p = GetDataProcessing_add_sat(-1, -1, -1);
    EXPECT_EQ(applyDo<std::uint8_t>(*p, std::uint8_t(200), std::uint8_t(100)), 255);
    p->SetMasterCoeff(0.5f);
    // Picks loop 2, the scaled sum, for the next Do: 100 * 128 / 255 gives 50, and 200 + 50 stays
    // below the limit.
    ASSERT_EQ(p->MonotoneHint(nullptr, nullptr), 0);
    EXPECT_EQ((asAddSat<-1, -1, -1>(p)->fastMode), 2);
    EXPECT_EQ(applyDo<std::uint8_t>(*p, std::uint8_t(200), std::uint8_t(100)), 250);

    auto f = GetDataProcessing_add_sat(-3, -3, -3);
    EXPECT_EQ(applyDo<float>(*f, 0.7f, 0.6f), 1.0f);
    EXPECT_EQ(applyDo<float>(*f, -0.2f, 0.1f), 0.0f);
    // The sum 80000 must saturate before it is narrowed; wrapped to 16 bits it would be 14464 and
    // come out as 56.
    auto w = GetDataProcessing_add_sat(-1, -2, -2);
    EXPECT_EQ(applyDo<std::uint8_t>(*w, std::uint16_t(40000), std::uint16_t(40000)), 255);
}

TEST(AddSaturated, hints_and_the_loops_they_choose)
{
    const std::uint8_t zero = 0, some = 77;
    struct Case {
        float coeff;
        const std::uint8_t* a;
        const std::uint8_t* b;
        int hint;
        int mode; // -1: unchanged (starts at 9)
    };
    // Loop 0 is the plain sum at coefficient 1, loop 1 the scaled top over a zero base, loop 2 the
    // scaled sum. A zero base gives input two only at coefficient 1, since at 0.5 the top must
    // still be scaled. Uniform pairs use the same loops as varying ones and differ only in the
    // answer -1.
    const Case cases[] = {
        {1.0f, &zero, nullptr, 2, -1},  {1.0f, nullptr, &zero, 1, -1}, {1.0f, &some, &some, -1, 0},
        {1.0f, nullptr, nullptr, 0, 0}, {0.0f, nullptr, nullptr, 1, -1}, {0.5f, nullptr, &zero, 1, -1},
        {0.5f, &zero, nullptr, 0, 1},   {0.5f, &zero, &some, -1, 1},    {0.5f, &some, nullptr, 0, 2},
        {0.5f, &some, &some, -1, 2},
    };
    for (const Case& c : cases) {
        auto p = GetDataProcessing_add_sat(-1, -1, -1);
        p->SetMasterCoeff(c.coeff);
        asAddSat<-1, -1, -1>(p)->fastMode = 9;
        EXPECT_EQ(p->MonotoneHint(c.a, c.b), c.hint) << c.coeff;
        EXPECT_EQ((asAddSat<-1, -1, -1>(p)->fastMode), c.mode == -1 ? 9 : c.mode) << c.coeff;
    }
}

TEST(AddSaturated, zero_base_loop_gives_the_scaled_top_and_forcing_follows_the_coefficient)
{
    auto p = GetDataProcessing_add_sat(-1, -1, -1);
    EXPECT_FALSE(p->ForceMonotoneHint());
    p->SetMasterCoeff(0.5f);
    // At coefficient 1 the default loop 0 is already right, so nothing is forced. At 0.5 a scaled
    // loop has to be selected, and at 0 the hint settles the piece by itself.
    EXPECT_TRUE(p->ForceMonotoneHint());
    const std::uint8_t zero = 0;
    ASSERT_EQ(p->MonotoneHint(&zero, nullptr), 0);
    EXPECT_EQ(applyDo<std::uint8_t>(*p, std::uint8_t(0), std::uint8_t(200)), 100);
    EXPECT_EQ((asAddSat<-1, -1, -1>(p)->fastMode), 0);
    auto f = GetDataProcessing_add_sat(-1, -1, -3);
    f->SetMasterCoeff(0.0f);
    EXPECT_TRUE(f->ForceMonotoneHint());
}

TEST(AddSaturated, driver_run_with_half_coefficient_matches_the_formula)
{
    std::vector<std::uint8_t> fa, fb;
    DataChannel a = patchyChannel<std::uint8_t>(140, 90, -1, 51, fa);
    DataChannel b = patchyChannel<std::uint8_t>(140, 90, -1, 52, fb);
    DataChannel out(Size(140, 90), -1);
    auto p = GetDataProcessing_add_sat(-1, -1, -1);
    p->SetMasterCoeff(0.5f);
    DataProcessingResult res;
    res.channel = &out;
    res.region = out.rect();
    DataProcessing(*p, res, DataProcessingArgument{&a, {0, 0}}, DataProcessingArgument{&b, {0, 0}});
    const std::vector<std::uint8_t> got = readAll<std::uint8_t>(out);
    for (std::size_t i = 0; i < got.size(); ++i) {
        // The top is scaled and rounded before the addition: 100 gives 12927 / 255 = 50, and over
        // a base of 230 the sum 280 is cut to 255.
        const unsigned t = (fb[i] * 128u + 127u) / 255u;
        ASSERT_EQ(got[i], std::min(255u, fa[i] + t)) << i;
    }
}

} // namespace
