#pragma once

#include "core/progress/ProgressData.h"

#include <QPointer>
#include <QThread>

#include <atomic>

class QObject;

namespace Tavno::Document {

class WorkThread;

// Base of an object whose jobs run on a worker thread of its own. The owner posts job data
// with FillJobData (its DoFillJobData stores it under the job mutex), the worker takes it in
// PrepareJobData (under the job mutex) and evaluates it in EvalJob (without the mutex, so
// new jobs can be posted meanwhile). Results go to the owner's receiver through
// SendSignalToGUI, a blocking queued signal: the worker waits until the slot has returned,
// so data passed by pointer may live on the worker's stack.
//
// Every operation except SendSignalToGUI is called on the owner's thread (the GUI thread).
// Waits on that thread poll every 10 ms and process events other than user input, because
// the worker may be blocked in SendSignalToGUI until the GUI thread delivers the signal.
// Before InitJobContext every operation is a no-op and the queries answer false.
class WorkJobContext {
public:
    WorkJobContext();
    // Stops a running worker before deleting the thread. Owners stop or disable the job
    // before their own job data goes: this runs after the derived parts are destroyed.
    virtual ~WorkJobContext();
    WorkJobContext(const WorkJobContext&) = delete;
    WorkJobContext& operator=(const WorkJobContext&) = delete;

    // Enables or disables job processing. Disabling waits until the worker is out of its
    // job (unless called on the worker). May be called from inside DoFillJobData.
    virtual void SetEnableJobContext(bool enable);

    // First call: creates the worker and connects its SignalToGUI(int,const void*) to
    // `slot` of `receiver` (a SLOT() signature) with a blocking queued connection; the
    // context stays connected to that receiver for its lifetime. Later calls only update the
    // enabled flag. Starts the thread with `priority` whenever it is not running.
    void InitJobContext(const QObject* receiver, const char* slot, bool enable, QThread::Priority priority);
    // Hands job data to DoFillJobData under the job mutex and wakes the worker. Ignored
    // before InitJobContext and when called from inside DoFillJobData; inside a JobLock of
    // the calling thread it stores without locking again.
    void FillJobData(const void* data);
    bool IsEnabledJobContext() const;
    // Whether the worker is busy: false while it sleeps or after it has ended; inside a fill
    // (job mutex held) true only while EvalJob runs.
    bool JobInProcessing() const;
    // Returns once the worker is idle (see JobInProcessing). Returns at once on the worker.
    void WaitEndProcessing();
    // Asks the worker to end and waits until its thread has finished. InitJobContext can
    // start the same thread again. Precondition: the caller does not hold the job mutex.
    void StopJobContext();
    // Worker only, from EvalJob: emits the signal and returns after the receiver's slot.
    void SendSignalToGUI(int tag, const void* userData);
    // The worker's thread, null before InitJobContext; for whoever watches it end.
    QThread* JobThread() const;

protected:
    // Stores a job in the owner's queue. Called on the posting thread with the job mutex held.
    virtual void DoFillJobData(const void* data) = 0;
    // Moves a queued job into the worker's hands; true when there is one to evaluate.
    // Called on the worker with the job mutex held.
    virtual bool PrepareJobData() = 0;
    // Evaluates the prepared job. Called on the worker without the job mutex; long jobs poll
    // IsEnabledJobContext() or the progress object's cancel flag.
    virtual void EvalJob() = 0;
    // Called on the worker when EvalJob ran out of memory (the heap's or the tile store's):
    // the job ended there, and whatever it began with the owner is to be ended here. By
    // default nothing is: the job is dropped and the worker waits for the next.
    virtual void JobRanOutOfMemory() {}

    // Scoped hold of the job mutex, for owners that touch their queued job data outside
    // DoFillJobData (and for a worker that must change it inside EvalJob). A no-op before
    // InitJobContext and where the calling thread already holds the mutex (inside a fill, or
    // inside another JobLock). While it is held, FillJobData stores directly and WakeJob
    // wakes without locking again. Precondition: the caller does not wait for the worker
    // while holding it, except through WaitEndProcessing/SetEnableJobContext(false).
    class JobLock {
    public:
        explicit JobLock(WorkJobContext& context);
        ~JobLock();
        JobLock(const JobLock&) = delete;
        JobLock& operator=(const JobLock&) = delete;

    private:
        WorkJobContext* context_ = nullptr;
    };

    // Wakes a sleeping worker, so that it looks at the job data again. A no-op inside a fill
    // (the fill wakes it when it ends) and before InitJobContext.
    void WakeJob();

    // For a wait on the owner's thread: delivers the worker's reports queued for their
    // receiver. Inside the delivery of another queued event, the event loop may not count a
    // report queued before it as waiting, and the worker stays blocked in it.
    void DeliverQueuedReports();

    // Reset by the worker before every evaluation; EvalJob reports progress through it.
    Tavno::DataStorage::ProgressData progress;

private:
    friend class WorkThread;

    bool inFill() const;
    // True when the calling thread holds the job mutex (inside DoFillJobData or a JobLock).
    bool callerHoldsJobMutex() const;
    void lockJobMutex();
    void unlockJobMutex();

    // One step of a wait on the owner's thread: the receiver's reports first, then the rest.
    void pollStep();

    WorkThread* thread_ = nullptr;
    // Where the worker's reports go.
    QPointer<QObject> receiver_;
    // The thread running DoFillJobData, null outside a fill.
    std::atomic<Qt::HANDLE> fillThread_{nullptr};
    // The thread holding a JobLock, null when none does.
    std::atomic<Qt::HANDLE> lockThread_{nullptr};
};

} // namespace Tavno::Document
