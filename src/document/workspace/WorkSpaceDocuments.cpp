// Documents entering and leaving the work space, and the changed status.
#include "document/workspace/WorkSpace.h"

#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/Snapshots.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/DefaultProfile.h"
#include "document/workspace/LayerTreeVisitors.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <atomic>

namespace Tavno::Document {

namespace {

// The trailing number of a snapshot name (after its last blank), or -1.
int trailingNumber(const QString& name)
{
    // "Checkpoint 12" gives 12; "Sketch" has no blank and "Sketch 2b" no pure number, so both give
    // -1.
    const int blank = name.lastIndexOf(QLatin1Char(' '));
    if (blank < 0)
        return -1;
    bool ok = false;
    const int number = name.mid(blank + 1).toInt(&ok, 10);
    return ok ? number : -1;
}

// Unnamed states but the last get names that carry the numbers after the largest one found.
void nameUnnamed(snapshots_t& list)
{
    const int n = int(list.snapshots.size());
    // Starting at 0 makes names without a number, which yield -1, irrelevant, and the first number
    // given out is 1. For the names "", "Checkpoint 4", "", "" the first and third become 5 and 6,
    // and the last stays unnamed.
    int largest = 0;
    std::vector<int> unnamed;
    for (int i = 0; i < n; ++i) {
        const QString& name = list.snapshots[std::size_t(i)].name;
        if (name.isEmpty()) {
            if (i == n - 1)
                break;
            unnamed.push_back(i);
            continue;
        }
        largest = std::max(largest, trailingNumber(name));
    }
    // Named in a second pass, because the largest number is known only after the whole list has
    // been read.
    for (std::size_t k = 0; k < unnamed.size(); ++k)
        list.snapshots[std::size_t(unnamed[k])].name =
            QCoreApplication::translate("Document", "Checkpoint %1").arg(largest + 1 + int(k));
}

} // namespace

// Replaces whatever is open: the old document and all state that refers to it go first, then a
// private copy of the list is completed and handed to a fresh history.
void WorkSpace::SetDocuments(const snapshots_t& documents, const QString& name, bool clean)
{
    if (document_) {
        // The hook runs while the old document is still in place, before anything is torn down.
        if (SourceReleaseHook hook = sourceReleaseHookValue())
            hook(this);
        if (imageWindow_)
            if (WorkSpaceView* view = WorkSpaceView::instance())
                if (view->HasGuidelines(imageWindow_))
                    view->SetGuidelines(imageWindow_, GuideList());
        document_.reset();
        // These two are bare addresses compared for identity; left standing, they would dangle
        // once the old document is freed.
        announcedDocument_ = nullptr;
        savedDocument_ = nullptr;
        activeLayers_.Clear();
        activeSelection_ = 0;
        previousSelection_ = 0;
        documentName_.clear();
        // The undo history starts empty but keeps its configured maximum size.
        UndoRedoTree fresh;
        fresh.SetMaxSize(history_.MaxSize());
        history_.swap(fresh);
        pendingChanges_ = 0;
        announcedGroup_ = 0;
        sceneGraph_->Clear();
        // Requests left over refer to layers of the old document and would otherwise be mixed with
        // those collected below.
        sceneGraph_->ThumbnailRequests().clear();
        deferredViewWork_ = 0;
    }
    documentName_ = name;

    snapshots_t list(documents);
    const int n = int(list.snapshots.size());
    // An index out of range selects the last state: with three states, both -1 and 3 give 2. An
    // empty list gives -1, which matches no state in the loop.
    const int current = list.current < 0 || list.current >= n ? n - 1 : list.current;
    for (int i = 0; i < n; ++i) {
        shared_ptr<DocumentData>& state = list.snapshots[std::size_t(i)].document;
        // Null states are skipped but stay in the list, so the indices keep their meaning.
        if (!state)
            continue;
        if (!state->GetProfile()) {
            const Tavno::CMM::ProfilePtr profile = DefaultDocumentProfile(state->GetChannelSet().colorSpace());
            if (profile) {
                // The copied list still shares its states with the caller's, so ExclusiveData()
                // comes before each write.
                state.ExclusiveData();
                state->SetProfile(profile);
            }
        }
        if (!state->GetMetaData()) {
            state.ExclusiveData();
            state->SetMetaData(shared_ptr<MetaData>(new MetaData));
        }
        // Thumbnails are requested only for the current state; the other states are visited with a
        // null compositor.
        Detail::cSceneGraph* requests = sceneGraph_->generateThumbnails && i == current ? sceneGraph_.get() : nullptr;
        InitValidations visitor(state.get(), requests);
        state->GetRootGroup()->Accept(&visitor);
        std::vector<Detail::sThumbnailInfo>& pending = sceneGraph_->ThumbnailRequests();
        if (!pending.empty()) {
            QImage image;
            // A layer thumbnail with id 0 that the document already carries need not be made
            // again, so its request is removed.
            if (state->GetThumbnail(TT_Layer, 0, image, -1))
                pending.erase(std::remove(pending.begin(), pending.end(), Detail::sThumbnailInfo{TT_Layer, 0}),
                              pending.end());
            // Bit 16 makes SG_Validated() call GenerateThumbnails().
            deferredViewWork_ |= 16;
        }
    }
    // Done before Init(), so the history receives the finished names.
    nameUnnamed(list);

    document_ = history_.Init(list);
    announcedDocument_ = document_.get();
    // For a document that is not clean, null matches no state, so it counts as changed until
    // ClearChangedStatus() records it.
    savedDocument_ = clean ? document_.get() : nullptr;
    takeActiveFromDocument();
    // (The layer bounds reach a bound window with the dispatch.)
    GuidesToImageWindow();
    SendWorkSpaceChanges(wscHistory | wscWholeDocument | wscWorkingChannels | wscLayerTree);
}

// Copies the history's snapshots out and brings the current state's active layers and selection up
// to date, as the work space keeps the live values itself. A negative current index means the last
// state; an empty list or an index past the end returns without this step.
void WorkSpace::GetSnapshots(snapshots_t& out, bool idleOnly) const
{
    history_.GetSnapshots(out, idleOnly);
    const int n = int(out.snapshots.size());
    const int current = out.current < 0 ? n - 1 : out.current;
    if (current < 0 || current >= n)
        return;
    const shared_ptr<DocumentData>& state = out.snapshots[std::size_t(current)].document;
    if (!state)
        return;
    // In place, by design: the state is the history's own, and it is what gets saved.
    if (state->GetActiveLayers() != activeLayers_)
        state->rwActiveLayers() = activeLayers_;
    // Compared first, so write access is requested only when the value really differs.
    if (state->GetActiveSelectionId() != activeSelection_)
        state->rwActiveSelectionId() = activeSelection_;
}

void WorkSpace::ClearChangedStatus(const QString& name)
{
    // The present state is already the saved one, so only the name can differ; with the same name
    // nobody is notified.
    if (savedDocument_ == document_.get()) {
        if (documentName_ == name)
            return;
        documentName_ = name;
    } else {
        announcedDocument_ = document_.get();
        // Remembers which state was saved, not just that saving happened: when document_ later
        // points to another state, the comparison above fails and the document counts as changed.
        savedDocument_ = document_.get();
        documentName_ = name;
    }
    SendWorkSpaceChanges(wscDocument | wscEmit);
}

} // namespace Tavno::Document
