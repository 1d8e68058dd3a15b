#include "colour/ChromaticAdaptation.h"
#include "colour/ColourSpaces.h"
#include "colour/Matrix.h"
#include "colour/Profile.h"
#include "colour/WhitePointIdentification.h"

#include "TestSupport.h"

#include <lcms2.h>

#include <cmath>
#include <limits>

using namespace Tavno::CMM;
using ColourTest::Random;

TEST(Matrix, inverse_times_matrix_is_the_identity)
{
    Random rnd(9);
    for (int i = 0; i < 500; ++i) {
        mat33real_t m;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = float(rnd.Uniform(-2, 2));
        mat33real_t inv;
        if (!m.InverseTo(inv))
            continue;
        const mat33real_t p = m * inv;
        double det = std::fabs(double(m[0][0]) * (double(m[1][1]) * m[2][2] - double(m[1][2]) * m[2][1])
                               - double(m[0][1]) * (double(m[1][0]) * m[2][2] - double(m[1][2]) * m[2][0])
                               + double(m[0][2]) * (double(m[1][0]) * m[2][1] - double(m[1][1]) * m[2][0]));
        if (det < 0.05)
            continue; // badly conditioned: float products lose too much
        EXPECT_TRUE(p.IsEqual(mat33real_t::Identity(), 1e-4f)) << i;
    }
}

TEST(Matrix, singular_matrices_are_refused)
{
    mat33real_t zeroRow{{{1, 2, 3}, {0, 0, 0}, {4, 5, 6}}};
    mat33real_t dependent{{{1, 2, 3}, {2, 4, 6}, {0, 1, 1}}};
    mat33real_t out;
    EXPECT_FALSE(zeroRow.InverseTo(out));
    EXPECT_FALSE(dependent.InverseTo(out));
    ASSERT_TRUE(mat33real_t::Identity().InverseTo(out));
    EXPECT_TRUE(out.IsEqual(mat33real_t::Identity(), 0.0f));
}

TEST(Matrix, fixed_point_conversion_rounds_halves_away_from_zero)
{
    const struct {
        float real;
        std::int32_t fixed;
    } cases[] = {{0.5f, 32768}, {-0.5f, -32768}, {1.0f / 131072.0f, 1}, {-1.0f / 131072.0f, -1}, {1.0f, 65536}, {-2.25f, -147456}};
    for (const auto& c : cases) {
        mat33real_t r = mat33real_t::Identity();
        r[1][2] = c.real;
        mat33fixed_t f;
        f = r;
        EXPECT_EQ(f[1][2].v, c.fixed) << c.real;
        EXPECT_EQ(f[0][0].v, 65536);
    }
}

TEST(Matrix, fixed_point_products_floor_after_adding_one_half)
{
    Random rnd(4);
    for (int i = 0; i < 10000; ++i) {
        const std::int32_t a = std::int32_t(rnd.Next()) - (1 << 30), b = std::int32_t(rnd.Next() % 400000) - 200000;
        fixed15_16_t x{a};
        x *= fixed15_16_t{b};
        const double expected = std::floor((double(a) * double(b) + 32768.0) / 65536.0);
        ASSERT_EQ(x.v, std::int32_t(std::int64_t(expected))) << a << " " << b;
    }
    mat33fixed_t m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c].v = std::int32_t(rnd.Next() % 200000) - 100000;
    for (int i = 0; i < 1000; ++i) {
        const vec3fixed_t v{{{std::int32_t(rnd.Next() % 140000)}, {std::int32_t(rnd.Next() % 140000)}, {-std::int32_t(rnd.Next() % 140000)}}};
        const vec3fixed_t r = m * v;
        for (int k = 0; k < 3; ++k) {
            const double s = double(m[k][0].v) * v[0].v + double(m[k][1].v) * v[1].v + double(m[k][2].v) * v[2].v;
            ASSERT_EQ(r[k].v, std::int32_t(std::floor((s + 32768.0) / 65536.0)));
        }
    }
}

TEST(ColourSpaces, signature_tables)
{
    EXPECT_EQ(ColorSpace_CMM2ICC(eCS_Gray1), icSigGrayData);
    EXPECT_EQ(ColorSpace_CMM2ICC(eCS_RGB1), icSigRgbData);
    EXPECT_EQ(ColorSpace_CMM2ICC(eCS_CMYK), icSigCmykData);
    EXPECT_EQ(ColorSpace_CMM2ICC(eCS_MCHF), icSigMCHFData);
    EXPECT_EQ(ColorSpace_CMM2ICC(eColorSpace(0)), icMaxEnumData);
    EXPECT_EQ(ColorSpace_CMM2ICC(eColorSpace(25)), icMaxEnumData);

    const struct {
        icColorSpaceSignature sig;
        int code, channels;
    } cases[] = {
        {icSigGrayData, 5, 1}, {icSigRgbData, 6, 3}, {icSigXYZData, 3, 3}, {icSigLabData, 4, 3},
        {icSigCmykData, 8, 4}, {icSigCmyData, 7, 3}, {icSigLuvKData, 11, 4}, {icSigYxyData, 14, 3},
        {icSig2colorData, 0, 2}, {icSig4colorData, 0, 4}, {icSig5colorData, 0, 5}, {icSigMCH5Data, 0, 5},
        {icSig6colorData, 15, 6}, {icSigMCH6Data, 15, 6}, {icSig15colorData, 24, 15}, {icSigMCHFData, 24, 15},
        {icColorSpaceSignature(MakeSignature("ABCD")), 0, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorSpace_ICC2CMM(c.sig), c.code) << std::hex << c.sig;
        EXPECT_EQ(ChannelsOf(c.sig), c.channels) << std::hex << c.sig;
    }
}

TEST(ColourSpaces, endpoints_by_space)
{
    const std::uint16_t* white = nullptr;
    const std::uint16_t* black = nullptr;
    ASSERT_EQ(EndPointsBySpace(icSigLabData, &white, &black), 3);
    EXPECT_EQ(white[0], 65280);
    EXPECT_EQ(white[1], 32768);
    EXPECT_EQ(black[0], 0);
    EXPECT_EQ(black[2], 32768);
    ASSERT_EQ(EndPointsBySpace(icSigCmykData, &white, &black), 4);
    EXPECT_EQ(white[3], 0);
    EXPECT_EQ(black[3], 65535);

    const std::uint16_t* untouched = reinterpret_cast<const std::uint16_t*>(&white);
    const std::uint16_t* w2 = untouched;
    const std::uint16_t* b2 = untouched;
    EXPECT_EQ(EndPointsBySpace(icSigXYZData, &w2, &b2), 0);
    EXPECT_EQ(w2, untouched);
    EXPECT_EQ(b2, untouched);
    b2 = nullptr;
    EXPECT_EQ(EndPointsBySpace(icSigGrayData, nullptr, &b2), 1);
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2[0], 0);
}

TEST(ChromaticAdaptation, bradford_adaptation_agrees_with_littlecms)
{
    Random rnd(21);
    const sCIEXYZ whites[] = {{0.9505f, 1.0f, 1.089f}, {1.0985f, 1.0f, 0.3558f}, {0.9807f, 1.0f, 1.1822f}};
    for (const sCIEXYZ& src : whites) {
        for (int i = 0; i < 200; ++i) {
            const sCIEXYZ v{float(rnd.Uniform(0, 1)), float(rnd.Uniform(0, 1)), float(rnd.Uniform(0, 1))};
            sCIEXYZ out;
            ASSERT_TRUE(AdaptToIlluminant(out, src, kD50XYZ, v));
            cmsCIEXYZ ref;
            const cmsCIEXYZ s{src.X, src.Y, src.Z}, d{kD50XYZ.X, kD50XYZ.Y, kD50XYZ.Z}, in{v.X, v.Y, v.Z};
            ASSERT_TRUE(cmsAdaptToIlluminant(&ref, &s, &d, &in));
            ASSERT_NEAR(out.X, ref.X, 1e-5);
            ASSERT_NEAR(out.Y, ref.Y, 1e-5);
            ASSERT_NEAR(out.Z, ref.Z, 1e-5);
        }
    }
    mat33real_t same;
    ASSERT_TRUE(AdaptationMatrix(same, kD50XYZ, kD50XYZ));
    EXPECT_TRUE(same.IsEqual(mat33real_t::Identity(), 1e-6f));
    sCIEXYZ white;
    AdaptToIlluminant(white, sCIEXYZ{0.9505f, 1.0f, 1.089f}, kD50XYZ, sCIEXYZ{0.9505f, 1.0f, 1.089f});
    EXPECT_NEAR(white.X, 0.9642, 1e-5);
    EXPECT_NEAR(white.Y, 1.0, 1e-5);
    EXPECT_NEAR(white.Z, 0.8249, 1e-5);
}

TEST(ChromaticAdaptation, singular_cone_matrix_leaves_the_output_alone)
{
    const mat33real_t singular{{{1, 1, 1}, {1, 1, 1}, {0, 0, 1}}};
    mat33real_t out = mat33real_t::Diagonal(7, 7, 7);
    EXPECT_FALSE(AdaptationMatrix(out, kD50XYZ, sCIEXYZ{0.95f, 1.0f, 1.09f}, &singular));
    EXPECT_EQ(out[0][0], 7.0f);
}

TEST(ChromaticAdaptation, rgb_to_xyz_matrix_maps_rgb_white_to_the_white)
{
    const sCIExyYTriple primaries = {{0.64f, 0.33f, 1}, {0.30f, 0.60f, 1}, {0.15f, 0.06f, 1}};
    const sCIExyY white = {0.3127f, 0.3290f, 1};
    mat33real_t m;
    ASSERT_TRUE(BuildRGB2XYZ_TransferMatrix(m, white, primaries));
    const double wx = 0.3127 / 0.3290, wz = (1 - 0.3127 - 0.3290) / 0.3290;
    EXPECT_NEAR(m[0][0] + m[0][1] + m[0][2], wx, 1e-5);
    EXPECT_NEAR(m[1][0] + m[1][1] + m[1][2], 1.0, 1e-5);
    EXPECT_NEAR(m[2][0] + m[2][1] + m[2][2], wz, 1e-5);
    // Each column keeps the chromaticity of its primary.
    for (int j = 0; j < 3; ++j) {
        const sCIExyY& p = j == 0 ? primaries.red : (j == 1 ? primaries.green : primaries.blue);
        const double sum = double(m[0][j]) + m[1][j] + m[2][j];
        EXPECT_NEAR(m[0][j] / sum, p.x, 1e-5);
        EXPECT_NEAR(m[1][j] / sum, p.y, 1e-5);
    }
    // The well-known sRGB luminance weights.
    EXPECT_NEAR(m[1][0], 0.2126, 2e-4);
    EXPECT_NEAR(m[1][1], 0.7152, 2e-4);
    EXPECT_NEAR(m[1][2], 0.0722, 2e-4);

    const sCIExyYTriple same = {primaries.red, primaries.red, primaries.red};
    mat33real_t untouched = mat33real_t::Identity();
    EXPECT_FALSE(BuildRGB2XYZ_TransferMatrix(untouched, white, same));

    ASSERT_TRUE(AdaptMatrixToD50(m, white));
    EXPECT_NEAR(m[0][0] + m[0][1] + m[0][2], 0.9642, 1e-4);
    EXPECT_NEAR(m[1][0] + m[1][1] + m[1][2], 1.0, 1e-4);
    EXPECT_NEAR(m[2][0] + m[2][1] + m[2][2], 0.8249, 1e-4);
    ASSERT_TRUE(AdaptMatrixFromD50(m, white));
    EXPECT_NEAR(m[0][0] + m[0][1] + m[0][2], wx, 1e-4);
}

TEST(ChromaticAdaptation, whites_and_primaries_without_a_finite_matrix_give_none)
{
    // A file's chromaticities (a PNG's cHRM, a Radiance header) can put the white on y = 0
    // or be no numbers at all: every column of the matrix would then be scaled by NaN.
    const sCIExyYTriple primaries = {{0.64f, 0.33f, 1}, {0.30f, 0.60f, 1}, {0.15f, 0.06f, 1}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        sCIExyY white;
        sCIExyYTriple primaries;
    } cases[] = {
        {"white on y = 0", {0.3127f, 0.0f, 1}, primaries},
        {"white at the origin", {0.0f, 0.0f, 1}, primaries},
        {"white x not a number", {nan, 0.3290f, 1}, primaries},
        {"infinite white x", {inf, 0.3290f, 1}, primaries},
        {"blue x not a number", {0.3127f, 0.3290f, 1}, {primaries.red, primaries.green, {nan, 0.06f, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mat33real_t untouched = mat33real_t::Diagonal(7, 7, 7);
        EXPECT_FALSE(BuildRGB2XYZ_TransferMatrix(untouched, c.white, c.primaries));
        EXPECT_EQ(untouched[0][0], 7.0f);
        EXPECT_EQ(untouched[1][0], 0.0f);
        EXPECT_FALSE(cProfile::CreateRGB(&c.white, &c.primaries, nullptr));
    }
}

TEST(WhitePointIdentification, named_whites_and_correlated_temperatures)
{
    const struct {
        sCIExyY white;
        const char* shortName;
    } named[] = {
        {{0.3127f, 0.3291f, 1}, "D65 (daylight)"},
        {{0.4476f, 0.4074f, 1}, "CIE illuminant A"},
        {{0.3101f, 0.3162f, 1}, "CIE illuminant C"},
        {{0.3457f, 0.3585f, 1}, "D50"},
    };
    for (const auto& c : named) {
        EXPECT_EQ(ShortIdentifyWhitePoint(c.white), QString::fromLatin1(c.shortName));
        EXPECT_EQ(IdentifyWhitePoint(c.white), QStringLiteral("WhitePoint : ") + QString::fromLatin1(c.shortName));
    }

    // Whites off the table: the temperature of Robertson's method, as LittleCMS finds it.
    const sCIExyY others[] = {{1.0f / 3, 1.0f / 3, 1}, {0.30f, 0.30f, 1}, {0.40f, 0.38f, 1}, {0.26f, 0.25f, 1}};
    for (const sCIExyY& w : others) {
        double t = 0;
        const cmsCIExyY ref{w.x, w.y, 1.0};
        ASSERT_TRUE(cmsTempFromWhitePoint(&t, &ref));
        const QString shortName = ShortIdentifyWhitePoint(w);
        ASSERT_TRUE(shortName.endsWith(QLatin1Char('K'))) << qPrintable(shortName);
        EXPECT_NEAR(shortName.chopped(1).toDouble(), t, 1.0) << qPrintable(shortName);
        EXPECT_EQ(IdentifyWhitePoint(w), QStringLiteral("White point near %1").arg(shortName));
    }

    const sCIExyY far = {0.9f, 0.05f, 1.0f};
    EXPECT_EQ(ShortIdentifyWhitePoint(far), QString());
    EXPECT_EQ(IdentifyWhitePoint(far), QStringLiteral("Unknown white point (x:0.9, y:0.05, Y:1)"));
}
