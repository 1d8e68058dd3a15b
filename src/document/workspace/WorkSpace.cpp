// The work space's life: construction, destruction, the busy stack and the calls that other
// threads hand to the owner.
#include "document/workspace/WorkSpace.h"

#include "core/base/Locking.h"
#include "core/geometry/Point.h"
#include "document/LayerCombiner.h"
#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "document/RasterLayer.h"
#include "document/VectorLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "core/pyramid/DataPyramid.h"
#include "document/thumbnails/ThumbnailThread.h"
#include "document/workspace/GuideToolAdapter.h"
#include "document/workspace/WorkSpaceFilter.h"
#include "document/workspace/WorkSpaceTool.h"

#include <QMetaType>
#include <QThread>

#include <atomic>
#include <utility>

namespace Tavno::Document {

namespace {

std::atomic<WorkSpace::SourceReleaseHook> sourceReleaseHook{nullptr};

template <typename T>
void registerOnce(const char* name)
{
    if (QMetaType::type(name) == QMetaType::UnknownType)
        qRegisterMetaType<T>(name);
}

// The types that travel in queued signals, registered by the first work space.
void registerMetaTypes()
{
    static const bool done = [] {
        registerOnce<Tavno::Detail::PointT<int>>("Tavno::IPoint");
        registerOnce<Tavno::DataStorage::ChannelSet>("Tavno::DataStorage::ChannelSet");
        registerOnce<MetaData>("Tavno::Document::MetaData");
        registerOnce<MetaDataSection>("Tavno::Document::MetaDataSection");
        registerOnce<LayerGroup>("Tavno::Document::LayerGroup");
        registerOnce<RasterLayer>("Tavno::Document::RasterLayer");
        registerOnce<VectorLayer>("Tavno::Document::VectorLayer");
        registerOnce<DocumentData>("Tavno::Document::DocumentData");
        registerOnce<DocumentData::ptr_t>("Tavno::Document::DocumentData::ptr_t");
        registerOnce<LayerCombiner>("Tavno::Document::LayerCombiner");
        return true;
    }();
    (void)done;
}

} // namespace

WorkSpace::WorkSpace()
    : QObject(nullptr), frozenNavigatorPyramid_(std::make_unique<Tavno::DataStorage::DataPyramid>()),
      sceneGraph_(std::make_unique<Detail::cSceneGraph>()), thumbnailThread_(std::make_unique<Detail::ThumbnailThread>())
{
    registerMetaTypes();
    connect(this, &WorkSpace::OwnerCallRequested, this, &WorkSpace::RunOwnerCall, Qt::BlockingQueuedConnection);
    // Disabled until the first jobs; low priority.
    thumbnailThread_->InitJobContext(this, SLOT(SignalFromThumbnailThread(int,const void*)), false,
                                     QThread::LowPriority);
    connectSceneGraph();
}

WorkSpace::~WorkSpace()
{
    // The thumbnail maker reports to this object: it stops first, while this is whole.
    thumbnailThread_->StopJobContext();
    // Nothing bound may keep pointers into what goes next.
    SetFilter(nullptr);
    SetTool(nullptr);
    SetImageWindow(nullptr);
    SetNavigator(nullptr);
    if (SourceReleaseHook hook = sourceReleaseHookValue())
        hook(this);
    thumbnailThread_.reset();
    // The compositor's job reports to this object: it goes first, while this is whole.
    sceneGraph_.reset();
    disconnect(this, nullptr, this, nullptr);
}

void WorkSpace::SetSourceReleaseHook(SourceReleaseHook hook)
{
    sourceReleaseHook.store(hook);
}

WorkSpace::SourceReleaseHook WorkSpace::sourceReleaseHookValue()
{
    return sourceReleaseHook.load();
}

void WorkSpace::connectSceneGraph()
{
    connect(sceneGraph_.get(), &Detail::cSceneGraph::Validated, this, &WorkSpace::SG_Validated);
}

void WorkSpace::swap(WorkSpace& other)
{
    if (&other == this)
        return;
    disconnect(sceneGraph_.get(), nullptr, this, nullptr);
    disconnect(other.sceneGraph_.get(), nullptr, &other, nullptr);
    document_.swap(other.document_);
    std::swap(savedDocument_, other.savedDocument_);
    std::swap(announcedDocument_, other.announcedDocument_);
    documentName_.swap(other.documentName_);
    std::swap(activeSelection_, other.activeSelection_);
    std::swap(previousSelection_, other.previousSelection_);
    history_.swap(other.history_);
    std::swap(announcedGroup_, other.announcedGroup_);
    busyModes_.swap(other.busyModes_);
    std::swap(navigator_, other.navigator_);
    std::swap(imageWindow_, other.imageWindow_);
    std::swap(masterViewport_, other.masterViewport_);
    std::swap(navigatorViewport_, other.navigatorViewport_);
    std::swap(tool_, other.tool_);
    std::swap(filter_, other.filter_);
    sceneGraph_.swap(other.sceneGraph_);
    connectSceneGraph();
    other.connectSceneGraph();
    updateBoundRegistration();
    other.updateBoundRegistration();
}

// ---- busy stack -------------------------------------------------------------------------------

eBusyMode WorkSpace::BusyMode() const
{
    return busyModes_.empty() ? bmNone : eBusyMode(busyModes_.back());
}

void WorkSpace::EmitWorkSpaceBusy(bool push, unsigned mode)
{
    const unsigned before = BusyMode();
    if (push) {
        if (mode == 0)
            return;
        busyModes_.push_back(mode);
    } else {
        if (busyModes_.empty())
            return;
        busyModes_.pop_back();
    }
    if (unsigned(BusyMode()) != before)
        emit WorkSpaceBusyChanged();
}

// ---- calls of other threads -------------------------------------------------------------------

void WorkSpace::onOwner(const std::function<void()>& f) const
{
    if (QThread::currentThread() == thread()) {
        f();
        return;
    }
    // One call at a time. The hand-over through Qt's event queue is invisible to the thread
    // sanitizer, so both directions are announced on this object.
    MutexLocker lock(&ownerCallMutex_);
    ownerCall_ = &f;
    tsanRelease(this);
    emit const_cast<WorkSpace*>(this)->OwnerCallRequested(QPrivateSignal());
    tsanAcquire(this);
    ownerCall_ = nullptr;
}

void WorkSpace::RunOwnerCall()
{
    tsanAcquire(this);
    if (ownerCall_)
        (*ownerCall_)();
    tsanRelease(this);
}

void WorkSpace::requireTransaction() const
{
    if (!history_.InTransaction())
        qFatal("Attempt change document outside transaction\n");
}

} // namespace Tavno::Document
