#pragma once

#include "core/base/RefCounted.h"
#include "core/base/SmartPtr.h"
#include "document/ScriptablePtr.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Tavno::Document {

class DocumentData;
class UndoRedoTree;

// One group of the history: the state it starts from, its entries (oldest first) and the
// index of the current one (-1: the starting state). An entry may hold a nested group; the
// root group has id 0, every isolation group a process-wide id of its own. Groups are shared
// between the two views of the history and the trees saved on entering a group, so the
// undo/redo tree changes their structure only on a private deep copy (CloneTree); positions
// and snapshot entries it changes in place.
class UndoRedo : public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
public:
    using ptr_t = Tavno::SmartPtr<UndoRedo>;

    enum eHolderType : std::int32_t {
        htStep = 0,     // an edit
        htOpen = 1,     // the opening entry ("Open")
        htSnapshot = 2, // a named checkpoint
        htAutoSave = 3, // the auto-save checkpoint
    };

    // What ending a group with keep does with its current step.
    enum eIsolationSyncMode : std::int32_t {
        ismKeepStep = 0, // stays inside the group
        ismDropStep = 1, // goes; the parent's entry stands for the result
        ismDetach = 2,   // goes with the whole group; the parent's entry becomes a plain step
        // Like ismDropStep; besides, no flipping across the group, no discarding from the
        // history panel, a group right after the opening entry merges into it, and the work
        // space takes the result as saved.
        ismSavedResult = 3,
    };

    // One history entry; a value, copied member by member.
    struct DataHolder {
        shared_ptr<DocumentData> document; // null only in an empty pending entry
        QString undoText;                  // shown text, with the markup of HistoryText
        QString infoText;                  // icon name
        ptr_t group;                       // nested group, null for a plain entry
        eHolderType type = htStep;

        DataHolder();
        DataHolder(const shared_ptr<DocumentData>& document, const QString& undoText, const QString& infoText,
                   eHolderType type);
        // A step that holds a nested group.
        DataHolder(const shared_ptr<DocumentData>& document, const QString& undoText, const QString& infoText,
                   const ptr_t& group);
        DataHolder(const DataHolder& other);
        DataHolder& operator=(const DataHolder& other);
        ~DataHolder();
        void swap(DataHolder& other);

        // Removes the user tag from the undo text.
        void ClearUserTag();
        // true: the text before the user tag; false: the user tag.
        static QString ParseInfoText(const QString& text, bool beforeUserTag);
    };

    UndoRedo();
    // Copies every member; documents, nested groups and the saved tree are shared.
    UndoRedo(const UndoRedo& other);
    UndoRedo& operator=(const UndoRedo&) = delete;
    ~UndoRedo() override;
    void swap(UndoRedo& other);

    // A copy of this group and, recursively, of every nested group; documents and saved
    // trees stay shared.
    ptr_t CloneTree() const;
    // This group, else the first match among the nested groups, depth first, in order.
    UndoRedo* FindGroup(unsigned id) const;
    // The group below this one whose entry holds the given group, with that entry's index;
    // null and -1 when not found.
    UndoRedo* GetParent(const UndoRedo* group, int& index) const;
    // Index of the entry whose nested group is the given one, else -1.
    int NestedIndex(const UndoRedo* group) const;
    // Accepts -1 .. count - 1 (or the current value).
    bool SetPosition(int index);

    unsigned Id() const { return id_; }
    const QString& Tag() const { return tag_; }
    eIsolationSyncMode SyncMode() const { return syncMode_; }
    const shared_ptr<DocumentData>& InitDocument() const { return initDocument_; }
    const std::vector<DataHolder>& Entries() const { return entries_; }
    // For changing entry texts in place (user tags); the structure belongs to the tree.
    std::vector<DataHolder>& rwEntries() { return entries_; }
    int Position() const { return position_; }
    const ptr_t& SavedTree() const { return savedTree_; }
    int SavedParentPosition() const { return savedParentPosition_; }

    // Splits a marked-up history text into translation context and source (see HistoryText).
    static bool ParseTranslate(const QString& text, QString& context, QString& source, int argument);

private:
    friend class UndoRedoTree;

    unsigned id_ = 0;
    QString tag_;
    eIsolationSyncMode syncMode_ = ismKeepStep;
    shared_ptr<DocumentData> initDocument_;
    std::vector<DataHolder> entries_;
    int position_ = -1;
    // The whole history as it was when this group was made or entered; null otherwise.
    ptr_t savedTree_;
    int savedParentPosition_ = -1;
};

} // namespace Tavno::Document
