// Edits of the document's selections and of the active one.
#include "document/workspace/WorkSpace.h"

#include "document/DocumentData.h"
#include "document/Selection.h"
#include "document/scenegraph/SceneGraph.h"

#include <QImage>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;

namespace {

// Sent when the active selection changes its content. kSelectionAll adds the flag for a change in
// the set of selections.
constexpr unsigned kSelectionChanged = wscSelectionContent | wscSelectionList;                      // 0x600
constexpr unsigned kSelectionAll = wscSelectionAdded | wscSelectionContent | wscSelectionList;       // 0x700

DS::DataChannel::shared_ptr_t emptyRaster(const Detail::SizeT<int>& size)
{
    return DS::DataChannel::shared_ptr_t(new DS::DataChannel(size, DS::CT_UInt8));
}

// Moves a selection by the offset, re-placing its raster on the document grid.
void translateSelection(Selection& selection, const Detail::PointT<int>& offset, const Detail::SizeT<int>& documentSize)
{
    selection.Translate(offset, documentSize, XS_None);
}

} // namespace

// True only for a selection that exists and may be written to. The conditional yields a temporary
// pointer, which the reference keeps alive until the return.
bool WorkSpace::usableSelection(unsigned selectionId) const
{
    const shared_ptr<Selection>& selection = document_ ? document_->GetSelection(selectionId, false)
                                                       : shared_ptr<Selection>();
    return selection && !selection->IsLocked();
}

// Searches in the document's list order. The result 0 means that there is no unlocked selection,
// as 0 is not used as the id of a stored one.
unsigned WorkSpace::firstUnlockedSelection() const
{
    if (!document_)
        return 0;
    for (const shared_ptr<Selection>& selection : document_->GetSelections())
        if (selection && !selection->IsLocked())
            return selection->Id();
    return 0;
}

// Picks the selection an edit should write to: the active one, else the one deselected last, else
// the first unlocked one. It returns 0 only when the document has no unlocked selection, and the
// caller then has to create one.
unsigned WorkSpace::targetSelection() const
{
    const unsigned candidate = activeSelection_ ? activeSelection_ : previousSelection_;
    if (candidate && usableSelection(candidate))
        return candidate;
    return firstUnlockedSelection();
}

// Common last step of the edits that activate their result. The remembered selection is dropped
// because it matters only while nothing is active, and the scene graph's flags are merged with the
// caller's so that listeners get a single announcement.
void WorkSpace::makeSelectionActive(unsigned selectionId, unsigned extraFlags)
{
    activeSelection_ = selectionId;
    previousSelection_ = 0;
    const Selection* selection = document_ ? document_->GetSelection(selectionId, false).get() : nullptr;
    const unsigned flags = unsigned(sceneGraph_->SetActiveSelection(selection));
    SendWorkSpaceChanges(flags | extraFlags);
}

// Puts a selection into the document and returns the id under which it is stored, or 0 if there is
// no selection or document. The pointer is taken by reference, so the caller sees an id assigned
// here.
unsigned WorkSpace::AddSelection(shared_ptr<Selection>& selection, bool makeActive, unsigned refId, eInsertMode mode)
{
    requireTransaction();
    if (!selection || !document_)
        return 0;
    // Id 0 marks a selection that has not been numbered yet. It is detached before the id is
    // written, so that other holders of the same object keep theirs.
    if (selection->Id() == 0) {
        selection.ExclusiveData();
        selection->SetId(document_->MakeSelectionId());
    }
    selection->InitValidation(document_.get());
    QImage thumbnail;
    if (!selection->GetThumbnail(thumbnail, -1))
        sceneGraph_->GenOthersThumbnail(TT_Selection, selection->Id());
    document_.ExclusiveData();
    const unsigned id = document_->AddSelection(selection, refId, mode);
    // Activation comes after the insertion, because makeSelectionActive looks the selection up in
    // the document by its id.
    if (makeActive)
        makeSelectionActive(id, kSelectionAll);
    else
        SendWorkSpaceChanges(wscSelectionAdded);
    return id;
}

void WorkSpace::RemoveSelection(unsigned selectionId)
{
    requireTransaction();
    if (!document_)
        return;
    document_.ExclusiveData();
    // Held until the method ends, so the object outlives the switch below, in which the scene
    // graph gives up its raw pointer to it.
    const shared_ptr<Selection> removed = document_->UnlinkSelection(selectionId);
    // Without this, targetSelection would start from the id of a selection that is gone.
    if (previousSelection_ == selectionId)
        previousSelection_ = 0;
    // The test for 0 matters when nothing is active: activeSelection_ is 0 then, and an id of 0
    // would match it.
    if (selectionId != 0 && selectionId == activeSelection_) {
        activeSelection_ = 0;
        const unsigned flags = unsigned(sceneGraph_->SetActiveSelection(nullptr));
        SendWorkSpaceChanges(flags | kSelectionAll);
    } else {
        SendWorkSpaceChanges(wscSelectionAdded);
    }
}

void WorkSpace::TranslateSelection(unsigned selectionId, const Detail::PointT<int>& offset)
{
    requireTransaction();
    // Unknown ids give a null pointer, and the method ends without changing or announcing
    // anything. The other setters follow the same rule.
    shared_ptr<Selection>& selection = rwGetSelection(document_, selectionId, 0);
    if (!selection)
        return;
    translateSelection(*selection, offset, document_->GetSize());
    if (selectionId == activeSelection_) {
        sceneGraph_->InvalidateSelection(selectionId);
        SendWorkSpaceChanges(kSelectionChanged);
    }
}

void WorkSpace::SetSelectionRaster(unsigned selectionId, const DS::DataChannel::shared_ptr_t& raster)
{
    requireTransaction();
    shared_ptr<Selection>& selection = rwGetSelection(document_, selectionId, 0);
    if (!selection)
        return;
    selection->SetRaster(raster);
    sceneGraph_->InvalidateSelection(selectionId);
    // Listeners are told about content only if the active selection was edited. For another one
    // the list flag wscSelectionAdded is enough.
    SendWorkSpaceChanges(selectionId == activeSelection_ ? kSelectionChanged : unsigned(wscSelectionAdded));
}

void WorkSpace::SetSelectionLocked(unsigned selectionId, bool locked)
{
    requireTransaction();
    shared_ptr<Selection>& selection = rwGetSelection(document_, selectionId, 1);
    if (!selection)
        return;
    selection->SetLocked(locked);
    // Locking leaves the raster alone, so no content flag is sent and the scene graph is not
    // invalidated.
    SendWorkSpaceChanges(selectionId == activeSelection_ ? unsigned(wscSelectionList) : unsigned(wscSelectionAdded));
}

void WorkSpace::SetSelectionName(unsigned selectionId, const QString& name)
{
    requireTransaction();
    shared_ptr<Selection>& selection = rwGetSelection(document_, selectionId, 1);
    if (!selection)
        return;
    selection->SetName(name);
    SendWorkSpaceChanges(selectionId == activeSelection_ ? unsigned(wscSelectionList) : unsigned(wscSelectionAdded));
}

// Switches the active selection and, unlike the edits here, may also run outside a transaction. Id
// 0 deselects.
void WorkSpace::SetActiveSelection(unsigned selectionId)
{
    if (selectionId == activeSelection_)
        return;
    // Deselecting remembers what was active, so a later edit can return to it: with 5 active, a
    // call with 0 leaves 0 active and 5 remembered. Choosing 7 instead forgets 5.
    previousSelection_ = selectionId == 0 ? activeSelection_ : 0;
    activeSelection_ = selectionId;
    unsigned flags = wscEmit | kSelectionChanged;
    // Only an open transaction may write the id into the document, which is detached first.
    // Outside one the document stays untouched; savedDocument_ is dropped and wscDocument is
    // announced instead.
    if (history_.InTransaction()) {
        if (document_) {
            document_.ExclusiveData();
            document_->rwActiveSelectionId() = selectionId;
        }
    } else {
        savedDocument_ = nullptr;
        flags |= wscDocument;
    }
    const Selection* selection =
        document_ && selectionId ? document_->GetSelection(selectionId, false).get() : nullptr;
    flags |= unsigned(sceneGraph_->SetActiveSelection(selection));
    SendWorkSpaceChanges(flags);
}

// Copies the raster and shifted position of the source into the selection chosen by
// targetSelection, replacing its content. A source at (10, 10) with an offset of (5, 0) ends up at
// (15, 10).
void WorkSpace::Duplicate(const shared_ptr<Selection>& source, const Detail::PointT<int>& offset, bool makeActive)
{
    requireTransaction();
    if (!source || !document_)
        return;
    const unsigned target = targetSelection();
    // Reached when there is no selection or all of them are locked. AddSelection assigns the id
    // and does the announcing, so nothing else is left to do.
    if (target == 0) {
        shared_ptr<Selection> created(new Selection);
        created->SetName(NextSelectionName());
        created->SetOffset(source->Offset() + offset);
        created->SetRaster(source->Raster());
        AddSelection(created, makeActive, 0, IM_Above);
        return;
    }
    shared_ptr<Selection>& selection = rwGetSelection(document_, target, 0);
    if (!selection)
        return;
    selection->SetOffset(source->Offset() + offset);
    selection->SetRaster(source->Raster());
    selection->InitValidation(document_.get());
    sceneGraph_->GenOthersThumbnail(TT_Selection, target);
    if (target == activeSelection_) {
        sceneGraph_->InvalidateSelection(target);
        SendWorkSpaceChanges(kSelectionChanged);
    } else if (makeActive) {
        makeSelectionActive(target, kSelectionChanged);
    }
}

// Prepares a selection to draw into and returns its raster, with the owning selection in out. The
// raw pointer does not own the raster, so it must not be used after that selection has let go of
// it. Null is returned when there is no document.
DS::DataChannel* WorkSpace::CreateSelectionRaster(shared_ptr<Selection>& out, bool makeActive, bool keepContent)
{
    out.reset();
    requireTransaction();
    if (!document_)
        return nullptr;
    const Detail::SizeT<int> size = document_->GetSize();
    const unsigned candidate = activeSelection_ ? activeSelection_ : previousSelection_;
    const shared_ptr<Selection>& found = document_->GetSelection(candidate, false);
    // Exactly one outcome is chosen here: a locked source to copy, an unlocked target to reuse, or
    // target 0 for a new selection. With 5 active and locked, keepContent copies 5; without
    // keepContent the first unlocked selection is taken, and if there is none a new one is made.
    unsigned target = 0;
    shared_ptr<Selection> lockedSource;
    if (!found)
        target = firstUnlockedSelection();
    else if (!found->IsLocked())
        target = candidate;
    else if (keepContent && activeSelection_ != 0)
        lockedSource = found;
    else
        target = firstUnlockedSelection();

    DS::DataChannel* raster = nullptr;
    if (lockedSource) {
        // A new unlocked copy takes the drawing; the locked selection stays as it is.
        shared_ptr<Selection> copy(static_cast<Selection*>(lockedSource->Clone()));
        // The clone carries the id of the locked selection. Resetting it to 0 makes AddSelection
        // assign a new one.
        copy->SetId(0);
        copy->SetName(NextSelectionName());
        copy->SetLocked(false);
        // The cloned thumbnails show the content from before the drawing.
        copy->SetThumbnails(QList<QImage>());
        // Separates the raster from the one of the locked selection, which would otherwise be
        // drawn into as well.
        raster = copy->rwRaster().exclusiveData();
        AddSelection(copy, makeActive, 0, IM_Above);
        out = copy;
    } else if (target == 0) {
        shared_ptr<Selection> created(new Selection);
        created->SetName(NextSelectionName());
        created->SetRaster(emptyRaster(size));
        raster = created->rwRaster().exclusiveData();
        AddSelection(created, makeActive, 0, IM_Above);
        // keepContent counts only for the active selection. A target that is merely remembered, or
        // found as the first unlocked one, is emptied even when keepContent is set.
        out = created;
    } else if (!keepContent || target != activeSelection_) {
        shared_ptr<Selection>& selection = rwGetSelection(document_, target, 0);
        selection->SetRaster(emptyRaster(size));
        // The new raster has the size of the document, so it must start at its origin; an old
        // offset would shift the drawing.
        selection->SetOffset(Detail::PointT<int>(0, 0));
        raster = selection->rwRaster().exclusiveData();
        out = selection;
        if (target == activeSelection_) {
            sceneGraph_->InvalidateSelection(target);
            SendWorkSpaceChanges(kSelectionChanged);
        } else if (makeActive) {
            sceneGraph_->GenOthersThumbnail(TT_Selection, target);
            makeSelectionActive(target, kSelectionChanged);
        }
    } else {
        shared_ptr<Selection>& selection = rwGetSelection(document_, target, 0);
        // Drawn over the current content; a selection without a raster gets an empty one.
        if (!selection->Raster()) {
            selection->SetRaster(emptyRaster(size));
            selection->SetOffset(Detail::PointT<int>(0, 0));
        }
        raster = selection->rwRaster().exclusiveData();
        out = selection;
        sceneGraph_->InvalidateSelection(target);
        SendWorkSpaceChanges(kSelectionChanged);
    }
    // The caller is about to write through the returned pointer, so bounds computed from the
    // earlier pixels cannot be kept.
    if (out)
        out->SetDirtyOpacityBounds();
    return raster;
}

} // namespace Tavno::Document
