#include "core/geometry/Region.h"

#include <gtest/gtest.h>

#include <vector>

using Tavno::Detail::Rect;
using Tavno::Detail::RectD;
using Tavno::Detail::Region;
using Tavno::Detail::tRegion;

namespace {

Region regionOf(std::initializer_list<Rect> rects)
{
    Region r;
    for (const Rect& e : rects)
        r.Include(e);
    return r;
}

std::vector<Rect> listOf(const Region& r)
{
    return r.rects();
}

} // namespace

TEST(Region, side_by_side_rectangles_merge_into_one)
{
    Region r;
    EXPECT_TRUE(r.Include(Rect{0, 0, 64, 64}));
    EXPECT_TRUE(r.Include(Rect{64, 0, 128, 64}));
    EXPECT_EQ(listOf(r), (std::vector<Rect>{{0, 0, 128, 64}}));
}

TEST(Region, stacked_rectangles_merge_in_the_second_walk)
{
    Region r;
    r.Include(Rect{0, 0, 64, 64});
    r.Include(Rect{0, 64, 64, 128});
    EXPECT_EQ(listOf(r), (std::vector<Rect>{{0, 0, 64, 128}}));
    EXPECT_EQ(r.BoundsBox(), (Rect{0, 0, 64, 128}));
}

TEST(Region, include_inside_one_entry_returns_false_and_changes_nothing)
{
    Region r = regionOf({{0, 0, 20, 20}});
    EXPECT_FALSE(r.Include(Rect{0, 0, 10, 10}));
    EXPECT_EQ(listOf(r), (std::vector<Rect>{{0, 0, 20, 20}}));
    EXPECT_FALSE(r.Include(Rect{}));
    EXPECT_FALSE(r.Include(Rect{5, 5, 3, 3}));
}

TEST(Region, include_swallows_entries_it_covers)
{
    Region r = regionOf({{5, 5, 10, 10}});
    EXPECT_TRUE(r.Include(Rect{0, 0, 20, 20}));
    EXPECT_EQ(listOf(r), (std::vector<Rect>{{0, 0, 20, 20}}));
}

TEST(Region, include_splits_a_partly_covered_entry_before_appending)
{
    Region r = regionOf({{0, 0, 10, 10}});
    EXPECT_TRUE(r.Include(Rect{5, 0, 15, 10}));
    EXPECT_EQ(listOf(r), (std::vector<Rect>{{0, 0, 5, 10}, {5, 0, 15, 10}}));
}

TEST(Region, include_covered_by_several_entries_still_reports_a_rebuild)
{
    Region r;
    r.Include(Rect{0, 0, 10, 10});
    r.Include(Rect{0, 20, 10, 30}); // not touching the first
    r.Include(Rect{10, 0, 20, 5});
    const Region before = r;
    // {5, 0, 15, 5} lies across two entries: the list is rebuilt although the area is the same.
    EXPECT_TRUE(r.Include(Rect{5, 0, 15, 5}));
    int area = 0;
    for (const Rect& e : r)
        area += e.width() * e.height();
    int areaBefore = 0;
    for (const Rect& e : before)
        areaBefore += e.width() * e.height();
    EXPECT_EQ(area, areaBefore);
}

TEST(Region, assigning_an_empty_rectangle_gives_an_empty_region)
{
    Region r = regionOf({{0, 0, 5, 5}});
    r = Rect{4, 4, 4, 8};
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(r.BoundsBox(), Rect{});
}

TEST(Region, exclude_cuts_a_hole_in_fixed_order)
{
    Region r = regionOf({{0, 0, 10, 10}});
    EXPECT_TRUE(r.Exclude(Rect{2, 2, 5, 5}));
    EXPECT_EQ(listOf(r), (std::vector<Rect>{{0, 0, 10, 2}, {0, 2, 2, 5}, {5, 2, 10, 5}, {0, 5, 10, 10}}));
    EXPECT_EQ(r.BoundsBox(), (Rect{0, 0, 10, 10}));
}

TEST(Region, exclude_missing_every_entry_keeps_the_cache_state)
{
    Region r = regionOf({{0, 0, 10, 10}});
    ASSERT_FALSE(r.isBoundsDirty());
    EXPECT_FALSE(r.Exclude(Rect{20, 20, 30, 30}));
    EXPECT_FALSE(r.isBoundsDirty());
    EXPECT_FALSE(r.Exclude(Rect{}));
    EXPECT_FALSE(Region().Exclude(Rect{0, 0, 1, 1}));
}

TEST(Region, difference_operators_remove_area)
{
    const Region a = regionOf({{0, 0, 10, 10}});
    const Region b = regionOf({{0, 0, 5, 10}});
    EXPECT_EQ(listOf(a ^ b), (std::vector<Rect>{{5, 0, 10, 10}}));
    EXPECT_TRUE((a ^ a).isEmpty());
    Region c = a;
    c ^= c;
    EXPECT_TRUE(c.isEmpty());
    EXPECT_EQ(listOf(a ^ Rect{0, 0, 10, 3}), (std::vector<Rect>{{0, 3, 10, 10}}));
}

TEST(Region, clip_to_empty_rectangle_clears)
{
    Region r = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    r.ClipTo(Rect{});
    EXPECT_TRUE(r.isEmpty());
    EXPECT_FALSE(r.isBoundsDirty());
    EXPECT_EQ(r.BoundsBox(), Rect{});
}

TEST(Region, clip_to_region_keeps_the_overlap_with_its_union)
{
    Region r = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    const Region clip = regionOf({{5, 0, 25, 4}, {0, 8, 30, 9}});
    r.ClipTo(clip);
    int area = 0;
    for (const Rect& e : r)
        area += e.width() * e.height();
    // {5..10 x 0..4} + {20..25 x 0..4} + {0..10 x 8..9} + {20..30 x 8..9}
    EXPECT_EQ(area, 20 + 20 + 10 + 10);
    EXPECT_EQ(r.BoundsBox(), (Rect{0, 0, 30, 9}));
}

TEST(Region, intersects_respects_exclusive_edges)
{
    const Region r = regionOf({{0, 0, 10, 10}});
    EXPECT_FALSE(r.intersects(Rect{10, 0, 20, 10}));
    EXPECT_TRUE(r.intersects(Rect{9, 9, 20, 20}));
    EXPECT_FALSE(r.intersects(Rect{}));
    EXPECT_FALSE(Region().intersects(Rect{0, 0, 5, 5}));
    // Inside the bounding box but in the gap between entries.
    const Region gap = regionOf({{0, 0, 10, 10}, {20, 0, 30, 10}});
    EXPECT_FALSE(gap.intersects(Rect{12, 2, 18, 8}));
}

TEST(Region, translate_moves_entries_and_a_valid_cache)
{
    Region r = regionOf({{0, 0, 10, 10}});
    r.translate(0, 0);
    EXPECT_EQ(listOf(r), (std::vector<Rect>{{0, 0, 10, 10}}));
    ASSERT_FALSE(r.isBoundsDirty());
    r.translate(5, -3);
    EXPECT_FALSE(r.isBoundsDirty());
    EXPECT_EQ(listOf(r), (std::vector<Rect>{{5, -3, 15, 7}}));
    EXPECT_EQ(r.BoundsBox(), (Rect{5, -3, 15, 7}));
    EXPECT_EQ(listOf(r.translated({-5, 3})), (std::vector<Rect>{{0, 0, 10, 10}}));
}

TEST(Region, adjust_of_a_single_entry)
{
    Region r = regionOf({{10, 10, 20, 20}});
    r.adjust(-1, -1, 1, 1);
    EXPECT_EQ(listOf(r), (std::vector<Rect>{{9, 9, 21, 21}}));
    EXPECT_EQ(r.BoundsBox(), (Rect{9, 9, 21, 21}));

    Region s = regionOf({{0, 0, 8, 8}});
    s.adjust(5, 5, -5, -5);
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(s.BoundsBox(), Rect{});

    EXPECT_EQ(listOf(regionOf({{10, 10, 20, 20}}).adjusted(2, 3)), (std::vector<Rect>{{8, 7, 22, 23}}));
}

TEST(Region, shrinking_several_entries_only_pulls_the_outer_box_in)
{
    Region r;
    r.Include(Rect{0, 0, 10, 10});
    r.Include(Rect{20, 0, 30, 10});
    r.adjust(2, 0, 0, 0);
    EXPECT_EQ(listOf(r), (std::vector<Rect>{{2, 0, 10, 10}, {20, 0, 30, 10}}));
}

TEST(Region, growing_several_entries_grows_each)
{
    Region r;
    r.Include(Rect{0, 0, 10, 10});
    r.Include(Rect{20, 0, 30, 10});
    r.adjust(-1, 0, 1, 0);
    EXPECT_EQ(r.BoundsBox(), (Rect{-1, 0, 31, 10}));
    int area = 0;
    for (const Rect& e : r)
        area += e.width() * e.height();
    EXPECT_EQ(area, 12 * 10 * 2);
}

TEST(Region, align_to_moves_edges_outward_to_the_grid)
{
    Region r = regionOf({{10, 10, 20, 20}});
    r.AlignTo(64, false);
    EXPECT_EQ(listOf(r), (std::vector<Rect>{{0, 0, 64, 64}}));

    Region c = regionOf({{10, 10, 20, 20}});
    c.AlignTo(64, true);
    EXPECT_EQ(listOf(c), (std::vector<Rect>{{10, 10, 20, 20}}));
    EXPECT_EQ(c.BoundsBox(), (Rect{10, 10, 20, 20}));
    EXPECT_FALSE(c.isBoundsDirty());

    // The mask rounds toward minus infinity for negative coordinates too.
    Region n = regionOf({{-10, 0, 5, 5}});
    n.AlignTo(64, false);
    EXPECT_EQ(listOf(n), (std::vector<Rect>{{-64, 0, 64, 64}}));

    Region two = regionOf({{1, 1, 2, 2}, {70, 1, 71, 2}});
    two.AlignTo(64, false);
    EXPECT_EQ(listOf(two), (std::vector<Rect>{{0, 0, 128, 64}}));
}

TEST(Region, empty_region_has_zero_bounds)
{
    Region r;
    EXPECT_EQ(r.BoundsBox(), Rect{});
    r.translate(5, 5);
    r.adjust(-5, -5, 5, 5);
    r.AlignTo(64, true);
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(r.BoundsBox(), Rect{});
}

TEST(Region, include_of_a_region)
{
    Region a = regionOf({{0, 0, 10, 10}});
    Region empty;
    EXPECT_FALSE(a.Include(empty));
    EXPECT_FALSE(a.Include(a));
    EXPECT_TRUE(empty.Include(a));
    EXPECT_EQ(listOf(empty), listOf(a));
    EXPECT_TRUE(a.Include(regionOf({{10, 0, 20, 10}})));
    EXPECT_EQ(listOf(a), (std::vector<Rect>{{0, 0, 20, 10}}));
    EXPECT_FALSE(a.Include(regionOf({{1, 1, 2, 2}})));
}

TEST(Region, swap_exchanges_contents)
{
    Region a = regionOf({{0, 0, 1, 1}});
    Region b = regionOf({{5, 5, 6, 6}, {7, 5, 8, 6}});
    std::swap(a, b);
    EXPECT_EQ(a.count(), 2);
    EXPECT_EQ(listOf(b), (std::vector<Rect>{{0, 0, 1, 1}}));
}

TEST(Region, double_region_includes_and_excludes)
{
    tRegion<double> r;
    EXPECT_TRUE(r.Include(RectD{0, 0, 1.5, 1}));
    EXPECT_TRUE(r.Include(RectD{1.5, 0, 3, 1}));
    EXPECT_EQ(r.rects(), (std::vector<RectD>{{0, 0, 3, 1}}));
    EXPECT_TRUE(r.Exclude(RectD{1, 0.25, 2, 0.75}));
    EXPECT_EQ(r.count(), 4);
    RectD out[4];
    EXPECT_EQ(r.localSubstract(RectD{1, 1, 2, 2}, RectD{0, 0, 3, 3}, out), 4);
}
