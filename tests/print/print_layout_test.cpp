// The print record's layout functions on the stated cases: page and poster sizes with and
// without glue, the fitted scale, placement, poster pages, cut marks and page numbers.
#include "print/PrintParams.h"

#include "PrintTestSupport.h"

#include "core/pyramid/DataPyramid.h"
#include "core/qimage/QImageBridge.h"
#include "core/pixel/DataExchange.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Tavno::tPrintParams;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

constexpr double kGlue = 0.78740157480314965; // 2 cm

tPrintParams letterAt100()
{
    tPrintParams p;
    p.paperRect = {0, 0, 850, 1100};
    p.pageRect = {25, 25, 825, 1075}; // 8 x 10.5 printable, 0.25-inch strips
    p.defaultPageRect = p.pageRect;
    return p;
}

TEST(PrintLayout, defaults_describe_a_21_by_27_inch_page_and_the_stated_frame_and_glue)
{
    const tPrintParams p;
    EXPECT_EQ(p.pageRect, RectT<int>(0, 0, 2100, 2700));
    EXPECT_EQ(p.resolution, 100);
    EXPECT_DOUBLE_EQ(p.frameSize, 0.5 / 2.54);
    EXPECT_DOUBLE_EQ(p.glueSize, kGlue);
    EXPECT_EQ(p.frameColor, QColor(Qt::black));
    EXPECT_EQ(p.bgColor, QColor(Qt::white));
    EXPECT_EQ(p.moveType, tPrintParams::moveCenter);
    for (bool glue : {false, true}) {
        const SizeT<double> s = Tavno::GetPosterPageSize(p, glue);
        EXPECT_DOUBLE_EQ(s.width, 21.0);
        EXPECT_DOUBLE_EQ(s.height, 27.0);
    }
}

TEST(PrintLayout, page_sizes_with_glue_table)
{
    struct Case {
        const char* name;
        RectT<int> paper, page;
        bool glue;
        double glueSize;
        double width, height; // GetPosterPageSize with glue
    };
    const Case cases[] = {
        // Right and bottom strips of 0.25 inch: the step loses the glue margin less the strip.
        {"quarter-inch strips", {0, 0, 850, 1100}, {25, 25, 825, 1075}, true, kGlue, 8.0 - (kGlue - 0.25),
         10.5 - (kGlue - 0.25)},
        // A strip wider than the glue margin leaves the full printable size.
        {"wide strips", {0, 0, 1000, 1200}, {0, 0, 900, 1100}, true, kGlue, 9.0, 11.0},
        // Glue off: the printable size.
        {"glue off", {0, 0, 850, 1100}, {25, 25, 825, 1075}, false, kGlue, 8.0, 10.5},
        // A glue margin as wide as the page: the step would not be positive.
        {"glue too wide", {0, 0, 850, 1100}, {25, 25, 825, 1075}, true, 9.0, 8.0, 10.5},
        // An empty printable area.
        {"empty page", {0, 0, 850, 1100}, {0, 0, 0, 0}, true, kGlue, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tPrintParams p;
        p.paperRect = c.paper;
        p.pageRect = c.page;
        p.glue = c.glue;
        p.glueSize = c.glueSize;
        const SizeT<double> s = Tavno::GetPosterPageSize(p, true);
        EXPECT_NEAR(s.width, c.width, 1e-12);
        EXPECT_NEAR(s.height, c.height, 1e-12);
    }
}

TEST(PrintLayout, poster_size_joins_printable_widths_or_steps_or_sheets)
{
    tPrintParams p = letterAt100();
    p.printType = tPrintParams::printPoster;
    p.posterHor = 3;
    p.posterVert = 2;
    SizeT<double> s = Tavno::CalculatePosterSize(p, false);
    EXPECT_DOUBLE_EQ(s.width, 24.0);
    EXPECT_DOUBLE_EQ(s.height, 21.0);
    p.glue = true;
    s = Tavno::CalculatePosterSize(p, false);
    const double step = kGlue - 0.25;
    EXPECT_NEAR(s.width, 8.0 + 2 * (8.0 - step), 1e-12);
    EXPECT_NEAR(s.height, 10.5 + (10.5 - step), 1e-12);
    s = Tavno::CalculatePosterSize(p, true);
    EXPECT_DOUBLE_EQ(s.width, 3 * 8.5);
    EXPECT_DOUBLE_EQ(s.height, 2 * 11.0);
    // An empty printable area: nothing, except the sheets laid side by side.
    p.pageRect = {0, 0, 0, 0};
    s = Tavno::CalculatePosterSize(p, false);
    EXPECT_EQ(s.width, 0.0);
    EXPECT_EQ(s.height, 0.0);
    s = Tavno::CalculatePosterSize(p, true);
    EXPECT_DOUBLE_EQ(s.width, 25.5);
}

TEST(PrintLayout, actual_scale_is_single_precision_and_fit_never_negative)
{
    tPrintParams p = letterAt100();
    p.imageSize = {2.0, 1.0};
    p.scale = 1.1;
    EXPECT_EQ(Tavno::GetActualScale(p), 1.100000023841858);
    p.moveType = tPrintParams::moveFit;
    // 8 x 10.5 for a 2 x 1 image: the width governs.
    EXPECT_EQ(Tavno::GetActualScale(p), double(float(4.0)));
    // Three columns with 0.5-inch gaps and frames of 0.1 inch.
    p.copiesHor = 3;
    p.copies = 3;
    p.space = 0.5;
    p.frame = true;
    p.frameSize = 0.1;
    EXPECT_EQ(Tavno::GetActualScale(p), double(float((8.0 - 2 * 0.5 - 6 * 0.1) / (3 * 2.0))));
    // Frames and spacing larger than the page: 0, never negative.
    p.space = 10.0;
    EXPECT_EQ(Tavno::GetActualScale(p), 0.0);
    // Fit with no image gives the scale.
    p.imageSize = {0.0, 0.0};
    EXPECT_EQ(Tavno::GetActualScale(p), double(float(1.1)));
}

TEST(PrintLayout, placement_by_mode_table)
{
    tPrintParams p;
    const RectT<double> area(1.0, 2.0, 9.0, 12.0);
    const SizeT<double> block(2.0, 4.0);
    p.offset = {-3.5, 7.25};
    struct Case {
        int mode;
        double x, y;
    };
    const Case cases[] = {{0, -3.5, 7.25}, {1, 4.0, 5.0},  {2, 1.0, 2.0},  {3, 4.0, 2.0},  {4, 7.0, 2.0},
                          {5, 1.0, 5.0},   {6, 4.0, 5.0},  {7, 7.0, 5.0},  {8, 1.0, 8.0},  {9, 4.0, 8.0},
                          {10, 7.0, 8.0},  {11, 0.0, 0.0}, {-1, 0.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        p.moveType = tPrintParams::moveMode(c.mode);
        const PointT<double> o = Tavno::CalculateOffset(p, area, block);
        EXPECT_DOUBLE_EQ(o.x, c.x);
        EXPECT_DOUBLE_EQ(o.y, c.y);
    }
    // A poster is placed on an area as large as the whole poster.
    tPrintParams q = letterAt100();
    q.printType = tPrintParams::printPoster;
    q.posterHor = 2;
    q.moveType = tPrintParams::moveRight;
    const PointT<double> o = Tavno::CalculateOffset(q, RectT<double>(0.25, 0.25, 8.25, 10.75), SizeT<double>(3.0, 1.0));
    EXPECT_DOUBLE_EQ(o.x, 0.25 + 16.0 - 3.0);
}

TEST(PrintLayout, grid_size_counts_frames_and_spacing_between_copies_only)
{
    tPrintParams p;
    p.copiesHor = 3;
    p.copiesVert = 2;
    p.copies = 5;
    p.frame = true;
    p.frameSize = 0.25;
    p.space = 0.5;
    const SizeT<double> g = Tavno::GetTotalPrintGridSize(p, SizeT<double>(2.0, 1.0));
    EXPECT_DOUBLE_EQ(g.width, 3 * 2.5 + 2 * 0.5);
    EXPECT_DOUBLE_EQ(g.height, 2 * 1.5 + 0.5);
    p.printType = tPrintParams::printPoster;
    const SizeT<double> one = Tavno::GetTotalPrintGridSize(p, SizeT<double>(2.0, 1.0));
    EXPECT_DOUBLE_EQ(one.width, 2.5);
}

TEST(PrintLayout, poster_pages_use_the_step_except_the_last_column_and_row)
{
    tPrintParams p = letterAt100();
    p.printType = tPrintParams::printPoster;
    p.posterHor = 3;
    p.posterVert = 2;
    p.glue = true;
    const SizeT<double> page = Tavno::GetPosterPageSize(p, false), step = Tavno::GetPosterPageSize(p, true);
    const SizeT<double> copy(20.0, 15.0);
    const PointT<double> at(0.25, 0.25);
    struct Case {
        int column, row;
        double width, height;
    };
    for (const Case& c : {Case{0, 0, step.width, step.height}, Case{1, 0, step.width, step.height},
                          Case{2, 0, page.width, step.height}, Case{2, 1, page.width, page.height}}) {
        SCOPED_TRACE(c.column * 10 + c.row);
        const Tavno::tPosterData d = Tavno::GetPosterData(p, c.column, c.row, page, step, copy, at, true);
        EXPECT_DOUBLE_EQ(d.pageArea.left, 0.25);
        EXPECT_DOUBLE_EQ(d.pageArea.width(), c.width);
        EXPECT_DOUBLE_EQ(d.pageArea.height(), c.height);
        // This page's strip of the image, clipped to its share.
        EXPECT_DOUBLE_EQ(d.imageArea.left, std::max(0.25, at.x - c.column * step.width));
        EXPECT_DOUBLE_EQ(d.imageArea.right, std::min(d.pageArea.right, at.x - c.column * step.width + copy.width));
        // The cut area lies at most half an inch around the framed image, inside the printable area.
        EXPECT_GE(d.cutArea.left, 0.25);
        EXPECT_LE(d.cutArea.right, 8.25);
    }
    // Laid side by side: the third sheet starts two paper widths on.
    const Tavno::tPosterData far = Tavno::GetPosterData(p, 2, 0, page, step, copy, at, false);
    EXPECT_DOUBLE_EQ(far.pageArea.left, 0.25 + 2 * 8.5);
}

TEST(PrintLayout, cut_marks_need_room_at_top_and_left_but_not_at_right_and_bottom)
{
    std::vector<PointT<double>> lines{{1, 1}};
    const PointT<double> gap(0.04, 0.04);
    // Room everywhere: four corners, vertical line first, eight lines.
    Tavno::GetCutLines(lines, RectT<double>(1, 1, 3, 3), RectT<double>(0.5, 0.5, 3.5, 3.5), gap);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0].x, 1.0);
    EXPECT_DOUBLE_EQ(lines[0].y, 1.0 - 0.04);
    EXPECT_EQ(lines[1].y, 0.5);
    EXPECT_DOUBLE_EQ(lines[2].x, 1.0 - 0.04);
    EXPECT_EQ(lines[3].x, 0.5);
    // Touching the left border: no top-left or bottom-left marks.
    Tavno::GetCutLines(lines, RectT<double>(0.5, 1, 3, 3), RectT<double>(0.5, 0.5, 3.5, 3.5), gap);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].x, 3.0); // top-right
    EXPECT_EQ(lines[4].x, 3.0); // bottom-right
    // Touching the right border: the right marks stay.
    Tavno::GetCutLines(lines, RectT<double>(1, 1, 3.5, 3), RectT<double>(0.5, 0.5, 3.5, 3.5), gap);
    EXPECT_EQ(lines.size(), 16u);
    // No room at the top: only the bottom corners.
    Tavno::GetCutLines(lines, RectT<double>(1, 0.51, 3, 3), RectT<double>(0.5, 0.5, 3.5, 3.5), gap);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].y, 3.0 + 0.04);
}

TEST(PrintLayout, page_number_images)
{
    PrintTest::application();
    QImage untouched(3, 3, QImage::Format_RGB32);
    untouched.fill(Qt::red);
    QImage image = untouched;
    EXPECT_FALSE(Tavno::ConstructPageNumberImage(image, 0, QStringLiteral(" (1; 1)"), {}, {0, 0}));
    EXPECT_EQ(image, untouched);
    // Empty bounds never fail the visibility test; the image is white with dark grey text.
    ASSERT_TRUE(Tavno::ConstructPageNumberImage(image, 20, QStringLiteral(" (2; 1)"), {}, {-1e6, -1e6}));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_LE(image.height(), 20);
    EXPECT_GT(image.width(), image.height());
    EXPECT_EQ(image.pixel(0, 0), qRgba(255, 255, 255, 255));
    bool dark = false;
    for (int y = 0; y < image.height() && !dark; ++y)
        for (int x = 0; x < image.width() && !dark; ++x)
            dark = qRed(image.pixel(x, y)) < 200;
    EXPECT_TRUE(dark);
    // A number that would lie outside its bounds is not made.
    EXPECT_FALSE(Tavno::ConstructPageNumberImage(image, 20, QStringLiteral(" (2; 1)"), RectT<double>(0, 0, 100, 100),
                                                 {500, 500}));
    // A request below every font's line height stops at pixel size 2.
    EXPECT_TRUE(Tavno::ConstructPageNumberImage(image, 1, QStringLiteral("8"), {}, {0, 0}));
}

TEST(PrintLayout, an_image_becomes_a_pyramid_with_an_opaque_alpha_or_keeps_the_pyramids_format)
{
    using namespace Tavno::DataStorage;
    QImage grey(5, 3, QImage::Format_Indexed8);
    QVector<QRgb> ramp;
    for (int i = 0; i < 256; ++i)
        ramp << qRgb(255 - i, 255 - i, 255 - i);
    grey.setColorTable(ramp);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            grey.setPixel(x, y, uint(x * 10 + y));
    DataPyramid pyramid;
    ASSERT_TRUE(QImage2DataStorage(pyramid, grey, false, true));
    ASSERT_EQ(pyramid.levelCount() > 0, true);
    EXPECT_EQ(pyramid.level(0).size(), (SizeT<int>(5, 3)));
    EXPECT_TRUE(pyramid.level(0).hasChannel(Gray));
    EXPECT_TRUE(pyramid.level(0).hasChannel(Alpha));
    std::uint8_t px[2] = {};
    const Channel ga[] = {Gray, Alpha, ChannelListEnd};
    getData(pyramid, RectT<int>(3, 2, 4, 3), px, 2, PixelFormat(ga, CT_UInt8));
    // The table's red component of byte 32 (the ramp is not the identity), opaque.
    EXPECT_EQ(px[0], 255 - 32);
    EXPECT_EQ(px[1], 255);

    QImage colour(4, 4, QImage::Format_ARGB32);
    colour.fill(qRgba(10, 20, 30, 40));
    DataPyramid rgba(ChannelSet(4, Red, Green, Blue, Alpha), CT_UInt16, SizeT<int>(2, 2));
    ASSERT_TRUE(QImage2DataStorage(rgba, colour, true, false));
    EXPECT_EQ(rgba.level(0).size(), (SizeT<int>(4, 4)));
    EXPECT_EQ(rgba.level(0).channelType(Red), CT_UInt16);
    std::uint16_t v[4] = {};
    const Channel order[] = {Red, Green, Blue, Alpha, ChannelListEnd};
    getData(rgba, RectT<int>(1, 1, 2, 2), v, 8, PixelFormat(order, CT_UInt16));
    EXPECT_EQ(v[0], 10 * 257);
    EXPECT_EQ(v[3], 40 * 257);
}

} // namespace
