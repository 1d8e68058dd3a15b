// The connection stage between two profiles' connection spaces.
#include "colour/ChromaticAdaptation.h"
#include "colour/Conversion.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tavno::CMM;

namespace {

// Two such sides differ in nothing, so neither absolute colorimetry nor compensation has any work
// to do between them. Each test then changes just the fields it is about.
cConversion::sSide D50Side()
{
    return {sCIEXYZ{0.0f, 0.0f, 0.0f}, kD50XYZ, kD50XYZ, mat33real_t::Identity()};
}

bool Near(const mat33real_t& a, const mat33real_t& b, float tolerance)
{
    return a.IsEqual(b, tolerance);
}

} // namespace

TEST(Conversion, stages_that_change_nothing_have_no_evaluator)
{
    // One object serves all rows on purpose. The two converting rows leave an evaluator behind,
    // and the last row passes only if the next CalcEvaluator call removes it.
    cConversion c;
    const auto side = D50Side();
    struct { int in, out; bool absolute, bpc, evaluator; } cases[] = {
        {1, 1, false, false, false}, // Lab to Lab, relative
        {0, 0, false, false, false}, // XYZ to XYZ, relative
        {0, 0, true, false, false},  // absolute between equal whites
        {0, 0, false, true, false},  // compensation between equal black points
        {1, 0, false, false, true},  // Lab to XYZ always converts
        {0, 1, false, false, true},
        {0, 7, false, false, false}, // an unknown output mode
    };
    for (const auto& k : cases) {
        sCIEXYZ black = {0.01f, 0.01f, 0.01f};
        cConversion::sSide a = side, b = side;
        a.black = b.black = black;
        // Success and having an evaluator are separate answers: true without an evaluator means
        // that the values can pass through as they are.
        ASSERT_TRUE(c.CalcEvaluator(k.absolute, k.in, a, k.out, b, k.bpc, 0.0f));
        EXPECT_EQ(c.HasEvaluator(), k.evaluator) << k.in << "->" << k.out;
    }
}

TEST(Conversion, lab_white_becomes_d50_in_xyz_1_15)
{
    cConversion c;
    ASSERT_TRUE(c.CalcEvaluator(false, 1, D50Side(), 0, D50Side(), false, 0.0f));
    // This is L 100, a 0, b 0 in the version 2 encoding. On the XYZ side 32768 stands for 1.0, so
    // D50 is expected as 31595, 32768, 27030.
    const std::uint16_t white[3] = {0xFF00, 0x8000, 0x8000};
    std::uint16_t xyz[3];
    c.Eval(white, xyz);
    EXPECT_EQ(xyz[0], std::lround(0.9642 * 32768));
    EXPECT_EQ(xyz[1], 32768);
    EXPECT_EQ(xyz[2], std::lround(0.8249 * 32768));
}

TEST(Conversion, black_lab_stays_black_whatever_the_matrix)
{
    cConversion::sSide in = D50Side(), out = D50Side();
    // With these black points compensation stretches Y by 0.9959 / 0.979, about 1.017, and shifts
    // it by about -0.017. An input of zero therefore lands below zero and has to be held at black,
    // with a and b still neutral.
    in.black = {0.02f, 0.021f, 0.017f};
    out.black = {0.004f, 0.0041f, 0.0034f};
    cConversion c;
    ASSERT_TRUE(c.CalcEvaluator(false, 1, in, 1, out, true, 0.0f));
    // Compensation works on XYZ, so even Lab to Lab has to go through XYZ and back. The check
    // makes sure that this route is the one under test.
    ASSERT_EQ(c.GetEvaluator(), &cConversion::Lab2XYZ2Lab);
    const std::uint16_t black[3] = {0, 0x8000, 0x8000};
    std::uint16_t r[3];
    c.Eval(black, r);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 0x8000);
    EXPECT_EQ(r[2], 0x8000);
}

TEST(Conversion, a_matrix_doubling_x_saturates_above_the_range)
{
    // Output white half the input's in X: absolute colorimetry scales X by 2.
    cConversion::sSide in = D50Side(), out = D50Side();
    out.white = {kD50XYZ.X / 2, kD50XYZ.Y, kD50XYZ.Z};
    cConversion c;
    ASSERT_TRUE(c.CalcEvaluator(true, 0, in, 0, out, false, 1.0f));
    // The first colour is D50 itself, whose X doubles from 31595 to 63190 and still fits. In the
    // second, 40000 doubles to 80000, which must stop at 65535 and not wrap around.
    const std::uint16_t white[3] = {31595, 32768, 27030}, bright[3] = {40000, 100, 100};
    std::uint16_t r[3];
    c.Eval(white, r);
    EXPECT_EQ(r[0], 63190);
    EXPECT_EQ(r[1], 32768);
    c.Eval(bright, r);
    EXPECT_EQ(r[0], 65535);
}

TEST(Conversion, compensation_maps_black_to_black_and_keeps_the_white)
{
    cConversion::sSide in = D50Side(), out = D50Side();
    in.black = {0.05f, 0.052f, 0.043f};
    out.black = {0.01f, 0.0104f, 0.0086f};
    mat33real_t m;
    vec3real_t o;
    ASSERT_TRUE(cConversion::CompensationMatrix(in, out, m, o));
    const float b[3] = {in.black.X, in.black.Y, in.black.Z}, ob[3] = {out.black.X, out.black.Y, out.black.Z};
    const float w[3] = {kD50XYZ.X, kD50XYZ.Y, kD50XYZ.Z};
    for (int k = 0; k < 3; ++k) {
        // Each axis has its own scale and offset, fixed by two points, black and white. For Y the
        // scale is (1 - 0.0104) / (1 - 0.052), about 1.0439, and the offset about -0.0439, so
        // 0.052 maps to 0.0104 and 1 stays 1.
        EXPECT_NEAR(m[k][k] * b[k] + o[k], ob[k], 1e-6f);
        EXPECT_NEAR(m[k][k] * w[k] + o[k], w[k], 1e-6f);
    }
    // A black point on the white itself cannot be compensated: compensation is dropped.
    in.black = {kD50XYZ.X, 0.05f, 0.05f};
    // Black equal to white in X alone makes that axis divide by zero, and one such axis is enough
    // to refuse the whole matrix.
    EXPECT_FALSE(cConversion::CompensationMatrix(in, out, m, o));
    cConversion c;
    // The refusal is not an error for the caller: the stage is still set up, and between two XYZ
    // sides that leaves nothing to evaluate.
    ASSERT_TRUE(c.CalcEvaluator(false, 0, in, 0, out, true, 0.0f));
    EXPECT_FALSE(c.HasEvaluator());
}

TEST(Conversion, absolute_matrix_applies_the_input_adaptation_undone_then_the_output_one)
{
    // Two display-like sides whose media whites are D65 and A, each adapted to D50.
    const sCIEXYZ d65 = {0.9505f, 1.0f, 1.0890f}, a = {1.0985f, 1.0f, 0.3558f};
    cConversion::sSide in = D50Side(), out = D50Side();
    in.white = d65;
    out.white = a;
    ASSERT_TRUE(AdaptationMatrix(in.adaptation, d65, kD50XYZ));
    ASSERT_TRUE(AdaptationMatrix(out.adaptation, a, kD50XYZ));
    // Independently: s from the adapted whites, full form Aout * diag(s) * Ain^-1.
    const vec3real_t vin = in.adaptation * vec3real_t{{d65.X, d65.Y, d65.Z}};
    const vec3real_t vout = out.adaptation * vec3real_t{{a.X, a.Y, a.Z}};
    const mat33real_t s = mat33real_t::Diagonal(vin[0] / vout[0], vin[1] / vout[1], vin[2] / vout[2]);
    mat33real_t inInverse;
    ASSERT_TRUE(in.adaptation.InverseTo(inInverse));
    // Read from right to left: undo the input adaptation, scale between the whites, then apply the
    // output adaptation. Matrix products do not commute, so this order matters.
    const mat33real_t expected = out.adaptation * s * inInverse;

    mat33real_t full, half, diagonal;
    ASSERT_TRUE(cConversion::AbsoluteMatrix(in, out, 0.0f, full));
    // A value between the ends gives the full matrix and no blend; of the three values tried, only
    // 1 selects the diagonal form.
    ASSERT_TRUE(cConversion::AbsoluteMatrix(in, out, 0.5f, half));
    ASSERT_TRUE(cConversion::AbsoluteMatrix(in, out, 1.0f, diagonal));
    EXPECT_TRUE(Near(full, expected, 1e-5f));
    EXPECT_TRUE(Near(half, full, 0.0f));
    EXPECT_TRUE(Near(diagonal, s, 0.0f));
    // This guards the checks above: if the two forms agreed for these whites, mixing them up would
    // go unnoticed.
    EXPECT_FALSE(Near(full, s, 1e-3f));
    // With unit adaptation matrices both forms are diag(s).
    in.adaptation = out.adaptation = mat33real_t::Identity();
    ASSERT_TRUE(cConversion::AbsoluteMatrix(in, out, 0.0f, full));
    // Only the ratio of the media whites is left, about 0.865 in X and 3.06 in Z.
    EXPECT_TRUE(Near(full, mat33real_t::Diagonal(d65.X / a.X, 1.0f, d65.Z / a.Z), 1e-6f));
}

TEST(Conversion, a_singular_input_adaptation_refuses_the_absolute_stage)
{
    cConversion::sSide in = D50Side(), out = D50Side();
    // Two equal rows make the determinant zero, so the inverse that the full form needs does not
    // exist.
    in.adaptation = mat33real_t{{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}};
    cConversion c;
    EXPECT_FALSE(c.CalcEvaluator(true, 0, in, 0, out, false, 0.0f));
    // After a failure no evaluator may be left for a caller to run.
    EXPECT_FALSE(c.HasEvaluator());
    // The diagonal form needs no inverse.
    EXPECT_TRUE(c.CalcEvaluator(true, 0, in, 0, out, false, 1.0f));
}

TEST(ConversionDeathTest, an_unknown_input_mode_is_an_internal_error)
{
    cConversion c;
    // An unknown input mode ends the process, whereas the unknown output mode 7 in the first table
    // is accepted and simply gets no evaluator. The expected text is a regular expression, hence
    // the escaped parentheses.
    EXPECT_DEATH(c.CalcEvaluator(false, 2, D50Side(), 0, D50Side(), false, 0.0f), "\\(internal\\) phase error");
}
