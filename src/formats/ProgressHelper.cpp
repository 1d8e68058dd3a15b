#include "formats/ProgressHelper.h"

#include "core/progress/ProgressData.h"
#include "formats/FileFormatError.h"

namespace Tavno::Document::FileFormat {

ProgressHelper::ProgressHelper(Tavno::DataStorage::ProgressData* progress) : progress_(progress), stage_(nullptr)
{ }

ProgressHelper::ProgressHelper(Tavno::DataStorage::ProgressData* progress, int steps)
    : progress_(progress), stage_(progress, steps)
{ }

void ProgressHelper::NextStep()
{
    if (!progress_)
        return;
    if (progress_->isCancelled())
        ThrowFormatError("Canceled by user");
    progress_->incStep();
}

} // namespace Tavno::Document::FileFormat
