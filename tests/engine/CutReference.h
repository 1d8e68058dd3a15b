#pragma once

// The exact minimum cut of a solved region graph, from Boost's Boykov-Kolmogorov maximum flow,
// and the cut energy of a labelling: the reference the solver's result is measured against.

#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/boykov_kolmogorov_max_flow.hpp>

#include <algorithm>
#include <map>
#include <vector>

namespace Step1Test {

// A region graph's terminal links and neighbour capacities, taken before the solver changes
// them.
struct CutProblem {
    std::vector<int> terminal;
    std::vector<double> link;
    struct Pair {
        int a, b;
        double capacity;
    };
    std::vector<Pair> pairs;
};

inline CutProblem captureCut(const MattecoreStep1::RegionList& regions)
{
    CutProblem p;
    std::map<const MattecoreStep1::SegmentNode*, int> index;
    for (const MattecoreStep1::SegmentNode& n : regions) {
        index.emplace(&n, int(index.size()));
        p.terminal.push_back(n.terminal);
        p.link.push_back(n.terminalCapacity);
    }
    for (const MattecoreStep1::SegmentNode& n : regions)
        for (const MattecoreStep1::SegmentEdge* e = n.edges; e; e = e->nextEdge)
            if (&n < e->node)
                p.pairs.push_back({index.at(&n), index.at(e->node), e->capacity});
    return p;
}

// The exact minimum of the cut energy: maximum flow from the drop terminal to the keep
// terminal.
inline double minimumCut(const CutProblem& p)
{
    using Traits = boost::adjacency_list_traits<boost::vecS, boost::vecS, boost::directedS>;
    using FlowGraph = boost::adjacency_list<
        boost::vecS, boost::vecS, boost::directedS,
        boost::property<boost::vertex_index_t, long,
                        boost::property<boost::vertex_color_t, boost::default_color_type,
                                        boost::property<boost::vertex_distance_t, long,
                                                        boost::property<boost::vertex_predecessor_t, Traits::edge_descriptor>>>>,
        boost::property<boost::edge_capacity_t, double,
                        boost::property<boost::edge_residual_capacity_t, double,
                                        boost::property<boost::edge_reverse_t, Traits::edge_descriptor>>>>;
    const int n = int(p.terminal.size());
    FlowGraph g(std::size_t(n) + 2);
    const int source = n, sink = n + 1;
    auto capacity = boost::get(boost::edge_capacity, g);
    auto reverse = boost::get(boost::edge_reverse, g);
    auto add = [&](int a, int b, double ab, double ba) {
        const auto e1 = boost::add_edge(std::size_t(a), std::size_t(b), g).first;
        const auto e2 = boost::add_edge(std::size_t(b), std::size_t(a), g).first;
        capacity[e1] = ab;
        capacity[e2] = ba;
        reverse[e1] = e2;
        reverse[e2] = e1;
    };
    for (int i = 0; i < n; ++i) {
        if (p.terminal[std::size_t(i)] == 1)
            add(source, i, p.link[std::size_t(i)], 0.0);
        else if (p.terminal[std::size_t(i)] == 2)
            add(i, sink, p.link[std::size_t(i)], 0.0);
    }
    for (const CutProblem::Pair& e : p.pairs)
        add(e.a, e.b, e.capacity, e.capacity);
    return boost::boykov_kolmogorov_max_flow(g, std::size_t(source), std::size_t(sink));
}

// The cut energy of a labelling (1 drop, 2 keep).
inline double cutEnergy(const CutProblem& p, const std::vector<int>& label)
{
    double e = 0.0;
    for (std::size_t i = 0; i < label.size(); ++i)
        if (p.terminal[i] != 0 && p.terminal[i] != label[i])
            e += p.link[i];
    for (const CutProblem::Pair& q : p.pairs)
        if (label[std::size_t(q.a)] != label[std::size_t(q.b)])
            e += q.capacity;
    return e;
}

// The energy of a solution given as trees, regions in neither tree put on the side that costs
// less.
inline double solutionEnergy(const CutProblem& p, const std::vector<int>& trees)
{
    std::vector<int> asDrop = trees, asKeep = trees;
    for (std::size_t i = 0; i < trees.size(); ++i)
        if (trees[i] == 0) {
            asDrop[i] = 1;
            asKeep[i] = 2;
        }
    return std::min(cutEnergy(p, asDrop), cutEnergy(p, asKeep));
}

} // namespace Step1Test
