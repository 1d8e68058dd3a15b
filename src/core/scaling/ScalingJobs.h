#pragma once

#include "core/geometry/Rect.h"
#include "core/scaling/ScaleData.h"

#include <vector>

namespace Tavno::DataStorage {

class DataChannel;

// The pixel work of a pyramid validation. The validation walks its levels in its usual order
// and does all of its bookkeeping there (masks, regions, copy on write of channel objects),
// but only notes each destination tile it would compute; run() then computes them level by
// level, nearest the base first, the tiles of one level in parallel. Every tile is computed
// from tiles of the level before it, which are complete by then, so the pixels are those of
// the sequential walk on any thread count.
class ScalingJobs {
public:
    // One destination tile (dstRect inside one tile of dst) computed from srcRect of src;
    // distance is the level's distance from the base (1 for the levels next to it).
    void add(int distance, ScalingMethod method, DataChannel* dst, const DataChannel* src,
             const Detail::RectT<int>& dstRect, const Detail::RectT<int>& srcRect);
    bool empty() const { return jobs_.empty(); }
    // Computes every job noted and forgets them. A tile noted twice is computed once (the
    // same inputs give the same pixels). The first exception of a job is passed on once the
    // level under way has ended; the jobs of later levels are dropped then.
    void run();

private:
    struct Job {
        int distance;
        ScalingMethod method;
        DataChannel* dst;
        const DataChannel* src;
        Detail::RectT<int> dstRect;
        Detail::RectT<int> srcRect;
    };
    std::vector<Job> jobs_;
};

} // namespace Tavno::DataStorage
