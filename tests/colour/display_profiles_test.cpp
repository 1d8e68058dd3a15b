// Display profiles as LittleCMS makes them for a D65 display (version 2 with "chad" and a D50
// "wtpt", version 2 with the display's white and no "chad", version 4), some with lifted
// blacks, converted by the engine and by LittleCMS. Absolute colorimetry is compared as
// colours against LittleCMS's unoptimised floating-point result; black point compensation
// is compared between the engine's own routines.
#include "colour/InternalProcessing.h"
#include "colour/Profile.h"
#include "colour/XForm.h"

#include "LittleCMSSupport.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Tavno::CMM;
using namespace ColourTest;

namespace {

// A pixel word in both engines' terms.
struct sWord {
    CMM_PF ours;
    cmsUInt32Number theirs;
    int sampleBytes;
    const char* name;
};

const sWord kRgb8{0x60019, TYPE_RGB_8, 1, "8-bit"};
const sWord kRgb16{0x6001A, TYPE_RGB_16, 2, "16-bit"};
const sWord kRgbFloat{0x60018, TYPE_RGB_FLT, 4, "float"};
const sWord kLab16{kPF_Lab16, TYPE_LabV2_16, 2, "16-bit"};
const sWord kLabFloat{kPF_LabFloat, TYPE_Lab_FLT, 4, "float"};

// Device colours in 0..1: a 9-step grid of the cube and random colours.
std::vector<double> UnitSamples()
{
    std::vector<double> s;
    for (int i = 0; i < 9 * 9 * 9; ++i)
        for (int k = 0, rest = i; k < 3; ++k, rest /= 9)
            s.push_back((rest % 9) / 8.0);
    Random r(11);
    for (int i = 0; i < 3 * 600; ++i)
        s.push_back(r.Uniform(0.0, 1.0));
    return s;
}

// Samples in a word's element type, and the values they stand for on the 0..1 scale.
std::vector<unsigned char> Encode(const std::vector<double>& unit, const sWord& w, std::vector<double>& decoded)
{
    std::vector<unsigned char> bytes(unit.size() * std::size_t(w.sampleBytes));
    decoded.resize(unit.size());
    for (std::size_t i = 0; i < unit.size(); ++i) {
        if (w.sampleBytes == 1) {
            bytes[i] = static_cast<unsigned char>(std::lround(unit[i] * 255.0));
            decoded[i] = bytes[i] / 255.0;
        } else if (w.sampleBytes == 2) {
            const std::uint16_t v = static_cast<std::uint16_t>(std::lround(unit[i] * 65535.0));
            std::memcpy(&bytes[i * 2], &v, 2);
            decoded[i] = v / 65535.0;
        } else {
            const float v = static_cast<float>(unit[i]);
            std::memcpy(&bytes[i * 4], &v, 4);
            decoded[i] = v;
        }
    }
    return bytes;
}

cmsHTRANSFORM Transform(const sPair& in, cmsUInt32Number inType, const sPair& out, cmsUInt32Number outType,
                        int intent)
{
    cmsHTRANSFORM t = cmsCreateTransform(in.lcms, inType, out.lcms, outType, cmsUInt32Number(intent), cmsFLAGS_NOOPTIMIZE);
    EXPECT_NE(t, nullptr);
    return t;
}

// Absolute colorimetric from `in` to `out` through the engine, every output colour against
// LittleCMS's unoptimised floating-point result. Device outputs are compared as the Lab
// colours LittleCMS gives them; colours outside the output gamut are left out.
sStats CompareAbsolute(const sPair& in, const sWord& inWord, const sPair& out, const sWord& outWord, bool precalculated)
{
    sStats stats;
    const bool labOut = out.ours->ColorSpace() == icSigLabData;
    const XFormFlags flags = precalculated ? XFormFlags() : XFormFlags(eXForm_NoPrecalculation);
    const cXForm xf(in.ours.get(), inWord.ours, out.ours.get(), outWord.ours, icAbsoluteColorimetric, flags, nullptr,
                    icAbsoluteColorimetric);
    EXPECT_TRUE(xf.IsValid());
    if (!xf.IsValid())
        return stats;

    const std::vector<double> unit = UnitSamples();
    const int count = int(unit.size() / 3);
    std::vector<double> input;
    const std::vector<unsigned char> source = Encode(unit, inWord, input);
    std::vector<unsigned char> ours(std::size_t(count) * 3 * std::size_t(outWord.sampleBytes));
    cInternalProcessing(xf).Do(source.data(), ours.data(), count);

    std::vector<double> exact(std::size_t(count) * 3);
    cmsHTRANSFORM reference =
        Transform(in, inWord.theirs, out, labOut ? TYPE_Lab_DBL : TYPE_RGB_DBL, INTENT_ABSOLUTE_COLORIMETRIC);
    cmsDoTransform(reference, source.data(), exact.data(), cmsUInt32Number(count));
    cmsDeleteTransform(reference);

    // The engine's 16-bit connection space holds no negative XYZ: colours of a wide gamut
    // whose adapted XYZ has one are outside what it carries, by design.
    std::vector<double> xyz(std::size_t(count) * 3);
    cmsHPROFILE xyzProfile = cmsCreateXYZProfile();
    cmsHTRANSFORM toXYZ = cmsCreateTransform(in.lcms, inWord.theirs, xyzProfile, TYPE_XYZ_DBL,
                                             INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
    cmsDoTransform(toXYZ, source.data(), xyz.data(), cmsUInt32Number(count));
    cmsDeleteTransform(toXYZ);
    cmsCloseProfile(xyzProfile);

    std::vector<cmsCIELab> a(static_cast<std::size_t>(count)), b(static_cast<std::size_t>(count));
    std::vector<double> back(std::size_t(count) * 3, -1.0);
    if (labOut) {
        for (int i = 0; i < count; ++i) {
            const std::size_t k = std::size_t(i) * 3;
            if (outWord.sampleBytes == 2) {
                std::uint16_t w[3];
                std::memcpy(w, &ours[k * 2], sizeof w);
                cmsLabEncoded2FloatV2(&a[std::size_t(i)], w);
            } else {
                float f[3];
                std::memcpy(f, &ours[k * 4], sizeof f);
                a[std::size_t(i)] = cmsCIELab{f[0], f[1], f[2]};
            }
            b[std::size_t(i)] = cmsCIELab{exact[k], exact[k + 1], exact[k + 2]};
        }
    } else {
        cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
        cmsHTRANSFORM toLab = cmsCreateTransform(out.lcms, outWord.theirs, lab, TYPE_Lab_DBL,
                                                 INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
        cmsHTRANSFORM exactToLab = cmsCreateTransform(out.lcms, TYPE_RGB_DBL, lab, TYPE_Lab_DBL,
                                                      INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
        cmsDoTransform(toLab, ours.data(), a.data(), cmsUInt32Number(count));
        cmsDoTransform(exactToLab, exact.data(), b.data(), cmsUInt32Number(count));
        cmsDeleteTransform(toLab);
        cmsDeleteTransform(exactToLab);
        cmsCloseProfile(lab);
        // LittleCMS limits matrix-shaper results even in floating point: a colour is inside
        // the output gamut when it comes back unchanged.
        cmsHTRANSFORM reverse = Transform(out, TYPE_RGB_DBL, in, TYPE_RGB_DBL, INTENT_ABSOLUTE_COLORIMETRIC);
        cmsDoTransform(reverse, exact.data(), back.data(), cmsUInt32Number(count));
        cmsDeleteTransform(reverse);
    }

    for (int i = 0; i < count; ++i) {
        const std::size_t k = std::size_t(i) * 3;
        bool inside = xyz[k] >= 0.0 && xyz[k + 1] >= 0.0 && xyz[k + 2] >= 0.0;
        // Nor does its Lab encoding hold a or b beyond -128..128.
        if (labOut)
            inside = inside && std::fabs(exact[k + 1]) < 127.9 && std::fabs(exact[k + 2]) < 127.9;
        for (int j = 0; j < 3 && !labOut; ++j) {
            const double v = exact[k + std::size_t(j)];
            inside = inside && v >= -0.002 && v <= 1.002 && std::fabs(back[k + std::size_t(j)] - input[k + std::size_t(j)]) < 0.003;
        }
        if (!inside)
            continue;
        if (stats.Add(cmsDeltaE(&a[std::size_t(i)], &b[std::size_t(i)]))) {
            char text[200];
            std::snprintf(text, sizeof text, "in %.4f %.4f %.4f: Lab %.2f %.2f %.2f, LittleCMS %.2f %.2f %.2f", input[k],
                          input[k + 1], input[k + 2], a[std::size_t(i)].L, a[std::size_t(i)].a, a[std::size_t(i)].b,
                          b[std::size_t(i)].L, b[std::size_t(i)].a, b[std::size_t(i)].b);
            stats.worst = text;
        }
    }
    return stats;
}

struct sDisplay {
    eDisplayForm form;
    double black;
    const cmsCIExyYTRIPLE* primaries;
};

std::string Describe(const sDisplay& d)
{
    char text[80];
    std::snprintf(text, sizeof text, "%s display, black %.2f", Name(d.form), d.black);
    return text;
}

class DisplayProfiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireFixtures();
        m_Previous = cmsSetAdaptationState(0.0);
    }
    void TearDown() override { cmsSetAdaptationState(m_Previous); }

    sPair Display(const sDisplay& d) { return profiles.Bytes(DisplayProfileBytes(d.form, d.black, *d.primaries)); }

    Profiles profiles;

private:
    double m_Previous = 1.0;
};

} // namespace

TEST_F(DisplayProfiles, every_form_reads_the_display_white)
{
    cmsCIExyY d65xyY = {0.3127, 0.3290, 1.0};
    cmsCIEXYZ d65;
    cmsxyY2XYZ(&d65, &d65xyY);
    for (eDisplayForm form : {eDisplayForm::Version2Chad, eDisplayForm::Version2Classic, eDisplayForm::Version4}) {
        const sPair p = Display({form, 0.03, &kWidePrimaries});
        EXPECT_NEAR(p.ours->MediaWhitePoint().X, d65.X, 2e-3) << Name(form);
        EXPECT_NEAR(p.ours->MediaWhitePoint().Y, d65.Y, 2e-3) << Name(form);
        EXPECT_NEAR(p.ours->MediaWhitePoint().Z, d65.Z, 2e-3) << Name(form);
    }
}

TEST_F(DisplayProfiles, absolute_colorimetric_agrees_with_littlecms_in_every_direction_and_form)
{
    const sDisplay displays[] = {
        {eDisplayForm::Version2Chad, 0.0, &kWidePrimaries},     {eDisplayForm::Version2Chad, 0.02, &kNarrowPrimaries},
        {eDisplayForm::Version2Chad, 0.05, &kWidePrimaries},    {eDisplayForm::Version2Classic, 0.0, &kWidePrimaries},
        {eDisplayForm::Version2Classic, 0.05, &kWidePrimaries}, {eDisplayForm::Version4, 0.0, &kNarrowPrimaries},
        {eDisplayForm::Version4, 0.03, &kWidePrimaries},
    };
    const sPair srgb = profiles.File("sRGB.icc");
    const sPair lab = profiles.Lab();
    double worstMax = 0.0, worstMean = 0.0;
    for (const sDisplay& d : displays) {
        const sPair display = Display(d);
        struct sDirection {
            const char* name;
            const sPair& in;
            const sPair& out;
        };
        const sDirection directions[] = {{"display -> sRGB", display, srgb},
                                         {"sRGB -> display", srgb, display},
                                         {"display -> Lab", display, lab}};
        for (const sDirection& dir : directions) {
            const bool labOut = &dir.out == &lab;
            const sWord* words[][2] = {{&kRgb8, labOut ? &kLab16 : &kRgb8},
                                       {&kRgb16, labOut ? &kLab16 : &kRgb16},
                                       {&kRgbFloat, labOut ? &kLabFloat : &kRgbFloat}};
            for (const auto& w : words)
                for (bool precalculated : {false, true}) {
                    const sStats s = CompareAbsolute(dir.in, *w[0], dir.out, *w[1], precalculated);
                    const std::string what = Describe(d) + ", " + dir.name + ", " + w[0]->name
                        + (precalculated ? ", precalculated" : ", stage by stage");
                    EXPECT_GE(s.count, 300) << what;
                    EXPECT_LE(s.Mean(), 0.5) << what << ": max " << s.max << ", " << s.worst;
                    EXPECT_LE(s.max, 2.0) << what << ": mean " << s.Mean() << ", " << s.worst;
                    worstMax = std::max(worstMax, s.max);
                    worstMean = std::max(worstMean, s.Mean());
                }
        }
    }
    std::printf("absolute colorimetric, display profiles: worst dE76 max %.3f, worst mean %.3f\n", worstMax, worstMean);
}

// Perceptual and saturation with a version 4 profile compensate black points whatever the
// flags say; a routine that skipped it would move a lifted black by up to 18 dE. The three
// routines a transform can take must give one result: the stage-by-stage one the engine
// chooses (the combined matrix-shaper where it may), the general one, and the precalculated
// table of the same pair, intent and flags.
TEST_F(DisplayProfiles, black_point_compensation_is_the_same_on_every_routine)
{
    struct sCase {
        sDisplay in;
        sDisplay out; // black below 0: the sRGB fixture (version 2, true black)
    };
    const sDisplay srgbMark{eDisplayForm::Version2Classic, -1.0, nullptr};
    const sCase pairs[] = {
        {{eDisplayForm::Version4, 0.05, &kWidePrimaries}, srgbMark},
        {srgbMark, {eDisplayForm::Version4, 0.03, &kNarrowPrimaries}},
        {{eDisplayForm::Version2Chad, 0.05, &kNarrowPrimaries}, {eDisplayForm::Version4, 0.0, &kWidePrimaries}},
        {{eDisplayForm::Version4, 0.02, &kNarrowPrimaries}, {eDisplayForm::Version4, 0.05, &kWidePrimaries}},
        {{eDisplayForm::Version2Classic, 0.05, &kWidePrimaries}, srgbMark},
    };
    const sPair srgb = profiles.File("sRGB.icc");
    // A proofing profile without proofing flags proofs nothing but rules out the combined
    // shaper: the transform then takes the general routine.
    const cProfile::ptr_t inert = LabD50();
    std::vector<std::uint16_t> samples;
    for (int i = 0; i < 9 * 9 * 9; ++i)
        for (int k = 0, rest = i; k < 3; ++k, rest /= 9)
            samples.push_back(std::uint16_t((rest % 9) * 65535 / 8));
    const int count = int(samples.size() / 3);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    int shortcuts = 0;
    for (const sCase& c : pairs) {
        const sPair in = c.in.black < 0 ? srgb : Display(c.in);
        const sPair out = c.out.black < 0 ? srgb : Display(c.out);
        cmsHTRANSFORM toLab =
            cmsCreateTransform(out.lcms, TYPE_RGB_16, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
        cmsHTRANSFORM toXYZ =
            cmsCreateTransform(out.lcms, TYPE_RGB_16, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
        for (int intent = 0; intent < 4; ++intent)
            for (bool flag : {false, true}) {
                const std::string what = (c.in.black < 0 ? std::string("sRGB") : Describe(c.in)) + " -> "
                    + (c.out.black < 0 ? std::string("sRGB") : Describe(c.out)) + ", intent " + std::to_string(intent)
                    + (flag ? ", compensation flag" : "");
                const XFormFlags flags = flag ? XFormFlags(eXForm_BlackPointCompensation) : XFormFlags();
                const CMM_PF w = PF::Words16(3);
                const icRenderingIntent ri = icRenderingIntent(intent);
                const cXForm chosen(in.ours.get(), w, out.ours.get(), w, ri, flags | eXForm_NoPrecalculation, nullptr, ri);
                const cXForm general(in.ours.get(), w, out.ours.get(), w, ri, flags | eXForm_NoPrecalculation, inert.get(), ri);
                const cXForm precalculated(in.ours.get(), w, out.ours.get(), w, ri, flags, nullptr, ri);
                ASSERT_TRUE(chosen.IsValid() && general.IsValid() && precalculated.IsValid()) << what;
                ASSERT_EQ(general.MainRoutine(), &cXForm::DoNormal) << what;
                shortcuts += chosen.MainRoutine() == &cXForm::DoMatrixShaper;

                std::vector<std::uint16_t> a(samples.size()), b(samples.size()), p(samples.size());
                cInternalProcessing(chosen).Do(samples.data(), a.data(), count);
                cInternalProcessing(general).Do(samples.data(), b.data(), count);
                cInternalProcessing(precalculated).Do(samples.data(), p.data(), count);
                std::vector<double> xa(samples.size()), xb(samples.size());
                std::vector<cmsCIELab> la(static_cast<std::size_t>(count)), lp(static_cast<std::size_t>(count));
                cmsDoTransform(toXYZ, a.data(), xa.data(), cmsUInt32Number(count));
                cmsDoTransform(toXYZ, b.data(), xb.data(), cmsUInt32Number(count));
                cmsDoTransform(toLab, a.data(), la.data(), cmsUInt32Number(count));
                cmsDoTransform(toLab, p.data(), lp.data(), cmsUInt32Number(count));

                double pcs = 0.0, dE = 0.0;
                for (int i = 0; i < count; ++i) {
                    const std::size_t k = std::size_t(i) * 3;
                    bool corner = true, clipped = false;
                    for (std::size_t j = k; j < k + 3; ++j) {
                        corner = corner && (samples[j] == 0 || samples[j] == 65535);
                        clipped = clipped || a[j] == 0 || a[j] == 65535 || b[j] == 0 || b[j] == 65535;
                    }
                    const bool white = samples[k] == 65535 && samples[k + 1] == 65535 && samples[k + 2] == 65535;
                    // Corners of the device cube are nodes of the precalculated grid: there
                    // the table holds what the routine it sampled gives, but for the white
                    // node, which it sets to the output white in every intent but absolute
                    // colorimetric.
                    for (std::size_t j = k; corner && j < k + 3; ++j) {
                        if (white && intent != 3)
                            EXPECT_EQ(p[j], 65535) << what;
                        else
                            EXPECT_LE(std::abs(a[j] - p[j]), 1) << what << ", corner " << samples[k] << " "
                                                                << samples[k + 1] << " " << samples[k + 2];
                    }
                    if (clipped)
                        continue;
                    // The general routine rounds the connection space to 16 bits between its
                    // stages and the combined shaper does not: the two agree within that
                    // rounding, measured in 16-bit XYZ.
                    for (std::size_t j = k; j < k + 3; ++j)
                        pcs = std::max(pcs, std::fabs(xa[j] - xb[j]) * 32768.0);
                    dE = std::max(dE, cmsDeltaE(&la[std::size_t(i)], &lp[std::size_t(i)]));
                }
                EXPECT_LE(pcs, 2.0) << what;
                // The grid's interpolation error, as between the engine and LittleCMS.
                EXPECT_LE(dE, 1.0) << what;
            }
        cmsDeleteTransform(toLab);
        cmsDeleteTransform(toXYZ);
    }
    cmsCloseProfile(lab);
    cmsCloseProfile(xyz);
    // Without compensation the combined shaper still serves matrix-shaper pairs.
    EXPECT_GE(shortcuts, 5);
}
