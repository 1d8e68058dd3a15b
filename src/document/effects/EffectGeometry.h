#pragma once

#include "core/geometry/Point.h"
#include "core/geometry/Region.h"

#include <vector>

namespace Tavno::DataStorage {
class ChannelSet;
class ChannelsDirty;
}

namespace Tavno::Document::EffectGeometry {

// A stored length at scale k: float product, halves away from zero, clamped to [low, high].
int RescaledLength(int value, float k, int low, int high);

// A stored length as drawing and dirt evaluation use it at full resolution: clamped to
// [0, high], so a record with an absurd value cannot overflow the regions.
int UsableLength(int value, int high);

// A stored length as Apply draws it at scale: UsableLength at full size, RescaledLength to
// [low, high] at any other scale.
int LengthAtScale(int value, float scale, int low, int high);

// The offset of shadows and satin: the angle in degrees goes through a float radian value,
// the products with the distance are truncated toward zero; y points down.
Detail::PointT<int> Offset(int distance, int angle);

// The region grown by g on each side of every rectangle.
Detail::tRegion<int> Grown(const Detail::tRegion<int>& region, int g);

// How far the blur of the effects (three box passes of standard deviation sigma) reads
// around a pixel; 0 without blur.
int BlurReach(float sigma);

// Effects that blur compute their values in fixed blocks of the plane (kBlock x kBlock from
// its origin, clipped to it), each from a scratch of the block's own surroundings: the blur's
// running sums make a value depend on everything the sums passed, so a value computed for a
// block is the same whatever else changed. The compositor recomposes whole blocks where such
// an effect changes (and hands the effect a change that covers them).
constexpr int kBlock = 256;

// The blocks that region touches, row by row.
std::vector<Detail::RectT<int>> Blocks(const Detail::tRegion<int>& region, const Detail::RectT<int>& plane);
// Their union.
Detail::tRegion<int> BlockCover(const Detail::tRegion<int>& region, const Detail::RectT<int>& plane);

// The scratch rectangle for a block: the block grown by reach, widened at its right and
// bottom to whole 64-element tiles so that the blur sees only elements written for it.
Detail::RectT<int> ScratchBox(const Detail::RectT<int>& block, int reach);

// Adds area to the colour channels of channels in dirty.
void IncludeColour(const Tavno::DataStorage::ChannelSet& channels, const Detail::tRegion<int>& area,
                   Tavno::DataStorage::ChannelsDirty& dirty);

// The dirt of an effect that draws around the layer: the layer's whole change moved by offset
// and grown by grow, within bounds, added to the colour channels of channels.
void IncludeGrownColour(const Detail::RectT<int>& bounds, const Tavno::DataStorage::ChannelSet& channels,
                        Tavno::DataStorage::ChannelsDirty& dirty, int grow,
                        const Detail::PointT<int>& offset = Detail::PointT<int>(0, 0));

} // namespace Tavno::Document::EffectGeometry
