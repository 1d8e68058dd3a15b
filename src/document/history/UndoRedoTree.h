#pragma once

#include "document/history/UndoRedo.h"

#include <QString>

#include <vector>

namespace Tavno::Document {

struct snapshots_t;

// The history of one work space: its document states in nested groups, the named snapshots,
// and two views of the whole history (current and alternate) between which the user can flip:
// every structural change and every exclusive move first keeps the current view in the
// alternate slot. A plain value used on the GUI thread only; it sends no signals.
//
// Terms: the active path of a view starts at its root and follows the nested group of the
// entry at each group's position until it reaches the view's active group id, a group at
// position -1 or an entry without a nested group; its last group is the view's active group,
// and that group's position is the live position.
class UndoRedoTree {
public:
    // One view of the history.
    struct sState {
        UndoRedo::ptr_t root;
        unsigned activeGroupId = 0;
        // -2: not recorded, the live position is in the structure.
        int recordedPosition = -2;
        // Undo text of the change that produced this view.
        QString text;

        sState();
        sState(const sState& other);
        sState& operator=(const sState& other);
        ~sState();
        void swap(sState& other);
    };

    UndoRedoTree();
    // The copy's views share their roots with the source's.
    UndoRedoTree(const UndoRedoTree& other);
    UndoRedoTree& operator=(const UndoRedoTree&) = delete;
    ~UndoRedoTree();
    void swap(UndoRedoTree& other);

    // Above 0: at most that many entries in a nested group, that many steps in the root;
    // otherwise no limit.
    void SetMaxSize(int maxSize);
    int MaxSize() const { return maxSize_; }

    // Transactions do not nest: a second begin replaces the pending entry.
    void BeginTransaction(const UndoRedo::DataHolder& entry);
    // Records a step only when the document pointer differs from the one at the start.
    void Commit(const shared_ptr<DocumentData>& document);
    // The document receives the state at the start of the transaction.
    void Rollback(shared_ptr<DocumentData>& document);
    bool InTransaction() const { return inTransaction_; }
    // The document as it was when the open transaction began (null outside one).
    const shared_ptr<DocumentData>& TransactionStart() const { return pending_.document; }

    const sState& CurrentState() const { return states_[current_]; }
    const sState& AlternateState() const { return states_[1 - current_]; }
    sState& rwCurrentState() { return states_[current_]; }
    sState& rwAlternateState() { return states_[1 - current_]; }
    // True when flipping would undo the last change.
    bool FlipUndoes() const { return flipUndoes_; }

    const UndoRedo* ActiveGroup(const sState& state) const;
    UndoRedo* ActiveGroup(sState& state);

    // The entry at the live position, or the active group's starting state at -1.
    const shared_ptr<DocumentData>& ActualDocument() const;
    const shared_ptr<DocumentData>& ActiveInitDocument() const;
    // The starting state of the root held by the first view slot.
    const shared_ptr<DocumentData>& InitDocument() const;

    // Lookups in the current view's structure.
    UndoRedo* FindGroup(unsigned id) const;
    // Null and -1 for the root or a group not in the current structure.
    UndoRedo* GetParent(const UndoRedo* group, int& index) const;
    UndoRedo::DataHolder* GroupAsEntry(const UndoRedo* group) const;
    void GetActivePath(std::vector<UndoRedo*>& path) const;
    // Appends nothing for an id not in the current structure.
    void GetPathFor(unsigned id, std::vector<UndoRedo*>& path) const;

    // Targets inside the active group, skipping snapshots and empty nested groups; false
    // with (0, -1) when there is none.
    bool GetUndoPosition(unsigned& groupId, int& index) const;
    bool GetRedoPosition(unsigned& groupId, int& index) const;
    // Moves to an entry (-1: a group's starting state), leaving and entering isolation
    // groups as needed. exclusive: keep the current view for flipping back first.
    bool SetPosition(unsigned groupId, int index, bool exclusive);

    bool CanFlipState() const;
    void FlipState();
    QString ToFlipTextInfo() const;

    // Deletes entries from .. to (to below from: to the end) of the active group; the
    // opening entry cannot be deleted, and a snapshot is deleted alone.
    void Delete(int from, int to);

    unsigned CreateIsolationGroup(const QString& undoText, const QString& infoText, const char* tag,
                                  UndoRedo::eIsolationSyncMode syncMode);
    // keep: the group's result replaces the document of its entry; else the history returns
    // to the moment the group was made or entered.
    void EndIsolationGroup(unsigned id, bool keep);
    // Drops the group's history; its entry stays with the document it holds.
    void CollapseIsolationGroup(unsigned id);

    bool CanPurge() const;
    void Purge();

    bool CreateSnapshot(const QString& name, bool autoSave);
    bool RenameSnapshot(const QString& name);
    // idleOnly: an empty list while a transaction is open.
    void GetSnapshots(snapshots_t& out, bool idleOnly) const;
    // Starts the history of a new tree from a non-empty list; returns the current document.
    const shared_ptr<DocumentData>& Init(const snapshots_t& snapshots);

private:
    // The current state saved as the alternate one at the live position; the current state.
    sState& keepAlternateState();
    void ExclusiveState_Tree(const QString& text);
    void ExclusiveState_Position();
    void InternalDelete(UndoRedo* group, int from, int to);
    void DeleteToEnd(UndoRedo* group, int from);
    void CheckLimitSize(UndoRedo* group);
    bool GetUndoPosition(const UndoRedo* group, unsigned& groupId, int& index) const;
    bool GetRedoPosition(const UndoRedo* group, unsigned& groupId, int& index) const;

    // The part of SetPosition that leaves and enters groups.
    bool ChangeGroup(unsigned groupId, int index);
    // Leaving a group: the history returns to the copy saved when the group was made or
    // entered, with its parent (parentId) active at the position it then had; fatalFormat
    // (group id, position) reports a position the parent no longer has. group is read first:
    // replacing the structure may destroy it.
    void RestoreSavedTree(sState& current, const UndoRedo& group, unsigned parentId, const char* fatalFormat);
    // The parent of a group of the current structure: along the active path, else searched.
    UndoRedo* FindParent(const UndoRedo* group, int& index) const;
    int LivePosition() const;

    int maxSize_ = -1;
    sState states_[2];
    int current_ = 0;
    bool flipUndoes_ = true;
    bool inTransaction_ = false;
    UndoRedo::DataHolder pending_;
};

} // namespace Tavno::Document
