#include "resample/PlaneBoxBlur.h"

#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "resample/BlurScratch.h"
#include "resample/ProgressStage.h"
#include "resample/TiledBoxBlur.h"

#include <cstdint>

namespace Tavno::DataStorage {

using Detail::PointT;
using Detail::RectT;

namespace {

RectT<int> clipIfNotEmpty(const RectT<int>& r, const RectT<int>& bounds)
{
    return r.isEmpty() ? r : (r & bounds);
}

template <typename T>
void blurPlane(const PixelPlane* src, PixelPlane* dst, const PointT<float>& sigma, const RectT<int>& rect,
               const ChannelSet& channels, ProgressData* progress, bool clamp)
{
    if (sigma.x <= 0.0f && sigma.y <= 0.0f) {
        copy(*dst, *src, channels, rect, rect.topLeft());
        return;
    }
    const ns_cltBlur::TB_AlgData2D alg(sigma.x, sigma.y, 3);
    const RectT<int> grown{rect.left - 3 * alg.x.radius, rect.top - 3 * alg.y.radius, rect.right + 3 * alg.x.radius,
                           rect.bottom + 3 * alg.y.radius};
    const RectT<int> region = clipIfNotEmpty(grown, src->rect());
    const RectT<int> target = clipIfNotEmpty(rect, dst->rect());
    if (region.isEmpty() || target.isEmpty())
        return;
    const RectT<int> tiles{region.left / 64, region.top / 64, (region.right + 63) / 64, (region.bottom + 63) / 64};
    const RectT<int> aligned =
        RectT<int>{tiles.left * 64, tiles.top * 64, tiles.right * 64, tiles.bottom * 64} & dst->rect();
    const BlurScratch scratch({aligned.height(), aligned.width()});
    ns_cltBlur::TB_Cache<T> cache(ns_cltBlur::stripBufferLength(src->width(), src->height()), tiles);

    ProgressStage stage(progress);
    const int count = channels.count();
    for (int id : channels) {
        if (progress) {
            progress->setComplexity(1.0 / count);
            if (progress->isCancelled())
                break;
        }
        if (!src->hasChannel(id) || !dst->hasChannel(id)) {
            // A channel that one plane lacks still takes its share of the progress.
            if (progress) {
                progress->startIsolation();
                progress->setEstimate(1);
                progress->incStep();
                progress->endIsolation();
            }
            continue;
        }
        // The destination first: when the planes are one and its channel is shared, the
        // source pointer then names the plane's own copy.
        DataChannel* out = dst->channelReadWrite(target, id);
        const DataChannel* in = src->channelReadOnly(region, id);
        ns_cltBlur::Bluring_CLT<T>::Inner(in, out, scratch.channel(), alg, cache, rect, progress, clamp);
    }
}

} // namespace

template <typename T, typename Src, typename Dst, typename>
void Bluring_CLT(const Src* src, Dst* dst, const PointT<float>& sigma, const RectT<int>& rect,
                 const ChannelSet& channels, ProgressData* progress, bool clamp)
{
    blurPlane<T>(src, dst, sigma, rect, channels, progress, clamp);
}

template void Bluring_CLT<std::uint8_t, PixelPlane, PixelPlane>(const PixelPlane*, PixelPlane*, const PointT<float>&,
                                                                const RectT<int>&, const ChannelSet&, ProgressData*,
                                                                bool);
template void Bluring_CLT<std::uint16_t, PixelPlane, PixelPlane>(const PixelPlane*, PixelPlane*, const PointT<float>&,
                                                                 const RectT<int>&, const ChannelSet&, ProgressData*,
                                                                 bool);
template void Bluring_CLT<float, PixelPlane, PixelPlane>(const PixelPlane*, PixelPlane*, const PointT<float>&,
                                                         const RectT<int>&, const ChannelSet&, ProgressData*, bool);

} // namespace Tavno::DataStorage
