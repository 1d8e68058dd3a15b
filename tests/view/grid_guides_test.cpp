// The grid and the guides as the assistant draws them into each viewport: major and minor line
// positions one pixel before the grid value, merged subdivisions at small zooms, the origin,
// inches, guides across the whole viewport, the slave viewport, and a look at the result.
#include "AidsTestSupport.h"

#include <QPainter>

using namespace AidsTest;

namespace {

std::vector<double> Head(std::vector<double> v, std::size_t n)
{
    if (v.size() > n)
        v.resize(n);
    return v;
}

void SetGrid(DV::Assistant& a, double spacing, int subdivisions, int units = DV::Ruler::Pixels)
{
    DV::GridScheme g = a.GetSchemeGrid();
    g.spacing = spacing;
    g.subdivisions = subdivisions;
    g.units = units;
    a.SetSchemeGrid(g);
    a.SetGridEnabled(true);
    a.Update(false, true, false);
}

} // namespace

struct SubdivisionCase {
    double length, minimum;
    int count, expected;
};

class GridSubdivisions : public ::testing::TestWithParam<SubdivisionCase> {};

TEST_P(GridSubdivisions, parts_stay_longer_than_the_minimum_through_the_largest_fitting_divisor)
{
    const SubdivisionCase c = GetParam();
    int count = c.count;
    DV::SetSubdivisions(c.length, c.minimum, count);
    EXPECT_EQ(count, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Grid, GridSubdivisions,
                         ::testing::Values(SubdivisionCase{20, 5, 4, 2}, SubdivisionCase{12, 5, 3, 1},
                                           SubdivisionCase{100, 5, 4, 4}, SubdivisionCase{30, 5, 6, 3},
                                           SubdivisionCase{25, 5, 5, 1}, SubdivisionCase{40, 5, 0, 1},
                                           // A huge count is not walked down one by one: 2^9 5^9
                                           // has 16 as its largest divisor below 100 / 5.
                                           SubdivisionCase{100, 5, 1000000000, 16}));

using GridGuides = WindowFixture;

TEST_F(GridGuides, spacing_100_with_4_subdivisions_puts_major_and_minor_lines_a_pixel_early)
{
    AidsWindow s(false);
    DV::Assistant& a = *s.assistant;
    SetGrid(a, 100, 4);
    const Decoration& g = a.GridDecoration(0);
    EXPECT_EQ(Head(Rows(g, 1), 2), (std::vector<double>{99, 199}));
    EXPECT_EQ(Head(Rows(g, 2), 4), (std::vector<double>{24, 49, 74, 124}));
    EXPECT_EQ(Head(Columns(g, 1), 2), (std::vector<double>{99, 199}));
    EXPECT_EQ(Head(Columns(g, 2), 4), (std::vector<double>{24, 49, 74, 124}));
    const std::vector<double> rows = Rows(g, 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), -1.0), 0);
    // The lines cover the visible part of the image, here the whole viewport.
    const Line first = Lines(g, 1).front();
    EXPECT_EQ(first.first, PointT<double>(0, 99));
    EXPECT_EQ(first.second, PointT<double>(s.master->width(), 99));
    // Colour and styles come from the scheme.
    EXPECT_EQ(g.LineColor(1), QColor(Qt::gray));
    EXPECT_EQ(g.LineStyle(1).value(), 0x17777u);
    EXPECT_EQ(g.LineStyle(2).value(), 0x15555u);

    // The origin at (30, 30) moves every line by 30 pixels.
    a.SetOrigin(PointT<int>(30, 30));
    EXPECT_EQ(Head(Rows(g, 1), 2), (std::vector<double>{29, 129}));
    EXPECT_EQ(Head(Columns(g, 1), 2), (std::vector<double>{29, 129}));
    EXPECT_EQ(Head(Rows(g, 2), 2), (std::vector<double>{4, 54}));
}

TEST_F(GridGuides, small_zooms_merge_subdivisions_and_double_the_step_below_5_pixels)
{
    AidsWindow s(false, 3000, 2400);
    DV::Assistant& a = *s.assistant;
    s.Place(0.2);
    SetGrid(a, 100, 4);
    const Decoration& g = a.GridDecoration(0);
    // 20 pixels keep 2 subdivisions of 10.
    EXPECT_EQ(Head(Rows(g, 1), 3), (std::vector<double>{19, 39, 59}));
    EXPECT_EQ(Head(Rows(g, 2), 3), (std::vector<double>{9, 29, 49}));

    // 4 pixels double to 8 and show no minor lines; the image is centred now.
    s.window->SetImagePivotZoom(PointT<double>(0, 0), 0.04, false);
    QCoreApplication::processEvents();
    a.Update(false, true, false);
    const std::vector<double> rows = Rows(g, 1);
    ASSERT_GE(rows.size(), 3u);
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i] - rows[i - 1], 8.0);
    EXPECT_TRUE(Lines(g, 2).empty());
    // Every line lies inside the image.
    const RectT<double> image = s.master->Image2Viewport(RectT<double>(0, 0, 3000, 2400));
    EXPECT_GT(rows.front(), image.top);
    EXPECT_LT(rows.back(), image.bottom);
}

TEST_F(GridGuides, inches_at_72_dpi_with_spacing_1_put_major_lines_72_pixels_apart)
{
    AidsWindow s(false);
    SetGrid(*s.assistant, 1, 1, DV::Ruler::Inches);
    EXPECT_EQ(Head(Rows(s.assistant->GridDecoration(0), 1), 3), (std::vector<double>{71, 143, 215}));
}

TEST_F(GridGuides, a_tiny_resolution_doubles_the_step_to_5_pixels_and_a_vanishing_one_draws_nothing)
{
    AidsWindow s(false);
    DV::Assistant& a = *s.assistant;
    a.SetRulersDPI(PointT<double>(1e-9, 1e-9));
    SetGrid(a, 1, 4, DV::Ruler::Inches);
    const std::vector<double> rows = Rows(a.GridDecoration(0), 1);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_GE(rows[1] - rows[0], 5.0);
    EXPECT_LT(rows[1] - rows[0], 10.0);
    EXPECT_TRUE(Lines(a.GridDecoration(0), 2).empty());
    // Snapping keeps the scheme's own step (a tiny fraction of a pixel): the point stays.
    PointT<int> snapped;
    const PointT<double> offset = a.SnapToGuides(PointT<double>(200.3, 100.7), snapped, DV::SnapModeFlags(QFlag(2)));
    EXPECT_LT(std::fabs(offset.x), 1e-3);
    // A denormal resolution still draws (after a thousand doublings); its snapping lines would
    // lie past any double and offer nothing.
    a.SetRulersDPI(PointT<double>(1e-320, 1e-320));
    a.Update(false, true, false);
    EXPECT_FALSE(Lines(a.GridDecoration(0), 1).empty());
    EXPECT_EQ(a.SnapToGuides(PointT<double>(3, 3), snapped, DV::SnapModeFlags(QFlag(2))), PointT<double>(0, 0));
    for (double dpi : {0.0, -72.0}) {
        a.SetRulersDPI(PointT<double>(dpi, dpi));
        a.Update(false, true, false);
        EXPECT_TRUE(Lines(a.GridDecoration(0), 1).empty()) << dpi;
        EXPECT_EQ(a.SnapToGuides(PointT<double>(3, 3), snapped, DV::SnapModeFlags(QFlag(2))), PointT<double>(0, 0));
    }
    a.HideSnapHighlight();
}

TEST_F(GridGuides, turning_the_grid_off_empties_both_sets_and_keeps_them_connected)
{
    AidsWindow s(false);
    DV::Assistant& a = *s.assistant;
    SetGrid(a, 50, 2);
    EXPECT_FALSE(Lines(a.GridDecoration(0), 1).empty());
    a.SetGridEnabled(false);
    EXPECT_TRUE(Lines(a.GridDecoration(0), 1).empty());
    EXPECT_TRUE(Lines(a.GridDecoration(0), 2).empty());
    EXPECT_TRUE(s.master->IsConnected(&a.GridDecoration(0)));
}

TEST_F(GridGuides, guides_span_the_viewport_one_pixel_before_their_place)
{
    AidsWindow s(false);
    DV::Assistant& a = *s.assistant;
    s.Place(2.0);
    a.SetGuidelines({{10, Qt::Vertical}, {10, Qt::Horizontal}, {33.25, Qt::Vertical}, {5, Qt::Orientation(3)}});
    EXPECT_TRUE(Lines(a.GuideDecoration(0), 1).empty());
    a.SetGuidelinesEnabled(true);
    const std::vector<Line> lines = Lines(a.GuideDecoration(0), 1);
    ASSERT_EQ(lines.size(), 3u);
    const double w = s.master->width(), h = s.master->height();
    EXPECT_EQ(lines[0], Line({19, 0}, {19, h}));
    EXPECT_EQ(lines[1], Line({0, 19}, {w, 19}));
    EXPECT_EQ(lines[2], Line({65.5, 0}, {65.5, h}));
    EXPECT_EQ(a.GuideDecoration(0).LineColor(1), QColor(0, 255, 255));
    // They follow the view.
    s.Place(1.0);
    a.Update(false, false, true);
    EXPECT_EQ(Lines(a.GuideDecoration(0), 1)[0], Line({9, 0}, {9, h}));
    a.SetGuidelinesEnabled(false);
    EXPECT_TRUE(Lines(a.GuideDecoration(0), 1).empty());
}

TEST_F(GridGuides, a_divided_window_draws_grid_and_guides_in_the_slave_too)
{
    AidsWindow s(false);
    DV::Assistant& a = *s.assistant;
    s.window->SetSplitMode(DV::SplitSideBySide, DV::SplitHorizontal);
    Rest();
    FastViewport* slave = s.window->SlaveViewport();
    ASSERT_NE(slave, nullptr);
    slave->Connect(s.image.get(), PointT<double>(0, 0), DV::deMainPlane, 1.0f);
    Rest();
    SetGrid(a, 100, 1);
    a.SetGuidelines({{40, Qt::Horizontal}});
    a.SetGuidelinesEnabled(true);
    const double y = slave->Image2Viewport(PointT<double>(0, 40)).y - 1;
    ASSERT_EQ(Lines(a.GuideDecoration(1), 1).size(), 1u);
    EXPECT_EQ(Lines(a.GuideDecoration(1), 1)[0].first.y, y);
    EXPECT_FALSE(Lines(a.GridDecoration(1), 1).empty());
    slave->Disconnect(s.image.get());
    s.window->SetSplitMode(DV::SplitNone, DV::SplitHorizontal);
}

TEST_F(GridGuides, rulers_grid_and_guides_as_the_window_shows_them)
{
    AidsWindow s(true);
    DV::Assistant& a = *s.assistant;
    SetGrid(a, 100, 4);
    a.SetGuidelines({{150, Qt::Vertical}, {120, Qt::Horizontal}});
    a.SetGuidelinesEnabled(true);
    a.SetOrigin(PointT<int>(20, 10));
    ASSERT_TRUE(ViewportTest::Settle(*s.master));
    ViewportTest::Frame(*s.master);
    ASSERT_TRUE(ViewportTest::Settle(*s.master));
    const QImage frame = ViewportTest::Frame(*s.master).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(frame.isNull());
    // The guides' cyan at their columns and rows, blended over the grey image.
    const QRgb guide = frame.pixel(149, 60);
    EXPECT_LT(qRed(guide), 100);
    EXPECT_GT(qGreen(guide), 200);
    EXPECT_GT(qBlue(guide), 200);
    EXPECT_EQ(frame.pixel(149, 60), frame.pixel(300, 119));
    // A grid line differs from the plain image beside it.
    EXPECT_NE(frame.pixel(50, 109), frame.pixel(50, 112));

    // The window as a whole: rulers, corner, viewport.
    QImage shot(s.window->size(), QImage::Format_RGB32);
    shot.fill(Qt::lightGray);
    {
        QPainter p(&shot);
        for (QWidget* w : {static_cast<QWidget*>(a.HorizontalRuler()), static_cast<QWidget*>(a.VerticalRuler()),
                           static_cast<QWidget*>(a.Corner())})
            p.drawPixmap(w->mapTo(s.window.get(), QPoint(0, 0)), w->grab());
        p.drawImage(s.master->mapTo(s.window.get(), QPoint(0, 0)), frame);
    }
    ViewportTest::Save(shot, "window_rulers_grid_guides.png");
}
