/*
 * Checks the colour value types by running the same inputs through LittleCMS and comparing
 * results, then pins down edge cases with literal expectations. In the random loops ToCms hands
 * LittleCMS the already rounded float inputs, so a difference comes from the conversion and not
 * from the test data. Decoded colours are compared within a tolerance, while 16-bit codes must
 * match exactly. Where the two libraries differ by intent, the reference is adjusted or the input
 * range is narrowed to where they agree.
 */
#include "colour/ColourValues.h"

#include "TestSupport.h"

#include <lcms2.h>

#include <cmath>

using namespace Tavno::CMM;
using ColourTest::MessageLog;
using ColourTest::Random;

namespace {

// Widening float to double is exact, so LittleCMS starts from precisely the value our side used.
cmsCIEXYZ ToCms(const sCIEXYZ& v)
{
    return cmsCIEXYZ{v.X, v.Y, v.Z};
}

cmsCIELab ToCms(const sCIELab& v)
{
    return cmsCIELab{v.L, v.a, v.b};
}

} // namespace

TEST(ColourValues, xyz_and_lab_conversions_agree_with_littlecms_under_several_whites)
{
    Random rnd(11);
    // The second and third whites are D65 and A; together with D50 they show that the white passed
    // in is really used.
    const sCIEXYZ whites[] = {kD50XYZ, {0.9505f, 1.0f, 1.089f}, {1.0985f, 1.0f, 0.3558f}};
    for (const sCIEXYZ& white : whites) {
        const cmsCIEXYZ w = ToCms(white);
        for (int i = 0; i < 2000; ++i) {
            // The range runs from well below 216/24389 (about 0.0089), where Lab is linear, to
            // above the white, so both branches of the formula and lightness over 100 are reached.
            const sCIEXYZ xyz{float(rnd.Uniform(0.0005, 1.1)), float(rnd.Uniform(0.0005, 1.1)), float(rnd.Uniform(0.0005, 1.1))};
            sCIELab lab;
            lab.Set(xyz, white);
            cmsCIELab ref;
            const cmsCIEXYZ in = ToCms(xyz);
            cmsXYZ2Lab(&w, &ref, &in);
            ASSERT_NEAR(lab.L, ref.L, 1e-4);
            ASSERT_NEAR(lab.a, ref.a, 1e-4);
            ASSERT_NEAR(lab.b, ref.b, 1e-4);

            // This is a fresh Lab value and not the result above, so an error in one direction
            // cannot cancel an error in the other. Dark, saturated colours reach the negative
            // case: L 0 and a -100 under D50 give X of about -0.025 in LittleCMS, and 0 is
            // expected here.
            const sCIELab back{float(rnd.Uniform(0.0, 100.0)), float(rnd.Uniform(-100.0, 100.0)), float(rnd.Uniform(-100.0, 100.0))};
            sCIEXYZ x;
            x.Set(back, white);
            cmsCIEXYZ xr;
            const cmsCIELab lin = ToCms(back);
            cmsLab2XYZ(&w, &xr, &lin);
            // A negative result of the linear branch is zero here and kept by LittleCMS.
            ASSERT_NEAR(x.X, std::max(0.0, xr.X), 1e-5);
            ASSERT_NEAR(x.Y, std::max(0.0, xr.Y), 1e-5);
            ASSERT_NEAR(x.Z, std::max(0.0, xr.Z), 1e-5);
        }
    }
}

TEST(ColourValues, default_white_is_d50)
{
    sCIELab lab;
    lab.Set(kD50XYZ);
    EXPECT_NEAR(lab.L, 100.0f, 1e-4);
    EXPECT_NEAR(lab.a, 0.0f, 1e-4);
    EXPECT_NEAR(lab.b, 0.0f, 1e-4);
    // Black must come out as exact zeros, so the 16/116 offset of the linear branch has to cancel
    // without leaving a rounding residue.
    lab.Set(sCIEXYZ{0, 0, 0});
    EXPECT_EQ(lab.L, 0.0f);
    EXPECT_EQ(lab.a, 0.0f);
    EXPECT_EQ(lab.b, 0.0f);
    // Starting from ones proves that Set writes all three fields. Negative lightness must give
    // black as a whole: clamping each component separately would leave X at about 0.004, because a
    // = 20 lifts it above zero.
    sCIEXYZ xyz{1, 1, 1};
    xyz.Set(sCIELab{-1.0f, 20.0f, 20.0f});
    EXPECT_EQ(xyz.X, 0.0f);
    EXPECT_EQ(xyz.Y, 0.0f);
    EXPECT_EQ(xyz.Z, 0.0f);
}

TEST(ColourValues, lab_threshold_takes_the_linear_branch_at_exactly_t0)
{
    // This is (6/29)^3, the ratio to white at which the linear and cube root branches meet. L
    // depends on Y alone, and the white has Y = 1, so Y = t0 sits exactly on the limit.
    const float t0 = 216.0f / 24389.0f;
    sCIELab at, above;
    at.Set(sCIEXYZ{0.9642f * t0, t0, 0.8249f * t0});
    // The next float above t0 is the smallest ratio past the limit. Both branches give L = 8 here,
    // so a jump between them would show in the last two checks.
    const float tAbove = std::nextafter(t0, 1.0f);
    above.Set(sCIEXYZ{0.9642f * tAbove, tAbove, 0.8249f * tAbove});
    // f = 16/116 + 7.787037 t0 on the line, so L = 116 f - 16 = 116 * 7.787037 * t0.
    EXPECT_NEAR(at.L, 116.0f * 7.787037f * t0, 1e-4);
    EXPECT_NEAR(at.L, 8.0f, 0.01f);
    EXPECT_NEAR(above.L, 8.0f, 0.01f);
}

TEST(ColourValues, lch_conversions_agree_with_littlecms)
{
    Random rnd(5);
    for (int i = 0; i < 3000; ++i) {
        const sCIELab lab{float(rnd.Uniform(0, 100)), float(rnd.Uniform(-127, 127)), float(rnd.Uniform(-127, 127))};
        sCIELCh lch;
        lch.Set(lab);
        cmsCIELCh ref;
        const cmsCIELab in = ToCms(lab);
        cmsLab2LCh(&ref, &in);
        ASSERT_NEAR(lch.L, ref.L, 1e-4);
        ASSERT_NEAR(lch.C, ref.C, 1e-4);
        // Hue is in degrees and reaches 360, so it gets a wider tolerance than L and C.
        ASSERT_NEAR(lch.h, ref.h, 1e-3);
        ASSERT_GE(lch.h, 0.0f);
        // The upper end is exclusive: a full turn has to be reported as 0, never as 360.
        ASSERT_LT(lch.h, 360.0f);

        const sCIELCh c{float(rnd.Uniform(0, 100)), float(rnd.Uniform(0, 90)), float(rnd.Uniform(0, 360))};
        sCIELab back;
        back.Set(c);
        cmsCIELab lr;
        const cmsCIELCh cin{c.L, c.C, c.h};
        cmsLCh2Lab(&lr, &cin);
        ASSERT_NEAR(back.L, lr.L, 1e-4);
        ASSERT_NEAR(back.a, lr.a, 1e-4);
        ASSERT_NEAR(back.b, lr.b, 1e-4);
    }
    sCIELCh lch;
    // A neutral colour has no direction in the a, b plane; its hue is fixed at 0.
    EXPECT_EQ(lch.Set(sCIELab{50, 0, 0}).h, 0.0f);
    // The arctangent gives -90 degrees for this colour, and adding a full turn makes it 270.
    EXPECT_NEAR(lch.Set(sCIELab{50, 0, -10}).h, 270.0f, 1e-4);
}

TEST(ColourValues, lab_encodings_agree_with_littlecms)
{
    Random rnd(3);
    for (int i = 0; i < 5000; ++i) {
        // LittleCMS lets version 2 lightness run to 100.39; here it stops at 100 (examples below).
        const sCIELab lab{float(rnd.Uniform(-5, 100)), float(rnd.Uniform(-140, 140)), float(rnd.Uniform(-140, 140))};
        std::uint16_t v2[3], v4[3], r2[3], r4[3];
        lab.ToFixed(v2);
        lab.ToFixed_V4(v4);
        const cmsCIELab in = ToCms(lab);
        cmsFloat2LabEncodedV2(r2, &in);
        cmsFloat2LabEncoded(r4, &in);
        for (int k = 0; k < 3; ++k) {
            // Codes must be identical, not just close, so rounding has to match as well. With a
            // and b running to 140 either way, saturation at both ends is compared too.
            ASSERT_EQ(v2[k], r2[k]) << lab.L << " " << lab.a << " " << lab.b;
            ASSERT_EQ(v4[k], r4[k]) << lab.L << " " << lab.a << " " << lab.b;
        }
        // The remainder keeps the first code within 0 to 0xFF00, and 0xFF00 is lightness 100 in
        // version 2. The same three codes are then decoded under both encodings.
        const std::uint16_t code[3] = {static_cast<std::uint16_t>(rnd.Word() % 0xFF01), rnd.Word(), rnd.Word()};
        sCIELab d2, d4;
        d2.SetFromFixed(code);
        d4.SetFromFixed_V4(code);
        cmsCIELab e2, e4;
        cmsLabEncoded2FloatV2(&e2, code);
        cmsLabEncoded2Float(&e4, code);
        ASSERT_NEAR(d2.L, e2.L, 1e-4);
        ASSERT_NEAR(d2.a, e2.a, 1e-4);
        ASSERT_NEAR(d2.b, e2.b, 1e-4);
        ASSERT_NEAR(d4.L, e4.L, 1e-4);
        ASSERT_NEAR(d4.a, e4.a, 1e-4);
        ASSERT_NEAR(d4.b, e4.b, 1e-4);
    }
}

TEST(ColourValues, lab_encoding_examples)
{
    // Version 2 stores L * 652.8 and (a + 128) * 256, version 4 stores L * 655.35 and (a + 128) *
    // 257. For a = 127.9 that is 65510.4, stored as 65510, in version 2, but 65766.3 in version 4,
    // which saturates at 65535. The last two rows leave the range: L 120 stops at the code for
    // 100, while a = -130 and L = -3 stop at 0.
    struct Case {
        sCIELab lab;
        std::uint16_t v2[3], v4[3];
    } cases[] = {
        {{100, 0, 0}, {0xFF00, 0x8000, 0x8000}, {0xFFFF, 0x8080, 0x8080}},
        {{50, 127.9f, 0}, {32640, 65510, 0x8000}, {32768, 65535, 0x8080}},
        {{120, -130, 0}, {65280, 0, 0x8000}, {65535, 0, 0x8080}},
        {{-3, 0, 0}, {0, 0x8000, 0x8000}, {0, 0x8080, 0x8080}},
    };
    for (const Case& c : cases) {
        std::uint16_t v2[3], v4[3];
        c.lab.ToFixed(v2);
        c.lab.ToFixed_V4(v4);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(v2[k], c.v2[k]) << k;
            EXPECT_EQ(v4[k], c.v4[k]) << k;
        }
    }
}

TEST(ColourValues, xyz_115_encoding_agrees_with_littlecms_and_clamps)
{
    Random rnd(8);
    for (int i = 0; i < 5000; ++i) {
        // Y stays above zero because a Y that is not positive blacks out the whole colour, and the
        // upper limit stays below the largest code, 65535 / 32768. Both limits are left to the
        // table below.
        const sCIEXYZ xyz{float(rnd.Uniform(0, 1.99)), float(rnd.Uniform(0.001, 1.99)), float(rnd.Uniform(0, 1.99))};
        std::uint16_t ours[3], ref[3];
        xyz.ToFixed115(ours);
        const cmsCIEXYZ in = ToCms(xyz);
        cmsFloat2XYZEncoded(ref, &in);
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(ours[k], ref[k]);
        const std::uint16_t code[3] = {rnd.Word(), rnd.Word(), rnd.Word()};
        sCIEXYZ d;
        d.SetFromFixed115(code);
        cmsCIEXYZ e;
        cmsXYZEncoded2Float(&e, code);
        ASSERT_NEAR(d.X, e.X, 1e-6);
        ASSERT_NEAR(d.Y, e.Y, 1e-6);
        ASSERT_NEAR(d.Z, e.Z, 1e-6);
    }
    // A code is the value times 32768. In the first row each component is limited separately: 2.5
    // would be 81920 and becomes 65535, and -0.1 becomes 0. In the second row the negative Y
    // forces X and Z to 0 as well, although 0.5 alone would be 16384.
    struct Case {
        sCIEXYZ xyz;
        std::uint16_t code[3];
    } cases[] = {
        {{1.0f, 2.5f, -0.1f}, {32768, 65535, 0}},
        {{0.5f, -0.01f, 0.5f}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::uint16_t v[3];
        c.xyz.ToFixed115(v);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(v[k], c.code[k]);
    }
}

TEST(ColourValues, daylight_white_points_agree_with_littlecms)
{
    // The steps include both ends of the accepted range and fall on both sides of the change of
    // formula at 7000.
    for (int t = 4000; t <= 25000; t += 250) {
        sCIExyY ours = {0, 0, 0};
        ASSERT_TRUE(ours.SetWhitePointFromTemp(t));
        cmsCIExyY ref;
        ASSERT_TRUE(cmsWhitePointFromTemp(&ref, t));
        EXPECT_NEAR(ours.x, ref.x, 1e-6) << t;
        EXPECT_NEAR(ours.y, ref.y, 1e-6) << t;
        EXPECT_EQ(ours.Y, 1.0f);
        sCIEXYZ xyz = {0, 0, 0};
        ASSERT_TRUE(xyz.SetWhitePointFromTemp(t));
        cmsCIEXYZ rx;
        cmsxyY2XYZ(&rx, &ref);
        EXPECT_NEAR(xyz.X, rx.X, 1e-5);
        EXPECT_NEAR(xyz.Y, 1.0, 1e-6);
        EXPECT_NEAR(xyz.Z, rx.Z, 1e-5);
    }
    sCIExyY d65 = {0, 0, 0};
    d65.SetWhitePointFromTemp(6504);
    EXPECT_NEAR(d65.x, 0.3127, 1e-4);
    EXPECT_NEAR(d65.y, 0.3291, 1e-4);
}

TEST(ColourValues, white_point_outside_the_daylight_range_is_refused_unchanged)
{
    // The first two values are one kelvin outside either end. Zero matters because the formulas
    // divide by the temperature.
    for (int t : {3999, 25001, 0, -6500}) {
        MessageLog log;
        sCIExyY w = {0.1f, 0.2f, 0.3f};
        EXPECT_FALSE(w.SetWhitePointFromTemp(t));
        // Three different starting values reveal a field that was overwritten or swapped before
        // the refusal.
        EXPECT_EQ(w.x, 0.1f);
        EXPECT_EQ(w.y, 0.2f);
        EXPECT_EQ(w.Y, 0.3f);
        EXPECT_TRUE(log.Has(QStringLiteral("WhitePointFromTemp: invalid temperature\n")));
        sCIEXYZ x = {1, 2, 3};
        EXPECT_FALSE(x.SetWhitePointFromTemp(t));
        EXPECT_EQ(x.Y, 2.0f);
    }
}

TEST(ColourValues, white_point_formula_switches_between_7000_and_7001_kelvin)
{
    // 7000 uses the first cubic, 7001 the second: compare each with its formula.
    auto first = [](double t) { return -4.6070e9 / (t * t * t) + 2.9678e6 / (t * t) + 0.09911e3 / t + 0.244063; };
    auto second = [](double t) { return -2.0064e9 / (t * t * t) + 1.9018e6 / (t * t) + 0.24748e3 / t + 0.23704; };
    sCIExyY a = {0, 0, 0}, b = {0, 0, 0};
    a.SetWhitePointFromTemp(7000);
    b.SetWhitePointFromTemp(7001);
    // The tolerance must stay this tight: at 7000 the two cubics give 0.3053574 and 0.3053570,
    // less than 5e-7 apart, so a looser check would accept the wrong one.
    EXPECT_NEAR(a.x, first(7000), 1e-7);
    EXPECT_NEAR(b.x, second(7001), 1e-7);
}

TEST(ColourValues, cube_root_is_accurate_over_many_octaves)
{
    Random rnd(1);
    for (int i = 0; i < 20000; ++i) {
        // A mantissa in 0.5 to 1 with an exponent from -30 to 29 spreads the samples evenly over
        // sixty octaves, where a plain uniform draw would hardly touch small values.
        const float x = static_cast<float>(std::ldexp(rnd.Uniform(0.5, 1.0), int(rnd.Next() % 60) - 30));
        const double ref = std::cbrt(static_cast<double>(x));
        // The ratio measures relative error, so tiny and huge roots are held to the same accuracy.
        ASSERT_NEAR(CubeRoot(x) / ref, 1.0, 1e-6) << x;
    }
    EXPECT_EQ(CubeRoot(8.0f), 2.0f);
    EXPECT_EQ(CubeRoot(0.0f), 0.0f);
    // Negative input gives 0, unlike std::cbrt, which would return -1.
    EXPECT_EQ(CubeRoot(-1.0f), 0.0f);
}

TEST(ColourValues, lab_clamp_agrees_with_littlecms_desaturation)
{
    Random rnd(17);
    for (int i = 0; i < 4000; ++i) {
        sCIELab lab{float(rnd.Uniform(-5, 110)), float(rnd.Uniform(-127, 127)), float(rnd.Uniform(-127, 127))};
        // The copy has to be taken first, since Clamp changes lab in place.
        cmsCIELab ref = ToCms(lab);
        // The limits are ordered a max, a min, b max, b min, and all differ in size, so swapped
        // arguments would show. Colours outside move towards neutral at constant hue: a = 120, b =
        // 30 becomes 60, 15, not 60, 30.
        lab.Clamp(60, -50, 70, -40);
        cmsDesaturateLab(&ref, 60, -50, 70, -40);
        ASSERT_NEAR(lab.L, ref.L, 1e-4);
        ASSERT_NEAR(lab.a, ref.a, 1e-3);
        ASSERT_NEAR(lab.b, ref.b, 1e-3);
    }
}

TEST(ColourValues, lab_clamp_of_a_value_that_is_not_a_number_reports_the_angle)
{
    MessageLog log;
    // Comparisons with NaN are false, so it takes b = 300, beyond the limit of 70, to put this
    // colour outside the box. Its hue angle is then NaN as well, and b must stay as it was.
    sCIELab lab{50, std::nanf(""), 300};
    lab.Clamp(60, -50, 70, -40);
    EXPECT_TRUE(log.Has(QStringLiteral("Invalid angle\n")));
    EXPECT_EQ(lab.b, 300.0f);
}
