// The eyedropper's sampling and colour ring on masking documents of 8-bit, 16-bit and float
// pixels: colours against the image's own pixels and their means, the ring's layout against the
// radii and quadrants of the ring rules.
#include "ToolTestSupport.h"

#include "tools/EyeDropperTool.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using RunTest::Session;
using Tavno::EyeDropperTool;
namespace DS = Tavno::DataStorage;

::testing::AssertionResult near(const QColor& a, const QColor& b, int tol = 1)
{
    if (std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
        std::abs(a.blue() - b.blue()) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.name().toStdString() << " vs " << b.name().toStdString();
}

QColor shown(const DS::ColorExchange& c)
{
    return c.GetQColor(nullptr);
}

class EyeDropperTypes : public ::testing::TestWithParam<DS::ChannelType> {};

TEST_P(EyeDropperTypes, UniformRedFillsPointNeighboursAveragesAndALighterToDarkerScale)
{
    ToolTest::application();
    Session s(RunTest::planeOf(RunTest::Image(120, 120, RunTest::rgba(255, 0, 0)), GetParam()));
    EyeDropperTool tool(nullptr);
    tool.setDataProv(&s.du);
    tool.MakeCursor({60, 60});
    const QColor red(255, 0, 0);
    ASSERT_TRUE(EyeDropperTool::IsColor(tool.PointColor()));
    EXPECT_TRUE(near(shown(tool.PointColor()), red));
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(near(shown(tool.NeighbourColor(i)), red)) << i;
        EXPECT_TRUE(near(shown(tool.AverageColor(i)), red)) << i;
    }
    const QImage ring = tool.RingImage();
    ASSERT_EQ(ring.size(), QSize(125, 125));
    auto px = [&](int x, int y) { return QColor::fromRgba(ring.pixel(x + 62, y + 62)); };
    // Upper right of the inner ring, the six neighbour and the six average sectors.
    EXPECT_TRUE(near(px(28, -28), red));
    for (int k = 0; k < 6; ++k) {
        const double a = (k + 0.5) * 3.14159265 / 12;
        EXPECT_TRUE(near(px(int(40 * std::cos(a)), int(40 * std::sin(a))), red)) << k;
        EXPECT_TRUE(near(px(int(54 * std::cos(a)), int(54 * std::sin(a))), red)) << k;
    }
    // The scale: lighter at the right end, darker at the left end, red in between.
    const QColor right = px(54, -1), left = px(-54, -1), top = px(0, -54);
    EXPECT_GT(right.lightness(), top.lightness());
    EXPECT_LT(left.lightness(), top.lightness());
    EXPECT_EQ(right.hue(), 0);
    EXPECT_EQ(left.hue(), 0);
}

INSTANTIATE_TEST_SUITE_P(Types, EyeDropperTypes, ::testing::Values(DS::CT_UInt8, DS::CT_UInt16, DS::CT_Float));

TEST(EyeDropper, AtTheCornerSquaresAreClippedAndOutsideNeighboursAreNoColour)
{
    ToolTest::application();
    RunTest::Image img(80, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            img.at(x, y) = RunTest::rgba(x * 3, y * 3, (x + y) * 2);
    Session s(RunTest::planeOf(img));
    EyeDropperTool tool(nullptr);
    tool.setDataProv(&s.du);
    tool.MakeCursor({0, 0});
    // The 3-pixel square covers (0..1) x (0..1): the mean of those four pixels.
    const float r = (0 + 3 + 0 + 3) / 4.0f, g = (0 + 0 + 3 + 3) / 4.0f, b = (0 + 2 + 2 + 4) / 4.0f;
    EXPECT_TRUE(near(shown(tool.AverageColor(0)), QColor(int(r + 0.5f), int(g + 0.5f), int(b + 0.5f))));
    // (0,-1), (1,-1), (-1,1), (-1,0) lie outside; (1,0) and (0,1) inside.
    for (int i : {0, 1, 4, 5})
        EXPECT_FALSE(EyeDropperTool::IsColor(tool.NeighbourColor(i))) << i;
    EXPECT_TRUE(near(shown(tool.NeighbourColor(2)), QColor(3, 0, 2)));
    EXPECT_TRUE(near(shown(tool.NeighbourColor(3)), QColor(0, 3, 2)));
    const QImage ring = tool.RingImage();
    // Neighbour sector 4 (60..75 degrees) is drawn grey.
    const double a = 4.5 * 3.14159265 / 12;
    EXPECT_TRUE(near(QColor::fromRgba(ring.pixel(62 + int(40 * std::cos(a)), 62 + int(40 * std::sin(a)))),
                     QColor(136, 136, 136)));
}

TEST(EyeDropper, TransparentPixelGivesNoColourAndAGreyQuarter)
{
    ToolTest::application();
    RunTest::Image img(60, 60, RunTest::rgba(10, 200, 30));
    img.at(30, 30) = RunTest::rgba(250, 250, 250, 0);
    Session s(RunTest::planeOf(img));
    EyeDropperTool tool(nullptr);
    tool.setDataProv(&s.du);
    tool.MakeCursor({30, 30});
    EXPECT_FALSE(EyeDropperTool::IsColor(tool.PointColor()));
    // The transparent pixel counts in no average: every square is the green alone.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(near(shown(tool.AverageColor(i)), QColor(10, 200, 30))) << i;
    const QImage ring = tool.RingImage();
    EXPECT_TRUE(near(QColor::fromRgba(ring.pixel(62 + 28, 62 - 28)), QColor(136, 136, 136)));
}

// A float document may hold samples that are no numbers: one such sample beside the point counts
// as 0, as the colour conversions take it, instead of making every square that holds it no
// number, shown as black.
TEST(EyeDropper, ANanSampleInAFloatDocumentCountsAsZeroInTheSquaresThatHoldIt)
{
    ToolTest::application();
    DS::PixelPlane plane = RunTest::planeOf(RunTest::Image(80, 80, RunTest::rgba(10, 200, 30)), DS::CT_Float);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    DS::setData(*plane.channelReadWrite(DS::Green), Tavno::Detail::RectT<int>(41, 40, 42, 41), &nan, 4);
    Session s(plane);
    EyeDropperTool tool(nullptr);
    tool.setDataProv(&s.du);
    tool.MakeCursor({40, 40});
    EXPECT_TRUE(near(shown(tool.PointColor()), QColor(10, 200, 30)));
    // Squares of 3, 5, 11, 31, 51 and 101 pixels (clipped to the image), each holding the sample.
    const int pixels[6] = {9, 25, 121, 961, 2601, 80 * 80};
    for (int i = 0; i < 6; ++i) {
        const double green = 200.0 * (pixels[i] - 1) / pixels[i];
        const float* v = tool.AverageColor(i).values();
        for (int c = 0; c < 3; ++c)
            EXPECT_FALSE(std::isnan(v[c])) << i << " " << c;
        EXPECT_TRUE(near(shown(tool.AverageColor(i)), QColor(10, int(std::lround(green)), 30))) << i;
    }
    // The neighbour right of the point is the sample itself: no green.
    EXPECT_TRUE(near(shown(tool.NeighbourColor(2)), QColor(10, 0, 30)));
}

TEST(EyeDropper, RingCoversRadii34To60WithoutTheLowerLeftQuarter)
{
    ToolTest::application();
    Session s(RunTest::planeOf(RunTest::Image(60, 60, RunTest::rgba(0, 0, 255))));
    EyeDropperTool tool(nullptr);
    tool.setDataProv(&s.du);
    tool.MakeCursor({20, 20});
    const QImage ring = tool.RingImage();
    int drawn = 0;
    for (int y = -62; y <= 62; ++y)
        for (int x = -62; x <= 62; ++x) {
            const int d2 = x * x + y * y;
            const bool lowerLeft = x < 0 && y > 0;
            const bool expect = d2 >= 1156 && d2 <= 3600 && !lowerLeft;
            const int alpha = qAlpha(ring.pixel(x + 62, y + 62));
            ASSERT_EQ(alpha, expect ? 255 : 0) << x << "," << y;
            drawn += expect;
        }
    EXPECT_GT(drawn, 0);
    // Inner and outer ring meet between d2 2304 and 2305: (48, 0) is the point colour, (48, -1)
    // already the scale, lighter at its right end.
    const QColor blue(0, 0, 255);
    EXPECT_TRUE(near(QColor::fromRgba(ring.pixel(62 + 48, 62)), blue));
    EXPECT_GT(QColor::fromRgba(ring.pixel(62 + 48, 62 - 1)).lightness(), blue.lightness() + 20);
}

} // namespace
