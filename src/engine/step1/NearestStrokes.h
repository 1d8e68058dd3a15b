#pragma once

#include "core/matrix/ZeroedAllocator.h"
#include "core/tasks/FunctionRef.h"
#include "engine/step1/MattecoreStep1.h"

#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {
class DataChannel;
}

class RegionBlocks;

// Which kind of stroke lies nearest each region: the least Euclidean distance from any of its
// pixels to a drop-stroked pixel against the least to a keep-stroked one. Exact distances, so
// a mirrored or turned copy gives every region the same answer.
class NearestStrokes {
public:
    // Strokes farther than this count as equally far: the squared distances below it are whole
    // numbers a float holds exactly.
    static constexpr int kReach = 4095;

    // The least squared distances: a large array's pages are first touched by the threads
    // that write its entries.
    using Squared = std::vector<std::uint32_t, Tavno::ZeroedAllocator<std::uint32_t>>;

    // By the regions' places in the blocks' order (block * kRegionsPerBlock + place in the block),
    // for the regions `asked` takes: valueOf(Side::Drop) where a drop stroke lies nearer than
    // every keep stroke, Side::Keep the other way round, Side::None at a tie, where neither kind
    // lies within kReach and for a region without pixels in the map; Side::None for the others;
    // empty for a map without regions or pixels and when no region is asked. The regions'
    // holeMark holds their place while it runs and is 0 again after (also when it throws
    // std::bad_alloc for want of room).
    // leastSquared, when given, receives in the same places the least squared distance to the
    // nearer kind ((kReach + 1)^2 where neither lies within kReach); untouched when the answer
    // is empty.
    // The answers, by region.
    using Sides = std::vector<std::uint8_t, Tavno::ZeroedAllocator<std::uint8_t>>;

    static Sides of(const RegionBlocks& blocks, const MattecoreStep1::RegionMap& regionMap,
                    const Tavno::DataStorage::DataChannel& strokes,
                    Tavno::FunctionRef<bool(const MattecoreStep1::SegmentNode&)> asked,
                    Squared* leastSquared = nullptr);
};
