#include "filters/FilterWorker.h"

#include "core/base/Locking.h"
#include "core/tiles/StorageExhausted.h"

#include <new>
#include <stdexcept>

namespace Tavno::Filters {

FilterWorker::FilterWorker(QObject* parent) : QThread(parent) {}

FilterWorker::~FilterWorker() = default;

void FilterWorker::run()
{
    outOfMemory_ = false;
    // Out of memory on this thread would end the program: the pass ends without a result
    // instead, and the panel says so.
    try {
        compute();
    } catch (const std::bad_alloc&) {
        outOfMemory_ = true;
    } catch (const std::logic_error& e) {
        if (!Tavno::DataStorage::IsStorageExhausted(e))
            throw;
        outOfMemory_ = true;
    }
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
