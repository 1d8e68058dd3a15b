#include "document/FindParentVisitor.h"

#include "document/LayerGroup.h"

namespace Tavno::Document::Helpers {

FindParentVisitor::FindParentVisitor(unsigned target) : LayerVisitor(false, true), target(target) {}

void FindParentVisitor::UnhandledVisit(const Layer* layer)
{
    if (layer->Id() == target)
        stop = true;
}

void FindParentVisitor::VisitLayerGroup(const LayerGroup* group)
{
    if (!stop) {
        if (group->Id() == target)
            stop = true;
        return;
    }
    // Children after the target are skipped, so only its enclosing groups exit from here on,
    // innermost first. A child of the root keeps 0.
    if (parentId == 0)
        parentId = group->Id();
}

} // namespace Tavno::Document::Helpers
