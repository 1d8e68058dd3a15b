#include "colour/BlackPoint.h"

#include "colour/ChromaticAdaptation.h"
#include "colour/ColourSpaces.h"
#include "colour/InternalProcessing.h"
#include "colour/Profile.h"
#include "colour/XForm.h"

#include <algorithm>

namespace Tavno::CMM {

namespace {

// The ICC version 4 perceptual reference black, relative to D50.
constexpr sCIEXYZ kPerceptualBlack = {0.00336f, 0.0034731f, 0.00287f};

constexpr XFormFlags kMeasuring = XFormFlags(eXForm_NoPrecalculation);

// A measured Lab black as a neutral of at most L 50, in XYZ relative to the media white.
bool Finish(sCIEXYZ& out, const float* lab, const cProfile& profile, bool keepD50)
{
    const sCIELab neutral = {std::min(lab[0], 50.0f), 0.0f, 0.0f};
    sCIEXYZ xyz;
    xyz.Set(neutral);
    if (keepD50)
        out = xyz;
    else
        AdaptToIlluminant(out, kD50XYZ, profile.MediaWhitePoint(), xyz);
    return true;
}

bool Fail(sCIEXYZ& out)
{
    out = sCIEXYZ{0.0f, 0.0f, 0.0f};
    return false;
}

} // namespace

bool BlackPointFromDeviceBlack(sCIEXYZ& out, const cProfile& profile, icRenderingIntent intent, bool relativeToD50,
                               const cProfile* labProfile)
{
    const std::uint16_t* black = nullptr;
    const int n = EndPointsBySpace(profile.ColorSpace(), nullptr, &black);
    if (!labProfile || !profile.IsIntentSupported(intent, eUsedAsInput) || n == 0)
        return Fail(out);
    const cXForm toLab(&profile, PF::Words16(n), labProfile, kPF_LabFloat, intent, kMeasuring, nullptr,
                       icAbsoluteColorimetric);
    if (!toLab.IsValid())
        return Fail(out);
    float lab[3] = {0.0f, 0.0f, 0.0f};
    cInternalProcessing(toLab).Do(black, lab, 1);
    return Finish(out, lab, profile, intent == icAbsoluteColorimetric || relativeToD50);
}

bool DetectBlackPoint(sCIEXYZ& out, const cProfile& profile, icRenderingIntent intent, bool relativeToD50,
                      const cProfile* labProfile)
{
    if (profile.FormatVersion() >= 0x04000000u) {
        if (intent == icPerceptual || intent == icSaturation) {
            if (profile.IsMatrixShaper())
                return BlackPointFromDeviceBlack(out, profile, icRelativeColorimetric, relativeToD50, labProfile);
            if (relativeToD50)
                out = kPerceptualBlack;
            else
                AdaptToIlluminant(out, kD50XYZ, profile.MediaWhitePoint(), kPerceptualBlack);
            return true;
        }
        if (intent != icRelativeColorimetric)
            return BlackPointFromDeviceBlack(out, profile, intent, relativeToD50, labProfile);
    } else if (intent != icRelativeColorimetric) {
        return BlackPointFromDeviceBlack(out, profile, intent, relativeToD50, labProfile);
    }

    // Relative colorimetric: only CMYK output profiles are measured by a round trip.
    if (!(profile.DeviceClass() == icSigOutputClass && profile.ColorSpace() == icSigCmykData))
        return BlackPointFromDeviceBlack(out, profile, icRelativeColorimetric, relativeToD50, labProfile);
    if (!labProfile || !profile.IsIntentSupported(icPerceptual, eUsedAsInput))
        return Fail(out);
    const cXForm toInk(labProfile, kPF_LabFloat, &profile, kPF_CMYK16, icPerceptual, kMeasuring, nullptr,
                       icAbsoluteColorimetric);
    const cXForm toLab(&profile, kPF_CMYK16, labProfile, kPF_LabFloat, icRelativeColorimetric, kMeasuring, nullptr,
                       icAbsoluteColorimetric);
    if (!toInk.IsValid() || !toLab.IsValid())
        return Fail(out);
    const float labBlack[3] = {0.0f, 0.0f, 0.0f};
    std::uint16_t ink[4] = {0, 0, 0, 0};
    float lab[3] = {0.0f, 0.0f, 0.0f};
    cInternalProcessing(toInk).Do(labBlack, ink, 1);
    cInternalProcessing(toLab).Do(ink, lab, 1);
    return Finish(out, lab, profile, relativeToD50);
}

} // namespace Tavno::CMM
