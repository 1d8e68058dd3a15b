// Validation and the composing job of the compositor.

#include "core/base/Locking.h"
#include "core/pixel/PixelPlane.h"
#include "document/scenegraph/ImageViewport.h"
#include "document/scenegraph/NodeOps.h"
#include "document/scenegraph/SceneGraph.h"

#include <QEvent>
#include <QThread>

namespace Tavno::Document::Detail {

namespace DS = Tavno::DataStorage;

namespace {

// Counts a scope in which the job waits for this thread inside its delivery.
class CountedScope {
public:
    explicit CountedScope(int& counter) : counter_(counter) { ++counter_; }
    ~CountedScope() { --counter_; }
    CountedScope(const CountedScope&) = delete;
    CountedScope& operator=(const CountedScope&) = delete;

private:
    int& counter_;
};

// The job data of FillAsyncData: prepare, do not enable.
const char kPrepareOnly = 0;

} // namespace

bool cSceneGraph::dataPyramidMatches() const
{
    if (dataPyramid_.levelCount() == 0 || resultCache_.levels.empty())
        return false;
    const DS::PixelPlane& level0 = resultCache_.levels[0].plane;
    return dataPyramid_.level(0).size() == level0.size() &&
           dataPyramid_.level(0).pixelFormat(DS::CF_Color | DS::CF_AlphaMask) ==
               level0.pixelFormat(DS::CF_Color | DS::CF_AlphaMask) &&
           dataPyramid_.profile().get() == level0.profile().get();
}

bool cSceneGraph::jobBusy() const
{
    return JobInProcessing() || (stages_.load() != -1 && IsEnabledJobContext());
}

void cSceneGraph::SetEnableJobContext(bool enable)
{
    stop_.store(!enable);
    if (!enable && deliveries_ > 0) {
        // Called from inside SignalFromWorkThread: the job has finished its work and waits for
        // this slot, so waiting for it would never end. Switching the context off is enough:
        // the worker parks when the slot returns. (InitJobContext on a running context only
        // writes the flag.)
        InitJobContext(this, SLOT(JobDelivered()), false, QThread::NormalPriority);
        return;
    }
    WorkJobContext::SetEnableJobContext(enable);
}

void cSceneGraph::switchJobOff()
{
    SetEnableJobContext(false);
    // Inside the job's delivery the job waits for this thread: off is enough (see above).
    // Elsewhere the wait serves events, and one of them may have switched the job on again.
    while (deliveries_ == 0 && (IsEnabledJobContext() || JobInProcessing())) {
        SetEnableJobContext(false);
        WaitEndProcessing();
    }
}

void cSceneGraph::Validate()
{
    Validate(true);
}

void cSceneGraph::Validate(bool async)
{
    if (destroying_)
        return;
    deferred_ = 0;
    if (state_ < 3) {
        pending_ = 0;
        return;
    }
    if (state_ == 4) {
        if (async || dataPyramid_.baseLevel() == 0) {
            pending_ = 0;
            return;
        }
        // The view shows a coarser level than the finest: level 0 is composed.
        state_ = 3;
    }
    const bool useJob = async && imageViewport_ && dataPyramidMatches();
    if (jobBusy()) {
        if (useJob && stages_.load() != -1) {
            ++pending_;
            return;
        }
        switchJobOff();
        pending_ = 0;
    }
    async_ = useJob;
    internalValidate(false);
}

void cSceneGraph::emitDeferredValidate()
{
    if (pending_ != 0)
        return;
    if (deferred_++ != 0)
        return;
    if (jobBusy() && stages_.load() != -1) {
        ++pending_;
        return;
    }
    if (state_ == 4)
        state_ = 3;
    emit DeferredValidate();
}

void cSceneGraph::internalValidate(bool fromJob)
{
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        nodes_[i]->EvalDirty(resultCache_, true, i == 0);
    updateSelectionPyramid();
    if (drawMode_ != SGDM_Composite) {
        updateExtraPyramid();
        const int extra = DrawExtraMode();
        if (!generateThumbnails && (extra == 4 || extra == 5)) {
            // The view shows only the extra channel: the composite can wait.
            pending_ = 0;
            state_ = 4;
            emit Validated();
            return;
        }
    }
    if (!async_) {
        // The worker must not take what is prepared here for this thread.
        switchJobOff();
        currentLevel_ = 0;
        requestedLevel_ = -1;
        stop_.store(false);
        CalcEvalStages();
        EvalJob();
    } else if (!fromJob) {
        FillJobData(nullptr);
    } else {
        // The job waits for the slot this runs in and takes the prepared job when it returns.
        chooseLevel();
        CalcEvalStages();
    }
}

void cSceneGraph::chooseLevel()
{
    if (requestedLevel_ >= 0) {
        currentLevel_ = requestedLevel_;
        requestedLevel_ = -1;
    } else {
        double zoom = imageViewport_ ? imageViewport_->LevelZoom() : 1.0;
        currentLevel_ = resultCache_.GetLevelForScale(zoom);
    }
    if (currentLevel_ < 0 || currentLevel_ >= int(resultCache_.levels.size()))
        currentLevel_ = 0;
}

void cSceneGraph::DoFillJobData(const void* data)
{
    chooseLevel();
    CalcEvalStages();
    if (data != &kPrepareOnly)
        SetEnableJobContext(true);
}

void cSceneGraph::FillAsyncData(const void*)
{
    if (destroying_)
        return;
    // The level of a running job must not change under it.
    WaitEndProcessing();
    async_ = true;
    FillJobData(&kPrepareOnly);
}

bool cSceneGraph::PrepareJobData()
{
    return stages_.load() != -1;
}

void cSceneGraph::CalcEvalStages()
{
    if (currentLevel_ >= int(resultCache_.levels.size())) {
        stages_.store(0);
        return;
    }
    DS::PyramidLevelPP& level = resultCache_.levels[std::size_t(currentLevel_)];
    // Dirty channels without area have nothing to compose.
    if (level.dirty.TotalDirty().isEmpty())
        level.dirty.clear();
    stages_.store(level.dirty.isEmpty() ? 0 : 1);
}

void cSceneGraph::EvalJob()
{
    if (stop_.load())
        return;
    if (currentLevel_ >= int(resultCache_.levels.size())) {
        SendSignalToGUI(0, nullptr);
        return;
    }
    DS::PyramidLevelPP& level = resultCache_.levels[std::size_t(currentLevel_)];
    tRegion<int> area = level.dirty.TotalDirty();
    if (area.isEmpty()) {
        SendSignalToGUI(0, nullptr);
        return;
    }
    // On whole tiles: each starts cleared, as in a fresh composition. On a tile cleared in
    // part the blend operations take other loops, which can round a step apart.
    alignRegion(area, level.plane.rect());
    // Every channel of the level is composed over the whole dirty area.
    DS::ChannelsDirty work;
    work.Include(level.plane.channelSet(DS::CF_Color | DS::CF_AlphaMask), area);
    Rect& content = contents_[std::size_t(currentLevel_)];
    const Rect before = content;
    content = Rect();
    // The nodes' bookkeeping stays on this thread; the tiles of the area are drawn through
    // the list on the scheduler's threads, each tile bottom node first (a node with layer
    // effects is drawn in stages of its own).
    const bool clear = !before.isEmpty();
    const DS::ChannelSet cleared = work.channels();
    const auto clearTile = [&](const Rect& tile) {
        fillZero(level.plane, tRegion<int>(tile & level.plane.rect()), cleared);
    };
    const Tavno::FunctionRef<void(const Rect&)> clearRef(clearTile);
    const bool drawn = !stop_.load() &&
                       cBaseNodeSG::ComposeList(nodes_, level, work, content, stop_, buffers_, clear ? &clearRef : nullptr);
    if (!drawn) {
        // Tiles drawn so far stay in the level: keep them counted as content. The nodes not
        // finished keep all their dirt, so the next job redraws them whole.
        content = content | before;
        return;
    }
    if (stop_.load())
        return;
    if (!before.isEmpty()) {
        // Whatever lay in the old content but neither in the new nor in the redrawn area.
        tRegion<int> stale = outside(before, content);
        for (const Rect& r : area)
            stale.Exclude(r);
        fillZero(level.plane, stale, level.plane.channelSet(DS::CF_Color | DS::CF_AlphaMask));
    }
    SendSignalToGUI(1, &work);
}

bool cSceneGraph::event(QEvent* e)
{
    if (e->type() == QEvent::MetaCall)
        tsanAcquire(this);
    return QObject::event(e);
}

void cSceneGraph::SendSignalToGUI(int code, const void* data)
{
    // On this object's own thread the blocking hand-over would wait for itself for ever: a
    // composition run here (a synchronous validation, while an event it served asked for the
    // job) hands its result over directly.
    if (!async_ || QThread::currentThread() == thread()) {
        CountedScope direct(synchronousCalls_);
        SignalFromWorkThread(code, data);
        return;
    }
    // The blocking delivery runs inside Qt, unseen by the thread sanitizer: announce that
    // the slot sees the job's writes, and the job the slot's.
    deliveredCode_ = code;
    deliveredData_ = data;
    tsanRelease(this);
    WorkJobContext::SendSignalToGUI(code, data);
    tsanAcquire(this);
}

void cSceneGraph::JobDelivered()
{
    tsanAcquire(this);
    SignalFromWorkThread(deliveredCode_, deliveredData_);
}

void cSceneGraph::SignalFromWorkThread(int code, const void* userData)
{
    const bool fromJob = synchronousCalls_ == 0;
    if (fromJob)
        tsanAcquire(this);
    {
        int direct = 0;
        CountedScope delivery(fromJob ? deliveries_ : direct);
        if (!destroying_ && currentLevel_ < int(resultCache_.levels.size())) {
            // The level is read before the display pyramid is touched: slots of the view run
            // inside its updates and may re-create the caches. The plane shares its channels.
            const int levelIndex = currentLevel_;
            const int stages = stages_.load();
            DS::PyramidLevelPP& level = resultCache_.levels[std::size_t(levelIndex)];
            const DS::PixelPlane plane = level.plane;
            if (userData) {
                const DS::ChannelsDirty& work = *static_cast<const DS::ChannelsDirty*>(userData);
                level.dirty.Exclude(work);
                if (dataPyramidMatches()) {
                    if (dataPyramid_.baseLevel() != levelIndex)
                        dataPyramid_.SetBaseLevel(levelIndex, false);
                    dataPyramid_.FastUpdate(plane, work.TotalDirty());
                } else {
                    dataPyramid_ = plane;
                }
            }
            if (code == stages) {
                if (code == 0) {
                    // Nothing had to be composed: the view moves to this level as it is.
                    const int base = dataPyramid_.baseLevel();
                    if (!dataPyramidMatches()) {
                        dataPyramid_ = plane;
                    } else if (base < levelIndex) {
                        dataPyramid_.SetBaseLevel(levelIndex, true);
                    } else if (base > levelIndex) {
                        dataPyramid_.SetBaseLevel(levelIndex, false);
                        dataPyramid_.FastUpdate(plane, tRegion<int>(plane.rect()));
                    }
                }
                stages_.store(-1);
                state_ = 4;
                if (pending_ == 0) {
                    emit Validated();
                } else {
                    state_ = 3;
                    async_ = true;
                    pending_ = 0;
                    internalValidate(true);
                }
                deferred_ = 0;
            }
        }
    }
    if (fromJob)
        tsanRelease(this);
}

void cSceneGraph::ViewportZoomed(double imageZoom)
{
    if (destroying_ || !validOrDirty() || resultCache_.levels.size() < 2 || !dataPyramidMatches())
        return;
    // The signal carries the zoom in widget pixels; the level follows the screen's.
    double zoom = imageViewport_ ? imageViewport_->LevelZoom() : imageZoom;
    const int level = resultCache_.GetLevelForScale(zoom);
    if (level >= dataPyramid_.baseLevel())
        return;
    if (requestedLevel_ >= 0 && requestedLevel_ <= level)
        return;
    requestedLevel_ = level;
    if (jobBusy() && stages_.load() != -1) {
        ++pending_;
        return;
    }
    async_ = true;
    FillJobData(nullptr);
}

} // namespace Tavno::Document::Detail
