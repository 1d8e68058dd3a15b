// The compositor draws the tiles of a level on many threads at once: the composite must not
// depend on the thread count, must equal the node-by-node composition of whole planes, and a
// stop in the middle must leave nothing that the next composition does not repair.
#include "scenegraph_support.h"

#include "core/tasks/TaskScheduler.h"
#include "document/scenegraph/NodeOps.h"
#include "processing/AlphaDissolve.h"
#include "processing/BinaryArithmetic.h"
#include "processing/DataProcessing.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

using namespace SGTest;
using namespace std::chrono_literals;
using Tavno::Document::Detail::cSceneGraph;
using Tavno::Document::Detail::SGBM_Rebuild;
using Tavno::Tasks::ScopedThreadCount;

namespace {

// An RGBA plane of noise; the alpha drawn from [alphaLo, alphaHi].
DS::PixelPlane::ptr_t noisePlane(SizeT<int> size, std::uint32_t seed, int alphaLo = 255, int alphaHi = 255)
{
    DS::PixelPlane::ptr_t p(new DS::PixelPlane(rgba(), DS::CT_UInt8, size));
    for (int c : {DS::Red, DS::Green, DS::Blue})
        fillNoise(*p->channelReadWrite(c), p->rect(), seed * 7u + std::uint32_t(c), 0, 255);
    fillNoise(*p->channelReadWrite(DS::Alpha), p->rect(), seed * 7u + 5u, alphaLo, alphaHi);
    return p;
}

void giveNoiseMask(Layer& layer, SizeT<int> size, std::uint32_t seed, PointT<int> offset = {0, 0})
{
    giveMask(layer, size, 0, offset);
    fillNoise(*layer.rwMask(), RectT<int>(0, 0, size.width, size.height), seed, 0, 255);
}

// A document and an edit that makes the next composition a partial one.
struct Scene {
    shared_ptr<DocumentData> doc;
    std::function<void(cSceneGraph&)> edit;
};

struct Case {
    const char* name;
    SizeT<int> size;
    std::function<Scene(SizeT<int>)> make;
};

Scene maskingWorkflow(SizeT<int> size)
{
    const RectT<int> all(0, 0, size.width, size.height);
    auto original = rasterLayer(1, noisePlane(size, 1));
    original->SetCommonVisible(false);
    auto foreground = rasterLayer(2, noisePlane(size, 1));
    giveNoiseMask(*foreground, size, 2);
    auto background = rasterLayer(3, solidPlane(size, all, {128, 128, 128, 255}));
    Scene s{document(size, {original, foreground, background}), {}};
    s.edit = [foreground](cSceneGraph& sg) {
        const RectT<int> stroke(37, 41, 150, 99);
        fillNoise(*foreground->rwMask(), stroke, 3, 0, 255);
        sg.InvalidateLayer(2, DS::ChannelSet(1, DS::Mask), stroke);
    };
    return s;
}

Scene offsetsAndOpacity(SizeT<int> size)
{
    auto background = rasterLayer(1, noisePlane(size, 4, 0, 255));
    auto a = rasterLayer(2, noisePlane({201, 149}, 5, 0, 255), LayerCombiner::Normal, 0.6f, {13, 7});
    giveNoiseMask(*a, {190, 170}, 6, {-5, 21});
    auto b = rasterLayer(3, noisePlane({150, 130}, 7, 40, 255), LayerCombiner::Normal, 0.35f, {101, 90});
    Scene s{document(size, {b, a, background}), {}};
    s.edit = [a](cSceneGraph& sg) {
        const RectT<int> area(20, 30, 77, 95);
        paint(*a->rwPlane(), area, {10, 200, 30, 180});
        sg.InvalidateLayer(2, rgba(), area.translated(PointT<int>{13, 7}));
    };
    return s;
}

Scene maskedPassThroughGroup(SizeT<int> size)
{
    auto background = rasterLayer(1, noisePlane(size, 8));
    auto lower = rasterLayer(3, noisePlane(size, 9, 0, 200));
    auto upper = rasterLayer(4, noisePlane({180, 120}, 10, 60, 255), LayerCombiner::Normal, 0.8f, {40, 33});
    auto g = group(2, LayerCombiner::PassThrough, 1.0f, {upper, lower});
    giveNoiseMask(*g, size, 11);
    Scene s{document(size, {g, background}), {}};
    // A change below the group shows through it.
    s.edit = [background](cSceneGraph& sg) {
        const RectT<int> area(70, 65, 190, 131);
        paint(*background->rwPlane(), area, {0, 255, 0, 255});
        sg.InvalidateLayer(1, rgba(), area);
    };
    return s;
}

Scene blendedGroup(SizeT<int> size)
{
    auto background = rasterLayer(1, noisePlane(size, 12));
    auto lower = rasterLayer(3, noisePlane(size, 13, 0, 255));
    auto upper = rasterLayer(4, noisePlane(size, 14, 0, 255), LayerCombiner::Normal, 0.5f);
    auto g = group(2, LayerCombiner::Normal, 0.7f, {upper, lower});
    giveNoiseMask(*g, {250, 200}, 15, {30, 20});
    Scene s{document(size, {g, background}), {}};
    s.edit = [upper](cSceneGraph& sg) {
        const RectT<int> area(5, 100, 300, 117);
        paint(*upper->rwPlane(), area, {255, 0, 255, 90});
        sg.InvalidateLayer(4, rgba(), area);
    };
    return s;
}

Scene flatPassThroughGroup(SizeT<int> size)
{
    auto background = rasterLayer(1, noisePlane(size, 16));
    auto lower = rasterLayer(3, noisePlane(size, 17, 0, 255), LayerCombiner::Normal, 0.9f);
    auto upper = rasterLayer(4, noisePlane({99, 77}, 18, 0, 255), LayerCombiner::Normal, 1.0f, {200, 150});
    giveNoiseMask(*upper, {99, 77}, 19, {200, 150});
    auto g = group(2, LayerCombiner::PassThrough, 1.0f, {upper, lower});
    Scene s{document(size, {g, background}), {}};
    s.edit = [lower](cSceneGraph& sg) {
        const RectT<int> area(0, 0, 65, 270);
        paint(*lower->rwPlane(), area, {1, 2, 3, 4});
        sg.InvalidateLayer(3, rgba(), area);
    };
    return s;
}

Scene dissolve(SizeT<int> size)
{
    auto background = rasterLayer(1, noisePlane(size, 20));
    auto plain = rasterLayer(2, noisePlane(size, 21, 0, 255), LayerCombiner::Dissolve, 0.5f);
    auto masked = rasterLayer(3, noisePlane({170, 140}, 22), LayerCombiner::Dissolve, 0.8f, {60, 50});
    giveNoiseMask(*masked, {170, 140}, 23, {60, 50});
    Scene s{document(size, {masked, plain, background}), {}};
    // Only the colour: the pattern must stay where it was.
    s.edit = [plain](cSceneGraph& sg) {
        const RectT<int> area(3, 9, 211, 140);
        DS::PixelPlane& p = *plain->rwPlane();
        const std::uint8_t v = 17;
        p.channelReadWrite(DS::Green)->fillRect(area, &v);
        sg.InvalidateLayer(2, rgb(), area);
    };
    return s;
}

// Solid layers whose edges fall on and off the tile grid: uniform tiles of full, half and no
// alpha next to mixed ones.
Scene uniformTiles(SizeT<int> size)
{
    auto background = rasterLayer(1, solidPlane(size, RectT<int>(0, 0, size.width, size.height), {0, 0, 255, 255}));
    auto half = rasterLayer(2, solidPlane(size, RectT<int>(64, 0, 192, 128), {255, 0, 0, 128}));
    auto ragged = rasterLayer(3, solidPlane(size, RectT<int>(30, 70, 250, 150), {0, 255, 0, 255}), LayerCombiner::Normal,
                              0.4f);
    giveMask(*ragged, {128, 128}, 200, {128, 64});
    auto cut = rasterLayer(4, solidPlane(size, RectT<int>(0, 128, 128, 192), {9, 9, 9, 0}));
    Scene s{document(size, {cut, ragged, half, background}), {}};
    s.edit = [half](cSceneGraph& sg) {
        const RectT<int> tile(128, 64, 192, 128);
        paint(*half->rwPlane(), tile, {255, 255, 0, 255});
        sg.InvalidateLayer(2, rgba(), tile);
    };
    return s;
}

const Case kCases[] = {
    {"masking_workflow", {333, 271}, maskingWorkflow},
    {"offsets_and_opacity", {317, 259}, offsetsAndOpacity},
    {"masked_pass_through_group", {301, 199}, maskedPassThroughGroup},
    {"blended_group", {311, 229}, blendedGroup},
    {"flat_pass_through_group", {300, 270}, flatPassThroughGroup},
    {"dissolve", {289, 211}, dissolve},
    {"uniform_tiles", {320, 192}, uniformTiles},
};

struct Composites {
    Bytes full;
    Bytes partial;
};

// A fresh document composed in full on the calling thread, then again after its edit.
Composites composeWith(int threads, const Case& c)
{
    ScopedThreadCount guard(threads);
    const Scene scene = c.make(c.size);
    cSceneGraph sg;
    sg.BuildTree(scene.doc, 0, active(0), SGBM_Rebuild);
    sg.Validate(false);
    Composites out;
    out.full = levelBytes(sg, 0);
    scene.edit(sg);
    sg.Validate(false);
    out.partial = levelBytes(sg, 0);
    return out;
}

class SceneGraphParallel : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(SceneGraphParallel, composites_are_the_same_bytes_on_one_and_on_sixteen_threads)
{
    JobsTest::application();
    const Case& c = GetParam();
    const Composites one = composeWith(1, c);
    const Composites many = composeWith(16, c);
    EXPECT_TRUE(one.full == many.full) << firstDifference(one.full, many.full, c.size.width);
    EXPECT_TRUE(one.partial == many.partial) << firstDifference(one.partial, many.partial, c.size.width);
    // The edit changed something, so the partial pass was not a no-op.
    EXPECT_FALSE(one.full == one.partial);
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneGraphParallel, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// What the compositor did before it drew tile by tile: each operation of each node once over
// the whole plane. The masking workflow with a dissolving foreground: background combined,
// foreground alpha times the mask, dissolved, combined.
TEST(SceneGraphParallelReference, tiles_drawn_through_the_list_equal_each_node_drawn_over_the_whole_plane)
{
    JobsTest::application();
    for (const LayerCombiner::eMode mode : {LayerCombiner::Normal, LayerCombiner::Dissolve}) {
        const SizeT<int> size{333, 271};
        const RectT<int> all(0, 0, size.width, size.height);
        const tRegion<int> whole(all);
        auto background = rasterLayer(1, noisePlane(size, 30));
        auto foreground = rasterLayer(2, noisePlane(size, 31, 1, 255), mode, 0.6f);
        giveNoiseMask(*foreground, size, 32);

        DS::PixelPlane expected(rgba(), DS::CT_UInt8, size);
        background->Combiner()->Apply(expected, whole, background->RasterPlane(), {0, 0}, rgba(),
                                      background->RasterPlane().channelReadOnly(DS::Alpha), false);
        DS::PixelPlane own(rgba(), DS::CT_UInt8, size);
        DS::copy(own, foreground->RasterPlane(), rgb(), all, {0, 0});
        {
            auto mul = DS::GetDataProcessing_mul(DS::CT_UInt8, DS::CT_UInt8, DS::CT_UInt8);
            DS::DataProcessingResult r;
            r.channel = own.channelReadWrite(DS::Alpha);
            r.region = whole;
            DS::DataProcessing(*mul, r, {foreground->RasterPlane().channelReadOnly(DS::Alpha), {0, 0}},
                               {foreground->Mask().get(), {0, 0}});
        }
        if (mode == LayerCombiner::Dissolve) {
            auto op = DS::GetDataProcessing_alpha_dissolve(DS::CT_UInt8, DS::CT_UInt8, 0);
            op->SetMasterCoeff(0.6f);
            DS::DataProcessingResult r;
            r.channel = own.channelReadWrite(DS::Alpha);
            r.region = whole;
            DS::DataProcessing(*op, r, {own.channelReadOnly(DS::Alpha), {0, 0}});
        }
        foreground->Combiner()->Apply(expected, whole, own, {0, 0}, rgba(), own.channelReadOnly(DS::Alpha), false);
        Bytes want(std::size_t(size.width) * size.height * 4u);
        DS::getData(expected, all, want.data(), unsigned(size.width * 4), DS::PixelFormat(rgba(), DS::CT_UInt8));

        ScopedThreadCount guard(16);
        cSceneGraph sg;
        sg.BuildTree(document(size, {foreground, background}), 0, active(0), SGBM_Rebuild);
        sg.Validate(false);
        const Bytes got = levelBytes(sg, 0);
        EXPECT_TRUE(got == want) << "mode " << int(mode) << ": " << firstDifference(got, want, size.width);
    }
}

// Coarse levels are composed by the job from halved data and mask caches.
TEST(SceneGraphParallelZoom, coarse_levels_composed_by_the_job_are_the_same_bytes_on_one_and_on_sixteen_threads)
{
    JobsTest::Watchdog watchdog("parallel zoomed composition", std::chrono::seconds(120));
    JobsTest::application();
    const SizeT<int> size{2113, 1067};
    const auto compose = [&](int threads, double zoom) {
        ScopedThreadCount guard(threads);
        const Scene scene = maskingWorkflow(size);
        std::vector<Bytes> out;
        FakeViewport viewport;
        viewport.zoom = zoom;
        ProbeSceneGraph sg;
        int validated = 0;
        QObject::connect(&sg, &cSceneGraph::Validated, [&] { ++validated; });
        sg.SetImageViewport(&viewport);
        sg.BuildTree(scene.doc, 0, active(2), SGBM_Rebuild);
        // The first validation fills the display at level 0; the whole document once more
        // then goes to the job, at the viewport's level.
        sg.Validate(false);
        settle(sg);
        sg.forget();
        validated = 0;
        sg.InvalidateLayer(3, rgba());
        EXPECT_TRUE(waitFor([&] { return validated == 1; }));
        const int level = sg.CompositePyramid().baseLevel();
        out.push_back(levelBytes(sg, level));
        scene.edit(sg);
        EXPECT_TRUE(waitFor([&] { return validated == 2; }));
        out.push_back(levelBytes(sg, level));
        EXPECT_EQ(sg.evaluationsOffGui.load(), 2);
        out.push_back(Bytes(1, std::uint8_t(level)));
        return out;
    };
    for (const double zoom : {0.5, 0.25}) {
        const std::vector<Bytes> one = compose(1, zoom);
        const std::vector<Bytes> many = compose(16, zoom);
        ASSERT_EQ(one.size(), 3u);
        ASSERT_EQ(many.size(), 3u);
        EXPECT_EQ(one[2], many[2]);
        EXPECT_GT(int(one[2][0]), 0) << "zoom " << zoom << " composed level 0";
        EXPECT_TRUE(one[0] == many[0]) << "zoom " << zoom;
        EXPECT_TRUE(one[1] == many[1]) << "zoom " << zoom;
        EXPECT_FALSE(one[0] == one[1]) << "zoom " << zoom;
    }
}

// A stop request reaches every block before its next tile; the composition then reports it.
TEST(SceneGraphParallelStop, a_stop_ends_the_tile_loop_within_one_tile_per_thread)
{
    constexpr int kThreads = 16;
    ScopedThreadCount guard(kThreads);
    const RectT<int> bounds(0, 0, 2000, 1500);
    tRegion<int> area(RectT<int>(10, 10, 1990, 700));
    area.Include(RectT<int>(100, 800, 900, 1490));
    std::atomic<bool> stop{false};
    std::atomic<int> drawn{0};
    std::atomic<int> afterStop{0};
    const bool finished = Tavno::Document::Detail::composeTiles(bounds, area, stop, [&](const RectT<int>&) {
        if (stop.load())
            ++afterStop;
        if (++drawn == 40)
            stop.store(true);
        // Holds each tile a little, so that other threads are inside theirs when the stop comes;
        // the bound holds however long the tiles take.
        std::this_thread::sleep_for(50us);
    });
    EXPECT_FALSE(finished);
    // Only tiles that had begun before the request may have been drawn since.
    EXPECT_LE(afterStop.load(), kThreads - 1);
    EXPECT_LT(drawn.load(), 40 + kThreads);
}

// Each tile the area touches is drawn exactly once, whole or cut by the area's edge; no other.
TEST(SceneGraphParallelStop, every_tile_the_area_touches_is_drawn_once)
{
    ScopedThreadCount guard(16);
    const RectT<int> bounds(0, 0, 1000, 700);
    tRegion<int> area(RectT<int>(63, 65, 300, 129));
    area.Include(RectT<int>(640, 0, 1100, 70));
    area.Include(RectT<int>(0, 690, 5, 800));
    std::mutex mutex;
    std::map<std::pair<int, int>, int> seen;
    std::atomic<bool> stop{false};
    EXPECT_TRUE(Tavno::Document::Detail::composeTiles(bounds, area, stop, [&](const RectT<int>& tile) {
        std::lock_guard<std::mutex> lock(mutex);
        ++seen[{tile.left, tile.top}];
        EXPECT_EQ(tile.width(), 64);
        EXPECT_EQ(tile.height(), 64);
    }));
    std::map<std::pair<int, int>, int> want;
    for (int y = 0; y < 704; y += 64)
        for (int x = 0; x < 1024; x += 64)
            if (area.intersects(RectT<int>(x, y, x + 64, y + 64)))
                want[{x, y}] = 1;
    EXPECT_EQ(seen, want);
}

// Whenever the stop comes (before, during or after the job's tiles), the composition that
// follows gives the same bytes as one never interrupted.
TEST(SceneGraphParallelStop, a_job_stopped_while_drawing_leaves_nothing_the_next_composition_does_not_repair)
{
    JobsTest::Watchdog watchdog("stopped parallel composition", std::chrono::seconds(120));
    JobsTest::application();
    ScopedThreadCount guard(16);
    const SizeT<int> size{1500, 1100};
    Bytes want;
    {
        const Scene scene = offsetsAndOpacity(size);
        cSceneGraph sg;
        sg.BuildTree(scene.doc, 0, active(0), SGBM_Rebuild);
        sg.Validate(false);
        scene.edit(sg);
        sg.InvalidateLayer(1, rgba());
        sg.Validate(false);
        want = levelBytes(sg, 0);
    }
    for (const auto delay : {0us, 500us, 2000us, 5000us, 10000us}) {
        const Scene scene = offsetsAndOpacity(size);
        Gate gate;
        FakeViewport viewport;
        ProbeSceneGraph sg;
        sg.SetImageViewport(&viewport);
        sg.BuildTree(scene.doc, 0, active(0), SGBM_Rebuild);
        sg.Validate(false);
        sg.forget();
        scene.edit(sg);
        sg.InvalidateLayer(1, rgba());
        sg.gate = &gate;
        ASSERT_TRUE(waitFor([&] { return sg.entered.load(); }));
        sg.gate = nullptr;
        gate.open();
        // Where the stop lands in the job varies with the delay; the bytes must not.
        std::this_thread::sleep_for(delay);
        // A reader: the job is stopped (it waits for it) and level 0 is composed here.
        sg.Validate(false);
        EXPECT_EQ(sg.CompositePyramid().baseLevel(), 0);
        const Bytes got = levelBytes(sg, 0);
        EXPECT_TRUE(got == want) << "stopped after " << delay.count() << " us: "
                                 << firstDifference(got, want, size.width);
    }
}
