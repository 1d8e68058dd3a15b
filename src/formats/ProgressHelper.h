#pragma once

#include "core/progress/ProgressStage.h"

namespace Tavno::Document::FileFormat {

// Steps a reader's or writer's progress and turns a cancel request into an exception.
class ProgressHelper {
public:
    // Steps without a stage of its own.
    explicit ProgressHelper(Tavno::DataStorage::ProgressData* progress);
    // Opens an isolated stage of the given number of steps; the destructor closes it, also
    // when an exception ends the work, so the caller's stages stay balanced.
    ProgressHelper(Tavno::DataStorage::ProgressData* progress, int steps);
    ProgressHelper(const ProgressHelper&) = delete;
    ProgressHelper& operator=(const ProgressHelper&) = delete;

    // Without a progress object nothing; when it is cancelled throws FileFormatError
    // "Canceled by user"; otherwise one step.
    void NextStep();

    Tavno::DataStorage::ProgressData* progress() const { return progress_; }

private:
    Tavno::DataStorage::ProgressData* progress_;
    // Open only for the constructor with steps.
    Tavno::DataStorage::ProgressStage stage_;
};

} // namespace Tavno::Document::FileFormat
