#pragma once

// A progress stage (startIsolation ... endIsolation) for the lifetime of the object, closed
// also when an exception passes; nothing without a progress object.

#include "core/progress/ProgressData.h"

namespace Tavno::DataStorage {

class ProgressStage {
public:
    explicit ProgressStage(ProgressData* progress) : progress_(progress)
    {
        if (progress_)
            progress_->startIsolation();
    }
    // The stage's estimate set once it is open.
    ProgressStage(ProgressData* progress, int estimate) : ProgressStage(progress)
    {
        if (progress_)
            progress_->setEstimate(estimate);
    }
    ~ProgressStage()
    {
        if (progress_)
            progress_->endIsolation();
    }
    ProgressStage(const ProgressStage&) = delete;
    ProgressStage& operator=(const ProgressStage&) = delete;

private:
    ProgressData* progress_;
};

} // namespace Tavno::DataStorage
