#include "engine/common/ICalcThread.h"

#include "core/progress/ProgressData.h"

namespace Tavno {

bool ICalcThread::isCancel() const
{
    return progressData().isCancelled();
}

void ICalcThread::setCancel()
{
    progressData().cancel();
}

} // namespace Tavno
