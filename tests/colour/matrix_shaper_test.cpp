#include "colour/GammaTable.h"
#include "colour/MatrixShaper.h"
#include "colour/Profile.h"

#include "TestSupport.h"

#include <lcms2.h>

#include <cmath>

using namespace Tavno::CMM;
using ColourTest::Random;

namespace {

cGammaTable Gamma(float g, int n)
{
    cGammaTable t;
    t.Build(unsigned(n), 1, &g);
    return t;
}

cGammaTable Ramp(int n, int offset = 0)
{
    cGammaTable t;
    t.Table().resize(std::size_t(n));
    for (int j = 0; j < n; ++j)
        t.Table()[std::size_t(j)] = std::uint16_t(std::min<long>(65535, std::lround(j * 65535.0 / (n - 1)) + offset));
    return t;
}

std::array<std::uint16_t, 3> Eval(const cMatrixShaper& s, std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    const std::uint16_t in[3] = {a, b, c};
    std::array<std::uint16_t, 3> out{};
    s.Eval(in, out.data());
    return out;
}

double Interpolate(const std::vector<std::uint16_t>& t, std::uint16_t v)
{
    const double x = v / 65535.0 * (t.size() - 1);
    const std::size_t i = std::min(t.size() - 2, std::size_t(x));
    return t[i] + (x - i) * (double(t[i + 1]) - t[i]);
}

cProfile::ptr_t MatrixShaperProfile(const sCIEXYZ colorants[3], const cGammaTable curves[3])
{
    cProfile::ptr_t p(new cProfile);
    p->SetDeviceClass(icSigDisplayClass);
    const icTagSignature xyz[3] = {icSigRedColorantTag, icSigGreenColorantTag, icSigBlueColorantTag};
    const icTagSignature trc[3] = {icSigRedTRCTag, icSigGreenTRCTag, icSigBlueTRCTag};
    for (int c = 0; c < 3; ++c) {
        if (colorants)
            p->SetTag(xyz[c], colorants[c]);
        if (curves)
            p->SetTag(trc[c], curves[c]);
    }
    return p;
}

const sCIEXYZ kSrgbColorants[3] = {{0.4361f, 0.2225f, 0.0139f}, {0.3851f, 0.7169f, 0.0971f}, {0.1431f, 0.0606f, 0.7141f}};

} // namespace

TEST(MatrixShaper, empty_shaper_has_no_evaluator)
{
    EXPECT_FALSE(cMatrixShaper().IsValid());
}

TEST(MatrixShaper, identity_parts_in_every_direction)
{
    const cGammaTable ramps[3] = {Ramp(256), Ramp(256), Ramp(256)};
    const cMatrixShaper none(mat33real_t::Identity(), ramps, ramps, MtxShaperFlags(eMtxShaper_DeviceIn) | eMtxShaper_DeviceOut);
    const cMatrixShaper to(mat33real_t::Identity(), ramps, eMtxShaper_DeviceIn);
    const cMatrixShaper from(mat33real_t::Identity(), ramps, eMtxShaper_DeviceOut);
    EXPECT_EQ(none.Flags(), MtxShaperFlags(eMtxShaper_DeviceIn) | eMtxShaper_DeviceOut);
    Random rnd(40);
    for (int i = 0; i < 2000; ++i) {
        const std::uint16_t v = rnd.Word();
        EXPECT_EQ(Eval(none, v, v, v)[0], v);
    }
    EXPECT_EQ(Eval(to, 65535, 0, 32768), (std::array<std::uint16_t, 3>{32768, 0, 16384}));
    EXPECT_EQ(Eval(from, 32768, 40000, 16384), (std::array<std::uint16_t, 3>{65535, 65535, 32768}));
}

TEST(MatrixShaper, matrix_and_curve_identity_tolerances)
{
    mat33real_t nearUnit = mat33real_t::Identity();
    nearUnit[0][1] = 0.00001f;
    EXPECT_FALSE(cMatrixShaper(nearUnit, nullptr, eMtxShaper_DeviceIn).Flags().testFlag(eMtxShaper_Matrix));
    nearUnit[0][1] = 0.0001f;
    EXPECT_TRUE(cMatrixShaper(nearUnit, nullptr, eMtxShaper_DeviceIn).Flags().testFlag(eMtxShaper_Matrix));

    const cGammaTable within[3] = {Ramp(256, 3), Ramp(256, 3), Ramp(256, 3)};
    EXPECT_FALSE(cMatrixShaper(mat33real_t::Identity(), within, eMtxShaper_DeviceIn).Flags().testFlag(eMtxShaper_Curves));
    cGammaTable off = Ramp(256);
    off.Table()[100] = std::uint16_t(off.Table()[100] + 4);
    const cGammaTable beyond[3] = {Ramp(256), off, Ramp(256)};
    const cMatrixShaper kept(mat33real_t::Identity(), beyond, eMtxShaper_DeviceIn);
    EXPECT_TRUE(kept.Flags().testFlag(eMtxShaper_Curves));
    // The identity curves stay with the non-identity one: channel 0 maps through a ramp.
    EXPECT_EQ(Eval(kept, 40000, 0, 0)[0], 20000);
}

TEST(MatrixShaper, input_curves_enter_the_working_form_unscaled)
{
    cGammaTable top = Ramp(256);
    top.Table()[200] = 1000; // not an identity
    const cGammaTable in[3] = {top, top, top};
    const cMatrixShaper s(mat33real_t::Identity(), in, nullptr, MtxShaperFlags(eMtxShaper_DeviceIn) | eMtxShaper_DeviceOut);
    EXPECT_EQ(s.Flags(), MtxShaperFlags(eMtxShaper_DeviceIn) | eMtxShaper_DeviceOut | eMtxShaper_InputCurves);
    EXPECT_EQ(Eval(s, 65535, 65535, 65535)[0], 65534);
}

TEST(MatrixShaper, results_are_clamped)
{
    const mat33real_t m{{{-1, 0, 0}, {0, 3, 0}, {0, 0, 1.5f}}};
    const cMatrixShaper to(m, nullptr, eMtxShaper_DeviceIn);
    const cMatrixShaper from(m, nullptr, eMtxShaper_DeviceOut);
    EXPECT_EQ(Eval(to, 40000, 60000, 65535), (std::array<std::uint16_t, 3>{0, 65535, 49152}));
    EXPECT_EQ(Eval(from, 1000, 20000, 30000), (std::array<std::uint16_t, 3>{0, 65535, 65535}));
}

TEST(MatrixShaper, curves_of_different_lengths_are_read_within_their_own_samples)
{
    const cGammaTable curves[3] = {Gamma(2.2f, 4096), Gamma(1.8f, 256), Gamma(0.6f, 65535)};
    const cMatrixShaper s(mat33real_t::Identity(), curves, eMtxShaper_DeviceIn);
    Random rnd(41);
    for (int i = 0; i < 5000; ++i) {
        const std::uint16_t v = i < 3 ? std::uint16_t(i == 0 ? 0 : (i == 1 ? 65535 : 65534)) : rnd.Word();
        const std::array<std::uint16_t, 3> r = Eval(s, v, v, v);
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(r[std::size_t(c)], Interpolate(curves[c].Table(), v) / 2.0, 1.0) << c << " " << v;
    }
}

TEST(MatrixShaperDeathTest, input_curves_need_both_directions)
{
    const cGammaTable curves[3] = {Gamma(2.0f, 64), Gamma(2.0f, 64), Gamma(2.0f, 64)};
    EXPECT_DEATH(cMatrixShaper(mat33real_t::Identity(), curves, nullptr, eMtxShaper_DeviceIn), "Unexpected flag combination: c");
}

TEST(MatrixShaperBuild, missing_tags_give_empty_shapers)
{
    const cGammaTable curves[3] = {Gamma(2.2f, 1024), Gamma(2.2f, 1024), Gamma(2.2f, 1024)};
    cMatrixShaper s;
    cProfile::ptr_t noColorants = MatrixShaperProfile(nullptr, curves);
    EXPECT_FALSE(cMatrixShaper::BuildToPCS(*noColorants, s).IsValid());
    EXPECT_FALSE(cMatrixShaper::BuildFromPCS(*noColorants, s).IsValid());
    cProfile::ptr_t noCurves = MatrixShaperProfile(kSrgbColorants, nullptr);
    EXPECT_FALSE(cMatrixShaper::BuildToPCS(*noCurves, s).IsValid());

    const sCIEXYZ dependent[3] = {{0.2f, 0.3f, 0.1f}, {0.4f, 0.6f, 0.2f}, {0.1f, 0.1f, 0.7f}};
    cProfile::ptr_t singular = MatrixShaperProfile(dependent, curves);
    EXPECT_TRUE(cMatrixShaper::BuildToPCS(*singular, s).IsValid());
    EXPECT_FALSE(cMatrixShaper::BuildFromPCS(*singular, s).IsValid());

    sCIEXYZTriple triple{{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    EXPECT_FALSE(noColorants->TakeColorants(triple));
    EXPECT_EQ(triple.red.X, 9.0f);
    EXPECT_TRUE(singular->TakeColorants(triple));
    EXPECT_EQ(triple.green.Y, 0.6f);
}

TEST(MatrixShaperBuild, same_profile_device_to_device_round_trips)
{
    const cGammaTable curves[3] = {Gamma(2.2f, 1024), Gamma(1.8f, 1024), Gamma(2.4f, 1024)};
    cProfile::ptr_t p = MatrixShaperProfile(kSrgbColorants, curves);
    cMatrixShaper s;
    cMatrixShaper::BuildNonePCS(*p, *p, s);
    ASSERT_TRUE(s.IsValid());
    EXPECT_FALSE(s.Flags().testFlag(eMtxShaper_Matrix));
    EXPECT_TRUE(s.Flags().testFlag(eMtxShaper_InputCurves));
    EXPECT_TRUE(s.Flags().testFlag(eMtxShaper_Curves));
    for (int i = 8000; i < 65000; i += 1111) {
        const std::uint16_t v = std::uint16_t(i);
        const std::array<std::uint16_t, 3> r = Eval(s, v, v, v);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(r[std::size_t(c)], v, 40.0) << v;
    }

    const cGammaTable ramps[3] = {Ramp(256), Ramp(256), Ramp(256)};
    cProfile::ptr_t linear = MatrixShaperProfile(kSrgbColorants, ramps);
    cMatrixShaper::BuildToPCS(*linear, s);
    EXPECT_EQ(s.Flags(), MtxShaperFlags(eMtxShaper_DeviceIn) | eMtxShaper_Matrix);
}

TEST(MatrixShaperBuild, gray_shapers)
{
    const cGammaTable linear = Ramp(2);
    cProfile::ptr_t gray(new cProfile);
    gray->SetColorSpace(icSigGrayData);
    gray->SetTag(icSigGrayTRCTag, linear);
    cMatrixShaper to, from;
    cMatrixShaper::BuildToPCS(*gray, to);
    cMatrixShaper::BuildFromPCS(*gray, from);
    ASSERT_TRUE(to.IsValid());
    ASSERT_TRUE(from.IsValid());
    // Each third of the illuminant is rounded to 15.16 by itself.
    EXPECT_EQ(Eval(to, 65535, 65535, 65535), (std::array<std::uint16_t, 3>{31594, 32767, 27030}));
    EXPECT_EQ(Eval(from, 31595, 32768, 27030)[0], 65535);
    EXPECT_EQ(Eval(from, 5000, 5898, 4000)[0], 11796);

    // Lab connection space: the gray curve gives L*; the neutral of L* 50 goes back to
    // the gray value where the curve reaches 50.
    gray->SetPCS(icSigLabData);
    cMatrixShaper::BuildGrayFromPCS(*gray, from);
    const double fy = (50.0 + 16.0) / 116.0, Y = fy * fy * fy;
    const std::uint16_t y = std::uint16_t(std::lround(Y * 32768.0));
    const std::uint16_t x = std::uint16_t(std::lround(Y * 0.9642 * 32768.0)), z = std::uint16_t(std::lround(Y * 0.8249 * 32768.0));
    EXPECT_NEAR(Eval(from, x, y, z)[0], 32768, 40);
    cMatrixShaper::BuildGrayToPCS(*gray, to);
    EXPECT_NEAR(Eval(to, 32768, 32768, 32768)[1], y, 8);

    cProfile::ptr_t noCurve(new cProfile);
    noCurve->SetColorSpace(icSigGrayData);
    EXPECT_FALSE(cMatrixShaper::BuildToPCS(*noCurve, to).IsValid());
    EXPECT_FALSE(cMatrixShaper::BuildGrayFromPCS(*noCurve, from).IsValid());
}

TEST(MatrixShaperBuild, fixture_matrix_shapers_agree_with_littlecms)
{
    ColourTest::RequireFixtures();
    for (const char* path : {"/usr/share/color/icc/sRGB.icc", "/usr/share/color/icc/ghostscript/a98.icc",
                             "/usr/share/color/icc/LStar-RGB.icc", "/usr/share/color/icc/colord/ProPhotoRGB.icc"}) {
        cProfile p;
        ASSERT_TRUE(p.Load(QString::fromLatin1(path))) << path;
        cMatrixShaper to, from;
        cMatrixShaper::BuildToPCS(p, to);
        cMatrixShaper::BuildFromPCS(p, from);
        ASSERT_TRUE(to.IsValid());
        ASSERT_TRUE(from.IsValid());

        // LittleCMS's own reading of the same colorants and curves, evaluated in double.
        cmsHPROFILE ref = cmsOpenProfileFromFile(path, "r");
        ASSERT_NE(ref, nullptr);
        const cmsCIEXYZ* col[3] = {static_cast<cmsCIEXYZ*>(cmsReadTag(ref, cmsSigRedColorantTag)),
                                   static_cast<cmsCIEXYZ*>(cmsReadTag(ref, cmsSigGreenColorantTag)),
                                   static_cast<cmsCIEXYZ*>(cmsReadTag(ref, cmsSigBlueColorantTag))};
        const cmsToneCurve* trc[3] = {static_cast<cmsToneCurve*>(cmsReadTag(ref, cmsSigRedTRCTag)),
                                      static_cast<cmsToneCurve*>(cmsReadTag(ref, cmsSigGreenTRCTag)),
                                      static_cast<cmsToneCurve*>(cmsReadTag(ref, cmsSigBlueTRCTag))};
        Random rnd(42);
        for (int i = 0; i < 3000; ++i) {
            const std::uint16_t rgb[3] = {rnd.Word(), rnd.Word(), rnd.Word()};
            double lin[3];
            for (int c = 0; c < 3; ++c)
                lin[c] = cmsEvalToneCurveFloat(trc[c], float(rgb[c] / 65535.0));
            const std::array<std::uint16_t, 3> xyz = Eval(to, rgb[0], rgb[1], rgb[2]);
            const double X = col[0]->X * lin[0] + col[1]->X * lin[1] + col[2]->X * lin[2];
            const double Y = col[0]->Y * lin[0] + col[1]->Y * lin[1] + col[2]->Y * lin[2];
            const double Z = col[0]->Z * lin[0] + col[1]->Z * lin[1] + col[2]->Z * lin[2];
            ASSERT_NEAR(xyz[0], std::min(65535.0, X * 32768.0), 3.0) << path << " " << i;
            ASSERT_NEAR(xyz[1], std::min(65535.0, Y * 32768.0), 3.0) << path << " " << i;
            ASSERT_NEAR(xyz[2], std::min(65535.0, Z * 32768.0), 3.0) << path << " " << i;
            // And back: within what the 16-bit curves resolve in the shadows.
            const std::array<std::uint16_t, 3> back = from.IsValid() ? Eval(from, xyz[0], xyz[1], xyz[2]) : xyz;
            for (int c = 0; c < 3; ++c)
                if (rgb[c] > 6000)
                    ASSERT_NEAR(back[std::size_t(c)], rgb[c], 120.0) << path << " " << i;
        }
        cmsCloseProfile(ref);
    }
}
