// Transforms across Debian's fixture profiles, intents 0..3, with and without black point
// compensation, precalculated or stage by stage, against LittleCMS on the same profiles.
// Results are compared as colours: both outputs are taken to Lab by one LittleCMS
// transform of the output profile, so the measure is the colour difference that a user
// would see. LittleCMS runs with adaptation state 0, the engine's fixed setting.
#include "colour/ColourValues.h"
#include "colour/InternalProcessing.h"
#include "colour/Profile.h"
#include "colour/XForm.h"

#include "LittleCMSSupport.h"
#include "XFormTestSupport.h"

#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Tavno::CMM;
using namespace ColourTest;

namespace {

// Unclipped floating-point output formats, to tell colours outside the output gamut.
cmsUInt32Number LcmsFloatFormat(const cProfile& p, double& fullScale)
{
    fullScale = 1.0;
    switch (p.ColorSpace()) {
    case icSigGrayData: return TYPE_GRAY_DBL;
    case icSigCmykData: fullScale = 100.0; return TYPE_CMYK_DBL;
    case icSigLabData: fullScale = 0.0; return TYPE_Lab_DBL;
    default: return TYPE_RGB_DBL;
    }
}

cmsUInt32Number LcmsFormat(const cProfile& p)
{
    switch (p.ColorSpace()) {
    case icSigGrayData: return TYPE_GRAY_16;
    case icSigCmykData: return TYPE_CMYK_16;
    case icSigLabData: return TYPE_LabV2_16;
    default: return TYPE_RGB_16;
    }
}

int Channels(const cProfile& p)
{
    return p.ColorSpace() == icSigGrayData ? 1 : (p.ColorSpace() == icSigCmykData ? 4 : 3);
}

// Input samples: a regular grid of each axis (9 steps, 6 for CMYK) and some more.
std::vector<std::uint16_t> Samples(int n)
{
    std::vector<std::uint16_t> s;
    const int steps = n == 4 ? 6 : (n == 1 ? 257 : 9);
    int total = 1;
    for (int k = 0; k < n; ++k)
        total *= steps;
    for (int i = 0; i < total; ++i) {
        int rest = i;
        for (int k = 0; k < n; ++k) {
            s.push_back(std::uint16_t((rest % steps) * 65535 / (steps - 1)));
            rest /= steps;
        }
    }
    Random r(7);
    for (int i = 0; i < 200 * n; ++i)
        s.push_back(r.Word());
    return s;
}

// Lab spaces hold far more than real colours: their samples are the colours of an sRGB
// grid, encoded for the input profile by LittleCMS.
std::vector<std::uint16_t> InputSamples(const sPair& in, int n)
{
    const std::vector<std::uint16_t> s = Samples(n);
    if (in.ours->ColorSpace() != icSigLabData)
        return s;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_16, in.lcms, LcmsFormat(*in.ours), INTENT_RELATIVE_COLORIMETRIC,
                                         cmsFLAGS_NOOPTIMIZE);
    std::vector<std::uint16_t> lab(s.size());
    cmsDoTransform(t, s.data(), lab.data(), cmsUInt32Number(s.size() / 3));
    cmsDeleteTransform(t);
    cmsCloseProfile(srgb);
    return lab;
}

struct sCase {
    icRenderingIntent intent;
    bool bpc;
    bool precalculated;
};

// Colour difference per sample between the engine's and LittleCMS's transform.
sStats Compare(const sPair& in, const sPair& out, const sCase& c)
{
    const int nIn = Channels(*in.ours), nOut = Channels(*out.ours);
    XFormFlags flags;
    if (c.bpc)
        flags |= eXForm_BlackPointCompensation;
    if (!c.precalculated)
        flags |= eXForm_NoPrecalculation;
    const cXForm xf(in.ours.get(), PF::Words16(nIn), out.ours.get(), PF::Words16(nOut), c.intent, flags, nullptr,
                    icAbsoluteColorimetric);
    EXPECT_TRUE(xf.IsValid());
    sStats stats;
    if (!xf.IsValid())
        return stats;
    cmsUInt32Number lcmsFlags = c.bpc ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0;
    if (!c.precalculated)
        lcmsFlags |= cmsFLAGS_NOOPTIMIZE;
    cmsHTRANSFORM ref =
        cmsCreateTransform(in.lcms, LcmsFormat(*in.ours), out.lcms, LcmsFormat(*out.ours), c.intent, lcmsFlags);
    EXPECT_NE(ref, nullptr);
    if (!ref)
        return stats;
    // Colours outside the output gamut are left out: the engine clamps its 16-bit
    // connection space between stages where LittleCMS carries unbounded floats, so the two
    // clip such colours differently by design.
    double fullScale = 1.0;
    cmsHTRANSFORM unclipped = cmsCreateTransform(in.lcms, LcmsFormat(*in.ours), out.lcms,
                                                 LcmsFloatFormat(*out.ours, fullScale), c.intent,
                                                 lcmsFlags | cmsFLAGS_NOOPTIMIZE);
    EXPECT_NE(unclipped, nullptr);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = cmsCreateTransform(out.lcms, LcmsFormat(*out.ours), lab, TYPE_Lab_DBL,
                                             INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);

    const std::vector<std::uint16_t> s = InputSamples(in, nIn);
    const int count = int(s.size()) / nIn;
    std::vector<std::uint16_t> ours(std::size_t(count * nOut)), theirs(std::size_t(count * nOut));
    cInternalProcessing(xf).Do(s.data(), ours.data(), count);
    cmsDoTransform(ref, s.data(), theirs.data(), cmsUInt32Number(count));
    std::vector<cmsCIELab> a(static_cast<std::size_t>(count)), b(static_cast<std::size_t>(count));
    cmsDoTransform(toLab, ours.data(), a.data(), cmsUInt32Number(count));
    cmsDoTransform(toLab, theirs.data(), b.data(), cmsUInt32Number(count));
    std::vector<double> exact(std::size_t(count * nOut));
    if (unclipped)
        cmsDoTransform(unclipped, s.data(), exact.data(), cmsUInt32Number(count));
    // LittleCMS clips matrix-shaper results at zero even in floating point: between two
    // matrix-shapers a colour is inside when it survives the way back unchanged.
    std::vector<double> back(std::size_t(count * nIn), -1.0);
    double inScale = 1.0;
    const bool shapers = in.ours->IsMatrixShaper() && out.ours->IsMatrixShaper() && nIn == nOut;
    if (shapers) {
        double unused = 1.0;
        cmsHTRANSFORM reverse = cmsCreateTransform(out.lcms, LcmsFloatFormat(*out.ours, unused), in.lcms,
                                                   LcmsFloatFormat(*in.ours, inScale), c.intent,
                                                   lcmsFlags | cmsFLAGS_NOOPTIMIZE);
        if (reverse) {
            cmsDoTransform(reverse, exact.data(), back.data(), cmsUInt32Number(count));
            cmsDeleteTransform(reverse);
        }
    }
    for (int i = 0; i < count; ++i) {
        const std::size_t k = std::size_t(i);
        bool inside = true;
        for (int j = 0; j < nOut && fullScale > 0.0; ++j) {
            const double v = exact[k * std::size_t(nOut) + std::size_t(j)] / fullScale;
            inside = inside && v >= -0.002 && v <= 1.002;
        }
        for (int j = 0; j < nIn && shapers; ++j) {
            const double v = back[k * std::size_t(nIn) + std::size_t(j)] / inScale;
            inside = inside && std::fabs(v - s[k * std::size_t(nIn) + std::size_t(j)] / 65535.0) < 0.003;
        }
        if (!inside)
            continue;
        if (stats.Add(cmsDeltaE(&a[k], &b[k]))) {
            char text[160];
            std::snprintf(text, sizeof text, "in %u %u %u: Lab %.2f %.2f %.2f, LittleCMS %.2f %.2f %.2f", s[k * nIn],
                          s[k * nIn + (nIn > 1)], s[k * nIn + (nIn > 2 ? 2 : 0)], a[k].L, a[k].a, a[k].b, b[k].L, b[k].a,
                          b[k].b);
            stats.worst = text;
        }
    }
    if (unclipped)
        cmsDeleteTransform(unclipped);
    cmsDeleteTransform(toLab);
    cmsDeleteTransform(ref);
    cmsCloseProfile(lab);
    return stats;
}

std::vector<sCase> AllCases()
{
    std::vector<sCase> cases;
    for (int intent = 0; intent < 4; ++intent)
        for (bool bpc : {false, true})
            for (bool pre : {false, true})
                cases.push_back({icRenderingIntent(intent), bpc, pre});
    return cases;
}

class XFormVersusLittleCMS : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireFixtures();
        m_Previous = cmsSetAdaptationState(0.0);
    }
    void TearDown() override { cmsSetAdaptationState(m_Previous); }

    Profiles profiles;

private:
    double m_Previous = 1.0;
};

std::string Describe(const char* in, const char* out, const sCase& c)
{
    char text[200];
    std::snprintf(text, sizeof text, "%s -> %s intent %d bpc %d precalculated %d", in, out, int(c.intent), int(c.bpc),
                  int(c.precalculated));
    return text;
}

bool IsLutCmykOutput(const cProfile& p)
{
    return p.ColorSpace() == icSigCmykData && p.DeviceClass() == icSigOutputClass && !p.IsMatrixShaper();
}

// Black point compensation with a CMYK printer table on either side: the engine detects
// that black point by its own simple round trip where LittleCMS fits Adobe's curve, so the
// results differ by design; such transforms are tested for their properties instead.
bool CompensatesLutCmyk(const cProfile& in, const cProfile& out, const sCase& c)
{
    if (c.intent == icAbsoluteColorimetric || !(IsLutCmykOutput(in) || IsLutCmykOutput(out)))
        return false;
    const bool v4 = in.FormatVersion() >= 0x04000000u || out.FormatVersion() >= 0x04000000u;
    return c.bpc || (v4 && (c.intent == icPerceptual || c.intent == icSaturation));
}

} // namespace

TEST_F(XFormVersusLittleCMS, matrix_shaper_pairs_agree_stage_by_stage_and_precalculated)
{
    const char* rgb[] = {"sRGB.icc", "colord/AdobeRGB1998.icc", "colord/ProPhotoRGB.icc", "colord/Bluish.icc",
                         "ghostscript/srgb.icc", "LStar-RGB.icc", "compatibleWithAdobeRGB1998.icc"};
    const char* gray[] = {"Gray.icc", "ghostscript/sgray.icc", "ghostscript/ps_gray.icc"};
    std::vector<std::pair<const char*, const char*>> pairs;
    for (const char* a : rgb)
        for (const char* b : rgb)
            if (a != b)
                pairs.emplace_back(a, b);
    for (const char* a : gray)
        for (const char* b : gray)
            if (a != b)
                pairs.emplace_back(a, b);
    pairs.emplace_back("Gray.icc", "sRGB.icc");
    pairs.emplace_back("colord/sRGB.icc", "ghostscript/sgray.icc");
    double worstStage = 0.0, worstPre = 0.0;
    for (const auto& [a, b] : pairs) {
        const sPair in = profiles.File(a), out = profiles.File(b);
        for (const sCase& c : AllCases()) {
            // A gray curve without prelinearization (absolute colorimetry moves its white
            // off the end point) is sampled on 33 grid points; its dark end bends more
            // than such a grid follows. Stage by stage the same pairs are compared above.
            if (c.precalculated && c.intent == icAbsoluteColorimetric && in.ours->ColorSpace() == icSigGrayData
                && out.ours->ColorSpace() == icSigGrayData)
                continue;
            const sStats s = Compare(in, out, c);
            EXPECT_GE(s.count, 50) << Describe(a, b, c);
            EXPECT_LE(s.max, c.precalculated ? 1.0 : 0.5) << Describe(a, b, c) << " mean " << s.Mean() << ", " << s.worst;
            (c.precalculated ? worstPre : worstStage) = std::max(c.precalculated ? worstPre : worstStage, s.max);
        }
    }
    std::printf("matrix-shaper pairs: worst dE76 %.3f stage by stage, %.3f precalculated\n", worstStage, worstPre);
}

TEST_F(XFormVersusLittleCMS, lookup_table_profiles_agree)
{
    struct sLutPair {
        const char* in;
        const char* out;
        double mean = 0.5;
    };
    // "lab" stands for the D50 Lab profiles each engine creates.
    const sLutPair pairs[] = {
        {"sRGB.icc", "ghostscript/default_cmyk.icc"},
        // Absolute colorimetry with a media white far from D50 on the input side.
        {"ghostscript/srgb.icc", "ghostscript/default_cmyk.icc"},
        {"colord/AdobeRGB1998.icc", "ghostscript/default_cmyk.icc"},
        {"ghostscript/default_cmyk.icc", "sRGB.icc"},
        {"ghostscript/ps_cmyk.icc", "ghostscript/default_cmyk.icc"},
        {"ghostscript/ps_cmyk.icc", "colord/sRGB.icc"},
        {"lab", "ghostscript/default_cmyk.icc"},
        {"sRGB.icc", "lab"},
        {"colord/ProPhotoRGB.icc", "lab"},
        {"ghostscript/default_cmyk.icc", "lab"},
        {"ITULab.icc", "sRGB.icc"},
        // Lab input grids interpolate trilinearly (only RGB and CMY input goes tetrahedral);
        // through AdobeRGB's gamma that costs a little more on average.
        {"ghostscript/lab.icc", "colord/AdobeRGB1998.icc", 0.6},
    };
    double worstMax = 0.0, worstMean = 0.0;
    for (const sLutPair& p : pairs) {
        const sPair in = QString(p.in) == "lab" ? profiles.Lab() : profiles.File(p.in);
        const sPair out = QString(p.out) == "lab" ? profiles.Lab() : profiles.File(p.out);
        for (const sCase& c : AllCases()) {
            if (CompensatesLutCmyk(*in.ours, *out.ours, c))
                continue;
            const sStats s = Compare(in, out, c);
            EXPECT_GE(s.count, 50) << Describe(p.in, p.out, c);
            EXPECT_LE(s.max, 2.0) << Describe(p.in, p.out, c) << " mean " << s.Mean() << ", " << s.worst;
            EXPECT_LE(s.Mean(), p.mean) << Describe(p.in, p.out, c) << " max " << s.max;
            worstMax = std::max(worstMax, s.max);
            worstMean = std::max(worstMean, s.Mean());
        }
    }
    std::printf("lookup-table profiles: worst dE76 max %.3f, worst mean %.3f\n", worstMax, worstMean);
}
