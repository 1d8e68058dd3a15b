#include "filters/FilterWorker.h"

#include "core/base/Locking.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace Tavno::Filters {

namespace {

// The tile store's own ways of running out: no chunk to evict, no descriptor left.
bool isStorageExhausted(const std::logic_error& e)
{
    return std::strcmp(e.what(), "findPrey() failed") == 0 || std::strcmp(e.what(), "TileDescriptor limit reached") == 0;
}

} // namespace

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
        if (!isStorageExhausted(e))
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
