/*
 * Scope guard that opens an isolation on construction and ends it in close() or the destructor; a
 * null tracker makes every call a no-op.
 */
#include "core/progress/ProgressStage.h"

#include "core/progress/ProgressData.h"

namespace Tavno::DataStorage {

ProgressStage::ProgressStage(ProgressData* progress) : progress_(progress)
{
    if (progress_)
        progress_->startIsolation();
}

ProgressStage::ProgressStage(ProgressData* progress, int estimate) : ProgressStage(progress)
{
    if (progress_)
        progress_->setEstimate(estimate);
}

ProgressStage::~ProgressStage()
{
    close();
}

void ProgressStage::share(double weight) const
{
    if (progress_)
        progress_->setComplexity(weight);
}

void ProgressStage::close()
{
    if (progress_)
        progress_->endIsolation();
    // Keeps a second close(), such as the destructor's, from ending an enclosing isolation.
    progress_ = nullptr;
}

} // namespace Tavno::DataStorage
