// Moving through the history: undo, redo, positions, groups, snapshots and the smart restore
// of toggling commands.
#include "document/workspace/WorkSpace.h"

#include "document/DocumentData.h"
#include "document/MetaDataSection.h"
#include "document/history/UndoRedo.h"
#include "document/scenegraph/SceneGraph.h"

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;

namespace {

// The tag is parsed out of the entry's undo text. SmartRestoreDocumentState compares it to tell
// whether a step belongs to the same toggling command.
QString tagOf(const UndoRedo::DataHolder& entry)
{
    return UndoRedo::DataHolder::ParseInfoText(entry.undoText, false);
}

// The live position of a history view: recorded when the view is not the current one.
int positionOf(const UndoRedoTree::sState& state, const UndoRedo* group)
{
    // -2 means that nothing was recorded, so the group's own position is the live one. A result of
    // -1 means no position, as when there is no group.
    if (state.recordedPosition != -2)
        return state.recordedPosition;
    return group ? group->Position() : -1;
}

} // namespace

bool WorkSpace::CanUndo() const
{
    // The group and index are only needed to make the query; the answer is whether a step exists.
    unsigned group = 0;
    int index = -1;
    return history_.GetUndoPosition(group, index);
}

bool WorkSpace::CanRedo() const
{
    unsigned group = 0;
    int index = -1;
    return history_.GetRedoPosition(group, index);
}

// Looks up the step to go back to, moves the history there and lets UseUndoPosition bring the
// document along. If there is no step or the move fails, the document stays and only the history
// and layer tree views are refreshed. The busy state is ended on both paths.
void WorkSpace::Undo()
{
    EmitWorkSpaceBusy(true, bmEdit);
    unsigned group = 0;
    int index = -1;
    if (history_.GetUndoPosition(group, index) && history_.SetPosition(group, index, true))
        UseUndoPosition();
    else
        SendWorkSpaceChanges(wscHistory | wscLayerTree);
    EmitWorkSpaceBusy(false, 0);
}

// Mirrors Undo with the redo position; the same busy bracket and the same refresh on failure
// apply.
void WorkSpace::Redo()
{
    EmitWorkSpaceBusy(true, bmEdit);
    unsigned group = 0;
    int index = -1;
    if (history_.GetRedoPosition(group, index) && history_.SetPosition(group, index, true))
        UseUndoPosition();
    else
        SendWorkSpaceChanges(wscHistory | wscLayerTree);
    EmitWorkSpaceBusy(false, 0);
}

void WorkSpace::SetUndoPosition(unsigned groupId, int index)
{
    if (history_.SetPosition(groupId, index, true))
        UseUndoPosition();
    else
        SendWorkSpaceChanges(wscHistory);
}

// Makes document_ follow the position the history has already moved to, so it must run after the
// move. The methods here that move the position end in it.
void WorkSpace::UseUndoPosition()
{
    const shared_ptr<DocumentData> target = history_.ActualDocument();
    // The same document object means that no state has to be taken over, but the position may
    // still have changed, so views are told.
    if (target == document_) {
        SendWorkSpaceChanges(wscHistory | wscWholeDocument);
        return;
    }
    // The flags compare the old document with the new one and must be worked out before document_
    // is replaced.
    unsigned flags = wscHistory | wscWholeDocument;
    if (resolutionDiffers(target.get(), document_.get()))
        flags |= wscDpi;
    // Sections are compared by pointer, not by content: a different section object is enough to
    // have the guides sent again. A missing document on either side counts as a difference.
    if (!target || !document_ ||
        target->MetaData_GetSection("/TAVNO").get() != document_->MetaData_GetSection("/TAVNO").get())
        flags |= wscGuides;
    document_ = target;
    const int previousMaskTarget = activeLayers_.maskTarget;
    takeActiveFromDocument();
    // Working channels depend on whether the mask or the layer is being edited, so they are kept
    // when the mask target did not change.
    if (activeLayers_.maskTarget == previousMaskTarget) {
        SendWorkSpaceChanges(flags | wscLayerTree);
        return;
    }
    resetWorkingChannelsAfterMove();
    SendWorkSpaceChanges(flags | wscLayerTree | wscWorkingChannels | wscActiveLayers | wscLayerAppearance);
}

// Chooses the working channels after a history move switched the mask target. A single layer with
// its mask as target gets just the mask channel. Otherwise, a compositor left with one working
// channel goes back to the document's full set, while one with several channels keeps them.
void WorkSpace::resetWorkingChannelsAfterMove()
{
    DS::ChannelSet channels;
    const bool single = activeLayers_.layers.size() == 1;
    if (single && activeLayers_.maskTarget != 0)
        channels = DS::ChannelSet(1, DS::Mask);
    else if (sceneGraph_->WorkingChannels().count() == 1 && document_)
        channels = document_->GetChannelSet();
    if (single && activeLayers_.layers.front() != 0 && document_)
        sceneGraph_->SetActiveLayer(document_->GetLayer(activeLayers_.layers.front()).get(), activeLayers_.maskTarget);
    // An empty set changes nothing (the compositor would only complain about it).
    if (!channels.isEmpty())
        sceneGraph_->SetWorkingChannels(channels);
    // Read back from the compositor rather than copied from the local set, which may be empty when
    // nothing was changed.
    visibleChannels_ = sceneGraph_->WorkingChannels();
}

void WorkSpace::FlipUndoRedoState()
{
    history_.FlipState();
    UseUndoPosition();
}

void WorkSpace::UndoDelete(int first, int last)
{
    history_.Delete(first, last);
    // The deletion may leave another document as the actual one, so it is taken over as after a
    // move.
    UseUndoPosition();
}

void WorkSpace::PurgeUndoRedo()
{
    if (!history_.CanPurge())
        return;
    history_.Purge();
    SendWorkSpaceChanges(wscHistory);
}

unsigned WorkSpace::CreateIsolationGroup(const QString& name, const QString& infoText, const char* tagPrefix,
                                         UndoRedo::eIsolationSyncMode syncMode)
{
    const unsigned id = history_.CreateIsolationGroup(name, infoText, tagPrefix, syncMode);
    SendWorkSpaceChanges(wscHistory);
    return id;
}

// Closes an isolation group, first rolling back a transaction that is still open, then takes over
// whatever document the history ends on.
void WorkSpace::EndIsolationGroup(unsigned groupId, bool keep)
{
    const UndoRedo* group = history_.FindGroup(groupId);
    // The mode is read before the group is ended, while it can still be looked up. An unknown
    // group is treated as ismKeepStep.
    const UndoRedo::eIsolationSyncMode mode = group ? group->SyncMode() : UndoRedo::ismKeepStep;
    bool closed = false;
    if (history_.InTransaction()) {
        const shared_ptr<DocumentData> before = document_;
        history_.Rollback(document_);
        sceneGraph_->ThumbnailRequests().clear();
        // Only a rollback that really replaced the document adds pending changes and takes the
        // active layers again.
        if (document_ != before) {
            pendingChanges_ |= wscLayerTree | wscWholeDocument | wscHistory;
            takeActiveFromDocument();
        }
        closed = true;
    }
    history_.EndIsolationGroup(groupId, keep);
    // In this mode the resulting document becomes the reference for the saved state. Only its raw
    // pointer is kept, which does not keep the document alive.
    if (mode == UndoRedo::ismSavedResult)
        savedDocument_ = history_.ActualDocument().get();
    UseUndoPosition();
    // The busy state is ended only if a transaction was rolled back above; otherwise there is none
    // to end here.
    if (closed)
        EmitWorkSpaceBusy(false, 0);
}

void WorkSpace::CollapseIsolationGroup(unsigned groupId)
{
    history_.CollapseIsolationGroup(groupId);
    SendWorkSpaceChanges(wscHistory);
}

void WorkSpace::SetUndoMaxSize(int maxSize)
{
    history_.SetMaxSize(maxSize);
    SendWorkSpaceChanges(wscHistory);
}

void WorkSpace::CreateSnapshot(const QString& name, bool autoSave)
{
    EmitWorkSpaceBusy(true, bmLongOperation);
    const bool made = history_.CreateSnapshot(name, autoSave);
    // Ended before the result is tested, so a failed snapshot does not leave the work space busy.
    EmitWorkSpaceBusy(false, 0);
    if (!made)
        return;
    savedDocument_ = nullptr;
    SendWorkSpaceChanges(wscDocument | wscHistory);
}

void WorkSpace::RenameSnapshot(const QString& name)
{
    if (!history_.RenameSnapshot(name))
        return;
    savedDocument_ = nullptr;
    SendWorkSpaceChanges(wscDocument | wscEmit);
}

// Tries to reach the state a toggling command wants by moving through the history instead of
// adding a step. It returns true if that state is current or was reached, and false if the history
// offers no such move. For example, with entries 1 and 2 both tagged and position 2 of 3 entries,
// a wish for the state of entry 1 becomes an Undo; from there, a wish for the state of entry 2
// becomes a Redo.
bool WorkSpace::SmartRestoreDocumentState(const QString& tag, unsigned value, const void* userData,
                                          StateCheck check, unsigned extraFlags)
{
    if (tag.isEmpty() || !check)
        return false;
    const UndoRedo* group = history_.ActiveGroup(history_.CurrentState());
    if (!group)
        return false;
    const std::vector<UndoRedo::DataHolder>& entries = group->Entries();
    const int p = group->Position();
    const int n = int(entries.size());
    const bool plain = group->Id() == 0;
    // The check's result is compared with exact values: 1 means the document has the wanted state
    // and 0 means it does not. Any other result matches neither test.
    const auto wanted = [&](const UndoRedo::DataHolder& entry) {
        return check(entry.document.get(), value, userData);
    };
    const unsigned moveFlags = wscSmartRestore | extraFlags;

    // The alternate view, when a flip can reach it and its active group is the root.
    const UndoRedo* other = nullptr;
    int q = -1;
    if (history_.CanFlipState()) {
        const UndoRedoTree::sState& alternate = history_.AlternateState();
        const UndoRedo* g = history_.ActiveGroup(alternate);
        if (g && g->Id() == 0) {
            other = g;
            // A recorded position may lie past the last entry; it is then turned into -1 so that
            // it is never used as an index.
            q = positionOf(alternate, g);
            if (q >= int(g->Entries().size()))
                q = -1;
        }
    }
    const auto flip = [&] {
        SendWorkSpaceChanges(moveFlags);
        history_.FlipState();
        UseUndoPosition();
        return true;
    };

    // First case: the newest step came from this command and left the opposite state. The
    // alternate view is preferred if it shows the wanted state, and otherwise the step before it,
    // which must carry the same tag.
    if (plain && p >= 0 && p + 1 == n && tagOf(entries[std::size_t(p)]) == tag &&
        wanted(entries[std::size_t(p)]) == 0) {
        if (other && q >= 0 && wanted(other->Entries()[std::size_t(q)]) == 1)
            return flip();
        if (p >= 1 && tagOf(entries[std::size_t(p - 1)]) == tag && wanted(entries[std::size_t(p - 1)]) == 1) {
            SendWorkSpaceChanges(moveFlags);
            Undo();
            return true;
        }
    }
    // The wanted state is already current, so there is nothing to move and no change is sent.
    if (plain && p >= 0 && wanted(entries[std::size_t(p)]) == 1)
        return true;
    // Here the alternate view must stand on its newest entry and that entry must carry the tag, so
    // a flip does not land on an unrelated step.
    if (other && q >= 0 && q + 1 == int(other->Entries().size()) && tagOf(other->Entries()[std::size_t(q)]) == tag &&
        wanted(other->Entries()[std::size_t(q)]) == 1)
        return flip();
    // Last case: steps were undone and the next one is this command's step with the wanted state.
    if (plain && p >= 0 && p + 1 < n && tagOf(entries[std::size_t(p + 1)]) == tag &&
        wanted(entries[std::size_t(p + 1)]) == 1) {
        SendWorkSpaceChanges(moveFlags);
        Redo();
        return true;
    }
    return false;
}

// Clears the user tag of one entry, looked for in the places SmartRestoreDocumentState also
// considers: the newest current entry, the newest entry of the alternate view, then the next entry
// to redo. The first one found ends the search.
void WorkSpace::ClearRestoreDocumentState()
{
    UndoRedo* group = history_.ActiveGroup(history_.rwCurrentState());
    const bool plain = group && group->Id() == 0;
    const int p = group ? group->Position() : -1;
    const int n = group ? int(group->Entries().size()) : 0;
    if (plain && p >= 0 && p + 1 == n) {
        group->rwEntries()[std::size_t(p)].ClearUserTag();
        return;
    }
    if (history_.CanFlipState()) {
        UndoRedoTree::sState& alternate = history_.rwAlternateState();
        UndoRedo* other = history_.ActiveGroup(alternate);
        if (other && other->Id() == 0) {
            const int q = positionOf(alternate, other);
            if (q >= 0 && q + 1 == int(other->Entries().size())) {
                other->rwEntries()[std::size_t(q)].ClearUserTag();
                return;
            }
        }
    }
    if (plain && p >= 0 && p + 1 < n)
        group->rwEntries()[std::size_t(p + 1)].ClearUserTag();
}

} // namespace Tavno::Document
