#include "resample/PlaneBoxBlur.h"

#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "resample/BlurScratch.h"
#include "resample/TiledBoxBlur.h"

#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Tavno::DataStorage {

using Detail::PointT;
using Detail::RectT;

namespace {

RectT<int> clipIfNotEmpty(const RectT<int>& r, const RectT<int>& bounds)
{
    return r.isEmpty() ? r : (r & bounds);
}

// How many channels are blurred side by side: one on one thread; else two, or up to four
// while their scratch channels take 64 MiB at most. Side by side, their strips share one loop
// per sweep: the threads that one channel's last strips (or a loaded machine) would leave
// waiting take the other's, and small planes, whose sweeps have fewer strips than there are
// threads, use them all. Each channel needs a scratch channel of its own, so huge planes stay
// one at a time.
int channelsAtOnce(int count, const Detail::SizeT<int>& scratchSize)
{
    if (count < 2 || Tasks::threadCount() < 2)
        return 1;
    const long long bytes = BlurScratch::bytesFor(scratchSize);
    if (2 * bytes > BlurScratch::kKeptBytes)
        return 1;
    int n = 2;
    while (n < std::min(count, BlurScratch::kKeptChannels) && (n + 1) * bytes <= (64ll << 20))
        ++n;
    return std::min(n, count);
}

// The channels both planes hold, `group` at a time in ascending id, in one progress stage that
// counts every block of every pass. A cancel leaves the channels of later groups as they were
// and, in those being blurred, every strip of 64 rows of rect blurred or as it was.
template <typename T>
void blurChannelsAtOnce(const PixelPlane* src, PixelPlane* dst, const ns_cltBlur::TB_AlgData2D& alg,
                        const RectT<int>& rect, const RectT<int>& region, const RectT<int>& target,
                        const ChannelSet& channels, int group, const Detail::SizeT<int>& scratchSize,
                        ns_cltBlur::TB_Cache<T>& cache, ProgressData* progress, bool clamp)
{
    std::vector<int> ids;
    for (int id : channels)
        if (src->hasChannel(id) && dst->hasChannel(id))
            ids.push_back(id);
    group = std::min(group, int(ids.size()));
    std::vector<std::unique_ptr<BlurScratch>> scratches;
    for (int k = 0; k < group; ++k)
        scratches.push_back(std::make_unique<BlurScratch>(scratchSize));
    const std::int64_t stepsPerChannel = ns_cltBlur::Bluring_CLT<T>::Steps(
        src->rect(), dst->rect(), RectT<int>{0, 0, scratchSize.width, scratchSize.height}, alg, rect);
    ProgressStage stage(progress, int(std::min<std::int64_t>(stepsPerChannel * std::int64_t(ids.size()), INT_MAX)));
    Tasks::ParallelProgress steps(progress);
    // Whether the groups' channels go by bands, asked of all at once: each group asking of its
    // own was one more parallel loop a group, each ending with its slowest thread.
    std::vector<bool> uniform;
    if (ids.size() > size_t(group)) {
        std::vector<const DataChannel*> sources;
        for (int id : ids)
            sources.push_back(src->channelReadOnly(region, id));
        uniform = ns_cltBlur::Bluring_CLT<T>::UniformSources(sources, dst->rect(), scratchSize, alg, rect);
    }
    for (size_t first = 0; first < ids.size(); first += size_t(group)) {
        if (steps.cancelled())
            break;
        const size_t n = std::min(ids.size() - first, size_t(group));
        // The destination first, as blurPlane does.
        std::vector<typename ns_cltBlur::Bluring_CLT<T>::ChannelPair> work;
        std::vector<DataChannel*> scratch;
        for (size_t k = 0; k < n; ++k) {
            DataChannel* out = dst->channelReadWrite(target, ids[first + k]);
            work.emplace_back(src->channelReadOnly(region, ids[first + k]), out);
            scratch.push_back(scratches[k]->channel());
        }
        const std::vector<bool> known(uniform.begin() + std::ptrdiff_t(std::min(first, uniform.size())),
                                      uniform.begin() + std::ptrdiff_t(std::min(first + n, uniform.size())));
        ns_cltBlur::Bluring_CLT<T>::InnerSideBySide(work, scratch, alg, cache, rect, steps, progress != nullptr, clamp,
                                                    uniform.empty() ? nullptr : &known);
    }
    steps.finish();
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
    const Detail::SizeT<int> scratchSize{aligned.height(), aligned.width()};
    ns_cltBlur::TB_Cache<T> cache(ns_cltBlur::stripBufferLength(src->width(), src->height()), tiles);
    const int group = channelsAtOnce(channels.count(), scratchSize);
    if (group > 1) {
        blurChannelsAtOnce<T>(src, dst, alg, rect, region, target, channels, group, scratchSize, cache, progress, clamp);
        return;
    }
    const BlurScratch scratch(scratchSize);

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
                const ProgressStage missing(progress, 1);
                progress->incStep();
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
