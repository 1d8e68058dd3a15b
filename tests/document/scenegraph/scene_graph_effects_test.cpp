// Layer effects in the compositor: where the shadow and the overlay land in the composite,
// that switching effects off removes them, that an update of part of a document gives the
// bytes of a full composition and the same bytes on any thread count, and that a rebuilt
// state with equal effects keeps what was composed.
#include "scenegraph_support.h"

#include "core/tasks/TaskScheduler.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/ProjectedShadow.h"
#include "document/effects/DropShadow.h"
#include "document/effects/InnerGlow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/OuterGlow.h"
#include "document/effects/Satin.h"

#include <QColor>

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace SGTest;
using Tavno::Document::Bevel;
using Tavno::Document::ColorOverlay;
using Tavno::Document::ColorStroke;
using Tavno::Document::Emboss;
using Tavno::Document::PerspectiveShadow;
using Tavno::Document::Scarf;
using Tavno::Document::DropShadow;
using Tavno::Document::InnerGlow;
using Tavno::Document::InnerShadow;
using Tavno::Document::LayerEffect;
using Tavno::Document::OuterGlow;
using Tavno::Document::Satin;
using Tavno::Document::Detail::cSceneGraph;
using Tavno::Document::Detail::SGBM_Rebuild;
using Tavno::Tasks::ScopedThreadCount;

namespace {

Rgba at(const Bytes& b, int width, int x, int y)
{
    const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4u;
    return {b[i], b[i + 1], b[i + 2], b[i + 3]};
}

template <class E>
shared_ptr<E> effect(const std::function<void(typename E::EffectParams&)>& set = {})
{
    shared_ptr<E> e(new E);
    if (set)
        set(e->rwParams());
    return e;
}

Bytes composeOnce(const shared_ptr<DocumentData>& doc)
{
    cSceneGraph sg;
    sg.BuildTree(doc, 0, active(0), SGBM_Rebuild);
    sg.Validate(false);
    return levelBytes(sg);
}

// A white background and a 64 x 64 opaque red square at (40, 40) with a default drop shadow.
struct SquareScene {
    SizeT<int> size{160, 150};
    RectT<int> square{40, 40, 104, 104};
    shared_ptr<RasterLayer> top;
    shared_ptr<DocumentData> doc;
    SquareScene()
    {
        auto white = rasterLayer(1, solidPlane(size, RectT<int>(0, 0, size.width, size.height), {255, 255, 255, 255}));
        top = rasterLayer(2, solidPlane(size, square, {255, 0, 0, 255}));
        top->AddEffect(effect<DropShadow>(), 0);
        doc = document(size, {top, white});
    }
    // The square over white, with or without its hard shadow moved by (7, 7).
    Rgba expected(int x, int y, bool shadow) const
    {
        if (square.contains(x, y))
            return {255, 0, 0, 255};
        if (shadow && square.translated(PointT<int>{7, 7}).contains(x, y))
            return {0, 0, 0, 255};
        return {255, 255, 255, 255};
    }
};

// Counts the pixels that differ from the expectation; reports the first.
int mismatches(const Bytes& got, const SquareScene& s, bool shadow, std::string& first)
{
    int bad = 0;
    for (int y = 0; y < s.size.height; ++y)
        for (int x = 0; x < s.size.width; ++x) {
            const Rgba want = s.expected(x, y, shadow);
            const Rgba have = at(got, s.size.width, x, y);
            if (!(want == have) && bad++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    return bad;
}

} // namespace

TEST(SceneGraphEffects, a_default_drop_shadow_lays_a_seven_pixel_black_band_right_and_below_the_square)
{
    JobsTest::application();
    SquareScene s;
    std::string first;
    const Bytes got = composeOnce(s.doc);
    EXPECT_EQ(mismatches(got, s, true, first), 0) << first;
    // The band itself: right of the square and below it, seven pixels wide.
    EXPECT_EQ(at(got, s.size.width, 104, 50), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(got, s.size.width, 110, 50), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(got, s.size.width, 111, 50), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(at(got, s.size.width, 50, 110), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(got, s.size.width, 46, 104), (Rgba{255, 255, 255, 255}));
}

TEST(SceneGraphEffects, switched_off_effects_draw_nothing_and_switching_them_on_again_brings_the_shadow_back)
{
    JobsTest::application();
    struct Switch {
        const char* name;
        std::function<void(Layer&, bool)> set;
    };
    const Switch switches[] = {
        {"effect disabled", [](Layer& l, bool off) { l.Effects()[0]->SetDisabled(off); }},
        {"all effects disabled", [](Layer& l, bool off) { l.SetAllEffectsDisabled(off); }},
    };
    for (const Switch& sw : switches) {
        SquareScene s;
        std::string first;
        sw.set(*s.top, true);
        EXPECT_EQ(mismatches(composeOnce(s.doc), s, false, first), 0) << sw.name << " " << first;

        // In a living compositor: on, off, on again.
        SquareScene live;
        cSceneGraph sg;
        sg.BuildTree(live.doc, 0, active(0), SGBM_Rebuild);
        sg.Validate(false);
        EXPECT_EQ(mismatches(levelBytes(sg), live, true, first), 0) << sw.name << " " << first;
        sw.set(*live.top, true);
        sg.InvalidateLayerEffects(2, 0, rgba());
        sg.Validate(false);
        EXPECT_EQ(mismatches(levelBytes(sg), live, false, first), 0) << sw.name << " off " << first;
        sw.set(*live.top, false);
        sg.InvalidateLayerEffects(2, 0, rgba());
        sg.Validate(false);
        EXPECT_EQ(mismatches(levelBytes(sg), live, true, first), 0) << sw.name << " on again " << first;
    }
}

TEST(SceneGraphEffects, a_red_overlay_on_a_half_transparent_layer_over_blue_gives_the_overlay_colour_blended)
{
    JobsTest::application();
    const SizeT<int> size{130, 100};
    const RectT<int> all(0, 0, size.width, size.height);
    const RectT<int> area(10, 20, 90, 70);
    auto blue = rasterLayer(1, solidPlane(size, all, {0, 0, 255, 255}));
    auto green = rasterLayer(2, solidPlane(size, area, {0, 255, 0, 128}));
    green->AddEffect(effect<ColorOverlay>(), 0);
    const Bytes got = composeOnce(document(size, {green, blue}));
    // Red at alpha 128/255 over opaque blue, by the source-over formula.
    const Rgba want = rounded(over(px({0, 0, 255, 255}), px({255, 0, 0, 128}), 1.0));
    int bad = 0;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const Rgba w = area.contains(x, y) ? want : Rgba{0, 0, 255, 255};
            if (!near(at(got, size.width, x, y), w))
                ++bad;
        }
    EXPECT_EQ(bad, 0);
    EXPECT_TRUE(near(at(got, size.width, 50, 40), Rgba{128, 0, 127, 255})) << at(got, size.width, 50, 40);
}

namespace {

// A document with effects and an edit that makes the next composition a partial one.
struct Scene {
    shared_ptr<DocumentData> doc;
    std::function<void(cSceneGraph&)> edit;
};

struct Case {
    const char* name;
    std::function<Scene()> make;
};

const SizeT<int> kSize{301, 233};

// Noise colours over a blob of noisy alpha inside area, transparent elsewhere.
DS::PixelPlane::ptr_t blobPlane(SizeT<int> size, RectT<int> area, std::uint32_t seed)
{
    DS::PixelPlane::ptr_t p(new DS::PixelPlane(rgba(), DS::CT_UInt8, size));
    for (int c : {DS::Red, DS::Green, DS::Blue})
        fillNoise(*p->channelReadWrite(c), p->rect(), seed * 5u + std::uint32_t(c), 0, 255);
    fillNoise(*p->channelReadWrite(DS::Alpha), area, seed * 5u + 4u, 0, 255);
    return p;
}

shared_ptr<RasterLayer> backgroundLayer()
{
    return rasterLayer(1, solidPlane(kSize, RectT<int>(0, 0, kSize.width, kSize.height), {200, 210, 90, 255}));
}

// The layer gets its effects; the edit paints a stroke into it.
Scene withEffects(std::initializer_list<shared_ptr<LayerEffect>> effects, RectT<int> stroke, float opacity = 1.0f)
{
    auto layer = rasterLayer(2, blobPlane(kSize, RectT<int>(60, 50, 230, 180), 3), LayerCombiner::Normal, opacity);
    int i = 0;
    for (const shared_ptr<LayerEffect>& e : effects)
        layer->AddEffect(e, i++);
    Scene s{document(kSize, {layer, backgroundLayer()}), {}};
    s.edit = [layer, stroke](cSceneGraph& sg) {
        paint(*layer->rwPlane(), stroke, {20, 40, 250, 255});
        sg.InvalidateLayer(2, rgba(), stroke);
    };
    return s;
}

const Case kCases[] = {
    {"drop_shadow_blurred_and_spread",
     [] {
         return withEffects({effect<DropShadow>([](auto& p) {
                                p.Size = 9;
                                p.Spread = 30;
                                p.Angle = 120;
                            })},
                            {150, 100, 175, 140});
     }},
    {"inner_shadow_and_outer_glow",
     [] {
         return withEffects({effect<InnerShadow>([](auto& p) { p.Size = 6; }), effect<OuterGlow>()}, {64, 64, 128, 128});
     }},
    {"satin_inner_glow_and_overlay_under_opacity",
     [] {
         return withEffects({effect<Satin>(), effect<InnerGlow>(),
                             effect<ColorOverlay>([](auto& p) { p.Combiner->SetOpacityCoeff(0.4f); })},
                            {10, 190, 120, 230}, 0.7f);
     }},
    {"stroke_reaches_the_plane_edge",
     [] { return withEffects({effect<DropShadow>([](auto& p) { p.Size = 4; })}, {280, 210, 301, 233}); }},
    {"effect_parameters_change",
     [] {
         auto shadow = effect<DropShadow>([](auto& p) { p.Size = 5; });
         Scene s = withEffects({shadow, effect<OuterGlow>([](auto& p) { p.Size = 3; })}, {0, 0, 1, 1});
         s.edit = [shadow](cSceneGraph& sg) {
             shadow->rwParams().Distance = 25;
             shadow->rwParams().Angle = -60;
             sg.InvalidateLayerEffects(2, 0, rgba());
         };
         return s;
     }},
    {"emboss_smoothed",
     [] { return withEffects({effect<Emboss>([](auto& p) { p.Smooth = 7; })}, {150, 100, 175, 140}); }},
    {"bevel_and_scarf_without_smoothing",
     [] {
         return withEffects({effect<Bevel>([](auto& p) {
                                 p.Smooth = 0;
                                 p.Size = 6;
                             }),
                             effect<Scarf>([](auto& p) { p.Angle = 200; })},
                            {64, 64, 128, 128});
     }},
    {"outer_stroke_blurred_at_half_opacity",
     [] {
         return withEffects({effect<ColorStroke>([](auto& p) {
                                p.Position = 2;
                                p.Smooth = 4;
                                p.Combiner->SetOpacityCoeff(0.5f);
                            })},
                            {280, 210, 301, 233});
     }},
    {"centre_stroke_and_perspective_shadow",
     [] {
         return withEffects({effect<ColorStroke>([](auto& p) { p.Size = 7; }), effect<PerspectiveShadow>()},
                            {150, 100, 175, 140});
     }},
    {"shadowed_layer_in_a_blended_group",
     [] {
         auto inner = rasterLayer(3, blobPlane(kSize, RectT<int>(30, 30, 200, 150), 7));
         inner->AddEffect(effect<DropShadow>([](auto& p) { p.Size = 7; }), 0);
         auto lower = rasterLayer(4, blobPlane(kSize, RectT<int>(100, 80, 290, 220), 8));
         auto g = group(2, LayerCombiner::Normal, 0.8f, {inner, lower});
         g->AddEffect(effect<OuterGlow>([](auto& p) { p.Size = 5; }), 0);
         Scene s{document(kSize, {g, backgroundLayer()}), {}};
         s.edit = [inner](cSceneGraph& sg) {
             const RectT<int> stroke(120, 120, 160, 200);
             paint(*inner->rwPlane(), stroke, {250, 250, 0, 255});
             sg.InvalidateLayer(3, rgba(), stroke);
         };
         return s;
     }},
};

struct Composites {
    Bytes full;
    Bytes partial;
    Bytes fresh; // the edited document composed from scratch
};

Composites composeWith(int threads, const Case& c)
{
    ScopedThreadCount guard(threads);
    const Scene scene = c.make();
    cSceneGraph sg;
    sg.BuildTree(scene.doc, 0, active(0), SGBM_Rebuild);
    sg.Validate(false);
    Composites out;
    out.full = levelBytes(sg);
    scene.edit(sg);
    sg.Validate(false);
    out.partial = levelBytes(sg);
    out.fresh = composeOnce(scene.doc);
    return out;
}

class SceneGraphEffectUpdates : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(SceneGraphEffectUpdates, a_partial_update_gives_the_full_composition_and_the_same_bytes_on_one_and_sixteen_threads)
{
    JobsTest::application();
    const Case& c = GetParam();
    const Composites one = composeWith(1, c);
    const Composites many = composeWith(16, c);
    EXPECT_TRUE(one.partial == one.fresh) << firstDifference(one.partial, one.fresh, kSize.width);
    EXPECT_TRUE(one.full == many.full) << firstDifference(one.full, many.full, kSize.width);
    EXPECT_TRUE(one.partial == many.partial) << firstDifference(one.partial, many.partial, kSize.width);
    EXPECT_FALSE(one.full == one.partial);
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneGraphEffectUpdates, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(SceneGraphEffects, a_one_tile_edit_under_an_overlay_recomposes_only_that_tile)
{
    JobsTest::application();
    const SizeT<int> size{320, 256};
    auto layer = rasterLayer(2, solidPlane(size, RectT<int>(0, 0, 320, 256), {0, 0, 255, 200}));
    layer->AddEffect(effect<ColorOverlay>(), 0);
    ProbeSceneGraph sg;
    sg.BuildTree(document(size, {layer}), 0, active(0), SGBM_Rebuild);
    sg.Validate(false);
    sg.forget();
    const RectT<int> tile(128, 64, 192, 128);
    paint(*layer->rwPlane(), RectT<int>(140, 70, 150, 80), {0, 255, 0, 100});
    sg.InvalidateLayer(2, rgba(), RectT<int>(140, 70, 150, 80));
    sg.Validate(false);
    // The change lies in one tile; that tile, and nothing else, is composed again.
    EXPECT_EQ(sg.composedArea(), (long long)tile.width() * tile.height());
    // The edited pixels carry the overlay's red over their new alpha.
    EXPECT_EQ(pixelOf(sg, 145, 75), (Rgba{255, 0, 0, 100}));
    EXPECT_EQ(pixelOf(sg, 160, 75), (Rgba{255, 0, 0, 200}));
    EXPECT_EQ(pixelOf(sg, 10, 10), (Rgba{255, 0, 0, 200}));
}

TEST(SceneGraphEffects, a_rebuilt_state_keeps_its_composition_when_the_effects_compare_equal)
{
    JobsTest::application();
    const SizeT<int> size{200, 160};
    const DS::PixelPlane::ptr_t plane = solidPlane(size, RectT<int>(30, 30, 120, 110), {255, 0, 0, 255});
    struct Step {
        const char* name;
        int distance;
        bool disabled;
        bool recomposed;
    };
    const Step steps[] = {
        {"equal parameters", 10, false, false},
        {"another distance", 12, false, true},
        {"disabled", 10, true, true},
    };
    for (const Step& st : steps) {
        auto before = rasterLayer(2, plane);
        before->AddEffect(effect<DropShadow>(), 0);
        ProbeSceneGraph sg;
        sg.BuildTree(document(size, {before}), 0, active(0), SGBM_Rebuild);
        sg.Validate(false);
        const Bytes first = levelBytes(sg);
        sg.forget();
        // Another state: new layer and effect objects, the same plane.
        auto after = rasterLayer(2, plane);
        auto e = effect<DropShadow>([&](auto& p) { p.Distance = st.distance; });
        e->SetDisabled(st.disabled);
        after->AddEffect(e, 0);
        auto doc = document(size, {after});
        sg.BuildTree(doc, 0, active(0), SGBM_Rebuild);
        sg.Validate(false);
        EXPECT_EQ(sg.composedArea() > 0, st.recomposed) << st.name;
        EXPECT_TRUE(levelBytes(sg) == composeOnce(doc)) << st.name;
        if (!st.recomposed)
            EXPECT_TRUE(levelBytes(sg) == first) << st.name;
    }
}

// A coarse level is composed by the job with the effect's lengths halved per level: at level
// 1 the default shadow (distance 10 at 45 degrees) moves by trunc(5 cos 45°) = 3 pixels.
TEST(SceneGraphEffects, a_coarse_level_draws_the_shadow_with_its_distance_scaled_to_the_level)
{
    JobsTest::Watchdog watchdog("coarse level with effects", std::chrono::seconds(120));
    JobsTest::application();
    SquareScene s;
    s.size = {1200, 1100};
    s.square = {400, 300, 464, 364};
    auto white = rasterLayer(1, solidPlane(s.size, RectT<int>(0, 0, s.size.width, s.size.height), {255, 255, 255, 255}));
    s.top = rasterLayer(2, solidPlane(s.size, s.square, {255, 0, 0, 255}));
    s.top->AddEffect(effect<DropShadow>(), 0);
    s.doc = document(s.size, {s.top, white});

    FakeViewport viewport;
    viewport.zoom = 0.5;
    ProbeSceneGraph sg;
    int validated = 0;
    QObject::connect(&sg, &cSceneGraph::Validated, [&] { ++validated; });
    sg.SetImageViewport(&viewport);
    sg.BuildTree(s.doc, 0, active(2), SGBM_Rebuild);
    sg.Validate(false);
    settle(sg);
    validated = 0;
    sg.InvalidateLayer(2, rgba());
    ASSERT_TRUE(waitFor([&] { return validated == 1; }));
    const int level = sg.CompositePyramid().baseLevel();
    ASSERT_EQ(level, 1);
    const DS::PixelPlane& plane = sg.ResultCache().levels[1].plane;
    const RectT<int> square(200, 150, 232, 182);
    const RectT<int> shadow = square.translated(PointT<int>{3, 3});
    int bad = 0;
    for (int y = 140; y < 195; ++y)
        for (int x = 190; x < 245; ++x) {
            const Rgba want = square.contains(x, y)   ? Rgba{255, 0, 0, 255}
                              : shadow.contains(x, y) ? Rgba{0, 0, 0, 255}
                                                      : Rgba{255, 255, 255, 255};
            if (!(pixelOf(plane, x, y) == want) && bad++ == 0)
                ADD_FAILURE() << "(" << x << ", " << y << "): " << pixelOf(plane, x, y) << " want " << want;
        }
    EXPECT_EQ(bad, 0);
}

namespace {

// A large document whose layers carry effects of every drawing procedure, in a group too.
Scene stoppable(bool editInGroup = false)
{
    const SizeT<int> size{1500, 1100};
    auto background = rasterLayer(1, solidPlane(size, RectT<int>(0, 0, size.width, size.height), {30, 60, 90, 255}));
    auto shadowed = rasterLayer(2, blobPlane(size, RectT<int>(100, 100, 1300, 900), 11));
    shadowed->AddEffect(effect<DropShadow>([](auto& p) { p.Size = 12; }), 0);
    shadowed->AddEffect(effect<Satin>(), 1);
    auto inner = rasterLayer(4, blobPlane(size, RectT<int>(400, 300, 1400, 1000), 12));
    inner->AddEffect(effect<InnerGlow>(), 0);
    inner->AddEffect(effect<ColorOverlay>([](auto& p) { p.Combiner->SetOpacityCoeff(0.5f); }), 1);
    auto g = group(3, LayerCombiner::Normal, 0.9f, {inner});
    g->AddEffect(effect<OuterGlow>([](auto& p) { p.Size = 8; }), 0);
    Scene s{document(size, {g, shadowed, background}), {}};
    s.edit = [shadowed, inner, editInGroup](cSceneGraph& sg) {
        const RectT<int> stroke(300, 200, 900, 700);
        if (editInGroup) {
            paint(*inner->rwPlane(), stroke, {20, 250, 20, 255});
            sg.InvalidateLayer(4, rgba(), stroke);
        } else {
            paint(*shadowed->rwPlane(), stroke, {250, 20, 20, 255});
            sg.InvalidateLayer(2, rgba(), stroke);
        }
    };
    return s;
}

} // namespace

// Whenever the stop comes (before, between or inside the effects), the composition that
// follows gives the bytes of one never interrupted.
TEST(SceneGraphEffects, a_job_stopped_while_drawing_effects_leaves_nothing_the_next_composition_does_not_repair)
{
    JobsTest::Watchdog watchdog("stopped composition with effects", std::chrono::seconds(240));
    JobsTest::application();
    ScopedThreadCount guard(16);
    Bytes want;
    {
        const Scene scene = stoppable();
        cSceneGraph sg;
        sg.BuildTree(scene.doc, 0, active(0), SGBM_Rebuild);
        sg.Validate(false);
        scene.edit(sg);
        sg.Validate(false);
        want = levelBytes(sg);
    }
    using namespace std::chrono_literals;
    for (const auto delay : {0us, 1000us, 4000us, 12000us, 30000us}) {
        const Scene scene = stoppable();
        JobsTest::Gate gate;
        FakeViewport viewport;
        ProbeSceneGraph sg;
        sg.SetImageViewport(&viewport);
        sg.BuildTree(scene.doc, 0, active(0), SGBM_Rebuild);
        sg.Validate(false);
        sg.forget();
        scene.edit(sg);
        sg.gate = &gate;
        ASSERT_TRUE(waitFor([&] { return sg.entered.load(); }));
        sg.gate = nullptr;
        gate.open();
        // Where the stop lands in the job varies with the delay; the bytes must not.
        std::this_thread::sleep_for(delay);
        sg.Validate(false);
        const Bytes got = levelBytes(sg);
        EXPECT_TRUE(got == want) << "stopped after " << delay.count() << " us: " << firstDifference(got, want, 1500);
    }
}

// The job composes the level the view needs; an edit after that recomposes that level only,
// while level 0 keeps its dirt. Each update of the coarse level must equal the same level
// composed from scratch for the edited document, for a layer's and for a group's effects.
TEST(SceneGraphEffects, updates_of_a_coarse_level_equal_that_level_composed_afresh)
{
    JobsTest::Watchdog watchdog("coarse level updates with effects", std::chrono::seconds(240));
    JobsTest::application();
    const auto coarse = [](const Scene& scene, bool editFirst) {
        if (editFirst)
            scene.edit.operator()(*std::make_unique<cSceneGraph>());
        FakeViewport viewport;
        viewport.zoom = 0.5;
        ProbeSceneGraph sg;
        int validated = 0;
        QObject::connect(&sg, &cSceneGraph::Validated, [&] { ++validated; });
        sg.SetImageViewport(&viewport);
        sg.BuildTree(scene.doc, 0, active(2), SGBM_Rebuild);
        sg.Validate(false);
        settle(sg);
        validated = 0;
        for (unsigned id : {1u, 2u, 3u})
            sg.InvalidateLayer(id, rgba());
        EXPECT_TRUE(waitFor([&] { return validated == 1; }));
        if (!editFirst) {
            scene.edit(sg);
            EXPECT_TRUE(waitFor([&] { return validated == 2; }));
        }
        EXPECT_EQ(sg.CompositePyramid().baseLevel(), 1);
        const DS::PixelPlane& plane = sg.ResultCache().levels[1].plane;
        Bytes bytes(std::size_t(plane.width()) * std::size_t(plane.height()) * 4u);
        DS::getData(plane, plane.rect(), bytes.data(), unsigned(plane.width() * 4),
                    DS::PixelFormat(rgba(), DS::CT_UInt8));
        return std::make_pair(bytes, plane.width());
    };
    for (const bool inGroup : {false, true}) {
        const auto updated = coarse(stoppable(inGroup), false);
        const auto fresh = coarse(stoppable(inGroup), true);
        EXPECT_TRUE(updated.first == fresh.first)
            << (inGroup ? "group: " : "layer: ") << firstDifference(updated.first, fresh.first, updated.second);
    }
}

// A masked group with effects composes its own level under its mask only; an unrelated change
// elsewhere recomposes part of a tile there, and that part must come out as a fresh
// composition gives it, to the byte.
TEST(SceneGraphEffects, a_part_of_a_tile_composed_again_matches_a_fresh_composition)
{
    JobsTest::application();
    constexpr SizeT<int> size{256, 128};
    const RectT<int> all{0, 0, 256, 128};
    auto g = group(3, LayerCombiner::Multiply, 0.5f, {rasterLayer(4, solidPlane(size, all, {90, 20, 200, 255}))});
    g->AddEffect(effect<DropShadow>(), 0);
    giveMask(*g, size, 0);
    const std::uint8_t full = 255;
    // Inside the first tile and off its grid.
    g->rwMask()->fillRect(RectT<int>(62, 34, 64, 60), &full);
    // 255 x 154 / 255 at opacity 0.3, over tiles that are not uniform.
    auto screened = rasterLayer(2, solidPlane(size, all, {239, 233, 155, 255}), LayerCombiner::Screen, 0.3f);
    giveMask(*screened, size, 154);
    fillNoise(*screened->rwMask(), RectT<int>(0, 0, 256, 1), 7, 0, 255);
    const auto doc = document(size, {g, screened, rasterLayer(1, solidPlane(size, all, {0, 0, 0, 0}))});
    ProbeSceneGraph sg;
    sg.BuildTree(doc, 0, active(1), SGBM_Rebuild);
    sg.Validate(false);
    sg.InvalidateLayer(1, rgba(), RectT<int>(192, 64, 256, 128));
    sg.Validate(false);
    const Bytes expected = composeOnce(doc), shown = levelBytes(sg);
    EXPECT_TRUE(shown == expected) << firstDifference(expected, shown, size.width);
}

// A scarf lights the layer's transparent surroundings within its bounds, the alpha's or the
// mask's: where a stroke far from the shape grows the bounds, and where erasing it shrinks
// them again, the lit area follows, as a fresh composition draws it.
TEST(SceneGraphEffects, a_scarf_follows_the_layers_bounds_as_they_grow_and_shrink)
{
    JobsTest::application();
    const SizeT<int> size{514, 581};
    const SizeT<int> layerSize{304, 552};
    const PointT<int> offset{-122, 269};
    const RectT<int> shape(152, 181, 217, 377);
    const RectT<int> far(268, 348, 304, 413);
    for (bool inMask : {false, true})
        for (int threads : {1, 16}) {
            ScopedThreadCount guard(threads);
            // In the mask: an opaque layer that its mask shows only over the shape.
            auto layer = rasterLayer(2,
                                     solidPlane(layerSize, inMask ? RectT<int>(0, 0, 304, 552) : shape, {255, 0, 0, 255}),
                                     LayerCombiner::Normal, 1.0f, offset);
            if (inMask) {
                giveMask(*layer, layerSize, 0, offset);
                const std::uint8_t full = 255;
                layer->rwMask()->fillRect(shape, &full);
            }
            layer->AddEffect(effect<Scarf>([](auto& p) {
                                 p.Size = 1;
                                 p.Border = 18;
                             }),
                             0);
            auto doc = document(size, {layer, backgroundLayer()});
            cSceneGraph sg;
            sg.BuildTree(doc, 0, active(0), SGBM_Rebuild);
            sg.Validate(false);
            for (bool drawn : {true, false}) {
                if (inMask) {
                    const std::uint8_t value = drawn ? 255 : 0;
                    layer->rwMask()->fillRect(far, &value);
                    sg.InvalidateLayer(2, DS::ChannelSet(1, DS::Mask), far.translated(offset));
                } else {
                    paint(*layer->rwPlane(), far, drawn ? Rgba{0, 0, 255, 255} : Rgba{0, 0, 0, 0});
                    sg.InvalidateLayer(2, rgba(), far.translated(offset));
                }
                sg.Validate(false);
                const Bytes fresh = composeOnce(doc);
                EXPECT_TRUE(levelBytes(sg) == fresh)
                    << (inMask ? "mask" : "alpha") << (drawn ? ", stroke far away" : ", stroke erased") << " on "
                    << threads << " threads: " << firstDifference(levelBytes(sg), fresh, size.width);
            }
        }
}

// The perspective shadow reads the whole node level under the layer, before the stroke raises
// that level's alpha: after an edit in the middle of a large layer, the shadow is still that
// of the layer alone, not of the layer with the stroke left from the last composition.
TEST(SceneGraphEffects, a_perspective_shadow_under_an_outer_stroke_casts_the_layer_alone_after_an_edit)
{
    JobsTest::application();
    const SizeT<int> size{700, 600};
    const RectT<int> stroke(300, 300, 310, 310);
    for (int threads : {1, 16}) {
        ScopedThreadCount guard(threads);
        auto layer = rasterLayer(2, solidPlane(size, RectT<int>(150, 120, 560, 470), {255, 0, 0, 255}));
        layer->AddEffect(effect<ColorStroke>([](auto& p) {
                             p.Position = 2;
                             p.Size = 20;
                         }),
                         0);
        layer->AddEffect(effect<PerspectiveShadow>([](auto& p) { p.Smooth = 2; }), 1);
        auto doc = document(size, {layer, rasterLayer(1, solidPlane(size, RectT<int>(0, 0, 700, 600), {255, 255, 255, 255}))});
        cSceneGraph sg;
        sg.BuildTree(doc, 0, active(0), SGBM_Rebuild);
        sg.Validate(false);
        paint(*layer->rwPlane(), stroke, {0, 0, 255, 255});
        sg.InvalidateLayer(2, rgba(), stroke);
        sg.Validate(false);
        const Bytes fresh = composeOnce(doc);
        EXPECT_TRUE(levelBytes(sg) == fresh) << threads << " threads: " << firstDifference(levelBytes(sg), fresh, size.width);
    }
}

namespace {

// A group with an effect of its own over a child with one, on a document whose 256-pixel
// blocks meet inside the picture: the group's effect reads what the child's effect drew.
const SizeT<int> kNested{620, 420};
const RectT<int> kShape(150, 120, 560, 330);

struct Pairing {
    const char* name;
    std::function<shared_ptr<LayerEffect>()> groupEffect;
    std::function<shared_ptr<LayerEffect>()> childEffect;
};

const Pairing kPairings[] = {
    {"satin_over_a_half_opaque_overlay", [] { return effect<Satin>(); },
     [] { return effect<ColorOverlay>([](auto& p) { p.Combiner->SetOpacityCoeff(0.5f); }); }},
    {"stroke_over_a_drop_shadow", [] { return effect<ColorStroke>([](auto& p) { p.Size = 6; }); },
     [] {
         return effect<DropShadow>([](auto& p) {
             p.Size = 9;
             p.Distance = 14;
         });
     }},
};

shared_ptr<DocumentData> nestedDocument(const Pairing& pairing)
{
    auto child = rasterLayer(3, blobPlane(kNested, kShape, 21));
    child->AddEffect(pairing.childEffect(), 0);
    auto lower = rasterLayer(4, solidPlane(kNested, RectT<int>(40, 40, 200, 170), {40, 160, 220, 255}));
    auto g = group(2, LayerCombiner::Normal, 0.9f, {child, lower});
    g->AddEffect(pairing.groupEffect(), 0);
    return document(kNested, {g, rasterLayer(1, solidPlane(kNested, RectT<int>(0, 0, 620, 420), {200, 210, 90, 255}))});
}

// The next state of the document with a private copy of the layer (and of the groups above
// it), as an edit makes it.
shared_ptr<DocumentData> derived(const shared_ptr<DocumentData>& state, unsigned id,
                                 const std::function<void(Layer&)>& change)
{
    shared_ptr<DocumentData> next(new DocumentData(*state));
    shared_ptr<Layer>& slot = next->rwRootGroup()->rwGetChild(id);
    slot.ExclusiveData();
    change(*slot);
    return next;
}

RasterLayer& raster(Layer& l)
{
    return static_cast<RasterLayer&>(l);
}

// One edit: the next state, and what the work space tells the compositor about it.
struct GroupEdit {
    const char* name;
    // A change of a small part, far from the blocks' edges: the composition after it must
    // leave some of the document alone.
    bool local;
    std::function<shared_ptr<DocumentData>(const shared_ptr<DocumentData>&)> next;
    std::function<void(cSceneGraph&, const DocumentData& before, const DocumentData& after)> tell;
};

GroupEdit strokeInto(const char* name, RectT<int> stroke, bool local = false)
{
    return {name, local,
            [stroke](const shared_ptr<DocumentData>& s) {
                return derived(s, 3, [stroke](Layer& l) {
                    raster(l).rwPlane().exclusiveData();
                    paint(*raster(l).rwPlane(), stroke, {20, 40, 250, 255});
                });
            },
            [stroke](cSceneGraph& sg, const DocumentData&, const DocumentData& after) {
                sg.InvalidateLayer(3, rgba(), stroke.translated(after.GetLayer(3)->Offset()));
            }};
}

GroupEdit effectEdit(const char* name, unsigned id, const std::function<void(LayerEffect&)>& change)
{
    return {name, false,
            [id, change](const shared_ptr<DocumentData>& s) {
                return derived(s, id, [change](Layer& l) {
                    l.rwEffects()[0].ExclusiveData();
                    change(*l.rwEffects()[0]);
                });
            },
            [id](cSceneGraph& sg, const DocumentData&, const DocumentData&) {
                sg.InvalidateLayerEffects(id, 0, rgba());
            }};
}

// Another distance, size or opacity, whatever the kind.
void changeParameters(LayerEffect& e)
{
    if (auto* shadow = dynamic_cast<DropShadow*>(&e)) {
        shadow->rwParams().Distance = 30;
        shadow->rwParams().Angle = -60;
    } else if (auto* satin = dynamic_cast<Satin*>(&e)) {
        satin->rwParams().Distance = 19;
    } else if (auto* stroke = dynamic_cast<ColorStroke*>(&e)) {
        stroke->rwParams().Size = 11;
    } else if (auto* overlay = dynamic_cast<ColorOverlay*>(&e)) {
        overlay->rwParams().Combiner->SetOpacityCoeff(0.8f);
    }
}

const GroupEdit kGroupEdits[] = {
    strokeInto("stroke_far_from_the_shape", RectT<int>(570, 30, 600, 60)),
    strokeInto("stroke_across_the_block_edge_near_the_shape", RectT<int>(240, 240, 270, 270)),
    strokeInto("stroke_inside_the_shape", RectT<int>(280, 280, 300, 300)),
    strokeInto("stroke_inside_the_shape_far_from_the_block_edge", RectT<int>(160, 130, 180, 150), true),
    strokeInto("bounds_grown_past_the_block_edge", RectT<int>(300, 150, 600, 156)),
    {"child_moved", false,
     [](const shared_ptr<DocumentData>& s) {
         return derived(s, 3, [](Layer& l) { l.SetOffset(l.Offset() + PointT<int>{23, 17}); });
     },
     // All of the layer: its colours under transparent pixels move too, and the coarse
     // levels mix them in.
     [](cSceneGraph& sg, const DocumentData&, const DocumentData&) { sg.InvalidateLayer(3, rgba()); }},
    effectEdit("child_effect_off", 3, [](LayerEffect& e) { e.SetDisabled(true); }),
    effectEdit("child_effect_changed", 3, changeParameters),
    effectEdit("group_effect_changed", 2, changeParameters),
    effectEdit("group_effect_off", 2, [](LayerEffect& e) { e.SetDisabled(true); }),
};

// Level 0 and every coarser level of the composite pyramid handed to the view.
std::vector<Bytes> viewLevels(cSceneGraph& sg)
{
    std::vector<Bytes> out{levelBytes(sg)};
    DS::DataPyramid& pyramid = sg.CompositePyramid();
    for (int k = 1; k < pyramid.levelCount(); ++k) {
        const DS::PixelPlane plane(pyramid.level(k));
        Bytes bytes(std::size_t(plane.width()) * std::size_t(plane.height()) * 4u);
        DS::getData(plane, plane.rect(), bytes.data(), unsigned(plane.width() * 4), DS::PixelFormat(rgba(), DS::CT_UInt8));
        out.push_back(std::move(bytes));
    }
    return out;
}

std::vector<Bytes> freshLevels(const shared_ptr<DocumentData>& doc)
{
    cSceneGraph sg;
    sg.BuildTree(doc, 0, active(0), SGBM_Rebuild);
    sg.Validate(false);
    return viewLevels(sg);
}

// Where the levels (the first of them level first) differ, or empty.
std::string levelsDiffer(const std::vector<Bytes>& got, const std::vector<Bytes>& want, int first = 0)
{
    if (got.size() != want.size())
        return "level counts differ";
    for (std::size_t k = 0; k < got.size(); ++k) {
        if (got[k] == want[k])
            continue;
        const int shift = int(k) + first;
        const int width = (kNested.width + (1 << shift) - 1) >> shift;
        int most = 0, count = 0;
        RectT<int> box;
        for (std::size_t i = 0; i < got[k].size(); ++i) {
            const int d = std::abs(int(got[k][i]) - int(want[k][i]));
            if (d == 0)
                continue;
            ++count;
            most = std::max(most, d);
            const int x = int(i / 4) % width, y = int(i / 4) / width;
            box = box.isEmpty() ? RectT<int>(x, y, x + 1, y + 1) : (box | RectT<int>(x, y, x + 1, y + 1));
        }
        return "level " + std::to_string(shift) + ": " + std::to_string(count) + " values up to " +
               std::to_string(most) + " off within (" + std::to_string(box.left) + ", " + std::to_string(box.top) +
               ", " + std::to_string(box.right) + ", " + std::to_string(box.bottom) + "), " +
               firstDifference(got[k], want[k], width);
    }
    return {};
}

} // namespace

// Every edit, then its undo and its redo, leaves the view (level 0 and the levels the view
// derives from it) as a fresh composition of the same state draws it, on one and on sixteen
// threads.
TEST(SceneGraphEffects, a_group_effect_over_a_child_effect_redraws_as_a_fresh_composition_after_each_edit)
{
    JobsTest::Watchdog watchdog("group effects over child effects", std::chrono::seconds(240));
    JobsTest::application();
    for (const Pairing& pairing : kPairings)
        for (const GroupEdit& edit : kGroupEdits)
            for (int threads : {1, 16}) {
                ScopedThreadCount guard(threads);
                SCOPED_TRACE(std::string(pairing.name) + ", " + edit.name + ", " + std::to_string(threads) + " threads");
                const shared_ptr<DocumentData> before = nestedDocument(pairing);
                const shared_ptr<DocumentData> after = edit.next(before);
                ProbeSceneGraph sg;
                sg.BuildTree(before, 0, active(3), SGBM_Rebuild);
                sg.Validate(false);
                sg.forget();
                // The edit as the work space makes it: the new objects, then the changed area.
                for (unsigned id : {3u, 2u})
                    sg.UpdateLayersPtr(id, after->GetLayer(id).get(), true, after, 0);
                edit.tell(sg, *before, *after);
                sg.Validate(false);
                sg.UpdateInitLayerPtr();
                if (edit.local)
                    EXPECT_LT(sg.composedArea(), (long long)kNested.width * kNested.height);
                const std::vector<Bytes> edited = freshLevels(after);
                EXPECT_EQ(levelsDiffer(viewLevels(sg), edited), "") << "edit";
                sg.BuildTree(before, 0, active(3), SGBM_Rebuild);
                sg.Validate(false);
                EXPECT_EQ(levelsDiffer(viewLevels(sg), freshLevels(before)), "") << "undo";
                sg.BuildTree(after, 0, active(3), SGBM_Rebuild);
                sg.Validate(false);
                EXPECT_EQ(levelsDiffer(viewLevels(sg), edited), "") << "redo";
            }
}

namespace {

// The compositor of a view at half size: its job composes level 1 of the result.
struct HalfView {
    explicit HalfView(const shared_ptr<DocumentData>& doc)
    {
        viewport.zoom = 0.5;
        QObject::connect(&sg, &cSceneGraph::Validated, [this] { ++validated; });
        sg.SetImageViewport(&viewport);
        sg.BuildTree(doc, 0, active(3), SGBM_Rebuild);
        // Level 0 first, as a view opens; then the zoom: every layer composed at level 1.
        sg.Validate(false);
        step([this] {
            for (unsigned id : {1u, 2u, 3u, 4u})
                sg.InvalidateLayer(id, rgba());
        });
    }
    // Until what the change asked for was composed and the compositor rests.
    void step(const std::function<void()>& change)
    {
        const int before = validated;
        change();
        EXPECT_TRUE(waitFor([&] { return validated > before; }));
        EXPECT_TRUE(settle(sg));
    }
    Bytes level1() const
    {
        const DS::PixelPlane& plane = sg.ResultCache().levels[1].plane;
        Bytes bytes(std::size_t(plane.width()) * std::size_t(plane.height()) * 4u);
        DS::getData(plane, plane.rect(), bytes.data(), unsigned(plane.width() * 4),
                    DS::PixelFormat(rgba(), DS::CT_UInt8));
        return bytes;
    }

    FakeViewport viewport;
    ProbeSceneGraph sg;
    int validated = 0;
};

} // namespace

// The same edits seen at half size: the level the job composes after each of them, and after
// its undo and redo, is that level of a fresh composition.
TEST(SceneGraphEffects, a_group_effect_over_a_child_effect_redraws_a_coarse_level_as_a_fresh_composition)
{
    JobsTest::Watchdog watchdog("group effects over child effects at half size", std::chrono::seconds(240));
    JobsTest::application();
    for (const Pairing& pairing : kPairings)
        for (const GroupEdit& edit : kGroupEdits) {
            SCOPED_TRACE(std::string(pairing.name) + ", " + edit.name);
            const shared_ptr<DocumentData> before = nestedDocument(pairing);
            const shared_ptr<DocumentData> after = edit.next(before);
            const Bytes edited = HalfView(after).level1();
            HalfView view(before);
            view.step([&] {
                for (unsigned id : {3u, 2u})
                    view.sg.UpdateLayersPtr(id, after->GetLayer(id).get(), true, after, 0);
                edit.tell(view.sg, *before, *after);
            });
            view.sg.UpdateInitLayerPtr();
            EXPECT_EQ(levelsDiffer({view.level1()}, {edited}, 1), "") << "edit";
            const auto moveTo = [&](const shared_ptr<DocumentData>& state) {
                view.step([&] {
                    view.sg.BuildTree(state, 0, active(3), SGBM_Rebuild);
                    view.sg.Validate(true);
                });
            };
            moveTo(before);
            EXPECT_EQ(levelsDiffer({view.level1()}, {HalfView(before).level1()}, 1), "") << "undo";
            moveTo(after);
            EXPECT_EQ(levelsDiffer({view.level1()}, {edited}, 1), "") << "redo";
        }
}
