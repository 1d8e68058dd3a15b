#pragma once

#include "core/tasks/TaskScheduler.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// Fixed blocks of consecutive regions of a region list (the partition depends only on the
// list), so that loops whose regions are independent run on the task scheduler's threads.
class RegionBlocks {
public:
    static constexpr std::size_t kRegionsPerBlock = 4096;

    RegionBlocks() = default;
    explicit RegionBlocks(MattecoreStep1::RegionList& regions)
        : list_(&regions), regionCount_(regions.size()), end_(regions.end())
    {
        std::size_t k = 0;
        for (auto it = regions.begin(); it != regions.end(); ++it, ++k)
            if (k % kRegionsPerBlock == 0)
                starts_.push_back(it);
    }

    // The blocks of a list whose builder noted every kRegionsPerBlock-th region from the first
    // as it appended them (starts), so that no walk over the list is needed.
    RegionBlocks(MattecoreStep1::RegionList& regions, std::vector<MattecoreStep1::RegionList::iterator> starts)
        : list_(&regions), regionCount_(regions.size()), starts_(std::move(starts)), end_(regions.end())
    {
    }

    // The blocks of the list after regions were only appended to it since these were made from
    // it: the earlier starts stand, and only the last block and the new regions are walked.
    void appended(MattecoreStep1::RegionList& regions)
    {
        if (list_ != &regions || starts_.empty() || regions.empty() || &*starts_.front() != &regions.front()) {
            *this = RegionBlocks(regions);
            return;
        }
        std::size_t k = (starts_.size() - 1) * kRegionsPerBlock;
        auto it = starts_.back();
        starts_.pop_back();
        for (; it != regions.end(); ++it, ++k)
            if (k % kRegionsPerBlock == 0)
                starts_.push_back(it);
        regionCount_ = regions.size();
        end_ = regions.end();
    }

    // The known blocks when they cover the regions, else new ones made into `own`.
    static const RegionBlocks& of(MattecoreStep1::RegionList& regions, const RegionBlocks* known,
                                  std::optional<RegionBlocks>& own)
    {
        return known && known->covers(regions) ? *known : own.emplace(regions);
    }

    std::size_t count() const { return starts_.size(); }
    // Whether these are the blocks of this list as it stands: made from it, and no region
    // added or removed since. Walking a list of a million regions to make them costs a serial
    // pass, so stages after the segmentation take the blocks it made.
    bool covers(const MattecoreStep1::RegionList& regions) const
    {
        return list_ == &regions && regionCount_ == regions.size() &&
               (starts_.empty() ? regions.empty() : !regions.empty() && &*starts_.front() == &regions.front());
    }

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
    const MattecoreStep1::RegionList* list_ = nullptr;
    std::size_t regionCount_ = 0;
    std::vector<MattecoreStep1::RegionList::iterator> starts_;
    MattecoreStep1::RegionList::iterator end_;
};
