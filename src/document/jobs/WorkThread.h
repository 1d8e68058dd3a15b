#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

namespace Tavno::Document {

class WorkJobContext;

// The worker thread of one job context. It has no parent and lives in its own thread
// (the context moves it there), so its signal is emitted from the thread it belongs to.
// The context creates, drives and deletes it; see WorkJobContext for the protocol.
class WorkThread : public QThread {
    Q_OBJECT

public:
    WorkThread(WorkJobContext* context, bool enable);
    ~WorkThread() override;

    // Clears the stop flag and starts the thread. Low priorities also raise the worker's
    // nice value, because Linux ignores QThread's priority for ordinary threads.
    void StartThread(QThread::Priority priority);
    // Sets the stop flag, clears the enabled flag and wakes the worker.
    // Precondition: the caller does not hold the job mutex.
    void StopThread();
    // Writes the enabled flag and wakes the worker.
    // Precondition: the caller does not hold the job mutex.
    void SetEnable(bool enable);
    // Emits SignalToGUI; with the blocking connection it returns after the receiver's slot.
    // Under the thread sanitizer, a slot that reads the data calls tsanAcquire(userData) first,
    // and tsanRelease(userData) last when the worker goes on to change or free what it read.
    void SendSignalToGUI(int tag, const void* userData);

signals:
    void SignalToGUI(int tag, const void* userData);

protected:
    void run() override;

private:
    friend class WorkJobContext;

    // Writes the enabled flag and wakes the worker. Precondition: the job mutex is held.
    void setEnableLocked(bool enable);
    // One EvalJob of the context; running out of memory ends the job, not the thread.
    void evaluate();

    WorkJobContext* context_;
    // Written under the job mutex by the owner, read by the worker with and without it.
    std::atomic<bool> stop_{false};
    // Written only by the worker.
    std::atomic<bool> waiting_{false};
    std::atomic<bool> enabled_;
    // Written only by the worker: true from a successful PrepareJobData to the top of the
    // next pass, and false once the loop has ended.
    std::atomic<bool> processing_{false};
    std::atomic<int> priority_{QThread::InheritPriority};
    QMutex mutex_;
    QWaitCondition condition_;
};

} // namespace Tavno::Document
