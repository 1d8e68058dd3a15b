#include "document/jobs/WorkThread.h"

#include "core/base/Locking.h"
#include "core/tiles/StorageExhausted.h"
#include "document/jobs/WorkJobContext.h"

#include <QMetaType>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

namespace Tavno::Document {

namespace {

// Linux applies QThread priorities only to real-time policies, so a low-priority worker
// would compete with the GUI thread on equal terms. The nice value is per thread on Linux.
void raiseNiceValue(QThread::Priority priority)
{
    int increment = 0;
    switch (priority) {
    case QThread::IdlePriority:
        increment = 19;
        break;
    case QThread::LowestPriority:
        increment = 10;
        break;
    case QThread::LowPriority:
        increment = 5;
        break;
    default:
        return;
    }
    const pid_t tid = ::gettid();
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    if (current == -1 && errno != 0)
        return;
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), std::min(19, current + increment));
}

void registerSignalTypes()
{
    // Queued connections need the argument type registered.
    static const int id = qRegisterMetaType<const void*>("const void*");
    (void)id;
}

} // namespace

WorkThread::WorkThread(WorkJobContext* context, bool enable) : QThread(nullptr), context_(context), enabled_(enable)
{
    registerSignalTypes();
}

WorkThread::~WorkThread() = default;

void WorkThread::StartThread(QThread::Priority priority)
{
    stop_.store(false);
    priority_.store(priority);
    start(priority);
}

void WorkThread::StopThread()
{
    MutexLocker lock(&mutex_);
    stop_.store(true);
    enabled_.store(false);
    condition_.wakeAll();
}

void WorkThread::SetEnable(bool enable)
{
    MutexLocker lock(&mutex_);
    setEnableLocked(enable);
}

void WorkThread::setEnableLocked(bool enable)
{
    enabled_.store(enable);
    condition_.wakeAll();
}

void WorkThread::SendSignalToGUI(int tag, const void* userData)
{
    // Qt's hand-over is invisible to the thread sanitizer: a slot that reads the data marks
    // tsanAcquire(userData) first, and one that lets the worker reuse or free what it read
    // marks tsanRelease(userData) last, which this acquire pairs with.
    tsanRelease(userData);
    emit SignalToGUI(tag, userData);
    tsanAcquire(userData);
}

void WorkThread::evaluate()
{
    // Out of memory on this thread would end the program with the user's work: the job ends
    // instead, and its context closes what it began.
    bool outOfMemory = false;
    try {
        context_->EvalJob();
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    } catch (const std::logic_error& e) {
        if (!DataStorage::IsStorageExhausted(e))
            throw;
        outOfMemory = true;
    }
    if (!outOfMemory)
        return;
    qWarning("A background job ran out of memory and was ended");
    try {
        context_->JobRanOutOfMemory();
    } catch (const std::bad_alloc&) {
    }
}

void WorkThread::run()
{
    raiseNiceValue(static_cast<QThread::Priority>(priority_.load()));

    while (!stop_.load()) {
        processing_.store(false);
        bool prepared = false;
        bool end = false;
        {
            MutexLocker lock(&mutex_);
            if (enabled_.load() && context_->PrepareJobData()) {
                processing_.store(true);
                prepared = true;
            } else if (stop_.load()) {
                end = true;
            } else {
                waiting_.store(true);
                // The wait releases and re-takes the mutex inside Qt, unseen by the
                // thread sanitizer: announce both.
                tsanRelease(&mutex_);
                condition_.wait(&mutex_);
                tsanAcquire(&mutex_);
                waiting_.store(false);
            }
        }
        if (end)
            break;
        // A disable that arrived after the decision leaves the prepared job unevaluated.
        if (prepared && enabled_.load()) {
            context_->progress.reset();
            evaluate();
        }
    }
    // An ended worker is neither waiting nor evaluating: leave no stale "processing" behind.
    processing_.store(false);
    // Whoever sees the thread finished sees everything it did.
    tsanRelease(this);
}

} // namespace Tavno::Document
