#include "document/jobs/WorkJobContext.h"

#include "core/base/Locking.h"
#include "document/jobs/WorkThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

namespace Tavno::Document {

namespace {

// Marks the calling thread as inside DoFillJobData; cleared on every exit, exceptions too.
class FillScope {
public:
    explicit FillScope(std::atomic<Qt::HANDLE>& fillThread) : fillThread_(fillThread)
    {
        fillThread_.store(QThread::currentThreadId());
    }
    ~FillScope() { fillThread_.store(nullptr); }
    FillScope(const FillScope&) = delete;
    FillScope& operator=(const FillScope&) = delete;

private:
    std::atomic<Qt::HANDLE>& fillThread_;
};

} // namespace

WorkJobContext::WorkJobContext() = default;

WorkJobContext::~WorkJobContext()
{
    if (thread_) {
        if (thread_->isRunning())
            StopJobContext();
        // A worker that had already ended was waited for inside Qt, where ThreadSanitizer
        // does not look.
        tsanAcquire(thread_);
        delete thread_;
        thread_ = nullptr;
    }
}

QThread* WorkJobContext::JobThread() const
{
    return thread_;
}

bool WorkJobContext::inFill() const
{
    return fillThread_.load() != nullptr || lockThread_.load() != nullptr;
}

bool WorkJobContext::callerHoldsJobMutex() const
{
    const Qt::HANDLE self = QThread::currentThreadId();
    return fillThread_.load() == self || lockThread_.load() == self;
}

void WorkJobContext::lockJobMutex()
{
    thread_->mutex_.lock();
    tsanAcquire(&thread_->mutex_);
    lockThread_.store(QThread::currentThreadId());
}

void WorkJobContext::unlockJobMutex()
{
    lockThread_.store(nullptr);
    tsanRelease(&thread_->mutex_);
    thread_->mutex_.unlock();
}

WorkJobContext::JobLock::JobLock(WorkJobContext& context)
{
    if (!context.thread_ || context.callerHoldsJobMutex())
        return;
    context.lockJobMutex();
    context_ = &context;
}

WorkJobContext::JobLock::~JobLock()
{
    if (context_)
        context_->unlockJobMutex();
}

void WorkJobContext::WakeJob()
{
    if (!thread_ || fillThread_.load() == QThread::currentThreadId())
        return;
    if (callerHoldsJobMutex()) {
        thread_->condition_.wakeAll();
        return;
    }
    MutexLocker lock(&thread_->mutex_);
    thread_->condition_.wakeAll();
}

void WorkJobContext::InitJobContext(const QObject* receiver, const char* slot, bool enable,
                                    QThread::Priority priority)
{
    if (!thread_) {
        thread_ = new WorkThread(this, enable);
        thread_->moveToThread(thread_);
        QObject::connect(thread_, SIGNAL(SignalToGUI(int, const void*)), receiver, slot,
                         Qt::BlockingQueuedConnection);
        receiver_ = const_cast<QObject*>(receiver);
    } else if (thread_->enabled_.load() != enable) {
        // Under the job mutex, so that a worker about to sleep cannot miss the wake-up.
        if (callerHoldsJobMutex())
            thread_->setEnableLocked(enable);
        else
            thread_->SetEnable(enable);
    }
    if (!thread_->isRunning())
        thread_->StartThread(priority);
}

// One step of a GUI-side wait: the worker may be blocked in a signal that only this
// thread's event loop delivers, so sleep briefly and deliver it. No user input, so that no
// new interaction starts during the wait.
void WorkJobContext::pollStep()
{
    DeliverQueuedReports();
    QThread::msleep(10);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WorkJobContext::DeliverQueuedReports()
{
    if (receiver_ && receiver_->thread() == QThread::currentThread())
        QCoreApplication::sendPostedEvents(receiver_.data(), QEvent::MetaCall);
}

void WorkJobContext::FillJobData(const void* data)
{
    if (!thread_ || fillThread_.load() == QThread::currentThreadId())
        return;
    if (lockThread_.load() == QThread::currentThreadId()) {
        // Inside a JobLock of this thread: the mutex is already held.
        {
            FillScope scope(fillThread_);
            DoFillJobData(data);
        }
        thread_->condition_.wakeAll();
        return;
    }
    MutexLocker lock(&thread_->mutex_);
    {
        FillScope scope(fillThread_);
        DoFillJobData(data);
    }
    thread_->condition_.wakeAll();
}

void WorkJobContext::SetEnableJobContext(bool enable)
{
    if (!thread_ || thread_->enabled_.load() == enable)
        return;
    // Inside DoFillJobData the (non-recursive) job mutex is already held by this thread, and
    // FillJobData wakes the worker when the fill ends. Elsewhere the flag is written and the
    // worker woken under the mutex, so a worker between its test of the flag and its wait
    // cannot miss the change.
    if (callerHoldsJobMutex())
        thread_->setEnableLocked(enable);
    else
        thread_->SetEnable(enable);
    if (!enable)
        WaitEndProcessing();
}

bool WorkJobContext::IsEnabledJobContext() const
{
    return thread_ && thread_->enabled_.load();
}

bool WorkJobContext::JobInProcessing() const
{
    if (!thread_ || thread_->waiting_.load() || !thread_->isRunning())
        return false;
    // Inside a fill the worker cannot be waiting or deciding (this thread holds the mutex):
    // it is either evaluating or blocked at the top of its next pass.
    if (inFill())
        return thread_->processing_.load();
    return true;
}

void WorkJobContext::WaitEndProcessing()
{
    if (!thread_ || QThread::currentThread() == thread_)
        return;
    if (!JobInProcessing())
        return;
    QPointer<WorkThread> guard(thread_);
    // The guard is tested first: an event processed during the wait may delete the owner
    // and with it this context and its thread.
    while (guard) {
        if (!JobInProcessing())
            break;
        pollStep();
    }
}

void WorkJobContext::StopJobContext()
{
    if (!thread_)
        return;
    QPointer<WorkThread> guard(thread_);
    thread_->StopThread();
    while (guard && guard->isRunning())
        pollStep();
    if (guard)
        tsanAcquire(guard.data());
}

void WorkJobContext::SendSignalToGUI(int tag, const void* userData)
{
    if (thread_)
        thread_->SendSignalToGUI(tag, userData);
}

} // namespace Tavno::Document
