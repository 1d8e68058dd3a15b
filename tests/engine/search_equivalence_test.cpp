// The solve's search against the kept reference search on the graphs of generated scenes and of
// the sample photographs: from the same graph, on one thread and on sixteen, every field the
// solve leaves on the regions and edges (trees, parents, links, residual capacities, scan
// positions) is the reference's, bit for bit, and hole removal on the solve's copy gives the
// reference's labels.
#include "ReferenceSearch.h"
#include "SearchGraphs.h"
#include "run/SyntheticScene.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/step1/CompactGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

using namespace Step1Test;

namespace {

struct GraphCase {
    const char* name;
    // A sample photograph with the pipeline test's strokes, or a generated scene.
    const char* photo = nullptr;
    RunTest::SceneObject object = RunTest::SceneObject::Disc;
    RunTest::SceneBackground background = RunTest::SceneBackground::Stripes;
    RunTest::KeepStroke keep = RunTest::KeepStroke::Ring;
    int width = 0, height = 0;
    bool truncate = false;
    RunTest::SceneSurface surface = RunTest::SceneSurface::Shaded;
    RunTest::SceneTransform transform = RunTest::SceneTransform::None;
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
    {"disc_stripes_ring_truncated", nullptr, O::Disc, B::Stripes, K::Ring, 1600, 1200, true},
    {"disc_flat_ring", nullptr, O::Disc, B::Flat, K::Ring, 1600, 1200, true},
    {"square_noise_ring", nullptr, O::Square, B::Noise, K::Ring, W1, H1},
    {"ellipse_waves_scribble", nullptr, O::Ellipse, B::Waves, K::Scribble, W1, H1},
    {"crescent_checker_scribble", nullptr, O::Crescent, B::Checker, K::Scribble, W1, H1},
    {"blob_mottled_cross", nullptr, O::Blob, B::Mottled, K::Cross, W1, H1},
    {"disc_grain_zigzag", nullptr, O::Disc, B::Grain, K::ZigZag, W1, H1},
    {"square_faint_mottled_bar_checks", nullptr, O::Square, B::FaintMottled, K::Bar, W1, H1, false, S::Checks},
    {"ellipse_gradient_patch_stripes", nullptr, O::Ellipse, B::Gradient, K::Patch, W1, H1, false, S::Stripes},
    {"crescent_noise_cross_transposed", nullptr, O::Crescent, B::Noise, K::Cross, W1, H1, false, S::SquareWave,
     T::Transpose},
    {"disc_noise_ring_4mp", nullptr, O::Disc, B::Noise, K::Ring, 2309, 1732},
};

class SearchEquivalence : public ::testing::TestWithParam<GraphCase> {};

TEST_P(SearchEquivalence, the_solve_leaves_the_reference_search_s_fields_and_labels)
{
    const GraphCase& c = GetParam();
    const std::unique_ptr<Step1Graph> g = graphOf(c);
    ASSERT_TRUE(g) << "cannot read " << photoFolder() << c.photo;
    ASSERT_TRUE(g->ok);
    SolveState state(g->regions);

    SolveState reference = state;
    std::vector<std::int32_t> referenceLabels;
    {
        Tavno::Tasks::ScopedThreadCount one(1);
        ASSERT_TRUE(ReferenceSearch::solveSystem(g->regions));
        reference.take();
        ASSERT_TRUE(MattecoreStep1::EliminateHoles(g->regions));
        SolveState holes = state;
        holes.take();
        referenceLabels = holes.trees();
    }
    // A graph worth the comparison: both trees reached, a few hundred regions at least.
    const std::vector<std::int32_t> trees = reference.trees();
    EXPECT_GT(state.regionCount(), 100u);
    EXPECT_NE(std::count(trees.begin(), trees.end(), 1), 0);
    EXPECT_NE(std::count(trees.begin(), trees.end(), 2), 0);

    for (const int threads : {1, 16}) {
        for (const bool onRegions : {false, true}) {
            SCOPED_TRACE(std::to_string(threads) + (onRegions ? " threads, on the regions" : " threads"));
            Tavno::Tasks::ScopedThreadCount count(threads);
            state.restore();
            std::unique_ptr<CompactGraph> solved;
            ASSERT_TRUE(MattecoreStep1::SolveSystem(g->regions, nullptr, onRegions ? nullptr : &solved, onRegions));
            SolveState after = state;
            after.take();
            EXPECT_EQ(after.differenceTo(reference), "");
            ASSERT_TRUE(MattecoreStep1::EliminateHoles(g->regions, nullptr, solved.get()));
            after.take();
            EXPECT_TRUE(after.trees() == referenceLabels);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Graphs, SearchEquivalence, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GraphCase>& info) { return std::string(info.param.name); });

} // namespace
