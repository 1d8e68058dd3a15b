#pragma once

#include "document/LayerVisitor.h"

namespace Tavno::Document::Helpers {

// Finds the group that directly holds a layer (or group). Walks groups on exit, first to
// last; the stop flag doubles as "found". After the walk from the root, parentId is the
// direct parent's id (0 for a child of the root).
class FindParentVisitor : public LayerVisitor {
public:
    explicit FindParentVisitor(unsigned target);

    void VisitLayerGroup(const LayerGroup* group) override;
    void UnhandledVisit(const Layer* layer) override;

    bool found() const { return stop; }

    unsigned target;
    unsigned parentId = 0;
};

} // namespace Tavno::Document::Helpers
