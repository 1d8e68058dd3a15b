/*
 * Keeps a queue of thumbnail jobs and draws them one at a time. DoFillJobData adds a job or merges
 * it into a waiting one, PrepareJobData drops dead jobs from the front and makes the next one
 * current_, and EvalJob draws that, hands it over through the relay and marks it dead. queueMutex_
 * guards the queue but is not held while drawing, so posting must leave the current job alone.
 */
#include "document/thumbnails/ThumbnailThread.h"

#include "core/base/Locking.h"
#include "document/DocumentData.h"
#include "document/Scriptable.h"
#include "document/thumbnails/ThumbnailImage.h"

#include <QColor>
#include <QMetaObject>
#include <QThread>

namespace Tavno::Document::Detail {

ThumbnailThread::sJob::sJob() = default;

ThumbnailThread::sJob::sJob(const sJob& other)
    : type(other.type), document(other.document), object(other.object), plane(other.plane), image(other.image)
{
}

ThumbnailThread::sJob::~sJob() = default;

ThumbnailThread::ThumbnailThread() = default;

ThumbnailThread::~ThumbnailThread()
{
    // The relay goes with this object: no delivery may be under way.
    StopJobContext();
    MutexLocker lock(&queueMutex_);
    current_ = nullptr;
    queue_.clear();
}

void ThumbnailThread::InitJobContext(const QObject* receiver, const char* slot, bool enable,
                                     QThread::Priority priority)
{
    // The relay is made once: later calls keep the first receiver and slot and only pass on enable
    // and priority.
    if (!delivery_ && receiver && slot) {
        // A SLOT() signature starts with its method-kind code.
        const QByteArray signature = QMetaObject::normalizedSignature(slot + 1);
        const QMetaObject* meta = receiver->metaObject();
        const int index = meta->indexOfMethod(signature.constData());
        delivery_ = std::make_unique<ThumbnailDelivery>(
            const_cast<QObject*>(receiver), index >= 0 ? meta->method(index) : QMetaMethod(), &handover_);
        // A queued or blocking call runs on the thread its receiver lives in, so the relay has to
        // live in the owner's.
        delivery_->moveToThread(receiver->thread());
    }
    WorkJobContext::InitJobContext(delivery_.get(), SLOT(Deliver()), enable, priority);
}

void ThumbnailThread::SignalFromWorkThread(int, const void*) {}

void ThumbnailThread::DoFillJobData(const void* data)
{
    if (!data)
        return;
    const sJob& posted = *static_cast<const sJob*>(data);
    MutexLocker lock(&queueMutex_);
    if (!posted.document.isNull()) {
        for (const std::unique_ptr<sJob>& job : queue_) {
            if (job.get() == current_)
                continue; // the worker is reading it
            if (job->document.data() == posted.document.data() && job->type == posted.type &&
                job->object.data() == posted.object.data()) {
                // The waiting job keeps its place and takes the newer pixels, so repeated posts
                // for one target do not lengthen the queue.
                job->plane = posted.plane;
                return;
            }
        }
    }
    queue_.push_back(std::make_unique<sJob>(posted));
}

bool ThumbnailThread::PrepareJobData()
{
    MutexLocker lock(&queueMutex_);
    // Cleared before the erase below, which may destroy the job it points to.
    current_ = nullptr;
    auto live = queue_.begin();
    while (live != queue_.end() && !(*live)->IsLive())
        ++live;
    queue_.erase(queue_.begin(), live);
    if (queue_.empty())
        return false;
    // The queue holds pointers, so this job keeps its address while posts append others.
    current_ = queue_.front().get();
    return true;
}

void ThumbnailThread::EvalJob()
{
    sJob* job = current_;
    if (!job)
        return;
    bool made = false;
    if (job->plane.width() >= 1 && job->plane.height() >= 1)
        made = PlaneToThumbnail(job->image, job->plane, kThumbnailSize);
    // An empty plane or a failed conversion still delivers an image: transparent for a layer,
    // opaque black for the other types.
    if (!made) {
        job->image = QImage(kThumbnailSize, kThumbnailSize, QImage::Format_ARGB32);
        job->image.fill(job->type == TT_Layer ? QColor(255, 255, 255, 0) : QColor(0, 0, 0, 255));
    }
    // The owner's slot reads the job while this thread waits (the relay announces its side).
    handover_.tag = 0;
    handover_.job = job;
    tsanRelease(delivery_.get());
    SendSignalToGUI(0, job);
    tsanAcquire(delivery_.get());
    // Delivered: the job is dead and goes at the next preparation.
    job->document.clear();
    job->object.clear();
    std::size_t waiting = 0;
    {
        MutexLocker lock(&queueMutex_);
        waiting = queue_.size();
    }
    // The delivered job is still counted, so 2 means one more is waiting.
    if (waiting >= 2)
        QThread::msleep(100);
}

} // namespace Tavno::Document::Detail
