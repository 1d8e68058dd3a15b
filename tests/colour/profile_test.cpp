#include "colour/ChromaticAdaptation.h"
#include "colour/GammaTable.h"
#include "colour/LUT.h"
#include "colour/Profile.h"

#include "TestSupport.h"

#include <QDateTime>

#include <lcms2.h>

using namespace Tavno::CMM;

namespace {

// LittleCMS's Bradford adaptation of value from white src to white dst.
sCIEXYZ LcmsAdapt(const sCIEXYZ& src, const sCIEXYZ& dst, const sCIEXYZ& value)
{
    cmsCIEXYZ out;
    const cmsCIEXYZ s{src.X, src.Y, src.Z}, d{dst.X, dst.Y, dst.Z}, v{value.X, value.Y, value.Z};
    cmsAdaptToIlluminant(&out, &s, &d, &v);
    return sCIEXYZ{float(out.X), float(out.Y), float(out.Z)};
}

void ExpectXYZ(const sCIEXYZ& a, const sCIEXYZ& b, double tolerance = 1e-5)
{
    EXPECT_NEAR(a.X, b.X, tolerance);
    EXPECT_NEAR(a.Y, b.Y, tolerance);
    EXPECT_NEAR(a.Z, b.Z, tolerance);
}

} // namespace

TEST(Profile, default_profile)
{
    const cProfile p;
    EXPECT_TRUE(p.Tags().empty());
    EXPECT_EQ(p.DeviceClass(), icMaxEnumClass);
    EXPECT_EQ(p.ColorSpace(), icSigRgbData);
    EXPECT_EQ(p.PCS(), icSigXYZData);
    EXPECT_EQ(p.FormatVersion(), 0x02300000u);
    EXPECT_EQ(p.CMM(), std::int32_t(MakeSignature("TVNS")));
    EXPECT_EQ(p.Platform(), icSigMacintosh);
    ExpectXYZ(p.MediaWhitePoint(), kD50XYZ, 0);
    ExpectXYZ(p.MediaBlackPoint(), sCIEXYZ{0, 0, 0}, 0);
    EXPECT_EQ(p.TakeProductName(), QString());
    EXPECT_EQ(p.TakeCopyright(), QString());
    EXPECT_EQ(p.refCount(), 0);
    EXPECT_LT(p.Created().secsTo(QDateTime::currentDateTime()), 5);
}

TEST(Profile, white_point_follows_its_tag_in_version_2)
{
    cProfile p;
    p.SetTag(icSigMediaWhitePointTag, sCIEXYZ{0.95f, 1.0f, 1.09f});
    ExpectXYZ(p.MediaWhitePoint(), sCIEXYZ{0.95f, 1.0f, 1.09f}, 0);
    p.SetTag(icSigMediaBlackPointTag, sCIEXYZ{0.01f, 0.02f, 0.03f});
    ExpectXYZ(p.MediaBlackPoint(), sCIEXYZ{0.01f, 0.02f, 0.03f}, 0);
    // "chad" leaves version 2 points alone.
    p.SetTag(icSigChromaticAdaptationTag, mat33real_t::Diagonal(2, 2, 2));
    ExpectXYZ(p.MediaWhitePoint(), sCIEXYZ{0.95f, 1.0f, 1.09f}, 0);
}

TEST(Profile, version_2_white_stored_as_d50_beside_chad_is_read_through_its_inverse)
{
    cProfile p;
    p.SetTag(icSigMediaBlackPointTag, sCIEXYZ{0.01f, 0.02f, 0.03f});
    p.SetTag(icSigMediaWhitePointTag, sCIEXYZ{0.9642f, 1.0f, 0.8249f});
    ExpectXYZ(p.MediaWhitePoint(), kD50XYZ, 0);
    // The "chad" says the stored white is adapted: the media white is its inverse times D50.
    p.SetTag(icSigChromaticAdaptationTag, mat33real_t::Diagonal(2, 4, 0.5f));
    ExpectXYZ(p.MediaWhitePoint(), sCIEXYZ{0.4821f, 0.25f, 1.6498f});
    // The black point keeps the tag's reading.
    ExpectXYZ(p.MediaBlackPoint(), sCIEXYZ{0.01f, 0.02f, 0.03f}, 0);
    // A white that is not D50 is the display's own: read as it stands.
    p.SetTag(icSigMediaWhitePointTag, sCIEXYZ{0.95f, 1.0f, 1.09f});
    ExpectXYZ(p.MediaWhitePoint(), sCIEXYZ{0.95f, 1.0f, 1.09f}, 0);
}

TEST(Profile, version_4_points_are_converted_through_the_inverse_adaptation)
{
    cProfile p;
    p.SetFormatVersion(0x04200000);
    p.SetDeviceClass(icSigDisplayClass);
    const sCIEXYZ w{0.95f, 1.0f, 1.09f};
    p.SetTag(icSigMediaWhitePointTag, w);
    // The display's adaptation maps w to D50; its inverse maps D50 to w, and the point
    // becomes that inverse applied to w.
    ExpectXYZ(p.MediaWhitePoint(), LcmsAdapt(kD50XYZ, w, w), 2e-5);

    const sCIEXYZ whiteBefore = p.MediaWhitePoint();
    p.SetTag(icSigMediaBlackPointTag, sCIEXYZ{0.01f, 0.01f, 0.01f});
    ExpectXYZ(p.MediaWhitePoint(), whiteBefore, 0);
    const sCIEXYZ blackBefore = p.MediaBlackPoint();
    p.SetTag(icSigMediaWhitePointTag, w);
    ExpectXYZ(p.MediaBlackPoint(), blackBefore, 0);

    // A "chad" re-reads and reconverts both points with its own inverse.
    p.SetTag(icSigChromaticAdaptationTag, mat33real_t::Diagonal(2, 4, 0.5f));
    ExpectXYZ(p.MediaWhitePoint(), sCIEXYZ{0.475f, 0.25f, 2.18f});
    ExpectXYZ(p.MediaBlackPoint(), sCIEXYZ{0.005f, 0.0025f, 0.02f});
}

TEST(Profile, a_chad_without_inverse_leaves_the_tag_values)
{
    cProfile p;
    p.SetFormatVersion(0x04000000);
    p.SetTag(icSigMediaWhitePointTag, sCIEXYZ{0.9f, 1.0f, 0.8f});
    p.SetTag(icSigChromaticAdaptationTag, mat33real_t{{{1, 1, 1}, {1, 1, 1}, {0, 0, 0}}});
    ExpectXYZ(p.MediaWhitePoint(), sCIEXYZ{0.9f, 1.0f, 0.8f}, 0);
}

TEST(Profile, adaptation_matrix_sources)
{
    cProfile p;
    p.SetDeviceClass(icSigInputClass);
    p.SetTag(icSigMediaWhitePointTag, sCIEXYZ{0.9505f, 1.0f, 1.089f});
    mat33real_t m;
    EXPECT_TRUE(p.ChromaticAdaptationMatrix(m));
    EXPECT_TRUE(m.IsEqual(mat33real_t::Identity(), 0));
    p.SetHeaderFlags(1);
    EXPECT_TRUE(p.ChromaticAdaptationMatrix(m));
    const vec3real_t w = m * vec3real_t{{0.9505f, 1.0f, 1.089f}};
    EXPECT_NEAR(w[0], 0.9642, 1e-4);
    EXPECT_NEAR(w[2], 0.8249, 1e-4);
    p.SetTag(icSigChromaticAdaptationTag, mat33real_t::Diagonal(3, 3, 3));
    p.ChromaticAdaptationMatrix(m);
    EXPECT_TRUE(m.IsEqual(mat33real_t::Diagonal(3, 3, 3), 0));
}

TEST(Profile, setting_a_tag_twice_keeps_one_object_and_copies_are_independent)
{
    cProfile p;
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("first"));
    const void* object = p.FindTag(icSigProfileDescriptionTag);
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("second"));
    EXPECT_EQ(p.Tags().size(), 1u);
    EXPECT_EQ(p.FindTag(icSigProfileDescriptionTag), object);
    EXPECT_EQ(*p.Tag<QString>(icSigProfileDescriptionTag), QStringLiteral("second"));

    float g = 2.2f;
    cGammaTable curve;
    curve.Build(64, 1, &g);
    p.SetTag(icSigGrayTRCTag, curve);
    p.SetTag(icSigAToB0Tag, cLUT(5, 3, 3, false));
    cProfile copy(p);
    EXPECT_EQ(copy.refCount(), 0);
    copy.SetTag(icSigProfileDescriptionTag, QStringLiteral("copy"));
    EXPECT_EQ(*p.Tag<QString>(icSigProfileDescriptionTag), QStringLiteral("second"));
    EXPECT_NE(copy.FindTag(icSigGrayTRCTag), p.FindTag(icSigGrayTRCTag));
    EXPECT_EQ(copy.Tag<cGammaTable>(icSigGrayTRCTag)->Table(), curve.Table());
    EXPECT_TRUE(copy.Tag<cLUT>(icSigAToB0Tag)->IsValid());
    // Typed access refuses a class the signature does not hold.
    EXPECT_EQ(p.Tag<cGammaTable>(icSigProfileDescriptionTag), nullptr);

    cProfile other;
    other.swap(copy);
    EXPECT_EQ(*other.Tag<QString>(icSigProfileDescriptionTag), QStringLiteral("copy"));
    EXPECT_TRUE(copy.Tags().empty());
}

TEST(Profile, product_names)
{
    const struct {
        const char* desc;
        const char* manufacturer;
        const char* model;
        const char* expected;
    } cases[] = {
        {"sRGB", "IEC", nullptr, "IEC - sRGB"},
        {"IEC sRGB", "iec", nullptr, "IEC sRGB"},
        {"Copyright 2000 somebody", "Apple", "Color LCD", "Color LCD - Apple"},
        {nullptr, "Apple", "Color LCD", "Color LCD - Apple"},
        {"My display", "see HTTP://example", nullptr, "My display"},
        {nullptr, "Apple", "Apple Cinema Display", "Apple Cinema Display"},
        {nullptr, "Apple", "A model name of thirty-one char", "A model name of thirty-one char"},
        {nullptr, "Apple", nullptr, "Apple"},
    };
    for (const auto& c : cases) {
        cProfile p;
        if (c.desc)
            p.SetTag(icSigProfileDescriptionTag, QString::fromLatin1(c.desc));
        if (c.manufacturer)
            p.SetTag(icSigDeviceMfgDescTag, QString::fromLatin1(c.manufacturer));
        if (c.model)
            p.SetTag(icSigDeviceModelDescTag, QString::fromLatin1(c.model));
        EXPECT_EQ(p.TakeProductName(), QString::fromLatin1(c.expected));
    }
    cProfile p;
    p.SetTag(icSigCopyrightTag, QStringLiteral("(c) somebody"));
    EXPECT_EQ(p.TakeCopyright(), QStringLiteral("(c) somebody"));
}

TEST(Profile, matrix_shaper_profiles_by_their_tags)
{
    const icTagSignature rgb[6] = {icSigRedColorantTag, icSigGreenColorantTag, icSigBlueColorantTag,
                                   icSigRedTRCTag, icSigGreenTRCTag, icSigBlueTRCTag};
    cProfile full, missing, cmyk, gray, grayXYZ;
    for (icTagSignature s : rgb) {
        full.SetTag(s, Tag2ClassAction(s, eTagCreate, nullptr, 0));
        if (s != icSigBlueTRCTag)
            missing.SetTag(s, Tag2ClassAction(s, eTagCreate, nullptr, 0));
        cmyk.SetTag(s, Tag2ClassAction(s, eTagCreate, nullptr, 0));
    }
    cmyk.SetColorSpace(icSigCmykData);
    gray.SetColorSpace(icSigGrayData);
    gray.SetTag(icSigGrayTRCTag, cGammaTable());
    grayXYZ.SetColorSpace(icSigGrayData);
    grayXYZ.SetTag(icTagSignature(MakeSignature("kXYZ")), Tag2ClassAction(icTagSignature(MakeSignature("kXYZ")), eTagCreate, nullptr, 8));
    EXPECT_TRUE(full.IsMatrixShaper());
    EXPECT_FALSE(missing.IsMatrixShaper());
    EXPECT_FALSE(cmyk.IsMatrixShaper());
    EXPECT_TRUE(gray.IsMatrixShaper());
    EXPECT_FALSE(grayXYZ.IsMatrixShaper());
}

TEST(ProfileDeathTest, a_value_of_another_class_is_fatal)
{
    cProfile p;
    EXPECT_DEATH(p.SetTag(icSigProfileDescriptionTag, sCIEXYZ{1, 1, 1}), "SetTag");
}
