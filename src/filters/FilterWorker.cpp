#include "filters/FilterWorker.h"

#include "core/base/Locking.h"

namespace Tavno::Filters {

FilterWorker::FilterWorker(QObject* parent) : QThread(parent) {}

FilterWorker::~FilterWorker() = default;

void FilterWorker::run()
{
    compute();
    // The panel reads the results in its slot for finished(), or after waiting.
    Tavno::tsanRelease(this);
}

bool FilterWorker::waitForEnd(unsigned long ms)
{
    const bool ended = wait(ms);
    if (ended)
        Tavno::tsanAcquire(this);
    return ended;
}

} // namespace Tavno::Filters
