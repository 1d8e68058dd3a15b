#include "engine/common/PassCounter.h"

#include "core/progress/ProgressData.h"
#include "core/tasks/ParallelProgress.h"

#include <algorithm>
#include <mutex>

namespace Tavno {

PassCounter::PassCounter(DataStorage::ProgressData* progress)
    : progress_(progress), caller_(std::this_thread::get_id())
{
}

PassCounter::~PassCounter()
{
    // Never throws: the progress objects' step hooks only count.
    finish();
}

void PassCounter::add(std::int64_t n)
{
    if (!progress_ || n <= 0)
        return;
    pending_.fetch_add(n, std::memory_order_relaxed);
    if (std::this_thread::get_id() == caller_)
        forward();
}

bool PassCounter::cancelled() const
{
    return progress_ && progress_->isCancelled();
}

void PassCounter::finish()
{
    if (progress_ && std::this_thread::get_id() == caller_)
        forward();
}

void PassCounter::forward()
{
    const std::lock_guard<std::mutex> guard(Tasks::progressForwarding());
    for (std::int64_t n = pending_.exchange(0, std::memory_order_relaxed); n > 0;) {
        const std::int64_t part = std::min<std::int64_t>(n, 0x40000000);
        progress_->addStep(int(part));
        n -= part;
    }
}

} // namespace Tavno
