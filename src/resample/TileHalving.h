#pragma once

// Halving of 8-bit channels by destination tile, the boxed reduction's 2 x 2 case (internal).

#include <vector>

namespace Tavno::Tasks {
class ParallelProgress;
}

namespace Tavno::DataStorage {

class DataChannel;

// Whether this processor runs halveChannels (AVX2).
bool canHalveChannels();

// reduceBoxed with fx = fy = 2 of 8-bit srcs[c] into dsts[c] for every c, in one parallel loop
// over the tiles of every channel, one step of steps per destination tile: the same bytes as
// the boxed reduction's own loops. Precondition: canHalveChannels(); the lists are of one
// length, the sources of one size and the destinations of another. False when cancelled (each
// destination tile is then whole or as it was).
bool halveChannels(const std::vector<const DataChannel*>& srcs, const std::vector<DataChannel*>& dsts,
                   Tasks::ParallelProgress& steps);

} // namespace Tavno::DataStorage
