#pragma once

#include "document/ArtisticLayer.h"

#include "core/base/RefCounted.h"
#include "core/base/SmartPtr.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Region.h"
#include "core/pixel/PixelPlane.h"
#include "document/ActiveLayers.h"
#include "document/DocumentData.h"
#include "document/LayerTypes.h"
#include "document/history/UndoRedoTree.h"
#include "document/scenegraph/SceneGraphTypes.h"
#include "document/workspace/WorkSpaceTypes.h"
#include "document/workspace/WorkSpaceView.h"

#include <QMutex>
#include <QObject>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace Tavno::DataView {
class ImageWindow;
class Navigator;
} // namespace Tavno::DataView

namespace Tavno::Document {

class Adjustment;
class Layer;
class LayerCombiner;
class LayerEffect;
class LayerGroup;
class MetaData;
class MetaDataSection;
class RasterLayer;
class Selection;
class TextDataHolder;
struct snapshots_t;

class WorkSpaceFilter;
class WorkSpaceTool;

namespace Detail {
class cSceneGraph;
class GuideToolAdapter;
class ThumbnailThread;
} // namespace Detail

// Everything that belongs to the open document: the current state, the working active layers
// and selection, the history, the compositor and (later) the view binding. Every change of the
// document passes through here: open a transaction, write through the rw accessors (which copy
// shared objects on the way down, so history entries never change), then Commit or Rollback.
// A committed transaction that changed the state pointer becomes one history step. Changes are
// announced with WorkSpaceChanges(int) (flags gathered until one asks to emit) and busy
// changes with WorkSpaceBusyChanged().
//
// Threads: the thread that builds a work space owns it, its compositor and its signals. Another
// thread may run one edit while the owner waits (an engine run): BeginTransaction, Commit,
// Rollback, WorkingChannels, the invalidations, SendWorkSpaceChanges and the rw accessors (the
// copies along the path and the compositor calls) then run on the owner as blocking queued
// calls, so the owner must keep processing events while it waits and must never block on that
// thread. The caller then writes the pixels of what it got on its own thread. Every other
// operation is for the owner only.
class WorkSpace : public QObject, public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
    Q_OBJECT

public:
    using ptr_t = Tavno::SmartPtr<WorkSpace>;
    // A history state check of the toggle commands: -1 the object is absent from the state,
    // 1 it already has the wanted value, 0 otherwise.
    using StateCheck = int (*)(const DocumentData* document, unsigned value, const void* userData);
    // Told when a work space replaces its documents or goes, so that clipboard data made from
    // it forgets its source. Registered once by the layer that owns the clipboard.
    using SourceReleaseHook = void (*)(const WorkSpace* workspace);

    WorkSpace();
    ~WorkSpace() override;

    // Exchanges documents, names, histories, busy stacks, view pointers and compositors; not
    // the active layers, the gathered changes or the deferred view work.
    void swap(WorkSpace& other);

    static void SetSourceReleaseHook(SourceReleaseHook hook);

    // ---- state ----------------------------------------------------------------------------
    const shared_ptr<DocumentData>& GetDocument() const { return document_; }
    const QString& DocumentName() const { return documentName_; }
    const UndoRedoTree& History() const { return history_; }
    const ActiveLayers& GetActiveLayers() const { return activeLayers_; }
    unsigned ActiveSelection() const { return activeSelection_; }
    unsigned PreviousSelection() const { return previousSelection_; }
    bool InTransaction() const { return history_.InTransaction(); }
    // The work counts as changed while the state is not the one last saved or opened. A state
    // made in the open edit is not, even where it sits at the address of a saved state that
    // has left the history.
    bool IsChangedStatus() const
    {
        return document_.get() != savedDocument_ ||
               (history_.InTransaction() && document_ != history_.TransactionStart());
    }
    eBusyMode BusyMode() const;
    Detail::cSceneGraph& SceneGraph() const { return *sceneGraph_; }
    DataView::ImageWindow* ImageWindow() const { return imageWindow_; }
    DataView::Navigator* Navigator() const { return navigator_; }
    // The bound window's master viewport and the navigator's viewport, as the view gave them.
    QObject* ImageViewportObject() const { return masterViewport_; }
    QObject* NavigatorViewportObject() const { return navigatorViewport_; }
    int ExtraDrawModeShown() const { return extraDrawMode_; }
    const QColor& KeptMaskColor() const { return maskColor_; }
    const ViewScheme& KeptTransparentScheme() const { return transparentScheme_; }
    const Tavno::DataStorage::DataPyramid& FrozenNavigatorPyramid() const { return *frozenNavigatorPyramid_; }
    unsigned DeferredViewWork() const { return deferredViewWork_; }

    // ---- transactions ---------------------------------------------------------------------
    // Transactions do not nest: a second begin replaces the pending entry. busyMode is pushed
    // on the busy stack (0 pushes nothing) and popped by Commit or Rollback.
    void BeginTransaction(const QString& undoText, const QString& infoText, unsigned busyMode);
    void Commit();
    void Rollback();

    // ---- writing (each ends the program outside a transaction) ------------------------------
    // The state pointer itself; the caller makes it exclusive. (An edit on another thread
    // writes through the accessors below, which copy on the owner, and passes this only to
    // them.)
    shared_ptr<DocumentData>& rwDocument();
    bool MetaData_DeleteSection(const char* path);
    shared_ptr<MetaDataSection>& MetaData_rwGetSection(const char* path);
    void SetMetaData(const shared_ptr<MetaData>& metaData);
    // Exclusive objects to write into, or null when the layer (selection) or its part is
    // missing.
    Tavno::DataStorage::PixelPlane* rwRasterLayerPlane(unsigned layerId, int thumbnailHint);
    Tavno::DataStorage::DataChannel* rwLayerMask(unsigned layerId);
    // The text or artistic layer's description, or the adjust layer's adjustment, exclusive to
    // the current state; null for a missing layer, one of another kind or one without it.
    TextDataHolder* rwTextLayerDataHolder(unsigned layerId, int thumbnailHint);
    ArtisticLayer::sDataHolder* rwArtisticLayerDataHolder(unsigned layerId, int thumbnailHint);
    Adjustment* rwLayerAdjustment(unsigned layerId, int thumbnailHint);
    // Any layer's combiner or Blend If filter, exclusive; null without one.
    LayerCombiner* rwLayerCombiner(unsigned layerId);
    LayerCombinerFilter* rwLayerCombinerFilter(unsigned layerId);
    Tavno::DataStorage::DataChannel* rwSelectionRaster(unsigned selectionId);

    // Path accessors: the slot of the item in doc (normally the current state) with the path
    // above it made exclusive, the compositor told; a shared empty slot when the item is
    // missing, which callers test and never assign. They do not check the transaction.
    // Thumbnail hints: 1 or more none; else |hint| bit 1 the layer's thumbnail, bit 2 its
    // mask's, neither the document's.
    shared_ptr<Layer>& rwGetLayer(shared_ptr<DocumentData>& doc, unsigned layerId, int thumbnailHint);
    template <typename T>
    shared_ptr<T>& rwGet(shared_ptr<DocumentData>& doc, unsigned layerId, int thumbnailHint);
    shared_ptr<Selection>& rwGetSelection(shared_ptr<DocumentData>& doc, unsigned selectionId, int thumbnailHint);
    shared_ptr<LayerGroup>& rwGetRoot(shared_ptr<DocumentData>& doc, int thumbnailHint);
    shared_ptr<LayerGroup>& rwGetParentGroup(shared_ptr<DocumentData>& doc, unsigned layerId, int thumbnailHint);

    // ---- reading --------------------------------------------------------------------------
    template <typename T>
    const shared_ptr<T>& Get(unsigned layerId) const;
    // Shared empty pointers when there is no layer of that kind with that id.
    const Tavno::DataStorage::PixelPlane::ptr_t& RasterLayerPlane(unsigned layerId) const;
    const Tavno::SharedPtr<TextDataHolder, Tavno::CloneViaCopyConstructor<TextDataHolder>>&
    TextLayerDataHolder(unsigned layerId) const;
    const ArtisticLayer::HolderPtr& ArtisticLayerDataHolder(unsigned layerId) const;
    const shared_ptr<Adjustment>& LayerAdjustment(unsigned layerId) const;

    // ---- change notification --------------------------------------------------------------
    void SendWorkSpaceChanges(unsigned flags);

    // ---- history --------------------------------------------------------------------------
    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();
    void SetUndoPosition(unsigned groupId, int index);
    // Brings the work space to the history's current position.
    void UseUndoPosition();
    void FlipUndoRedoState();
    void UndoDelete(int first, int last);
    void PurgeUndoRedo();
    unsigned CreateIsolationGroup(const QString& name, const QString& infoText, const char* tagPrefix,
                                  UndoRedo::eIsolationSyncMode syncMode);
    void EndIsolationGroup(unsigned groupId, bool keep);
    void CollapseIsolationGroup(unsigned groupId);
    void SetUndoMaxSize(int maxSize);
    void CreateSnapshot(const QString& name, bool autoSave);
    void RenameSnapshot(const QString& name);
    // Lets a toggling command reach the wanted state by a flip, an undo or a redo of a step
    // that carries the tag; true when nothing more is to be done.
    bool SmartRestoreDocumentState(const QString& tag, unsigned value, const void* userData, StateCheck check,
                                   unsigned extraFlags);
    void ClearRestoreDocumentState();

    // ---- documents ------------------------------------------------------------------------
    // Replaces everything by the states of the list (current index below 0: the last).
    void SetDocuments(const snapshots_t& documents, const QString& name, bool clean);
    // The history's states; the current one receives the working active layers and selection
    // in place.
    void GetSnapshots(snapshots_t& out, bool idleOnly) const;
    void ClearChangedStatus(const QString& name);

    // ---- working channels and invalidation -------------------------------------------------
    Tavno::DataStorage::ChannelSet WorkingChannels() const;
    void SetWorkingChannels(const Tavno::DataStorage::ChannelSet& channels);
    const Tavno::DataStorage::ChannelSet& VisibleChannels() const { return visibleChannels_; }
    // fromSystem: called by the dispatch or a binding rather than for the user's choice.
    void NormalizeVisibleChannels(bool fromSystem);
    void SetVisibleChannels(const Tavno::DataStorage::ChannelSet& channels);
    void InitDrawModeFromWorkingChannels();
    void ConnectSelectionPyramid();
    void ConnectExtraDrawPyramid();
    // The forms without a channel set use the working channels; markBounds first marks the
    // layer's cached bounds of Mask and Alpha out of date.
    void InvalidateLayer(unsigned layerId, bool markBounds = false);
    void InvalidateLayer(unsigned layerId, const Tavno::DataStorage::ChannelSet& channels, bool markBounds = false);
    void InvalidateLayer(unsigned layerId, const Detail::tRegion<int>& area, bool markBounds = false);
    void InvalidateLayer(unsigned layerId, const Detail::RectT<int>& area, bool markBounds = false);
    void InvalidateLayer(unsigned layerId, const Tavno::DataStorage::ChannelSet& channels,
                         const Detail::tRegion<int>& area, bool markBounds = false);
    void InvalidateLayer(unsigned layerId, const Tavno::DataStorage::ChannelSet& channels,
                         const Detail::RectT<int>& area, bool markBounds = false);
    void InvalidateSelection(unsigned selectionId, bool markBounds = false);
    void InvalidateSelection(unsigned selectionId, const Detail::tRegion<int>& area, bool markBounds = false);
    void InvalidateSelection(unsigned selectionId, const Detail::RectT<int>& area, bool markBounds = false);
    // Index -1: the layer's own blending; -2 all effects. The form without a set takes the
    // layer's blend channels.
    void InvalidateLayerEffects(unsigned layerId, int effectIndex, const Tavno::DataStorage::ChannelSet& channels);
    void InvalidateLayerEffects(unsigned layerId, int effectIndex);

    // ---- the view binding (GUI thread) ----------------------------------------------------
    // Null detaches. A window or navigator set before the other is handed to it.
    void SetImageWindow(DataView::ImageWindow* window);
    void SetNavigator(DataView::Navigator* navigator);
    void SetFreezeNavigator(bool freeze);
    void SetDrawExtraMode_Selection(eDrawExtraMode mode);
    void SetDrawExtraMode_Mask(eDrawExtraMode mode);
    void SetDrawExtraMode_Alpha(eDrawExtraMode mode);
    eDrawExtraMode DrawExtraMode_Selection() const;
    eDrawExtraMode DrawExtraMode_Mask() const;
    eDrawExtraMode DrawExtraMode_Alpha() const;
    // The extra pyramid's draw effect for an extra draw mode.
    static int EffectOfExtraDrawMode(int mode);
    void DPI_ToImageWindow();
    // The stored guides to the bound window's assistant; an empty store clears guides shown
    // and leaves an assistant without guides untouched.
    void GuidesToImageWindow();
    // The tool the bound window's rulers hand a guide drag to (made by the view at the first
    // binding); null before.
    Detail::GuideToolAdapter* GuideTool() const { return guideTool_.get(); }
    // Layer rectangles for snapping; the form without arguments leaves no layer out.
    void SnapLayersToImageWindow();
    void SnapLayersToImageWindow(const ActiveLayers& leftOut);
    // The compositor validated at once, then its pyramid.
    Tavno::DataStorage::DataPyramid& SG_DataPyramid();
    Tavno::DataStorage::DataPyramid& SG_SelectionPyramid();
    Tavno::DataStorage::DataPyramid& SG_ExtraPyramid();
    Tavno::DataStorage::DataPyramid& SG_ActivePyramid();
    void PlaceVirtualLayer(unsigned layerId, const RasterLayer* layer);
    void ClearVirtualLayer(const RasterLayer* layer);
    void UpdateLayersPtr(unsigned layerId, const Layer* layer, bool replaced, const shared_ptr<DocumentData>& document,
                         int hint);
    void RequestRemove_NIG_Filter();
    // Called by a window, navigator or viewport as its destruction begins: every work space
    // bound to it lets it go first, so that no later call reaches it.
    static void ViewObjectGoing(const void* object);

    // ---- tools and filters (GUI thread) -------------------------------------------------------
    // A tool and a filter are never bound together; null removes.
    void SetTool(WorkSpaceTool* tool);
    void SetFilter(WorkSpaceFilter* filter);
    WorkSpaceTool* Tool() const;
    WorkSpaceFilter* Filter() const;
    static void SetToolToImageWindow(WorkSpaceTool* tool, DataView::ImageWindow* window);
    static void SetFilterToImageWindow(WorkSpaceFilter* filter, DataView::ImageWindow* window);

    // ---- thumbnails -----------------------------------------------------------------------
    bool IsGenerateThumbnail() const;
    void SetGenerateThumbnail(bool on);
    void GenerateThumbnails();
    void ResetThumbnailsStatistic();
    const Detail::ThumbnailThread& ThumbnailMaker() const { return *thumbnailThread_; }
    // Types: 0 a layer (id 0 the document), 1 a layer mask, 2 a selection.
    bool GetThumbnail(int type, unsigned id, QImage& out, int size) const;
    QString GetThumbnailTag(int type, unsigned id) const;
    void UpdateThumbnail(int type, unsigned id, const QImage& image, const QString& tag);
    // Stores the image, from the state on, with every item of the history that still carries
    // the item's tag; true when the walk met the current state.
    bool UpdateHistoryThumbnails(const DocumentData* state, bool& found, const UndoRedo& group, int type, unsigned id,
                                 const QImage& image, const QString& itemTag, const QString& newTag);

    // ---- merge and rasterize (inside a transaction) -----------------------------------------
    void MergeLayer(const ActiveLayers& layers, bool mergeSelected, bool keepHidden);
    void RasterizeLayer(const ActiveLayers& layers);

    // ---- layer structure (inside a transaction, but the active-layer setters) ---------------
    // Returns the layer's id, 0 when the parent is not a group.
    unsigned internalAddLayer(shared_ptr<Layer>& layer, bool makeActive, unsigned parentId, unsigned refId,
                              eInsertMode mode);
    void RemoveLayer(unsigned layerId, bool withContents);
    void RemoveLayer(const ActiveLayers& layers);
    void MoveLayer(const ActiveLayers& layers, unsigned newParentId, unsigned refId, eInsertMode mode);
    void MoveLayer(unsigned layerId, unsigned newParentId, unsigned refId, eInsertMode mode);
    // Copies the source's listed layers (groups with their contents) in front of the first
    // active layer; the source may be the current state. The copies become active.
    void Duplicate(const shared_ptr<DocumentData>& source, const ActiveLayers& layers,
                   const Detail::PointT<int>& offset);
    void SetActiveLayers(const ActiveLayers& layers);
    void SetSingleActiveLayer(unsigned layerId);
    void SetMaskActivated(int on);

    // ---- layer properties (inside a transaction) ---------------------------------------------
    // Each changes one property of one existing layer; a missing layer (or effect) changes
    // nothing. Effect edits leave adjustment layers alone.
    // The effect at index made exclusive with its layer; null when either is missing.
    LayerEffect* rwLayerEffect(unsigned layerId, int index);
    void RemoveLayerEffects(const ActiveLayers& layers);
    // A target beyond the list is clamped so that the moved block still fits.
    void MoveLayerEffects(const ActiveLayers& layers, unsigned unused, int target);
    // The effect's index, or -1 for an adjustment layer or a missing layer.
    int AddLayerEffect(unsigned layerId, const shared_ptr<LayerEffect>& effect, int index);
    // A null effect removes; an equal effect (parameters and disabled flag) is not written.
    void ChangeLayerEffect(unsigned layerId, int index, const shared_ptr<LayerEffect>& effect);
    void SetLayerEffectDisabled(unsigned layerId, int index, bool disabled);
    void SetLayerAllEffectsDisabled(unsigned layerId, bool disabled);
    void SetLayerCombinerFilter(unsigned layerId, const LayerCombinerFilter::ptr_t& filter);
    void SetLayerBlendChannels(unsigned layerId, const Tavno::DataStorage::ChannelSet& channels);
    void SetLayerCombiner(unsigned layerId, const shared_ptr<LayerCombiner>& combiner);
    // Null removes the mask; Mask joins or leaves the blend channels with it.
    void SetLayerMask(unsigned layerId, const Tavno::DataStorage::DataChannel::shared_ptr_t& mask,
                      const Detail::PointT<int>& offset, bool makeTarget);
    void ApplyLayerMask(const ActiveLayers& layers);
    void SetLayerMaskLinked(unsigned layerId, bool linked);
    void SetLayerLocks(unsigned layerId, LayerLocks locks);
    void SetLayerCommonVisible(unsigned layerId, bool visible);
    // With several working active layers, every listed one; else the single active one.
    void SetLayerCommonVisible(const ActiveLayers& layers, bool visible);
    void SetLayerName(unsigned layerId, const QString& name);

    // ---- selections (inside a transaction, but SetActiveSelection) --------------------------
    unsigned AddSelection(shared_ptr<Selection>& selection, bool makeActive, unsigned refId, eInsertMode mode);
    void RemoveSelection(unsigned selectionId);
    void TranslateSelection(unsigned selectionId, const Detail::PointT<int>& offset);
    void SetSelectionRaster(unsigned selectionId, const Tavno::DataStorage::DataChannel::shared_ptr_t& raster);
    void SetSelectionLocked(unsigned selectionId, bool locked);
    void SetSelectionName(unsigned selectionId, const QString& name);
    // Outside a transaction the work then counts as changed.
    void SetActiveSelection(unsigned selectionId);
    // Puts the source's mask, moved by offset, into the selection chosen by the target rule.
    void Duplicate(const shared_ptr<Selection>& source, const Detail::PointT<int>& offset, bool makeActive);
    // A raster to draw into and, through out, the selection that owns it.
    Tavno::DataStorage::DataChannel* CreateSelectionRaster(shared_ptr<Selection>& out, bool makeActive,
                                                           bool keepContent);

    // ---- names ----------------------------------------------------------------------------
    QString NextLayerName(eLayerType type) const;
    // From counters filled by FillMaxLayerNameId (index 0 groups, 1 other layers; 7 entries),
    // which it advances.
    QString NextLayerName(eLayerType type, int* counters) const;
    void FillMaxLayerNameId(int* counters) const;
    QString LayerDuplicateName(const QString& name) const;
    QString SelectionDuplicateName(const QString& name) const;
    QString NextSelectionName() const;
    QString NextSnapshotName() const;

signals:
    void WorkSpaceChanges(int changes);
    void ThumbnailReady(int type, int id);
    void WorkSpaceBusyChanged();
    // Carries a call of another thread to the owner (blocking queued).
    void OwnerCallRequested(QPrivateSignal);

public slots:
    void ImageWindowEffectSchemeChanged(int effect);
    void ImageWindowZoomed(double imageZoom);
    void EmitRemove_NIG_Filter();
    // A finished thumbnail job of the thumbnail maker (blocking queued; the worker waits).
    void SignalFromThumbnailThread(int type, const void* job);

private slots:
    void SG_Validated();
    void RunOwnerCall();

private:
    // Runs f on the owner thread: at once there, else as a blocking queued call.
    void onOwner(const std::function<void()>& f) const;
    // Ends the program outside a transaction.
    void requireTransaction() const;
    void EmitWorkSpaceBusy(bool push, unsigned mode);
    // The state's active layers and selection become the working ones.
    void takeActiveFromDocument();
    void connectSceneGraph();
    void updateBoundRegistration();
    void detachImageWindow(WorkSpaceView* view);
    void bindToolOrFilterToWindow();
    void unbindToolOrFilterFromWindow();
    // The masked share of the dispatched flags for the bound tool and filter.
    void forwardChangesToToolAndFilter(unsigned combined);
    // The set UseUndoPosition and friends leave the compositor with.
    void resetWorkingChannelsAfterMove();
    bool resolutionDiffers(const DocumentData* a, const DocumentData* b) const;
    // Compositor calls of the rw accessors, marshalled to the owner.
    void sgUpdateLayersPtr(unsigned layerId, const Layer* layer, bool replaced, const shared_ptr<DocumentData>& doc,
                           int hint);
    void sgUpdateSelectionPtr(unsigned selectionId, const Selection* selection, bool replaced,
                              const shared_ptr<DocumentData>& doc, int hint);
    void sgMarkRoot(int hint);
    void sgLayerThumbnails(const Layer& layer);
    static SourceReleaseHook sourceReleaseHookValue();
    void invalidateLayer(unsigned layerId, const Tavno::DataStorage::ChannelSet* channels,
                         const Detail::tRegion<int>* region, const Detail::RectT<int>* rect, bool markBounds);
    void invalidateSelection(unsigned selectionId, const Detail::tRegion<int>* region, const Detail::RectT<int>* rect,
                             bool markBounds);
    // Building-block of the dispatch: the tree build the gathered flags ask for.
    unsigned buildTree(unsigned combined, int extraKind);
    void applyChannelFlags(unsigned flags);
    void DeepDuplicator(LayerGroup& group, const shared_ptr<DocumentData>& source, bool sameDocument,
                        unsigned& nextId, int* counters, const Detail::PointT<int>& offset);
    // A private copy of one layer (a group with copies of its children) under the next id,
    // moved by offset and named for its new place.
    shared_ptr<Layer> duplicateLayer(const Layer& original, const shared_ptr<DocumentData>& source,
                                     bool sameDocument, unsigned& nextId, int* counters,
                                     const Detail::PointT<int>& offset);
    // The selection the target rule picks: usable active (or previous), else the first
    // unlocked one; 0 for none.
    unsigned targetSelection() const;
    unsigned firstUnlockedSelection() const;
    bool usableSelection(unsigned selectionId) const;
    void makeSelectionActive(unsigned selectionId, unsigned extraFlags);
    // Rule of the property edits: the flags for a change of layerId.
    unsigned appearanceFlags(unsigned layerId, bool withActive) const;
    // wscLayerTree when a change of the layer's visibility needs the compositor's tree built
    // again, else 0.
    unsigned treeFlagForVisibility(const Layer& layer) const;
    void removeEffects(unsigned layerId, const std::vector<int>& indices);
    void mergeWholeDocument(bool keepHidden, const shared_ptr<RasterLayer>& result, std::vector<unsigned>& removal,
                            unsigned& parentId, unsigned& refId, eInsertMode& mode);
    void mergeChosen(const ActiveLayers& list, const shared_ptr<RasterLayer>& result,
                       Tavno::DataStorage::PixelPlane& plane, std::vector<unsigned>& removal, unsigned& parentId,
                       unsigned& refId, eInsertMode& mode);

    shared_ptr<DocumentData> document_;
    // Identities only, no references.
    const DocumentData* savedDocument_ = nullptr;
    const DocumentData* announcedDocument_ = nullptr;
    QString documentName_;
    ActiveLayers activeLayers_;
    unsigned activeSelection_ = 0;
    unsigned previousSelection_ = 0;
    UndoRedoTree history_;
    unsigned announcedGroup_ = 0;
    std::vector<unsigned> busyModes_;
    unsigned pendingChanges_ = 0;
    // 1 init the draw mode, 2 reconnect the selection pyramid, 16 make thumbnails: work that
    // waits for the compositor to become valid.
    unsigned deferredViewWork_ = 0;
    DataView::Navigator* navigator_ = nullptr;
    DataView::ImageWindow* imageWindow_ = nullptr;
    QObject* masterViewport_ = nullptr;
    QObject* navigatorViewport_ = nullptr;
    // The still image of a frozen navigator; empty (no levels) otherwise.
    std::unique_ptr<Tavno::DataStorage::DataPyramid> frozenNavigatorPyramid_;
    Tavno::DataStorage::ChannelSet visibleChannels_;
    int extraDrawMode_ = 4;
    ViewScheme transparentScheme_;
    QColor maskColor_;
    Tavno::SmartPtr<WorkSpaceTool> tool_;
    Tavno::SmartPtr<WorkSpaceFilter> filter_;
    std::unique_ptr<Detail::GuideToolAdapter> guideTool_;
    std::unique_ptr<Detail::cSceneGraph> sceneGraph_;
    std::unique_ptr<Detail::ThumbnailThread> thumbnailThread_;

    // Calls of other threads: one at a time, handed over under the mutex.
    mutable QMutex ownerCallMutex_;
    mutable const std::function<void()>* ownerCall_ = nullptr;
};

template <typename T>
const shared_ptr<T>& WorkSpace::Get(unsigned layerId) const
{
    static const shared_ptr<T> empty;
    return document_ ? document_->Get<T>(layerId) : empty;
}

} // namespace Tavno::Document
