// Transactions and the gathering and dispatch of change flags.
#include "document/workspace/WorkSpace.h"

#include "document/DocumentData.h"
#include "document/MetaDataSection.h"
#include "document/history/UndoRedo.h"
#include "document/scenegraph/SceneGraph.h"

#include <cmath>

namespace Tavno::Document {

namespace {

// Resolutions closer than this count as equal (the single-precision value of 1e-6).
constexpr double kDpiTolerance = double(1e-6f);

} // namespace

bool WorkSpace::resolutionDiffers(const DocumentData* a, const DocumentData* b) const
{
    // Two null documents count as equal, one null as different.
    if (!a || !b)
        return a != b;
    const Detail::PointT<double> da = a->MetaData_GetDPI();
    const Detail::PointT<double> db = b->MetaData_GetDPI();
    return std::fabs(da.x - db.x) > kDpiTolerance || std::fabs(da.y - db.y) > kDpiTolerance;
}

void WorkSpace::takeActiveFromDocument()
{
    if (document_) {
        activeLayers_ = document_->GetActiveLayers();
        activeSelection_ = document_->GetActiveSelectionId();
    } else {
        activeLayers_.Clear();
        activeSelection_ = 0;
    }
    // The remembered selection belonged to the state that was replaced.
    previousSelection_ = 0;
}

// The busy state raised here lasts until Commit or Rollback sends false, so each call needs one of
// them to follow.
void WorkSpace::BeginTransaction(const QString& undoText, const QString& infoText, unsigned busyMode)
{
    onOwner([&] {
        history_.BeginTransaction(UndoRedo::DataHolder(document_, undoText, infoText, UndoRedo::htStep));
        EmitWorkSpaceBusy(true, busyMode);
    });
}

void WorkSpace::Commit()
{
    onOwner([&] {
        // Read before history_.Commit ends the transaction; a document pointer equal to the
        // starting one means no new state was made.
        const bool newStep = document_ != history_.TransactionStart();
        history_.Commit(document_);
        // The new step's state was made in this transaction. Where the saved state has left
        // the history meanwhile, the new one may sit at its address: it is unsaved work all
        // the same.
        if (newStep && document_.get() == savedDocument_)
            savedDocument_ = nullptr;
        // During a transaction the active layers and selection live in the work space's own
        // members. They go into the state here, so that takeActiveFromDocument finds them when it
        // reads this state again.
        if (document_) {
            // Written in place, by design: the state may by now be the new history entry's, and
            // a copy here would make the current state differ from the history's.
            if (document_->GetActiveLayers() != activeLayers_)
                document_->rwActiveLayers() = activeLayers_;
            if (document_->GetActiveSelectionId() != activeSelection_)
                document_->rwActiveSelectionId() = activeSelection_;
        }
        // wscHistory forces a dispatch, so whatever was gathered during the transaction goes out
        // now, in one signal.
        SendWorkSpaceChanges(wscHistory);
        if (sceneGraph_->State() == 4)
            GenerateThumbnails();
        else
            deferredViewWork_ |= 16;
        EmitWorkSpaceBusy(false, 0);
    });
}

void WorkSpace::Rollback()
{
    onOwner([&] {
        // Holds the abandoned state alive, so that its address, resolution and metadata can still
        // be compared after the history has moved document_.
        const shared_ptr<DocumentData> before = document_;
        history_.Rollback(document_);
        sceneGraph_->ThumbnailRequests().clear();
        if (document_ != before) {
            unsigned flags = wscHistory | wscWholeDocument | wscLayerTree;
            if (imageWindow_) {
                if (resolutionDiffers(before.get(), document_.get()))
                    flags |= wscDpi;
                const DocumentData* a = before.get();
                const DocumentData* b = document_.get();
                // Sections are compared by address: a different section object counts as changed
                // guides even if its content is equal.
                if (!a || !b || a->MetaData_GetSection("/TAVNO").get() != b->MetaData_GetSection("/TAVNO").get())
                    flags |= wscGuides;
            }
            // Must come before the dispatch, whose tree build reads activeLayers_ and
            // activeSelection_.
            takeActiveFromDocument();
            SendWorkSpaceChanges(flags);
        }
        EmitWorkSpaceBusy(false, 0);
    });
}

// Picks the build kind: 2 from scratch, which wins over 4 for a smart restore, else 1. The
// immediate rebuild adds 8, so a rebuild from scratch becomes 10. The returned flags are for the
// caller to merge into its own.
unsigned WorkSpace::buildTree(unsigned combined, int extraKind)
{
    int kind = 1;
    if (combined & wscRebuildAll)
        kind = 2;
    else if (combined & wscSmartRestore)
        kind = 4;
    // The compositor's change flags are work-space flags of the same values.
    return unsigned(sceneGraph_->BuildTree(document_, activeSelection_, activeLayers_, kind + extraKind));
}

void WorkSpace::applyChannelFlags(unsigned flags)
{
    if (!(flags & (wscWorkingChannels | wscSelectionDisplay)))
        return;
    NormalizeVisibleChannels(true);
    if (sceneGraph_->State() == 4) {
        if (flags & wscWorkingChannels)
            InitDrawModeFromWorkingChannels();
        else
            ConnectSelectionPyramid();
    } else {
        // Until the scene graph reaches state 4 the work is only noted as bits, 3 when both flags
        // are set.
        if (flags & wscWorkingChannels)
            deferredViewWork_ |= 1;
        if (flags & wscSelectionDisplay)
            deferredViewWork_ |= 2;
    }
}

// Without wscEmit or wscHistory the flags are only added to pendingChanges_; with either,
// everything gathered is dispatched: tree first, then channels, tool and filter, and last the
// signal.
void WorkSpace::SendWorkSpaceChanges(unsigned flags)
{
    onOwner([&] {
        unsigned f = flags;
        // Pushed to the view at once, never gathered.
        if (f & wscDpi) {
            f &= ~unsigned(wscDpi);
            if (imageWindow_)
                DPI_ToImageWindow();
        }
        if (f & wscGuides) {
            f &= ~unsigned(wscGuides);
            if (imageWindow_)
                GuidesToImageWindow();
        }
        // A call with only wscDpi or wscGuides ends here and leaves the gathered flags alone.
        if (f == 0)
            return;
        if (f & wscHistory) {
            if (f & wscWholeDocument)
                f |= wscAspects;
            f |= wscEmit;
            const UndoRedo* group = history_.ActiveGroup(history_.CurrentState());
            // No active group counts as id 0, so going from group 7 to none sets wscIsolationGroup
            // once, and the next history change without a group does not.
            const unsigned groupId = group ? group->Id() : 0;
            if (groupId != announcedGroup_) {
                announcedGroup_ = groupId;
                f |= wscIsolationGroup;
            }
        }
        if (document_.get() != announcedDocument_) {
            announcedDocument_ = document_.get();
            f |= wscDocument;
        }
        unsigned combined = pendingChanges_ | f;
        if (f & wscEmit) {
            // Cleared before any listener runs, so flags sent from within the dispatch start a new
            // gathering and are not wiped afterwards.
            pendingChanges_ = 0;
            // The build may return further flags, so it runs before the steps that read combined.
            if (combined & (wscLayerTree | wscRebuildAll))
                combined |= buildTree(combined, 0);
            if (combined & wscHistory) {
                sceneGraph_->UpdateInitLayerPtr();
                if (imageWindow_)
                    SnapLayersToImageWindow();
            }
            applyChannelFlags(combined);
            forwardChangesToToolAndFilter(combined);
            emit WorkSpaceChanges(int(combined));
            return;
        }
        pendingChanges_ = combined;
        if (pendingChanges_ & wscRebuildNow) {
            if (pendingChanges_ & (wscLayerTree | wscRebuildAll))
                pendingChanges_ |= buildTree(pendingChanges_, 8);
            applyChannelFlags(pendingChanges_);
            // The rebuild is done, so its request bits go and the later emit does not repeat it:
            // 0x100021 builds with kind 9 and leaves 0x20, plus what the build returned. Channel
            // flags stay and are applied again at the emit.
            pendingChanges_ &= ~(unsigned(wscLayerTree) | wscRebuildAll | wscSmartRestore | wscRebuildNow);
        }
    });
}

} // namespace Tavno::Document
