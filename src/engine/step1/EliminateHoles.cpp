#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include <QString>

namespace {

// The state the solver must leave every region in.
bool solvedCleanly(const MattecoreStep1::SegmentNode& n)
{
    if (n.tree == 0 || n.parentKind == 1 || n.queued || !n.edges)
        return false;
    if (n.persistent && n.parentKind != 2)
        return false;
    if (n.parentKind == 0)
        return n.parentEdge && n.parentEdge->node;
    return !n.parentEdge || !n.parentEdge->node;
}

} // namespace

// Connected groups of drop regions without a red stroke become keep; then connected groups of
// keep regions without a blue stroke become drop. Adjacency alone connects.
bool MattecoreStep1::EliminateHoles(RegionList& regions)
{
    for (const SegmentNode& n : regions) {
        if (PassesDone(1))
            return false;
        if (!solvedCleanly(n)) {
            SetErrMessage(QStringLiteral("EliminateHoles(): check failed"));
            return false;
        }
    }
    for (SegmentNode& n : regions)
        n.holeMark = n.persistent ? n.tree : 0;

    NodeQueue queue;
    for (int v = 1; v <= 2; ++v) {
        if (PassesDone(1))
            return false;
        for (SegmentNode& n : regions)
            if (n.persistent && n.tree == v)
                queue.pushFrontUnlessQueued(&n);
        while (!queue.empty()) {
            SegmentNode* a = queue.popFront();
            for (SegmentEdge* e = a->edges; e; e = e->nextEdge) {
                SegmentNode* b = e->node;
                if (b && b->tree == v && b->holeMark == 0) {
                    b->holeMark = v;
                    queue.pushBackUnlessQueued(b);
                }
            }
        }
        for (SegmentNode& n : regions)
            if (n.tree == v && n.holeMark == 0)
                n.tree = 3 - v;
    }
    return true;
}
