// The dab mask record: grid sizes and content boxes of the builders, the falloff of a brush dab
// against the smoothstep evaluated in double precision, point symmetry, and the placement of a
// dab at sub-pixel positions against a continuous bilinear resampling of its grid.
#include "tools/MaskBuild.h"
#include "view/window/AbstractTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Mask = Tavno::Document::Tool::s_MaskBuild<unsigned short, Tavno::DataView::AbstractTool>;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

// The box of the non-zero cells, found by scanning the grid.
RectT<int> scannedContent(const Mask& m)
{
    // Stays at its default, with zero width, when no cell is non-zero; the radius 0 case below
    // relies on that.
    RectT<int> box;
    for (int r = 0; r < m.height; ++r)
        for (int c = 0; c < m.width; ++c)
            if (m.mask[std::size_t(r) * m.width + c] != 0)
                box |= RectT<int>(c, r, c + 1, r + 1);
    return box;
}

// One build and what it must give: side is checked against both width and height, and middleFull
// asks for 65535 in the cell at side / 2.
struct BrushCase {
    float hard, radius;
    int side, contentW, contentH;
    bool middleFull;
};

TEST(BrushMask, BuildersGiveTheGridSideAndContentBoxOfTheirGeometry)
{
    // In the rows with a radius above zero the side exceeds the content by 4 cells, e.g. 14 for 10
    // and 24 for 20.
    const BrushCase cases[] = {
        {0.0f, 0.0f, 4, 1, 1, false},   // nothing written: the 1 x 1 box
        {0.0f, 0.5f, 5, 1, 1, true},    // one full middle cell
        {5.0f, 5.0f, 14, 10, 10, true}, // soft width 1, rim margin 0.71
        {10.0f, 10.0f, 24, 20, 20, true},
    };
    for (const BrushCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "hard " << c.hard << " radius " << c.radius);
        Mask m;
        m.buildMaskForBrush(c.hard, c.radius);
        EXPECT_EQ(m.maskType, 2);
        EXPECT_EQ(m.width, c.side);
        EXPECT_EQ(m.height, c.side);
        ASSERT_EQ(m.mask.size(), std::size_t(c.side) * c.side);
        EXPECT_EQ(m.contentWidth, c.contentW);
        EXPECT_EQ(m.contentHeight, c.contentH);
        // With radius 0 the record still reports a 1 x 1 content box although no cell is written,
        // so the scan cannot be compared with it.
        if (c.radius == 0.0f) {
            EXPECT_EQ(scannedContent(m).width(), 0);
        } else {
            EXPECT_EQ(scannedContent(m).width(), c.contentW);
            EXPECT_EQ(scannedContent(m).height(), c.contentH);
        }
        // On an even side this is the cell just right of and below the centre: for 14 it is cell
        // 7, while the centre lies on the edge between cells 6 and 7.
        const int mid = c.side / 2;
        if (c.middleFull)
            EXPECT_EQ(m.mask[std::size_t(mid) * c.side + mid], 65535);
    }
    // The same radius of 10 gives the spray an odd side, 25, where the brush and the pen get 24.
    Mask spray;
    spray.buildMaskForSpray(10.0f);
    EXPECT_EQ(spray.width, 25);
    EXPECT_EQ(spray.contentWidth, 21);
    EXPECT_EQ(spray.contentHeight, 21);
    Mask pen;
    pen.buildMaskForPen(10.0f);
    EXPECT_EQ(pen.width, 24);
    EXPECT_EQ(pen.maskType, 1);
}

TEST(BrushMask, FullySoftEvenGridHasNoFullCellAndItsMiddleTakesTheFalloffHalfADiagonalOut)
{
    // These radii give even sides, so the centre falls on a corner shared by four cells and no
    // cell centre has distance 0, the one place where a fully soft falloff reaches 65535.
    for (float r : {3.0f, 6.0f, 10.0f, 20.0f}) {
        Mask m;
        m.buildMaskForBrush(0.0f, r);
        ASSERT_EQ(m.width % 2, 0) << r;
        for (unsigned short v : m.mask)
            ASSERT_LT(v, 65535) << "radius " << r;
        // The four middle cells lie sqrt(0.5) from the centre.
        const double t = std::sqrt(0.5) / r;
        // For r = 10, t is about 0.0707, which gives 0.9857 of full, or about 64598.
        const double expected = (1.0 - 3.0 * t * t + 2.0 * t * t * t) * 65535.0;
        const int mid = m.width / 2;
        EXPECT_NEAR(m.mask[std::size_t(mid) * m.width + mid], expected, 2.0) << r;
    }
}

TEST(BrushMask, InteriorCellsFollowTheSmoothstepOfTheirDistance)
{
    Mask m;
    m.buildMaskForBrush(4.0f, 12.0f);
    const double c = m.width * 0.5;
    int checked = 0;
    for (int r = 0; r < m.height; ++r)
        for (int col = 0; col < m.width; ++col) {
            const double rho = std::hypot(col + 0.5 - c, r + 0.5 - c);
            // The closed formula holds for a single sample at the cell centre, so cells beyond
            // 11.29 are left out.
            if (rho > 12.0 - 0.71)
                continue; // rim cells are supersampled
            // Full up to the hard radius 4, then t runs from 0 to 1 at radius 12: rho = 8 gives t
            // = 0.5 and half of 65535.
            const double t = rho <= 4.0 ? 0.0 : (rho - 4.0) / 8.0;
            const double expected = (1.0 - 3.0 * t * t + 2.0 * t * t * t) * 65535.0;
            EXPECT_NEAR(m.mask[std::size_t(r) * m.width + col], expected, 2.0) << col << "," << r;
            ++checked;
        }
    // Guards against a loop that skips nearly everything; a disc of radius 11.29 holds about 400
    // cells.
    EXPECT_GT(checked, 300);
}

TEST(BrushMask, EveryBrushGridIsPointSymmetricThroughItsCentre)
{
    struct Shape {
        float hard, radius, ratio, angle;
        bool rounded;
    };
    const Shape shapes[] = {{0, 0.5f, 1, 0, true},     {2, 7.3f, 1, 0, true},    {5, 5, 1, 0, true},
                            {0, 9.5f, 1, 0, true},     {3, 11, 0.5f, 0.7f, true}, {0, 8, 2.0f, 1.1f, true},
                            {4, 10, 1, 0.3f, false},   {1, 6, 0.6f, 0, false}};
    for (const Shape& s : shapes) {
        Mask m;
        // The shape fields have to be set before the build, which receives only the two radii.
        m.ratio = s.ratio;
        m.angle = s.angle;
        m.rounded = s.rounded;
        m.buildMaskForBrush(s.hard, s.radius);
        const int n = m.width;
        for (int r = 0; r < n; ++r) {
            if (n % 2 == 1 && r == n / 2)
                continue; // an odd side's middle row is computed whole
            for (int c = 0; c < n; ++c)
                ASSERT_EQ(m.mask[std::size_t(r) * n + c], m.mask[std::size_t(n - 1 - r) * n + (n - 1 - c)])
                    << "radius " << s.radius << " angle " << s.angle << " cell " << c << "," << r;
        }
    }
}

TEST(BrushMask, RectangularPenCoversExactlyTheCellsWithinItsHalfExtents)
{
    Mask m;
    m.rounded = false;
    m.ratio = 0.5f;
    m.buildMaskForPen(6.0f);
    const double c = m.width * 0.5;
    for (int r = 0; r < m.height; ++r)
        for (int col = 0; col < m.width; ++col) {
            // The ratio of 0.5 shortens the vertical half extent from 6 to 3; a cell counts by its
            // centre, limits included, and there are no partial values.
            const bool inside = std::fabs(col + 0.5 - c) <= 6.0 && std::fabs(r + 0.5 - c) <= 3.0;
            EXPECT_EQ(m.mask[std::size_t(r) * m.width + col], inside ? 65535 : 0) << col << "," << r;
        }
    Mask turned;
    turned.rounded = false;
    turned.angle = 0.5f;
    turned.buildMaskForPen(10.0f);
    // A turned square of half side 10 has its corners 14.14 from the centre, so the side follows
    // the diagonal: 28.28 + 0.5 truncates to 28, and 4 more make 32.
    EXPECT_EQ(turned.width, int(2.0 * std::sqrt(2.0) * 10.0 + 0.5) + 4);
}

// The grid read at a continuous position (cell centres at integer + 0.5), bilinearly, zero
// outside.
double bilinear(const Mask& m, double gx, double gy)
{
    // Moves cell centres onto integers: position 3.5 becomes 3.0, so cell 3 is read with full
    // weight and its neighbour with none.
    const double fx = gx - 0.5, fy = gy - 0.5;
    // Needs floor, not a plain cast: -0.25 must give cell -1 with fraction 0.75, while a cast
    // would give cell 0 and a negative fraction.
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const double ax = fx - x0, ay = fy - y0;
    auto at = [&](int x, int y) -> double {
        if (x < 0 || y < 0 || x >= m.width || y >= m.height)
            return 0.0;
        return m.mask[std::size_t(y) * m.width + x];
    };
    return (1 - ay) * ((1 - ax) * at(x0, y0) + ax * at(x0 + 1, y0)) + ay * ((1 - ax) * at(x0, y0 + 1) + ax * at(x0 + 1, y0 + 1));
}

TEST(BrushMask, PlacingADabResamplesItsGridAtTheSubPixelOffset)
{
    const PointT<float> centres[] = {{20.0f, 20.0f}, {20.3f, 19.8f}, {21.5f, 20.5f}, {20.75f, 21.25f}, {19.1f, 20.9f}};
    for (float radius : {4.0f, 4.5f, 7.25f}) {
        for (const PointT<float>& c : centres) {
            Mask m;
            m.buildMaskForBrush(radius * 0.3f, radius);
            // Width and height differ, so a mix-up of rows and columns would show.
            const RectT<int> buf(0, 0, 48, 40);
            std::vector<std::uint16_t> buffer(48 * 40, 0);
            // Two cells more than the content, since a sub-pixel shift spreads the dab over one
            // further pixel along each axis.
            const SizeT<int> box(m.contentWidth + 2, m.contentHeight + 2);
            ASSERT_TRUE(m.place(buffer.data(), buf, c, box));
            double total = 0.0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 48; ++x) {
                    // The pixel centre relative to the dab centre, in grid coordinates.
                    const double gx = x + 0.5 - c.x + m.width * 0.5;
                    const double gy = y + 0.5 - c.y + m.height * 0.5;
                    // The buffer starts at zero, so joining leaves the resampled dab itself; pixel
                    // 20 with centre 20.3 is read 0.2 right of the grid's middle.
                    const double expected = bilinear(m, gx, gy);
                    ASSERT_NEAR(buffer[std::size_t(y) * 48 + x], expected, 2.0)
                        << "radius " << radius << " centre " << c.x << "," << c.y << " pixel " << x << "," << y;
                    total += buffer[std::size_t(y) * 48 + x];
                }
            // An empty mask would match an empty buffer everywhere, so some coverage must have
            // been laid.
            EXPECT_GT(total, 0.0);
        }
    }
}

TEST(BrushMask, PlacingJoinsCoverageAndLeavesFullCellsAndTheOutsideAlone)
{
    Mask m;
    m.buildMaskForBrush(3.0f, 3.0f);
    // The buffer's origin is not zero: index 0 is pixel (10, 10), away from the dab, and index 10
    // * 20 + 10 is pixel (20, 20), right beside its centre.
    const RectT<int> buf(10, 10, 30, 30);
    std::vector<std::uint16_t> once(400, 0);
    ASSERT_TRUE(m.place(once.data(), buf, {20.0f, 20.0f}, {m.contentWidth + 2, m.contentHeight + 2}));
    std::vector<std::uint16_t> twice(400, 30000);
    twice[0] = 65535;
    twice[10 * 20 + 10] = 65535;
    ASSERT_TRUE(m.place(twice.data(), buf, {20.0f, 20.0f}, {m.contentWidth + 2, m.contentHeight + 2}));
    for (std::size_t i = 0; i < 400; ++i) {
        if (i == 0 || i == 10 * 20 + 10) {
            EXPECT_EQ(twice[i], 65535);
            continue;
        }
        // The expected join is v + cur - v * cur / 65535: v = 0 leaves 30000, v = 65535 gives
        // 65535. The product stays below 2^32, so unsigned is wide enough.
        const unsigned v = once[i], cur = 30000;
        EXPECT_EQ(twice[i], v + cur - v * cur / 65535u) << i;
    }
    // A box wholly outside the buffer lays nothing.
    std::vector<std::uint16_t> untouched(400, 7);
    // The dab lies left of the buffer, which starts at x = 10; the fill of 7 would also reveal a
    // write of zeros.
    EXPECT_FALSE(m.place(untouched.data(), buf, {-20.0f, 5.0f}, {m.contentWidth + 2, m.contentHeight + 2}));
    EXPECT_EQ(untouched, std::vector<std::uint16_t>(400, 7));
}

} // namespace
