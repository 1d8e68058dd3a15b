// The stroke painters on a tiled channel against a flat-array raster of the disc and capsule
// pixel tests (single precision, half-pixel shift), and against the shapes the pen rules
// describe for small pens and a horizontal segment.
#include "ToolTestSupport.h"

#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "tools/StrokeTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

namespace DS = Tavno::DataStorage;
using Tavno::StrokeTool;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

using Raster = std::vector<std::uint8_t>;

// Runs the stroke tool without a window or session: the work channel is replaced by one of the
// wanted size and the painters are called directly. With fill 0 nothing is written, and the tests
// count on a new channel reading as zeros.
struct Painter {
    int w, h;
    StrokeTool tool{nullptr};
    explicit Painter(int width, int height, std::uint8_t fill = 0) : w(width), h(height)
    {
        tool.WorkStrokes() = DS::DataChannel(SizeT<int>{w, h}, DS::CT_UInt8);
        if (fill)
            tool.WorkStrokes().fillRect(tool.WorkStrokes().rect(), &fill);
    }
    // Copies the tiled channel into a row-by-row array of width w, the layout the reference
    // rasters use. The const_cast is there to reach WorkStrokes from a const method; the channel
    // is just read.
    Raster pixels() const
    {
        Raster v(std::size_t(w) * h);
        DS::getData(const_cast<StrokeTool&>(tool).WorkStrokes(), RectT<int>(0, 0, w, h), v.data(), unsigned(w));
        return v;
    }
};

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. A plain floor(v + 0.5) would give
// -2 for the latter and shift snapped points left of or above the image.
double away(double v)
{
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

// Snaps a pen centre by the parity of the rounded diameter: odd pens sit on a pixel centre, even
// pens on a pixel corner. For (10.3, 10.6), radius 0.5 gives diameter 1 and (10.5, 10.5), while
// radius 1 gives diameter 2 and (10, 11).
PointT<float> snapRef(PointT<float> p, float r)
{
    const int d = int(away(2.0 * r));
    if (d % 2)
        return {float(std::floor(p.x) + 0.5), float(std::floor(p.y) + 0.5)};
    return {float(away(p.x)), float(away(p.y))};
}

// Every pixel of the image tested on its own.
Raster rasterSegment(int w, int h, PointT<float> a, PointT<float> b, float r, std::uint8_t v, Raster out)
{
    a = snapRef(a, r);
    b = snapRef(b, r);
    // Moving the ends by half a pixel lets the integer x and y below stand for pixel centres. It
    // has to follow the snapping, which works on unshifted coordinates.
    const float ax = a.x - 0.5f, ay = a.y - 0.5f, bx = b.x - 0.5f, by = b.y - 0.5f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float px = float(x), py = float(y);
            float d2;
            // Ends that snapped together need their own case: the line formula below would divide
            // zero by zero, and the resulting NaN fails the radius test, so the disc would vanish.
            if (ax == bx && ay == by) {
                d2 = (px - ax) * (px - ax) + (py - ay) * (py - ay);
            } else {
                const float vx = bx - ax, vy = by - ay;
                // The dot products choose the nearest part of the segment: before a, past b, or
                // the line between. On the line, the squared cross product over the squared length
                // is the squared distance. From (10, 10) to (40, 10), pixel (20, 12) gives c = -60
                // and 3600 / 900 = 4, inside a radius of 2.5.
                if ((px - ax) * vx + (py - ay) * vy < 0.0f)
                    d2 = (px - ax) * (px - ax) + (py - ay) * (py - ay);
                else if ((bx - px) * vx + (by - py) * vy < 0.0f)
                    d2 = (px - bx) * (px - bx) + (py - by) * (py - by);
                else {
                    const float c = (px - ax) * vy - (py - ay) * vx;
                    d2 = c * c / (vx * vx + vy * vy);
                }
            }
            if (d2 <= r * r)
                out[std::size_t(y) * w + x] = v;
        }
    return out;
}

TEST(StrokePainter, SmallPensPaintTheStatedBlocks)
{
    ToolTest::application();
    for (int size = 1; size <= 4; ++size) {
        Painter p(32, 32);
        p.tool.penCircle(3, PointT<float>(10.3f, 10.6f), size * 0.5f);
        // Odd sizes centre on pixel (10, 10); even ones on the corner (10, 11).
        Raster expected(32 * 32, 0);
        const int x0 = size % 2 ? 10 - size / 2 : 10 - size / 2;
        const int y0 = size % 2 ? 10 - size / 2 : 11 - size / 2;
        for (int y = y0; y < y0 + size; ++y)
            for (int x = x0; x < x0 + size; ++x) {
                // The size 4 pen is centred on the corner (10, 11). Its outermost corner pixels
                // lie 1.5 away on both axes, and 4.5 exceeds the squared radius 4, so they drop
                // out. For size 3 the corners give 2 against 2.25 and stay.
                const bool corner = size == 4 && (x == x0 || x == x0 + 3) && (y == y0 || y == y0 + 3);
                if (!corner)
                    expected[std::size_t(y) * 32 + x] = 2;
            }
        EXPECT_EQ(p.pixels(), expected) << "size " << size;
    }
}

// Diameter 5 is odd, so the ends snap to the centres of pixels (10, 10) and (40, 10). Two rows
// away gives 4, within 6.25, and three gives 9, hence rows 8 to 12; the round ends reach columns 8
// and 42.
TEST(StrokePainter, HorizontalSegmentSnapsAndPaintsRowsEightToTwelveWithRoundEnds)
{
    ToolTest::application();
    Painter p(64, 32);
    p.tool.penStroke(1, PointT<float>(10.2f, 10.7f), PointT<float>(40.9f, 10.1f), 2.5f, false);
    Raster expected(64 * 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool band = y >= 8 && y <= 12 && x >= 10 && x <= 40;
            const bool cap = (x - 10) * (x - 10) + (y - 10) * (y - 10) <= 6.25 ||
                             (x - 40) * (x - 40) + (y - 10) * (y - 10) <= 6.25;
            if (band || cap)
                expected[std::size_t(y) * 64 + x] = 1;
        }
    EXPECT_EQ(p.pixels(), expected);
    EXPECT_FALSE(p.tool.DirtyRegion().isEmpty());
}

TEST(StrokePainter, ToolIdsMapToStrokeValuesAndOtherIdsPaintNothing)
{
    ToolTest::application();
    struct Case {
        int id;
        int value;
    };
    for (const Case c : {Case{1, 1}, Case{2, 3}, Case{3, 2}, Case{4, 0}, Case{0, -1}, Case{5, -1}, Case{10, -1}}) {
        // The background 7 is none of the stroke values, so an id that writes 0, such as 4, can be
        // told from an id that paints nothing.
        Painter p(16, 16, 7);
        p.tool.penCircle(c.id, PointT<float>(8.5f, 8.5f), 0.5f);
        p.tool.penStroke(c.id, PointT<float>(2.5f, 2.5f), PointT<float>(6.5f, 2.5f), 0.5f, false);
        const Raster px = p.pixels();
        const std::uint8_t want = c.value < 0 ? 7 : std::uint8_t(c.value);
        EXPECT_EQ(px[8 * 16 + 8], want) << c.id;
        EXPECT_EQ(px[2 * 16 + 4], want) << c.id;
        EXPECT_EQ(px[0], 7) << c.id;
        // The dirty region follows painting, not the value painted: id 4 writes 0 and still has to
        // mark its area.
        EXPECT_EQ(p.tool.DirtyRegion().isEmpty(), c.value < 0) << c.id;
    }
}

TEST(StrokePainter, EqualEndpointsPaintNothingAndEndpointsSnappingTogetherPaintOneDisc)
{
    ToolTest::application();
    Painter same(32, 32);
    // Exactly equal ends paint nothing, whereas the second pair differs before snapping and meets
    // at (9.5, 9.5) after it, which leaves one disc.
    same.tool.penStroke(3, PointT<float>(9.3f, 9.3f), PointT<float>(9.3f, 9.3f), 3.0f, false);
    EXPECT_EQ(same.pixels(), Raster(32 * 32, 0));
    Painter close(32, 32);
    close.tool.penStroke(3, PointT<float>(9.1f, 9.2f), PointT<float>(9.8f, 9.9f), 2.5f, false);
    EXPECT_EQ(close.pixels(), rasterSegment(32, 32, {9.5f, 9.5f}, {9.5f, 9.5f}, 2.5f, 2, Raster(32 * 32, 0)));
}

TEST(StrokePainter, RandomSegmentsAlsoOutsideTheImageMatchTheBruteForceRaster)
{
    ToolTest::application();
    const int w = 200, h = 150;
    // A fixed seed keeps the sequence repeatable, so the segment number in a failure message leads
    // back to the same segment.
    std::mt19937 rng(20261218);
    std::uniform_real_distribution<float> px(-30.0f, 230.0f), py(-30.0f, 180.0f), len(-40.0f, 40.0f);
    std::uniform_int_distribution<int> size(1, 30), id(1, 4);
    Painter p(w, h);
    Raster expected(std::size_t(w) * h, 0);
    for (int i = 0; i < 60; ++i) {
        const PointT<float> a(px(rng), py(rng));
        const PointT<float> b(a.x + len(rng), a.y + len(rng));
        const float r = size(rng) * 0.5f;
        const int tool = id(rng);
        p.tool.penStroke(tool, a, b, r, false);
        // The reference accumulates like the channel does, since later segments overwrite earlier
        // ones and id 4 writes 0 over them.
        expected = rasterSegment(w, h, a, b, r, std::uint8_t(StrokeTool::StrokeValue(tool)), expected);
        ASSERT_EQ(p.pixels(), expected) << "segment " << i;
    }
    // The dirty region covers every changed pixel.
    const Raster px2 = p.pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px2[std::size_t(y) * w + x] != 0) {
                bool in = false;
                for (const RectT<int>& r : p.tool.DirtyRegion())
                    in = in || r.contains(x, y);
                ASSERT_TRUE(in) << x << "," << y;
            }
}

TEST(StrokePainter, SegmentsWithEndsFarBeyondIntPaintWhatTheirLineCoversInTheImage)
{
    // Each far segment runs along the same line as a short one through the image, whose
    // brute-force raster is what the image must show.
    ToolTest::application();
    const int w = 200, h = 150;
    const float K = 3221225472.0f; // 3 * 2^30, beyond int
    struct Case {
        PointT<float> a, b, nearA, nearB;
        float r;
    };
    // The near ends lie outside the image, or match the far segment's own end, so both segments
    // cover the same pixels. The reference can't use the far ends itself: floats near K are 256
    // apart, too coarse to tell pixels apart. The last case passes 500 rows above the image and
    // expects it blank.
    const Case cases[] = {
        {{-K, 40.3f}, {K, 40.3f}, {-60.0f, 40.3f}, {260.0f, 40.3f}, 2.5f},
        {{70.2f, 2e9f}, {70.2f, -2e9f}, {70.2f, 300.0f}, {70.2f, -100.0f}, 3.0f},
        {{-K, -K}, {K, K}, {-60.0f, -60.0f}, {260.0f, 260.0f}, 4.5f},
        {{1e8f, 75.5f}, {100.5f, 75.5f}, {300.5f, 75.5f}, {100.5f, 75.5f}, 1.5f},
        {{-K, -500.0f}, {K, -500.0f}, {0.0f, -500.0f}, {1.0f, -500.0f}, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << " - " << c.b.x << "," << c.b.y);
        Painter p(w, h);
        p.tool.penStroke(1, c.a, c.b, c.r, false);
        // The far end's disc is off the image in each case, so this call must add nothing to the
        // segment.
        p.tool.penCircle(1, c.a, c.r);
        const Raster expected = rasterSegment(w, h, c.nearA, c.nearB, c.r, std::uint8_t(StrokeTool::StrokeValue(1)),
                                              Raster(std::size_t(w) * h, 0));
        EXPECT_EQ(p.pixels(), expected);
    }
}

TEST(StrokePainter, UniformTileUnderALargePenIsFilledAsOneUniformTile)
{
    ToolTest::application();
    Painter p(256, 256);
    // The farthest pixel centre of that tile is 63.5 away on both axes, about 90 in all and well
    // under 150. The image corners are about 180 away and stay unpainted, so the final comparison
    // also covers partly covered tiles.
    p.tool.penCircle(2, PointT<float>(128.0f, 128.0f), 150.0f);
    // Tile (1, 1) spans 64..128: wholly under the pen.
    const int tile = 1 * p.tool.WorkStrokes().tilesAcross() + 1;
    EXPECT_TRUE(p.tool.WorkStrokes().isTileMonotone(tile));
    std::uint8_t v = 0;
    p.tool.WorkStrokes().getTileMonotoneValue(tile, &v);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(p.pixels(), rasterSegment(256, 256, {128.0f, 128.0f}, {128.0f, 128.0f}, 150.0f, 3, Raster(256 * 256, 0)));
}

} // namespace
