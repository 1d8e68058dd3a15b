#pragma once

#include "core/channels/ChannelSet.h"
#include "core/icc/ProfileBase.h"
#include "core/pixel/PixelFormat.h"
#include "core/pyramid/DataPyramid.h"
#include "core/pyramid/PyramidPP.h"
#include "document/BufferMgr.h"
#include "document/jobs/WorkJobContext.h"
#include "document/scenegraph/BaseNodeSG.h"
#include "document/scenegraph/SceneGraphTypes.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <vector>

namespace Tavno::Document {
struct ActiveLayers;
class DocumentData;
class ImageViewport;
class Layer;
class LayerGroup;
class RasterLayer;
class Selection;
} // namespace Tavno::Document

namespace Tavno::Document::Detail {

// The background compositor of a work space. It mirrors the layer tree of the current
// document state as a tree of nodes with cached pyramids of what each layer contributes,
// composes them bottom to top into a result cache and feeds three display pyramids: the
// composite (data pyramid), the active selection and one extra channel (the active layer's
// mask or alpha, or the selection).
//
// Edits arrive as invalidations; they are gathered into one queued validation per turn of
// the event loop, which brings the caches up to date on the GUI thread and composes the
// result level that matches the image viewport's zoom on the job thread. The job hands its
// result over through a blocking signal (SignalFromWorkThread runs while the job waits),
// after which Validated() is emitted. A synchronous Validate(false) composes level 0 on the
// calling thread; without an image viewport every validation is synchronous.
//
// Threads: every operation runs on the GUI thread except PrepareJobData and EvalJob (job
// thread). The node list and every cache change only on the GUI thread while no job runs:
// whatever would change them disables the job context first, which waits for the job,
// except inside SignalFromWorkThread, where the job has finished and only waits for the slot
// to return (waiting there would never end).
class cSceneGraph : public QObject, public WorkJobContext {
    Q_OBJECT

public:
    using NodeList = cBaseNodeSG::NodeList;
    using Rect = RectT<int>;

    // Change flags returned to the work space.
    enum eChangeFlags : int {
        CF_WorkingChannelsReset = 4,
        CF_SelectionShown = 8,
    };

    cSceneGraph();
    // Stops the job first: the job reads members that go before the job context does.
    ~cSceneGraph() override;

    // State 0, no root, no nodes (the caches stay).
    void Clear();

    // Tree and caches.
    int BuildTree(const shared_ptr<DocumentData>& document, unsigned selectionId, const ActiveLayers& active, int mode);
    int InitCaches(const Tavno::DataStorage::PixelFormat& format, const SizeT<int>& size,
                   const Tavno::CMM::ProfilePtr& profile, NodeList* previousNodes);
    void UpdateInitLayerPtr();
    void UpdateLayersPtr(unsigned layerId, const Layer* layer, bool replaced, const shared_ptr<DocumentData>& document,
                         int thumbnailKind);
    void ResetRootTag();
    cBaseNodeSG* LayerNode(unsigned layerId) const;
    // Depth first through the list and the children of group nodes.
    bool FindLayerNode(unsigned layerId, NodeList*& list, int& index);

    // Invalidation; each does nothing below state 3, for an empty channel set or area, or for
    // a layer without a node.
    void InvalidateLayer(unsigned layerId, const Tavno::DataStorage::ChannelSet& channels, const Rect& area);
    void InvalidateLayer(unsigned layerId, const Tavno::DataStorage::ChannelSet& channels, const tRegion<int>& area);
    void InvalidateLayer(unsigned layerId, const Tavno::DataStorage::ChannelSet& channels);
    // Index -1: the layer's blending changed; any other: its effects.
    void InvalidateLayerEffects(unsigned layerId, int effectIndex, const Tavno::DataStorage::ChannelSet& channels);

    void SetProfile(const Tavno::CMM::ProfilePtr& profile);

    // A temporary raster layer shown directly above a layer (a tool's preview).
    void PlaceVirtualLayer(unsigned layerId, const RasterLayer* virtualLayer);
    void ClearVirtualLayer(const RasterLayer* virtualLayer);
    int ChangeNodeLayerToRasterLayer(unsigned layerId, const RasterLayer* rasterLayer);

    // The viewports are not owned.
    void SetImageViewport(ImageViewport* viewport);
    void SetNavigatorViewport(ImageViewport* viewport);

    // Selection.
    void UpdateSelectionPtr(unsigned selectionId, const Selection* selection, bool replaced,
                            const shared_ptr<DocumentData>& document, int thumbnailKind);
    void InvalidateSelection(unsigned selectionId, const tRegion<int>& area);
    void InvalidateSelection(unsigned selectionId, const Rect& area);
    void InvalidateSelection(unsigned selectionId);
    void RestoreSelectionDirty(const Selection* previous);
    int SetActiveSelection(const Selection* selection);
    int InitSelection(const SizeT<int>& size, const Selection* previous);

    // Working channels and active layer.
    int SetActiveLayer(const Layer* layer, int maskActive);
    bool SetWorkingChannels(const Tavno::DataStorage::ChannelSet& channels);

    // Extra drawing.
    bool SetDrawExtraMode_Selection(eDrawExtraMode mode);
    bool SetDrawExtraMode_Mask(eDrawExtraMode mode);
    bool SetDrawExtraMode_Alpha(eDrawExtraMode mode);
    eDrawExtraMode DrawExtraMode() const;
    eDrawExtraMode DrawExtraMode_Selection() const { return selectionMode_; }
    eDrawExtraMode DrawExtraMode_Mask() const { return maskMode_; }
    eDrawExtraMode DrawExtraMode_Alpha() const { return alphaMode_; }
    void PrepareExtraPyramid(eSGDrawMode drawMode, eDrawExtraMode extraMode);

    // Thumbnail requests.
    void AddThumbnailInfo(eThumbnailType type, unsigned id);
    void GenLayersThumbnail(unsigned layerId, int thumbnailKind);
    void GenOthersThumbnail(eThumbnailType type, unsigned id);

    // What the work space reads. The pyramids are current only after Validate(false).
    int State() const { return state_; }
    eSGDrawMode DrawMode() const { return drawMode_; }
    const Tavno::DataStorage::ChannelSet& WorkingChannels() const { return workingChannels_; }
    const NodeList& Nodes() const { return nodes_; }
    const Tavno::DataStorage::PyramidPP& ResultCache() const { return resultCache_; }
    Tavno::DataStorage::DataPyramid& CompositePyramid() { return dataPyramid_; }
    Tavno::DataStorage::DataPyramid& SelectionPyramid() { return selectionPyramid_; }
    Tavno::DataStorage::DataPyramid& ExtraPyramid() { return extraPyramid_; }
    // Draw mode 1: the composite; otherwise the extra pyramid.
    Tavno::DataStorage::DataPyramid& ActivePyramid();
    unsigned ActiveLayerId() const { return activeLayerId_; }
    unsigned ActiveSelectionId() const { return selectionId_; }
    std::vector<sThumbnailInfo>& ThumbnailRequests() { return thumbnailRequests_; }

    // Disabling also sets the stop flag the nodes poll, and waits for the job (but see the
    // class comment).
    void SetEnableJobContext(bool enable) override;
    // Prepares the next job on the job thread (the level and its passes) as a validation
    // would, but leaves the job context as it is: a disabled context runs exactly this job
    // once it is enabled. Waits first for a job that is running.
    void FillAsyncData(const void* data);

    // The work space switches background thumbnail generation here.
    bool generateThumbnails = true;

signals:
    void DeferredValidate();
    void Validated();

public slots:
    void Validate(bool async);
    void Validate();
    void ViewportZoomed(double imageZoom);
    // The job's result (code: the passes made; userData: the composed dirt, or null).
    virtual void SignalFromWorkThread(int code, const void* userData);

private slots:
    // The job's signal arrives here and goes on to SignalFromWorkThread. The job leaves what
    // it hands over in members instead of the signal's arguments: Qt passes those by address
    // through code the thread sanitizer cannot follow.
    void JobDelivered();

protected:
    // Announces to the thread sanitizer that a delivery from the job is taken over.
    bool event(QEvent* e) override;

    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;

    void CalcEvalStages();
    // Synchronous evaluations call SignalFromWorkThread directly, jobs through the blocking
    // signal.
    void SendSignalToGUI(int code, const void* data);
    void emitDeferredValidate();
    void internalValidate(bool fromJob);
    bool internalSetWorkingChannels(const Tavno::DataStorage::ChannelSet& channels);

private:
    // A job runs, waits in its delivery, or is prepared and about to be taken by the
    // worker (JobInProcessing alone misses the moment between the wake-up and the take).
    bool jobBusy() const;
    // Switches the job off and waits until it rests, for a composition on this thread.
    void switchJobOff();
    // Whether the data pyramid has the result cache's level-0 size, pixel format and profile.
    bool dataPyramidMatches() const;
    Tavno::DataStorage::ChannelSet resultChannels() const;
    Rect resultRect() const;
    // The level the next job composes: the requested one, else the one for the zoom.
    void chooseLevel();
    bool validOrDirty() const { return state_ == 3 || state_ == 4; }
    void updateSelectionPyramid();
    void updateExtraPyramid();
    // An empty document shows nothing: the composite becomes transparent.
    void clearComposite();

    // The root group the tree was built from, only compared. Guarded, so that a new root at
    // the address of a destroyed one is not taken for it.
    QPointer<const LayerGroup> rootTag_;
    NodeList nodes_;
    unsigned activeLayerId_ = 0;
    QPointer<const Layer> activeLayer_;
    Tavno::DataStorage::ChannelSet workingChannels_;
    eSGDrawMode drawMode_ = SGDM_Composite;
    int state_ = 0;
    int deferred_ = 0;
    Tavno::DataStorage::PyramidPP resultCache_;
    std::vector<Rect> contents_;
    Tavno::DataStorage::DataPyramid dataPyramid_;
    ImageViewport* imageViewport_ = nullptr;
    ImageViewport* navigatorViewport_ = nullptr;
    unsigned selectionId_ = 0;
    QPointer<const Selection> selection_;
    tRegion<int> selectionDirty_;
    Rect selectionBounds_;
    Tavno::DataStorage::DataPyramid selectionPyramid_;
    eDrawExtraMode alphaMode_ = eDrawExtraMode(4);
    eDrawExtraMode maskMode_ = eDrawExtraMode(0);
    eDrawExtraMode selectionMode_ = eDrawExtraMode(1);
    tRegion<int> extraDirty_;
    Rect extraBounds_;
    Tavno::DataStorage::DataPyramid extraPyramid_;
    bool async_ = false;
    // Written by the GUI thread, polled by the job before each tile it draws.
    std::atomic<bool> stop_{false};
    int pending_ = 0;
    // -1: no job prepared; else the passes the prepared job makes (0 or 1).
    std::atomic<int> stages_{-1};
    int currentLevel_ = 0;
    int requestedLevel_ = -1;
    cBaseNodeSG::BufferMgr buffers_;
    std::vector<sThumbnailInfo> thumbnailRequests_;
    // Deliveries from the job in progress on the GUI thread (the job waits in each), and
    // synchronous evaluations calling SignalFromWorkThread directly.
    int deliveries_ = 0;
    int synchronousCalls_ = 0;
    // What the job hands over, written by the job before its blocking signal.
    int deliveredCode_ = 0;
    const void* deliveredData_ = nullptr;
    // Set by the destructor: requests that arrive while the job is stopped are ignored.
    bool destroying_ = false;
};

} // namespace Tavno::Document::Detail
