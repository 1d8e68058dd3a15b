/*
 * Answers queries about one layer and the groups around it in a single tree walk. TargetVisitor
 * calls AtTarget once on the match and sets stop, after which the exits of the enclosing groups
 * arrive as AtAncestor. A target group is therefore never reported as its own ancestor.
 */
#include "document/LayerQueryVisitors.h"

#include "document/LayerGroup.h"

namespace Tavno::Document::Helpers {

void TargetVisitor::UnhandledVisit(const Layer* layer)
{
    // Groups arrive here on exit: after the target has set stop, only its ancestors do.
    if (stop) {
        if (layer->LayerType() == LT_Group)
            AtAncestor(static_cast<const LayerGroup*>(layer));
        return;
    }
    if (layer->Id() == target) {
        AtTarget(layer);
        stop = true;
    }
}

void CalcTotalLocks::AtTarget(const Layer* layer)
{
    own |= layer->Locks();
}

void CalcTotalLocks::AtAncestor(const LayerGroup* group)
{
    // Ancestors arrive innermost first, so the first one is the direct parent, possibly the root.
    if (!parent)
        parent = group;
    if (group->Id() != 0)
        inherited |= group->Locks();
}

void CalcTotalVisible::AtTarget(const Layer* layer)
{
    visible = layer->IsCommonVisible();
}

void CalcTotalVisible::AtAncestor(const LayerGroup* group)
{
    if (group->Id() != 0 && !group->IsCommonVisible())
        hiddenByAncestor = true;
}

void GetPathToLayerVisitor::AtAncestor(const LayerGroup* group)
{
    if (group->Id() != 0)
        path.push_back(group->Id());
}

void GetParentsToLayerVisitor::AtAncestor(const LayerGroup* group)
{
    parents.push_back(group);
}

} // namespace Tavno::Document::Helpers
