/*
 * Checks 16-bit curve tables and floating-point sampled curves against LittleCMS, against formulas
 * written out in the tests, and against small tables worked by hand. In a built table of n
 * entries, entry i answers the input i / (n - 1), and 65535 stands for 1.0. Curves are built from
 * a type number and parameters, with type 0 meaning a plain table; several tests depend on whether
 * the entries were altered after the build. Smoothing works in place, so inputs needed later are
 * copied first, and a message log has to exist before the call whose message it is to catch.
 */
#include "colour/GammaTable.h"
#include "colour/SampledCurve.h"

#include "TestSupport.h"

#include <lcms2.h>

#include <cmath>

using namespace Tavno::CMM;
using ColourTest::MessageLog;
using ColourTest::Random;

namespace {

// Types are numbered as in LittleCMS, a negative number being the inverse of the positive one with
// the same parameters. The list must hold every parameter its type takes (1, 3, 4, 5 or 7 for
// types 1 to 5), because LittleCMS gets a bare pointer and no length.
struct ParametricCase {
    int type;
    std::vector<double> params;
};

// In the first type 5 case the two branches meet at d = 0.08: (0.95 * 0.08 + 0.04)^2.2 is about
// 0.008746, and so is 0.1093245 * 0.08. In the lifted curve, 0.98625^2.2 is about 0.97, which with
// the 0.03 reaches 1.0 at full input.
const ParametricCase kParametric[] = {
    {1, {2.2}},
    {1, {0.45}},
    {2, {2.4, 1.1, -0.06}},
    {3, {1.8, 0.9, 0.05, 0.02}},
    {4, {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045}},
    {5, {2.2, 0.95, 0.04, 0.1093245, 0.08, 0.01, 0.01}},
    {-1, {2.2}},
    {-2, {2.4, 1.1, -0.06}},
    {-3, {1.8, 0.9, 0.05, 0.02}},
    {-4, {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045}},
    {-5, {2.2, 0.95, 0.04, 0.1093245, 0.08, 0.01, 0.01}},
    // A display curve lifted to 3 % at black, without a linear part: its inverse has nothing
    // to divide by below the lift.
    {5, {2.2, 0.98625, 0.0, 0.0, 0.0, 0.03, 0.0}},
    {-5, {2.2, 0.98625, 0.0, 0.0, 0.0, 0.03, 0.0}},
};

// Parameters are narrowed to float for the engine, while LittleCMS gets the doubles, so tiny
// differences between the two are expected. Unused slots stay zero.
cGammaTable BuildCase(const ParametricCase& c, unsigned n)
{
    float p[10] = {};
    for (std::size_t i = 0; i < c.params.size(); ++i)
        p[i] = float(c.params[i]);
    cGammaTable t;
    t.Build(n, c.type, p);
    return t;
}

// (I + lambda * D'D) z - W y for the second-difference smoother, in double.
double SmootherResidual(const std::vector<float>& w, const std::vector<float>& y, const std::vector<float>& z, double lambda)
{
    // Returns the largest absolute residual, which is zero for an exact solution. Each second
    // difference d is added back to its three entries with weights 1, -2, 1, which applies D'D
    // without storing a matrix: z = 0, 0, 1 gives d = 1 and the column 1, -2, 1. Where the weight
    // is zero the sample drops out and only the smoothness term counts.
    const int m = int(z.size());
    std::vector<double> dtdz(m, 0.0);
    for (int k = 0; k + 2 < m; ++k) {
        const double d = double(z[k]) - 2.0 * z[k + 1] + z[k + 2];
        dtdz[k] += d;
        dtdz[k + 1] -= 2.0 * d;
        dtdz[k + 2] += d;
    }
    double worst = 0.0;
    for (int i = 0; i < m; ++i)
        worst = std::max(worst, std::fabs(w[i] * (double(z[i]) - y[i]) + lambda * dtdz[i]));
    return worst;
}

} // namespace

TEST(GammaTable, parametric_builds_agree_with_littlecms_within_one_code)
{
    for (const ParametricCase& c : kParametric) {
        const unsigned n = 1024;
        const cGammaTable t = BuildCase(c, n);
        ASSERT_EQ(t.Count(), int(n));
        EXPECT_EQ(t.Type(), c.type);
        // Build has to leave the stamp equal to the checksum of the entries.
        EXPECT_EQ(t.Stamp(), t.CalcCrc32());
        cmsToneCurve* ref = cmsBuildParametricToneCurve(nullptr, c.type, c.params.data());
        ASSERT_NE(ref, nullptr);
        for (unsigned i = 0; i < n; ++i) {
            const float x = float(double(i) / (n - 1));
            const double y = cmsEvalToneCurveFloat(ref, x);
            // The reference is not limited to 0..1, so it is rounded and clamped as a table entry
            // must be. The type 2 case gives 1.04^2.4, about 1.099, at full input, which would be
            // about 72000 without the clamp.
            const double expected = std::min(65535.0, std::max(0.0, std::floor(y * 65535.0 + 0.5)));
            ASSERT_NEAR(t.Table()[i], expected, 1.0) << "type " << c.type << " entry " << i;
        }
        cmsFreeToneCurve(ref);
    }
}

TEST(GammaTable, build_counts_and_identity)
{
    const float one = 1.0f;
    cGammaTable t;
    t.Build(4096, 1, &one);
    // The expected entry is rounded half up: entry 1 is 65535 / 4095 = 16.004 and is stored as 16.
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(t.Table()[i], std::uint16_t(std::floor(i * 65535.0 / 4095.0 + 0.5)));
    EXPECT_EQ(t.Stamp(), t.CalcCrc32());
    // A request for too many entries is cut to 65530 rather than refused, and a request for none
    // gives an empty table whose stamp still matches.
    t.Build(70000, 1, &one);
    EXPECT_EQ(t.Count(), 65530);
    t.Build(0, 1, &one);
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.Stamp(), t.CalcCrc32());
}

TEST(GammaTable, stamp_crc_of_abc)
{
    // Crc32Feed takes and returns the running register, so the caller supplies the starting value
    // and does the final inversion. A change of polynomial or bit order would alter this number.
    EXPECT_EQ(~Detail::Crc32Feed(0xFFFFFFFFu, reinterpret_cast<const unsigned char*>("abc"), 3), 0x48FAE09Cu);
}

TEST(GammaTable, unchanged_parametric_curves_reverse_to_their_parametric_inverse)
{
    const float srgb[5] = {2.4f, 0.9478673f, 0.052132703f, 0.077399381f, 0.04045f};
    cGammaTable t;
    t.Build(1024, 4, srgb);
    // A count of 0 keeps the curve's own count, here 1024. The inverse carries the same parameters
    // under the negated type.
    const cGammaTable r = t.Reverse(0u);
    EXPECT_EQ(r.Type(), -4);
    EXPECT_EQ(r.Count(), 1024);
    EXPECT_EQ(r.Stamp(), r.CalcCrc32());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r.Params()[i], srgb[i]);

    // Type 5 with a != 1 and b != 0: the inverse maps y(t) back to t on both branches.
    // Discontinuous at d on purpose (f differs from e).
    const ParametricCase five = {5, {2.2, 0.95, 0.04, 0.1, 0.08, 0.01, 0.005}};
    const cGammaTable forward = BuildCase(five, 4096);
    const cGammaTable inverse = forward.Reverse(4096);
    ASSERT_EQ(inverse.Type(), -5);
    const double g = five.params[0], a = five.params[1], b = five.params[2], c = five.params[3], d = five.params[4],
                 e = five.params[5], f = five.params[6];
    // The points 0.079 and 0.081 lie on either side of the jump at d = 0.08. On the linear branch,
    // with slope 0.1, one step of the 4096-entry inverse is 1 / 4095 / 0.1, about 0.0024 of t,
    // which the tolerance of 0.004 covers.
    for (double t : {0.01, 0.05, 0.079, 0.081, 0.2, 0.5, 0.9}) {
        const double y = t >= d ? std::pow(a * t + b, g) + e : c * t + f;
        const std::uint16_t back = inverse.Eval(std::uint16_t(std::lround(y * 65535.0)));
        EXPECT_NEAR(back / 65535.0, t, 0.004) << t;
    }
}

TEST(GammaTable, changed_or_table_curves_reverse_by_lookup)
{
    const float g = 2.2f;
    cGammaTable t;
    t.Build(256, 1, &g);
    // This alters the entries after the build, so the parameters no longer describe the table and
    // Reverse must return a plain table of type 0.
    t.SlopeLimiting();
    const cGammaTable r = t.Reverse(0u);
    EXPECT_EQ(r.Type(), 0);
    // The lookup inverse brings inputs back where the curve is not flat.
    for (int i = 64; i < 256; i += 7) {
        const std::uint16_t x = std::uint16_t(std::lround(i * 65535.0 / 255.0));
        EXPECT_NEAR(r.Eval(t.Eval(x)), x, 300) << i;
    }
}

TEST(GammaTable, slope_limiting_straightens_the_start)
{
    // With 49 entries the table is too short for a straightened start and must come back
    // unchanged.
    std::vector<std::uint16_t> entries(49);
    for (int i = 0; i < 49; ++i)
        entries[i] = std::uint16_t(100 + i * 1000);
    cGammaTable short49;
    short49.Table() = entries;
    short49.SlopeLimiting();
    EXPECT_EQ(short49.Table(), entries);

    cGammaTable t;
    t.Table().resize(100);
    for (int i = 0; i < 100; ++i)
        t.Table()[i] = std::uint16_t(500 + i * 600);
    // Entry 2 of 100 stays at 1700 and the start becomes a line from zero to it: entry 0 goes from
    // 500 to 0 and entry 1 from 1100 to 850.
    t.SlopeLimiting();
    EXPECT_EQ(t.Table()[0], 0);
    EXPECT_EQ(t.Table()[1], (500 + 2 * 600) / 2); // entry 2 / 2, rounded (exact here)
    EXPECT_EQ(t.Table()[2], 500 + 2 * 600);
}

TEST(GammaTable, monotonic_and_endpoint_tests)
{
    // Equal neighbours count as monotonic, a fall does not. Proper endpoints mean exactly 0 and
    // 65535, so 1 or 65534 fails. An empty table is monotonic but has no endpoints.
    const struct {
        std::vector<std::uint16_t> t;
        bool monotonic, endpoints;
    } cases[] = {
        {{0, 5, 5, 3}, false, false},
        {{0, 5, 5, 9}, true, false},
        {{1, 100, 65535}, true, false},
        {{0, 100, 65534}, true, false},
        {{0, 30000, 65535}, true, true},
        {{}, true, false},
    };
    for (const auto& c : cases) {
        cGammaTable t;
        t.Table() = c.t;
        EXPECT_EQ(t.IsMonotonic(), c.monotonic);
        EXPECT_EQ(t.HasProperEndpoints(), c.endpoints);
    }
}

TEST(GammaTable, smoothing_solves_the_whittaker_system)
{
    Random rnd(2);
    const int n = 300;
    cSampledCurve s(n);
    std::vector<float> w(n, 1.0f);
    for (int i = 0; i < n; ++i) {
        s[i] = float(1000.0 + 60000.0 * std::pow(i / double(n - 1), 2.0) + rnd.Uniform(-800, 800));
        // A sample of -1 marks a missing value. The weight of zero mirrors that in the residual
        // check, where y still holds the -1.
        if (i % 17 == 5) {
            s[i] = -1.0f; // missing sample
            w[i] = 0.0f;
        }
    }
    const std::vector<float> y = s.Samples();
    ASSERT_TRUE(s.Smooth(5.0f));
    // The residual is small next to the sample scale (single precision solve).
    EXPECT_LT(SmootherResidual(w, y, s.Samples(), 5.0), 0.5);
    for (int i = 0; i < n; i += 17 * 3)
        EXPECT_GT(s[i + 5], -1.0f); // missing samples are filled in

    MessageLog log;
    cSampledCurve big(4097);
    EXPECT_FALSE(big.Smooth(1.0f));
    EXPECT_TRUE(log.Has(QStringLiteral("Smooth: too many points.\n")));
}

TEST(GammaTable, table_smoothing_refuses_straight_or_oversized_tables)
{
    Random rnd(6);
    cGammaTable nearIdentity;
    nearIdentity.Table().resize(512);
    // The noise is at most 3 codes either way, so the table counts as straight: Smooth returns
    // false and must leave every entry alone.
    for (int i = 0; i < 512; ++i)
        nearIdentity.Table()[i] = std::uint16_t(std::clamp<long>(std::lround(i * 65535.0 / 511.0) + long(rnd.Next() % 7) - 3, 0, 65535));
    const std::vector<std::uint16_t> before = nearIdentity.Table();
    EXPECT_FALSE(nearIdentity.Smooth(1.0f));
    EXPECT_EQ(nearIdentity.Table(), before);

    MessageLog log;
    const float g = 2.2f;
    cGammaTable big;
    big.Build(4097, 1, &g);
    EXPECT_FALSE(big.Smooth(1.0f));
    EXPECT_TRUE(log.Has(QStringLiteral("Smooth: too many points.\n")));

    const float linear = 1.0f;
    cGammaTable noisy;
    noisy.Build(1024, 1, &linear);
    // The ends are left exact. Neighbours are only about 64 codes apart, so noise of up to 100
    // codes makes the table fall in places, and smoothing has to bring back a rising one.
    for (int i = 1; i < 1023; ++i)
        noisy.Table()[i] = std::uint16_t(std::clamp<long>(noisy.Table()[i] + long(rnd.Next() % 201) - 100, 0, 65535));
    ASSERT_TRUE(noisy.Smooth(50.0f));
    EXPECT_TRUE(noisy.IsMonotonic());
    for (int i = 0; i < 1024; i += 11)
        EXPECT_NEAR(noisy.Table()[i], i * 65535.0 / 1023.0, 60.0) << i;
}

TEST(GammaTable, gamma_estimate_agrees_with_littlecms)
{
    for (double g : {1.0, 1.8, 2.2, 2.6}) {
        const float gf = float(g);
        cGammaTable t;
        t.Build(4097, 1, &gf);
        // The reference is built from the engine's own entries, so only the two estimating methods
        // are compared, not the curves.
        cmsToneCurve* ref = cmsBuildTabulatedToneCurve16(nullptr, 4097, t.Table().data());
        EXPECT_NEAR(t.Estimate(0.01f), cmsEstimateGamma(ref, 0.01), 1e-4) << g;
        cmsFreeToneCurve(ref);
    }
    const float srgb[5] = {2.4f, 0.9478673f, 0.052132703f, 0.077399381f, 0.04045f};
    cGammaTable s;
    s.Build(4097, 4, srgb);
    EXPECT_EQ(s.Estimate(0.001f), -1.0f); // not a power law at this precision
}

TEST(GammaTable, joins_compose_curves)
{
    const float a = 2.2f, b = 1.1f;
    cGammaTable ta, tb;
    ta.Build(4096, 1, &a);
    tb.Build(4096, 1, &b);

    cGammaTable self;
    // A curve joined with itself gives the identity, with 256 entries when no count is passed. The
    // check starts at 8 because the curve is nearly flat near black: input 257 gives 0.33 of a
    // code, rounds to 0, and cannot be told from black when inverted.
    self.Join(ta, ta);
    ASSERT_EQ(self.Count(), 256);
    for (int i = 8; i < 256; ++i)
        EXPECT_NEAR(self.Table()[i], i * 257, 12) << i;

    // A(B^-1(x)) = x^(2.2 / 1.1) = x^2.
    cGammaTable joined;
    joined.Join(ta, tb, 1024);
    ASSERT_EQ(joined.Count(), 1024);
    EXPECT_EQ(joined.Type(), 0);
    for (int i = 0; i < 1024; i += 31)
        EXPECT_NEAR(joined.Table()[i] / 65535.0, std::pow(i / 1023.0, 2.0), 0.01) << i;
}

TEST(GammaTable, resampling_follows_the_interpolated_table)
{
    const float srgb[5] = {2.4f, 0.9478673f, 0.052132703f, 0.077399381f, 0.04045f};
    cGammaTable t;
    t.Build(1024, 4, srgb);
    // The reference copies the entries and must be made before Resample, which replaces them.
    cmsToneCurve* ref = cmsBuildTabulatedToneCurve16(nullptr, 1024, t.Table().data());
    t.Resample(256);
    EXPECT_EQ(t.Count(), 256);
    EXPECT_EQ(t.Type(), 0);
    for (int j = 0; j < 256; ++j)
        ASSERT_NEAR(t.Table()[j], cmsEvalToneCurve16(ref, std::uint16_t(std::lround(j * 65535.0 / 255.0))), 1.0) << j;
    cmsFreeToneCurve(ref);
}

TEST(GammaTable, lightness_curve_to_xyz_curves)
{
    cGammaTable lstar;
    lstar.Table() = {0, 65535};
    cGammaTable out[3];
    lstar.FromLstarToXYZ(out);
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(out[k].Count(), 4096);
    for (int i = 0; i < 4096; i += 13) {
        // The grid position is rounded to a 16-bit code before it becomes a lightness of 0 to 100.
        // The branch at fy = 6/29 corresponds to L = 8, since 24 / 116 = 6/29, and L = 0 gives Y =
        // 0.
        const double L = std::lround(i * 65535.0 / 4095.0) * 100.0 / 65535.0;
        const double fy = (L + 16.0) / 116.0;
        const double Y = fy > 6.0 / 29.0 ? fy * fy * fy : (fy - 4.0 / 29.0) * 108.0 / 841.0;
        ASSERT_NEAR(out[1].Table()[i], Y * 65535.0, 1.0) << i;
        // A neutral: X / 0.9642 and Z / 0.8249 equal Y.
        ASSERT_NEAR(out[0].Table()[i], out[1].Table()[i], 2.0);
        ASSERT_NEAR(out[2].Table()[i], out[1].Table()[i], 2.0);
    }
}

TEST(GammaTable, lab_prelinearization_curves)
{
    cGammaTable out[3];
    cGammaTable::CreateLabPrelinearization(out);
    // The first curve steps by 257, so it reaches 65535 at entry 255 and entry 256 repeats it. The
    // other two spread 0..65535 over all 257 entries, which puts 32767.5, rounded to 32768, at the
    // middle entry.
    ASSERT_EQ(out[0].Count(), 257);
    EXPECT_EQ(out[0].Table()[255], 65535);
    EXPECT_EQ(out[0].Table()[256], 65535);
    EXPECT_EQ(out[0].Table()[128], 128 * 257);
    EXPECT_EQ(out[1].Table()[128], 32768);
    EXPECT_EQ(out[1].Type(), 1);
    EXPECT_EQ(out[2].Table(), out[1].Table());
}

TEST(GammaTable, sampled_curve_rescale_and_join)
{
    cSampledCurve s(5);
    const float v[5] = {-10, 100, 550, 1000, 2000};
    for (int i = 0; i < 5; ++i)
        s[i] = v[i];
    // The range 100 to 1000 is mapped onto 0 to 10, so 550 becomes 450 / 900 * 10 = 5, and values
    // outside the range are held at the ends.
    s.Rescale(100, 1000, 11);
    const float expected[5] = {0, 0, 5, 10, 10};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(s[i], expected[i]);

    cSampledCurve x(3), y(3);
    x[0] = 0, x[1] = 100, x[2] = 400;
    y[0] = 0, y[1] = 1000, y[2] = 2000;
    cSampledCurve j;
    // The result gives y as a function of x at five even steps: 200 is a third of the way from 100
    // to 400, hence 1000 + 1000 / 3.
    j.Join(x, y, 5); // x at 0, 100, 200, 300, 400
    const float e[5] = {0, 1000, 1000 + 1000.0f / 3, 1000 + 2000.0f / 3, 2000};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(j[i], e[i], 1e-2);
}

TEST(GammaTableDeathTest, invalid_parametric_type_is_fatal)
{
    const float p[10] = {1.0f};
    cGammaTable t;
    // The message shows the type less one, so 6 is reported as 5 and 0 as -1. EXPECT_DEATH runs
    // the call in a child process, so the test itself survives.
    EXPECT_DEATH(t.Build(16, 6, p), "Unsupported parametric curve type=5");
    EXPECT_DEATH(t.Build(16, 0, p), "Unsupported parametric curve type=-1");
}
