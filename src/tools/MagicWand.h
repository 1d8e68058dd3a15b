#pragma once

// The magic wand: an 8-bit map of the pixels whose chosen channels each lie within a tolerance
// of the seed pixel's (255 selected, 0 not), either the connected area around the seed (seed
// wave) or every such pixel; optionally widened by a disk (hard or antialiased edge) or, with
// no widening, given an antialiased one-pixel rim graded by colour distance.
//
// Sources: 8-bit, 16-bit or float channels of a pyramid's base level or of a plane. The
// tolerance is on a 0..255 scale: 8-bit takes its low 8 bits, 16-bit x 257, float / 255. Any
// other element type leaves the map all 0. The seed must lie inside the source. The map is
// replaced by an 8-bit map of the source's size. Returns the selection's box (always holding
// the seed's pixel), widened as the post-processing widened the selection. The contiguous
// mode runs a seed wave: one at a time in the process.

#include "core/channels/ChannelSet.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"

#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {

class DataChannel;
class DataPyramid;
class PixelPlane;

Detail::RectT<int> magicWandMap(DataChannel& map, const DataPyramid& source, const ChannelSet& channels,
                                Detail::PointT<int> seed, int tolerance, bool contiguous, bool antialias, int radius);
// The colour channels of the pyramid's first level.
Detail::RectT<int> magicWandMap(DataChannel& map, const DataPyramid& source, Detail::PointT<int> seed, int tolerance,
                                bool contiguous, bool antialias, int radius);
Detail::RectT<int> magicWandMap(DataChannel& map, const PixelPlane& source, const ChannelSet& channels,
                                Detail::PointT<int> seed, int tolerance, bool contiguous, bool antialias, int radius);
// The plane's colour channels.
Detail::RectT<int> magicWandMap(DataChannel& map, const PixelPlane& source, Detail::PointT<int> seed, int tolerance,
                                bool contiguous, bool antialias, int radius);

// The widening disk of radius r: (2r + 1)^2 cells row by row, 250 full coverage, 0 none.
std::vector<std::uint8_t> wandDiskKernel(int radius, bool antialias);

// Widens the 255-pixels of map by the disk (each edge pixel stamps it, keeping the maximum;
// coverage c becomes c * 255 / 250); bounds must hold the selection and grows by the radius,
// clipped to the map.
void applyDiskKernel(DataChannel& map, int radius, bool antialias, Detail::RectT<int>& bounds);

// Grades the unselected pixels touching a 255-pixel (8 neighbours) by their largest channel
// difference from the seed's colour, then stretches the grades found so the closest becomes
// 255 and the farthest 0. When all grades are equal (or none) they stay raw (1 to 251) and
// bounds stays; otherwise bounds becomes the scanned box (bounds grown by 1, clipped).
template <typename Src>
bool wanding_antialias(DataChannel& map, const Src& source, const ChannelSet& channels, Detail::PointT<int> seed,
                       Detail::RectT<int>& bounds);

} // namespace Tavno::DataStorage
