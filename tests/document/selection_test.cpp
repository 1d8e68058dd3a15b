/*
 * Checks a selection made of an 8-bit raster and an offset that places it in the document. Opacity
 * bounds are counted from the raster's own corner, while clipping rectangles and validation work
 * in document coordinates, so the offset is what links the two. The bounds are worked out when
 * asked for and kept until something marks them dirty. Other tests cover the list of stored
 * thumbnails, what a clone shares, and InitValidation, which fits the raster to the canvas.
 */
#include "TestHelpers.h"
#include "document/DocumentData.h"
#include "document/Selection.h"

#include <gtest/gtest.h>

using namespace Tavno::Document;
using namespace TestHelpers;
using Tavno::Detail::PointT;

TEST(Selection, bounds_follow_the_raster)
{
    Selection s;
    EXPECT_TRUE(s.OpacityBounds().isEmpty());
    EXPECT_TRUE(s.Flags() & Selection::SF_BoundsNone);

    auto raster = channel8(100, 100);
    s.SetRaster(raster);
    EXPECT_TRUE(s.OpacityBounds().isEmpty());
    fill8(*s.rwRaster().exclusiveData(), {10, 20, 11, 21}, 255);
    // The pixel went straight into the channel, and the bounds were already worked out as empty,
    // so they are marked dirty before being read again. Right and bottom are exclusive: one pixel
    // at (10, 20) gives (10, 20, 11, 21).
    s.SetDirtyOpacityBounds();
    EXPECT_EQ(s.OpacityBounds(), RectT<int>(10, 20, 11, 21));
    EXPECT_FALSE(s.Flags() & (Selection::SF_BoundsNone | Selection::SF_BoundsDirty));

    // A raster without any width is not kept: the pointer becomes null and the selection is back
    // to having no bounds.
    s.SetRaster(channel8(0, 5));
    EXPECT_TRUE(s.Raster().isNull());
    EXPECT_EQ(s.OpacityBounds(), RectT<int>(0, 0, 0, 0));
    EXPECT_TRUE(s.Flags() & Selection::SF_BoundsNone);
}

TEST(Selection, known_bounds_skip_the_scan)
{
    Selection s;
    s.SetRaster(channel8(50, 50));
    // The raster is all zero, so this rectangle cannot come from a scan. Getting it back shows
    // that the given bounds were taken as they are.
    s.SetOpacityBounds(RectT<int>(1, 2, 3, 4), true);
    EXPECT_EQ(s.OpacityBounds(), RectT<int>(1, 2, 3, 4));
    s.SetOffset(PointT<int>(5, 5));
    EXPECT_TRUE(s.OpacityBounds().isEmpty()); // rescanned: the raster is all zero
}

// The opaque block lies at (100, 50) to (110, 60) in the document. The answer is 0 when the
// rectangle is wholly inside it, 2 when it was cut to it, and 1 when nothing is shared, in which
// case the rectangle stays unchanged. So (95, 45, 105, 55) is cut to (100, 50, 105, 55).
TEST(Selection, intersect_clipping)
{
    Selection s;
    auto raster = channel8(64, 64);
    fill8(*raster, {0, 0, 10, 10}, 255);
    s.SetRaster(raster);
    s.SetOffset(PointT<int>(100, 50));
    ASSERT_EQ(s.OpacityBounds(), RectT<int>(0, 0, 10, 10));
    const struct {
        RectT<int> r;
        int answer;
        RectT<int> after;
    } cases[] = {
        {{105, 55, 108, 58}, 0, {105, 55, 108, 58}},
        {{95, 45, 105, 55}, 2, {100, 50, 105, 55}},
        {{300, 300, 310, 310}, 1, {300, 300, 310, 310}},
        {{100, 50, 110, 60}, 0, {100, 50, 110, 60}},
        {{90, 55, 200, 56}, 2, {100, 55, 110, 56}},
        {{110, 50, 120, 60}, 1, {110, 50, 120, 60}}, // touches the right edge only
        {{105, 55, 105, 58}, 1, {105, 55, 105, 58}}, // empty
    };
    for (const auto& c : cases) {
        // The call changes its argument, so each case works on a copy and the original is left for
        // the message.
        RectT<int> r = c.r;
        EXPECT_EQ(s.IntersectClipping(r), c.answer) << c.r;
        EXPECT_EQ(r, c.after) << c.r;
    }
    Selection empty;
    RectT<int> r(0, 0, 5, 5);
    EXPECT_EQ(empty.IntersectClipping(r), 1);
}

TEST(Selection, thumbnails)
{
    Selection s;
    QImage out;
    EXPECT_FALSE(s.GetThumbnail(out, 64));
    EXPECT_TRUE(out.isNull());
    EXPECT_TRUE(s.GetThumbnailTag().isEmpty());

    // Stored at no more than 256 on the longer side, so 512 x 256 becomes 256 x 128. Asking with
    // -1 gives that image as stored.
    s.UpdateThumbnail(image(512, 256), QStringLiteral("sel"));
    ASSERT_TRUE(s.GetThumbnail(out, -1));
    EXPECT_EQ(out.size(), QSize(256, 128));
    ASSERT_TRUE(s.GetThumbnail(out, 64));
    EXPECT_EQ(out.size(), QSize(64, 32));
    EXPECT_EQ(out.text(QStringLiteral("Thumbnail")), QStringLiteral("sel"));
    // The 64 size was made on request and kept beside the first image. Asking for it again finds
    // it, and the list stays at two.
    EXPECT_EQ(s.GetThumbnails().size(), 2);
    ASSERT_TRUE(s.GetThumbnail(out, 64));
    EXPECT_EQ(s.GetThumbnails().size(), 2);
    // Upscaling is allowed too.
    ASSERT_TRUE(s.GetThumbnail(out, 400));
    EXPECT_EQ(out.size(), QSize(400, 200));
    EXPECT_EQ(s.GetThumbnailTag(), QStringLiteral("sel"));
    s.UpdateThumbnail(image(10, 10), QStringLiteral("new"));
    // New content makes the old sizes useless, so an update drops them all and keeps just its own
    // image.
    EXPECT_EQ(s.GetThumbnails().size(), 1);
}

TEST(Selection, transform_of_the_content)
{
    Selection s;
    EXPECT_TRUE(s.GetXForm(true).IsEmpty());
    auto raster = channel8(30, 20);
    // A single faint pixel, so the opacity bounds are far smaller than the raster. The contents
    // below are still the whole 30 x 20 raster: moved by the offset (-5, 7) it ends at (25, 27).
    fill8(*raster, {2, 2, 3, 3}, 1);
    s.SetRaster(raster);
    s.SetOffset(PointT<int>(-5, 7));
    EXPECT_EQ(s.GetXForm(true).contents, RectT<int>(-5, 7, 25, 27));
    EXPECT_EQ(s.GetXForm(false).contents, RectT<int>(0, 0, 30, 20));
}

TEST(Selection, copies_share_the_raster_and_keep_flags)
{
    Selection s;
    s.SetId(3);
    s.SetName(QStringLiteral("S"));
    s.SetLocked(true);
    s.SetRaster(channel8(8, 8));
    shared_ptr<Selection> c(static_cast<Selection*>(s.Clone()));
    // Cloning copies the pointer and not the pixels, while flags belong to each selection, as the
    // unlocking below shows.
    EXPECT_EQ(c->Raster().get(), s.Raster().get());
    EXPECT_TRUE(c->IsLocked());
    EXPECT_EQ(c->Id(), 3u);
    EXPECT_EQ(c->Name(), QStringLiteral("S"));
    c->SetLocked(false);
    EXPECT_FALSE(c->IsLocked());
    EXPECT_TRUE(s.IsLocked());
}

TEST(Selection, validation_keeps_a_placed_raster_and_grows_one_when_the_canvas_grows)
{
    DocumentData doc;
    doc.SetSize(SizeT<int>(100, 80));
    shared_ptr<Selection> s(new Selection);
    auto raster = channel8(100, 80);
    fill8(*raster, {30, 40, 35, 45}, 255);
    s->SetRaster(raster);
    // The raster covers the canvas exactly, so the same channel stays in place.
    s->InitValidation(&doc);
    EXPECT_EQ(s->Raster().get(), raster.get());
    EXPECT_EQ(s->Offset(), PointT<int>(0, 0));

    doc.SetSize(SizeT<int>(300, 200));
    s->InitValidation(&doc);
    ASSERT_TRUE(s->Raster());
    // The canvas has outgrown the raster, so a new channel of the canvas size takes over the old
    // pixels. The offset stays 0, and the block keeps its coordinates.
    EXPECT_NE(s->Raster().get(), raster.get());
    EXPECT_EQ(s->Raster()->size(), SizeT<int>(300, 200));
    EXPECT_EQ(s->Offset(), PointT<int>(0, 0));
    EXPECT_EQ(s->OpacityBounds(), RectT<int>(30, 40, 35, 45));
    EXPECT_EQ(at8(*s->Raster(), 30, 40), 255);
    EXPECT_EQ(at8(*s->Raster(), 29, 40), 0);
}

TEST(Selection, validation_moves_content_left_of_the_canvas_onto_the_grid)
{
    DocumentData doc;
    doc.SetSize(SizeT<int>(100, 80));
    shared_ptr<Selection> s(new Selection);
    auto raster = channel8(20, 20);
    fill8(*raster, {0, 0, 20, 20}, 9);
    s->SetRaster(raster);
    s->SetOffset(PointT<int>(-10, 5));
    s->InitValidation(&doc);
    // Content (-10, 5)..(10, 25): channel from (-64, 0) to (100, 80).
    EXPECT_EQ(s->Offset(), PointT<int>(-64, 0));
    EXPECT_EQ(s->Raster()->size(), SizeT<int>(164, 80));
    // The content moves by the change of offset: from x = -10 in the document to -10 + 64 = 54 in
    // the channel. Vertically the new offset is 0, so 5 stays 5.
    EXPECT_EQ(s->OpacityBounds(), RectT<int>(54, 5, 74, 25));
    EXPECT_EQ(at8(*s->Raster(), 54, 5), 9);
    EXPECT_EQ(at8(*s->Raster(), 53, 5), 0);
}

TEST(Selection, validation_leaves_shared_selections_alone)
{
    DocumentData doc;
    doc.SetSize(SizeT<int>(300, 200));
    shared_ptr<Selection> s(new Selection);
    auto raster = channel8(10, 10);
    s->SetRaster(raster);
    // A second holder raises the count to 2, and validation then keeps its hands off: the 10 x 10
    // raster stays although the canvas is 300 x 200. Tests that expect a new raster must hold the
    // selection once.
    shared_ptr<Selection> other = s;
    s->InitValidation(&doc);
    EXPECT_EQ(s->Raster().get(), raster.get());
}
