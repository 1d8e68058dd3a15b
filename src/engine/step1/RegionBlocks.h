#pragma once

#include "core/tasks/TaskScheduler.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Fixed blocks of consecutive regions of a region list (the partition depends only on the
// list), so that loops whose regions are independent run on the task scheduler's threads.
class RegionBlocks {
public:
    static constexpr std::size_t kRegionsPerBlock = 4096;

    explicit RegionBlocks(MattecoreStep1::RegionList& regions) : end_(regions.end())
    {
        std::size_t k = 0;
        for (auto it = regions.begin(); it != regions.end(); ++it, ++k)
            if (k % kRegionsPerBlock == 0)
                starts_.push_back(it);
    }

    std::size_t count() const { return starts_.size(); }

    // body(block, first, end) for every block, iterators over the block's regions; blocks run
    // in parallel.
    template <class Body>
    void run(Body&& body) const
    {
        Tavno::Tasks::parallelForEach(std::int64_t(starts_.size()), [&](std::int64_t b) {
            const std::size_t k = std::size_t(b);
            body(k, starts_[k], k + 1 < starts_.size() ? starts_[k + 1] : end_);
        });
    }

private:
    std::vector<MattecoreStep1::RegionList::iterator> starts_;
    MattecoreStep1::RegionList::iterator end_;
};
