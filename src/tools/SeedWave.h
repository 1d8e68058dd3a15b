#pragma once

// Region growing from seed points over an 8-bit map channel. A subclass supplies the condition
// (which pixels belong to the region) through five hooks; the wave owns the traversal: one list
// of pending points per 64 x 64 tile, a breadth-first wave inside one tile at a time, whole-tile
// decisions where the condition's source is uniform, and three marks written into the map:
//   free     the only value the wave enters; every other value is a wall
//   taken    the pixel (or whole tile) satisfied the condition: the region
//   refused  tested during the current seed's run and failed; turned back into free at the end
//            of that run, so a later seed tests the pixel again against its own reference
// The quick-selection brush and the magic wand both use free 0, taken 255, refused 1, so the
// region is written as 255 into a map whose unselected pixels are 0.
//
// Using it:
//   class MyCondition : public DataStorage::cSeedWave { ...the hooks... };
//   MyCondition wave(&map, ...);
//   wave.setMarks(0, 255, 1);
//   wave.processSeed(seed);            // or a vector of seeds
//   ... wave.waveBounds is the box of the last run (right and bottom exclusive) ...
//
// Hooks: prepareTile(tile) positions the condition's source views on a tile before
// isCondition is asked for its pixels (points are absolute pixel positions); isTileMonotone
// says the source is uniform over the whole tile, so isTileCondition decides every pixel of it
// at once; prepareSeed takes the reference values at the seed before its run.
//
// A uniformly free map tile over a uniform source tile is decided whole and stays a uniform
// tile. A map tile that is not uniform is always walked pixel by pixel (also over a uniform
// source), so the walls inside it are kept.
//
// Preconditions: the seed lies inside the map (a seed outside is refused: no run, waveBounds
// empty). Pending points live in the process-wide, unlocked node pool of
// fast_alloc::list<PointT<int>>, which every run releases at its end: only one seed wave may
// run at a time in the process, and nothing else may hold nodes of that pool meanwhile.
// A run happens entirely on the calling thread; an exception from a hook ends it (the lists are
// emptied by the destructor).

#include "core/datachannel/DataChannel.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tavno::DataStorage {

class cSeedWavePrivate;

class cSeedWave {
public:
    explicit cSeedWave(DataChannel* map);
    virtual ~cSeedWave();
    cSeedWave(const cSeedWave&) = delete;
    cSeedWave& operator=(const cSeedWave&) = delete;

    // Defaults: free 0, taken 1, refused 2.
    void setMarks(std::uint8_t freeMark, std::uint8_t takenMark, std::uint8_t refusedMark);
    DataChannel* getMapChannel() const;
    // The elements of the map tile open for writing (row stride 64); null before the first.
    std::uint8_t* getMapBuff() const;

    // One run from one seed: waveBounds starts as the seed's own pixel (also when the seed is
    // not free or fails) and grows by everything the run takes.
    void processSeed(Detail::PointT<int> seed);
    // One run per seed in order; waveBounds becomes the union of the runs' boxes. An empty
    // vector changes nothing.
    void processSeed(const std::vector<Detail::PointT<int>>& seeds);

    // Box of the last run (left, top, right, bottom; right and bottom exclusive).
    Detail::RectT<int> waveBounds;

protected:
    virtual bool isCondition(const Detail::PointT<int>& pixel) const = 0;
    virtual bool isTileMonotone(int tile) const = 0;
    virtual bool isTileCondition(int tile) const = 0;
    virtual void prepareTile(int tile) = 0;
    virtual void prepareSeed(const Detail::PointT<int>& seed);

private:
    friend class cSeedWavePrivate;
    std::unique_ptr<cSeedWavePrivate> d;
};

// Replaces one value of a map by another over a rectangle (uniform tiles as a whole); the seed
// wave's reset of refused marks. Instance: unsigned char.
template <typename T>
void replaceValue(DataChannel& map, const Detail::RectT<int>& rect, T from, T to);

} // namespace Tavno::DataStorage
