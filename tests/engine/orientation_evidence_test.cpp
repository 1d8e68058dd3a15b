// The texture's direction as evidence: on stripes crossed with the same stripes turned, the
// regions inside and outside lean to their strokes' sides and their pair is loosened; where
// both sides' strokes show the same texture, or none, nothing changes; a mirrored or transposed
// picture gives the same evidence; a region joined across the outline is split between the
// sides.
#include "Step1TestSupport.h"

#include "engine/step1/DirectionModels.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/OrientationEvidence.h"
#include "engine/step1/SegmentGraph.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Step1Test;
using Node = MattecoreStep1::SegmentNode;

namespace {

// Square, so that the transposed picture lies in the same frame.
constexpr int W = 160, H = 160;
constexpr std::uint32_t kDark = 0x68341Au, kLight = 0xD88F39u;

enum class Outside { Turned, Same, Flat };

// A disc of horizontal stripes (8 px, the two browns) on the same stripes turned upright, the
// same stripes unturned, or a flat brown; drop strokes along the picture's edges, a keep stroke
// across the disc's middle. Transposed when asked, the strokes with it.
struct Crossed {
    Crossed(Outside outside, bool transpose = false) : img(W, H), codes(std::size_t(W) * H, 0)
    {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int u = transpose ? y : x, v = transpose ? x : y;
                const bool in = inDisc(u, v);
                const int along = in || outside == Outside::Same ? v : u;
                std::uint32_t c = (along / 8) % 2 ? kLight : kDark;
                if (!in && outside == Outside::Flat)
                    c = kDark;
                img.set(x, y, c);
                std::uint8_t code = 0;
                if (u < 3 || v < 3 || u >= W - 3 || v >= H - 3)
                    code = 1;
                else if (std::abs(v - H / 2) < 3 && std::abs(u - W / 2) < 30)
                    code = 2;
                codes[img.at(x, y)] = code;
            }
    }
    static bool inDisc(int u, int v) { return (u - W / 2) * (u - W / 2) + (v - H / 2) * (v - H / 2) < 50 * 50; }
    Rgb img;
    std::vector<std::uint8_t> codes;
};

// One region inside the disc, one outside (the map by the untransposed disc, transposed with
// the picture).
struct TwoRegions {
    TwoRegions(const Crossed& scene, bool transpose = false) : plane(makePlane(scene.img))
    {
        inside = &regions.emplace_back();
        outside = &regions.emplace_back();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                Node* n = Crossed::inDisc(transpose ? y : x, transpose ? x : y) ? inside : outside;
                map(x, y) = n;
                ++n->pixelCount;
            }
        const DataChannel strokes = makeChannel(W, H, scene.codes);
        added = OrientationEvidence::add(map, plane, OrientationEvidence::decide(map, plane, strokes));
    }
    PixelPlane plane;
    MattecoreStep1::RegionList regions;
    MattecoreStep1::RegionMap map{SizeT<int>{W, H}};
    Node* inside;
    Node* outside;
    bool added = false;
};

} // namespace

TEST(OrientationEvidence, the_direction_tells_a_striped_object_from_the_same_stripes_turned)
{
    const TwoRegions r(Crossed(Outside::Turned));
    ASSERT_TRUE(r.added);
    EXPECT_GT(r.inside->evidence, 0);
    EXPECT_LT(r.outside->evidence, 0);
    EXPECT_LT(OrientationEvidence::pairFactor(*r.inside, *r.outside), 1e-3f);
    EXPECT_EQ(OrientationEvidence::pairFactor(*r.inside, *r.inside), 1.0f);
}

TEST(OrientationEvidence, says_nothing_where_both_sides_show_the_same_texture_or_none)
{
    for (const Outside o : {Outside::Same, Outside::Flat}) {
        const TwoRegions r(Crossed{o});
        EXPECT_FALSE(r.added) << int(o);
        EXPECT_EQ(r.inside->evidence, 0) << int(o);
        EXPECT_EQ(r.outside->evidence, 0) << int(o);
    }
}

TEST(OrientationEvidence, a_transposed_picture_gives_the_same_evidence)
{
    const TwoRegions plain(Crossed(Outside::Turned));
    const TwoRegions turned(Crossed(Outside::Turned, true), true);
    ASSERT_TRUE(plain.added);
    ASSERT_TRUE(turned.added);
    EXPECT_EQ(plain.inside->evidence, turned.inside->evidence);
    EXPECT_EQ(plain.outside->evidence, turned.outside->evidence);
}

TEST(OrientationEvidence, a_region_across_the_outline_is_split_between_the_sides)
{
    // One region over the whole picture: the stripes of one colour joined across the outline.
    const Crossed scene(Outside::Turned);
    const PixelPlane plane = makePlane(scene.img);
    MattecoreStep1::RegionList regions;
    MattecoreStep1::RegionMap map{SizeT<int>{W, H}};
    Node* all = &regions.emplace_back();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            map(x, y) = all;
    all->pixelCount = W * H;
    const DataChannel strokes = makeChannel(W, H, scene.codes);
    ASSERT_TRUE(OrientationEvidence::split(regions, map, plane, OrientationEvidence::decide(map, plane, strokes), nullptr));
    EXPECT_GT(regions.size(), 1u);
    const Node* middle = map(W / 2, H / 2);
    const Node* corner = map(10, 10);
    EXPECT_NE(middle, corner);
    // Every piece takes its own pixels' count; no pixel deep inside shares a piece with one far
    // outside.
    std::uint64_t counted = 0;
    for (const Node& n : regions)
        counted += n.pixelCount;
    EXPECT_EQ(counted, std::uint64_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int d2 = (x - W / 2) * (x - W / 2) + (y - H / 2) * (y - H / 2);
            if (d2 < 35 * 35)
                EXPECT_NE(map(x, y), corner) << x << "," << y;
            else if (d2 > 65 * 65 && x > 12 && y > 12 && x < W - 12 && y < H - 12)
                EXPECT_NE(map(x, y), middle) << x << "," << y;
        }
}

TEST(OrientationEvidence, a_region_is_left_whole_where_the_direction_says_nothing)
{
    const Crossed scene(Outside::Same);
    const PixelPlane plane = makePlane(scene.img);
    MattecoreStep1::RegionList regions;
    MattecoreStep1::RegionMap map{SizeT<int>{W, H}};
    Node* all = &regions.emplace_back();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            map(x, y) = all;
    const DataChannel strokes = makeChannel(W, H, scene.codes);
    ASSERT_TRUE(OrientationEvidence::split(regions, map, plane, OrientationEvidence::decide(map, plane, strokes), nullptr));
    EXPECT_EQ(regions.size(), 1u);
    EXPECT_EQ(map(W / 2, H / 2), all);
}
