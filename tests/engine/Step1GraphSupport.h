#pragma once

// Hand-built region graphs for the solver, hole and energy tests.

#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include <vector>

namespace Step1Test {

struct Graph {
    MattecoreStep1::RegionList regions;
    MattecoreStep1::EdgeList edges;
    std::vector<MattecoreStep1::SegmentNode*> nodes;

    // n regions, all fields zero, in list order.
    explicit Graph(int n)
    {
        for (int i = 0; i < n; ++i)
            nodes.push_back(&regions.emplace_back());
    }
    MattecoreStep1::SegmentNode& operator[](int i) { return *nodes[std::size_t(i)]; }

    // Joins a and b as the edge gathering does: a's edge and its twin, each pushed at the
    // front of its owner's chain. Returns a's edge.
    MattecoreStep1::SegmentEdge* join(int a, int b, float capacity)
    {
        MattecoreStep1::SegmentEdge* e1 = &edges.emplace_back();
        MattecoreStep1::SegmentEdge* e2 = &edges.emplace_back();
        MattecoreStep1::SegmentNode* na = nodes[std::size_t(a)];
        MattecoreStep1::SegmentNode* nb = nodes[std::size_t(b)];
        *e1 = {nb, capacity, 0, na->edges, e2};
        *e2 = {na, capacity, 0, nb->edges, e1};
        na->edges = e1;
        nb->edges = e2;
        return e1;
    }

    // A region linked to a terminal (1 drop, 2 keep) as the energy does.
    void link(int i, int terminal, float capacity)
    {
        (*this)[i].terminal = terminal;
        (*this)[i].tree = terminal;
        (*this)[i].terminalCapacity = capacity;
    }
    // A region under strokes, as the persistent marking leaves it.
    void stroke(int i, int terminal)
    {
        link(i, terminal, 1e12f);
        (*this)[i].persistent = 1;
        (*this)[i].parentKind = 2;
    }

    std::vector<int> trees() const
    {
        std::vector<int> t;
        for (const MattecoreStep1::SegmentNode* n : nodes)
            t.push_back(n->tree);
        return t;
    }
};

} // namespace Step1Test
