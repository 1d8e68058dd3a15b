/*
 * Refines a mask on a worker thread in up to three stages: a blur, a tone curve for shift and
 * contrast, and a correction of the colours under partly covered pixels. calcThread::compute takes
 * the request under paramsLock, runs the stages it calls for on resultMask and resultPlane, and
 * publishes the parameters once they are done; a cancelled pass begins again with the newest
 * request. ShiftContrast_PP and calcColor_PP do the tile and point work of the last two stages.
 * The blurred mask and the Lab copy are kept between passes, so a change of contrast alone needs
 * no new blur.
 */
#include "filters/RefineEdgeThread.h"

#include "colour/ProcessingCMM.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/progress/ProgressStage.h"
#include "filters/FilterMath.h"
#include "resample/TiledBoxBlur.h"

#include "core/base/Locking.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ns_RefineEdge {

using Tavno::Detail::RectT;
using Tavno::Filters::clampRound;
using Tavno::Filters::fullValue;
using Tavno::Filters::roundHalfAway;
using Tavno::Filters::storeUnit;

// Maps a mask value on the 0 to 255 scale, first by the shift s and then by the contrast k. The
// contrast step can leave the scale slightly at both ends, so the caller has to clamp; both
// callers here do.
float shiftContrastCurve(float v, float s, float k)
{
    float y = v;
    // The factor serves only while -1 < s < 1; at the ends the curve is a step.
    if (s > 0 && v > 2.55f) {
        // A positive shift stretches the values away from 2.55, and those at or below it stay, so
        // an empty background is not lifted. With s = 0.5 the factor is 2, and 100 becomes 97.45 *
        // 2 + 2.55 = 197.45.
        const float f = 1.0f / (1.0f - s);
        y = s < 1 ? (v - 2.55f) * f + 2.55f : 255.0f;
    } else if (s < 0 && v < 252.45f) {
        // The mirror case: values from 252.45 up stay, so full cover is not eaten away. With s =
        // -0.5, 200 becomes 252.45 - 52.45 * 2 = 147.55.
        const float f = 1.0f / (1.0f + s);
        y = s > -1 ? 252.45f - (252.45f - v) * f : 0.0f;
    }
    // Keeps t below within 0 to 1, so that std::pow does not get a negative base.
    y = std::min(std::max(y, 0.0f), 255.0f);
    if (k > 0) {
        const float t = y / 255.0f;
        // An S-curve around the middle: both halves give 0.5 at t = 0.5, so they meet there. With
        // k = 0.2 the exponent is 2, and t = 0.25 gives 0.52 * 0.25 - 0.02 = 0.11. The ends
        // overshoot to -0.02 and 1.02, so values near them reach pure black and white.
        const float p = (5.0f * k) * (5.0f * k) + 1.0f;
        if (t <= 0.5f)
            y = 0.52f * std::pow(2.0f * t, p) - 0.02f;
        else
            y = 1.0f - (0.52f * std::pow(2.0f - 2.0f * t, p) - 0.02f);
        y = 255.0f * y;
    }
    return y;
}

// The curve is worked out once for the 256 values of an 8-bit mask, which map then looks up.
// clampRound cuts off the curve's overshoot before the cast, which could not hold it.
template <typename T>
ShiftContrast_PP<T>::ShiftContrast_PP(DS::DataChannel* mask, float shift, float contrast)
    : cursor_(mask), s_(shift), k_(contrast)
{
    for (int v = 0; v < 256; ++v)
        lut[v] = std::uint8_t(clampRound(shiftContrastCurve(float(v), s_, k_), 255.0f));
}

// The copy for a block worker gets its own cursor on the same channel, since a cursor stands on
// one tile at a time. The finished table is copied rather than computed again.
template <typename T>
ShiftContrast_PP<T>::ShiftContrast_PP(const ShiftContrast_PP& p, DS::BlockWorker)
    : cursor_(p.cursor_.channel()), s_(p.s_), k_(p.k_)
{
    std::memcpy(lut, p.lut, sizeof lut);
}

// Types other than 8-bit are brought to the curve's 0 to 255 scale and back: a 16-bit 32768 enters
// as about 127.5. storeUnit clamps and rounds the result for the type.
template <typename T>
T ShiftContrast_PP<T>::map(T v) const
{
    if constexpr (std::is_same_v<T, unsigned char>) {
        return lut[v];
    } else {
        const float max = fullValue<T>();
        return storeUnit<T>(shiftContrastCurve(float(v) * 255.0f / max, s_, k_) / 255.0f);
    }
}

// Returns 0 when the tile is finished here and 1 when its points still have to be processed.
template <typename T>
int ShiftContrast_PP<T>::checkTile(const PointT<int>& tile)
{
    DS::DataChannel* c = cursor_.channel();
    // Tiles are numbered row by row: with 5 tiles across, tile (2, 1) has number 7.
    const int n = tile.y * c->tilesAcross() + tile.x;
    const RectT<int> whole = c->tileRect(n) & c->rect();
    // A uniform tile needs one mapping and stays uniform. This holds only if the processed area
    // covers all of it within the channel; otherwise the fill would also change points outside
    // that area.
    if ((whole & this->processedRect()) == whole && c->isTileMonotone(n)) {
        T v{};
        c->getTileMonotoneValue(n, &v);
        const T m = map(v);
        c->tileFill(n, &m);
        return 0;
    }
    cursor_.prepare(tile);
    data_ = static_cast<T*>(cursor_.data());
    return 1;
}

// ---- calcColor_PP ----

template <typename L, typename M, typename P>
calcColor_PP<L, M, P>::calcColor_PP(const DS::PixelPlane& lab, const DS::DataChannel& mask, DS::PixelPlane& result,
                                    const s_envCalc& env)
    : lab_(&lab), result_(&result), l_(lab.channelReadOnly(DS::L)), a_(lab.channelReadOnly(DS::A)),
      b_(lab.channelReadOnly(DS::B)), mask_(&mask), env_(&env)
{
    // Each colour channel of the result gets its own cursor, and its byte offset inside an
    // interleaved pixel is kept for the path with a colour conversion.
    const DS::PixelFormat format = result.pixelFormat(DS::CF_Color);
    count_ = format.count();
    for (int c = 0; c < count_; ++c) {
        out_.emplace_back(result.channelReadWrite(format.channel(c)));
        outOffset_.push_back(format.offset(c));
    }
    pOut_.assign(std::size_t(count_), nullptr);
    // Without a conversion L, a and b go straight to the result's channels of the same kind. A
    // negative position marks one that the result lacks.
    if (!env.colorProc)
        for (int k = 0; k < 3; ++k)
            pos_[k] = format.channelIndex(DS::L + k);
    // Brings 16-bit Lab values to the result's scale: 65535 / 257 is 255 for 8 bits, and 65535 /
    // 65535 is 1 for floats.
    if constexpr (std::is_same_v<P, unsigned char>)
        scale_ = 1.0f / 257.0f;
    else if constexpr (std::is_same_v<P, float>)
        scale_ = 1.0f / 65535.0f;
    // Sized by the highest position in use, so positions 0, 1 and 2 need three elements. Elements
    // that belong to none of the three stay 0.
    labPixel_.assign(std::size_t(std::max({env.labPos[0], env.labPos[1], env.labPos[2]}) + 1), 0);
    outPixel_.assign(std::size_t(std::max(format.pixelSize(), 1)), 0);
}

// Picks the tiles with something to correct. 0 skips a tile without valid mask data or with a
// uniform mask of zero or full cover; 1 stands for a uniform partial value; 2 for a mixed tile,
// whose points checkPoint tells apart.
template <typename L, typename M, typename P>
int calcColor_PP<L, M, P>::checkTile(const PointT<int>& tile)
{
    mask_.prepare(tile);
    if (!mask_.valid())
        return 0;
    if (mask_.isMonotone()) {
        M v{};
        mask_.getMonotoneValue(&v);
        if (float(v) == 0.0f || float(v) == fullValue<M>())
            return 0;
        return 1;
    }
    return 2;
}

// Relies on checkTile having prepared the mask cursor for the same tile. The pointers taken here
// are good for this tile only.
template <typename L, typename M, typename P>
void calcColor_PP<L, M, P>::prepareForProcessing(const PointT<int>& tile)
{
    l_.prepare(tile);
    a_.prepare(tile);
    b_.prepare(tile);
    pl_ = static_cast<const L*>(l_.data());
    pa_ = static_cast<const L*>(a_.data());
    pb_ = static_cast<const L*>(b_.data());
    pm_ = static_cast<const M*>(mask_.data());
    for (int c = 0; c < count_; ++c) {
        out_[std::size_t(c)].prepare(tile);
        pOut_[std::size_t(c)] = static_cast<P*>(out_[std::size_t(c)].data());
    }
}

// Points of exactly zero or full cover keep their colour. NaN equals neither and is let through;
// processPoint then gives it the first table entry.
template <typename L, typename M, typename P>
bool calcColor_PP<L, M, P>::checkPoint(unsigned i) const
{
    const float m = float(pm_[i]);
    return !(m == 0.0f) && !(m == fullValue<M>());
}

// Pulls a and b towards the neutral centre by the factor t to the power gamma, where t is the mask
// value on a 0 to 1 scale. With gamma 2 and t = 0.5 the factor is 0.25, so a colour 1000 away from
// the centre ends 250 away. L is not pulled.
template <typename L, typename M, typename P>
void calcColor_PP<L, M, P>::processPoint(unsigned i)
{
    const s_envCalc& env = *env_;
    float Lv = float(pl_[i]), av = float(pa_[i]), bv = float(pb_[i]);
    if (env.gamma > 1 && !env.table.empty()) {
        const float t = float(pm_[i]) / fullValue<M>();
        const float x = 1000.0f * t;
        float k;
        // Compared as floats first: a float mask may hold values no int can take.
        if (!(x > -1.0f))
            k = env.table[0];
        else if (x >= 999.0f)
            k = env.table[999];
        else {
            const int n = int(x);
            // Interpolates between neighbouring entries: x = 500.4 takes 0.6 of entry 500 and 0.4
            // of entry 501. x is below 999 here, so n + 1 stays inside the table.
            k = (1 - (x - float(n))) * env.table[std::size_t(n)] + (x - float(n)) * env.table[std::size_t(n) + 1];
        }
        av = (av - centre_) * k + centre_;
        bv = (bv - centre_) * k + centre_;
    }
    // L is truncated after adding a half; a and b round half away from zero.
    const float L16 = std::min(std::max(std::trunc(Lv + 0.5f), 0.0f), 65535.0f);
    const float v[3] = {L16, clampRound(av, 65535.0f), clampRound(bv, 65535.0f)};
    if (env.colorProc) {
        // The conversion works on an interleaved pixel, so the three values are put at their
        // places in it and the output is spread over the channels afterwards.
        for (int c = 0; c < 3; ++c)
            labPixel_[std::size_t(env.labPos[c])] = std::uint16_t(v[c]);
        env.colorProc->Do(labPixel_.data(), outPixel_.data(), 1);
        for (int c = 0; c < count_; ++c) {
            P e;
            // Copied byte by byte because the offset need not be aligned for P.
            std::memcpy(&e, outPixel_.data() + outOffset_[std::size_t(c)], sizeof(P));
            pOut_[std::size_t(c)][i] = e;
        }
        return;
    }
    for (int c = 0; c < 3; ++c) {
        if (pos_[c] < 0)
            continue;
        P e;
        if constexpr (std::is_same_v<P, unsigned char>)
            e = P(clampRound(v[c] * scale_, 255.0f));
        else if constexpr (std::is_same_v<P, float>)
            e = v[c] * scale_;
        else
            e = P(v[c]);
        pOut_[std::size_t(pos_[c])][i] = e;
    }
}

// ---- calcThread ----

calcThread::calcThread(QObject* parent) : FilterWorker(parent) {}

calcThread::~calcThread() = default;

namespace {

// Source and target are the same channel, so the blur replaces the mask. T must be the mask's
// element type; compute picks it from maskType.
template <typename T>
void blurMask(DS::DataChannel& mask, float sigma, DS::ProgressData* progress)
{
    DS::Bluring_CLT<T>(&mask, &mask, PointT<float>(sigma, sigma), mask.rect(), progress, true);
}

template <typename T>
void toneCurve(DS::DataChannel& mask, float s, float k, DS::ProgressData* progress)
{
    ShiftContrast_PP<T>(&mask, s, k).processRectImpl(mask.rect(), progress);
}

// A float mask read from a file may hold NaN, infinities or values far outside 0..1, which the
// blur's running sums would carry along whole rows and columns: they are brought into 0..1
// first (NaN as 0), as every stage that stores the mask does. Tiles within range are not
// written.
void limitToUnit(DS::DataChannel& mask)
{
    // Room for 64 by 64 values: a tile must not be larger than that.
    std::vector<float> values(std::size_t(64) * 64);
    for (int n = 0; n < mask.tileCount(); ++n) {
        const RectT<int> r = mask.tileRect(n) & mask.rect();
        if (r.isEmpty())
            continue;
        // A uniform tile is corrected through its one value and stays uniform.
        if (mask.isTileMonotone(n)) {
            float u = 0;
            mask.getTileMonotoneValue(n, &u);
            const float w = storeUnit<float>(u);
            // Written as a negated equality so that NaN, which equals nothing, counts as changed
            // and is replaced by 0.
            if (!(w == u))
                mask.tileFill(n, &w);
            continue;
        }
        // Rows are packed without gaps: a part 64 wide has a stride of 256 bytes, and a narrower
        // edge tile has a smaller one.
        const unsigned stride = unsigned(r.width()) * unsigned(sizeof(float));
        DS::getData(mask, r, values.data(), stride);
        bool changed = false;
        for (std::size_t i = 0; i < std::size_t(r.width()) * std::size_t(r.height()); ++i) {
            const float w = storeUnit<float>(values[i]);
            if (!(w == values[i])) {
                values[i] = w;
                changed = true;
            }
        }
        if (changed)
            DS::setData(mask, r, values.data(), stride);
    }
}

// A whole-channel copy where size and type agree, else a sharing assignment.
void takeOver(DS::DataChannel& target, const DS::DataChannel& source)
{
    if (target.size() == source.size() && target.type() == source.type() && target.width() > 0)
        target.copy(source, source.rect(), PointT<int>(0, 0));
    else
        target = source;
}

} // namespace

// Runs passes until one completes, the request matches the last result, or an element type cannot
// be handled. Only a completed pass sets resultReady. An out-of-memory exception leaves through
// here and is caught in FilterWorker::run.
void calcThread::compute()
{
    {
        Tavno::MutexLocker lock(&paramsLock);
        if (srcMask.width() < 1 || srcMask.height() < 1)
            return;
    }
    // Cleared before any work, so a pass that returns early or throws does not leave the flag of
    // an older result standing.
    resultReady = false;
    for (;;) {
        sParams current, result;
        bool refreshColours;
        // Cleared before the parameters are taken, so that a stop raised for a change made
        // after that is not lost.
        progress.reset();
        {
            Tavno::MutexLocker lock(&paramsLock);
            if (requestParams.sameParameters(resultParams))
                return;
            currentParams = requestParams;
            current = currentParams;
            result = resultParams;
            // The correction starts from the source's colours each time, so a fresh copy is needed
            // if this pass corrects, and also if the last result did and this one does not, to
            // take the old correction out.
            refreshColours = !(current.desaturate <= 0 && result.desaturate <= 0);
            // srcMask may be replaced by the panel: read it only under the lock.
            takeOver(resultMask, srcMask);
        }
        if (atPassStart)
            atPassStart();
        // One letter for each stage that ran: B blur, C blur taken from the cache, T tone curve, L
        // Lab copy, K colours. It reaches stages only when the pass completes.
        std::vector<char> ran;
        // planeDirty covers what the parameters cannot tell: an earlier pass that stopped midway
        // and left partly corrected colours behind.
        if ((refreshColours || planeDirty) && srcPlane.width() > 0) {
            if (resultPlane.size() != srcPlane.size())
                resultPlane = DS::PixelPlane(srcPlane.pixelFormat(DS::CF_Color), srcPlane.size());
            // Dirty until the copy is whole: a copy that runs out of memory is done again.
            planeDirty = true;
            DS::copy(resultPlane, srcPlane, resultPlane.channelSet(DS::CF_Color), resultPlane.rect(), PointT<int>(0, 0));
            planeDirty = false;
        }
        // With all four values at zero the copies made above are already the result.
        if (current.feather == 0 && current.contrast == 0 && current.shift == 0 && current.desaturate == 0) {
            if (progress.isCancelled())
                continue;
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
        const int maskType = resultMask.type();
        // Blurring a uniform mask would change nothing, so the stage is left out.
        const bool feathering = current.feather > 0 && !resultMask.isMonotone(nullptr);
        // The cache is known by its useMask and feather values. If only contrast or shift moved,
        // it still fits and the blur is not run again.
        const bool stale = current.useMask != blurCacheUseMask || current.feather != blurCacheFeather;
        const bool tone = current.contrast >= 1 || current.shift != 0;
        const bool colours = current.useMask && current.desaturate > 0 && srcPlane.width() > 0;
        const bool labCopy = colours && labPlane.size() != srcPlane.size();
        const double wBlur = feathering && stale ? 0.4 : 0.0;
        const double wTone = tone ? 0.2 : 0.0;
        const double wLab = labCopy ? 0.4 : 0.0;
        const double wColour = colours ? 0.8 : 0.0;
        // Each stage's share of the progress is its weight over this total: blur and tone alone
        // give 0.4 / 0.6 and 0.2 / 0.6. The lower bound avoids a division by zero when no stage
        // has weight, as with feather alone and a fitting cache.
        const double total = std::max(wBlur + wTone + wLab + wColour, 1e-12);
        bool restart = false;
        bool unsupported = false;
        if (feathering) {
            if (stale) {
                progress.setComplexity(wBlur / total);
                // Feather counts in tenths: 25 gives a sigma of 2.5.
                const float sigma = float(current.feather) / 10.0f;
                if (maskType == DS::CT_UInt8)
                    blurMask<unsigned char>(resultMask, sigma, &progress);
                else if (maskType == DS::CT_UInt16)
                    blurMask<unsigned short>(resultMask, sigma, &progress);
                else if (maskType == DS::CT_Float) {
                    limitToUnit(resultMask);
                    blurMask<float>(resultMask, sigma, &progress);
                }
                else
                    unsupported = true;
                ran.push_back('B');
                // A cancelled blur is only partly done, so it must not reach the cache.
                if (progress.isCancelled()) {
                    restart = true;
                } else if (!unsupported) {
                    // The cache is named only once it holds the whole blur.
                    blurCacheFeather = 0;
                    // With the feather value at 0 the cache fits no request, because this stage
                    // runs only above 0. If the copy runs out of memory, the half-filled cache is
                    // therefore not used later.
                    takeOver(blurCache, resultMask);
                    blurCacheUseMask = current.useMask;
                    blurCacheFeather = current.feather;
                }
            } else {
                // The tone curve works in place on resultMask, while the cache goes on holding the
                // plain blur for the next pass.
                resultMask.copy(blurCache, blurCache.rect(), PointT<int>(0, 0));
                ran.push_back('C');
            }
        }
        if (!restart && !unsupported && tone) {
            progress.setComplexity(wTone / total);
            // Brings the whole-number settings to the curve's scale: a shift of 50 becomes 0.5, a
            // contrast of 20 becomes 0.2.
            const float s = float(current.shift) / 100.0f;
            const float k = float(current.contrast) / 100.0f;
            if (maskType == DS::CT_UInt8)
                toneCurve<unsigned char>(resultMask, s, k, &progress);
            else if (maskType == DS::CT_UInt16)
                toneCurve<unsigned short>(resultMask, s, k, &progress);
            else if (maskType == DS::CT_Float)
                toneCurve<float>(resultMask, s, k, &progress);
            else
                unsupported = true;
            ran.push_back('T');
            restart = progress.isCancelled();
        }
        if (!restart && !unsupported && colours) {
            if (labCopy) {
                // Kept only once whole: a copy that runs out of memory leaves no Lab plane of the
                // source's size behind, and the next pass makes it again.
                DS::PixelPlane lab(DS::ChannelSet(3, DS::L, DS::A, DS::B), DS::CT_UInt16, srcPlane.size());
                // The old Lab plane is let go before the new one is filled, so the two need not
                // fit in memory together.
                labPlane = DS::PixelPlane();
                progress.setComplexity(wLab / total);
                // The copy counts as a single step, and a cancel is noticed only after it.
                progress.setEstimate(1);
                DS::copy(lab, srcPlane, srcPlane.rect(), PointT<int>(0, 0));
                labPlane = lab;
                progress.incStep();
                progress.UpdateDone();
                ran.push_back('L');
                restart = progress.isCancelled();
            }
            if (!restart) {
                s_envCalc env;
                const DS::PixelFormat labFormat = labPlane.pixelFormat(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User);
                env.labPos[0] = labFormat.channelIndex(DS::L);
                env.labPos[1] = labFormat.channelIndex(DS::A);
                env.labPos[2] = labFormat.channelIndex(DS::B);
                // A desaturate value of 20 gives gamma 2, and 100 gives gamma 6. The higher it is,
                // the more thinly covered points lose their colour.
                env.gamma = float(current.desaturate) / 100.0f * 5.0f + 1.0f;
                // Holds the powers for mask values 0 to 0.999 in steps of a thousandth, so
                // processPoint need not call std::pow for each point.
                env.table.resize(1000);
                for (int i = 0; i < 1000; ++i)
                    env.table[std::size_t(i)] = std::pow(float(i) / 1000.0f, env.gamma);
                const DS::PixelFormat outFormat = resultPlane.pixelFormat(DS::CF_Color);
                env.colorProc =
                    DS::GetProcessingCMM(labFormat, {}, outFormat, resultPlane.profile(), -1, -1, 0xFFFFFFFFu);
                // Without a conversion and without L, a, b the colours are left alone.
                if (env.colorProc || outFormat.hasChannel(DS::L) || outFormat.hasChannel(DS::A) ||
                    outFormat.hasChannel(DS::B)) {
                    progress.setComplexity(wColour / total);
                    // Limited to the area that the mask, the Lab copy and the result have in
                    // common, since every point reads or writes all three.
                    const RectT<int> rect = resultMask.rect() & labPlane.rect() & resultPlane.rect();
                    const int planeType = resultPlane.channelType(0);
                    // Set before the first point is written. A cancel or a lack of memory then
                    // leaves the mark, and the next pass copies the source's colours again.
                    planeDirty = true;
                    // Mask and plane are used as they are when both are 16-bit or both float.
                    // Other pairs go through an 8-bit mask, so a 16-bit mask over an 8-bit plane
                    // is converted first.
                    if (planeType == maskType && planeType == DS::CT_UInt16)
                        calcColor_PP<unsigned short, unsigned short, unsigned short>(labPlane, resultMask, resultPlane, env)
                            .processRectImpl(rect, &progress);
                    else if (planeType == maskType && planeType == DS::CT_Float)
                        calcColor_PP<unsigned short, float, float>(labPlane, resultMask, resultPlane, env)
                            .processRectImpl(rect, &progress);
                    else if (planeType == DS::CT_UInt8 || planeType == DS::CT_UInt16 || planeType == DS::CT_Float) {
                        // Another mask type is read as 8-bit.
                        const DS::DataChannel mask8 =
                            maskType == DS::CT_UInt8 ? resultMask : DS::DataChannel(resultMask, DS::CT_UInt8);
                        if (planeType == DS::CT_UInt8)
                            calcColor_PP<unsigned short, unsigned char, unsigned char>(labPlane, mask8, resultPlane, env)
                                .processRectImpl(rect, &progress);
                        else if (planeType == DS::CT_UInt16)
                            calcColor_PP<unsigned short, unsigned char, unsigned short>(labPlane, mask8, resultPlane,
                                                                                        env)
                                .processRectImpl(rect, &progress);
                        else
                            calcColor_PP<unsigned short, unsigned char, float>(labPlane, mask8, resultPlane, env)
                                .processRectImpl(rect, &progress);
                    } else {
                        // Nothing was written for this plane type, so the mark is taken back.
                        planeDirty = false;
                        unsupported = true;
                    }
                    ran.push_back('K');
                    restart = progress.isCancelled();
                    if (!restart)
                        planeDirty = false;
                }
            }
        }
        if (unsupported)
            return;
        if (restart)
            continue;
        {
            // Published only after every stage has run without a cancel, so resultParams describes
            // what resultMask and resultPlane now hold.
            Tavno::MutexLocker lock(&paramsLock);
            resultParams = current;
        }
        if (beforeEnd)
            beforeEnd();
        stages = ran;
        resultReady = true;
        return;
    }
}

// The members are defined in this source file, so other files can link only the types listed here.
// The calcColor_PP lines match the combinations of mask and plane types that compute chooses
// between.
template class ShiftContrast_PP<unsigned char>;
template class ShiftContrast_PP<unsigned short>;
template class ShiftContrast_PP<float>;
template class calcColor_PP<unsigned short, unsigned char, unsigned char>;
template class calcColor_PP<unsigned short, unsigned short, unsigned short>;
template class calcColor_PP<unsigned short, float, float>;
template class calcColor_PP<unsigned short, unsigned char, unsigned short>;
template class calcColor_PP<unsigned short, unsigned char, float>;

} // namespace ns_RefineEdge
