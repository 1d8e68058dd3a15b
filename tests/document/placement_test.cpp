#include "document/Placement.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Tavno::Document;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

struct Case {
    const char* what;
    RectT<int> bounds;
    SizeT<int> size;
    PointT<int> offset;
    bool clip;
    SizeT<int> document;
    SizeT<int> wantSize;
    PointT<int> wantOffset;
    PointT<int> wantPosition;
};

} // namespace

TEST(Placement, follows_the_document_anchored_rule)
{
    // Each expectation worked by hand from the rule: the content runs from (x0, y0) to
    // (x1, y1) in document coordinates; the channel covers the document and the content; the
    // offset is rounded down to a multiple of 64 and the size and position grow by as much.
    const Case cases[] = {
        // 100 x 80 fully opaque moved by (-10, 5): content (-10, 5)..(90, 85); origin (-10, 0),
        // end (100, 85); aligned by 54 in x.
        {"move left and down", {0, 0, 100, 80}, {100, 80}, {-10, 5}, false, {100, 80}, {164, 85}, {-64, 0}, {54, 5}},
        {"same move clipped", {0, 0, 100, 80}, {100, 80}, {-10, 5}, true, {100, 80}, {100, 80}, {0, 0}, {-10, 5}},
        {"already placed", {0, 0, 100, 80}, {100, 80}, {0, 0}, false, {100, 80}, {100, 80}, {0, 0}, {0, 0}},
        // A 50 x 50 plane at (10, 10) in 100 x 80: grown to the document, content at (10, 10).
        {"small plane inside", {0, 0, 50, 50}, {50, 50}, {10, 10}, false, {100, 80}, {100, 80}, {0, 0}, {10, 10}},
        // Content sticking out to the right and below: the channel widens to it.
        {"out to the right", {0, 0, 40, 40}, {40, 40}, {90, 70}, false, {100, 80}, {130, 110}, {0, 0}, {90, 70}},
        // Exactly one tile to the left: no extra alignment.
        {"on the grid", {0, 0, 10, 10}, {10, 10}, {-64, -128}, false, {100, 80}, {164, 208}, {-64, -128}, {0, 0}},
        // -1 rounds to -64, not to 0.
        {"one pixel left", {0, 0, 10, 10}, {10, 10}, {-1, 0}, false, {100, 80}, {164, 80}, {-64, 0}, {63, 0}},
        // Bounds inside the channel: only the content counts. Content (-80, -70)..(-75, -65);
        // origin (-80, -70), end (100, 80), then aligned by 48 and 58.
        {"bounds inside", {20, 30, 25, 35}, {200, 200}, {-100, -100}, false, {100, 80}, {228, 208}, {-128, -128}, {48, 58}},
        // Empty bounds: the whole channel is the content.
        {"empty bounds", {}, {30, 20}, {-10, -10}, false, {100, 80}, {164, 144}, {-64, -64}, {54, 54}},
        // An empty channel: the document size, offset at min(x0, 0).
        {"empty channel", {}, {0, 0}, {-10, 5}, false, {100, 80}, {154, 80}, {-64, 0}, {44, 5}},
    };
    for (const Case& c : cases) {
        sPlacement p;
        ASSERT_TRUE(PlaceInDocument(c.bounds, c.size, c.offset, c.clip, c.document, p)) << c.what;
        EXPECT_EQ(p.size, c.wantSize) << c.what;
        EXPECT_EQ(p.offset, c.wantOffset) << c.what;
        EXPECT_EQ(p.position, c.wantPosition) << c.what;
    }
}

TEST(Placement, offsets_round_toward_minus_infinity)
{
    const struct {
        int x;
        int want;
    } cases[] = {{-10, -64}, {-64, -64}, {-65, -128}, {-1, -64}, {0, 0}, {-127, -128}, {-128, -128}};
    for (const auto& c : cases) {
        sPlacement p;
        ASSERT_TRUE(PlaceInDocument({0, 0, 8, 8}, {8, 8}, {c.x, c.x}, false, {100, 100}, p));
        EXPECT_EQ(p.offset.x, c.want) << c.x;
        EXPECT_EQ(p.offset.y, c.want) << c.x;
        // The content keeps its document position.
        EXPECT_EQ(p.offset.x + p.position.x, c.x) << c.x;
    }
}

TEST(Placement, results_outside_int_are_refused)
{
    sPlacement p{{1, 1}, {2, 2}, {3, 3}};
    EXPECT_FALSE(PlaceInDocument({0, 0, 100, 100}, {100, 100}, {INT_MAX - 10, 0}, false, {100, 100}, p));
    EXPECT_FALSE(PlaceInDocument({0, 0, 100, 100}, {100, 100}, {INT_MIN + 10, 0}, false, {100, 100}, p));
    EXPECT_EQ(p.size, SizeT<int>(1, 1));
}
