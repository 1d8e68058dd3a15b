// The brush operations of BrushTool, run on the job thread over what was stamped since the
// last application.
#include "tools/BrushEraseProcessing.h"
#include "tools/BrushTool.h"
#include "tools/RestoreProcessing.h"

#include "core/pixel/DataExchange.h"
#include "engine/DataUtils.h"
#include "processing/DataProcessing.h"
#include "processing/Interpolate3.h"
#include "processing/Interpolate5.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Tavno {

using Detail::PointT;
using Detail::RectT;
namespace DS = DataStorage;

namespace {

// Turns newly stamped coverage into a changed mask and, for the restoring brushes, changed
// colours. Apply takes the bounds of pendingRegion, picks the operation by tool id and empties the
// region at the end. The operations compute from the state at the stroke's start (maskAtStart,
// planeAtStart) and the coverage so far, and write to resultMask and resultPlane, so a second run
// over the same pixels replaces the result instead of adding to it. The magic brush and the
// sampling eraser also read sourceAlpha, so updateColourModel has to run before them; it works in
// tiles and skips those already flagged.
constexpr int kTile = 64;

// Left and top go down to a multiple of 64, right and bottom go up: (70, 10, 130, 64) becomes (64,
// 0, 192, 64). Division truncates towards zero, so left and top round down only from 0 on. The
// result may reach past the image, so the caller clips it.
RectT<int> alignOut(const RectT<int>& r)
{
    return {(r.left / kTile) * kTile, (r.top / kTile) * kTile, ((r.right + kTile - 1) / kTile) * kTile,
            ((r.bottom + kTile - 1) / kTile) * kTile};
}

// The first template argument follows the mask's type; the second stays -2, the code also used for
// a 16-bit mask, because the coverage is 16-bit in each case. A type outside the three cases
// leaves the result unchanged.
template <template <int, int> class Op>
void runEraser(int type, std::uint8_t strength, DS::DataProcessingResult& result, const DS::DataChannel& input,
               const DS::DataChannel& coverage, const DS::DataChannel* weight)
{
    // Generic because each case passes a different operation type. A null weight drops the third
    // input, so Op must be a two-input operation then and a three-input one otherwise.
    auto run = [&](auto&& op) {
        op.strength = strength;
        if (weight)
            DS::DataProcessing(op, result, {&input, {0, 0}}, {&coverage, {0, 0}}, {weight, {0, 0}});
        else
            DS::DataProcessing(op, result, {&input, {0, 0}}, {&coverage, {0, 0}});
    };
    switch (type) {
    case DS::CT_UInt8: {
        Op<-1, -2> op;
        run(op);
        break;
    }
    case DS::CT_UInt16: {
        Op<-2, -2> op;
        run(op);
        break;
    }
    case DS::CT_Float: {
        Op<-3, -2> op;
        run(op);
        break;
    }
    default:
        break;
    }
}

// The coverage type is fixed at 16 bits; C is the colour type and A the alpha type. They must be
// the channels' real types, as nothing here checks them; restoreMagic makes that choice.
template <typename C, typename A>
void runRestore(const RectT<int>& rect, const DS::DataChannel& mask, const DS::DataChannel& baseAlpha,
                const DS::DataChannel& targetAlpha, DS::DataChannel& resultAlpha, const DS::PixelPlane& base,
                const DS::PixelPlane& target, DS::PixelPlane& result, int mode)
{
    restoreProcessing<std::uint16_t, C, A> op(&mask, &baseAlpha, &targetAlpha, &resultAlpha, base, target, result,
                                              mode);
    op.processRectImpl(rect, nullptr);
}

// Float masks keep the average as it is. Integer masks round to the nearest level and stay in
// range: for 8 bits 12.4 becomes 12, 12.6 becomes 13 and 254.6 becomes 255.
template <typename T>
T storeBlurred(float v)
{
    if constexpr (std::is_floating_point_v<T>) {
        return v;
    } else {
        constexpr float full = std::is_same_v<T, std::uint8_t> ? 255.0f : 65535.0f;
        // The negated comparison also catches NaN, whose conversion to an integer would be
        // undefined.
        if (!(v > 0.0f))
            return T(0);
        const float r = v + 0.5f;
        return r >= full ? T(full) : T(r);
    }
}

} // namespace

void BrushTool::Apply(int id)
{
    if (pendingRegion.isEmpty())
        return;
    // B is the plain bounds of the pending region. T is widened to whole tiles and clipped to the
    // image, because the colour model is computed and flagged by tile.
    const RectT<int> B = pendingRegion.BoundsBox();
    const RectT<int> T = alignOut(B) & planeAtStart.rect();
    switch (id) {
    case DataUtils::ToolBlurBrush:
        blurAlphaByMask(B, coverage, appliedCoverage, maskAtStart, resultMask);
        // Must follow the blur, which compares the two coverages to find changed pixels. After the
        // copy they agree, so the next run blurs only pixels whose coverage has changed since.
        appliedCoverage.copy(coverage, T, T.topLeft());
        break;
    case DataUtils::ToolEraseOpacityBrush: {
        if (eraseOpt.sampling)
            updateColourModel(T, id);
        // Opacity 0.5 gives 127.5 and hence strength 128; the clamp keeps the cast to 8 bits in
        // range.
        const float k = opacity * 255.0f;
        const auto strength = std::uint8_t(std::min(255, std::max(0, int(k + 0.5f))));
        DS::DataProcessingResult result;
        result.channel = &resultMask;
        // The region itself is passed, not its bounds, so the gaps between separate dabs are not
        // processed.
        result.region = pendingRegion;
        if (eraseOpt.sampling)
            runEraser<DataProcessing_invert_muls>(resultMask.type(), strength, result, maskAtStart, coverage,
                                                  &sourceAlpha);
        else
            runEraser<DataProcessing_invert_mul>(resultMask.type(), strength, result, maskAtStart, coverage, nullptr);
        break;
    }
    case DataUtils::ToolRestoreBrush:
        if (const DS::DataChannel* alpha = sourcePlane.channelReadOnly(DS::Alpha))
            restoreByMask(B, coverage, maskAtStart, *alpha, resultMask, planeAtStart, sourcePlane, resultPlane);
        break;
    case DataUtils::ToolMagicBrush:
        // Mode 0 skips the colour model too. Otherwise the model comes first, because restoreMagic
        // reads sourceAlpha over B.
        if (magicOpt.mode != 0) {
            updateColourModel(T, id);
            restoreMagic(B);
        }
        break;
    default:
        break;
    }
    // Reached from all cases, also when nothing was applied, so pixels are not queued a second
    // time.
    pendingRegion.clear();
}

void BrushTool::restoreMagic(const RectT<int>& B)
{
    const RectT<int> rect = B & planeAtStart.rect() & sourcePlane.rect();
    if (rect.isEmpty())
        return;
    const int alphaType = maskAtStart.type();
    const int colourType = planeAtStart.colorChannelType();
    const int mode = magicOpt.mode;
    // The two arguments carry only types; their values are not used.
    auto run = [&](auto colour, auto alpha) {
        using C = decltype(colour);
        using A = decltype(alpha);
        runRestore<C, A>(rect, coverage, maskAtStart, sourceAlpha, resultMask, planeAtStart, sourcePlane, resultPlane,
                         mode);
    };
    // Handled pairs are equal types, and 8-bit alpha with 16-bit or float colours. Other pairs
    // fall through and leave the result alone.
    if (alphaType == colourType) {
        if (alphaType == DS::CT_UInt8)
            run(std::uint8_t(), std::uint8_t());
        else if (alphaType == DS::CT_UInt16)
            run(std::uint16_t(), std::uint16_t());
        else if (alphaType == DS::CT_Float)
            run(float(), float());
    } else if (alphaType == DS::CT_UInt8) {
        if (colourType == DS::CT_UInt16)
            run(std::uint16_t(), std::uint8_t());
        else if (colourType == DS::CT_Float)
            run(float(), std::uint8_t());
    }
}

// A flagged tile is not computed again. decontLive is passed on at each computation, so switching
// recovery during a stroke reaches the tiles computed later, while finished ones keep their
// values.
void BrushTool::updateColourModel(const RectT<int>& T, int id)
{
    auto compute = [&](const RectT<int>& r) {
        if (id == DataUtils::ToolMagicBrush)
            BrushColourModel::magicMakeData(r, magicOpt, sourceAlpha, sourcePlane, decontLive, scratch);
        else
            BrushColourModel::eraseMakeData(r, eraseOpt, sourceAlpha, sourcePlane, scratch);
    };
    const RectT<int> area = T & sourceAlpha.rect() & sourcePlane.rect();
    if (area.isEmpty())
        return;
    // Tiles per row, rounded up: a width of 200 gives 4. tileDone is indexed row by row with this
    // number and must already have room for all tiles.
    const int across = (sourceAlpha.width() + kTile - 1) / kTile;
    auto flag = [&](int tx, int ty) -> std::uint8_t& { return tileDone[std::size_t(ty) * across + tx]; };
    const int tx0 = area.left / kTile, tx1 = (area.right + kTile - 1) / kTile;
    const int ty0 = area.top / kTile, ty1 = (area.bottom + kTile - 1) / kTile;
    // The first application computes its whole area in one call and then flags the tiles it
    // covers; later ones go tile by tile, since some may be done.
    if (!tilesStarted) {
        compute(area);
        for (int ty = ty0; ty < ty1; ++ty)
            for (int tx = tx0; tx < tx1; ++tx)
                flag(tx, ty) = 1;
        tilesStarted = true;
        return;
    }
    for (int ty = ty0; ty < ty1; ++ty)
        for (int tx = tx0; tx < tx1; ++tx) {
            if (flag(tx, ty))
                continue;
            compute(RectT<int>(tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile) & sourceAlpha.rect());
            flag(tx, ty) = 1;
        }
}

// Mixes the start state towards the source by coverage times opacity, alpha first and then each
// colour channel. If no operation exists for the alpha types, it returns before touching the
// colours, so mask and colours do not drift apart.
void BrushTool::restoreByMask(const RectT<int>& rect, const DS::DataChannel& cover, const DS::DataChannel& base,
                              const DS::DataChannel& srcAlpha, DS::DataChannel& result, const DS::PixelPlane& planeStart,
                              const DS::PixelPlane& source, DS::PixelPlane& planeResult)
{
    {
        auto op = DS::GetDataProcessing_ipol3(result.type(), base.type(), srcAlpha.type(), DS::CT_UInt16);
        if (!op)
            return;
        op->SetMasterCoeff(opacity);
        DS::DataProcessingResult out;
        out.channel = &result;
        out.region = rect;
        DS::DataProcessing(*op, out, {&base, {0, 0}}, {&srcAlpha, {0, 0}}, {&cover, {0, 0}});
    }
    // The colour mix takes both alphas besides the two colours and the coverage, so a plane
    // without alpha keeps its colours.
    const DS::DataChannel* baseAlpha = planeStart.channelReadOnly(DS::Alpha);
    if (!baseAlpha)
        return;
    for (int c : source.channelSet(DS::CF_Color)) {
        const DS::DataChannel* baseColour = planeStart.channelReadOnly(c);
        if (!baseColour || !planeResult.hasChannel(c))
            continue;
        auto op = DS::GetDataProcessing_ipol5(planeResult.channelType(c), baseColour->type(), source.channelType(c),
                                              DS::CT_UInt16);
        if (!op)
            continue;
        op->SetMasterCoeff(opacity);
        DS::DataProcessingResult out;
        out.channel = planeResult.channelReadWrite(c);
        out.region = rect;
        DS::DataProcessing(*op, out, {baseColour, {0, 0}}, {baseAlpha, {0, 0}}, {source.channelReadOnly(c), {0, 0}},
                           {&srcAlpha, {0, 0}}, {&cover, {0, 0}});
    }
}

void BrushTool::blurAlphaByMask(const RectT<int>& rectIn, const DS::DataChannel& cover,
                                const DS::DataChannel& applied, const DS::DataChannel& start, DS::DataChannel& result)
{
    // Sets how far the source must reach beyond the rectangle: radius 1.5 gives n = 9 and h = 5,
    // radius 15 gives 90 and 45. A kernel reaching further than h would be cut at the edge of src.
    const int n = int(float(6.0 * blurRadiusLive.load()) + 0.5f);
    int h = n + 1 > 3 ? (n + 1) / 2 : 1;
    h = std::min(h, 64);
    const RectT<int> src = RectT<int>(rectIn.left - h, rectIn.top - h, rectIn.right + h, rectIn.bottom + h) & start.rect();
    const RectT<int> rect = rectIn & start.rect();
    if (rect.isEmpty())
        return;
    const std::size_t count = std::size_t(rect.width()) * std::size_t(rect.height());
    // Zeroed first, then maskCompare marks the pixels whose coverage differs from what was last
    // applied; maskBluring skips the rest.
    scratch.weight.assign(count, 0);
    maskCompare<std::uint16_t>(&applied, &cover, rect, scratch.weight.data()).processRectImpl(rect, nullptr);
    // stampBuffer is borrowed for the coverage, so its earlier contents are lost here.
    stampBuffer.resize(count);
    DS::getData(cover, rect, stampBuffer.data(), unsigned(rect.width()) * 2u);
    const unsigned es = start.elementSize();
    scratch.colour.resize(std::size_t(src.width()) * std::size_t(src.height()) * es);
    DS::getData(start, src, scratch.colour.data(), unsigned(src.width()) * es);
    scratch.alpha.resize(count * es);
    // Loaded with the current result because maskBluring leaves skipped pixels untouched and the
    // whole rectangle is written back; otherwise they would receive stale scratch data.
    DS::getData(result, rect, scratch.alpha.data(), unsigned(rect.width()) * es);
    auto run = [&](auto zero) {
        using T = decltype(zero);
        maskBluring<T>(src, reinterpret_cast<const T*>(scratch.colour.data()), reinterpret_cast<T*>(scratch.alpha.data()),
                       rect, stampBuffer.data(), scratch.weight.data());
    };
    switch (start.type()) {
    case DS::CT_UInt8:
        run(std::uint8_t());
        break;
    case DS::CT_UInt16:
        run(std::uint16_t());
        break;
    case DS::CT_Float:
        run(float());
        break;
    default:
        return;
    }
    DS::setData(result, rect, scratch.alpha.data(), unsigned(rect.width()) * es);
}

template <typename T>
void BrushTool::maskBluring(const RectT<int>& srcRect, const T* src, T* dst, const RectT<int>& dstRect,
                            const std::uint16_t* cover, const std::uint8_t* changed) const
{
    const int dw = dstRect.width();
    const int sw = srcRect.width();
    for (int y = dstRect.top; y < dstRect.bottom; ++y)
        for (int x = dstRect.left; x < dstRect.right; ++x) {
            const std::size_t k = std::size_t(y - dstRect.top) * std::size_t(dw) + std::size_t(x - dstRect.left);
            if (!changed[k])
                continue;
            // Full coverage 65535 gives level 255 and 32768 gives 127. Anything below 257 gives 0
            // and keeps the pixel. blurKernels therefore needs 256 entries.
            const unsigned L = unsigned(cover[k]) * 255u / 65535u;
            if (L == 0)
                continue;
            const std::vector<float>& K = blurKernels[L];
            if (K.empty())
                continue;
            // The kernel has odd length 2h + 1 with its centre at h. It is one-dimensional, and
            // the weight of a pixel is the product of its row and column entries.
            const int h = int(K.size()) / 2;
            const int v0 = std::max(y - h, srcRect.top), v1 = std::min(y + h + 1, srcRect.bottom);
            const int u0 = std::max(x - h, srcRect.left), u1 = std::min(x + h + 1, srcRect.right);
            float W = 0.0f, S = 0.0f;
            for (int v = v0; v < v1; ++v) {
                const T* row = src + std::size_t(v - srcRect.top) * std::size_t(sw);
                const float kv = K[std::size_t(v - y + h)];
                for (int u = u0; u < u1; ++u) {
                    const float w = kv * K[std::size_t(u - x + h)];
                    W += w;
                    S += w * float(row[u - srcRect.left]);
                }
            }
            // Dividing by the weights actually used keeps borders from fading: with h = 2 at the
            // left edge, only the centre and right-hand columns contribute. src is separate from
            // dst, so blurred pixels never feed their neighbours.
            dst[k] = storeBlurred<T>(W > 0.0f ? S / W : S);
        }
}

// The template's body is in this source file, so callers elsewhere link against these three
// instances.
template void BrushTool::maskBluring<std::uint8_t>(const RectT<int>&, const std::uint8_t*, std::uint8_t*,
                                                    const RectT<int>&, const std::uint16_t*, const std::uint8_t*) const;
template void BrushTool::maskBluring<std::uint16_t>(const RectT<int>&, const std::uint16_t*, std::uint16_t*,
                                                     const RectT<int>&, const std::uint16_t*,
                                                     const std::uint8_t*) const;
template void BrushTool::maskBluring<float>(const RectT<int>&, const float*, float*, const RectT<int>&,
                                            const std::uint16_t*, const std::uint8_t*) const;

} // namespace Tavno
