/*
 * Supplies the region arithmetic and channel operations with which the nodes compose a level. Dirt
 * is handled by channel class: the colour channels share one region, while an alpha or mask
 * channel has its own. composeTiles spreads the drawing over threads, and its callbacks cut their
 * planned areas to the tile with clipped before running a channel operation. makeWritable belongs
 * before such a pass, because the callbacks fetch writable channels concurrently.
 */
#include "document/scenegraph/NodeOps.h"

#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/ChannelsDirty.h"
#include "core/pyramid/PyramidGeometry.h"
#include "core/tasks/TaskScheduler.h"
#include "core/tiles/TileRefBatch.h"
#include "processing/AlphaDissolve.h"
#include "processing/BinaryArithmetic.h"
#include "processing/DataProcessing.h"

#include <cstdint>

namespace Tavno::Document::Detail {

namespace DS = Tavno::DataStorage;

RectT<int> scaledToLevel(const RectT<int>& r, int level)
{
    // Rounding outward would give an empty rectangle an area: on level 1, a span from 3 to 3 would
    // become 1 to 2.
    if (r.isEmpty())
        return {};
    if (level <= 0)
        return r;
    // Rounding outward keeps partly covered pixels: on level 1, a span from 3 to 9 becomes 1 to 5.
    return DS::mappedToLevel(r, level);
}

tRegion<int> outside(const RectT<int>& a, const RectT<int>& b)
{
    tRegion<int> rest;
    if (a.isEmpty())
        return rest;
    rest = a;
    if (!b.isEmpty())
        rest.Exclude(b);
    return rest;
}

void mergeDirt(DS::ChannelsDirty& to, const DS::ChannelsDirty& from)
{
    const DS::ChannelSet colour = from.filter(DS::CF_Color);
    if (!colour.isEmpty())
        to.Include(colour, from.colorRegion);
    for (int id : from.filter(DS::CF_AlphaMask))
        to.Include(id, from[id]);
}

void alignRegion(tRegion<int>& region, const RectT<int>& clip)
{
    if (region.isEmpty())
        return;
    // Clipping comes second because aligning can pass the level's edge: on a level 120 wide, 70 to
    // 100 grows to 64 to 128 and is cut to 64 to 120.
    region.AlignTo(64, false);
    region.ClipTo(clip);
}

void alignDirt(DS::ChannelsDirty& dirt, const RectT<int>& clip)
{
    // Built afresh and swapped in, so channels that pass neither filter below drop out of the
    // record.
    DS::ChannelsDirty aligned;
    const DS::ChannelSet colour = dirt.filter(DS::CF_Color);
    if (!colour.isEmpty()) {
        tRegion<int> r = dirt.colorRegion;
        alignRegion(r, clip);
        aligned.Include(colour, r);
    }
    for (int id : dirt.filter(DS::CF_AlphaMask)) {
        tRegion<int> r = dirt[id];
        alignRegion(r, clip);
        aligned.Include(id, r);
    }
    dirt.swap(aligned);
}

void fillZero(DS::PixelPlane& plane, const DS::ChannelsDirty& dirt)
{
    const DS::ChannelSet channels = dirt.filter(DS::CF_Color | DS::CF_AlphaMask);
    if (channels.isEmpty())
        return;
    const DS::PixelFormat format(channels, DS::CT_UInt8);
    // Has room for every channel id, so any channel set can be filled from it.
    const std::uint8_t zero[DS::kChannelIdCount] = {};
    DS::fill(plane, dirt, zero, format);
}

void fillZero(DS::PixelPlane& plane, const tRegion<int>& region, const DS::ChannelSet& channels)
{
    const DS::ChannelSet present = channels.filter(DS::CF_Color | DS::CF_AlphaMask);
    if (present.isEmpty() || region.isEmpty())
        return;
    const DS::PixelFormat format(present, DS::CT_UInt8);
    const std::uint8_t zero[DS::kChannelIdCount] = {};
    DS::fill(plane, region, zero, format);
}

tRegion<int> clipped(const tRegion<int>& region, const RectT<int>& rect)
{
    tRegion<int> part;
    if (region.isEmpty())
        return part;
    part = region;
    part.ClipTo(rect);
    return part;
}

DS::ChannelsDirty clipped(const DS::ChannelsDirty& dirt, const RectT<int>& rect)
{
    DS::ChannelsDirty part;
    if (dirt.isEmpty())
        return part;
    part = dirt;
    part.ClipTo(rect);
    return part;
}

void makeWritable(DS::PixelPlane& plane, const DS::ChannelSet& channels)
{
    // The returned channel is ignored; the call is made only so that the plane gets its own copy.
    for (int id : channels)
        if (plane.hasChannel(id))
            plane.channelReadWrite(id);
}

bool composeTiles(const RectT<int>& bounds, const tRegion<int>& area, const std::atomic<bool>& stop,
                  Tavno::FunctionRef<void(const RectT<int>&)> draw)
{
    // Small enough that a brush-sized area still spreads over several threads.
    constexpr std::int64_t kTilesPerBlock = 4;
    // Settles the region's cached bounds here, so that the blocks only read it.
    const RectT<int> box = area.BoundsBox() & bounds;
    if (area.isEmpty() || box.isEmpty())
        return !stop.load();
    // Tile indices, with the far edges rounded up: a box from 70 to 200 gives left 1 and across 3,
    // the tiles at 64, 128 and 192.
    const int left = box.left >> 6;
    const int top = box.top >> 6;
    const int across = ((box.right + 63) >> 6) - left;
    const int down = ((box.bottom + 63) >> 6) - top;
    std::atomic<bool> stopped{false};
    // Tiles are numbered row by row; the count is widened to 64 bits before the multiplication so
    // that it can't overflow an int.
    Tavno::Tasks::parallelFor(0, std::int64_t(across) * down, kTilesPerBlock, [&](std::int64_t b, std::int64_t e) {
        // The tiles of a composition mostly trade references to the same few uniform tiles.
        const DS::TileRefBatch batch;
        for (std::int64_t k = b; k < e; ++k) {
            // Only this block returns here; the others read stop for themselves. A stop raised
            // after the last tile has begun leaves stopped false, and the result counts as
            // complete.
            if (stop.load(std::memory_order_relaxed)) {
                stopped.store(true, std::memory_order_relaxed);
                return;
            }
            // With left 1, top 0 and across 3, k = 4 is column 1 of row 1, the tile at (128, 64).
            const int x = (left + int(k % across)) * 64;
            const int y = (top + int(k / across)) * 64;
            const RectT<int> tile(x, y, x + 64, y + 64);
            // The box also spans gaps between separate parts of the area, and those tiles are
            // skipped. A tile isn't cut to bounds, so draw must clip to its own area.
            if (area.intersects(tile))
                draw(tile);
        }
    });
    return !stopped.load();
}

void multiplyChannel(DS::DataChannel& out, const tRegion<int>& region, const DS::DataChannel& a,
                     const DS::DataChannel& b)
{
    if (region.isEmpty())
        return;
    Tavno::SmartPtr<DS::BaseDataProcessing> op = DS::GetDataProcessing_mul(out.type(), a.type(), b.type());
    if (!op)
        return;
    DS::DataProcessingResult result;
    result.channel = &out;
    result.region = region;
    DS::DataProcessing(*op, result, {&a, {0, 0}}, {&b, {0, 0}});
}

void dissolveChannel(DS::DataChannel& alpha, const tRegion<int>& region, float k)
{
    if (region.isEmpty())
        return;
    Tavno::SmartPtr<DS::BaseDataProcessing> op = DS::GetDataProcessing_alpha_dissolve(alpha.type(), alpha.type(), 0);
    if (!op)
        return;
    // With k = 0.5, an alpha of half scale is kept with probability 0.25.
    op->SetMasterCoeff(k);
    DS::DataProcessingResult result;
    result.channel = &alpha;
    result.region = region;
    DS::DataProcessing(*op, result, {&alpha, {0, 0}});
}

} // namespace Tavno::Document::Detail
