/*
 * Maps a rendering intent to the tag that holds its lookup table, and uses that mapping to tell
 * whether a profile can serve an intent in a given direction.
 */
#include "colour/IntentTags.h"

#include "colour/Profile.h"

#include <QtGlobal>

namespace Tavno::CMM {

namespace {

// Indexed by intent; entry 3, absolute colorimetric, repeats entry 1.
const icTagSignature kInput[4] = {icSigAToB0Tag, icSigAToB1Tag, icSigAToB2Tag, icSigAToB1Tag};
const icTagSignature kOutput[4] = {icSigBToA0Tag, icSigBToA1Tag, icSigBToA2Tag, icSigBToA1Tag};
const icTagSignature kPreview[4] = {icSigPreview0Tag, icSigPreview1Tag, icSigPreview2Tag, icSigPreview1Tag};

inline unsigned Index(icRenderingIntent intent)
{
    // The unsigned comparison also catches icMaxEnumIntent, which falls back to 0.
    return unsigned(intent) <= 3u ? unsigned(intent) : 0u;
}

} // namespace

icTagSignature InputTagOfIntent(icRenderingIntent intent) { return kInput[Index(intent)]; }
icTagSignature OutputTagOfIntent(icRenderingIntent intent) { return kOutput[Index(intent)]; }
icTagSignature PreviewTagOfIntent(icRenderingIntent intent) { return kPreview[Index(intent)]; }

bool cProfile::IsIntentSupported(icRenderingIntent intent, eUsedDirection direction) const
{
    if (DeviceClass() == icSigLinkClass)
        return RenderingIntent() == intent;
    icTagSignature tag;
    switch (direction) {
    case eUsedAsInput:
        tag = InputTagOfIntent(intent);
        break;
    case eUsedAsOutput:
        tag = OutputTagOfIntent(intent);
        break;
    case eUsedAsProof:
        tag = PreviewTagOfIntent(intent);
        break;
    default:
        qCritical("Unexpected direction (%d)\n", int(direction));
        return false;
    }
    // A matrix/shaper profile needs no table per intent, so it supports all of them.
    return HasTag(tag) || IsMatrixShaper();
}

} // namespace Tavno::CMM
