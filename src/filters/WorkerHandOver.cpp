#include "filters/WorkerHandOver.h"

#include "filters/ChromaKeyThread.h"
#include "filters/FilterPanelSupport.h"
#include "filters/RefineEdgeThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace Tavno::Filters {

template <class Worker>
void WorkerHandOver<Worker>::reset()
{
    cancelling_ = false;
    restartQueued_ = false;
}

template <class Worker>
bool WorkerHandOver<Worker>::idle() const
{
    return finishHandled_ && !restartQueued_ && !worker_->isRunning();
}

template <class Worker>
void WorkerHandOver<Worker>::start()
{
    while (!finishHandled_)
        waitStep();
    finishHandled_ = false;
    worker_->start(QThread::InheritPriority);
}

template <class Worker>
void WorkerHandOver<Worker>::endHandled(QObject* panel, bool open, const std::function<bool()>& behind)
{
    finishHandled_ = true;
    if (open && !cancelling_ && !restartQueued_ && behind()) {
        restartQueued_ = true;
        QMetaObject::invokeMethod(panel, "restartPending", Qt::QueuedConnection);
    }
}

template <class Worker>
bool WorkerHandOver<Worker>::takeQueued(bool open)
{
    if (!restartQueued_)
        return false;
    restartQueued_ = false;
    return open && !cancelling_ && finishHandled_;
}

template <class Worker>
void WorkerHandOver<Worker>::close(bool accept)
{
    cancelling_ = !accept;
    if (worker_->isRunning() || !finishHandled_ || restartQueued_) {
        if (!accept)
            worker_->progress.cancel();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        while (worker_->isRunning() || !finishHandled_ || (accept && restartQueued_))
            waitStep();
    }
    worker_->waitForEnd();
    restartQueued_ = false;
}

template <class Worker>
void WorkerHandOver<Worker>::stop()
{
    if (worker_->isRunning()) {
        worker_->progress.cancel();
        worker_->waitForEnd();
    }
}

template class WorkerHandOver<ns_ChromaKey::calcThread>;
template class WorkerHandOver<ns_RefineEdge::calcThread>;

} // namespace Tavno::Filters
