#pragma once

#include "core/progress/ProgressData.h"

namespace Tavno::Document::FileFormat {

// A nested stage of a progress object (may be null) for the life of the object, closed also
// when an exception leaves the step, so the caller's stages stay balanced.
class ProgressStage {
public:
    explicit ProgressStage(Tavno::DataStorage::ProgressData* progress) : progress_(progress)
    {
        if (progress_)
            progress_->startIsolation();
    }
    ~ProgressStage()
    {
        if (progress_)
            progress_->endIsolation();
    }
    ProgressStage(const ProgressStage&) = delete;
    ProgressStage& operator=(const ProgressStage&) = delete;

    // The share of the stage that the next piece of work takes.
    void share(double weight) const
    {
        if (progress_)
            progress_->setComplexity(weight);
    }

private:
    Tavno::DataStorage::ProgressData* progress_;
};

} // namespace Tavno::Document::FileFormat
