#pragma once

// The visitors behind the tree queries of a document state. All walk groups on exit, first to
// last, and stop at the target (a layer or group): while the walk unwinds they see exactly
// the target's enclosing groups, innermost first.

#include "document/LayerTypes.h"
#include "document/LayerVisitor.h"

#include <vector>

namespace Tavno::Document::Helpers {

class TargetVisitor : public LayerVisitor {
public:
    explicit TargetVisitor(unsigned target) : LayerVisitor(false, true), target(target) {}

    void UnhandledVisit(const Layer* layer) override;

    bool found() const { return stop; }

    unsigned target;

protected:
    virtual void AtTarget(const Layer* layer) = 0;
    virtual void AtAncestor(const LayerGroup* group) = 0;
};

// Own and inherited lock bits (the root's do not count) and the direct parent.
class CalcTotalLocks : public TargetVisitor {
public:
    using TargetVisitor::TargetVisitor;

    LayerLocks own;
    LayerLocks inherited;
    const LayerGroup* parent = nullptr;

protected:
    void AtTarget(const Layer* layer) override;
    void AtAncestor(const LayerGroup* group) override;
};

// The target's visible bit and whether an enclosing group other than the root hides it.
class CalcTotalVisible : public TargetVisitor {
public:
    using TargetVisitor::TargetVisitor;

    bool visible = false;
    bool hiddenByAncestor = false;

protected:
    void AtTarget(const Layer* layer) override;
    void AtAncestor(const LayerGroup* group) override;
};

// Ids of the enclosing groups, the root excluded, innermost first.
class GetPathToLayerVisitor : public TargetVisitor {
public:
    using TargetVisitor::TargetVisitor;

    std::vector<unsigned> path;

protected:
    void AtTarget(const Layer*) override {}
    void AtAncestor(const LayerGroup* group) override;
};

// The enclosing groups, the root included, innermost first.
class GetParentsToLayerVisitor : public TargetVisitor {
public:
    using TargetVisitor::TargetVisitor;

    std::vector<const LayerGroup*> parents;

protected:
    void AtTarget(const Layer*) override {}
    void AtAncestor(const LayerGroup* group) override;
};

} // namespace Tavno::Document::Helpers
