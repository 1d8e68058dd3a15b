#pragma once

// Small pixel steps that the scene-graph nodes and the compositor share: level geometry,
// dirt bookkeeping and the point operations the composition applies to alpha channels.

#include "core/channels/ChannelSet.h"
#include "document/scenegraph/SceneGraphTypes.h"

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

// out = a x b (as fractions of full scale) over the region; out may be a.
void multiplyChannel(Tavno::DataStorage::DataChannel& out, const tRegion<int>& region,
                     const Tavno::DataStorage::DataChannel& a, const Tavno::DataStorage::DataChannel& b);
// Every element of the region becomes 0 or full scale, kept with probability alpha x k.
void dissolveChannel(Tavno::DataStorage::DataChannel& alpha, const tRegion<int>& region, float k);

} // namespace Tavno::Document::Detail
