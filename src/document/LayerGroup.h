#pragma once

#include "document/Layer.h"

#include <vector>

namespace Tavno::Document {

// A layer that holds an ordered list of child layers, index 0 on top. Every document state
// has one as the root of its tree (id 0). Children are shared: a copy of a group holds the
// same child objects until a write path makes one of them exclusive.
class LayerGroup : public Layer {
    Q_OBJECT

public:
    using ChildList = std::vector<shared_ptr<Layer>>;

    LayerGroup();
    LayerGroup(const LayerGroup& other);
    ~LayerGroup() override;

    Scriptable* Clone() const override;
    void swap(LayerGroup& other);

    const ChildList& Children() const { return children_; }

    // Inserts among the direct children: at the index of the child with refId (mode 0,
    // above it) or just after it (mode 1); at index 0 (the top) when refId is 0 or no direct
    // child has it, whatever the mode. Returns the position.
    int AddChild(const shared_ptr<Layer>& layer, unsigned refId, eInsertMode mode);
    // Removes and returns the direct child with the id; empty when there is none.
    shared_ptr<Layer> UnlinkChild(unsigned id);

    // Whether any descendant's locks share a bit with flags (the group's own do not count).
    bool HasLockedChildren(LayerLocks flags) const;
    // No children: false; two or more: true; one: true only for a group that has children.
    bool HasManyLayers() const;
    // The union of the visible children's bounds, in the group's own coordinates.
    Detail::RectT<int> ChildrenOpacityBounds() const;

    eLayerType LayerType() const override { return LT_Group; }
    unsigned LayerCaps() const override { return 0; }
    // Also needs one visible child: an empty group is never visible.
    bool IsVisible() const override;
    // A group has no pixels of its own: empty, computed.
    void DoOpacityBounds(const Detail::RectT<int>* changed) const override;
    // Depth first in child order: a child's own id before its subtree. The reference is the
    // entry in the direct parent's list.
    const shared_ptr<Layer>& GetChild(unsigned id) const override;
    // The same search for writing: every group on the way to the layer is made exclusive
    // before it is searched; the layer's own entry is returned as it is, for the caller to
    // make exclusive.
    shared_ptr<Layer>& rwGetChild(unsigned id) override;
    void Accept(LayerVisitor* visitor) const override;

private:
    ChildList children_;
};

} // namespace Tavno::Document
