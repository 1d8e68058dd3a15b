// The profiles the engine creates in memory.
#include "colour/ChromaticAdaptation.h"
#include "colour/ColourSpaces.h"
#include "colour/GammaTable.h"
#include "colour/LUT.h"
#include "colour/Profile.h"
#include "colour/Rounding.h"
#include "colour/WhitePointIdentification.h"

#include <QtGlobal>

#include <algorithm>

// The profile resources live in this static library: they are registered on first use.
// Q_INIT_RESOURCE must be used outside any namespace.
static bool InitProfileResources()
{
    // Registration has to happen before Create_CMYK opens its file, and the returned bool lets a
    // static initialiser trigger it.
    Q_INIT_RESOURCE(profile);
    return true;
}

namespace Tavno::CMM {

namespace {

// The text every created profile carries in "cprt".
const QString kBuiltinCopyright = QStringLiteral("Copyright TAVNO");

// "D50 " and the like: the short white-point name and a blank, or nothing.
QString WhitePointName(const sCIExyY* white)
{
    // With no white, or one without a name, the result is empty and the descriptions close up: D50
    // gives "RGB D50 virtual profile", null gives "RGB virtual profile".
    if (!white)
        return QString();
    const QString name = ShortIdentifyWhitePoint(*white);
    return name.isEmpty() ? QString() : name + QLatin1Char(' ');
}

void SetWhite(cProfile& p, const sCIEXYZ& white)
{
    p.SetTag(icSigMediaWhitePointTag, white);
}

sCIExyY D50xyY()
{
    sCIExyY w;
    w.Set(kD50XYZ);
    return w;
}

// An empty 3 to 3 table: evaluates as the identity.
cLUT IdentityTable()
{
    return cLUT(0, 3, 3, false);
}

// What SampleBCHSW gets through its untyped context pointer. CreateAbstractBCHSW fills in both
// whites and sameWhite before sampling starts.
struct sBCHSW {
    float brightness, contrast, hue, saturation;
    sCIEXYZ srcWhite, dstWhite;
    bool sameWhite;
};

// Computes one table node: in and out are Lab in the 16-bit encoding, and the changes are made in
// LCh so that lightness, chroma and hue can be moved separately.
int SampleBCHSW(const std::uint16_t* in, std::uint16_t* out, void* context)
{
    const sBCHSW& c = *static_cast<const sBCHSW*>(context);
    sCIELab lab;
    lab.SetFromFixed(in);
    sCIELCh lch;
    lch.Set(lab);
    // Contrast scales L before brightness is added: L 50 with contrast 1.2 and brightness 5 gives
    // 65. Saturation is an offset in chroma, not a factor, so C 20 with saturation 10 becomes 30.
    lch.L = lch.L * c.contrast + c.brightness;
    lch.C = lch.C + c.saturation;
    lch.h = lch.h + c.hue;
    sCIELab shifted;
    shifted.Set(lch);
    if (c.sameWhite) {
        shifted.ToFixed(out);
    } else {
        // The colour keeps its XYZ: Lab is resolved against the source white and expressed again
        // relative to the destination white. With equal whites the round trip would add nothing
        // but rounding, hence the shortcut above.
        sCIEXYZ xyz;
        xyz.Set(shifted, c.srcWhite);
        sCIELab result;
        result.Set(xyz, c.dstWhite);
        result.ToFixed(out);
    }
    return 1;
}

// Scales C, M and Y by a common factor so that the ink sum falls to the limit, and leaves K as it
// is. At limit 300 with four full channels, total is 262140 and limit 196605, so f = 1 - 65535 /
// 196605 = 0.667; C, M and Y become 43690 and the sum is 196605.
int SampleInkLimit(const std::uint16_t* in, std::uint16_t* out, void* context)
{
    // The limit comes in percent of one full channel: 65535 / 100 = 655.35 units per percent, so
    // 400 equals four full inks.
    const float limit = *static_cast<const float*>(context) * 655.35f;
    const float c = in[0], m = in[1], y = in[2], k = in[3];
    const float total = c + m + y + k;
    float f = 1.0f;
    if (total > limit) {
        const float cmy = c + m + y;
        // When K alone exceeds the limit the quotient passes 1 and f is held at 0: C, M and Y
        // vanish and K stays above the limit. The test on cmy avoids a division by zero for pure
        // K.
        f = cmy > 0.0f ? std::max(0.0f, 1.0f - (total - limit) / cmy) : 0.0f;
    }
    out[0] = Detail::ClampToWord(Detail::RoundHalfAway(static_cast<double>(c * f)));
    out[1] = Detail::ClampToWord(Detail::RoundHalfAway(static_cast<double>(m * f)));
    out[2] = Detail::ClampToWord(Detail::RoundHalfAway(static_cast<double>(y * f)));
    out[3] = in[3];
    return 1;
}

} // namespace

// Base of the sRGB, Lab and XYZ profiles. Each argument may be null and then leaves out its tags;
// the colorants need both white and primaries. curves must point to three tables in the order red,
// green, blue. Null is returned when white and primaries give no finite matrix.
cProfile::ptr_t cProfile::CreateRGB(const sCIExyY* white, const sCIExyYTriple* primaries, const cGammaTable* curves)
{
    ptr_t p(new cProfile);
    p->SetDeviceClass(icSigDisplayClass);
    p->SetColorSpace(icSigRgbData);
    p->SetPCS(icSigXYZData);
    p->SetTag(icSigProfileDescriptionTag, QStringLiteral("RGB %1virtual profile").arg(WhitePointName(white)));
    p->SetTag(icSigDeviceModelDescTag, QStringLiteral("RGB built-in"));
    p->SetTag(icSigCopyrightTag, kBuiltinCopyright);
    if (white) {
        sCIEXYZ w;
        w.Set(*white);
        SetWhite(*p, w);
        if (primaries) {
            sCIExyY unit = *white;
            unit.Y = 1.0f;
            mat33real_t m;
            if (!BuildRGB2XYZ_TransferMatrix(m, unit, *primaries))
                return ptr_t();
            // The connection space is relative to D50, so the matrix is adapted before it is
            // stored. Its columns, not its rows, are the colorants: for a white with Y = 1 they
            // add up to D50.
            AdaptMatrixToD50(m, *white);
            p->SetTag(icSigRedColorantTag, sCIEXYZ{m[0][0], m[1][0], m[2][0]});
            p->SetTag(icSigGreenColorantTag, sCIEXYZ{m[0][1], m[1][1], m[2][1]});
            p->SetTag(icSigBlueColorantTag, sCIEXYZ{m[0][2], m[1][2], m[2][2]});
        }
    }
    if (curves) {
        p->SetTag(icSigRedTRCTag, curves[0]);
        p->SetTag(icSigGreenTRCTag, curves[1]);
        p->SetTag(icSigBlueTRCTag, curves[2]);
    }
    if (primaries)
        p->SetTag(icSigChromaticityTag, *primaries);
    return p;
}

cProfile::ptr_t cProfile::Create_sRGB()
{
    sCIExyY white = {0, 0, 0};
    white.SetWhitePointFromTemp(6504);
    const sCIExyYTriple primaries = {{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    // Parameters of the sRGB curve in the order g, a, b, c, d: (a * x + b)^g from d upwards and c
    // * x below. An input of 0.5 gives about 0.214.
    const float params[5] = {2.4f, 0.9478673f, 0.052132703f, 0.077399381f, 0.04045f};
    cGammaTable curve;
    curve.Build(1024, 4, params);
    const cGammaTable curves[3] = {curve, curve, curve};
    ptr_t p = CreateRGB(&white, &primaries, curves);
    if (!p)
        return p;
    p->SetTag(icSigProfileDescriptionTag, QStringLiteral("sRGB IEC61966-2.1"));
    p->SetTag(icSigDeviceModelDescTag, QStringLiteral("sRGB built-in"));
    return p;
}

cProfile::ptr_t cProfile::CreateGray(const sCIExyY* white, const cGammaTable* curve)
{
    ptr_t p(new cProfile);
    p->SetDeviceClass(icSigDisplayClass);
    p->SetColorSpace(icSigGrayData);
    p->SetPCS(icSigXYZData);
    p->SetTag(icSigProfileDescriptionTag, QStringLiteral("Gray %1virtual profile").arg(WhitePointName(white)));
    p->SetTag(icSigDeviceModelDescTag, QStringLiteral("Gray built-in"));
    if (white) {
        sCIEXYZ w;
        w.Set(*white);
        SetWhite(*p, w);
    }
    if (curve)
        p->SetTag(icSigGrayTRCTag, *curve);
    return p;
}

namespace {

cProfile::ptr_t CreateLabProfile(const sCIExyY* white, bool version4)
{
    cProfile::ptr_t p = cProfile::CreateRGB(white, nullptr, nullptr);
    if (!p)
        return p;
    p->SetDeviceClass(icSigAbstractClass);
    p->SetColorSpace(icSigLabData);
    p->SetPCS(icSigLabData);
    if (version4)
        p->SetFormatVersion(0x04000000u);
    const QString name = WhitePointName(white);
    p->SetTag(icSigProfileDescriptionTag,
              version4 ? QStringLiteral("Lab %1identity v4").arg(name) : QStringLiteral("Lab %1identity").arg(name));
    p->SetTag(icSigDeviceModelDescTag, version4 ? QStringLiteral("Lab v4 built-in") : QStringLiteral("Lab built-in"));
    p->SetTag(icSigAToB0Tag, IdentityTable());
    p->SetTag(icSigBToA0Tag, IdentityTable());
    return p;
}

} // namespace

cProfile::ptr_t cProfile::CreateLab_V4(const sCIExyY* white)
{
    return CreateLabProfile(white, true);
}

cProfile::ptr_t cProfile::CreateLab(const sCIExyY* white)
{
    return CreateLabProfile(white, false);
}

cProfile::ptr_t cProfile::CreateXYZ()
{
    const sCIExyY white = D50xyY();
    ptr_t p = CreateRGB(&white, nullptr, nullptr);
    if (!p)
        return p;
    p->SetDeviceClass(icSigAbstractClass);
    p->SetColorSpace(icSigXYZData);
    p->SetPCS(icSigXYZData);
    p->SetTag(icSigProfileDescriptionTag, QStringLiteral("XYZ identity"));
    p->SetTag(icSigDeviceModelDescTag, QStringLiteral("XYZ built-in"));
    // The constant itself replaces the white that CreateRGB calculated from xyY, which spares the
    // tag the rounding of the way there and back.
    p->SetTag(icSigMediaWhitePointTag, kD50XYZ);
    p->SetTag(icSigAToB0Tag, IdentityTable());
    p->SetTag(icSigBToA0Tag, IdentityTable());
    p->SetTag(icSigPreview0Tag, IdentityTable());
    return p;
}

cProfile::ptr_t cProfile::Create_CMYK()
{
    // A static local is initialised once, on the first call. It must come before Load, which reads
    // from the resource path.
    static const bool registered = InitProfileResources();
    Q_UNUSED(registered);
    ptr_t p(new cProfile);
    if (!p->Load(QStringLiteral(":/profile/cmyk.icc")))
        return ptr_t();
    const QString* desc = p->Tag<QString>(icSigProfileDescriptionTag);
    if (!desc || desc->isEmpty())
        p->SetTag(icSigProfileDescriptionTag, QStringLiteral("CMYK virtual profile"));
    const QString* model = p->Tag<QString>(icSigDeviceModelDescTag);
    if (!model || model->isEmpty())
        p->SetTag(icSigDeviceModelDescTag, QStringLiteral("CMYK built-in"));
    return p;
}

cProfile::ptr_t cProfile::CreateNULL()
{
    ptr_t p(new cProfile);
    p->SetDeviceClass(icSigOutputClass);
    p->SetColorSpace(icSigGrayData);
    p->SetPCS(icSigLabData);
    cLUT lut(0, 3, 1, false);
    const cGammaTable empty;
    lut.SetLinearTable(2, &empty);
    p->SetTag(icSigBToA0Tag, lut);
    return p;
}

cProfile::ptr_t cProfile::CreateAbstractBCHSW(float brightness, float contrast, float hue, float saturation, int srcTemp, int dstTemp)
{
    sBCHSW c{brightness, contrast, hue, saturation, {0, 0, 0}, {0, 0, 0}, false};
    // A temperature outside the daylight range gives no white: the profile is refused.
    if (!c.srcWhite.SetWhitePointFromTemp(srcTemp) || !c.dstWhite.SetWhitePointFromTemp(dstTemp))
        return ptr_t();
    // Exact comparison is enough: equal temperatures go through the same calculation and give the
    // same values.
    c.sameWhite = c.srcWhite.X == c.dstWhite.X && c.srcWhite.Y == c.dstWhite.Y && c.srcWhite.Z == c.dstWhite.Z;

    ptr_t p(new cProfile);
    p->SetDeviceClass(icSigAbstractClass);
    p->SetColorSpace(icSigLabData);
    p->SetPCS(icSigLabData);
    p->SetTag(icSigProfileDescriptionTag, QStringLiteral("CMM BCHSW abstract profile"));
    p->SetTag(icSigDeviceModelDescTag, QStringLiteral("BCHSW built-in"));
    cLUT lut(33, 3, 3, false);
    if (!lut.Sample3DGrid(&SampleBCHSW, &c, SamplerFlags()))
        return ptr_t();
    p->SetTag(icSigAToB0Tag, lut);
    SetWhite(*p, kD50XYZ);
    return p;
}

cProfile::ptr_t cProfile::CreateInkLimitingDeviceLink(icColorSpaceSignature space, float limit)
{
    // qFatal ends the program, so the code below runs for CMYK alone, as the four-channel table
    // and SampleInkLimit require.
    if (space != icSigCmykData)
        qFatal("InkLimiting: Only CMYK currently supported\n");
    // An out-of-range limit is logged and brought to the nearest end: 450 becomes 400, which no
    // ink sum exceeds, and -5 becomes 0.
    if (limit < 0.0f || limit > 400.0f) {
        qCritical("InkLimiting: limit should be between 0..400\n");
        limit = limit < 0.0f ? 0.0f : 400.0f;
    }
    ptr_t p(new cProfile);
    p->SetDeviceClass(icSigLinkClass);
    p->SetColorSpace(space);
    p->SetPCS(space);
    p->SetTag(icSigProfileDescriptionTag, QStringLiteral("Ink limiting device link"));
    p->SetTag(icSigDeviceModelDescTag, QStringLiteral("ink limiting built-in"));
    cLUT lut(17, 4, 4, false);
    if (!lut.Sample3DGrid(&SampleInkLimit, &limit, SamplerFlags()))
        return ptr_t();
    p->SetTag(icSigAToB0Tag, lut);
    SetWhite(*p, kD50XYZ);
    return p;
}

// Channels are treated independently, so curves without a grid suffice. curves must hold one table
// for each channel of the space, for instance four for CMYK.
cProfile::ptr_t cProfile::CreateLinearizationDeviceLink(icColorSpaceSignature space, const cGammaTable* curves)
{
    ptr_t p(new cProfile);
    p->SetDeviceClass(icSigLinkClass);
    p->SetColorSpace(space);
    p->SetPCS(space);
    p->SetTag(icSigProfileDescriptionTag, QStringLiteral("Linearization device link"));
    p->SetTag(icSigDeviceModelDescTag, QStringLiteral("linearization built-in"));
    const int n = ChannelsOf(space);
    cLUT lut(0, n, n, false);
    lut.SetLinearTable(1, curves);
    p->SetTag(icSigAToB0Tag, lut);
    SetWhite(*p, kD50XYZ);
    return p;
}

} // namespace Tavno::CMM
