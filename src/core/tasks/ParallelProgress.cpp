#include "core/tasks/ParallelProgress.h"

#include "core/progress/ProgressData.h"

namespace Tavno::Tasks {

ParallelProgress::ParallelProgress(DataStorage::BaseProgressData* progress)
    : progress_(progress), caller_(std::this_thread::get_id())
{
}

ParallelProgress::~ParallelProgress()
{
    // Never throws: the progress objects' step hooks only count.
    finish();
}

void ParallelProgress::step(int n)
{
    if (!progress_ || n <= 0)
        return;
    pending_.fetch_add(n, std::memory_order_relaxed);
    if (std::this_thread::get_id() == caller_)
        forward();
}

bool ParallelProgress::cancelled() const
{
    return progress_ && progress_->isCancelled();
}

void ParallelProgress::finish()
{
    if (progress_ && std::this_thread::get_id() == caller_)
        forward();
}

std::mutex& progressForwarding()
{
    static std::mutex lock;
    return lock;
}

void ParallelProgress::forward()
{
    const std::lock_guard<std::mutex> guard(progressForwarding());
    // One step at a time, as a sequential loop reports them.
    for (int n = pending_.exchange(0, std::memory_order_relaxed); n > 0; --n)
        progress_->incStep();
}

} // namespace Tavno::Tasks
