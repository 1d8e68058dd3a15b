/*
 * Checks the profiles that cProfile builds itself, from gray, RGB and Lab identities to device
 * links and the CMYK profile loaded from a resource. A test creates a profile, looks at its header
 * values and tags, and runs sample colours through its lookup tables with Eval. LittleCMS acts as
 * the independent reference: it supplies expected colorants, curves and Lab values, or reopens the
 * saved bytes and runs the tables itself. Factories report refused arguments by returning a null
 * pointer, except for one that ends the process. LittleCMS handles are plain resources that the
 * tests close by hand.
 */
#include "colour/ColourSpaces.h"
#include "colour/GammaTable.h"
#include "colour/LUT.h"
#include "colour/Profile.h"

#include "ProfileTestSupport.h"
#include "TestSupport.h"

#include <QBuffer>

#include <lcms2.h>

#include <array>
#include <cmath>

using namespace Tavno::CMM;
using namespace ColourTest;

namespace {

// Returns a marker text when the tag cannot be had as a string, so a comparison fails with a
// readable message instead of dereferencing null.
QString Text(const cProfile& p, icTagSignature sig)
{
    const QString* t = p.Tag<QString>(sig);
    return t ? *t : QStringLiteral("<none>");
}

sCIExyY D50()
{
    sCIExyY w;
    w.Set(kD50XYZ);
    return w;
}

} // namespace

// The white becomes part of the description when one is given and is left out when the pointer is
// null. A white computed from 6504 K has to be recognised as D65, although it was never given by
// name.
TEST(BuiltinProfiles, descriptions_name_their_white)
{
    const sCIExyY d50 = D50();
    const cGammaTable curve;
    EXPECT_EQ(Text(*cProfile::CreateGray(&d50, &curve), icSigProfileDescriptionTag), QStringLiteral("Gray D50 virtual profile"));
    EXPECT_EQ(Text(*cProfile::CreateLab(&d50), icSigProfileDescriptionTag), QStringLiteral("Lab D50 identity"));
    EXPECT_EQ(Text(*cProfile::CreateLab_V4(&d50), icSigProfileDescriptionTag), QStringLiteral("Lab D50 identity v4"));
    EXPECT_EQ(Text(*cProfile::CreateGray(nullptr, nullptr), icSigProfileDescriptionTag), QStringLiteral("Gray virtual profile"));
    EXPECT_EQ(Text(*cProfile::CreateLab(nullptr), icSigProfileDescriptionTag), QStringLiteral("Lab identity"));
    sCIExyY d65 = {0, 0, 0};
    d65.SetWhitePointFromTemp(6504);
    EXPECT_EQ(Text(*cProfile::CreateLab(&d65), icSigProfileDescriptionTag), QStringLiteral("Lab D65 (daylight) identity"));
}

TEST(BuiltinProfiles, srgb_agrees_with_littlecms_srgb)
{
    cProfile::ptr_t p = cProfile::Create_sRGB();
    ASSERT_TRUE(p);
    // The returned pointer must be the sole owner; a higher count would mean that the factory
    // leaked a reference.
    EXPECT_EQ(p->refCount(), 1);
    EXPECT_EQ(p->DeviceClass(), icSigDisplayClass);
    // The version is held as in the ICC header, major number in the top byte and minor in the next
    // half byte, so this is 2.3.
    EXPECT_EQ(p->FormatVersion(), 0x02300000u);
    EXPECT_EQ(Text(*p, icSigProfileDescriptionTag), QStringLiteral("sRGB IEC61966-2.1"));
    EXPECT_EQ(Text(*p, icSigDeviceModelDescTag), QStringLiteral("sRGB built-in"));
    EXPECT_TRUE(Text(*p, icSigCopyrightTag).contains(QLatin1String("TAVNO")));
    EXPECT_FALSE(Text(*p, icSigCopyrightTag).contains(QLatin1String("http")));
    EXPECT_TRUE(p->IsMatrixShaper());

    sCIEXYZTriple c;
    ASSERT_TRUE(p->TakeColorants(c));
    // Full red, green and blue together must give the white of the connection space, so the
    // colorants add up to D50 even though the profile's own white is 6504 K.
    EXPECT_NEAR(c.red.X + c.green.X + c.blue.X, 0.9642, 2e-4);
    EXPECT_NEAR(c.red.Y + c.green.Y + c.blue.Y, 1.0, 2e-4);
    EXPECT_NEAR(c.red.Z + c.green.Z + c.blue.Z, 0.8249, 2e-4);
    // The white point tag is the 6504 K white, not D50.
    sCIEXYZ white = {0, 0, 0};
    white.SetWhitePointFromTemp(6504);
    EXPECT_NEAR(p->MediaWhitePoint().X, white.X, 1e-6);
    EXPECT_NEAR(p->MediaWhitePoint().Z, white.Z, 1e-6);

    cmsHPROFILE ref = cmsCreate_sRGBProfile();
    // The pointers from cmsReadTag belong to the LittleCMS profile, so it is closed only after the
    // last comparison that uses them.
    const cmsCIEXYZ* rr = static_cast<cmsCIEXYZ*>(cmsReadTag(ref, cmsSigRedColorantTag));
    const cmsCIEXYZ* rg = static_cast<cmsCIEXYZ*>(cmsReadTag(ref, cmsSigGreenColorantTag));
    const cmsCIEXYZ* rb = static_cast<cmsCIEXYZ*>(cmsReadTag(ref, cmsSigBlueColorantTag));
    EXPECT_NEAR(c.red.X, rr->X, 1e-3);
    EXPECT_NEAR(c.green.Y, rg->Y, 1e-3);
    EXPECT_NEAR(c.blue.Z, rb->Z, 1e-3);
    const cmsToneCurve* trc = static_cast<cmsToneCurve*>(cmsReadTag(ref, cmsSigRedTRCTag));
    const cGammaTable* r = p->Tag<cGammaTable>(icSigRedTRCTag);
    const cGammaTable* b = p->Tag<cGammaTable>(icSigBlueTRCTag);
    EXPECT_EQ(r->Table(), b->Table());
    EXPECT_EQ(r->Count(), 1024);
    // A step of 97 visits 676 inputs, many of them between the nodes of the 1024-entry table, so
    // interpolation is compared as well. The tolerance is two codes out of 65535.
    for (int v = 0; v < 65536; v += 97)
        EXPECT_NEAR(r->Eval(std::uint16_t(v)), cmsEvalToneCurve16(trc, std::uint16_t(v)), 2.0) << v;
    cmsCloseProfile(ref);
}

// White alone yields the white point tag and primaries alone yield the chromaticity tag; the
// colorants need both, since the primaries must be scaled to add up to the white.
TEST(BuiltinProfiles, rgb_parts_are_optional)
{
    const sCIExyY d65 = {0.3127f, 0.3290f, 1.0f};
    const sCIExyYTriple primaries = {{0.64f, 0.33f, 1}, {0.30f, 0.60f, 1}, {0.15f, 0.06f, 1}};
    cProfile::ptr_t whiteOnly = cProfile::CreateRGB(&d65, nullptr, nullptr);
    EXPECT_TRUE(whiteOnly->HasTag(icSigMediaWhitePointTag));
    EXPECT_FALSE(whiteOnly->HasTag(icSigRedColorantTag));
    EXPECT_FALSE(whiteOnly->HasTag(icSigChromaticityTag));
    cProfile::ptr_t primariesOnly = cProfile::CreateRGB(nullptr, &primaries, nullptr);
    EXPECT_TRUE(primariesOnly->HasTag(icSigChromaticityTag));
    EXPECT_FALSE(primariesOnly->HasTag(icSigRedColorantTag));
    EXPECT_FALSE(primariesOnly->HasTag(icSigMediaWhitePointTag));
    // Three equal primaries span no gamut and their matrix cannot be inverted, so no profile is
    // returned.
    const sCIExyYTriple degenerate = {primaries.red, primaries.red, primaries.red};
    EXPECT_FALSE(cProfile::CreateRGB(&d65, &degenerate, nullptr));
}

TEST(BuiltinProfiles, identity_profiles)
{
    const sCIExyY d50 = D50();
    cProfile::ptr_t lab = cProfile::CreateLab(&d50);
    cProfile::ptr_t lab4 = cProfile::CreateLab_V4(&d50);
    cProfile::ptr_t xyz = cProfile::CreateXYZ();
    EXPECT_EQ(lab->DeviceClass(), icSigAbstractClass);
    EXPECT_EQ(lab->ColorSpace(), icSigLabData);
    EXPECT_EQ(lab->PCS(), icSigLabData);
    EXPECT_EQ(lab->FormatVersion(), 0x02300000u);
    EXPECT_EQ(lab4->FormatVersion(), 0x04000000u);
    EXPECT_EQ(Text(*lab4, icSigDeviceModelDescTag), QStringLiteral("Lab v4 built-in"));
    EXPECT_EQ(xyz->ColorSpace(), icSigXYZData);
    EXPECT_EQ(Text(*xyz, icSigProfileDescriptionTag), QStringLiteral("XYZ identity"));
    EXPECT_EQ(xyz->MediaWhitePoint().X, kD50XYZ.X);
    for (const cProfile::ptr_t& p : {lab, lab4, xyz}) {
        for (icTagSignature sig : {icSigAToB0Tag, icSigBToA0Tag}) {
            const cLUT* t = p->Tag<cLUT>(sig);
            ASSERT_NE(t, nullptr);
            // Three unequal words show both that the values are unchanged and that the channels
            // keep their order.
            EXPECT_EQ(Eval(*t, {0xFF00, 0x1234, 0xABCD}), (std::vector<std::uint16_t>{0xFF00, 0x1234, 0xABCD}));
        }
        // Saved and read back by LittleCMS.
        const QByteArray bytes = Saved(*p);
        cmsHPROFILE ref = cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
        ASSERT_NE(ref, nullptr);
        EXPECT_NE(cmsReadTag(ref, cmsSigAToB0Tag), nullptr);
        cmsCloseProfile(ref);
    }
    EXPECT_TRUE(xyz->HasTag(icSigPreview0Tag));
}

TEST(BuiltinProfiles, null_profile_discards_colour)
{
    cProfile::ptr_t p = cProfile::CreateNULL();
    EXPECT_EQ(p->DeviceClass(), icSigOutputClass);
    EXPECT_EQ(p->ColorSpace(), icSigGrayData);
    EXPECT_FALSE(p->HasTag(icSigProfileDescriptionTag));
    const cLUT* t = p->Tag<cLUT>(icSigBToA0Tag);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->InputChannels(), 3);
    EXPECT_EQ(t->OutputChannels(), 1);
    // The input is L* 100 with neutral a* and b* in the version 2 encoding, and even this white
    // must come out as 0.
    EXPECT_EQ(Eval(*t, {0xFF00, 0x8000, 0x8000})[0], 0);
}

// With equal temperatures and the neutral arguments 0, 1, 0, 0 the table has to be an identity.
// The later cases change one thing at a time: first the brightness, then the white.
TEST(BuiltinProfiles, abstract_profile_adjusts_lab)
{
    cProfile::ptr_t same = cProfile::CreateAbstractBCHSW(0, 1, 0, 0, 5000, 5000);
    ASSERT_TRUE(same);
    const cLUT* t = same->Tag<cLUT>(icSigAToB0Tag);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GridPoints(), 33);
    // Nodes map to themselves up to the rounding of the encoding (LCh clamps a and b
    // to the encodable range, so the extreme corners move a little).
    auto identity = [](const std::uint16_t* in, std::uint16_t* out, void*) {
        // Returning 0 reports a failed node to the sampler. Nodes lie 65535 / 32, about 2048,
        // apart, so the excluded ranges take out just the last node of each axis: node 31 is at
        // 63487 and still checked, node 32 is at 65535.
        for (int k = 0; k < 3; ++k)
            if (std::abs(int(out[k]) - int(in[k])) > 2 && in[0] <= 0xFF00 && in[1] < 65000 && in[2] < 65000)
                return 0;
        return 1;
    };
    // The tag gives a const table, so the sampler runs over a copy.
    cLUT copy = *t;
    EXPECT_TRUE(copy.Sample3DGrid(identity, nullptr, SamplerFlags(eSampler_Inspect)));
    EXPECT_EQ(same->MediaWhitePoint().X, kD50XYZ.X);
    EXPECT_EQ(Text(*same, icSigDeviceModelDescTag), QStringLiteral("BCHSW built-in"));

    cProfile::ptr_t brighter = cProfile::CreateAbstractBCHSW(10, 1, 0, 0, 6500, 6500);
    // L* 100 is 65280 in this encoding, which makes one unit 652.8 codes: L* 50 goes in as 32640
    // and a brightness of 10 must bring out L* 60.
    const std::vector<std::uint16_t> mid = Eval(*brighter->Tag<cLUT>(icSigAToB0Tag), {std::uint16_t(50 * 652.8), 0x8000, 0x8000});
    EXPECT_NEAR(mid[0] / 652.8, 60.0, 0.05);

    // A white shift: Lab taken relative to one white and read relative to the other.
    cProfile::ptr_t shifted = cProfile::CreateAbstractBCHSW(0, 1, 0, 0, 6500, 5000);
    const cLUT* shift = shifted->Tag<cLUT>(icSigAToB0Tag);
    cmsCIExyY w65, w50;
    cmsWhitePointFromTemp(&w65, 6500);
    cmsWhitePointFromTemp(&w50, 5000);
    cmsCIEXYZ x65, x50;
    cmsxyY2XYZ(&x65, &w65);
    cmsxyY2XYZ(&x50, &w50);
    // Inputs on grid nodes, so the table gives its sampled values.
    for (const std::array<int, 3> node : {std::array<int, 3>{16, 16, 16}, std::array<int, 3>{22, 18, 12}, std::array<int, 3>{10, 15, 21}}) {
        std::uint16_t code[3];
        for (int k = 0; k < 3; ++k)
            code[k] = std::uint16_t(std::lround(node[std::size_t(k)] * 65535.0 / 32.0));
        // The expected value is rebuilt with LittleCMS: decode the node as version 2 Lab, go to
        // XYZ relative to the 6500 K white, return to Lab relative to the 5000 K white, and encode
        // again. Using the version 4 encoding on either side would shift the codes by a factor of
        // 257 / 256.
        cmsCIELab in;
        cmsLabEncoded2FloatV2(&in, code);
        cmsCIEXYZ xyz;
        cmsLab2XYZ(&x65, &xyz, &in);
        cmsCIELab expected;
        cmsXYZ2Lab(&x50, &expected, &xyz);
        const std::vector<std::uint16_t> r = Eval(*shift, {code[0], code[1], code[2]});
        std::uint16_t e[3];
        cmsFloat2LabEncodedV2(e, &expected);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(r[std::size_t(k)], e[k], 2.0) << k;
    }

    MessageLog log;
    // A white of 3000 K is refused, and the factory returns null.
    EXPECT_FALSE(cProfile::CreateAbstractBCHSW(0, 1, 0, 0, 3000, 5000));
}

TEST(BuiltinProfiles, ink_limiting_scales_colour_inks_only)
{
    cProfile::ptr_t p = cProfile::CreateInkLimitingDeviceLink(icSigCmykData, 300);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->DeviceClass(), icSigLinkClass);
    const cLUT* t = p->Tag<cLUT>(icSigAToB0Tag);
    ASSERT_NE(t, nullptr);
    // Full ink is 400 percent. Black keeps its 100, which leaves 200 of the limit of 300 for the
    // other three inks, so they are scaled by 2 / 3: 65535 * 2 / 3 = 43690.
    EXPECT_EQ(Eval(*t, {65535, 65535, 65535, 65535}), (std::vector<std::uint16_t>{43690, 43690, 43690, 65535}));
    EXPECT_EQ(Eval(*t, {0, 0, 0, 65535}), (std::vector<std::uint16_t>{0, 0, 0, 65535}));
    // Black alone already exceeds this limit of 50, yet it is left as it is, because only the
    // colour inks are ever reduced.
    cProfile::ptr_t tight = cProfile::CreateInkLimitingDeviceLink(icSigCmykData, 50);
    EXPECT_EQ(Eval(*tight->Tag<cLUT>(icSigAToB0Tag), {0, 0, 0, 65535}), (std::vector<std::uint16_t>{0, 0, 0, 65535}));

    MessageLog log;
    // A limit above 400 is reported and then lowered to 400, so a usable profile still comes back
    // and full ink passes unchanged.
    cProfile::ptr_t clamped = cProfile::CreateInkLimitingDeviceLink(icSigCmykData, 500);
    EXPECT_TRUE(log.Has(QStringLiteral("InkLimiting: limit should be between 0..400\n")));
    EXPECT_EQ(Eval(*clamped->Tag<cLUT>(icSigAToB0Tag), {65535, 65535, 65535, 65535}), (std::vector<std::uint16_t>{65535, 65535, 65535, 65535}));
}

TEST(BuiltinProfilesDeathTest, ink_limiting_is_for_cmyk_only)
{
    // Another colour space ends the process instead of returning null, so the call has to run
    // inside a death test.
    EXPECT_DEATH(cProfile::CreateInkLimitingDeviceLink(icSigRgbData, 300), "InkLimiting: Only CMYK currently supported");
}

TEST(BuiltinProfiles, linearization_applies_one_curve_per_channel)
{
    // Four different gammas make a swapped channel visible. At half input, gamma 2 gives about
    // 16384 and gamma 3 about 8192, far more than the tolerance apart.
    float g[4] = {1.0f, 2.0f, 0.5f, 3.0f};
    cGammaTable curves[4];
    for (int k = 0; k < 4; ++k)
        curves[k].Build(256, 1, &g[k]);
    cProfile::ptr_t p = cProfile::CreateLinearizationDeviceLink(icSigCmykData, curves);
    const cLUT* t = p->Tag<cLUT>(icSigAToB0Tag);
    ASSERT_NE(t, nullptr);
    const std::vector<std::uint16_t> r = Eval(*t, {32768, 32768, 32768, 32768});
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(r[std::size_t(k)], std::pow(32768 / 65535.0, g[k]) * 65535.0, 40.0) << k;
}

TEST(BuiltinProfiles, cmyk_profile_comes_from_the_resource)
{
    cProfile::ptr_t p = cProfile::Create_CMYK();
    ASSERT_TRUE(p) << "the built-in CMYK resource is missing";
    EXPECT_EQ(p->DeviceClass(), icSigOutputClass);
    EXPECT_EQ(p->ColorSpace(), icSigCmykData);
    EXPECT_EQ(p->PCS(), icSigLabData);
    EXPECT_LT(p->FormatVersion(), 0x04000000u);
    EXPECT_EQ(Text(*p, icSigDeviceModelDescTag), QStringLiteral("CMYK built-in"));
    EXPECT_NE(Text(*p, icSigProfileDescriptionTag), QStringLiteral("CMYK virtual profile")); // its own description
    EXPECT_TRUE(Text(*p, icSigCopyrightTag).contains(QLatin1String("TAVNO")));
    // Three tables per direction and the gamut table have to be present and valid.
    for (icTagSignature sig : {icSigAToB0Tag, icSigAToB1Tag, icSigAToB2Tag, icSigBToA0Tag, icSigBToA1Tag, icSigBToA2Tag, icSigGamutTag}) {
        const cLUT* t = p->Tag<cLUT>(sig);
        ASSERT_NE(t, nullptr) << std::hex << sig;
        EXPECT_TRUE(t->IsValid());
    }
    EXPECT_TRUE(p->HasTag(icSigMediaWhitePointTag));

    // The resource itself has no "dmdd".
    QFile resource(QStringLiteral(":/profile/cmyk.icc"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QByteArray bytes = resource.readAll();
    // The created profile does carry this tag, with the text checked above, so it is added after
    // loading and does not come from the resource.
    EXPECT_TRUE(TagBytes(bytes, MakeSignature("dmdd")).isEmpty());
    EXPECT_EQ(TagTable(bytes).size(), 10u);
}

TEST(BuiltinProfiles, cmyk_profile_separates_and_reproduces_colours)
{
    cProfile::ptr_t p = cProfile::Create_CMYK();
    ASSERT_TRUE(p);
    QBuffer buffer;
    ASSERT_TRUE(p->Save(buffer));
    const QByteArray bytes = buffer.data();
    // LittleCMS runs our tables: device colours to Lab, back to device, and to Lab again.
    cmsHPROFILE cmyk = cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
    ASSERT_NE(cmyk, nullptr);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // Optimisation is turned off so that LittleCMS evaluates the profile's own tables rather than
    // a resampled version of them.
    cmsHTRANSFORM toLab = cmsCreateTransform(cmyk, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
    cmsHTRANSFORM toCmyk = cmsCreateTransform(lab, TYPE_Lab_DBL, cmyk, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
    ASSERT_NE(toLab, nullptr);
    ASSERT_NE(toCmyk, nullptr);

    const double paper[4] = {0, 0, 0, 0};
    cmsCIELab white;
    cmsDoTransform(toLab, paper, &white, 1);
    // Relative colorimetric intent measures colours against the paper, so no ink at all must come
    // out as L* 100.
    EXPECT_NEAR(white.L, 100.0, 0.5);
    EXPECT_NEAR(white.a, 0.0, 0.5);

    Random rnd(70);
    int good = 0;
    const int n = 300;
    for (int i = 0; i < n; ++i) {
        // The ranges allow at most 3 * 80 + 40 = 280 percent of ink, below the total that the
        // separation is held to.
        const double device[4] = {rnd.Uniform(0, 80), rnd.Uniform(0, 80), rnd.Uniform(0, 80), rnd.Uniform(0, 40)};
        cmsCIELab a, b;
        double back[4];
        cmsDoTransform(toLab, device, &a, 1);
        cmsDoTransform(toCmyk, &a, back, 1);
        cmsDoTransform(toLab, back, &b, 1);
        EXPECT_LE(back[0] + back[1] + back[2] + back[3], 300.5);
        // Many ink mixtures print the same colour, so the two Lab values are compared and not the
        // ink amounts.
        good += cmsDeltaE(&a, &b) < 3.0;
    }
    // At least 270 of the 300 colours must return within the limit; the rest may miss it.
    EXPECT_GE(good, n * 9 / 10);
    // Darker inks give darker colours.
    const double light[4] = {20, 20, 20, 0}, dark[4] = {60, 60, 60, 0};
    cmsCIELab l1, l2;
    cmsDoTransform(toLab, light, &l1, 1);
    cmsDoTransform(toLab, dark, &l2, 1);
    EXPECT_GT(l1.L, l2.L + 10);
    cmsDeleteTransform(toLab);
    cmsDeleteTransform(toCmyk);
    cmsCloseProfile(lab);
    cmsCloseProfile(cmyk);
}
