#pragma once

#include "core/pixel/PixelPlane.h"
#include "document/LayerTypes.h"
#include "document/jobs/WorkJobContext.h"
#include "document/scenegraph/SceneGraphTypes.h"
#include "document/thumbnails/ThumbnailDelivery.h"

#include <QImage>
#include <QMutex>
#include <QPointer>

#include <memory>
#include <vector>

namespace Tavno::Document {
class DocumentData;
class Scriptable;
} // namespace Tavno::Document

namespace Tavno::Document::Detail {

// The work space's thumbnail maker: turns pixel planes into thumbnails (at most 256 pixels
// on the longer side) on a low-priority worker, one job per thumbnail. The work space posts
// jobs with FillJobData (the address of an sJob on its stack), enables the context, and gets
// each finished job back in its slot through SendSignalToGUI (tag 0, the sJob*); the worker
// waits in the delivery, so the slot may read the job but must not keep the pointer.
//
// Threads: the queue is changed only under the job mutex (DoFillJobData on the GUI thread,
// PrepareJobData on the worker). The job being evaluated belongs to the worker until the
// next PrepareJobData: a post for the same thumbnail meanwhile becomes a new job.
class ThumbnailThread : public WorkJobContext {
public:
    struct sJob {
        sJob();
        // The guards watch the same objects; the plane shares its channels.
        sJob(const sJob& other);
        sJob& operator=(const sJob&) = delete;
        ~sJob();

        // A job is live while both guards hold their objects.
        bool IsLive() const { return !document.isNull() && !object.isNull(); }

        eThumbnailType type = TT_Layer;
        QPointer<const DocumentData> document;
        // The layer, root group or selection whose thumbnail is made.
        QPointer<const Scriptable> object;
        Tavno::DataStorage::PixelPlane plane;
        QImage image;
    };

    static constexpr int kThumbnailSize = 256;

    // No thread until the owner calls InitJobContext.
    ThumbnailThread();
    // Stops the worker (the owner normally has) and deletes the jobs still queued.
    ~ThumbnailThread() override;

    // As WorkJobContext::InitJobContext: slot (a SLOT() signature taking (int, const
    // void*)) of receiver gets every finished job. The delivery passes through a relay that
    // lives in the receiver's thread.
    void InitJobContext(const QObject* receiver, const char* slot, bool enable, QThread::Priority priority);

    // The owner receives deliveries in its own slot; nothing calls this one.
    virtual void SignalFromWorkThread(int tag, const void* job);

protected:
    // A post for a thumbnail already queued (same document, type and object) only replaces
    // the pixels it will be made from; otherwise it is appended.
    void DoFillJobData(const void* data) override;
    // Drops the dead and delivered jobs at the front; true when a live one remains there.
    bool PrepareJobData() override;
    // Makes the front job's image, delivers it and marks it delivered; pauses 100 ms when
    // more jobs wait, so that a burst leaves the GUI thread time between deliveries.
    void EvalJob() override;

private:
    // The queue, oldest first.
    std::vector<std::unique_ptr<sJob>> queue_;
    // The job the worker evaluates, taken in PrepareJobData; posts leave it alone.
    sJob* current_ = nullptr;
    std::unique_ptr<ThumbnailDelivery> delivery_;
    // Written by the worker before each delivery, read by the relay during it.
    ThumbnailDelivery::Handover handover_;
    // Guards the queue's length for the worker's look at it after a delivery, when it does
    // not hold the job mutex. Taken inside the job mutex where both are held.
    mutable QMutex queueMutex_;
};

} // namespace Tavno::Document::Detail
