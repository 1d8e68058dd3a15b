/*
 * Runs the chroma key on a worker, turning requested parameters into a mask and corrected colours
 * held in working copies. compute() prepares those copies in state 1, then loops in state 2: each
 * pass takes a snapshot of the request, runs computeMask and computeColour as far as they are
 * needed, and publishes the snapshot as resultParams. A raised cancel flag makes a stage return
 * Restart, and the loop then takes the newest request; Abort ends the start without a result.
 * maskValid and planeDirty carry over from pass to pass what an abandoned stage left usable.
 * paramsLock is held only while the parameter records are read or written, not during pixel work.
 */
#include "filters/ChromaKeyThread.h"

#include "colour/ColorExchange.h"
#include "colour/ProcessingCMM.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/progress/ProgressStage.h"
#include "engine/DataUtils.h"
#include "engine/fill/FillOperations.h"
#include "filters/BoxFilter.h"
#include "filters/ChromaKeyPixelOps.h"
#include "resample/TiledBoxBlur.h"

#include "core/base/Locking.h"

#include <cmath>

namespace ns_ChromaKey {

namespace DS = Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

// All keys start as transparent black, so a default record is null and asks for a fully opaque
// mask.
sParams::sParams()
    : keyColors{QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), QColor(0, 0, 0, 0)}, threshold(2), transition(20), decontame(0),
      desaturate(0), blurRadius(0), smartBlur(0), useLumen(false)
{
}

// Has to cover every field: compute() uses it to skip a request that is already answered and to
// tell a colour-only change from one that needs a new mask. A field left out would let a stale
// result stand.
bool sParams::operator==(const sParams& o) const
{
    for (int k = 0; k < 3; ++k)
        if (keyColors[k] != o.keyColors[k])
            return false;
    return threshold == o.threshold && transition == o.transition && decontame == o.decontame &&
           desaturate == o.desaturate && blurRadius == o.blurRadius && smartBlur == o.smartBlur &&
           useLumen == o.useLumen;
}

bool sParams::isNull() const
{
    // A slot counts as unused here only if it equals the default, transparent black.
    const QColor none(0, 0, 0, 0);
    return keyColors[0] == none && keyColors[1] == none && keyColors[2] == none;
}

calcThread::calcThread(QObject* parent) : FilterWorker(parent) {}

calcThread::~calcThread() = default;

namespace {

// The rectangle every channel of a stage covers: the mask and the Lab plane.
RectT<int> commonRect(const DS::DataChannel& mask, const DS::PixelPlane& lab)
{
    return mask.rect() & lab.rect();
}

void fillFull(DS::DataChannel& c)
{
    Tavno::fillByValue(c, c.rect(), 1.0f);
}

} // namespace

// Puts the source's colours back over the whole overlap, which also wipes what an abandoned colour
// step wrote; only then may planeDirty be cleared.
void calcThread::refreshColours()
{
    DS::copy(resultPlane, sourcePlane, resultPlane.channelSet(DS::CF_Color), resultPlane.rect() & sourcePlane.rect(),
             PointT<int>(0, 0));
    planeDirty = false;
}

void calcThread::compute()
{
    // These early returns come before resultReady is lowered, so an earlier result stays as it
    // was.
    if (!dataUtils || dataUtils->srcPyramid.levelCount() == 0)
        return;
    const Tavno::Detail::SizeT<int> size = dataUtils->srcPyramid.size();
    if (size.width < 1 || size.height < 1)
        return;
    // Stays false until a pass finishes, also when the start finds the request already answered.
    resultReady = false;
    if (state == 1) {
        progress.reset();
        sourcePlane = DS::PixelPlane(dataUtils->srcPyramid);
        sourceHasAlpha = Tavno::hasActualAlpha(sourcePlane);
        labPlane = DS::PixelPlane(DS::ChannelSet(3, DS::L, DS::A, DS::B), DS::CT_UInt16, size);
        DS::copy(labPlane, sourcePlane, sourcePlane.rect(), PointT<int>(0, 0));
        // Holds only the colour channels; the alpha is kept apart in resultMask. It must exist
        // before refreshColours copies into it.
        resultPlane = DS::PixelPlane(sourcePlane.pixelFormat(DS::CF_Color), size);
        refreshColours();
        maskValid = false;
        {
            Tavno::MutexLocker lock(&paramsLock);
            // Defaults match the uncorrected colours just copied, so any request that differs from
            // them starts a pass.
            currentParams = sParams();
            resultParams = sParams();
        }
        // Set before the stop check, so that a stop at this point keeps the finished copies and
        // the next start goes straight to the passes.
        state = 2;
        if (progress.isCancelled())
            return;
    }
    // The passes need the Lab copy to match the present source size; emptied or outdated copies
    // end the start here.
    if (labPlane.size() != size)
        return;
    // A pass leaves through return when finished or through continue when stopped; a state changed
    // from outside ends the loop as well.
    while (state == 2) {
        sParams current, result;
        bool refresh;
        // Cleared before the parameters are taken, so that a stop raised for a change made
        // after that is not lost.
        progress.reset();
        {
            Tavno::MutexLocker lock(&paramsLock);
            // Compares with the last published result, not with currentParams, which may belong to
            // a pass that was abandoned.
            if (requestParams == resultParams)
                return;
            currentParams = requestParams;
            current = currentParams;
            result = resultParams;
            // The previous result counts too: when decontame goes from 30 to 0 no colour step
            // runs, yet the old correction has to be removed.
            refresh = current.usesCorrection() || result.usesCorrection();
        }
        if (atPassStart)
            atPassStart();
        ran.clear();
        // A colour step abandoned midway leaves colours that must not be written.
        if (refresh || planeDirty)
            refreshColours();
        if (current.isNull()) {
            if (progress.isCancelled())
                continue;
            // Without keys nothing is cut out, so the mask becomes fully opaque. It no longer
            // matches maskParams or keyIndex, hence the flag below.
            fillFull(resultMask);
            maskValid = false;
            {
                Tavno::MutexLocker lock(&paramsLock);
                resultParams = current;
            }
            if (beforeEnd)
                beforeEnd();
            stages = ran;
            resultReady = true;
            return;
        }
        // Closed on each way out of this pass, after the result is published.
        const DS::ProgressStage isolation(&progress);
        s_envCalc env;
        // The extra channel kinds are included because a converted key fills a whole pixel of this
        // format; labPixel is sized by its channel count.
        const DS::PixelFormat labFormat = labPlane.pixelFormat(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User);
        env.labPos[0] = labFormat.channelIndex(DS::L);
        env.labPos[1] = labFormat.channelIndex(DS::A);
        env.labPos[2] = labFormat.channelIndex(DS::B);
        env.labPixel.assign(std::size_t(labFormat.count()), 0);
        // Packs the visible keys to the front, so keyIndex refers to this packed order and not to
        // the slots in sParams.
        for (const QColor& c : current.keyColors) {
            if (c.alpha() == 0)
                continue;
            Tavno::DataStorage::ColorExchange(c).ConvertTo(labFormat, {}, env.labPixel.data());
            env.keyL[env.keyCount] = float(env.labPixel[std::size_t(env.labPos[0])]);
            env.keyA[env.keyCount] = float(env.labPixel[std::size_t(env.labPos[1])]);
            env.keyB[env.keyCount] = float(env.labPixel[std::size_t(env.labPos[2])]);
            ++env.keyCount;
        }
        // 16383.75 is a quarter of 65535, so a setting of 100 reaches a quarter of the 16-bit
        // range and the default transition of 20 gives 3276.75.
        env.threshold = float(current.threshold) / 100.0f * 16383.75f;
        env.transition = float(current.transition) / 100.0f * 16383.75f;
        env.decontame = float(current.decontame) / 100.0f;
        // Maps 0..100 to an exponent of 1..6; a setting of 50 gives 3.5.
        env.gamma = 1.0f + 5.0f * float(current.desaturate) / 100.0f;
        env.useLumen = current.useLumen;

        // Takes the parameters of the existing mask and replaces just the two that do not affect
        // it. If the outcome equals the request, the mask can be kept: changing only decontame
        // from 0 to 40 runs the colour step alone, while changing the threshold rebuilds the mask.
        sParams colourOnly = maskParams;
        colourOnly.decontame = current.decontame;
        colourOnly.desaturate = current.desaturate;
        const bool onlyColour = maskValid && current == colourOnly && keyIndex.size() == resultMask.size();
        const bool colourStep = current.usesCorrection();
        // Relative costs of the stages, scaled below to a sum of 1 so that skipped stages leave no
        // gap in the progress: alpha and colours alone get 0.5 each.
        double alphaW = onlyColour ? 0.0 : 0.3;
        double blurW = (!onlyColour && current.blurRadius > 0) ? 0.4 : 0.0;
        double smartW = (!onlyColour && current.smartBlur > 0) ? 0.4 : 0.0;
        double colourW = colourStep ? 0.3 : 0.0;
        const double total = alphaW + blurW + smartW + colourW;
        // The total is 0 when the mask is kept and correction has just been switched off; the
        // refresh above has then done all the work.
        if (total > 0) {
            alphaW /= total;
            blurW /= total;
            smartW /= total;
            colourW /= total;
        }
        // Starts as Done so that a skipped mask step counts as a success for the colour step.
        Outcome outcome = Done;
        if (!onlyColour)
            outcome = computeMask(current, env, alphaW, blurW, smartW);
        if (outcome == Done && colourStep)
            outcome = computeColour(env, colourW);
        // Nothing has been published, so the next round compares its request with the older
        // result.
        if (outcome == Restart)
            continue;
        if (outcome == Abort)
            return;
        {
            Tavno::MutexLocker lock(&paramsLock);
            // Publishes the snapshot and not requestParams, which may have changed since; the
            // difference is what makes a later start compute again.
            resultParams = current;
        }
        if (beforeEnd)
            beforeEnd();
        stages = ran;
        resultReady = true;
        return;
    }
}

calcThread::Outcome calcThread::computeMask(const sParams& p, s_envCalc& env, double alphaW, double blurW,
                                            double smartW)
{
    // Lowered before the first write and raised only after the last stage. A stop or an
    // unsupported type in between leaves a half-finished mask that must not be reused.
    maskValid = false;
    if (keyIndex.size() != resultMask.size())
        keyIndex = DS::DataChannel(resultMask.size(), DS::CT_UInt8);
    const RectT<int> rect = commonRect(resultMask, labPlane);
    progress.setComplexity(alphaW);
    ran.push_back('A');
    switch (resultMask.type()) {
    case DS::CT_UInt8:
        calcAlpha_PP<unsigned short, unsigned char>(labPlane, resultMask, keyIndex, env).processRectImpl(rect, &progress);
        break;
    case DS::CT_UInt16:
        calcAlpha_PP<unsigned short, unsigned short>(labPlane, resultMask, keyIndex, env).processRectImpl(rect, &progress);
        break;
    case DS::CT_Float:
        calcAlpha_PP<unsigned short, float>(labPlane, resultMask, keyIndex, env).processRectImpl(rect, &progress);
        break;
    default:
        return Abort;
    }
    if (progress.isCancelled())
        return Restart;
    // Works in place on the alpha just computed, which is why a new blur radius means running the
    // alpha step again.
    if (p.blurRadius > 0) {
        progress.setComplexity(blurW);
        ran.push_back('B');
        // The setting is in tenths: 25 gives a sigma of 2.5.
        const float s = float(p.blurRadius) / 10.0f;
        const PointT<float> sigma(s, s);
        switch (resultMask.type()) {
        case DS::CT_UInt8:
            DS::Bluring_CLT<unsigned char>(&resultMask, &resultMask, sigma, rect, &progress, true);
            break;
        case DS::CT_UInt16:
            DS::Bluring_CLT<unsigned short>(&resultMask, &resultMask, sigma, rect, &progress, true);
            break;
        case DS::CT_Float:
            DS::Bluring_CLT<float>(&resultMask, &resultMask, sigma, rect, &progress, true);
            break;
        default:
            return Abort;
        }
        if (progress.isCancelled())
            return Restart;
    }
    if (p.smartBlur > 0) {
        progress.setComplexity(smartW);
        ran.push_back('S');
        const Outcome o = smartBlur(p.smartBlur);
        if (o != Done)
            return o;
    }
    // Recorded together with the flag, as onlyColour relies on both.
    maskParams = p;
    maskValid = true;
    return Done;
}

// Guided filter with the mask as input and the Lab lightness as guide. In each window it fits mask
// = a * lightness + b, so the smoothed mask keeps edges where the lightness has them. All
// intermediate work is done in float copies; resultMask is written in the last step only.
calcThread::Outcome calcThread::smartBlur(int r)
{
    const RectT<int> rect = commonRect(resultMask, labPlane);
    const Tavno::Detail::SizeT<int> size = resultMask.size();
    DS::DataChannel p(resultMask, DS::CT_Float);
    DS::DataChannel guide(*labPlane.channelReadOnly(DS::L), DS::CT_Float);
    // The per-pixel steps read guide and mask at the same positions, so the sizes have to agree.
    if (guide.size() != size)
        guide.resize(size, true);
    // With p and guide this makes ten float channels, 40 bytes a pixel: about 480 MB for 4000 x
    // 3000 pixels. That is why used-up channels are written again below.
    DS::DataChannel meanP(size, DS::CT_Float), meanI(size, DS::CT_Float), product(size, DS::CT_Float);
    DS::DataChannel meanIP(size, DS::CT_Float), meanII(size, DS::CT_Float), variance(size, DS::CT_Float);
    DS::DataChannel a(size, DS::CT_Float), b(size, DS::CT_Float);
    const DS::ProgressStage isolation(&progress);
    // One equal share for each of the eleven stage calls below; adding or removing a call means
    // changing this number.
    const double w = 1.0 / 11.0;
    int step = 0;
    // Runs one step and returns false if a stop was raised by its end, so that no later step
    // builds on partly filled channels.
    auto stage = [&](auto&& body) {
        isolation.share(w);
        body();
        ++step;
        return !progress.isCancelled();
    };
    if (!stage([&] { DS::Box_FilterBands<float>(meanP, p, r, rect, &progress); }))
        return Restart;
    if (!stage([&] { DS::Box_FilterBands<float>(meanI, guide, r, rect, &progress); }))
        return Restart;
    if (!stage([&] {
            // MakeMulti_PP multiplies in place, so the mask has to be in product first.
            product = p;
            MakeMulti_PP(guide, product).processRectImpl(rect, &progress);
        }))
        return Restart;
    if (!stage([&] { DS::Box_FilterBands<float>(meanIP, product, r, rect, &progress); }))
        return Restart;
    // Overwrites product, so the mean of guide times mask must have been taken before this.
    if (!stage([&] { MakeSquare_PP(guide, product).processRectImpl(rect, &progress); }))
        return Restart;
    if (!stage([&] { DS::Box_FilterBands<float>(meanII, product, r, rect, &progress); }))
        return Restart;
    if (!stage([&] { MakeVariation_PP(meanII, meanI, variance, 0.01f).processRectImpl(rect, &progress); }))
        return Restart;
    // Last reader of meanIP; meanII was last needed for the variance.
    if (!stage([&] { MakeTemps_PP(meanP, meanI, meanIP, variance, a, b).processRectImpl(rect, &progress); }))
        return Restart;
    // The means of a and b go into the channels that are free now.
    if (!stage([&] { DS::Box_FilterBands<float>(meanIP, a, r, rect, &progress); }))
        return Restart;
    if (!stage([&] { DS::Box_FilterBands<float>(meanII, b, r, rect, &progress); }))
        return Restart;
    // The lambda's return cannot leave smartBlur, so an unsupported mask type is noted here and
    // becomes Abort after the stop check.
    bool ok = true;
    if (!stage([&] {
            switch (resultMask.type()) {
            case DS::CT_UInt8:
                MakeResult_PP<unsigned char>(meanIP, meanII, guide, resultMask).processRectImpl(rect, &progress);
                break;
            case DS::CT_UInt16:
                MakeResult_PP<unsigned short>(meanIP, meanII, guide, resultMask).processRectImpl(rect, &progress);
                break;
            case DS::CT_Float:
                MakeResult_PP<float>(meanIP, meanII, guide, resultMask).processRectImpl(rect, &progress);
                break;
            default:
                ok = false;
            }
        }))
        return Restart;
    (void)step;
    return ok ? Done : Abort;
}

// Corrects the colours in resultPlane, which compute() has just reset to the source's. It needs a
// complete mask and a key index of the same pass or of an earlier one with equal mask settings.
calcThread::Outcome calcThread::computeColour(s_envCalc& env, double colourW)
{
    const DS::PixelFormat labFormat = labPlane.pixelFormat(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User);
    const DS::PixelFormat outFormat = resultPlane.pixelFormat(DS::CF_Color);
    env.colorProc = DS::GetProcessingCMM(labFormat, {}, outFormat, resultPlane.profile(), -1, -1, 0xFFFFFFFFu);
    // Without a conversion the colours are written as L, a, b; a plane without them is left alone.
    if (!env.colorProc && !(outFormat.hasChannel(DS::L) || outFormat.hasChannel(DS::A) || outFormat.hasChannel(DS::B)))
        return Done;
    // Precomputes the power curve to spare a pow per pixel. Entry j stands for j / 1000: at
    // desaturate 20 gamma is 2 and entry 500 holds 0.25. The last index is 999, so an input of 1.0
    // has no entry of its own.
    if (env.gamma > 1.0f) {
        env.tableSize = 1000;
        env.table.resize(1000);
        for (int j = 0; j < 1000; ++j)
            env.table[std::size_t(j)] = std::pow(float(j) / 1000.0f, env.gamma);
    }
    progress.setComplexity(colourW);
    ran.push_back('K');
    if (atColourStep)
        atColourStep();
    const RectT<int> rect = commonRect(resultMask, labPlane) & resultPlane.rect();
    const int maskType = resultMask.type();
    // The first channel's type stands for the whole plane.
    const int planeType = resultPlane.channelType(0);
    // Raised before the first pixel is written. If the step is stopped, the next pass restores the
    // colours even when neither its parameters nor the last result use correction.
    planeDirty = true;
    if (maskType == planeType && planeType == DS::CT_UInt16)
        calcColor_PP<unsigned short, unsigned short, unsigned short>(labPlane, resultMask, keyIndex, resultPlane, env)
            .processRectImpl(rect, &progress);
    else if (maskType == planeType && planeType == DS::CT_Float)
        calcColor_PP<unsigned short, float, float>(labPlane, resultMask, keyIndex, resultPlane, env)
            .processRectImpl(rect, &progress);
    else if (planeType == DS::CT_UInt8 && (maskType == DS::CT_UInt8))
        calcColor_PP<unsigned short, unsigned char, unsigned char>(labPlane, resultMask, keyIndex, resultPlane, env)
            .processRectImpl(rect, &progress);
    else if (planeType == DS::CT_UInt8 || planeType == DS::CT_UInt16 || planeType == DS::CT_Float) {
        // The alpha is read as 8-bit when its type differs from the colours'.
        const DS::DataChannel alpha8(resultMask, DS::CT_UInt8);
        if (planeType == DS::CT_UInt8)
            calcColor_PP<unsigned short, unsigned char, unsigned char>(labPlane, alpha8, keyIndex, resultPlane, env)
                .processRectImpl(rect, &progress);
        else if (planeType == DS::CT_UInt16)
            calcColor_PP<unsigned short, unsigned char, unsigned short>(labPlane, alpha8, keyIndex, resultPlane, env)
                .processRectImpl(rect, &progress);
        else
            calcColor_PP<unsigned short, unsigned char, float>(labPlane, alpha8, keyIndex, resultPlane, env)
                .processRectImpl(rect, &progress);
    } else {
        // No pixel was written on this path, so the colours are still those of the refresh.
        planeDirty = false;
        return Abort;
    }
    // Leaves planeDirty raised but the mask valid, so the next pass can repeat the colour step
    // alone if the mask settings are unchanged.
    if (progress.isCancelled())
        return Restart;
    planeDirty = false;
    return Done;
}

} // namespace ns_ChromaKey
