#include "formats/ProgressHelper.h"

#include "core/progress/ProgressData.h"
#include "formats/FileFormatError.h"

namespace Tavno::Document::FileFormat {

ProgressHelper::ProgressHelper(Tavno::DataStorage::ProgressData* progress) : progress_(progress)
{ }

ProgressHelper::ProgressHelper(Tavno::DataStorage::ProgressData* progress, int steps) : progress_(progress)
{
    if (progress_) {
        progress_->startIsolation();
        progress_->setEstimate(steps);
        isolated_ = true;
    }
}

ProgressHelper::~ProgressHelper()
{
    if (isolated_)
        progress_->endIsolation();
}

void ProgressHelper::NextStep()
{
    if (!progress_)
        return;
    if (progress_->isCancelled())
        ThrowFormatError("Canceled by user");
    progress_->incStep();
}

} // namespace Tavno::Document::FileFormat
