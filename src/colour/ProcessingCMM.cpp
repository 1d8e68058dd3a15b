/*
 * Turns a pair of pixel formats and profiles into a processor that converts pixels between them.
 * GetProcessingCMM fills in missing profiles, translates both formats into format words, obtains a
 * transform from the transform manager and hands it to GetXFormProcessing, which picks the
 * processor class. Pixel storage reaches this path through Hook, once initPixelColourManagement
 * has registered it. A null result covers both "nothing to convert" and "cannot convert", so
 * callers cannot tell the two apart from it.
 */
#include "colour/ProcessingCMM.h"

#include "colour/DefCMMProcessing.h"
#include "colour/FixedProcessing.h"
#include "colour/ManagerCMM_Profile.h"
#include "colour/ManagerCMM_XForm.h"
#include "core/pixel/PixelBridge.h"
#include "core/pixel/PixelFormat.h"

#include <QtGlobal>

namespace Tavno::DataStorage {

using Tavno::CMM::cProcessing;
using Tavno::CMM::cProfile;
using Tavno::CMM::cXForm;

namespace {

// The 24 standard words: a known space and colour count, no layout bit, at most one extra.
bool IsStandardWord(std::uint32_t w)
{
    // A bit set outside 0 to 7 and 16 to 20 disqualifies the word before its fields are looked at.
    if (w & ~std::uint32_t(0x1F00FF))
        return false;
    const int space = PixelWord::spaceCode(w), colours = PixelWord::colours(w);
    const bool known = (space == 4 && colours == 3) || (space == 5 && colours == 1) || (space == 6 && colours == 3) ||
                       (space == 8 && colours == 4);
    // Four space and colour pairs, zero or one extra and element codes 0 to 2 make 4 * 2 * 3 = 24
    // words.
    return known && PixelWord::extras(w) <= 1 && PixelWord::elementCode(w) <= 2;
}

// Adapts the hook's base profiles, plain integer intents and raw flag bits to the types
// GetProcessingCMM takes.
Tavno::SmartPtr<cProcessing> Hook(const PixelFormat& inFormat, const Tavno::CMM::ProfilePtr& inProfile,
                                  const PixelFormat& outFormat, const Tavno::CMM::ProfilePtr& outProfile, int intent,
                                  int proofingIntent, std::uint32_t flags)
{
    return GetProcessingCMM(inFormat, cProfile::fromBase(inProfile), outFormat, cProfile::fromBase(outProfile),
                            Tavno::CMM::icRenderingIntent(intent), Tavno::CMM::icRenderingIntent(proofingIntent),
                            Tavno::CMM::XFormFlags(QFlag(flags)));
}

} // namespace

Tavno::SmartPtr<cProcessing> GetXFormProcessing(const cXForm* transform)
{
    if (!transform || !transform->IsValid()) {
        qCritical("XForm not valid\n");
        return {};
    }
    const std::uint32_t in = transform->InputFormat(), out = transform->OutputFormat();
    // Joining the words with OR tests both sides at once. This check must precede the next one,
    // which would return a processor for a word that also has a refused bit.
    if ((in | out) & (PixelWord::kPlanar | PixelWord::kFlavour)) {
        qCritical("Pixel format not supported\n");
        return {};
    }
    if ((in | out) & (PixelWord::kReversed | PixelWord::kRotated))
        return Tavno::SmartPtr<cProcessing>(new cDefCMMProcessing(transform));
    if (IsStandardWord(in) && IsStandardWord(out)) {
        // Element code 0 counts as float here. A pair of one float and one integer word leaves
        // fixed null.
        const bool inFloat = PixelWord::elementCode(in) == 0, outFloat = PixelWord::elementCode(out) == 0;
        cProcessing* fixed = nullptr;
        if (inFloat && outFloat)
            fixed = MakeFixedFloatProcessing(transform);
        else if (!inFloat && !outFloat)
            fixed = MakeFixedIntegerProcessing(transform);
        // The makers may also yield null; the dynamic processor below then takes the pair.
        if (fixed)
            return Tavno::SmartPtr<cProcessing>(fixed);
    }
    return Tavno::SmartPtr<cProcessing>(new cDefCMMProcessing(transform));
}

Tavno::SmartPtr<cProcessing> GetProcessingCMM(const PixelFormat& inFormat, cProfile::ptr_t inProfile,
                                              const PixelFormat& outFormat, cProfile::ptr_t outProfile,
                                              Tavno::CMM::icRenderingIntent intent,
                                              Tavno::CMM::icRenderingIntent proofingIntent, Tavno::CMM::XFormFlags flags)
{
    const ColorSpace csIn = inFormat.channels().colorSpace();
    const ColorSpace csOut = outFormat.channels().colorSpace();
    // Two null profiles also compare equal, so equal colour spaces without profiles end here
    // before a default is looked up.
    if (inProfile == outProfile && csIn == csOut)
        return {};
    if (!inProfile || !outProfile) {
        cManagerCMM_Profile* profiles = ManagerCMM_Profile();
        if (!profiles)
            return {};
        // A side with CS_None keeps its null profile and is turned away by the test below.
        if (!inProfile && csIn != CS_None)
            inProfile = profiles->GetDefault(csIn);
        if (!outProfile && csOut != CS_None)
            outProfile = profiles->GetDefault(csOut);
    }
    // Repeated because a default may have just made the sides equal: an RGB side without a profile
    // and an RGB side holding the default RGB profile differ in the first test and match here.
    if ((inProfile == outProfile && csIn == csOut) || !inProfile || !outProfile)
        return {};
    const std::uint32_t wIn = PixelFormat2CMM_PF(inFormat);
    const std::uint32_t wOut = PixelFormat2CMM_PF(outFormat);
    // A word of 0 means the format has no counterpart in the colour engine.
    if (!wIn || !wOut)
        return {};
    cManagerCMM_XForm* transforms = ManagerCMM_XForm();
    if (!transforms)
        return {};
    const cXForm::ptr_t xf = transforms->Get(inProfile, wIn, outProfile, wOut, cProfile::ptr_t(), intent,
                                             proofingIntent, flags);
    if (!xf || !xf->IsValid())
        return {};
    // The local xf keeps the transform alive while the processor is built and takes its own
    // reference.
    return GetXFormProcessing(xf.get());
}

} // namespace Tavno::DataStorage

namespace Tavno::CMM {

void initPixelColourManagement()
{
    Tavno::DataStorage::setProcessingCMMHook(&Tavno::DataStorage::Hook);
}

} // namespace Tavno::CMM
