// The assistant of an image window: its fresh settings, the rulers' band taken off the view,
// its decorations (their opacities, visibility and place among the viewports' decorations,
// connected and dropped), the slave's decorations on the first split, and the size of a unit.
#include "WindowTestSupport.h"

#include "view/window/Assistant.h"
#include "view/window/CornerWidget.h"
#include "view/window/Ruler.h"

#include <algorithm>

using namespace WindowTest;
using Tavno::GPU::Decoration;
using Tavno::GPU::FastViewport;

namespace {

int IndexOf(const FastViewport* v, const Decoration* d)
{
    const auto& list = v->Decorations();
    const auto it = std::find(list.begin(), list.end(), d);
    return it == list.end() ? -1 : int(it - list.begin());
}

} // namespace

using AssistantTest = WindowFixture;

TEST_F(AssistantTest, a_fresh_assistant_shows_no_aids_snaps_everything_and_counts_pixels_at_72_dpi_from_the_origin)
{
    auto w = ShowWindow(400, 300);
    const DV::Assistant* a = w->GetAssistant();
    EXPECT_FALSE(a->RulersEnabled());
    EXPECT_FALSE(a->GridEnabled());
    EXPECT_FALSE(a->GuidelinesEnabled());
    EXPECT_FALSE(a->GuidelinesLocked());
    EXPECT_TRUE(a->SnapEnabled());
    EXPECT_EQ(int(a->GetSnapMode()), 255);
    EXPECT_EQ(a->Origin(), PointT<int>(0, 0));
    EXPECT_EQ(a->GetRulersDPI(), PointT<double>(72.0, 72.0));
    EXPECT_EQ(a->GetSchemeRulers().units, int(DV::Ruler::Pixels));
    EXPECT_EQ(a->GetSchemeGrid().units, int(DV::Ruler::Pixels));
    EXPECT_EQ(a->GetSchemeGrid().spacing, 100.0);
    EXPECT_EQ(a->GetSchemeGrid().major.value(), 0x17777u);
    EXPECT_EQ(a->GetSchemeGrid().minor.value(), 0x15555u);
    EXPECT_EQ(a->GetSchemeGuidelines().colour, QColor(0, 255, 255));
    EXPECT_EQ(a->GetGuideOrient(), Qt::Horizontal);
    EXPECT_TRUE(a->GetGuidelines().empty());
    EXPECT_EQ(a->RulerSize(), 13);
    EXPECT_FALSE(a->HorizontalRuler()->isVisible());
    EXPECT_FALSE(a->Corner()->isVisible());
    EXPECT_EQ(a->HorizontalRuler()->Orientation(), Qt::Horizontal);
    EXPECT_EQ(a->VerticalRuler()->Orientation(), Qt::Vertical);
    EXPECT_EQ(a->HorizontalRuler()->parentWidget(), w.get());
    EXPECT_EQ(a->Corner()->GetImageWindow(), w.get());
}

TEST_F(AssistantTest, rulers_take_a_13_pixel_band_off_the_top_and_left_and_leave_the_rectangle_alone_when_off)
{
    auto w = ShowWindow(600, 500);
    // An assistant of its own: the window's layout places the window's one.
    std::unique_ptr<DV::Assistant> a(new DV::Assistant(w.get()));
    RectT<int> r(0, 0, 500, 400);
    a->SetRulersGeometry(r);
    EXPECT_EQ(r, RectT<int>(0, 0, 500, 400));
    EXPECT_FALSE(a->HorizontalRuler()->isVisible());

    a->SetRulersEnabled(true);
    a->SetRulersGeometry(r);
    EXPECT_EQ(r, RectT<int>(13, 13, 500, 400));
    EXPECT_EQ(a->Corner()->geometry(), QRect(0, 0, 12, 12));
    EXPECT_EQ(a->HorizontalRuler()->geometry(), QRect(13, 0, 486, 13));
    EXPECT_EQ(a->VerticalRuler()->geometry(), QRect(0, 12, 13, 387));
    EXPECT_TRUE(a->HorizontalRuler()->isVisible());
    EXPECT_TRUE(a->VerticalRuler()->isVisible());
    EXPECT_TRUE(a->Corner()->isVisible());
    EXPECT_TRUE(a->HorizontalRuler()->RebuildPending());
}

TEST_F(AssistantTest, its_decorations_are_grid_guides_and_a_hidden_highlight_connected_in_order_and_dropped_with_it)
{
    auto w = ShowWindow(400, 300);
    FastViewport* master = w->MasterViewport();
    std::unique_ptr<DV::Assistant> a(new DV::Assistant(w.get()));
    const Decoration& grid = a->GridDecoration(0);
    const Decoration& guides = a->GuideDecoration(0);
    const Decoration& highlight = a->SnapHighlight();
    EXPECT_EQ(grid.Opacity(1), 0.8f);
    EXPECT_EQ(grid.Opacity(2), 0.4f);
    EXPECT_EQ(grid.DrawEffect(1), Tavno::DataView::deOverlay);
    EXPECT_EQ(guides.Opacity(1), 1.0f);
    EXPECT_TRUE(grid.IsVisible());
    EXPECT_TRUE(guides.IsVisible());
    EXPECT_FALSE(highlight.IsVisible());
    EXPECT_EQ(grid.Priority(), Decoration::ePriorityGuides);
    EXPECT_EQ(highlight.Priority(), Decoration::ePriorityGuides);
    const int g = IndexOf(master, &grid), d = IndexOf(master, &guides), h = IndexOf(master, &highlight);
    ASSERT_GE(g, 0);
    EXPECT_GT(d, g);
    EXPECT_GT(h, d);
    EXPECT_FALSE(a->SecondViewportConnected());
    a.reset();
    EXPECT_EQ(IndexOf(master, &grid), -1);
    for (const Decoration* x : master->Decorations())
        EXPECT_TRUE(x == &master->TitleDecoration() || x == &w->GetAssistant()->GridDecoration(0) ||
                    x == &w->GetAssistant()->GuideDecoration(0) || x == &w->GetAssistant()->SnapHighlight());
}

TEST_F(AssistantTest, the_first_split_connects_grid_and_guides_to_the_slave)
{
    auto w = ShowWindow(400, 300);
    EXPECT_FALSE(w->GetAssistant()->SecondViewportConnected());
    w->SetSplitMode(DV::SplitSideBySide, DV::SplitHorizontal);
    FastViewport* slave = w->SlaveViewport();
    ASSERT_NE(slave, nullptr);
    EXPECT_TRUE(w->GetAssistant()->SecondViewportConnected());
    EXPECT_TRUE(slave->IsConnected(&w->GetAssistant()->GridDecoration(1)));
    EXPECT_TRUE(slave->IsConnected(&w->GetAssistant()->GuideDecoration(1)));
    EXPECT_FALSE(slave->IsConnected(&w->GetAssistant()->SnapHighlight()));
}

TEST_F(AssistantTest, switching_aids_on_twice_stores_them_once_and_schemes_wait_for_an_update)
{
    auto w = ShowWindow(400, 300);
    DV::Assistant* a = w->GetAssistantRW();
    a->SetGridEnabled(true);
    a->SetGridEnabled(true);
    EXPECT_TRUE(a->GridEnabled());
    DV::GridScheme grid = a->GetSchemeGrid();
    grid.spacing = 25.0;
    grid.subdivisions = 4;
    a->SetSchemeGrid(grid);
    EXPECT_EQ(a->GetSchemeGrid().spacing, 25.0);
    EXPECT_EQ(a->GetSchemeGrid().subdivisions, 4);
    a->SetGuidelines({{10.5, Qt::Vertical}, {20.0, Qt::Horizontal}});
    ASSERT_EQ(a->GetGuidelines().size(), 2u);
    EXPECT_EQ(a->GetGuidelines()[0].orientation, Qt::Vertical);
    a->SetOrigin(PointT<int>(30, 40));
    EXPECT_EQ(a->Origin(), PointT<int>(30, 40));
    a->SetRulersUnits(DV::Ruler::Inches);
    EXPECT_EQ(a->GetSchemeRulers().units, int(DV::Ruler::Inches));
    a->SetSnapEnabled(false);
    EXPECT_FALSE(a->SnapEnabled());
}

struct UnitCase {
    int units;
    double zoom, dpi, extent;
    double expected;
};

class UnitSize : public ::testing::TestWithParam<UnitCase> {};

TEST_P(UnitSize, one_unit_covers_the_stated_number_of_viewport_pixels)
{
    const UnitCase c = GetParam();
    EXPECT_EQ(DV::GetZoom(c.zoom, c.units, c.dpi, c.extent), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Assistant, UnitSize,
                         ::testing::Values(UnitCase{DV::Ruler::Pixels, 2.5, 72, 0, 2.5},
                                           UnitCase{DV::Ruler::Inches, 2.0, 300, 0, 600.0},
                                           UnitCase{DV::Ruler::Centimeters, 1.0, 72, 0, 28.346456692913385},
                                           UnitCase{DV::Ruler::Millimeters, 1.0, 254, 0, 10.0},
                                           UnitCase{DV::Ruler::Points, 0.5, 144, 0, 1.0},
                                           UnitCase{DV::Ruler::Picas, 1.0, 72, 0, 12.0},
                                           UnitCase{DV::Ruler::Percent, 1.0, 72, 500, 4.999999888241291},
                                           UnitCase{DV::Ruler::Percent, 1.0, 72, 0, 1.0},
                                           UnitCase{DV::Ruler::Percent, 1.0, 72, 1e-6, 9.999999776482582e-9},
                                           UnitCase{7, 3.0, 72, 500, 1.0}));
