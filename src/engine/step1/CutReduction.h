#pragma once

#include "engine/step1/CutGraph.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

class CompactGraph;

// Step 1's cut problem in integers, made smaller without changing which cuts are minimal: every
// region the reduction takes out, or joins to a neighbour, lies on that side, or with that
// neighbour, in every minimum cut. Integers keep every sum exact.
//
// - A stroked region is its terminal: its edges become links of its neighbours.
// - A region whose link to one terminal outweighs everything that could leave it the other way
//   lies on that terminal's side; it too becomes links of its neighbours.
// - Two regions whose pair outweighs the rest of one's capacities (both ways, its link
//   included) lie on one side: they become one node, with the sum of their links, and the pairs
//   of both to a third become one.
// The last two are repeated on the smaller graph while they take much out (on a large graph, while
// they take out a twentieth). The composites' graphs lose three regions of five; the search,
// whose cost grows faster than the graph, takes a third of its time on what is left.
class CutReduction {
public:
    static constexpr std::uint32_t kDrop = 0xffffffffu;
    static constexpr std::uint32_t kKeep = 0xfffffffeu;

    // While more nodes than this are left, the rounds go on as long as one takes out a twentieth.
    static constexpr std::uint32_t kLargeGraph = 400000;

    explicit CutReduction(const CompactGraph& copy, std::uint32_t largeGraph = kLargeGraph);

    // A capacity as the scale is found from: at 2^40, truncated, from the float's bits (so the
    // same for the same float wherever it is met); NaN and negative ones 0, those beyond 2^40 2^40.
    static unsigned __int128 scaleTerm(float capacity)
    {
        if (!(capacity > 0.0f))
            return 0;
        // Below 2^23 the product is below 2^63: exact in a double, truncated exactly (most of the
        // copy's capacities, summed while it links the twins).
        if (capacity < 8388608.0f)
            return std::uint64_t(double(capacity) * 1099511627776.0);
        if (capacity >= 1099511627776.0f)
            return static_cast<unsigned __int128>(1) << 80;
        std::uint32_t bits;
        std::memcpy(&bits, &capacity, sizeof bits);
        // capacity = mantissa 2^(exponent - 150), exponent - 110 from 40 to 56 here
        const unsigned __int128 mantissa = (bits & 0x7fffffu) | 0x800000u;
        return mantissa << (int((bits >> 23) & 0xffu) - 110);
    }

    // What is left, its connected components in consecutive nodes, and how the search takes them.
    CutGraph graph;
    std::vector<CutUnit> units;
    // For every region of the copy: its node in the graph, or kDrop / kKeep when decided.
    std::unique_ptr<std::uint32_t[]> regionNode;
    // The capacities are the energy's times 2^scale.
    int scale = 0;
};
