#pragma once

#include "engine/step1/CutGraph.h"
#include "engine/step1/Side.h"

#include <cstdint>
#include <memory>
#include <vector>

// A maximum flow from the drop terminal to the keep terminal of a cut graph, by augmenting
// paths along two search trees (one grown from the drop-linked nodes, one from the keep-linked
// ones, re-attaching the nodes a push cuts off), and the sides every minimum cut agrees on.
//
// A unit that is one component is searched in leaves of consecutive nodes (given the regions'
// map, the reduction puts nodes near in the picture near in the order, so that most of a leaf's
// arcs stay in it), every leaf on its own with the arcs that leave it left out, then each two neighbouring leaves together, their
// trees and flows kept and the arcs between them let in, then each two such pairs, up to the
// whole component. Each flow found on the way is a flow of the whole graph, so the last search
// ends with a maximum one; most paths are short and lie in one leaf, and the leaves of every
// unit, then the pairs, run side by side on the task scheduler's threads. Which work meets which
// is fixed by the graph, not by the threads, and the sides are those of every maximum flow.
//
// A union whose paths go far (the trees of both halves long, every path crossing the piece)
// costs the trees many times the piece's size: once its steps pass dischargeWork times the
// piece's nodes and arcs (half that where the trees of a union inside the piece gave up), or pass
// them once while its paths average more nodes than the piece is across, the union's flow is
// finished by pushes and relabels, which move the excess of many paths at once, and its trees are
// grown again from its linked nodes (never, given UINT64_MAX).
class CutSearch {
public:
    // The unions the trees may give up on: of at least this many nodes (below, a relabel over
    // the piece costs about what the trees have left to do).
    static constexpr std::uint32_t kDischargeNodes = 8192;
    static constexpr std::uint64_t kDischargeWork = 6;

    // Every node's side: Drop when the drop terminal reaches it through what is left of the
    // capacities (it is dropped in every minimum cut), Keep when it reaches the keep terminal (kept
    // in every one), None when neither (a minimum cut may put it on either side). The graph's
    // capacities and links are left as the residuals of the flow.
    static std::unique_ptr<Side[]> solve(CutGraph& g, const std::vector<CutUnit>& units,
                                         std::uint64_t dischargeWork = kDischargeWork);
};
