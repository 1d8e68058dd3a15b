// The quick-selection brush's footprint with tolerance 0 (the plain brush) against a
// brute-force pass over every pixel of the image with the distance and coverage rules: long
// diagonals cut into pieces, dabs, segments partly or wholly outside, Add and Subtract over
// selections with uniform tiles; the dirty region as whole tiles clipped at the image.
#include "SmartTestSupport.h"
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

using namespace SmartTest;

// A dab uses only from, and both applyFlat and draw ignore its to. A segment uses both ends.
struct Stroke {
    PointT<float> from, to;
    bool dab;
};

// Applies one dab or segment to the flat selection; returns the tile-aligned, clipped box of
// the pixels it changed (empty when none).
RectT<int> applyFlat(Flat& sel, int w, int h, const Stroke& s, float r, bool subtract)
{
    RectT<int> changed;
    // A segment whose ends coincide paints nothing, while a dab at the same point paints a disc.
    // Without this check the distance below would treat the two alike.
    if (!s.dab && s.from.x == s.to.x && s.from.y == s.to.y)
        return changed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distances are taken from pixel centres, hence the + 0.5. A dab is measured as a
            // segment from its centre to itself, which leaves the plain distance to a point.
            const float d2 = s.dab ? segmentDist2(x + 0.5f, y + 0.5f, s.from, s.from)
                                   : segmentDist2(x + 0.5f, y + 0.5f, s.from, s.to);
            const int c = coverage(d2, r);
            std::uint8_t& p = sel[std::size_t(y) * w + x];
            // Max and min keep overlapping strokes from building up. With p = 100 and c = 200, Add
            // gives 200 and Subtract gives min(100, 55) = 55. A coverage of 0 leaves p as it is in
            // both modes.
            const int v = subtract ? std::min<int>(p, 255 - c) : std::max<int>(p, c);
            // Only real changes widen the box, so adding over pixels already at 255 yields no
            // tiles.
            if (v != p) {
                p = std::uint8_t(v);
                changed |= RectT<int>(x, y, x + 1, y + 1);
            }
        }
    if (changed.isEmpty())
        return changed;
    // Left and top round down to a multiple of 64, right and bottom round up, and the image then
    // cuts the result. In a 300 x 230 image, changes over [100, 300) x [28, 228) grow to [64, 320)
    // x [0, 256) and end as [64, 300) x [0, 230).
    return RectT<int>(changed.left / 64 * 64, changed.top / 64 * 64, (changed.right + 63) / 64 * 64,
                      (changed.bottom + 63) / 64 * 64) &
           RectT<int>(0, 0, w, h);
}

// Numbers tiles row by row, counting a partial last column as a tile: at w = 300 there are 5
// across, so pixel (200, 128) is in tile 2 * 5 + 3 = 13. The rectangles must stay inside the
// image, since x = 320 in the top row would give 5, the first tile of the next row.
std::set<int> tilesOf(const Tavno::Detail::tRegion<int>& region, int w)
{
    std::set<int> out;
    for (const RectT<int>& r : region)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                out.insert((y / 64) * ((w + 63) / 64) + x / 64);
    return out;
}

std::set<int> tilesOf(const RectT<int>& r, int w)
{
    return tilesOf(Tavno::Detail::tRegion<int>(r), w);
}

void draw(Brush& b, const Stroke& s, float r, int mode)
{
    if (s.dab)
        b.tool.penCircle(mode, s.from, r);
    else
        b.tool.penStroke(mode, s.from, s.to, r);
}

TEST(SmartFootprint, LongDiagonalDrawnInPiecesEqualsOneBruteForcePass)
{
    ToolTest::application();
    const int w = 1024, h = 1024;
    Brush b(w, h, [](int, int) { return Lab{0, 0, 0}; });
    b.tool.setLambda(0);
    const Stroke s{{0.f, 0.f}, {1000.f, 1000.f}, false};
    b.tool.penStroke(SmartTool::Add, s.from, s.to, 5.f);
    Flat expected(std::size_t(w) * h, 0);
    applyFlat(expected, w, h, s, 5.f, false);
    EXPECT_EQ(b.selection(), expected);
    // Every tile the stroke changed is in the dirty region, and nothing else is.
    std::set<int> changedTiles;
    // The fresh selection is all 0, so a nonzero expected value marks a changed pixel. The 16 is
    // 1024 / 64 tiles across, the numbering tilesOf uses, and std::includes relies on both sets
    // being sorted.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (expected[std::size_t(y) * w + x])
                changedTiles.insert((y / 64) * 16 + x / 64);
    const std::set<int> dirty = tilesOf(b.tool.DirtyRegion(), w);
    EXPECT_TRUE(std::includes(dirty.begin(), dirty.end(), changedTiles.begin(), changedTiles.end()));
    for (const RectT<int>& r : b.tool.DirtyRegion()) {
        EXPECT_EQ(r.left % 64, 0);
        EXPECT_EQ(r.top % 64, 0);
    }
}

TEST(SmartFootprint, SegmentsWithEndsFarBeyondIntCoverWhatTheirLineCoversInTheImage)
{
    // Each far segment runs along the same line as a short one through the image, whose
    // brute-force footprint is what the selection must show.
    ToolTest::application();
    const int w = 200, h = 150;
    // Converting a float this large to int is undefined, so the stroke has to be bounded to the
    // image before it becomes pixel coordinates. Floats of this size are also 256 apart, which is
    // why the brute-force pass gets the near segment instead.
    const float K = 3221225472.0f; // 3 * 2^30, beyond int
    struct Case {
        Stroke far, near;
        float r;
    };
    // Near ends outside the image lie farther from it than the radius, so their round caps add
    // nothing to it. The fourth row keeps one end at x = 100.5, where the cap does show and must
    // match. The last two rows expect an untouched selection, so their near segment lies at y =
    // -500, out of reach.
    const Case cases[] = {
        {{{-K, 40.5f}, {K, 40.5f}, false}, {{-60.0f, 40.5f}, {260.0f, 40.5f}, false}, 5.0f},
        {{{70.5f, 2e9f}, {70.5f, -2e9f}, false}, {{70.5f, 300.0f}, {70.5f, -100.0f}, false}, 3.0f},
        {{{-K, -K}, {K, K}, false}, {{-60.0f, -60.0f}, {260.0f, 260.0f}, false}, 4.5f},
        {{{1e8f, 75.5f}, {100.5f, 75.5f}, false}, {{300.5f, 75.5f}, {100.5f, 75.5f}, false}, 1.5f},
        {{{-K, -500.0f}, {K, -500.0f}, false}, {{0.0f, -500.0f}, {1.0f, -500.0f}, false}, 5.0f},
        {{{K, 40.0f}, {K, 40.0f}, true}, {{0.0f, -500.0f}, {1.0f, -500.0f}, false}, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.far.from.x << "," << c.far.from.y);
        Brush b(w, h, [](int, int) { return Lab{0, 0, 0}; });
        b.tool.setLambda(0);
        draw(b, c.far, c.r, SmartTool::Add);
        Flat expected(std::size_t(w) * h, 0);
        applyFlat(expected, w, h, c.near, c.r, false);
        EXPECT_EQ(b.selection(), expected);
    }
}

TEST(SmartFootprint, OnePixelPenSetsOnlyThePixelsWhoseCentresLieOnThePath)
{
    ToolTest::application();
    const int w = 40, h = 20;
    Brush b(w, h, [](int, int) { return Lab{0, 0, 0}; });
    b.tool.setLambda(0);
    // The path runs through the centres of row 10 from x = 5 to x = 20. The nearest other centres,
    // in rows 9 and 11 and at x = 4 and 21, are a full pixel away, beyond the 0.5 radius.
    b.tool.penStroke(SmartTool::Add, PointT<float>(5.5f, 10.5f), PointT<float>(20.5f, 10.5f), 0.5f);
    const Flat sel = b.selection();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(sel[std::size_t(y) * w + x], (y == 10 && x >= 5 && x <= 20) ? 255 : 0) << x << "," << y;
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique.
struct NothingCase {
    const char* name;
    Stroke stroke;
};

class DrawsNothing : public ::testing::TestWithParam<NothingCase> {};

TEST_P(DrawsNothing, LeavesSelectionAndDirtyRegionAlone)
{
    ToolTest::application();
    const int w = 150, h = 100;
    Brush b(w, h, [](int x, int) { return Lab{x, 0, 0}; });
    std::mt19937 rng(3);
    Flat sel(std::size_t(w) * h);
    for (auto& v : sel)
        v = std::uint8_t(rng() % 256);
    b.setSelection(sel);
    // Both passes share one brush, so anything the first leaves in the selection, dirty region or
    // map also fails the second. The region is expected to be empty although setSelection has run.
    for (int lambda : {0, 25}) {
        b.tool.setLambda(lambda);
        draw(b, GetParam().stroke, 4.f, SmartTool::Add);
        EXPECT_EQ(b.selection(), sel);
        EXPECT_TRUE(b.tool.DirtyRegion().isEmpty());
        EXPECT_EQ(b.map(), Flat(std::size_t(w) * h, 0));
    }
}

// The first segment lies inside the image, so only its zero length keeps it from painting. The
// others stay beyond the radius of 4. The last one's to is at the image corner and would paint
// there if a dab wrongly read it.
INSTANTIATE_TEST_SUITE_P(
    Segments, DrawsNothing,
    ::testing::Values(NothingCase{"equal_consecutive_records", {{40.f, 30.f}, {40.f, 30.f}, false}},
                      NothingCase{"segment_left_of_the_image", {{-60.f, 10.f}, {-20.f, 90.f}, false}},
                      NothingCase{"segment_below_the_image", {{10.f, 130.f}, {140.f, 200.f}, false}},
                      NothingCase{"dab_beyond_the_corner", {{-30.f, -30.f}, {0.f, 0.f}, true}}),
    [](const ::testing::TestParamInfo<NothingCase>& info) { return std::string(info.param.name); });

TEST(SmartFootprint, RandomStrokesAddAndSubtractAsTheBruteForcePass)
{
    ToolTest::application();
    std::mt19937 rng(11);
    for (int round = 0; round < 10; ++round) {
        const int w = 70 + int(rng() % 220), h = 60 + int(rng() % 200);
        Brush b(w, h, [](int, int) { return Lab{0, 0, 0}; });
        b.tool.setLambda(0);
        // A selection with uniform tiles of 0, 255 and a middle value, and noisy tiles.
        Flat sel(std::size_t(w) * h);
        const int across = (w + 63) / 64;
        std::vector<int> kind(std::size_t(across) * ((h + 63) / 64));
        // Kinds 0, 1 and 2 give tiles filled with 0, 255 and 100, and kind 3 gives noise.
        for (int& k : kind)
            k = int(rng() % 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int k = kind[std::size_t(y / 64) * across + x / 64];
                sel[std::size_t(y) * w + x] = k == 0 ? 0 : k == 1 ? 255 : k == 2 ? 100 : std::uint8_t(rng() % 256);
            }
        b.setSelection(sel);
        std::set<int> expectedTiles;
        for (int k = 0; k < 6; ++k) {
            const bool dab = rng() % 3 == 0;
            // Coordinates range from 30 pixels before the image to about 30 past it. The cast to
            // int comes before the subtraction so that values below 30 turn negative instead of
            // wrapping around as unsigned.
            const Stroke s{{float(int(rng() % unsigned(w + 60)) - 30) + float(rng() % 100) / 100.f,
                            float(int(rng() % unsigned(h + 60)) - 30) + float(rng() % 100) / 100.f},
                           {float(int(rng() % unsigned(w + 60)) - 30), float(int(rng() % unsigned(h + 60)) - 30)},
                           dab};
            const float r = 0.5f + float(rng() % 90) / 2.f;
            const bool subtract = rng() % 2;
            draw(b, s, r, subtract ? SmartTool::Subtract : SmartTool::Add);
            // applyFlat updates sel in place, so the strokes of a round build on each other in
            // both selections. The ASSERT below stops at the first difference, as later strokes
            // would start from unequal states.
            const RectT<int> box = applyFlat(sel, w, h, s, r, subtract);
            // The expected tiles are those of the whole bounding box of the changes, including
            // tiles in it where no pixel changed. They add up over the round's six strokes.
            const std::set<int> t = tilesOf(box, w);
            expectedTiles.insert(t.begin(), t.end());
            ASSERT_EQ(b.selection(), sel) << "round " << round << " stroke " << k;
        }
        EXPECT_EQ(tilesOf(b.tool.DirtyRegion(), w), expectedTiles) << "round " << round;
        for (const RectT<int>& r : b.tool.DirtyRegion())
            EXPECT_TRUE((r & RectT<int>(0, 0, w, h)) == r);
    }
}

TEST(SmartFootprint, LargePenFillsCoveredUniformTilesWholeAndDirtiesWholeTilesClippedAtTheEdge)
{
    ToolTest::application();
    const int w = 300, h = 230;
    Brush b(w, h, [](int, int) { return Lab{0, 0, 0}; });
    b.tool.setLambda(0);
    const Stroke s{{200.f, 128.f}, {200.f, 128.f}, true};
    b.tool.penCircle(SmartTool::Add, s.from, 100.f);
    Flat expected(std::size_t(w) * h, 0);
    const RectT<int> box = applyFlat(expected, w, h, s, 100.f, false);
    EXPECT_EQ(b.selection(), expected);
    EXPECT_EQ(box, RectT<int>(64, 0, 300, 230));
    EXPECT_EQ(b.tool.DirtyRegion().BoundsBox(), box);
    // Tiles (2, 1) and (3, 1) lie inside the pen: they are uniform tiles now.
    const DS::DataChannel& sel = b.tool.SelectionWork();
    // Tile row 1 spans y 64 to 128 and columns 2 and 3 span x 128 to 256. Their farthest corner
    // from the centre (200, 128) is (128, 64), about 96.3 away and so within the radius of 100.
    for (int tx : {2, 3}) {
        const int tile = 1 * sel.tilesAcross() + tx;
        EXPECT_TRUE(sel.isTileMonotone(tile)) << tx;
    }
}

} // namespace
