// Snapping in an image window: the targets near a point, a point set and a rectangle within 5
// viewport pixels per axis, ties in single precision, the order of targets, the query rules of
// the tool interface and the highlight (lines in viewport pixels, magenta) that shows what was
// snapped to; a grid the scheme cannot have offers nothing.
#include "AidsTestSupport.h"

#include <limits>
#include <sstream>

using namespace AidsTest;

namespace {

enum Kind { kPoint, kRect, kList };

struct SnapCase {
    const char* name;
    double zoom;
    int mode;
    std::vector<DV::Guideline> guides;
    bool grid;
    int subdivisions;
    Kind kind;
    // A point, a rectangle's (left, top) and (right, bottom), or the set.
    std::vector<PointT<double>> input;
    PointT<double> offset;
    PointT<int> snapped;
    // The highlight's lines in image coordinates (mapped into the viewport by the test).
    std::vector<Line> highlight;
};

// The highlight's lines back in image coordinates at the zoom (the image stands at (0, 0)).
std::vector<Line> HighlightInImage(const DV::Assistant& a, double zoom)
{
    std::vector<Line> out;
    for (const Line& l : Lines(a.SnapHighlight(), 1))
        out.emplace_back(PointT<double>(l.first.x / zoom, l.first.y / zoom),
                         PointT<double>(l.second.x / zoom, l.second.y / zoom));
    return out;
}

std::string Str(const Line& l)
{
    std::ostringstream o;
    o << "(" << l.first.x << "," << l.first.y << ")-(" << l.second.x << "," << l.second.y << ")";
    return o.str();
}

} // namespace

namespace Tavno::Detail {
template <typename T>
std::ostream& operator<<(std::ostream& o, const PointT<T>& p)
{
    return o << "(" << p.x << "," << p.y << ")";
}
} // namespace Tavno::Detail

using Snapping = WindowFixture;

TEST_F(Snapping, edges_guides_grid_and_selection_snap_by_distance_with_ties_to_the_earlier_target)
{
    const double kTie = 20.0000001;
    const SnapCase cases[] = {
        // The image's left edge: 4.9 pixels away snaps, the highlight runs along the edge.
        {"edge 4.9 px", 1.0, 1, {}, false, 1, kPoint, {{4.9, 300}}, {-4.9, 0}, {1, 0}, {{{0, 0}, {0, 2400}}}},
        {"edge 5.1 px", 1.0, 1, {}, false, 1, kPoint, {{5.1, 300}}, {0, 0}, {0, 0}, {}},
        // At zoom 2 the tolerance is 2.5 image pixels.
        {"zoom 2, 2.4", 2.0, 1, {}, false, 1, kPoint, {{2.4, 300}}, {-2.4, 0}, {1, 0}, {{{0, 0}, {0, 2400}}}},
        {"zoom 2, 2.6", 2.0, 1, {}, false, 1, kPoint, {{2.6, 300}}, {0, 0}, {0, 0}, {}},
        // Halfway between two guides: the first listed wins, the widened highlight is not
        // vertical any more and is not drawn.
        {"tie of guides",
         0.5,
         8,
         {{10, Qt::Vertical}, {20, Qt::Vertical}},
         false,
         1,
         kPoint,
         {{15, 300}},
         {-5, 0},
         {1, 0},
         {}},
        // Distances in single precision: 5.0000001 and 5 tie, the earlier guide stays.
        {"float tie",
         0.5,
         8,
         {{kTie, Qt::Vertical}, {10, Qt::Vertical}},
         false,
         1,
         kPoint,
         {{15, 300}},
         {kTie - 15.0, 0},
         {1, 0},
         {}},
        // Only y may snap: the x guide is no target; the point's highlight is lengthened to
        // about 100 pixels around it.
        {"no x",
         1.0,
         8 | 256,
         {{10, Qt::Vertical}, {50, Qt::Horizontal}},
         false,
         1,
         kPoint,
         {{12, 52}},
         {0, -2},
         {0, 1},
         {{{62, 50}, {-38, 50}}}},
        // A point snapped only to a vertical guide: 100 pixels along it, centred on the point.
        {"one guide", 1.0, 8, {{100, Qt::Vertical}}, false, 1, kPoint, {{103, 300}}, {-3, 0}, {1, 0},
         {{{100, 350}, {100, 250}}}},
        // A rectangle 2 pixels from one guide on the left and 1 from another on the right moves
        // by the right side's distance; only the moved right side is drawn (lengthened: the
        // rectangle is 3 pixels high).
        {"rectangle",
         1.0,
         8,
         {{98, Qt::Vertical}, {203, Qt::Vertical}},
         false,
         1,
         kRect,
         {{100, 200}, {202, 203}},
         {1, 0},
         {1, 0},
         {{{203, 250}, {203, 153}}}},
        // A set moves by its single nearest snap.
        {"point set",
         1.0,
         8,
         {{100, Qt::Vertical}, {204, Qt::Vertical}},
         false,
         1,
         kList,
         {{103, 500}, {203, 600}},
         {1, 0},
         {1, 0},
         {{{204, 650}, {204, 550}}}},
        {"empty set", 1.0, 255, {{100, Qt::Vertical}}, true, 1, kList, {}, {0, 0}, {0, 0}, {}},
        // With the grid hidden its lines are no targets.
        {"grid hidden", 0.2, 2, {}, false, 4, kPoint, {{27, 30}}, {0, 0}, {0, 0}, {}},
        // Shown at zoom 0.2 the drawing merges subdivisions to 50 pixels, snapping keeps 25.
        {"grid subdivisions",
         0.2,
         2,
         {},
         true,
         4,
         kPoint,
         {{27, 30}},
         {-2, -5},
         {1, 1},
         {{{25, 275}, {25, -220}}, {{275, 25}, {-223, 25}}}},
        // Without a selection its bounds (0, 0, 0, 0) are the lines x = 0 and y = 0.
        {"no selection", 1.0, 4, {}, false, 1, kPoint, {{3, 4}}, {-3, -4}, {1, 1},
         {{{0, 50}, {0, -50}}, {{50, 0}, {-50, 0}}}},
    };
    AidsWindow s(false, 3000, 2400);
    DV::Assistant& a = *s.assistant;
    const QColor magenta(255, 0, 255, 255);
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.name);
        s.Place(c.zoom);
        a.SetGuidelines(c.guides);
        a.SetGuidelinesEnabled(!c.guides.empty());
        DV::GridScheme g = a.GetSchemeGrid();
        g.spacing = 100;
        g.subdivisions = c.subdivisions;
        a.SetSchemeGrid(g);
        a.SetGridEnabled(c.grid);
        a.HideSnapHighlight();
        PointT<int> snapped(7, 7);
        const DV::SnapModeFlags mode{QFlag(c.mode)};
        PointT<double> offset;
        if (c.kind == kPoint)
            offset = a.SnapToGuides(c.input[0], snapped, mode);
        else if (c.kind == kRect)
            offset = a.SnapToGuides(RectT<double>(c.input[0].x, c.input[0].y, c.input[1].x, c.input[1].y), snapped,
                                    mode);
        else
            offset = a.SnapToGuides(c.input, snapped, mode);
        EXPECT_EQ(offset, c.offset);
        EXPECT_EQ(snapped, c.snapped);
        EXPECT_TRUE(a.SnapHighlight().IsVisible());
        EXPECT_EQ(a.SnapHighlight().LineColor(1), magenta);
        const std::vector<Line> got = HighlightInImage(a, c.zoom);
        ASSERT_EQ(got.size(), c.highlight.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first.x, c.highlight[i].first.x, 1e-9) << Str(got[i]);
            EXPECT_NEAR(got[i].first.y, c.highlight[i].first.y, 1e-9) << Str(got[i]);
            EXPECT_NEAR(got[i].second.x, c.highlight[i].second.x, 1e-9) << Str(got[i]);
            EXPECT_NEAR(got[i].second.y, c.highlight[i].second.y, 1e-9) << Str(got[i]);
        }
    }
    a.HideSnapHighlight();
    EXPECT_FALSE(a.SnapHighlight().IsVisible());
}

TEST_F(Snapping, targets_of_equal_distance_rank_image_edges_before_guides_grid_and_points)
{
    AidsWindow s(false);
    DV::Assistant& a = *s.assistant;
    a.SetGuidelinesEnabled(true);
    a.SetGridEnabled(true);
    // x = 3: the image's left edge, a guide at 6, a grid line at 100 (3 from 97), a point at
    // 0 … all 3 away; the guide at 6 and the point at 100 tie with the edge; the edge wins.
    a.SetGuidelines({{6, Qt::Vertical}});
    a.SetSnapPoints({{0, 0}});
    PointT<int> snapped;
    EXPECT_EQ(a.SnapToGuides(PointT<double>(3, 500), snapped, DV::SnapModeFlags(QFlag(1 | 2 | 8 | 64))).x, -3.0);
    // Without the edges the guide is first.
    EXPECT_EQ(a.SnapToGuides(PointT<double>(3, 500), snapped, DV::SnapModeFlags(QFlag(2 | 8 | 64))).x, 3.0);
    // The grid's lines come before the points: 97 ties 100 (grid) and 94 (point).
    a.SetSnapPoints({{94, 0}});
    EXPECT_EQ(a.SnapToGuides(PointT<double>(97, 500), snapped, DV::SnapModeFlags(QFlag(2 | 64))).x, 3.0);
    // The centre lines of the image count only with 128.
    EXPECT_EQ(a.SnapToGuides(PointT<double>(602, 2), snapped, DV::SnapModeFlags(QFlag(1))).x, 0.0);
    EXPECT_EQ(a.SnapToGuides(PointT<double>(602, 2), snapped, DV::SnapModeFlags(QFlag(1 | 128))).x, -2.0);
    // Layers.
    a.SetSnapLayers({RectT<double>(300, 310, 400, 420)});
    EXPECT_EQ(a.SnapToGuides(PointT<double>(402, 700), snapped, DV::SnapModeFlags(QFlag(32))),
              PointT<double>(-2, 0));
    a.HideSnapHighlight();
}

TEST_F(Snapping, can_snap_asks_for_a_target_the_assistant_and_the_tool_both_offer)
{
    AidsWindow s(false);
    DV::Assistant& a = *s.assistant;
    const FastViewport* v = s.master;
    auto can = [&](int mode) { return a.CanSnap(DV::SnapModeFlags(QFlag(mode)), v); };
    EXPECT_TRUE(can(1));
    EXPECT_FALSE(can(2));
    EXPECT_FALSE(can(8));
    EXPECT_FALSE(can(4)); // no selection
    EXPECT_FALSE(can(32 | 64));
    a.SetGridEnabled(true);
    EXPECT_TRUE(can(2));
    a.SetGuidelinesEnabled(true);
    EXPECT_FALSE(can(8)); // shown but none
    a.SetGuidelines({{5, Qt::Horizontal}});
    EXPECT_TRUE(can(8));
    a.SetSnapPoints({{1, 1}});
    EXPECT_TRUE(can(64));
    a.SetSnapLayers({RectT<double>(0, 0, 5, 5)});
    EXPECT_TRUE(can(32));
    // The assistant's own mode: the centres and axis bits are no targets of their own.
    a.SetSnapMode(DV::SnapModeFlags(QFlag(8)));
    EXPECT_FALSE(can(1));
    EXPECT_TRUE(can(8 | 1));
    EXPECT_FALSE(can(128 | 256 | 512));
    a.SetSnapMode(DV::SnapModeFlags(QFlag(255)));
    a.SetSnapEnabled(false);
    EXPECT_FALSE(can(255));
    a.SetSnapEnabled(true);

    // The tool's query adds 0x380 to the assistant's mode before the AND: a tool asking for
    // centre lines gets them although the assistant's mode lacks them.
    a.SetSnapMode(DV::SnapModeFlags(QFlag(1)));
    struct CentreTool : RecordingTool {
        DV::SnapModeFlags GetSnapMode() const override { return DV::SnapModeFlags(QFlag(1 | 128)); }
    } tool;
    s.window->SetTool(&tool);
    EXPECT_EQ(tool.SnapToGuides(PointT<double>(602, 2)), PointT<double>(-2, -2));
    s.window->SetTool(nullptr);
    a.SetSnapMode(DV::SnapModeFlags(QFlag(255)));
    a.HideSnapHighlight();
}

TEST_F(Snapping, a_grid_spacing_of_zero_or_less_offers_no_lines_and_no_targets)
{
    AidsWindow s(false);
    DV::Assistant& a = *s.assistant;
    a.SetGridEnabled(true);
    for (double spacing : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        DV::GridScheme g = a.GetSchemeGrid();
        g.spacing = spacing;
        g.subdivisions = 0;
        a.SetSchemeGrid(g);
        a.Update(false, true, false);
        EXPECT_TRUE(Lines(a.GridDecoration(0), 1).empty()) << spacing;
        EXPECT_TRUE(Lines(a.GridDecoration(0), 2).empty()) << spacing;
        PointT<int> snapped;
        EXPECT_EQ(a.SnapToGuides(PointT<double>(1, 1), snapped, DV::SnapModeFlags(QFlag(2))), PointT<double>(0, 0));
        EXPECT_EQ(snapped, PointT<int>(0, 0));
    }
    // Subdivisions below 1 count as 1.
    DV::GridScheme g = a.GetSchemeGrid();
    g.spacing = 100;
    g.subdivisions = -2;
    a.SetSchemeGrid(g);
    PointT<int> snapped;
    EXPECT_EQ(a.SnapToGuides(PointT<double>(103, 48), snapped, DV::SnapModeFlags(QFlag(2))), PointT<double>(-3, 0));
    a.HideSnapHighlight();
}
