#pragma once

// Small pixel steps that the scene-graph nodes and the compositor share: level geometry,
// dirt bookkeeping and the point operations the composition applies to alpha channels.

#include "core/channels/ChannelSet.h"
#include "core/tasks/FunctionRef.h"
#include "document/scenegraph/SceneGraphTypes.h"

#include <atomic>

namespace Tavno::DataStorage {
class ChannelsDirty;
class DataChannel;
class PixelPlane;
} // namespace Tavno::DataStorage

namespace Tavno::Document::Detail {

// A level-0 rectangle on level n: left and top divided by 2^n, right and bottom rounded up.
// An empty rectangle stays empty.
RectT<int> scaledToLevel(const RectT<int>& r, int level);

// The part of a that b leaves uncovered.
tRegion<int> outside(const RectT<int>& a, const RectT<int>& b);

// Every area of the record joins to (channel sets united).
void mergeDirt(Tavno::DataStorage::ChannelsDirty& to, const Tavno::DataStorage::ChannelsDirty& from);
// Every area widened outward to whole 64 x 64 cells, then clipped to clip.
void alignDirt(Tavno::DataStorage::ChannelsDirty& dirt, const RectT<int>& clip);
void alignRegion(tRegion<int>& region, const RectT<int>& clip);

// Every channel of the record that the plane holds becomes 0 over its own area.
void fillZero(Tavno::DataStorage::PixelPlane& plane, const Tavno::DataStorage::ChannelsDirty& dirt);
// The listed channels become 0 over the region.
void fillZero(Tavno::DataStorage::PixelPlane& plane, const tRegion<int>& region,
              const Tavno::DataStorage::ChannelSet& channels);

// The part of the region, or of every channel's region, inside rect. The rectangles keep
// their order and are only clipped, so a driver cuts a tile into the same pieces as it does
// for the whole region (the dissolve pattern depends on the pieces).
tRegion<int> clipped(const tRegion<int>& region, const RectT<int>& rect);
Tavno::DataStorage::ChannelsDirty clipped(const Tavno::DataStorage::ChannelsDirty& dirt, const RectT<int>& rect);

// Gives the plane its own copy of every listed channel it shares, so that writers on several
// threads all reach the same channel object (the copy would otherwise be made by whichever
// writer comes first, behind the others' backs).
void makeWritable(Tavno::DataStorage::PixelPlane& plane, const Tavno::DataStorage::ChannelSet& channels);

// Calls draw(tile) for every 64 x 64 tile of the level (bounds) that area touches. The tiles
// run in fixed blocks on the task scheduler, several at once; stop is read before each tile.
// False when stopped before every tile was drawn. Precondition: nothing writes area during
// the call.
bool composeTiles(const RectT<int>& bounds, const tRegion<int>& area, const std::atomic<bool>& stop,
                  Tavno::FunctionRef<void(const RectT<int>&)> draw);

// out = a x b (as fractions of full scale) over the region; out may be a.
void multiplyChannel(Tavno::DataStorage::DataChannel& out, const tRegion<int>& region,
                     const Tavno::DataStorage::DataChannel& a, const Tavno::DataStorage::DataChannel& b);
// Every element of the region becomes 0 or full scale, kept with probability alpha x k.
void dissolveChannel(Tavno::DataStorage::DataChannel& alpha, const tRegion<int>& region, float k);

} // namespace Tavno::Document::Detail
