/*
 * Checks a record of dirty areas per channel: a set of listed ids, one region shared by the colour
 * ids, and one region for each of the four Alpha-type ids. Include, Exclude, Set, clear and ClipTo
 * change set and regions together, and the tests look at both because the two can disagree: a
 * region may hold area while its id is not listed. The boolean results tell whether dirty area was
 * added or removed. Hand-made cases fix the rules for each call, then a random run compares the
 * record with plain bitmaps.
 */
#include "core/pyramid/ChannelsDirty.h"

#include "pixel_test_support.h"

#include <gtest/gtest.h>

#include <random>

using namespace Tavno::DataStorage;
using Tavno::Detail::Rect;
using Tavno::Detail::Region;
using PixelTest::sameArea;

TEST(ChannelsDirty, colour_channels_share_one_region)
{
    ChannelsDirty d;
    const Rect r{0, 0, 10, 10}, r2{20, 0, 30, 5};
    EXPECT_TRUE(d.Include(Red, r));
    EXPECT_TRUE(d.Include(Green, r2));
    EXPECT_EQ(d.channels(), ChannelSet(2u, Red, Green));
    Region both(r);
    both.Include(r2);
    EXPECT_TRUE(sameArea(d.colorRegion, both));
    EXPECT_TRUE(sameArea(d.TotalDirty(), both));
    EXPECT_TRUE(sameArea(d[Blue], both)); // operator[] does not consult the set
    EXPECT_FALSE(d.Include(Red, r));     // nothing new
}

TEST(ChannelsDirty, excluding_the_whole_colour_region_drops_every_colour_id)
{
    ChannelsDirty d;
    d.Include(ChannelSet(3u, Red, Green, Alpha), Rect{0, 0, 64, 64});
    // Only Red is named, but the rectangle covers the whole shared region. With no colour area
    // left, Green must leave the set too, while Alpha keeps its own region.
    EXPECT_TRUE(d.Exclude(Red, Rect{-10, -10, 100, 100}));
    EXPECT_EQ(d.channels(), ChannelSet(1u, Alpha));
    EXPECT_TRUE(d.colorRegion.isEmpty());
    EXPECT_FALSE(d.auxRegions[0].isEmpty());
    EXPECT_FALSE(d.Exclude(Green, Rect{0, 0, 1, 1})); // no longer listed
}

TEST(ChannelsDirty, clear_by_id_and_by_set_differ_for_colour)
{
    ChannelsDirty a;
    a.Include(ChannelSet(2u, Red, Green), Rect{0, 0, 8, 8});
    ChannelsDirty b = a;
    a.clear(Green);
    EXPECT_TRUE(a.colorRegion.isEmpty());
    EXPECT_TRUE(a.channels().isEmpty());
    // The set form empties the shared region as well, but unlists only the ids it was given. Red
    // stays listed with nothing dirty, so a listed colour id alone does not prove that colorRegion
    // holds area.
    b.clear(ChannelSet(1u, Green));
    EXPECT_TRUE(b.colorRegion.isEmpty());
    EXPECT_EQ(b.channels(), ChannelSet(1u, Red));
}

TEST(ChannelsDirty, user_channels_get_no_region)
{
    ChannelsDirty d;
    EXPECT_FALSE(d.Include(UserType3, Rect{0, 0, 5, 5}));
    EXPECT_TRUE(d.channels().isEmpty());
    // The set form lists the user id although it has no region to store the area in, hence false
    // here and a changed set on the next line. The single-id form above leaves the set alone.
    EXPECT_FALSE(d.Include(ChannelSet(1u, UserType3), Rect{0, 0, 5, 5}));
    EXPECT_EQ(d.channels(), ChannelSet(1u, UserType3));
    EXPECT_TRUE(d[UserType3].isEmpty());
    EXPECT_TRUE(d.TotalDirty().isEmpty());
}

TEST(ChannelsDirty, set_replaces_the_set_but_keeps_other_regions)
{
    ChannelsDirty d;
    const Rect colour{0, 0, 30, 30}, alpha{40, 40, 50, 50};
    d.Include(Red, colour);
    d.Set(ChannelSet(1u, Alpha), alpha);
    EXPECT_EQ(d.channels(), ChannelSet(1u, Alpha));
    EXPECT_TRUE(sameArea(d.colorRegion, Region(colour)));
    Region total(colour);
    total.Include(alpha);
    // Without an argument TotalDirty joins the regions without asking the set, so the colour area
    // still counts after Red was replaced by Alpha. Given a set, it takes only ids that are also
    // listed: {Red, Alpha} yields just the alpha area.
    EXPECT_TRUE(sameArea(d.TotalDirty(), total));
    EXPECT_TRUE(d.TotalDirty(ChannelSet(1u, Red)).isEmpty());
    EXPECT_TRUE(sameArea(d.TotalDirty(ChannelSet(2u, Red, Alpha)), Region(alpha)));

    d.Set(ChannelSet(1u, Alpha), Rect{}); // empty: clears Alpha
    EXPECT_TRUE(d.channels().isEmpty());
    EXPECT_TRUE(d.auxRegions[0].isEmpty());

    d.Set(Mask, Region(alpha));
    EXPECT_EQ(d.channels(), ChannelSet(1u, Mask));
    d.Set(UserType0, Region(alpha)); // no region: nothing
    EXPECT_EQ(d.channels(), ChannelSet(1u, Mask));
}

TEST(ChannelsDirty, clip_to_rectangles_and_other_records)
{
    ChannelsDirty d;
    d.Include(ChannelSet(2u, Red, Mask), Rect{0, 0, 100, 100});
    ChannelsDirty e = d;
    d.ClipTo(Rect{50, 50, 200, 200});
    EXPECT_TRUE(sameArea(d.colorRegion, Region(Rect{50, 50, 100, 100})));
    EXPECT_TRUE(sameArea(d[Mask], Region(Rect{50, 50, 100, 100})));
    d.ClipTo(Rect{500, 500, 501, 501}); // misses: everything emptied by the clip
    EXPECT_TRUE(d.channels().isEmpty());
    d.Include(Red, Rect{0, 0, 4, 4});
    d.ClipTo(Rect{});
    EXPECT_TRUE(d.channels().isEmpty());
    EXPECT_TRUE(d.TotalDirty().isEmpty());

    ChannelsDirty onlyMask;
    onlyMask.Include(Mask, Rect{0, 0, 10, 10});
    e.ClipTo(onlyMask);
    EXPECT_TRUE(sameArea(e.colorRegion, Region(Rect{0, 0, 100, 100}))); // colour not in common
    EXPECT_TRUE(sameArea(e[Mask], Region(Rect{0, 0, 10, 10})));
    // An empty record clears everything, unlike onlyMask above, which left the colour region whole
    // because the two records had no colour id in common.
    e.ClipTo(ChannelsDirty());
    EXPECT_TRUE(e.channels().isEmpty());
    EXPECT_TRUE(e.TotalDirty().isEmpty());
}

TEST(ChannelsDirty, excluding_itself_empties_everything)
{
    ChannelsDirty d;
    d.Include(ChannelSet(4u, Red, Green, Alpha, Extra), Rect{0, 0, 10, 10});
    // The argument is the very record being changed, so the result must not depend on regions that
    // shrink while the call is still reading them.
    EXPECT_TRUE(d.Exclude(d));
    EXPECT_TRUE(d.channels().isEmpty());
    EXPECT_TRUE(d.TotalDirty().isEmpty());
    EXPECT_FALSE(d.Exclude(d));

    ChannelsDirty own;
    own.Include(Alpha, Rect{0, 0, 10, 10});
    EXPECT_TRUE(own.Exclude(Alpha, own[Alpha]));
    EXPECT_TRUE(own.channels().isEmpty());

    ChannelsDirty e;
    e.Include(Red, Rect{0, 0, 5, 5});
    EXPECT_FALSE(e.Include(Red, Rect{}));
    EXPECT_FALSE(e.Include(Red, Region()));
    EXPECT_FALSE(e.Exclude(Red, Rect{}));
    EXPECT_EQ(e.channels(), ChannelSet(1u, Red));
}

TEST(ChannelsDirty, exclude_by_set_and_by_record)
{
    ChannelsDirty d;
    d.Include(ChannelSet(3u, Red, Alpha, Mask), Rect{0, 0, 20, 20});
    EXPECT_FALSE(d.Exclude(ChannelSet(1u, Selection), Rect{0, 0, 20, 20}));
    // Only ids both given and listed are touched. Alpha loses its upper half, y 0 to 10, and keeps
    // 10 to 20. Blue is not listed, so the region it shares with Red stays whole.
    EXPECT_TRUE(d.Exclude(ChannelSet(2u, Alpha, Blue), Rect{0, 0, 20, 10}));
    EXPECT_TRUE(sameArea(d[Alpha], Region(Rect{0, 10, 20, 20})));
    EXPECT_TRUE(sameArea(d.colorRegion, Region(Rect{0, 0, 20, 20}))); // Blue not listed
    ChannelsDirty other;
    other.Include(ChannelSet(2u, Red, Mask), Rect{0, 0, 20, 20});
    EXPECT_TRUE(d.Exclude(other));
    EXPECT_EQ(d.channels(), ChannelSet(1u, Alpha));
}

// Random operations against a per-pixel model: every colour id shares one bitmap, the four
// Alpha-type ids have one each; the invariant ties the set to non-empty bitmaps.
TEST(ChannelsDirty, random_include_exclude_matches_a_pixel_model)
{
    constexpr int W = 40, H = 30;
    // A fixed seed makes the sequence repeatable, so the round and step printed on failure lead
    // back to the same operation.
    std::mt19937 rng(1234);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 30; ++round) {
        ChannelsDirty d;
        bool colour[W][H] = {};
        bool aux[4][W][H] = {};
        for (int step = 0; step < 40; ++step) {
            const int x0 = rnd(0, W - 1), y0 = rnd(0, H - 1);
            // Right and bottom are exclusive and drawn from at least one past the start, so the
            // rectangle is never empty: x0 = 39 gives right = 40. Braces also fix the order of the
            // two draws.
            const Rect r{x0, y0, rnd(x0 + 1, W), rnd(y0 + 1, H)};
            const int id = rnd(0, 1) ? rnd(Gray, Indexed) : rnd(Alpha, Extra);
            const bool include = rnd(0, 2) != 0;
            bool (*map)[H] = id <= Indexed ? colour : aux[id - Alpha];
            if (include) {
                d.Include(id, r);
            } else if (d.contains(id)) {
                d.Exclude(id, r);
            } else {
                continue;
            }
            for (int x = r.left; x < r.right; ++x)
                for (int y = r.top; y < r.bottom; ++y)
                    map[x][y] = include;
            for (int x = 0; x < W; ++x)
                for (int y = 0; y < H; ++y) {
                    bool inColour = false;
                    for (const Rect& q : d.colorRegion)
                        inColour = inColour || q.contains(x, y);
                    ASSERT_EQ(inColour, colour[x][y]) << round << " " << step;
                }
            bool anyColour = false;
            for (int x = 0; x < W; ++x)
                for (int y = 0; y < H; ++y)
                    anyColour = anyColour || colour[x][y];
            // Checked in one direction only: no dirty pixel means no listed colour id. Dirty
            // pixels do not say which of the colour ids were included.
            if (!anyColour)
                ASSERT_TRUE(d.channels().filter(CF_Color).isEmpty());
            for (int k = 0; k < 4; ++k) {
                bool any = false;
                for (int x = 0; x < W; ++x)
                    for (int y = 0; y < H; ++y)
                        any = any || aux[k][x][y];
                if (!any)
                    ASSERT_FALSE(d.contains(Alpha + k));
                ASSERT_EQ(!d.auxRegions[k].isEmpty(), any);
            }
        }
    }
}
