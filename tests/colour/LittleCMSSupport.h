#pragma once

// LittleCMS as the independent reference of the transform tests: profiles opened by both
// engines from the same bytes, display profiles made by LittleCMS the way it writes them,
// and colour-difference statistics.
#include "colour/Profile.h"

#include "TestSupport.h"
#include "XFormTestSupport.h"

#include <lcms2.h>

#include <cmath>
#include <string>
#include <vector>

namespace ColourTest {

struct sPair {
    Tavno::CMM::cProfile::ptr_t ours;
    cmsHPROFILE lcms;
};

struct sStats {
    double max = 0.0, sum = 0.0;
    int count = 0;
    std::string worst; // the sample of the largest difference, for the failure message
    double Mean() const { return count ? sum / count : 0.0; }
    bool Add(double d)
    {
        sum += d;
        ++count;
        if (d <= max)
            return false;
        max = d;
        return true;
    }
};

// Opens profiles in both engines and closes LittleCMS's when it goes.
class Profiles {
public:
    Profiles() = default;
    Profiles(const Profiles&) = delete;
    Profiles& operator=(const Profiles&) = delete;
    ~Profiles()
    {
        for (auto& p : m_Owned)
            cmsCloseProfile(p);
    }
    sPair Bytes(const QByteArray& bytes)
    {
        sPair p{Tavno::CMM::cProfile::ptr_t(new Tavno::CMM::cProfile),
                cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()))};
        EXPECT_TRUE(p.ours->Load(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                 static_cast<unsigned long>(bytes.size())));
        EXPECT_NE(p.lcms, nullptr);
        m_Owned.push_back(p.lcms);
        return p;
    }
    sPair File(const QString& relative)
    {
        const QByteArray bytes = ReadFile(kIcc + relative);
        EXPECT_FALSE(bytes.isEmpty()) << "missing fixture " << qPrintable(relative) << " (run scripts/setup.sh)";
        sPair p{LoadFixture(relative), cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()))};
        m_Owned.push_back(p.lcms);
        return p;
    }
    sPair Lab()
    {
        sPair p{LabD50(), cmsCreateLab2Profile(cmsD50_xyY())};
        m_Owned.push_back(p.lcms);
        return p;
    }

private:
    std::vector<cmsHPROFILE> m_Owned;
};

// How a display profile keeps its white: version 2 with "chad" and a D50 "wtpt" (what
// LittleCMS writes for a display whatever the version saved), version 2 with the display's
// own white in "wtpt" and no "chad" (the classic form), and version 4.
enum class eDisplayForm { Version2Chad, Version2Classic, Version4 };

inline const char* Name(eDisplayForm f)
{
    return f == eDisplayForm::Version2Chad ? "v2 chad" : (f == eDisplayForm::Version2Classic ? "v2 classic" : "v4");
}

// A D65 display with the given primaries, made and saved by LittleCMS. Its three tone curves
// are gamma 2.2 lifted so that device black has the luminance `black` (0 for a true black).
inline QByteArray DisplayProfileBytes(eDisplayForm form, double black, const cmsCIExyYTRIPLE& primaries)
{
    cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
    const double gamma = 2.2;
    // Y = (aX + b)^g + e from X = d on: with b = d = 0 it runs from e to 1.
    const double params[7] = {gamma, std::pow(1.0 - black, 1.0 / gamma), 0.0, 0.0, 0.0, black, 0.0};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 5, params);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE h = cmsCreateRGBProfile(&d65, &primaries, curves);
    if (form != eDisplayForm::Version4) {
        cmsSetProfileVersion(h, 2.1);
        // Written again, so that they take their version 2 tag types.
        cmsWriteTag(h, cmsSigRedTRCTag, curve);
        cmsWriteTag(h, cmsSigGreenTRCTag, curve);
        cmsWriteTag(h, cmsSigBlueTRCTag, curve);
        cmsMLU* text = cmsMLUalloc(nullptr, 1);
        cmsMLUsetASCII(text, "en", "US", "display");
        cmsWriteTag(h, cmsSigProfileDescriptionTag, text);
        cmsMLUfree(text);
    }
    if (form == eDisplayForm::Version2Classic) {
        cmsWriteTag(h, cmsSigChromaticAdaptationTag, nullptr);
        cmsCIEXYZ white;
        cmsxyY2XYZ(&white, &d65);
        cmsWriteTag(h, cmsSigMediaWhitePointTag, &white);
    }
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(h, nullptr, &size);
    QByteArray bytes(int(size), '\0');
    cmsSaveProfileToMem(h, bytes.data(), &size);
    cmsFreeToneCurve(curve);
    cmsCloseProfile(h);
    return bytes;
}

// Primaries of two typical displays: a wide-gamut one and one near sRGB.
inline const cmsCIExyYTRIPLE kWidePrimaries = {{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
inline const cmsCIExyYTRIPLE kNarrowPrimaries = {{0.630, 0.340, 1.0}, {0.310, 0.595, 1.0}, {0.155, 0.070, 1.0}};

} // namespace ColourTest
