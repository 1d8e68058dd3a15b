#pragma once

#include "core/progress/ProgressData.h"

#include <QThread>

#include <climits>

namespace Tavno::Filters {

// A matte filter's worker thread: each start runs compute() once; progress's cancel flag is
// the stop flag of a pass. The end of a run and waitForEnd pair up for the thread sanitizer,
// which cannot see Qt's hand-over.
class FilterWorker : public QThread {
public:
    explicit FilterWorker(QObject* parent = nullptr);
    ~FilterWorker() override;

    Tavno::DataStorage::ProgressData progress;

    // QThread::wait, then the worker's writes are visible to the caller.
    bool waitForEnd(unsigned long ms = ULONG_MAX);
    // The last run ran out of memory (the heap's or the tile store's) and ended without a
    // result. Read after the end, like the results.
    bool outOfMemory() const { return outOfMemory_; }

protected:
    void run() override;
    virtual void compute() = 0;

private:
    bool outOfMemory_ = false;
};

} // namespace Tavno::Filters
