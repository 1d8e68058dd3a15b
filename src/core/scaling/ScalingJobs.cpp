#include "core/scaling/ScalingJobs.h"

#include "core/datachannel/DataChannel.h"
#include "core/tasks/TaskScheduler.h"
#include "core/tiles/TileRefBatch.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Tavno::DataStorage {

namespace {

// One destination tile reads at most four source tiles: a few per block hide the hand-over.
constexpr std::int64_t kJobsPerBlock = 4;

void compute(ScalingMethod method, DataChannel* dst, const DataChannel* src, const Detail::RectT<int>& d,
             const Detail::RectT<int>& s)
{
    switch (method) {
    case HalveMean:
        scaleData<HalveMean>(dst, src, d, s);
        break;
    case HalveSample:
        scaleData<HalveSample>(dst, src, d, s);
        break;
    case Nearest:
        scaleData<Nearest>(dst, src, d, s);
        break;
    default:
        scaleData(method, dst, src, d, s);
        break;
    }
}

} // namespace

void ScalingJobs::add(int distance, ScalingMethod method, DataChannel* dst, const DataChannel* src,
                      const Detail::RectT<int>& dstRect, const Detail::RectT<int>& srcRect)
{
    jobs_.push_back(Job{distance, method, dst, src, dstRect, srcRect});
}

void ScalingJobs::run()
{
    std::vector<Job> jobs;
    jobs.swap(jobs_);
    if (jobs.empty())
        return;
    // Nearest the base first; within a level the order of noting (a stable bucket sort by
    // distance), a repeated tile kept once. Each job is one tile of its destination channel,
    // so repeats are found with a mark per tile of every destination.
    int maxDistance = 0;
    for (const Job& j : jobs)
        maxDistance = std::max(maxDistance, j.distance);
    std::vector<std::size_t> start(std::size_t(maxDistance) + 2, 0);
    for (const Job& j : jobs)
        ++start[std::size_t(std::max(j.distance, 0)) + 1];
    for (std::size_t d = 1; d < start.size(); ++d)
        start[d] += start[d - 1];
    std::vector<const Job*> ordered(jobs.size());
    {
        std::vector<std::size_t> fill(start.begin(), start.end() - 1);
        for (const Job& j : jobs)
            ordered[fill[std::size_t(std::max(j.distance, 0))]++] = &j;
    }

    std::vector<std::pair<const DataChannel*, std::vector<std::uint8_t>>> marks;
    auto firstVisit = [&](const Job& j) {
        std::vector<std::uint8_t>* seen = nullptr;
        for (auto& m : marks)
            if (m.first == j.dst)
                seen = &m.second;
        if (!seen) {
            marks.emplace_back(j.dst, std::vector<std::uint8_t>(std::size_t(std::max(j.dst->tileCount(), 0)), 0));
            seen = &marks.back().second;
        }
        const int tile = (j.dstRect.top >> 6) * j.dst->tilesAcross() + (j.dstRect.left >> 6);
        if (j.dstRect.isEmpty() || tile < 0 || std::size_t(tile) >= seen->size())
            return true; // not a tile of the channel: computed as noted
        std::uint8_t& mark = (*seen)[std::size_t(tile)];
        if (mark)
            return false;
        mark = 1;
        return true;
    };

    std::vector<const Job*> level;
    for (std::size_t d = 0; d + 1 < start.size(); ++d) {
        level.clear();
        for (auto& m : marks)
            std::fill(m.second.begin(), m.second.end(), 0);
        for (std::size_t i = start[d]; i < start[d + 1]; ++i)
            if (firstVisit(*ordered[i]))
                level.push_back(ordered[i]);
        if (level.empty())
            continue;
        Tasks::parallelFor(0, std::int64_t(level.size()), kJobsPerBlock, [&](std::int64_t b, std::int64_t e) {
            const TileRefBatch batch;
            for (std::int64_t k = b; k < e; ++k) {
                const Job& j = *level[std::size_t(k)];
                compute(j.method, j.dst, j.src, j.dstRect, j.srcRect);
            }
        });
    }
}

} // namespace Tavno::DataStorage
