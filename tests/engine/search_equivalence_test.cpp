// The solve on the graphs of generated scenes, of the sample photographs and of the composites
// with a known alpha (the hard ones, whose object and background share every colour, among
// them): the sides are those of the kept reference search, the cut's energy is the minimum
// (Boost's maximum flow on the same graph), and on one thread and on sixteen, with the regions'
// map (the search's pieces compact parts of the picture) and without, every field the solve
// leaves is the same; hole removal on the solve's copy gives the labels it gives on the
// regions; the reduction's rounds, gone on as on a large graph, leave every region's side.
#include "ReferenceSearch.h"
#include "SearchGraphs.h"
#include "CutReference.h"
#include "run/SyntheticScene.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/step1/CompactGraph.h"
#include "engine/step1/CutReduction.h"
#include "engine/step1/CutSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace Step1Test;

namespace {

struct GraphCase {
    const char* name;
    // A sample photograph with the pipeline test's strokes, a composite of the cases (its image
    // and strokes), or a generated scene.
    const char* photo = nullptr;
    const char* composite = nullptr;
    RunTest::SceneObject object = RunTest::SceneObject::Disc;
    RunTest::SceneBackground background = RunTest::SceneBackground::Stripes;
    RunTest::KeepStroke keep = RunTest::KeepStroke::Ring;
    int width = 0, height = 0;
    bool truncate = false;
    RunTest::SceneSurface surface = RunTest::SceneSurface::Shaded;
    RunTest::SceneTransform transform = RunTest::SceneTransform::None;
    // Regions the graph has at least: every flattened area is one region, so a flat scene has
    // few.
    std::size_t fewest = 101;
};

void PrintTo(const GraphCase& c, std::ostream* os)
{
    *os << c.name;
}

std::unique_ptr<Step1Graph> graphOf(const GraphCase& c)
{
    if (c.photo) {
        const Rgb img = loadPhoto(c.photo);
        if (img.width == 0)
            return nullptr;
        return std::make_unique<Step1Graph>(img, borderAndCrossStrokes(img.width, img.height));
    }
    if (c.composite) {
        const CaseComposite k = loadCaseComposite(std::string(MATTECORE_CASES_DIR) + "/composites-1mp/" + c.composite);
        if (k.image.width == 0)
            return nullptr;
        return std::make_unique<Step1Graph>(denoised(k.image), k.codes);
    }
    RunTest::ScenePattern pattern;
    pattern.surface = c.surface;
    pattern.angle = 30.0;
    RunTest::SyntheticScene s = makeScene(c.object, c.background, c.keep, c.width, c.height, c.truncate, pattern);
    if (c.transform != RunTest::SceneTransform::None)
        s = transformed(s, c.transform);
    Rgb img(s.width, s.height);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            img.set(x, y, s.pixels[s.at(x, y)] & 0xFFFFFFu);
    return std::make_unique<Step1Graph>(img, s.strokes);
}

using O = RunTest::SceneObject;
using B = RunTest::SceneBackground;
using K = RunTest::KeepStroke;
using S = RunTest::SceneSurface;
using T = RunTest::SceneTransform;
constexpr int W1 = 1155, H1 = 866;

const GraphCase kCases[] = {
    {"astronaut", "astronaut.png"},
    {"coffee", "coffee.png"},
    {"chelsea", "chelsea.png"},
    {"astronaut_on_coffee", nullptr, "astronaut-on-coffee-1mp"},
    {"chelsea_on_rocket", nullptr, "chelsea-on-rocket-1mp"},
    {"coffee_on_hubble", nullptr, "coffee-on-hubble-1mp"},
    {"astronaut_on_its_mirror_image", nullptr, "astronaut-on-astronaut-mirrored-1mp-hard"},
    {"chelsea_on_its_mirror_image", nullptr, "chelsea-on-chelsea-mirrored-1mp-hard"},
    {"coffee_on_its_mirror_image", nullptr, "coffee-on-coffee-mirrored-1mp-hard"},
    {"disc_stripes_ring_truncated", nullptr, nullptr, O::Disc, B::Stripes, K::Ring, 1600, 1200, true},
    {"disc_flat_ring", nullptr, nullptr, O::Disc, B::Flat, K::Ring, 1600, 1200, true, S::Shaded, T::None, 2},
    {"square_noise_ring", nullptr, nullptr, O::Square, B::Noise, K::Ring, W1, H1},
    {"ellipse_waves_scribble", nullptr, nullptr, O::Ellipse, B::Waves, K::Scribble, W1, H1},
    {"crescent_checker_scribble", nullptr, nullptr, O::Crescent, B::Checker, K::Scribble, W1, H1},
    {"blob_mottled_cross", nullptr, nullptr, O::Blob, B::Mottled, K::Cross, W1, H1},
    {"disc_grain_zigzag", nullptr, nullptr, O::Disc, B::Grain, K::ZigZag, W1, H1},
    {"square_faint_mottled_bar_checks", nullptr, nullptr, O::Square, B::FaintMottled, K::Bar, W1, H1, false, S::Checks},
    {"ellipse_gradient_patch_stripes", nullptr, nullptr, O::Ellipse, B::Gradient, K::Patch, W1, H1, false, S::Stripes},
    {"crescent_noise_cross_transposed", nullptr, nullptr, O::Crescent, B::Noise, K::Cross, W1, H1, false,
     S::SquareWave, T::Transpose},
    {"disc_noise_ring_4mp", nullptr, nullptr, O::Disc, B::Noise, K::Ring, 2309, 1732},
};

class SearchEquivalence : public ::testing::TestWithParam<GraphCase> {};

TEST_P(SearchEquivalence, the_sides_are_the_reference_s_at_the_minimum_energy_on_any_thread_count)
{
    const GraphCase& c = GetParam();
    const std::unique_ptr<Step1Graph> g = graphOf(c);
    ASSERT_TRUE(g) << "cannot read " << c.name;
    ASSERT_TRUE(g->ok);
    SolveState state(g->regions);
    const CutProblem problem = captureCut(g->regions);

    std::vector<std::int32_t> referenceSides;
    {
        Tavno::Tasks::ScopedThreadCount one(1);
        ASSERT_TRUE(ReferenceSearch::solveSystem(g->regions));
        SolveState reference = state;
        reference.take();
        referenceSides = reference.trees();
        state.restore();
    }
    // A graph worth the comparison: both sides reached, a few hundred regions at least but on
    // a flat scene.
    EXPECT_GE(state.regionCount(), c.fewest);
    EXPECT_NE(std::count(referenceSides.begin(), referenceSides.end(), 1), 0);
    EXPECT_NE(std::count(referenceSides.begin(), referenceSides.end(), 2), 0);

    std::optional<SolveState> first;
    std::vector<std::int32_t> firstLabels;
    for (const bool located : {false, true})
    for (const int threads : {1, 16}) {
        SCOPED_TRACE(std::to_string(threads) + " threads" + (located ? ", with the map" : ""));
        const MattecoreStep1::RegionMap* map = located ? &g->map : nullptr;
        Tavno::Tasks::ScopedThreadCount count(threads);
        state.restore();
        std::unique_ptr<CompactGraph> solved;
        ASSERT_TRUE(MattecoreStep1::SolveSystem(g->regions, nullptr, &solved, nullptr, map));
        SolveState after = state;
        after.take();
        const std::vector<std::int32_t> sides = after.trees();
        EXPECT_TRUE(sides == referenceSides) << "the reference's sides";
        const double exact = minimumCut(problem);
        EXPECT_NEAR(solutionEnergy(problem, std::vector<int>(sides.begin(), sides.end())), exact, 1e-6 * exact);
        if (first)
            EXPECT_EQ(after.differenceTo(*first, true), "");
        else
            first = after;
        // Hole removal on the copy and on the regions.
        ASSERT_TRUE(MattecoreStep1::EliminateHoles(g->regions, nullptr, solved.get()));
        after.take();
        const std::vector<std::int32_t> onCopy = after.trees();
        state.restore();
        ASSERT_TRUE(MattecoreStep1::SolveSystem(g->regions, nullptr, nullptr, nullptr, map));
        ASSERT_TRUE(MattecoreStep1::EliminateHoles(g->regions));
        after.take();
        EXPECT_TRUE(after.trees() == onCopy) << "hole removal on the copy and on the regions";
        if (firstLabels.empty())
            firstLabels = onCopy;
        else
            EXPECT_TRUE(onCopy == firstLabels);
    }
}

// The map of another picture's regions names none of these, so no region has a place: the solve
// leaves every field as it does without a map.
TEST(SearchEquivalenceMap, a_map_of_other_regions_changes_nothing)
{
    const GraphCase mine{"mine", nullptr, nullptr, O::Disc, B::Noise, K::Ring, 1155, 866};
    const GraphCase other{"other", nullptr, nullptr, O::Square, B::Stripes, K::Cross, 640, 480};
    const std::unique_ptr<Step1Graph> g = graphOf(mine);
    const std::unique_ptr<Step1Graph> o = graphOf(other);
    ASSERT_TRUE(g && g->ok && o && o->ok);
    SolveState state(g->regions);
    ASSERT_TRUE(MattecoreStep1::SolveSystem(g->regions));
    SolveState plain = state;
    plain.take();
    const std::vector<std::int32_t> sides = plain.trees();
    EXPECT_NE(std::count(sides.begin(), sides.end(), 1), 0);
    for (const int threads : {1, 16}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        Tavno::Tasks::ScopedThreadCount count(threads);
        state.restore();
        ASSERT_TRUE(MattecoreStep1::SolveSystem(g->regions, nullptr, nullptr, nullptr, &o->map));
        SolveState after = state;
        after.take();
        EXPECT_EQ(after.differenceTo(plain, true), "");
    }
}

// Rounds of the reduction that go on while they take out a twentieth, as on a 24 MP picture's
// graph, keep every minimum cut: the search on the fewer nodes they leave gives every region the
// solve's side. The solve's copy has lost its cells, so the search's nodes come in another order
// too.
class SearchRounds : public ::testing::TestWithParam<GraphCase> {};

// A case's graph solved, with the solve's compact copy that the reduction starts from.
struct SolvedCopy {
    std::unique_ptr<Step1Graph> graph;
    std::unique_ptr<CompactGraph> copy;
};

void solveCase(const GraphCase& c, SolvedCopy& out)
{
    out.graph = graphOf(c);
    ASSERT_TRUE(out.graph) << "cannot read " << c.name;
    ASSERT_TRUE(out.graph->ok);
    ASSERT_TRUE(MattecoreStep1::SolveSystem(out.graph->regions, nullptr, &out.copy, nullptr, &out.graph->map));
    ASSERT_TRUE(out.copy);
}

TEST_P(SearchRounds, rounds_that_go_on_as_on_a_large_graph_keep_every_region_s_side)
{
    SolvedCopy solved;
    ASSERT_NO_FATAL_FAILURE(solveCase(GetParam(), solved));
    const std::unique_ptr<CompactGraph>& copy = solved.copy;
    std::uint32_t nodes[2] = {0, 0};
    const std::uint32_t large[2] = {CutReduction::kLargeGraph, 0};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k ? "rounds as on a large graph" : "the rounds of this graph");
        CutReduction reduced(*copy, large[k]);
        nodes[k] = reduced.graph.nodes;
        const std::unique_ptr<Side[]> nodeSide = CutSearch::solve(reduced.graph, reduced.units);
        std::size_t wrong = 0, decided = 0;
        for (std::uint32_t i = 0; i < copy->count; ++i) {
            const std::uint32_t v = reduced.regionNode[i];
            const Side side = v == CutReduction::kDrop ? Side::Drop : v == CutReduction::kKeep ? Side::Keep : nodeSide[v];
            wrong += side != copy->regions[i].tree;
            decided += side != Side::None;
        }
        EXPECT_EQ(wrong, 0u) << "of " << copy->count << " regions";
        EXPECT_GT(decided, 0u);
    }
    // The longer rounds took something out, or the comparison above showed nothing.
    EXPECT_LT(nodes[1], nodes[0]);
}

// The search's graph as the reduction leaves it: every arc's sister is the arc back, in the row
// of the arc's head, naming the arc as its own sister; on sixteen threads (where the sisters of a
// pair are written from one side, into other blocks' rows) every field is what one thread writes.
TEST_P(SearchRounds, every_arc_s_sister_is_the_arc_back_and_the_graph_is_the_same_on_any_thread_count)
{
    SolvedCopy solved;
    ASSERT_NO_FATAL_FAILURE(solveCase(GetParam(), solved));
    const std::unique_ptr<CompactGraph>& copy = solved.copy;
    struct Flat {
        std::vector<std::int64_t> capacity, terminal;
        std::vector<std::uint32_t> head, sister, first, regionNode;
    };
    Flat flat[2];
    const int threadCounts[2] = {1, 16};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(std::to_string(threadCounts[k]) + " threads");
        Tavno::Tasks::ScopedThreadCount count(threadCounts[k]);
        const CutReduction reduced(*copy);
        const CutGraph& r = reduced.graph;
        ASSERT_GT(r.arcs, 0u);
        std::size_t wrong = 0;
        for (std::uint32_t v = 0; v < r.nodes; ++v)
            for (std::uint32_t a = r.first[v]; a < r.first[v + 1]; ++a) {
                const CutGraph::Arc& arc = r.arc[a];
                const std::uint32_t s = arc.sister;
                wrong += arc.head >= r.nodes || s < r.first[arc.head] || s >= r.first[arc.head + 1] ||
                         r.arc[s].head != v || r.arc[s].sister != a;
            }
        EXPECT_EQ(wrong, 0u) << "of " << r.arcs << " arcs";
        Flat& f = flat[k];
        f.first.assign(r.first.get(), r.first.get() + r.nodes + 1);
        f.terminal.assign(r.terminal.get(), r.terminal.get() + r.nodes);
        for (std::uint64_t a = 0; a < r.arcs; ++a) {
            f.capacity.push_back(r.arc[a].capacity);
            f.head.push_back(r.arc[a].head);
            f.sister.push_back(r.arc[a].sister);
        }
        f.regionNode.assign(reduced.regionNode.get(), reduced.regionNode.get() + copy->count);
    }
    EXPECT_TRUE(flat[0].first == flat[1].first);
    EXPECT_TRUE(flat[0].terminal == flat[1].terminal);
    EXPECT_TRUE(flat[0].capacity == flat[1].capacity);
    EXPECT_TRUE(flat[0].head == flat[1].head);
    EXPECT_TRUE(flat[0].sister == flat[1].sister);
    EXPECT_TRUE(flat[0].regionNode == flat[1].regionNode);
}

// The scale's term of a capacity is the capacity at 2^40, truncated toward zero, exactly: every
// float of a few mantissas at every exponent (subnormals, the edges of the fast path and of 2^40
// among them) against the product in an 80-bit long double, which holds it exactly.
TEST(CutReductionScale, a_capacity_s_term_is_it_at_2_to_the_40_truncated_at_every_exponent)
{
    const auto expected = [](float c) -> unsigned __int128 {
        if (!(c > 0.0f))
            return 0;
        if (c >= 1099511627776.0f)
            return static_cast<unsigned __int128>(1) << 80;
        const long double x = std::floor(static_cast<long double>(c) * 1099511627776.0L);
        const long double high = std::floor(x / 18446744073709551616.0L);
        const long double low = x - high * 18446744073709551616.0L;
        return (static_cast<unsigned __int128>(static_cast<std::uint64_t>(high)) << 64) +
               static_cast<std::uint64_t>(low);
    };
    std::size_t checked = 0, wrong = 0, nonzero = 0;
    for (std::uint32_t exponent = 0; exponent < 256; ++exponent)
        for (const std::uint32_t mantissa : {0u, 1u, 0x2aaaaau, 0x400000u, 0x7ffffeu, 0x7fffffu})
            for (const std::uint32_t sign : {0u, 0x80000000u}) {
                const std::uint32_t bits = sign | (exponent << 23) | mantissa;
                float c;
                std::memcpy(&c, &bits, sizeof c);
                const unsigned __int128 term = CutReduction::scaleTerm(c);
                wrong += term != expected(c);
                nonzero += term != 0;
                ++checked;
            }
    EXPECT_EQ(wrong, 0u) << "of " << checked << " floats";
    EXPECT_GT(nonzero, checked / 4);
}

// The copy sums what its cut can pay while it links the twins (on sixteen threads, by block),
// so that the reduction need not read every arc once more for its scale: the sum is that of every
// unfixed region's link and every paired arc's capacity, and the reduction made from it is the
// one made from the sum found afresh.
TEST_P(SearchRounds, the_copy_s_sum_of_capacities_gives_the_scale_and_graph_found_afresh)
{
    SolvedCopy solved;
    {
        Tavno::Tasks::ScopedThreadCount count(16);
        ASSERT_NO_FATAL_FAILURE(solveCase(GetParam(), solved));
    }
    CompactGraph& copy = *solved.copy;
    ASSERT_TRUE(copy.capacitySumKnown);
    unsigned __int128 sum = 0;
    std::size_t links = 0, pairs = 0;
    for (std::uint32_t i = 0; i < copy.count; ++i) {
        const CompactGraph::Region& r = copy.regions[i];
        if (!r.persistent && r.terminal != Side::None) {
            sum += CutReduction::scaleTerm(r.terminalCapacity);
            ++links;
        }
        for (std::uint32_t a = copy.first[i]; a < copy.first[i + 1]; ++a)
            if (copy.paired(a)) {
                sum += CutReduction::scaleTerm(copy.arcs[a].capacity);
                ++pairs;
            }
    }
    EXPECT_GT(links, 0u);
    EXPECT_GT(pairs, 0u);
    EXPECT_TRUE(copy.capacitySum == sum) << "the copy's sum is not that of its links and pairs";

    const CutReduction given(copy);
    copy.capacitySumKnown = false;
    const CutReduction afresh(copy);
    EXPECT_EQ(given.scale, afresh.scale);
    const CutGraph& a = given.graph;
    const CutGraph& b = afresh.graph;
    ASSERT_EQ(a.nodes, b.nodes);
    ASSERT_EQ(a.arcs, b.arcs);
    ASSERT_GT(a.arcs, 0u);
    EXPECT_TRUE(std::equal(a.terminal.get(), a.terminal.get() + a.nodes, b.terminal.get()));
    std::size_t differ = 0;
    for (std::uint64_t k = 0; k < a.arcs; ++k)
        differ += a.arc[k].capacity != b.arc[k].capacity || a.arc[k].head != b.arc[k].head;
    EXPECT_EQ(differ, 0u) << "of " << a.arcs << " arcs";
}

INSTANTIATE_TEST_SUITE_P(Graphs, SearchEquivalence, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GraphCase>& info) { return std::string(info.param.name); });

const GraphCase kRoundCases[] = {
    {"chelsea", "chelsea.png"},
    {"astronaut_on_its_mirror_image", nullptr, "astronaut-on-astronaut-mirrored-1mp-hard"},
    {"chelsea_on_its_mirror_image", nullptr, "chelsea-on-chelsea-mirrored-1mp-hard"},
    {"coffee_on_its_mirror_image", nullptr, "coffee-on-coffee-mirrored-1mp-hard"},
    {"disc_noise_ring_4mp", nullptr, nullptr, O::Disc, B::Noise, K::Ring, 2309, 1732},
};

INSTANTIATE_TEST_SUITE_P(Graphs, SearchRounds, ::testing::ValuesIn(kRoundCases),
                         [](const ::testing::TestParamInfo<GraphCase>& info) { return std::string(info.param.name); });

} // namespace
