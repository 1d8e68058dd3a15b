#pragma once

#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {

class DataChannel;
class PixelPlane;

// dst becomes the half-size plane of src (floor(W / 2) x floor(H / 2), every channel of src,
// src's element type, no profile): coarse pixel (x', y') is the 3 x 3 binomial mean of the block
// centred on (2x' + 1, 2y' + 1), a missing right or lower neighbour repeating the centre. Float
// channels are filtered; the Alpha channel (and any channel of another element type) keeps
// the new plane's zeros. With tiles (one entry per coarse tile, row-major), only the coarse
// tiles whose entry is non-zero are filtered, the others keep the zeros too. Progress: the
// running step-2 thread's, one step per visited tile.
void coarsenPyramidLevel(PixelPlane& dst, const PixelPlane& src, const std::vector<std::uint8_t>* tiles = nullptr);

// The coarse tiles (of the half-size grid of fineTags, row-major) that hold or touch a coarse
// tile which may hold an unknown pixel: every coarse pixel the coarse level's weights and
// estimate read lies in one of them.
std::vector<std::uint8_t> coarseTilesNearUnknown(const DataChannel& fineTags);

// The tiles of an across x down grid (row-major) that are marked or touch a marked one, also
// across a corner.
std::vector<std::uint8_t> tilesWithinOne(const std::vector<std::uint8_t>& marked, int across, int down);

} // namespace Tavno::DataStorage
