#include "filters/WorkerHandOver.h"

#include "filters/FilterPanelSupport.h"
#include "filters/FilterWorker.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace Tavno::Filters {

void WorkerHandOver::reset()
{
    cancelling_ = false;
    restartQueued_ = false;
}

bool WorkerHandOver::idle() const
{
    return finishHandled_ && !restartQueued_ && !worker_->isRunning();
}

void WorkerHandOver::start()
{
    while (!finishHandled_)
        waitStep();
    finishHandled_ = false;
    worker_->start(QThread::InheritPriority);
}

void WorkerHandOver::endHandled(QObject* panel, bool open, const std::function<bool()>& behind)
{
    finishHandled_ = true;
    if (open && !cancelling_ && !restartQueued_ && behind()) {
        restartQueued_ = true;
        QMetaObject::invokeMethod(panel, "restartPending", Qt::QueuedConnection);
    }
}

bool WorkerHandOver::takeQueued(bool open)
{
    if (!restartQueued_)
        return false;
    restartQueued_ = false;
    return open && !cancelling_ && finishHandled_;
}

void WorkerHandOver::close(bool accept)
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

void WorkerHandOver::stop()
{
    if (worker_->isRunning()) {
        worker_->progress.cancel();
        worker_->waitForEnd();
    }
}

} // namespace Tavno::Filters
