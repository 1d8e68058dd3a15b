#include "engine/step1/NearestStrokes.h"

#include "core/matrix/ZeroedAllocator.h"
#include "core/tasks/TaskScheduler.h"
#include "engine/step1/DropMargin.h"
#include "engine/step1/RegionBlocks.h"
#include "engine/step1/SegmentGraph.h"
#include "engine/step1/Side.h"
#include "engine/step1/StrokedPixels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

using Tavno::DataStorage::DataChannel;
using Node = MattecoreStep1::SegmentNode;
using Regions = MattecoreStep1::RegionList::iterator;
using Tavno::Detail::RectT;

namespace {

constexpr std::int64_t kRowsPerBlock = 16;

// The stroke kind of every pixel, 1 drop, 2 keep, 0 none; tiles write their own pixels.
class cPP_StrokeKinds : public StrokedPixelsT<cPP_StrokeKinds> {
public:
    cPP_StrokeKinds(const DataChannel& strokes, std::uint8_t* kinds, int width)
        : StrokedPixelsT(strokes), kinds_(kinds), width_(width)
    {
    }
    cPP_StrokeKinds(const cPP_StrokeKinds& p, Tavno::DataStorage::BlockWorker)
        : StrokedPixelsT(p.strokes_), kinds_(p.kinds_), width_(p.width_)
    {
    }

    void processPoint(unsigned i) { kinds_[std::size_t(y(i)) * std::size_t(width_) + std::size_t(x(i))] = data_[i]; }

private:
    std::uint8_t* kinds_;
    int width_;
};

// Lowers *at to value; regions span tiles of several threads, and the least is the same in any order.
void lower(std::uint32_t* at, std::uint32_t value)
{
    std::uint32_t seen = __atomic_load_n(at, __ATOMIC_RELAXED);
    while (value < seen && !__atomic_compare_exchange_n(at, &seen, value, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
    }
}

} // namespace

std::vector<std::uint8_t> NearestStrokes::of(const RegionBlocks& blocks, const MattecoreStep1::RegionMap& regionMap,
                                             const DataChannel& strokes)
{
    const std::size_t count = blocks.count() * RegionBlocks::kRegionsPerBlock;
    const int W = regionMap.width(), H = regionMap.height();
    if (count == 0 || W <= 0 || H <= 0 || count > std::size_t(std::numeric_limits<std::int32_t>::max()))
        return {};
    // Without room for the maps the run ends as at any other stage: a rule that changed with the
    // memory free would give another mask for the same strokes. The regions' marks are put back
    // first.
    try {
        const std::size_t n = std::size_t(W) * std::size_t(H);
        std::vector<std::uint8_t> nearest(count, std::uint8_t(valueOf(Side::None)));
        constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
        std::vector<std::uint32_t> least[2] = {std::vector<std::uint32_t>(count, none),
                                               std::vector<std::uint32_t>(count, none)};
        // Both maps come zeroed from the system, in large pages, and are first touched by the
        // threads that fill them: cleared by one thread in small pages, they were most of the
        // stage's time on a large picture. One map of distances serves both kinds.
        std::vector<std::uint8_t, Tavno::ZeroedAllocator<std::uint8_t>> kinds(n);
        std::vector<float, Tavno::ZeroedAllocator<float>> d(n);
        cPP_StrokeKinds marker(strokes, kinds.data(), W);
        marker.processRectImpl(strokes.rect() & RectT<int>{0, 0, W, H}, nullptr);
        blocks.run([](std::size_t b, Regions it, Regions end) {
            for (std::size_t k = b * RegionBlocks::kRegionsPerBlock; it != end; ++it, ++k)
                it->holeMark = std::int32_t(k);
        });
        // The least squared distance of each region's pixels to either kind, the kinds one after
        // the other so that one map of distances is held at a time. The transform measures from
        // the pixels marked 1: the drop strokes, then, the kinds exchanged, the keep strokes.
        for (int kind = 0; kind < 2; ++kind) {
            if (kind == 1)
                Tavno::Tasks::parallelFor(0, H, kRowsPerBlock, [&](std::int64_t y0, std::int64_t y1) {
                    const std::size_t a = std::size_t(y0) * std::size_t(W), e = std::size_t(y1) * std::size_t(W);
                    for (std::size_t i = a; i < e; ++i)
                        kinds[i] = kinds[i] == 1 ? 2 : kinds[i] == 2 ? 1 : 0;
                });
            DropMargin::squaredDistances(W, H, kinds.data(), kReach, d.data());
            std::uint32_t* out = least[kind].data();
            Tavno::Tasks::parallelFor(0, H, kRowsPerBlock, [&](std::int64_t y0, std::int64_t y1) {
                for (int y = int(y0); y < int(y1); ++y) {
                    Node* const* row = regionMap.row(y);
                    const float* dist = d.data() + std::size_t(y) * std::size_t(W);
                    for (int x = 0; x < W;) {
                        const Node* node = row[x];
                        float m = dist[x];
                        for (++x; x < W && row[x] == node; ++x)
                            m = std::min(m, dist[x]);
                        if (node && node->holeMark >= 0 && std::size_t(node->holeMark) < count)
                            lower(out + node->holeMark, std::uint32_t(m));
                    }
                }
            });
        }
        blocks.run([&](std::size_t b, Regions it, Regions end) {
            for (std::size_t k = b * RegionBlocks::kRegionsPerBlock; it != end; ++it, ++k) {
                it->holeMark = 0;
                const std::uint32_t drop = least[0][k], keep = least[1][k];
                nearest[k] = std::uint8_t(valueOf(drop < keep ? Side::Drop : keep < drop ? Side::Keep : Side::None));
            }
        });
        return nearest;
    } catch (const std::bad_alloc&) {
        blocks.run([](std::size_t, Regions it, Regions end) {
            for (; it != end; ++it)
                it->holeMark = 0;
        });
        throw;
    }
}
