#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include "core/progress/ProgressData.h"

#include <QString>

#include <cstdint>

using Tavno::DataStorage::ProgressData;

namespace {

// The length of a region's chain while the edges are gathered, kept in its holeMark (hole
// removal sets that field afresh before it reads it).
std::int32_t& chainLength(MattecoreStep1::SegmentNode* n)
{
    return n->holeMark;
}

// Joins A and B unless they are joined already. Every edge has its twin, so the shorter of the
// two chains tells: a region of a large flat area borders thousands of others. Each new edge
// goes to the front of its owner's chain: the chains list neighbours in reverse order of
// discovery, the solver's scan order.
void join(MattecoreStep1::EdgeList& edges, MattecoreStep1::SegmentNode* a, MattecoreStep1::SegmentNode* b)
{
    const bool fromA = chainLength(a) <= chainLength(b);
    const MattecoreStep1::SegmentNode* other = fromA ? b : a;
    for (const MattecoreStep1::SegmentEdge* e = fromA ? a->edges : b->edges; e; e = e->nextEdge)
        if (e->node == other)
            return;
    MattecoreStep1::SegmentEdge* e1 = &edges.emplace_back();
    MattecoreStep1::SegmentEdge* e2;
    try {
        e2 = &edges.emplace_back();
    } catch (...) {
        edges.pop_back();
        throw;
    }
    e1->node = b;
    e1->capacity = 0.0f;
    e1->twin = e2;
    e1->nextEdge = a->edges;
    a->edges = e1;
    e2->node = a;
    e2->capacity = 0.0f;
    e2->twin = e1;
    e2->nextEdge = b->edges;
    b->edges = e2;
    ++chainLength(a);
    ++chainLength(b);
}

} // namespace

bool MattecoreStep1::GatherSegmentEdges(EdgeList& edges, const RegionMap& regionMap, ProgressData* progress)
{
    edges.clear();
    const int W = regionMap.width();
    const int H = regionMap.height();
    SegmentNode* const* map = regionMap.data();
    // The chains are rebuilt from nothing (they pointed into the list just emptied).
    for (std::size_t i = 0, n = regionMap.count(); i < n; ++i)
        if (map[i]) {
            map[i]->edges = nullptr;
            chainLength(map[i]) = 0;
        }
    // The chain lengths go when the gathering ends, however it ends.
    struct ClearLengths {
        const RegionMap& map;
        ~ClearLengths()
        {
            for (std::size_t i = 0, n = map.count(); i < n; ++i)
                if (map.data()[i])
                    chainLength(map.data()[i]) = 0;
        }
    } clearLengths{regionMap};
    if (progress)
        progress->setEstimate(H);
    // A pair once joined stays joined: the pairs met last above and on the left are not
    // looked up again along a border between the same two regions.
    const SegmentNode* lastAbove[2] = {nullptr, nullptr};
    const SegmentNode* lastLeft[2] = {nullptr, nullptr};
    auto fresh = [](const SegmentNode* (&last)[2], SegmentNode* a, SegmentNode* b) {
        if ((last[0] == a && last[1] == b) || (last[0] == b && last[1] == a))
            return false;
        last[0] = a;
        last[1] = b;
        return true;
    };
    try {
        for (int y = 0; y < H; ++y) {
            SegmentNode* const* row = regionMap.row(y);
            SegmentNode* const* above = y > 0 ? regionMap.row(y - 1) : nullptr;
            for (int x = 0; x < W; ++x) {
                SegmentNode* a = row[x];
                if (!a)
                    continue;
                if (above && above[x] && above[x] != a && fresh(lastAbove, a, above[x]))
                    join(edges, a, above[x]);
                if (x > 0 && row[x - 1] && row[x - 1] != a && fresh(lastLeft, a, row[x - 1]))
                    join(edges, a, row[x - 1]);
            }
            if (progress) {
                progress->incStep();
                if (progress->isCancelled())
                    return false;
            }
        }
    } catch (...) {
        SetErrMessage(QStringLiteral("Step1::GatherSegmentEdges(): Exception throwed"));
        return false;
    }
    return true;
}
