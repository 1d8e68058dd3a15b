#include "core/pixel/PixelPlane.h"
#include "core/pyramid/PyramidPP.h"
#include "core/pyramid/PyramidScaledPP.h"

#include "pixel_test_support.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Tavno::DataStorage;
using namespace PixelTest;
using Tavno::Detail::Rect;
using Tavno::Detail::Region;
using Tavno::Detail::Size;

namespace {

const ChannelSet kRGB(3u, Red, Green, Blue);
const ChannelSet kRGBA(4u, Red, Green, Blue, Alpha);

template <typename Pyramid>
std::vector<Size> levelSizes(const Pyramid& p)
{
    std::vector<Size> s;
    for (const auto& l : p.levels)
        s.push_back(l.plane.size());
    return s;
}

template <typename Pyramid>
void expectOwners(const Pyramid& p)
{
    for (size_t i = 0; i < p.levels.size(); ++i) {
        EXPECT_EQ(p.levels[i].owner, &p) << i;
        EXPECT_EQ(p.levels[i].index, int(i));
    }
}

} // namespace

TEST(PyramidPP, level_geometry_table)
{
    struct Case {
        Size size;
        int minLevel;
        std::vector<Size> sizes;
    };
    const std::vector<Case> cases = {
        {{0, 0}, -1, {{64, 64}}},
        {{65, 65}, -1, {{65, 65}, {33, 33}}},
        {{100, 1}, -1, {{100, 1}, {50, 1}}},
        {{64, 64}, -1, {{64, 64}}},
        {{4096, 4096}, 512, {{4096, 4096}, {2048, 2048}, {1024, 1024}, {512, 512}}},
        {{1000, 700}, 512, {{1000, 700}, {500, 350}}},
        {{1000, 700}, 256, {{1000, 700}, {500, 350}, {250, 175}}},
        {{1000, 700}, 64, {{1000, 700}, {500, 350}, {250, 175}, {125, 88}, {63, 44}}},
        {{100, 100}, 4096, {{100, 100}}},
    };
    for (const Case& c : cases) {
        const PyramidPP p(kRGB, CT_UInt8, c.size, {}, c.minLevel);
        EXPECT_EQ(levelSizes(p), c.sizes) << c.size.width << "x" << c.size.height << " / " << c.minLevel;
        const PyramidScaledPP s(kRGB, CT_UInt8, c.size, {}, c.minLevel);
        EXPECT_EQ(levelSizes(s), c.sizes);
    }
}

TEST(PyramidPP, invalidation_marks_the_tile_aligned_area_on_every_level)
{
    PyramidPP p(kRGBA, CT_UInt8, {1000, 700}, {}, 256);
    ASSERT_EQ(p.levels.size(), 3u);
    for (const PyramidLevelPP& l : p.levels) // a new pyramid is dirty everywhere
        EXPECT_TRUE(sameArea(l.dirty.colorRegion, Region(l.plane.rect())));
    const Rect expected[] = {{0, 0, 64, 64}, {0, 0, 32, 32}, {0, 0, 16, 16}};
    for (const Rect& r : {Rect{10, 10, 20, 20}, Rect{-50, -50, 10, 10}}) {
        p.ClearDirty();
        p.InvalidateData(r, ChannelSet(1u, Red));
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(sameArea(p.levels[size_t(i)].dirty.colorRegion, Region(expected[i]))) << i;
            EXPECT_EQ(p.levels[size_t(i)].dirty.channels(), ChannelSet(1u, Red));
        }
    }
    p.ClearDirty();
    p.InvalidateData(Rect{2000, 0, 2100, 10}, kRGB);
    for (const PyramidLevelPP& l : p.levels)
        EXPECT_TRUE(l.dirty.channels().isEmpty());

    // Regions and per-channel records take the same mapping.
    Region g(Rect{130, 0, 140, 10});
    g.Include(Rect{0, 600, 5, 610});
    p.InvalidateData(g, ChannelSet(1u, Mask));
    EXPECT_TRUE(p.levels[0].dirty.contains(Mask));
    Region want2(Rect{32, 0, 48, 16});    // (128, 0, 192, 64) / 4
    want2.Include(Rect{0, 144, 16, 160}); // (0, 576, 64, 640) / 4
    EXPECT_TRUE(sameArea(p.levels[2].dirty[Mask], want2));
    ChannelsDirty d;
    d.Include(Alpha, Rect{999, 699, 1000, 700});
    d.Include(Blue, Rect{500, 0, 501, 1});
    p.ClearDirty();
    p.InvalidateData(d);
    EXPECT_TRUE(sameArea(p.levels[0].dirty[Alpha], Region(Rect{960, 640, 1000, 700})));
    EXPECT_TRUE(sameArea(p.levels[1].dirty[Alpha], Region(Rect{480, 320, 500, 350})));
    EXPECT_TRUE(sameArea(p.levels[1].dirty.colorRegion, Region(Rect{224, 0, 256, 32})));
    EXPECT_EQ(p.levels[2].dirty.channels(), ChannelSet(2u, Blue, Alpha));
}

TEST(PyramidPP, fragmented_regions_are_packed_on_a_coarser_grid)
{
    PyramidPP p(kRGB, CT_UInt8, {2000, 2000}, {}, 2000);
    ASSERT_EQ(p.levels.size(), 1u);
    p.ClearDirty();
    PyramidLevelPP& l = p.levels[0];
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            l.dirty.Include(Red, Rect{x * 192, y * 192, x * 192 + 64, y * 192 + 64});
    ASSERT_EQ(l.dirty.colorRegion.count(), 100);
    const Region before = l.dirty.colorRegion;
    l.PackDirty();
    EXPECT_EQ(l.packSteps[4], 128);
    EXPECT_LT(l.dirty.colorRegion.count(), 100);
    EXPECT_TRUE((before ^ l.dirty.colorRegion).isEmpty()); // covers at least what it did
    const Rect box = before.BoundsBox();
    for (const Rect& r : l.dirty.colorRegion) {
        EXPECT_TRUE(r.left % 128 == 0 || r.left == box.left) << r.left;
        EXPECT_TRUE(r.right % 128 == 0 || r.right == box.right) << r.right;
    }
    l.PackDirty();
    EXPECT_EQ(l.packSteps[4], 64);

    // An invalidation that adds nothing leaves the steps alone.
    l.packSteps[0] = 256;
    p.InvalidateData(Rect{0, 0, 10, 10}, ChannelSet(1u, Red));
    EXPECT_EQ(l.packSteps[0], 256);
}

TEST(PyramidPP, scale_and_size_queries)
{
    const PyramidPP p(kRGB, CT_UInt8, {1000, 700}, {}, 256);
    struct Case {
        double scale;
        int level;
        double rest;
    };
    const Case cases[] = {{2.0, 0, 2.0}, {0.5000005, 1, 1.000001}, {0.26, 1, 0.52}, {0.2, 2, 0.8}, {0.01, 2, 0.04}};
    for (const Case& c : cases) {
        double s = c.scale;
        EXPECT_EQ(p.GetLevelForScale(s), c.level) << c.scale;
        EXPECT_NEAR(s, c.rest, 1e-12) << c.scale;
    }
    EXPECT_EQ(p.GetLevelForSize(300), 1);
    EXPECT_EQ(p.GetLevelForSize(2000), 0);
    EXPECT_EQ(p.GetLevelForSize(100), 2);
    const PyramidPP empty;
    EXPECT_FALSE(empty.profile());
    EXPECT_EQ(empty.pixelFormat(CF_Color).count(), 0);
    EXPECT_EQ(empty.GetLevelForSize(1), 0);
}

TEST(PyramidPP, copies_and_exchanges_repair_the_owners)
{
    PyramidPP a(kRGB, CT_UInt8, {300, 300}, {}, -1);
    PyramidPP b(a);
    expectOwners(b);
    PyramidPP c;
    c = a;
    expectOwners(c);
    b.swap(c);
    expectOwners(b);
    expectOwners(c);
    std::swap(a, b); // the standard exchange copies through a temporary
    expectOwners(a);
    expectOwners(b);
    const PixelPlane plane(kRGBA, CT_UInt16, {70, 70});
    a = plane;
    expectOwners(a);
    EXPECT_EQ(a.levels[0].plane.channelReadOnly(Red), plane.channelReadOnly(Red));
    EXPECT_EQ(a.levels[1].plane.channelType(Alpha), CT_UInt16);
    a.SetEmpty();
    EXPECT_TRUE(a.levels.empty());
}

TEST(PyramidPP, profile_changes_and_other_pyramids_make_levels_dirty)
{
    PyramidPP p(kRGBA, CT_UInt8, {200, 200}, {}, -1);
    p.ClearDirty();
    const Tavno::CMM::ProfilePtr prof = profileOf(kSigRGB);
    p.setProfile(prof);
    EXPECT_EQ(p.profile().get(), prof.get());
    for (const PyramidLevelPP& l : p.levels) {
        EXPECT_EQ(l.dirty.channels(), kRGBA);
        EXPECT_TRUE(sameArea(l.dirty[Alpha], Region(l.plane.rect())));
    }
    PyramidPP q(kRGBA, CT_UInt8, {200, 200}, {}, -1);
    q.ClearDirty();
    p.ClearDirty();
    q.InvalidateData(Rect{0, 0, 1, 1}, ChannelSet(1u, Mask));
    q.InvalidateData(Rect{150, 150, 151, 151}, ChannelSet(1u, Green));
    p.InvalidateData(q);
    for (size_t i = 0; i < p.levels.size(); ++i) {
        EXPECT_TRUE(sameArea(p.levels[i].dirty.TotalDirty(), q.levels[i].dirty.TotalDirty())) << i;
        EXPECT_EQ(p.levels[i].dirty.channels(), q.levels[i].dirty.channels());
    }
    p.InvalidateData(ChannelSet(1u, Alpha));
    for (const PyramidLevelPP& l : p.levels)
        EXPECT_EQ(l.dirty.channels(), ChannelSet(1u, Alpha));
}

// ---- scaled plane pyramid -------------------------------------------------------------------

TEST(PyramidScaledPP, validation_recomputes_touched_tiles_from_the_level_below)
{
    std::mt19937 rng(31);
    PixelPlane plane(kRGBA, CT_UInt8, {1000, 700});
    const Image<std::uint8_t> red = randomImage<std::uint8_t>(1000, 700, rng);
    writeChannel(*plane.channelReadWrite(Red), red.px);
    const PyramidScaledPP p(plane, 512);
    ASSERT_EQ(p.levels.size(), 2u);
    EXPECT_TRUE(p.levels[0].dirty.channels().isEmpty());
    EXPECT_EQ(p.levels[1].dirty.channels(), kRGBA);
    EXPECT_TRUE(sameArea(p.levels[1].dirty.colorRegion, Region(Rect{0, 0, 500, 350})));

    const PixelPlane& l1 = p.levels[1].ValidateData(Rect{0, 0, 100, 100}, Red, true);
    const Image<std::uint8_t> half = halvedImage(red, 0);
    const Image<std::uint8_t> got = fromChannel<std::uint8_t>(*l1.channelReadOnly(Red));
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 500; ++x)
            ASSERT_EQ(got.at(x, y), x < 128 && y < 128 ? half.at(x, y) : 0) << x << "," << y;
    Region left(Rect{0, 0, 500, 350});
    left.Exclude(Rect{0, 0, 100, 100});
    EXPECT_TRUE(sameArea(p.levels[1].dirty.colorRegion, left));
    EXPECT_EQ(pixelAt<std::uint8_t>(*l1.channelReadOnly(Green), 10, 10), 0);
}

TEST(PyramidScaledPP, colour_region_is_cleaned_after_the_last_colour_channel)
{
    PyramidScaledPP p(PixelPlane(kRGBA, CT_UInt8, {300, 300}), -1);
    const Rect r{0, 0, 64, 64};
    p.levels[1].ValidateData(r, Red, false);
    p.levels[1].ValidateData(r, Green, false);
    EXPECT_TRUE(p.levels[1].dirty.colorRegion.intersects(r));
    p.levels[1].ValidateData(r, kRGB);
    EXPECT_FALSE(p.levels[1].dirty.colorRegion.intersects(r));
    EXPECT_TRUE(p.levels[1].dirty[Alpha].intersects(r));

    const Rect r2{64, 64, 128, 128};
    p.levels[2].ValidateData(r2, ChannelSet(2u, Red, Alpha));
    EXPECT_FALSE(p.levels[2].dirty.colorRegion.intersects(r2));
    EXPECT_FALSE(p.levels[2].dirty[Alpha].intersects(r2));
}

TEST(PyramidScaledPP, every_level_matches_the_flat_oracle_with_odd_sizes)
{
    std::mt19937 rng(41);
    PixelPlane plane(ChannelSet(1u, Alpha), CT_UInt16, {101, 333});
    Image<std::uint16_t> img = randomImage<std::uint16_t>(101, 333, rng);
    writeChannel(*plane.channelReadWrite(Alpha), img.px);
    PyramidScaledPP p(plane, -1);
    ASSERT_EQ(p.levels.size(), 4u);
    EXPECT_EQ(p.levels[1].plane.width(), 51);
    // Validate the coarsest level first: the recursion brings the levels below up to date.
    const PyramidLevelScaledPP& top = p.levels.back();
    top.ValidateData(top.dirty);
    EXPECT_TRUE(top.dirty.channels().isEmpty());
    for (size_t i = 1; i < p.levels.size(); ++i) {
        img = halvedImage(img, 0);
        const Image<std::uint16_t> got = fromChannel<std::uint16_t>(*p.levels[i].plane.channelReadOnly(Alpha));
        ASSERT_EQ(got.w, img.w);
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x)
                ASSERT_EQ(got.at(x, y), img.at(x, y)) << "level " << i << " at " << x << "," << y;
    }
}

TEST(PyramidScaledPP, indexed_planes_are_reduced_by_picking)
{
    PalettePtr pal(new DataPalette);
    pal->count = 4;
    PixelPlane plane(pal, {130, 130});
    std::vector<std::uint8_t> idx(130 * 130);
    for (size_t k = 0; k < idx.size(); ++k)
        idx[k] = k % 3 ? 1 : 3;
    writeChannel(*plane.channelReadWrite(Indexed), idx);
    const PyramidScaledPP p(plane, -1);
    const PixelPlane& l1 = p.levels[1].ValidateData(p.levels[1].plane.rect(), Indexed, true);
    for (std::uint8_t v : readChannel<std::uint8_t>(*l1.channelReadOnly(Indexed)))
        ASSERT_TRUE(v == 1 || v == 3) << int(v);
}

TEST(PyramidScaledPP, invalidation_with_and_without_a_fresh_base)
{
    PyramidScaledPP p(kRGB, CT_UInt8, {1000, 700}, {}, -1);
    for (auto& l : p.levels)
        l.dirty.clear();
    p.InvalidateData(Rect{10, 10, 20, 20}, ChannelSet(1u, Red), false);
    EXPECT_TRUE(sameArea(p.levels[0].dirty.colorRegion, Region(Rect{0, 0, 64, 64})));
    EXPECT_TRUE(sameArea(p.levels[1].dirty.colorRegion, Region(Rect{0, 0, 32, 32})));
    EXPECT_TRUE(sameArea(p.levels[2].dirty.colorRegion, Region(Rect{0, 0, 16, 16})));

    p.levels[1].dirty.clear();
    p.InvalidateData(Rect{0, 0, 5, 5}, ChannelSet(1u, Red), false); // already dirty on level 0
    EXPECT_TRUE(p.levels[1].dirty.channels().isEmpty());
    p.InvalidateData(Rect{0, 0, 5, 5}, ChannelSet(1u, Red), true);
    EXPECT_TRUE(p.levels[0].dirty.channels().isEmpty());
    EXPECT_TRUE(sameArea(p.levels[1].dirty.colorRegion, Region(Rect{0, 0, 32, 32})));

    p.InvalidateData(ChannelSet(1u, Green), true);
    EXPECT_TRUE(p.levels[0].dirty.channels().isEmpty());
    EXPECT_EQ(p.levels[2].dirty.channels(), ChannelSet(1u, Green));

    ChannelsDirty d;
    d.Include(Red, Rect{600, 600, 601, 601});
    p.InvalidateData(d, true);
    EXPECT_TRUE(p.levels[1].dirty.colorRegion.intersects(Rect{300, 300, 301, 301}));

    p.setProfile(profileOf(kSigRGB));
    EXPECT_EQ(p.levels[2].dirty.channels(), ChannelSet(2u, Green, Red));

    // Level 0 computes nothing; with clean it still forgets the area.
    p.InvalidateData(Rect{0, 0, 64, 64}, ChannelSet(1u, Red), false);
    p.levels[0].ValidateData(Rect{0, 0, 64, 64}, Red, true);
    EXPECT_FALSE(p.levels[0].dirty.colorRegion.intersects(Rect{0, 0, 64, 64}));
}
