// The layer tree of a document state: lookups, queries, ids and insertion.
#include "document/DocumentData.h"

#include "document/FindParentVisitor.h"
#include "document/LayerQueryVisitors.h"

#include <algorithm>

namespace Tavno::Document {

namespace {

// Collects every id but 0, pre-order.
class CollectIds : public LayerVisitor {
public:
    // The root's own id, 0, is filtered out here, so MakeLayerId sees only ids that are really
    // taken.
    CollectIds() : LayerVisitor(true, true) {}
    void UnhandledVisit(const Layer* layer) override
    {
        if (layer->Id() != 0)
            ids.push_back(layer->Id());
    }
    std::vector<unsigned> ids;
};

// Erases one occurrence and keeps the order of the rest. An id that is not in the list changes
// nothing.
void removeFirst(std::vector<unsigned>& list, unsigned id)
{
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end())
        list.erase(it);
}

} // namespace

const shared_ptr<Layer>& DocumentData::GetLayer(unsigned id) const
{
    // The method returns a reference, so the empty answer has to be an object that outlives the
    // call.
    static const shared_ptr<Layer> empty;
    if (id == 0)
        return empty; // the root is not a layer of its own tree
    return root_->GetChild(id);
}

// Returns the group that directly holds the layer, found by a walk of the tree. An id of 0 or an
// unknown id gives the empty pointer, while a child of the root gives root_, so callers can tell
// "at the top level" from "not found".
const shared_ptr<LayerGroup>& DocumentData::GetParentGroup(unsigned id) const
{
    static const shared_ptr<LayerGroup> empty;
    if (id == 0)
        return empty;
    Helpers::FindParentVisitor v(id);
    root_->Accept(&v);
    if (!v.found())
        return empty;
    // The root cannot be looked up by its id, because GetLayer answers empty for 0, so it is
    // returned directly.
    if (v.parentId == 0)
        return root_;
    return Get<LayerGroup>(v.parentId);
}

void DocumentData::GetPathToLayer(unsigned id, std::vector<unsigned>& path, bool innermostFirst) const
{
    path.clear();
    if (id == 0)
        return;
    Helpers::GetPathToLayerVisitor v(id);
    root_->Accept(&v);
    if (!v.found())
        return;
    // The visitor gathers the ids from the layer outwards. Taking its vector as it stands
    // therefore gives innermost first, and the other order needs a reverse.
    path = std::move(v.path);
    if (!innermostFirst)
        std::reverse(path.begin(), path.end());
}

void DocumentData::GetParentsToLayer(unsigned id, std::vector<const LayerGroup*>& parents, bool innermostFirst) const
{
    parents.clear();
    if (id == 0)
        return;
    Helpers::GetParentsToLayerVisitor v(id);
    root_->Accept(&v);
    if (!v.found())
        return;
    parents = std::move(v.parents);
    if (!innermostFirst)
        std::reverse(parents.begin(), parents.end());
}

// Splits the locks into those that come from enclosing groups and those set on the layer itself,
// and returns the parent the visitor found. An id that is not found reports LL_All in both, so a
// caller that ignores the null result still treats the layer as fully locked.
const LayerGroup* DocumentData::DetailLayerLocks(unsigned id, LayerLocks& inherited, LayerLocks& own) const
{
    Helpers::CalcTotalLocks v(id);
    if (id != 0)
        root_->Accept(&v);
    if (!v.found()) {
        inherited = LL_All;
        own = LL_All;
        return nullptr;
    }
    inherited = v.inherited;
    own = v.own;
    return v.parent;
}

LayerLocks DocumentData::TotalLayerLocks(unsigned id) const
{
    LayerLocks inherited, own;
    DetailLayerLocks(id, inherited, own);
    return inherited | own;
}

// An unknown id counts as not visible, and so does a visible layer inside a hidden group.
bool DocumentData::IsLayerVisible(unsigned id) const
{
    if (id == 0)
        return false;
    Helpers::CalcTotalVisible v(id);
    root_->Accept(&v);
    return v.found() && v.visible && !v.hiddenByAncestor;
}

// Returns the smallest free id from 1 up. The sorted ids are followed until one lies above the
// candidate c: with 1, 2 and 5 in use, c goes 1, 2, 3 and the loop stops at 5, giving 3. An empty
// tree gives 1.
unsigned DocumentData::MakeLayerId() const
{
    CollectIds v;
    root_->Accept(&v);
    std::sort(v.ids.begin(), v.ids.end());
    unsigned c = 1;
    for (unsigned id : v.ids) {
        if (id > c)
            break;
        c = id + 1;
    }
    return c;
}

unsigned DocumentData::internalAddLayer(shared_ptr<Layer>& layer, unsigned parentId, unsigned refId, eInsertMode mode)
{
    if (!layer)
        return 0;
    // Refused before anything changes: a refused layer gets no id and does not become active.
    if (parentId != 0 && !Get<LayerGroup>(parentId)) {
        qCritical("ParentId(%d) isn't LayerGroup\n", int(parentId));
        return 0;
    }
    // A layer that already has an id keeps it. Otherwise ExclusiveData runs before SetId, so that
    // another holder of the same layer does not see its id change.
    if (layer->Id() == 0) {
        const unsigned id = MakeLayerId();
        layer.ExclusiveData();
        layer->SetId(id);
    }
    // This comes after the id is settled, so the list never records a 0 that is about to be
    // replaced. Only the first layer becomes active this way.
    if (activeLayers_.layers.empty())
        activeLayers_.layers.push_back(layer->Id());
    root_.ExclusiveData();
    if (parentId == 0) {
        root_->AddChild(layer, refId, mode);
        return layer->Id();
    }
    // The slot is a reference into the tree, so when ExclusiveData swaps in a private copy the
    // tree itself points to it. The cast relies on the Get<LayerGroup> check above.
    shared_ptr<Layer>& slot = root_->rwGetChild(parentId);
    slot.ExclusiveData();
    static_cast<LayerGroup*>(slot.get())->AddChild(layer, refId, mode);
    return layer->Id();
}

void DocumentData::NormalizeActiveLayers(ActiveLayers& active, unsigned keepId) const
{
    std::vector<unsigned>& list = active.layers;
    if (list.empty())
        return;
    if (keepId != 0) {
        // The groups around keepId leave the list first. Its parent is then no longer listed, so
        // the pass below cannot drop keepId in favour of that parent.
        for (const LayerGroup* g = GetParentGroup(keepId).get(); g && g != root_.get() && !list.empty();) {
            removeFirst(list, g->Id());
            g = GetParentGroup(g->Id()).get();
        }
    }
    // Matches are gathered first and erased afterwards. With group 2 holding group 3 holding layer
    // 4 and all three listed, both 3 and 4 are marked and 2 remains. Erasing 3 at once would hide
    // the parent of 4 and leave 4 in the list.
    std::vector<unsigned> marked;
    for (unsigned id : list) {
        const shared_ptr<LayerGroup>& parent = GetParentGroup(id);
        if (parent && parent.get() != root_.get() &&
            std::find(list.begin(), list.end(), parent->Id()) != list.end())
            marked.push_back(id);
    }
    for (unsigned id : marked)
        removeFirst(list, id);
    // Active effects belong to a single active layer, so they are dropped when the removals leave
    // none or several.
    if (list.size() != 1 && active.effectsActive) {
        active.effectsActive = false;
        active.effects.clear();
    }
}

} // namespace Tavno::Document
