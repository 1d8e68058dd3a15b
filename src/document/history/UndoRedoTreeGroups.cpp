// Isolation groups of the undo/redo tree: nested history groups that gather the steps made
// while, for example, one tool or filter is open, and end by keeping or discarding them.
#include "document/history/UndoRedoTree.h"

#include "document/DocumentData.h"
#include "document/MetaDataSection.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QtGlobal>

#include <atomic>

namespace Tavno::Document {

namespace {

const char* const kEndGroupText = QT_TRANSLATE_NOOP("UndoRedo", "End Group");
const char* const kDeleteStatesText = QT_TRANSLATE_NOOP("UndoRedo", "Delete States");

// Ids of isolation groups: one counter for the whole process, so that an id never names two
// groups, even in different work spaces.
std::atomic<unsigned> g_lastGroupId{0};

// Tools and filters keep their temporary data in "/TMP" sub-sections with these prefixes;
// the result of a kept group does not carry it on.
void dropToolSections(shared_ptr<DocumentData>& document)
{
    if (!document)
        return;
    const shared_ptr<MetaDataSection>& temporary = document->MetaData_GetSection("/TMP");
    if (!temporary)
        return;
    QList<QByteArray> names;
    for (const shared_ptr<MetaDataSection>& section : temporary->Subsections()) {
        if (section && (section->Name().startsWith("TOOL_") || section->Name().startsWith("FILTER_")))
            names.append(section->Name());
    }
    if (names.isEmpty())
        return;
    document.ExclusiveData();
    for (const QByteArray& name : names)
        document->MetaData_DeleteSection(QByteArray("/TMP/" + name).constData());
}

} // namespace

unsigned UndoRedoTree::CreateIsolationGroup(const QString& undoText, const QString& infoText, const char* tag,
                                            UndoRedo::eIsolationSyncMode syncMode)
{
    const UndoRedo::ptr_t group(new UndoRedo);
    group->id_ = ++g_lastGroupId;
    group->tag_ = QString::fromUtf8(tag ? tag : "");
    group->syncMode_ = syncMode;
    group->initDocument_ = ActualDocument();
    group->savedParentPosition_ = LivePosition();
    group->savedTree_ = states_[current_].root->CloneTree();

    ExclusiveState_Tree(undoText);
    sState& current = states_[current_];
    UndoRedo* active = ActiveGroup(current);
    DeleteToEnd(active, active->position_ + 1);
    CheckLimitSize(active);
    active->entries_.emplace_back(group->initDocument_, undoText, infoText, group);
    active->position_ = int(active->entries_.size()) - 1;

    current.activeGroupId = group->id_;
    current.recordedPosition = -2;
    if (syncMode == UndoRedo::ismSavedResult)
        states_[1 - current_] = current;
    return group->id_;
}

void UndoRedoTree::EndIsolationGroup(unsigned id, bool keep)
{
    ExclusiveState_Tree(QString::fromLatin1(kEndGroupText));
    sState& current = states_[current_];
    std::vector<UndoRedo*> path;
    GetActivePath(path);
    const int n = int(path.size());
    int k = -1;
    if (n > 0 && path.back()->id_ == id) {
        k = n - 1;
    } else {
        for (int j = 0; j < n; ++j) {
            if (path[std::size_t(j)]->id_ == id) {
                k = j;
                break;
            }
        }
    }
    if (k <= 0)
        qFatal("Attempt ending not active isolation group: %d\n", int(id));
    current.recordedPosition = -2;
    UndoRedo* ended = path[std::size_t(k)];
    const UndoRedo::eIsolationSyncMode mode = ended->syncMode_;

    if (keep) {
        // From the innermost group out to the one ended, each group's result goes into the
        // entry of its parent that holds it.
        for (int j = n - 1; j >= k; --j) {
            UndoRedo* inner = path[std::size_t(j)];
            UndoRedo* outer = path[std::size_t(j - 1)];
            current.activeGroupId = outer->id_;
            if (inner->position_ == -1) {
                // Nothing done inside: the group's entry and everything after it go.
                DeleteToEnd(outer, outer->position_);
                continue;
            }
            inner->savedParentPosition_ = -1;
            inner->savedTree_.reset();
            const int holder = outer->NestedIndex(inner);
            outer->entries_[std::size_t(holder)].document = inner->entries_[std::size_t(inner->position_)].document;
            DeleteToEnd(inner, inner->syncMode_ == UndoRedo::ismKeepStep ? inner->position_ + 1 : inner->position_);
            UndoRedo::DataHolder& entry = outer->entries_[std::size_t(outer->NestedIndex(inner))];
            if (inner->entries_.empty() || inner->syncMode_ == UndoRedo::ismDetach)
                entry.group.reset();
            dropToolSections(entry.document);
        }
        if (mode == UndoRedo::ismSavedResult) {
            UndoRedo* root = current.root.get();
            std::vector<UndoRedo::DataHolder>& entries = root->entries_;
            if (ActiveGroup(current) == root && entries.size() == 2 && entries[0].type == UndoRedo::htOpen) {
                // A group right after the opening entry merges into it.
                entries[0].document = entries[1].document;
                entries.erase(entries.begin() + 1);
                root->initDocument_ = entries[0].document;
                root->position_ = 0;
            }
            states_[1 - current_] = current;
        }
        return;
    }

    // Discard: the history returns to the copy saved when the group was made or entered.
    RestoreSavedTree(current, *ended, path[std::size_t(k - 1)]->id_,
                     "UndoRedoTree::EndIsolationGroup: Invalid position( %d[%d] )\n");
    if (mode == UndoRedo::ismSavedResult)
        states_[1 - current_] = current;
}

void UndoRedoTree::CollapseIsolationGroup(unsigned id)
{
    const UndoRedo* group = FindGroup(id);
    if (!group || group == states_[current_].root.get())
        return;
    int index = -1;
    const UndoRedo* parent = FindParent(group, index);
    if (!parent || index < 0)
        return;
    const unsigned parentId = parent->id_;

    ExclusiveState_Tree(QString::fromLatin1(kDeleteStatesText));
    UndoRedo* copy = FindGroup(parentId);
    copy->entries_[std::size_t(index)].group.reset();
    SetPosition(parentId, index, false);
}

} // namespace Tavno::Document
