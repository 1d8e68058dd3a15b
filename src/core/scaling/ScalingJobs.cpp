#include "core/scaling/ScalingJobs.h"

#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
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
    // Nearest the base first; within a level the order of noting, a repeated tile kept once.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.distance < b.distance; });
    std::vector<std::size_t> order(jobs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto key = [&](std::size_t i) {
        const Job& j = jobs[i];
        return std::make_tuple(j.distance, j.dst, j.dstRect.top, j.dstRect.left, i);
    };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    std::vector<bool> repeated(jobs.size(), false);
    for (std::size_t k = 1; k < order.size(); ++k) {
        const Job& a = jobs[order[k - 1]];
        const Job& b = jobs[order[k]];
        if (a.distance == b.distance && a.dst == b.dst && a.dstRect == b.dstRect)
            repeated[order[k]] = true;
    }
    std::vector<Job> level;
    std::size_t i = 0;
    while (i < jobs.size()) {
        level.clear();
        const int distance = jobs[i].distance;
        for (; i < jobs.size() && jobs[i].distance == distance; ++i)
            if (!repeated[i])
                level.push_back(jobs[i]);
        Tasks::parallelFor(0, std::int64_t(level.size()), kJobsPerBlock, [&](std::int64_t b, std::int64_t e) {
            for (std::int64_t k = b; k < e; ++k) {
                const Job& j = level[std::size_t(k)];
                compute(j.method, j.dst, j.src, j.dstRect, j.srcRect);
            }
        });
    }
}

} // namespace Tavno::DataStorage
