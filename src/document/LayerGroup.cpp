/*
 * Keeps the ordered child list of a group and answers questions about the tree below it, mostly by
 * recursing into children that are groups. Copies of a group share their children, so reading goes
 * through GetChild and writing through rwGetChild, which first detaches the groups on the way
 * down. Null entries in the list are skipped by the searches and walks. Accept drives the visitors
 * and still reports the exit of each entered group after a stop, which lets a query collect the
 * enclosing groups.
 */
#include "document/LayerGroup.h"

#include "document/LayerVisitor.h"

#include <utility>

namespace Tavno::Document {

LayerGroup::LayerGroup()
{
    setObjectName(QStringLiteral("LayerGroup"));
}

LayerGroup::LayerGroup(const LayerGroup& other) : Layer(other), children_(other.children_) {}

LayerGroup::~LayerGroup() = default;

Scriptable* LayerGroup::Clone() const
{
    return new LayerGroup(*this);
}

void LayerGroup::swap(LayerGroup& other)
{
    Layer::swap(other);
    children_.swap(other.children_);
}

int LayerGroup::AddChild(const shared_ptr<Layer>& layer, unsigned refId, eInsertMode mode)
{
    // With children 5, 7, 9 and refId 7, IM_Above gives position 1 and the other mode position 2.
    // An unknown refId leaves 0, the top.
    std::size_t pos = 0;
    if (refId != 0) {
        for (std::size_t i = 0; i < children_.size(); ++i) {
            if (children_[i] && children_[i]->Id() == refId) {
                pos = mode == IM_Above ? i : i + 1;
                break;
            }
        }
    }
    children_.insert(children_.begin() + std::ptrdiff_t(pos), layer);
    return int(pos);
}

shared_ptr<Layer> LayerGroup::UnlinkChild(unsigned id)
{
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (*it && (*it)->Id() == id) {
            // Moved out before the erase, which destroys the slot and invalidates the iterator.
            shared_ptr<Layer> child = std::move(*it);
            children_.erase(it);
            return child;
        }
    }
    return shared_ptr<Layer>();
}

bool LayerGroup::HasLockedChildren(LayerLocks flags) const
{
    for (const shared_ptr<Layer>& child : children_) {
        if (!child)
            continue;
        if (child->Locks() & flags)
            return true;
        if (child->LayerType() == LT_Group && static_cast<const LayerGroup*>(child.get())->HasLockedChildren(flags))
            return true;
    }
    return false;
}

bool LayerGroup::HasManyLayers() const
{
    if (children_.empty())
        return false;
    if (children_.size() >= 2)
        return true;
    // A single child group counts as soon as its own list has an entry, even if that entry is
    // itself an empty group.
    const shared_ptr<Layer>& only = children_.front();
    if (!only || only->LayerType() != LT_Group)
        return false;
    return !static_cast<const LayerGroup*>(only.get())->Children().empty();
}

Detail::RectT<int> LayerGroup::ChildrenOpacityBounds() const
{
    Detail::RectT<int> all(0, 0, 0, 0);
    for (const shared_ptr<Layer>& child : children_) {
        if (!child || !child->IsVisible())
            continue;
        const Detail::RectT<int> b = child->LayerType() == LT_Group
                                         ? static_cast<const LayerGroup*>(child.get())->ChildrenOpacityBounds()
                                         : child->OpacityBounds();
        // Child offsets are in document coordinates, not relative to the group, so the union is
        // built there and the group's offset is taken off once at the end. A child at (30,5) with
        // bounds (0,0,20,20) gives (30,5,50,25); in a group at (10,0) the result is (20,5,40,25).
        all = all | b.translated(child->Offset());
    }
    if (all.isEmpty())
        return Detail::RectT<int>(0, 0, 0, 0);
    return all.translated(-offset_.x, -offset_.y);
}

bool LayerGroup::IsVisible() const
{
    if (!Layer::IsVisible())
        return false;
    // The call is virtual, so a nested group counts only if it has a visible child in turn.
    for (const shared_ptr<Layer>& child : children_)
        if (child && child->IsVisible())
            return true;
    return false;
}

void LayerGroup::DoOpacityBounds(const Detail::RectT<int>*) const
{
    SetOpacityBounds(Detail::RectT<int>(0, 0, 0, 0), true);
}

const shared_ptr<Layer>& LayerGroup::GetChild(unsigned id) const
{
    for (const shared_ptr<Layer>& child : children_) {
        if (!child)
            continue;
        if (child->Id() == id)
            return child;
        const shared_ptr<Layer>& found = child->GetChild(id);
        if (found)
            return found;
    }
    return emptyChild();
}

shared_ptr<Layer>& LayerGroup::rwGetChild(unsigned id)
{
    // One depth-first walk finds the way down; searching each group's subtree again below it
    // would cost the tree's size once per level, for every layer a reader adds.
    std::vector<std::pair<const LayerGroup*, std::size_t>> way{{this, 0}};
    bool found = false;
    // Each entry of way is a group and the index being looked at in it. Finishing a group pops it
    // and advances its parent; a match leaves the index in place, so way then spells the path. The
    // bindings group and next dangle after a pop or an append, so neither is used after one in the
    // same round.
    while (!way.empty() && !found) {
        auto& [group, next] = way.back();
        if (next >= group->children_.size()) {
            way.pop_back();
            if (!way.empty())
                ++way.back().second;
            continue;
        }
        const shared_ptr<Layer>& child = group->children_[next];
        if (child && child->Id() == id)
            found = true;
        else if (child && child->LayerType() == LT_Group)
            way.emplace_back(static_cast<const LayerGroup*>(child.get()), 0);
        else
            ++next;
    }
    if (!found)
        return emptyChild();
    // The same way on the exclusive copies: a copy keeps its children's order.
    LayerGroup* group = this;
    // Works from the top down, because copying a group makes its children shared again. For C in
    // root [A, G] with G [B, C], way is (root,1), (G,1): G is made exclusive and entry 1 of it is
    // returned, while A and B stay shared. This group itself is not detached here.
    for (std::size_t level = 0; level + 1 < way.size(); ++level) {
        shared_ptr<Layer>& child = group->children_[way[level].second];
        child.ExclusiveData();
        group = static_cast<LayerGroup*>(child.get());
    }
    return group->children_[way.back().second];
}

void LayerGroup::Accept(LayerVisitor* visitor) const
{
    if (visitor->stop)
        return;
    visitor->EnterLayerGroup(this);
    const std::size_t n = children_.size();
    for (std::size_t k = 0; k < n && !visitor->stop; ++k) {
        const shared_ptr<Layer>& child = children_[visitor->forward ? k : n - 1 - k];
        if (child)
            child->Accept(visitor);
    }
    // Also runs when a child has set stop; TargetVisitor relies on it to see the ancestors,
    // innermost first.
    visitor->ExitLayerGroup(this);
}

} // namespace Tavno::Document
