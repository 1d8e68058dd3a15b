/*
 * Holds one group of the history as a tree node: entries may own nested groups, and lookups
 * recurse through them. Copying a node shares its nested groups, while CloneTree replaces them
 * with copies, so a structural change to the clone stays out of every other holder of the old
 * tree. The text functions only forward to HistoryText. Lookups return plain pointers into the
 * tree, valid while the tree that owns the group lives.
 */
#include "document/history/UndoRedo.h"

#include "document/history/HistoryText.h"

#include <utility>

namespace Tavno::Document {

UndoRedo::DataHolder::DataHolder() = default;

UndoRedo::DataHolder::DataHolder(const shared_ptr<DocumentData>& document, const QString& undoText,
                                 const QString& infoText, eHolderType type)
    : document(document), undoText(undoText), infoText(infoText), type(type)
{
}

UndoRedo::DataHolder::DataHolder(const shared_ptr<DocumentData>& document, const QString& undoText,
                                 const QString& infoText, const ptr_t& group)
    : document(document), undoText(undoText), infoText(infoText), group(group), type(htStep)
{
}

UndoRedo::DataHolder::DataHolder(const DataHolder& other) = default;
UndoRedo::DataHolder& UndoRedo::DataHolder::operator=(const DataHolder& other) = default;
UndoRedo::DataHolder::~DataHolder() = default;

void UndoRedo::DataHolder::swap(DataHolder& other)
{
    document.swap(other.document);
    undoText.swap(other.undoText);
    infoText.swap(other.infoText);
    group.swap(other.group);
    std::swap(type, other.type);
}

void UndoRedo::DataHolder::ClearUserTag()
{
    HistoryText::ClearUserTag(undoText);
}

QString UndoRedo::DataHolder::ParseInfoText(const QString& text, bool beforeUserTag)
{
    return HistoryText::ParseInfoText(text, beforeUserTag);
}

UndoRedo::UndoRedo() = default;

UndoRedo::UndoRedo(const UndoRedo& other)
    : RefCounted(other),
      id_(other.id_),
      tag_(other.tag_),
      syncMode_(other.syncMode_),
      initDocument_(other.initDocument_),
      entries_(other.entries_),
      position_(other.position_),
      savedTree_(other.savedTree_),
      savedParentPosition_(other.savedParentPosition_)
{
}

UndoRedo::~UndoRedo() = default;

void UndoRedo::swap(UndoRedo& other)
{
    std::swap(id_, other.id_);
    tag_.swap(other.tag_);
    std::swap(syncMode_, other.syncMode_);
    initDocument_.swap(other.initDocument_);
    entries_.swap(other.entries_);
    std::swap(position_, other.position_);
    savedTree_.swap(other.savedTree_);
    std::swap(savedParentPosition_, other.savedParentPosition_);
}

// The copy constructor first shares the nested groups, then each is swapped for its own clone. Ids
// are copied too, so a group can be found again in the clone by id, but not by a pointer taken
// from the old tree.
UndoRedo::ptr_t UndoRedo::CloneTree() const
{
    ptr_t copy(new UndoRedo(*this));
    for (DataHolder& entry : copy->entries_) {
        if (entry.group)
            entry.group = entry.group->CloneTree();
    }
    return copy;
}

UndoRedo* UndoRedo::FindGroup(unsigned id) const
{
    if (id_ == id)
        return const_cast<UndoRedo*>(this);
    for (const DataHolder& entry : entries_) {
        if (!entry.group)
            continue;
        if (UndoRedo* found = entry.group->FindGroup(id))
            return found;
    }
    return nullptr;
}

// A nested search that fails sets index to -1, but a hit returns at once through every level, so
// its index survives. The group this is called on is never reported as found, as only nested
// groups are compared.
UndoRedo* UndoRedo::GetParent(const UndoRedo* group, int& index) const
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const ptr_t& nested = entries_[i].group;
        if (!nested)
            continue;
        if (nested.get() == group) {
            index = int(i);
            return const_cast<UndoRedo*>(this);
        }
        if (UndoRedo* parent = nested->GetParent(group, index))
            return parent;
    }
    index = -1;
    return nullptr;
}

// Plain entries have a null group, so without this test a null argument would match the first of
// them.
int UndoRedo::NestedIndex(const UndoRedo* group) const
{
    if (!group)
        return -1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].group.get() == group)
            return int(i);
    }
    return -1;
}

// The current value is accepted before the range is looked at. With three entries the other valid
// values are -1 to 2; a refused index leaves the position alone.
bool UndoRedo::SetPosition(int index)
{
    if (index == position_)
        return true;
    if (index < -1 || index >= int(entries_.size()))
        return false;
    position_ = index;
    return true;
}

bool UndoRedo::ParseTranslate(const QString& text, QString& context, QString& source, int argument)
{
    return HistoryText::ParseTranslate(text, context, source, argument);
}

} // namespace Tavno::Document
