#pragma once

#include "core/matrix/ReservedArray.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"
#include "engine/step1/Side.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The solve's copy of the region graph: regions by their place in the list, each region's edges
// (arcs) one after the other in chain order. The exact cut is found from it, and hole removal
// given it works on its trees instead of the regions.
class CompactGraph {
public:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    // The largest arc or region count the indices can hold beside the marks.
    static constexpr std::uint64_t kMaxCount = 0xfffffff0u;

    // An arc and its twin are the two directions of one pair: the twin goes back to the region
    // and names the arc as its twin. Any other arc (far region outside the list, twin in no
    // chain or not naming it) has no twin here and stands for nothing in the cut.
    struct Arc {
        std::uint32_t far;  // kNone: no far region in the list
        std::uint32_t twin; // kNone: no pair
        float capacity;
        float back; // the twin's capacity
    };
    // A region's link as the energy left it, and what the solve decided.
    struct Region {
        float terminalCapacity;
        Side terminal;
        std::uint8_t persistent;
        ParentKind parentKind;
        Side tree;
        std::uint32_t parent; // the arc to the parent (ParentKind::Linked), else kNone
    };

    bool paired(std::uint64_t a) const { return arcs[a].twin != kNone; }

    // Hundreds of megabytes at 24 MP: kept with their pages for the stages after the solve.
    template <class T>
    using Array = Tavno::ReservedArray<T>;
    template <class T>
    static Array<T> makeArray(std::size_t n)
    {
        return Tavno::makeReservedArray<T>(n);
    }

    // Filled by the copy (arrays left uninitialised: the parallel copy touches them first).
    std::uint32_t count = 0;
    Array<std::uint32_t> first; // count + 1
    Array<Region> regions;
    Array<MattecoreStep1::SegmentNode*> nodes;
    std::uint64_t arcCount = 0;
    Array<Arc> arcs;
    // The edge of every arc, while the copy is made (null after).
    Array<MattecoreStep1::SegmentEdge*> edges;
    // With the regions' map: every region's place in the picture, a cell of 2^kCellShift pixels
    // square numbered row by row (cellsWide a row), the least that holds one of its pixels; null
    // without a map, for a picture of more than kMostCells cells a side, and once the search's
    // graph is made.
    static constexpr int kCellShift = 4;
    static constexpr std::uint32_t kMostCells = 1u << 15;
    Array<std::uint32_t> cell;
    std::uint32_t cellsWide = 0, cellsHigh = 0;
    // The regions' edges went after the copy: this is the only graph of them left.
    bool onlyGraph = false;
    // The sum of what a cut can pay, every capacity as CutReduction::scaleTerm counts it: the
    // links of the regions not fixed to a side and the paired arcs. Summed by the copy, which
    // reads every arc anyway, so that the reduction need not read them all once more for it.
    unsigned __int128 capacitySum = 0;
    bool capacitySumKnown = false;

    // Whether this is a copy of that list as it stands.
    bool describes(const MattecoreStep1::RegionList& list) const
    {
        return nodes && count == list.size() && (count == 0 || nodes[0] == &list.front());
    }

    CompactGraph() = default;
    CompactGraph(const CompactGraph&) = delete;
    CompactGraph& operator=(const CompactGraph&) = delete;
};
