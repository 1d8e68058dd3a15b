// The history panel's tree: its model of the active group, the items built and updated from
// it, their numbering, the current item, and moving the history by selecting an item.
#include "app/style/StyleIconEngine.h"
#include "document/history/HistoryText.h"
#include "document/history/UndoRedo.h"
#include "document/ui/HistoryComponent.h"
#include "document/ui/HistoryDelegate.h"
#include "document/workspace/WorkSpace.h"

#include "ui_HistoryComponent.h"

#include <QApplication>
#include <QTimer>

namespace Tavno::GUI {

using Tavno::Document::HistoryText;
using Tavno::Document::UndoRedo;

namespace {

// HistoryDelegate.cpp repeats 33, 35 and 36 by value, so renumbering here alone would break the
// painting.
constexpr int kStateRole = Qt::UserRole; // 32
constexpr int kFlatIndexRole = 33;
constexpr int kLastFlatIndexRole = 34;
constexpr int kChildCountRole = 35;
constexpr int kStepRole = 36;

// An entry holding a nested group is ruled out by its group id even when that group is still
// empty.
bool isPlainStep(const HistoryComponent::UndoState& s)
{
    return s.nestedGroupId == 0 && s.children.empty() && s.kind == UndoRedo::htStep;
}

// Binds an item to its state, for new items and for kept ones that move to a rebuilt state. The
// item stores a bare address, so the vector holding the state must not grow or shrink while the
// item uses it. A group without entries shows 0, whereas a plain entry gets an invalid value,
// which also removes an earlier count. Only snapshots can be renamed in place.
void setStateData(QTreeWidgetItem* item, HistoryComponent::UndoState& state)
{
    item->setData(0, kStateRole, QVariant::fromValue<void*>(&state));
    if (state.nestedGroupId != 0 || !state.children.empty())
        item->setData(0, kChildCountRole, int(state.children.size()));
    else
        item->setData(0, kChildCountRole, QVariant());
    item->setData(0, kStepRole, state.kind == UndoRedo::htStep ? 1 : 0);
    Qt::ItemFlags flags = item->flags();
    if (state.kind == UndoRedo::htSnapshot)
        flags |= Qt::ItemIsEditable;
    else
        flags &= ~Qt::ItemIsEditable;
    item->setFlags(flags);
}

} // namespace

HistoryComponent::UndoState* HistoryComponent::Item2State(const QTreeWidgetItem* item, int column)
{
    if (!item)
        return nullptr;
    const QVariant value = item->data(column, kStateRole);
    if (!value.isValid())
        return nullptr;
    return static_cast<UndoState*>(value.value<void*>());
}

// Mirrors a group entry by entry and recurses into nested groups. An entry keeps the id of the
// group it lies in and its place there, and this pair is what SetUndoPosition later receives;
// nestedGroupId names the group it contains, 0 for none.
void HistoryComponent::UndoRedo2State(const UndoRedo& group, UndoState& state)
{
    state.children.clear();
    const std::vector<UndoRedo::DataHolder>& entries = group.Entries();
    state.children.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const UndoRedo::DataHolder& e = entries[i];
        UndoState child;
        child.kind = e.type;
        child.groupId = group.Id();
        child.nestedGroupId = e.group ? e.group->Id() : 0u;
        child.index = int(i);
        child.document = e.document.get();
        child.iconName = e.infoText;
        child.text = e.undoText;
        // Marks the state as not yet shown; UpdateTree claims such states for existing items or
        // creates new ones.
        child.hasItem = false;
        if (e.group)
            UndoRedo2State(*e.group, child);
        state.children.push_back(std::move(child));
    }
    if (group.Id() != 0)
        return;

    // Runs of three or more equal plain steps in the root become one run state.
    std::vector<UndoState>& list = state.children;
    std::size_t i = 0;
    while (i + 1 < list.size()) {
        if (!isPlainStep(list[i])) {
            ++i;
            continue;
        }
        // Texts A, A, A, B at places 4 to 7: end stops at 3, so the first three become a run with
        // children 4, 5 and 6, and the list shrinks to run, B. With only A, A before B, end - i is
        // 2 and both stay single.
        std::size_t end = i + 1;
        while (end < list.size() && list[end].nestedGroupId == 0 && list[end].children.empty() &&
               list[end].kind == list[i].kind && list[end].text == list[i].text)
            ++end;
        if (end - i < 3) {
            ++i;
            continue;
        }
        UndoState run;
        run.kind = list[i].kind;
        run.groupId = list[i].groupId;
        run.iconName = list[i].iconName;
        run.text = list[i].text;
        // A run has no place of its own in the group, so -3 stands in for one; its members keep
        // their real indexes.
        run.index = -3;
        run.document = nullptr;
        run.hasItem = false;
        for (std::size_t k = i; k < end; ++k) {
            UndoState member;
            member.kind = list[k].kind;
            member.groupId = list[k].groupId;
            member.nestedGroupId = list[k].nestedGroupId;
            member.index = list[k].index;
            member.document = list[k].document;
            member.text = list[k].text;
            member.hasItem = false;
            run.children.push_back(std::move(member));
        }
        list[i] = std::move(run);
        // The run already fills slot i, so only the other members go, from i + 1 up to but not
        // including end.
        list.erase(list.begin() + std::ptrdiff_t(i) + 1, list.begin() + std::ptrdiff_t(end));
        ++i;
    }
}

// The item is filled before it enters the tree. A negative index appends. Children are left to the
// caller.
QTreeWidgetItem* HistoryComponent::CreateTreeItem(UndoState& state, QTreeWidgetItem* parent, int index)
{
    auto* item = new QTreeWidgetItem(0);
    state.hasItem = true;
    // Checkpoint names are the user's and never translated.
    const QString text = state.kind == UndoRedo::htSnapshot ? state.text : HistoryText::Display(state.text);
    item->setData(0, Qt::DecorationRole, Tavno::Style::iconByPrefix(state.iconName));
    item->setData(0, Qt::DisplayRole, text);
    setStateData(item, state);
    if (index < 0)
        parent->addChild(item);
    else
        parent->insertChild(index, item);
    return item;
}

void HistoryComponent::ConstructTree(UndoState& state, QTreeWidgetItem* parent)
{
    for (UndoState& child : state.children) {
        QTreeWidgetItem* item = CreateTreeItem(child, parent, -1);
        ConstructTree(child, item);
    }
}

// Fits the existing items to a freshly built model, which keeps their expansion. The first pass
// pairs items with equal states and deletes the rest; the second creates items for states left
// over. The old states must still be alive, as the items are compared through them. A run growing
// from 3 to 4 steps keeps its item and gains a child, but two single steps that become a run of 3
// lose their items to a new run item.
void HistoryComponent::UpdateTree(UndoState& state, QTreeWidgetItem* parent)
{
    for (int i = 0; i < parent->childCount();) {
        QTreeWidgetItem* item = parent->child(i);
        const UndoState* old = Item2State(item, 0);
        UndoState* match = nullptr;
        if (old) {
            for (UndoState& candidate : state.children) {
                // hasItem stops two items from claiming the same state when the entries look
                // alike.
                if (!candidate.hasItem && candidate.document == old->document && candidate.kind == old->kind &&
                    candidate.groupId == old->groupId && candidate.nestedGroupId == old->nestedGroupId &&
                    candidate.index == old->index && candidate.text == old->text) {
                    match = &candidate;
                    break;
                }
            }
        }
        if (!match) {
            forgetItem(item);
            // i stays put, because the next sibling moves into the freed place.
            delete parent->takeChild(i);
            continue;
        }
        match->hasItem = true;
        // Repoints the item from the old state to the new one; its children still point at old
        // states until the recursion below reaches them.
        setStateData(item, *match);
        UpdateTree(*match, item);
        ++i;
    }

    auto itemOf = [parent](const UndoState* wanted) -> int {
        for (int k = 0; k < parent->childCount(); ++k)
            if (Item2State(parent->child(k), 0) == wanted)
                return k;
        return -1;
    };
    for (std::size_t k = 0; k < state.children.size(); ++k) {
        UndoState& child = state.children[k];
        if (child.hasItem)
            continue;
        int at = 0;
        if (k > 0) {
            // States are handled in order, so the previous one has its item by now. If that item
            // is at row 1, the new one goes in at row 2.
            const int before = itemOf(&state.children[k - 1]);
            at = before < 0 ? -1 : before + 1;
        }
        QTreeWidgetItem* item = CreateTreeItem(child, parent, at);
        if (!child.children.empty())
            ConstructTree(child, item);
    }
}

// Numbers the items in display order, parents before children. For A with two children followed by
// B, A gets 1 with last index 3, the children 2 and 3, and B gets 4 for both.
void HistoryComponent::FillFlatIndex(QTreeWidgetItem* item, int& counter)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        ++counter;
        child->setData(0, kFlatIndexRole, counter);
        if (child->childCount() == 0) {
            child->setData(0, kLastFlatIndexRole, counter);
        } else {
            FillFlatIndex(child, counter);
            child->setData(0, kLastFlatIndexRole, counter);
        }
    }
}

QTreeWidgetItem* HistoryComponent::FindActiveTreeItem(const UndoRedo& group, QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        const UndoState* state = Item2State(child, 0);
        if (!state)
            continue;
        // Indexes repeat from group to group, so the group id must match too. A run does not match
        // with its -3; the search goes on to its members.
        if (state->groupId == group.Id() && state->index == group.Position())
            return child;
        if (!state->children.empty())
            if (QTreeWidgetItem* found = FindActiveTreeItem(group, child))
                return found;
    }
    return nullptr;
}

void HistoryComponent::UpdateActiveFlatIndex(QTreeWidgetItem* item)
{
    const int flat = item->data(0, kFlatIndexRole).toInt();
    const int last = item->data(0, kLastFlatIndexRole).toInt();
    // Taking the end of the subtree counts everything inside a selected group or run as done: with
    // A at 1 and its last index 3, redo starts at 4.
    m_Delegate->SetActiveFlatIndex(std::uint32_t(qMax(flat, last)));
    m_Ui->treeHistory->viewport()->update();
}

void HistoryComponent::FillTree()
{
    QTreeWidget* tree = m_Ui->treeHistory;
    const UndoRedo* active = activeGroup();
    if (!active) {
        clearTree();
        m_Root.children.clear();
        return;
    }
    // While this is above zero the current-item handler returns at once, so rebuilding rows cannot
    // move the history.
    ++m_Updating;
    bool updated = false;
    // Updating needs both old states and items. An emptied m_Root forces the full rebuild below.
    if (!m_Root.children.empty() && tree->topLevelItemCount() > 0) {
        // The old states stay alive until the items that point at them are updated.
        UndoState old = std::move(m_Root);
        m_Root = UndoState();
        UndoRedo2State(*active, m_Root);
        if (m_Root.children.empty()) {
            m_KeepExpanded = nullptr;
            tree->clear();
            --m_Updating;
            return;
        }
        UpdateTree(m_Root, tree->invisibleRootItem());
        updated = true;
    } else {
        m_KeepExpanded = nullptr;
        tree->clear();
        m_Root.children.clear();
        UndoRedo2State(*active, m_Root);
        ConstructTree(m_Root, tree->invisibleRootItem());
    }
    --m_Updating;

    int counter = 0;
    FillFlatIndex(tree->invisibleRootItem(), counter);
    QTreeWidgetItem* current = FindActiveTreeItem(*active, tree->invisibleRootItem());
    if (!current) {
        ++m_Updating;
        tree->setCurrentItem(nullptr);
        --m_Updating;
        return;
    }
    if (updated) {
        QTreeWidgetItem* top = current;
        while (top->parent())
            top = top->parent();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = tree->topLevelItem(i);
            if (item != top && item->isExpanded())
                item->setExpanded(false);
        }
    }
    // The guard is down again here, but the item already stands for the active position, so the
    // handler finds nothing to move.
    tree->setCurrentItem(current);
    tree->scrollToItem(current);
    UpdateActiveFlatIndex(current);
}

void HistoryComponent::on_treeHistory_currentItemChanged(QTreeWidgetItem* item, QTreeWidgetItem*)
{
    if (!m_WS || m_WS->InTransaction() || m_Updating > 0)
        return;
    const UndoState* state = Item2State(item, 0);
    if (!state)
        return;
    const UndoState* target = state;
    if (state->index == -3) {
        m_Ui->bnCollapse->setEnabled(true);
        // Choosing a run goes to its last step: for members 4, 5 and 6 the target is 6.
        if (!state->children.empty())
            target = &state->children.back();
    }
    const UndoRedo* active = activeGroup();
    if (!active)
        return;
    // Copied: the move below may replace the states.
    const unsigned groupId = target->groupId;
    const int index = target->index;
    if (groupId == active->Id()) {
        if (index == active->Position())
            return;
        m_PendingGroup = groupId;
        m_PendingIndex = index;
        busy([this, groupId, index] { m_WS->SetUndoPosition(groupId, index); });
        resetPending();
        UpdateActiveFlatIndex(item);
        m_KeepExpanded = item;
        // Runs from the event loop, once this signal handler has returned. If the item is deleted
        // through UpdateTree before that, forgetItem clears the pointer.
        QTimer::singleShot(0, this, &HistoryComponent::CollapseOthers);
        return;
    }
    // A state inside a nested group: the next notification rebuilds every item.
    m_Root.children.clear();
    m_WS->SetUndoPosition(groupId, index);
    // Not rebuilt (hidden, or nothing announced): no item may keep pointing at the old states.
    if (m_Root.children.empty())
        clearTree();
    QTimer::singleShot(0, this, &HistoryComponent::SyncCurrentItem);
}

void HistoryComponent::SyncCurrentItem()
{
    const UndoRedo* active = activeGroup();
    QTreeWidget* tree = m_Ui->treeHistory;
    if (!active || !isVisible())
        return;
    QTreeWidgetItem* item = FindActiveTreeItem(*active, tree->invisibleRootItem());
    if (!item || tree->currentItem() == item)
        return;
    // Only the selection is brought in line with the history, so the handler is held off.
    ++m_Updating;
    tree->setCurrentItem(item);
    --m_Updating;
    tree->scrollToItem(item);
    UpdateActiveFlatIndex(item);
}

void HistoryComponent::CollapseOthers()
{
    QTreeWidget* tree = m_Ui->treeHistory;
    QTreeWidgetItem* item = m_KeepExpanded;
    // Taken once: a second queued call finds null and just repaints.
    m_KeepExpanded = nullptr;
    if (item) {
        QTreeWidgetItem* top = item;
        while (top->parent())
            top = top->parent();
        bool collapsed = false;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* other = tree->topLevelItem(i);
            if (other != top && other->isExpanded()) {
                other->setExpanded(false);
                collapsed = true;
            }
        }
        // Collapsing rows above shifts the kept item, so it is brought back into view.
        if (collapsed)
            tree->scrollToItem(item);
    }
    tree->viewport()->update();
}

void HistoryComponent::forgetItem(QTreeWidgetItem* going)
{
    // Deleting an item deletes its descendants as well, so the walk goes from the kept item up
    // through its ancestors and clears the pointer if any of them is going.
    for (QTreeWidgetItem* i = m_KeepExpanded; i; i = i->parent())
        if (i == going) {
            m_KeepExpanded = nullptr;
            return;
        }
}

} // namespace Tavno::GUI
