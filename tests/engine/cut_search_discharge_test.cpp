// The search's unions finished by pushes and relabels: on grids whose flow has to cross the
// whole picture (drop links along one edge, keep links along the other, weak mixed links
// between), the sides are Boost's whether every large union gives up on its trees at once, soon,
// when the search decides, or never, on one thread and on sixteen; and the flow left is the same
// on both.
#include "CutReference.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/step1/CutGraph.h"
#include "engine/step1/CutSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Step1Test;

namespace {

struct GridCase {
    const char* name;
    int width, height;
    std::uint32_t seed;
    // Rows at either edge with a strong link; the rest get weak links of either sign.
    int edgeRows;
    int weakLink;    // the weak links lie in [-weakLink, weakLink]
    int arcMost;     // pair capacities lie in [1, arcMost]
    bool diagonals;  // eight neighbours instead of four
};

void PrintTo(const GridCase& c, std::ostream* os)
{
    *os << c.name;
}

// A small fixed generator, so every run has the same graph.
struct Lcg {
    std::uint32_t state;
    int below(int n)
    {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % std::uint32_t(n));
    }
};

CutProblem problemOf(const GridCase& c)
{
    Lcg r{c.seed};
    CutProblem p;
    const int n = c.width * c.height;
    p.terminal.assign(std::size_t(n), 0);
    p.link.assign(std::size_t(n), 0.0);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const std::size_t i = std::size_t(y * c.width + x);
            int t = 0;
            if (y < c.edgeRows)
                t = 20 + r.below(20);
            else if (y >= c.height - c.edgeRows)
                t = -(20 + r.below(20));
            else
                t = r.below(2 * c.weakLink + 1) - c.weakLink;
            p.terminal[i] = t > 0 ? 1 : t < 0 ? 2 : 0;
            p.link[i] = t > 0 ? t : -t;
        }
    const int offsets[4][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            for (int o = 0; o < (c.diagonals ? 4 : 2); ++o) {
                const int nx = x + offsets[o][0], ny = y + offsets[o][1];
                if (nx < 0 || nx >= c.width || ny >= c.height)
                    continue;
                p.pairs.push_back({y * c.width + x, ny * c.width + nx, double(1 + r.below(c.arcMost)),
                                   double(1 + r.below(c.arcMost))});
            }
    return p;
}

// The problem as the search's graph, nodes in row order, one component.
void graphOf(const CutProblem& p, CutGraph& g)
{
    const std::uint32_t n = std::uint32_t(p.terminal.size());
    std::vector<std::uint32_t> degree(n, 0);
    for (const CutProblem::Pair& e : p.pairs) {
        ++degree[std::size_t(e.a)];
        ++degree[std::size_t(e.b)];
    }
    g.allocate(n, 2 * p.pairs.size());
    std::uint32_t at = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        g.first[i] = at;
        at += degree[i];
        const double t = p.link[i];
        g.terminal[i] = p.terminal[i] == 1 ? std::int64_t(t) : p.terminal[i] == 2 ? -std::int64_t(t) : 0;
    }
    g.first[n] = at;
    std::vector<std::uint32_t> fill(g.first.get(), g.first.get() + n);
    for (const CutProblem::Pair& e : p.pairs) {
        const std::uint32_t a = fill[std::size_t(e.a)]++, b = fill[std::size_t(e.b)]++;
        g.arc[a] = {std::int64_t(e.capacity), std::uint32_t(e.b), b};
        g.arc[b] = {std::int64_t(e.back), std::uint32_t(e.a), a};
    }
}

struct Searched {
    std::vector<int> sides;
    std::vector<std::int64_t> links; // the residual links the flow leaves
};

Searched search(const CutProblem& p, std::uint64_t dischargeWork)
{
    CutGraph g;
    graphOf(p, g);
    const std::vector<CutUnit> units{{0, g.nodes, true}};
    const std::unique_ptr<Side[]> side = CutSearch::solve(g, units, dischargeWork);
    Searched out;
    for (std::uint32_t i = 0; i < g.nodes; ++i) {
        out.sides.push_back(int(side[i]));
        out.links.push_back(g.terminal[i]);
    }
    return out;
}

// Sizes beyond two and four unions of kDischargeNodes, so that unions give up inside unions
// that give up again; weak links from none to many, so that the excess left after the leaves
// lies all over the picture or only at its edges.
const GridCase kCases[] = {
    {"band_128x128_four", 128, 128, 7u, 8, 2, 9, false},
    {"band_96x200_eight", 96, 200, 11u, 12, 4, 6, true},
    {"tall_64x400_no_weak_links", 64, 400, 3u, 30, 0, 5, false},
    {"wide_300x90_many_weak_links", 300, 90, 29u, 4, 9, 12, true},
};

class CutSearchDischarge : public ::testing::TestWithParam<GridCase> {};

TEST_P(CutSearchDischarge, gives_boost_s_sides_whether_the_trees_give_up_at_once_never_or_when_they_choose)
{
    const GridCase& c = GetParam();
    const CutProblem p = problemOf(c);
    ASSERT_GE(p.terminal.size(), std::size_t(2 * CutSearch::kDischargeNodes));
    const BoostCut boost(p);
    const std::vector<int> expected = boost.sides();
    // Both sides reached and some of each left open, so the cut is not decided at the edges.
    EXPECT_GT(std::count(expected.begin(), expected.end(), 1), c.width * c.edgeRows);
    EXPECT_GT(std::count(expected.begin(), expected.end(), 2), c.width * c.edgeRows);
    for (const std::uint64_t work : {std::uint64_t(0), std::uint64_t(2), CutSearch::kDischargeWork, std::uint64_t(UINT64_MAX)}) {
        std::vector<std::int64_t> oneThread;
        for (const int threads : {1, 16}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, giving up after " + std::to_string(work));
            Tavno::Tasks::ScopedThreadCount count(threads);
            const Searched s = search(p, work);
            EXPECT_TRUE(s.sides == expected);
            if (threads == 1)
                oneThread = s.links;
            else
                EXPECT_TRUE(s.links == oneThread);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, CutSearchDischarge, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

// The leaves set up the nodes they hold: units that leave a node out, overlap or come out of
// order would leave nodes no search has set up, and are refused before anything is read.
TEST(CutSearchUnits, units_that_do_not_cover_the_nodes_in_order_are_refused)
{
    const CutProblem p = problemOf(kCases[0]);
    CutGraph g;
    graphOf(p, g);
    const std::uint32_t n = g.nodes;
    const std::vector<std::vector<CutUnit>> refused = {
        {},
        {{0, n - 1, true}},
        {{0, 100, false}, {101, n, true}},
        {{0, 3000, true}, {2000, n, true}},
        {{3000, n, true}, {0, 3000, true}},
        {{0, n, true}, {n, n + 1, false}},
    };
    for (const std::vector<CutUnit>& units : refused) {
        SCOPED_TRACE(std::to_string(units.size()) + " units");
        EXPECT_THROW(CutSearch::solve(g, units), std::logic_error);
    }
}

} // namespace
