/*
 * Keeps two views of one history, the current one and an alternate to flip to. An edit runs
 * BeginTransaction, then Commit or Rollback; Commit saves the alternate view, clones the tree,
 * drops what lay ahead, trims to the limit and appends. GetUndoPosition and GetRedoPosition only
 * compute a target; SetPosition moves there, through ChangeGroup if it lies in another group.
 * After a plain move both views share one tree, so recordedPosition keeps the place of the view
 * not shown; -2 means that the group's own position counts.
 */
#include "document/history/UndoRedoTree.h"

#include "document/DocumentData.h"
#include "document/MetaData.h"
#include "document/Snapshots.h"
#include "document/history/HistoryText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace Tavno::Document {

using DataHolder = UndoRedo::DataHolder;

namespace {

// Fixed texts of the history; stored untranslated, shown through HistoryText::Display.
const char* const kPositionStateText = QT_TRANSLATE_NOOP("UndoRedo", "Position State");
const char* const kDeleteStatesText = QT_TRANSLATE_NOOP("UndoRedo", "Delete States");
const char* const kOpenText = QT_TRANSLATE_NOOP("UndoRedo", "Open");
const char* const kAutoSaveText = QT_TRANSLATE_NOOP("UndoRedo", "Auto Save");

const char* const kSnapshotIcon = "components/checkpoint";
// The name under which snapshot lists exchanged with files carry the auto-save snapshot.
const char* const kAutoSaveName = "$AUTO_SAVE$";

const char* const kInvalidPosition = "UndoRedoTree::SetPosition: Invalid position( %d[%d] )\n";

// Depth-first search that leaves the groups from the start down to the match in path. A branch
// without a match pops what it pushed, so after a failure path is as it was before the call.
bool pathTo(UndoRedo* group, unsigned id, std::vector<UndoRedo*>& path)
{
    path.push_back(group);
    if (group->Id() == id)
        return true;
    for (const DataHolder& entry : group->Entries()) {
        if (entry.group && pathTo(entry.group.get(), id, path))
            return true;
    }
    path.pop_back();
    return false;
}

} // namespace

// --- sState -----------------------------------------------------------------------------

UndoRedoTree::sState::sState() = default;
UndoRedoTree::sState::sState(const sState& other) = default;
UndoRedoTree::sState& UndoRedoTree::sState::operator=(const sState& other) = default;
UndoRedoTree::sState::~sState() = default;

void UndoRedoTree::sState::swap(sState& other)
{
    root.swap(other.root);
    std::swap(activeGroupId, other.activeGroupId);
    std::swap(recordedPosition, other.recordedPosition);
    text.swap(other.text);
}

// --- construction -------------------------------------------------------------------------

UndoRedoTree::UndoRedoTree()
{
    // Both views start on the same root and otherwise equal values, so CanFlipState finds nothing
    // to flip to.
    const UndoRedo::ptr_t root(new UndoRedo);
    states_[0].root = root;
    states_[1].root = root;
}

UndoRedoTree::UndoRedoTree(const UndoRedoTree& other) = default;
UndoRedoTree::~UndoRedoTree() = default;

void UndoRedoTree::swap(UndoRedoTree& other)
{
    std::swap(maxSize_, other.maxSize_);
    states_[0].swap(other.states_[0]);
    states_[1].swap(other.states_[1]);
    std::swap(current_, other.current_);
    std::swap(flipUndoes_, other.flipUndoes_);
    std::swap(inTransaction_, other.inTransaction_);
    pending_.swap(other.pending_);
}

void UndoRedoTree::SetMaxSize(int maxSize)
{
    // Zero and negative sizes become -1, which CheckLimitSize reads as no limit. Nothing is
    // trimmed here; a smaller limit takes effect at the next commit that records an entry.
    maxSize_ = maxSize > 0 ? maxSize : -1;
}

// --- transactions -------------------------------------------------------------------------

void UndoRedoTree::BeginTransaction(const DataHolder& entry)
{
    inTransaction_ = true;
    // The entry's document is the state Commit compares with and Rollback hands back, so it has to
    // be the one from before the edit.
    pending_ = entry;
}

void UndoRedoTree::Commit(const shared_ptr<DocumentData>& document)
{
    // An edit that ends with the document it began with leaves no entry, and both views stay
    // untouched.
    if (document != pending_.document) {
        pending_.document = document;
        ExclusiveState_Tree(pending_.undoText);
        // Looked up only after ExclusiveState_Tree, which replaces the current tree with a clone;
        // a pointer taken earlier would lead into the tree the alternate view keeps.
        UndoRedo* active = ActiveGroup(states_[current_]);
        // Entries ahead of the position go first, so they don't count toward the limit.
        // CheckLimitSize then makes room for one entry and may move the position, which is set to
        // the new last entry below.
        DeleteToEnd(active, active->position_ + 1);
        CheckLimitSize(active);
        active->entries_.push_back(pending_);
        active->position_ = int(active->entries_.size()) - 1;
    }
    pending_ = DataHolder();
    inTransaction_ = false;
}

void UndoRedoTree::Rollback(shared_ptr<DocumentData>& document)
{
    document = pending_.document;
    pending_ = DataHolder();
    inTransaction_ = false;
}

// --- lookups ------------------------------------------------------------------------------

const UndoRedo* UndoRedoTree::ActiveGroup(const sState& state) const
{
    // Walks down from the root along each group's current entry until the active id is met. If the
    // path ends earlier, the last group reached is the answer, so the result may have another id
    // than activeGroupId. Null comes back only without a root.
    const UndoRedo* group = state.root.get();
    while (group) {
        if (group->id_ == state.activeGroupId)
            return group;
        const int p = group->position_;
        if (p < 0 || p >= int(group->entries_.size()))
            return group;
        const UndoRedo* nested = group->entries_[std::size_t(p)].group.get();
        if (!nested)
            return group;
        group = nested;
    }
    return nullptr;
}

UndoRedo* UndoRedoTree::ActiveGroup(sState& state)
{
    // The const call selects the other overload; without it this one would call itself.
    return const_cast<UndoRedo*>(static_cast<const UndoRedoTree*>(this)->ActiveGroup(std::as_const(state)));
}

const shared_ptr<DocumentData>& UndoRedoTree::ActualDocument() const
{
    // Gives the function something lasting to return a reference to when there is no group.
    // Otherwise the reference points into the tree, so a caller that goes on to change the history
    // needs a copy.
    static const shared_ptr<DocumentData> none;
    const UndoRedo* active = ActiveGroup(states_[current_]);
    if (!active)
        return none;
    const int p = active->position_;
    if (p < 0 || p >= int(active->entries_.size()))
        return active->initDocument_;
    return active->entries_[std::size_t(p)].document;
}

const shared_ptr<DocumentData>& UndoRedoTree::ActiveInitDocument() const
{
    static const shared_ptr<DocumentData> none;
    const UndoRedo* active = ActiveGroup(states_[current_]);
    return active ? active->initDocument_ : none;
}

const shared_ptr<DocumentData>& UndoRedoTree::InitDocument() const
{
    static const shared_ptr<DocumentData> none;
    return states_[0].root ? states_[0].root->initDocument_ : none;
}

UndoRedo* UndoRedoTree::FindGroup(unsigned id) const
{
    const UndoRedo::ptr_t& root = states_[current_].root;
    return root ? root->FindGroup(id) : nullptr;
}

UndoRedo* UndoRedoTree::GetParent(const UndoRedo* group, int& index) const
{
    index = -1;
    const UndoRedo::ptr_t& root = states_[current_].root;
    if (!root || !group || group == root.get())
        return nullptr;
    return root->GetParent(group, index);
}

// The pointer refers to an element of the parent's entry vector, so inserting or erasing entries
// there can invalidate it.
DataHolder* UndoRedoTree::GroupAsEntry(const UndoRedo* group) const
{
    int index = -1;
    UndoRedo* parent = GetParent(group, index);
    return parent ? &parent->entries_[std::size_t(index)] : nullptr;
}

void UndoRedoTree::GetActivePath(std::vector<UndoRedo*>& path) const
{
    // Takes the same walk as ActiveGroup, so the last element is the group that ActiveGroup
    // returns. Groups are appended; path is not cleared first.
    const sState& state = states_[current_];
    UndoRedo* group = state.root.get();
    while (group) {
        path.push_back(group);
        if (group->id_ == state.activeGroupId)
            return;
        const int p = group->position_;
        if (p < 0 || p >= int(group->entries_.size()))
            return;
        group = group->entries_[std::size_t(p)].group.get();
    }
}

void UndoRedoTree::GetPathFor(unsigned id, std::vector<UndoRedo*>& path) const
{
    const UndoRedo::ptr_t& root = states_[current_].root;
    // Collected separately, so that an unknown id adds nothing to the caller's path.
    std::vector<UndoRedo*> found;
    if (root && pathTo(root.get(), id, found))
        path.insert(path.end(), found.begin(), found.end());
}

UndoRedo* UndoRedoTree::FindParent(const UndoRedo* group, int& index) const
{
    // The active path is tried first, where the parent is simply the element before the group.
    // Only a group off that path needs the search through the whole tree.
    std::vector<UndoRedo*> path;
    GetActivePath(path);
    for (std::size_t k = 0; k + 1 < path.size(); ++k) {
        if (path[k + 1] == group) {
            index = path[k]->NestedIndex(group);
            return path[k];
        }
    }
    return GetParent(group, index);
}

int UndoRedoTree::LivePosition() const
{
    const UndoRedo* active = ActiveGroup(states_[current_]);
    return active ? active->position_ : -1;
}

// --- views --------------------------------------------------------------------------------

UndoRedoTree::sState& UndoRedoTree::keepAlternateState()
{
    // A change is about to be made, so flipping afterwards means going back.
    flipUndoes_ = true;
    sState& current = states_[current_];
    sState& alternate = states_[1 - current_];
    // Read before the views are touched and stored as a number: the two views may go on sharing
    // their groups, and a -2 copied from the current view would follow the move instead of
    // remembering where it started.
    const int live = LivePosition();
    alternate = current;
    alternate.recordedPosition = live;
    return current;
}

void UndoRedoTree::ExclusiveState_Tree(const QString& text)
{
    sState& current = keepAlternateState();
    // The change is made on a private copy of the structure; documents stay shared.
    current.root = current.root->CloneTree();
    current.text = text;
}

void UndoRedoTree::ExclusiveState_Position()
{
    // Only the position will change, so the tree stays shared and recordedPosition alone tells the
    // views apart. This is much cheaper than the clone in ExclusiveState_Tree.
    sState& current = keepAlternateState();
    current.text = QString::fromLatin1(kPositionStateText);
}

// --- deletion and the size limit ----------------------------------------------------------

void UndoRedoTree::InternalDelete(UndoRedo* group, int from, int to)
{
    std::vector<DataHolder>& entries = group->entries_;
    const int count = int(entries.size());
    if (from < 0 || count <= from)
        return;
    // An end past the last entry is cut back, so callers may pass a range that reaches too far. An
    // empty range changes nothing, not even the position.
    to = std::min(to, count - 1);
    if (to < from)
        return;

    // A nested group loses the range as it stands. Deleting 1 to 2 of five entries leaves three
    // and position 1, the entry that followed the range; deleting everything leaves -1, the
    // starting state.
    if (group != states_[current_].root.get()) {
        entries.erase(entries.begin() + from, entries.begin() + to + 1);
        group->position_ = std::min(from, int(entries.size()) - 1);
        return;
    }

    // The root keeps its snapshots and the opening entry: the deletion starts at the first
    // step, and non-steps inside the range (and right after it, when the range ends on one)
    // are moved in front of the opening entry.
    int k = from;
    while (k < count && entries[std::size_t(k)].type != UndoRedo::htStep)
        ++k;
    // No step lies in the range, so there is nothing the root would give up.
    if (k > to)
        return;
    std::vector<DataHolder> kept;
    // For [A, Open, S1, B, S2], with snapshots A and B, deleting 2 to 3 gives k = 2, keeps B and
    // erases 2 to 3. B goes in at index 1, and the result is [A, B, Open, S2] with position 2 + 1
    // = 3, on S2.
    int m = k + 1;
    for (int j = k + 1; j <= to; ++j) {
        if (entries[std::size_t(j)].type != UndoRedo::htStep) {
            kept.push_back(entries[std::size_t(j)]);
            m = j + 1;
        }
    }
    int end = to + 1;
    // m is just past the last non-step found, or just past k if there was none. The loop therefore
    // stops at once on a step inside the range, and goes beyond the range only when no step is
    // left between m and its end.
    for (int j = m; j < count && entries[std::size_t(j)].type != UndoRedo::htStep; ++j) {
        kept.push_back(entries[std::size_t(j)]);
        end = std::max(end, j + 1);
    }
    entries.erase(entries.begin() + k, entries.begin() + end);
    // Without an opening entry in front of k the kept entries go back where the range was, and no
    // shift is needed.
    int insertAt = k;
    for (int j = 0; j < k; ++j) {
        if (entries[std::size_t(j)].type == UndoRedo::htOpen) {
            insertAt = j;
            break;
        }
    }
    entries.insert(entries.begin() + insertAt, kept.begin(), kept.end());
    // The position lands where the erased range was; entries moved in front of it shift that
    // place, and counting them keeps the position on the entry it is meant for (without
    // them, two or more moved snapshots would leave it on the opening entry or earlier).
    const int shift = insertAt < k ? int(kept.size()) : 0;
    group->position_ = std::min(k + shift, int(entries.size()) - 1);
}

// Clears everything ahead of the given index, then does the same in each enclosing group after the
// entry that leads here, up to the root. A new edit inside a nested group thus also ends the redo
// entries of its parents. When from is one past the position, the position stays on its entry.
void UndoRedoTree::DeleteToEnd(UndoRedo* group, int from)
{
    const int count = int(group->entries_.size());
    if (count > from)
        InternalDelete(group, from, count - 1);
    if (group == states_[current_].root.get())
        return;
    int index = -1;
    if (UndoRedo* parent = FindParent(group, index))
        DeleteToEnd(parent, index + 1);
}

void UndoRedoTree::CheckLimitSize(UndoRedo* group)
{
    // Leaves at most maxSize_ - 1 counted entries in a plain list, so that the entry appended next
    // just fits. The position is moved by InternalDelete, and the caller has to set it afterwards.
    const int count = int(group->entries_.size());
    if (maxSize_ == -1 || count < maxSize_)
        return;
    if (group != states_[current_].root.get()) {
        // With a limit of 5 and five entries this deletes 0 to 0, the oldest one. In a nested
        // group every entry counts, whatever its type.
        InternalDelete(group, 0, count - maxSize_);
        return;
    }
    int first = -1;
    int steps = 0;
    for (int j = 0; j < count; ++j) {
        if (group->entries_[std::size_t(j)].type != UndoRedo::htStep)
            continue;
        if (first < 0)
            first = j;
        ++steps;
    }
    // In the root only steps count. With a limit of 3, an opening entry, two snapshots and three
    // steps give c = 1, so just the oldest step goes.
    const int c = steps - maxSize_ + 1;
    if (first >= 0 && c >= 1)
        InternalDelete(group, first, first + c - 1);
}

// --- undo and redo targets ----------------------------------------------------------------

namespace {

// Undo and redo stop on steps and opening entries and pass over snapshots, auto-saves and entries
// whose nested group is empty.
bool isTarget(const DataHolder& entry)
{
    return (!entry.group || !entry.group->Entries().empty()) && entry.type < UndoRedo::htSnapshot;
}

} // namespace

bool UndoRedoTree::GetUndoPosition(unsigned& groupId, int& index) const
{
    return GetUndoPosition(ActiveGroup(states_[current_]), groupId, index);
}

bool UndoRedoTree::GetRedoPosition(unsigned& groupId, int& index) const
{
    return GetRedoPosition(ActiveGroup(states_[current_]), groupId, index);
}

bool UndoRedoTree::GetUndoPosition(const UndoRedo* group, unsigned& groupId, int& index) const
{
    groupId = 0;
    index = -1;
    if (!group || group->position_ < 0)
        return false;
    // Starts one before the current entry: from position 3 the first candidate is 2. The min keeps
    // the index inside the list if the position lies past its end.
    for (int j = std::min(group->position_, int(group->entries_.size())) - 1; j >= 0; --j) {
        if (isTarget(group->entries_[std::size_t(j)])) {
            groupId = group->id_;
            index = j;
            return true;
        }
    }
    // A nested group can go back to its starting state; the root cannot.
    if (group == states_[current_].root.get())
        return false;
    // Here -1 is a real target, the group's starting state. Callers have to tell it from a failure
    // by the return value, not by the index.
    groupId = group->id_;
    index = -1;
    return true;
}

bool UndoRedoTree::GetRedoPosition(const UndoRedo* group, unsigned& groupId, int& index) const
{
    groupId = 0;
    index = -1;
    if (!group)
        return false;
    // From position -1 the search begins at entry 0, so the first entry can be redone from the
    // starting state.
    for (int j = group->position_ + 1; j < int(group->entries_.size()); ++j) {
        if (isTarget(group->entries_[std::size_t(j)])) {
            groupId = group->id_;
            index = j;
            return true;
        }
    }
    return false;
}

// --- moving -------------------------------------------------------------------------------

bool UndoRedoTree::SetPosition(unsigned groupId, int index, bool exclusive)
{
    // Callers pass false when the alternate view must survive the move, as FlipState does;
    // otherwise it would be overwritten with the current one.
    if (exclusive)
        ExclusiveState_Position();
    sState& current = states_[current_];
    UndoRedo* active = ActiveGroup(current);
    if (active && active->id_ == groupId) {
        if (active->position_ != index) {
            if (index < -1 || index >= int(active->entries_.size())) {
                qCritical(kInvalidPosition, int(groupId), index);
                return false;
            }
            active->position_ = index;
        }
        // The view's active group id may still name a group that a collapse detached from
        // the path; it follows the group the move was made in.
        current.activeGroupId = groupId;
        // From now on the group's own position is the valid one for this view.
        current.recordedPosition = -2;
        return true;
    }
    return ChangeGroup(groupId, index);
}

bool UndoRedoTree::ChangeGroup(unsigned groupId, int index)
{
    sState& current = states_[current_];
    std::vector<UndoRedo*> activePath;
    GetActivePath(activePath);
    std::vector<UndoRedo*> targetPath;
    GetPathFor(groupId, targetPath);
    if (targetPath.empty() || activePath.empty()) {
        // A group that is not in the history: refused like an invalid index.
        qCritical(kInvalidPosition, int(groupId), index);
        return false;
    }
    // Both paths begin at the same root, so shared ends up at least 1 and shared - 1 is a valid
    // index below. For root, A, B against root, C it is 1: A is the outermost group left, C the
    // one entered.
    std::size_t shared = 0;
    while (shared < activePath.size() && shared < targetPath.size() && activePath[shared] == targetPath[shared])
        ++shared;

    if (activePath.size() > shared) {
        // Leaving: the history returns to the copy saved when the outermost group left was
        // made or entered. Read everything needed before the old structure may go.
        // The live root becomes a private copy, so the saved tree itself never changes and
        // the group left keeps it for a flip back into the structure that still holds it.
        RestoreSavedTree(current, *activePath[shared], activePath[shared - 1]->id_, kInvalidPosition);
        // The restored tree consists of clones, so the old pointers no longer belong to the
        // current view and the path is looked up again by id. A target that did not exist when the
        // copy was saved is not found, which ends in qFatal.
        targetPath.clear();
        GetPathFor(groupId, targetPath);
        if (targetPath.size() < shared)
            qFatal(kInvalidPosition, int(groupId), index);
    }

    // Entering: each group on the way keeps a copy of the history as it was on entry.
    for (std::size_t k = shared - 1; k + 1 < targetPath.size(); ++k) {
        UndoRedo* parent = targetPath[k];
        UndoRedo* child = targetPath[k + 1];
        const int entry = parent->NestedIndex(child);
        // Set before the clone is taken, so the saved copy already stands on the entry that leads
        // into the child. Saving the live root itself would make the tree hold itself through the
        // child.
        parent->position_ = entry;
        child->savedParentPosition_ = entry;
        child->savedTree_ = current.root->CloneTree();
    }

    UndoRedo* target = targetPath.back();
    if (target->position_ != index) {
        // The tree may already have been replaced by now, so a bad index is fatal here, while
        // SetPosition can still refuse one in the active group.
        if (index < -1 || index >= int(target->entries_.size()))
            qFatal(kInvalidPosition, int(target->id_), index);
        target->position_ = index;
    }
    current.activeGroupId = target->id_;
    current.recordedPosition = -2;
    return true;
}

void UndoRedoTree::RestoreSavedTree(sState& current, const UndoRedo& group, unsigned parentId,
                                    const char* fatalFormat)
{
    // Both values are copied out first: the group lives in the tree that the next assignment lets
    // go, and may be destroyed with it.
    const int parentPosition = group.savedParentPosition_;
    const UndoRedo::ptr_t saved = group.savedTree_;
    if (saved)
        current.root = saved->CloneTree();
    // Set even without a saved tree, in which case the structure stays and only the active group
    // changes. ActiveGroup below depends on it to find the parent in the restored clone.
    current.activeGroupId = parentId;
    if (!saved)
        return;
    UndoRedo* parent = ActiveGroup(current);
    if (parent->position_ != parentPosition) {
        if (parentPosition < -1 || parentPosition >= int(parent->entries_.size()))
            qFatal(fatalFormat, int(parent->id_), parentPosition);
        parent->position_ = parentPosition;
    }
}

// --- flipping -----------------------------------------------------------------------------

bool UndoRedoTree::CanFlipState() const
{
    if (inTransaction_)
        return false;
    const sState& a = states_[0];
    const sState& b = states_[1];
    // After a plain move from 3 to 2 the roots and group ids are equal, but one view has recorded
    // 3 and the other -2, so a flip is possible. Right after Init everything is equal and it is
    // not.
    return !(a.root == b.root && a.activeGroupId == b.activeGroupId && a.recordedPosition == b.recordedPosition);
}

void UndoRedoTree::FlipState()
{
    if (!CanFlipState())
        return;
    flipUndoes_ = !flipUndoes_;
    // Has to happen before current_ changes, because LivePosition reads the current view. If the
    // tree is shared, the move below overwrites the group's position, and this number is what the
    // next flip returns to.
    states_[current_].recordedPosition = LivePosition();
    current_ = 1 - current_;
    const sState& target = states_[current_];
    int position = target.recordedPosition;
    // A view marked -2 has no number of its own, so the position is taken from its active group.
    if (position == -2) {
        const UndoRedo* active = ActiveGroup(target);
        position = active ? active->position_ : -1;
    }
    // Applies the recorded place to the group, which may be shared, and resets the mark to -2.
    // With 3 recorded and the tree at 2, the flip moves to 3 and leaves 2 for the way back.
    SetPosition(target.activeGroupId, position, false);
}

QString UndoRedoTree::ToFlipTextInfo() const
{
    return HistoryText::FlipText(CanFlipState(), flipUndoes_, states_[current_].text, states_[1 - current_].text);
}

// --- deleting and purging -----------------------------------------------------------------

void UndoRedoTree::Delete(int from, int to)
{
    if (from < 0)
        return;
    const UndoRedo* before = ActiveGroup(states_[current_]);
    if (!before)
        return;
    // Kept as a flag because the pointer belongs to the tree before the clone and would no longer
    // equal the current root. The checks up to here run before ExclusiveState_Tree, so a call they
    // refuse leaves the alternate view alone.
    const bool inRoot = before == states_[current_].root.get();
    if (inRoot && from < int(before->entries_.size()) && before->entries_[std::size_t(from)].type == UndoRedo::htOpen)
        return;

    ExclusiveState_Tree(QString::fromLatin1(kDeleteStatesText));
    sState& current = states_[current_];
    UndoRedo* active = ActiveGroup(current);
    std::vector<DataHolder>& entries = active->entries_;
    // A snapshot or auto-save is removed by itself and to is ignored. InternalDelete would skip it
    // and start at the next step.
    if (inRoot && from < int(entries.size()) && entries[std::size_t(from)].type != UndoRedo::htStep) {
        entries.erase(entries.begin() + from);
        active->position_ = std::min(from, int(entries.size()) - 1);
        current.recordedPosition = -2;
        return;
    }
    // An end before the start means up to the last entry: Delete(3, -1) on six entries removes 3
    // to 5, as far as InternalDelete allows.
    if (from > to)
        to = int(entries.size()) - 1;
    InternalDelete(active, from, to);
    current.recordedPosition = -2;
}

bool UndoRedoTree::CanPurge() const
{
    if (inTransaction_)
        return false;
    const sState& current = states_[current_];
    const UndoRedo* root = current.root.get();
    if (!root || ActiveGroup(current) != root)
        return false;
    const std::vector<DataHolder>& entries = root->entries_;
    // Any step besides the current one would go in a purge, so one is enough.
    for (std::size_t j = 0; j < entries.size(); ++j) {
        if (entries[j].type == UndoRedo::htStep && int(j) != root->position_)
            return true;
    }
    const UndoRedo* other = states_[1 - current_].root.get();
    if (!other)
        return false;
    // With no such step, purging still matters if the alternate view holds an entry that the
    // current one lacks, since Purge gives up that view. Opening entries are left out of the
    // comparison.
    for (const DataHolder& entry : other->entries_) {
        if (entry.type == UndoRedo::htOpen)
            continue;
        const bool present = std::any_of(entries.begin(), entries.end(), [&entry](const DataHolder& mine) {
            return mine.document == entry.document && mine.type == entry.type;
        });
        if (!present)
            return true;
    }
    return false;
}

void UndoRedoTree::Purge()
{
    // Rebuilds the root as snapshots and auto-saves in their order, then the last opening entry,
    // then the current entry if it is a step. The conditions on transactions and the active group
    // are in CanPurge and are not tested again. [A, Open, S1, S2] at position 2 becomes [A, Open,
    // S1], still at 2.
    sState& current = states_[current_];
    UndoRedo* root = current.root.get();
    if (!root)
        return;
    const std::vector<DataHolder>& entries = root->entries_;
    const int position = root->position_;
    std::vector<DataHolder> kept;
    int newPosition = -1;
    for (std::size_t j = 0; j < entries.size(); ++j) {
        if (entries[j].type == UndoRedo::htSnapshot || entries[j].type == UndoRedo::htAutoSave) {
            if (int(j) == position)
                newPosition = int(kept.size());
            kept.push_back(entries[j]);
        }
    }
    for (std::size_t j = entries.size(); j-- > 0;) {
        if (entries[j].type == UndoRedo::htOpen) {
            if (int(j) == position)
                newPosition = int(kept.size());
            kept.push_back(entries[j]);
            break;
        }
    }
    if (position >= 0 && position < int(entries.size()) &&
        entries[std::size_t(position)].type == UndoRedo::htStep) {
        newPosition = int(kept.size());
        kept.push_back(entries[std::size_t(position)]);
    }
    // Reached when the current entry was not carried over, for instance an opening entry other
    // than the last. The position then goes to the last kept entry; -1 stays -1.
    if (newPosition < 0 && position >= 0)
        newPosition = int(kept.size()) - 1;
    root->entries_.swap(kept);
    root->position_ = newPosition;
    current.text.clear();
    // With both views equal there is nothing left to flip to, and the alternate view lets go of
    // its tree.
    states_[1 - current_] = current;
    flipUndoes_ = true;
}

// --- snapshots ----------------------------------------------------------------------------

bool UndoRedoTree::CreateSnapshot(const QString& name, bool autoSave)
{
    UndoRedo* root = states_[current_].root.get();
    if (!root)
        return false;
    const int p = root->position_;
    if (p < 0 || p >= int(root->entries_.size()))
        return false;
    // A reference into the vector, which the inserts below may invalidate, so the document is
    // copied out before them. A snapshot is taken only from a step or an opening entry.
    const DataHolder& source = root->entries_[std::size_t(p)];
    if (source.type == UndoRedo::htSnapshot || source.type == UndoRedo::htAutoSave || !source.document)
        return false;

    // A copy of the state whose metadata drops the transient data of a loaded file and
    // records when the snapshot was made; the entry's own state is left as it is.
    shared_ptr<DocumentData> document = source.document;
    shared_ptr<MetaData> metaData = document->GetMetaData();
    if (metaData && metaData->IsExistSection("/TMP")) {
        metaData.ExclusiveData();
        // Repeated until nothing is deleted, so that several sections of that name all go.
        while (metaData->DeleteSection("/TMP")) {
        }
    }
    if (!metaData)
        metaData = new MetaData;
    metaData.ExclusiveData();
    if (shared_ptr<MetaDataSection>& standard = metaData->rwGetSection("/STD"))
        standard->SetValue("CreationDate", QDateTime::currentDateTime());
    // The metadata is finished first and put into the copied document last; SetMetaData without
    // this call would act on the document that the history entry holds.
    document.ExclusiveData();
    document->SetMetaData(metaData);

    std::vector<DataHolder>& entries = root->entries_;
    if (!autoSave) {
        entries.insert(entries.begin() + p + 1,
                       DataHolder(document, name, QString::fromLatin1(kSnapshotIcon), UndoRedo::htSnapshot));
        // The new snapshot becomes the current entry: taken at position 2, it is inserted at 3 and
        // the position follows.
        root->position_ = p + 1;
        return true;
    }
    // The auto-save is looked for only at index 0, where the insert below puts it. A later one
    // replaces its document, so no index shifts and the position stays.
    if (entries.front().type == UndoRedo::htAutoSave) {
        entries.front().document = document;
        return true;
    }
    entries.insert(entries.begin(),
                   DataHolder(document, QString::fromLatin1(kAutoSaveText), QString(), UndoRedo::htAutoSave));
    // Everything moved up by one, so p + 1 is still the entry that was current.
    root->position_ = p + 1;
    return true;
}

bool UndoRedoTree::RenameSnapshot(const QString& name)
{
    UndoRedo* active = ActiveGroup(states_[current_]);
    if (!active)
        return false;
    const int p = active->position_;
    if (p < 0 || p >= int(active->entries_.size()))
        return false;
    DataHolder& entry = active->entries_[std::size_t(p)];
    // The auto-save entry can't be renamed. An unchanged name also returns false, so true means
    // that the text really changed.
    if (entry.type != UndoRedo::htSnapshot || entry.undoText == name)
        return false;
    entry.undoText = name;
    return true;
}

void UndoRedoTree::GetSnapshots(snapshots_t& out, bool idleOnly) const
{
    // Cleared before the tests, so a caller that gets nothing sees an empty list and -1 rather
    // than old contents.
    out.snapshots.clear();
    out.current = -1;
    if (idleOnly && inTransaction_)
        return;
    const UndoRedo* root = states_[current_].root.get();
    if (!root)
        return;
    for (const DataHolder& entry : root->entries_) {
        if (entry.type == UndoRedo::htSnapshot)
            out.snapshots.emplace_back(entry.document, entry.undoText);
        else if (entry.type == UndoRedo::htAutoSave)
            // Under the name Init recognises, so that a saved history reopens with it.
            out.snapshots.emplace_back(entry.document, QString::fromLatin1(kAutoSaveName));
    }
    const shared_ptr<DocumentData>& actual = ActualDocument();
    for (std::size_t j = 0; j < out.snapshots.size(); ++j) {
        if (out.snapshots[j].document == actual) {
            out.current = int(j);
            return;
        }
    }
    // The actual state is no snapshot, so it goes last with an empty name while current stays -1.
    // Init recognises this form: snapshots A and B plus a current step come back as A, B and an
    // opening entry.
    out.snapshots.emplace_back(actual, QString());
}

const shared_ptr<DocumentData>& UndoRedoTree::Init(const snapshots_t& snapshots)
{
    const std::vector<SnapshotInfo>& list = snapshots.snapshots;
    // With an empty list the root has no entries, position -1 and a null starting document, which
    // is then also what is returned.
    const UndoRedo::ptr_t root(new UndoRedo);
    if (!list.empty()) {
        const int count = int(list.size());
        // The index comes from a file: anything outside the list means the last element.
        int opening = snapshots.current;
        if (opening < 0 || opening >= count)
            opening = count - 1;
        for (int j = 0; j < count; ++j) {
            const SnapshotInfo& info = list[std::size_t(j)];
            // Only an unnamed last element is taken as the state to open, and it gets no snapshot
            // entry of its own. An unnamed element elsewhere remains a snapshot.
            if (j == count - 1 && info.name.isEmpty()) {
                opening = j;
                break;
            }
            if (info.name == QLatin1String(kAutoSaveName))
                root->entries_.emplace_back(info.document, QString::fromLatin1(kAutoSaveText),
                                            QString::fromLatin1(kSnapshotIcon), UndoRedo::htAutoSave);
            else
                root->entries_.emplace_back(info.document, info.name, QString::fromLatin1(kSnapshotIcon),
                                            UndoRedo::htSnapshot);
        }
        const shared_ptr<DocumentData>& document = list[std::size_t(opening)].document;
        root->initDocument_ = document;
        // Placed after the snapshots and made current. If the opened state is itself a snapshot,
        // its document appears in both entries.
        root->entries_.emplace_back(document, QString::fromLatin1(kOpenText), QString(), UndoRedo::htOpen);
        root->position_ = int(root->entries_.size()) - 1;
    }
    sState& first = states_[0];
    first.root = root;
    first.activeGroupId = 0;
    first.recordedPosition = -2;
    first.text = QString::fromLatin1(kOpenText);
    // Copying the whole state makes the views equal, root included, so the new history starts
    // without a flip.
    states_[1] = first;
    current_ = 0;
    flipUndoes_ = true;
    return ActualDocument();
}

} // namespace Tavno::Document
