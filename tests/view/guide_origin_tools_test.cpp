// The guide tool and the set-origin tool as a user drives them: a guide pulled out of a ruler or
// the origin out of the corner, through the events the rulers hand to the master viewport. The
// drag line or crosshair follows the snapped pointer, the wheel steps off a snapped line, Shift
// cuts to whole tens and Control turns snapping off; every way out of a guide drag (release,
// Escape, a tool change, the window going) closes what the press opened exactly once.
#include "AidsTestSupport.h"

#include "view/window/GuideTool.h"
#include "view/window/SetOriginTool.h"

#include "ShownAndEnded.h"

#include <cmath>
#include <functional>

using namespace AidsTest;

namespace {

class CountingGuideTool : public DV::GuideTool {
public:
    int begins = 0, commits = 0, rollbacks = 0;
    void BeginTransaction() override { ++begins; }
    void Commit() override { ++commits; }
    void Rollback() override { ++rollbacks; }
};

// A point of the master viewport in the coordinates of another widget (a ruler or the corner,
// which hold the implicit grab while the button is down).
QPoint From(const QWidget* w, const FastViewport* master, QPoint viewport)
{
    return w->mapFromGlobal(master->mapToGlobal(viewport));
}

struct Drag {
    QWidget* source;
    FastViewport* master;

    void press(QPoint local, Qt::KeyboardModifiers m = Qt::NoModifier) const
    {
        Press(source, local, Qt::LeftButton, m);
        AidsWindow::Flush();
    }
    // Positions in master viewport pixels.
    void move(QPoint viewport, Qt::KeyboardModifiers m = Qt::NoModifier) const
    {
        Mouse(source, QEvent::MouseMove, From(source, master, viewport), Qt::NoButton, Qt::LeftButton, m);
        AidsWindow::Flush();
    }
    void release(QPoint viewport, Qt::KeyboardModifiers m = Qt::NoModifier) const
    {
        Release(source, From(source, master, viewport), Qt::LeftButton, m);
        AidsWindow::Flush();
    }
};

struct GuideScene : AidsWindow {
    CountingGuideTool tool;
    explicit GuideScene(int w = 1200, int h = 900) : AidsWindow(true, w, h)
    {
        assistant->SetGuideTool(&tool);
        assistant->SetGuidelinesEnabled(true);
    }
    ~GuideScene() { assistant->SetGuideTool(nullptr); }
    Drag top() { return {assistant->HorizontalRuler(), master}; }
    Drag left() { return {assistant->VerticalRuler(), master}; }
    Drag corner() { return {assistant->Corner(), master}; }
    Line line() const { return SingleLine(tool.Line(), 1); }
};

// Plays the chord of ButtonChords.h on a ruler or the corner with positions in master viewport
// pixels, with the context-menu request the platform sends after a right press.
struct ChordPlayer {
    Drag drag;
    // Runs after each event of the chord has been handled.
    std::function<void(QEvent::Type)> after = [](QEvent::Type) {};

    void play(const Chord& c, QPoint at, QPoint to, QPoint end)
    {
        TestSupport::playChordThrough(
            [this](QEvent::Type type, QPoint viewport, Qt::MouseButton button, Qt::MouseButtons buttons) {
                const QPoint local = From(drag.source, drag.master, viewport);
                Mouse(drag.source, type, local, button, buttons);
                if (type != QEvent::MouseButtonRelease && button == Qt::RightButton) {
                    QContextMenuEvent e(QContextMenuEvent::Mouse, local, drag.source->mapToGlobal(local));
                    Deliver(drag.source, &e);
                }
                AidsWindow::Flush();
                after(type);
            },
            c, at, to, end);
    }
};

} // namespace

using GuideTools = WindowFixture;

TEST_F(GuideTools, a_guide_from_the_top_ruler_snaps_to_the_grid_steps_off_by_the_wheel_and_lands_there)
{
    GuideScene s;
    DV::GridScheme g = s.assistant->GetSchemeGrid();
    g.spacing = 100;
    s.assistant->SetSchemeGrid(g);
    s.assistant->SetGridEnabled(true);
    const double w = s.master->width();
    const Drag d = s.top();
    d.press(QPoint(100, 6));
    EXPECT_EQ(s.window->LocalTool(), &s.tool);
    EXPECT_EQ(s.tool.begins, 1);
    EXPECT_EQ(int(s.tool.GetSnapMode()), 455);
    d.move(QPoint(100, 103));
    // Snapped to the grid line at 100, drawn a pixel early.
    EXPECT_EQ(s.line(), Line({0, 99}, {w, 99}));
    EXPECT_TRUE(s.assistant->SnapHighlight().IsVisible());
    const std::vector<double> lit = Rows(s.assistant->SnapHighlight(), 1);
    EXPECT_EQ(lit, std::vector<double>{100});
    // One notch away from the line: one image pixel.
    Wheel(s.master, QPoint(100, 103), QPoint(0, 120));
    AidsWindow::Flush();
    EXPECT_EQ(s.line(), Line({0, 98}, {w, 98}));
    d.release(QPoint(100, 103));
    ASSERT_EQ(s.assistant->GetGuidelines().size(), 1u);
    EXPECT_EQ(s.assistant->GetGuidelines()[0], (DV::Guideline{99, Qt::Horizontal}));
    EXPECT_EQ(s.tool.commits, 1);
    EXPECT_EQ(s.tool.rollbacks, 0);
    EXPECT_FALSE(s.window->LocalToolActive());
    EXPECT_FALSE(s.assistant->SnapHighlight().IsVisible());
    EXPECT_EQ(s.line(), Line({0, 0}, {0, 0}));
    // Drawn by the assistant at its place.
    EXPECT_EQ(Rows(s.assistant->GuideDecoration(0), 1), std::vector<double>{98});
}

TEST_F(GuideTools, a_release_on_the_viewports_edge_or_escape_cancels_and_only_inside_adds)
{
    GuideScene s;
    const int w = s.master->width();
    const Drag d = s.left();
    d.press(QPoint(6, 60));
    EXPECT_EQ(int(s.tool.GetSnapMode()), 711);
    d.move(QPoint(w - 20, 50), Qt::ControlModifier);
    d.release(QPoint(w, 50), Qt::ControlModifier);
    EXPECT_EQ(s.tool.rollbacks, 1);
    EXPECT_EQ(s.tool.commits, 0);
    EXPECT_TRUE(s.assistant->GetGuidelines().empty());

    d.press(QPoint(6, 60));
    d.move(QPoint(w - 20, 50), Qt::ControlModifier);
    Key(s.master, QEvent::KeyPress, Qt::Key_Escape);
    AidsWindow::Flush();
    EXPECT_EQ(s.tool.rollbacks, 2);
    EXPECT_FALSE(s.tool.Dragging());
    EXPECT_FALSE(s.window->LocalToolActive());
    EXPECT_EQ(s.line(), Line({0, 0}, {0, 0}));
    d.release(QPoint(w - 20, 50));
    EXPECT_EQ(s.tool.rollbacks, 2);
    EXPECT_EQ(s.tool.commits, 0);

    d.press(QPoint(6, 60));
    d.release(QPoint(w - 1, 50), Qt::ControlModifier);
    EXPECT_EQ(s.tool.commits, 1);
    ASSERT_EQ(s.assistant->GetGuidelines().size(), 1u);
    EXPECT_EQ(s.assistant->GetGuidelines()[0], (DV::Guideline{double(w - 1), Qt::Vertical}));
    EXPECT_EQ(s.tool.begins, 3);
    EXPECT_EQ(int(s.tool.GetSnapMode()), 199);
}

TEST_F(GuideTools, an_equal_guide_adds_nothing_and_the_same_place_across_is_added)
{
    GuideScene s;
    s.assistant->SetGuidelines({{50, Qt::Horizontal}});
    Drag d = s.top();
    d.press(QPoint(40, 6));
    d.release(QPoint(40, 50), Qt::ControlModifier);
    EXPECT_EQ(s.tool.rollbacks, 1);
    EXPECT_EQ(s.assistant->GetGuidelines().size(), 1u);
    d = s.left();
    d.press(QPoint(6, 40));
    d.release(QPoint(50, 40), Qt::ControlModifier);
    EXPECT_EQ(s.tool.commits, 1);
    EXPECT_EQ(s.assistant->GetGuidelines(),
              (std::vector<DV::Guideline>{{50, Qt::Horizontal}, {50, Qt::Vertical}}));
}

TEST_F(GuideTools, shift_cuts_the_release_to_whole_tens_toward_zero)
{
    GuideScene s;
    // Zoom 10 around x = 128: the viewport column whose image point is 127.9.
    s.window->SetImagePivotZoom(PointT<double>(128, 100), 10.0, false);
    QCoreApplication::processEvents();
    const int vx = int(std::lround(127.9 * 10.0 - s.master->ViewTranslation().x));
    ASSERT_NEAR(s.master->Viewport2Image(PointT<double>(vx, 0)).x, 127.9, 1e-9);
    // A row whose cut (y 105 to 100) stays inside the viewport too.
    const int vy = int(std::lround(1050.0 - s.master->ViewTranslation().y));
    Drag d = s.left();
    d.press(QPoint(6, 60));
    d.move(QPoint(vx, vy), Qt::ShiftModifier);
    // The line stands at 120's column already.
    EXPECT_EQ(s.line().first.x, s.master->Image2Viewport(PointT<double>(120, 0)).x - 1);
    d.release(QPoint(vx, vy), Qt::ShiftModifier);
    ASSERT_EQ(s.assistant->GetGuidelines().size(), 1u);
    EXPECT_EQ(s.assistant->GetGuidelines()[0].position, 120.0);

    // Zoom 2 with the image at the viewport's corner: column -7 is x = -3.5, cut to 0 (not -0),
    // which lies inside the viewport.
    s.Place(2.0);
    ASSERT_EQ(s.master->Viewport2Image(PointT<double>(-7, 0)).x, -3.5);
    d.press(QPoint(6, 60));
    d.release(QPoint(-7, 50), Qt::ShiftModifier);
    ASSERT_EQ(s.assistant->GetGuidelines().size(), 2u);
    EXPECT_EQ(s.assistant->GetGuidelines()[1].position, 0.0);
    EXPECT_FALSE(std::signbit(s.assistant->GetGuidelines()[1].position));
}

TEST_F(GuideTools, control_turns_snapping_off_at_once_and_its_release_turns_it_back_on)
{
    GuideScene s;
    Drag d = s.left();
    d.press(QPoint(6, 60));
    d.move(QPoint(3, 50));
    // The image's left edge at 0.
    EXPECT_EQ(s.line().first.x, -1.0);
    // As X11 reports them: the state before the key, which Qt turns into the state after it.
    Key(s.master, QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    AidsWindow::Flush();
    EXPECT_EQ(s.line().first.x, 2.0);
    EXPECT_FALSE(s.assistant->SnapHighlight().IsVisible());
    Key(s.master, QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    AidsWindow::Flush();
    EXPECT_EQ(s.line().first.x, -1.0);
    d.release(QPoint(3, 50));
    EXPECT_EQ(s.assistant->GetGuidelines(), (std::vector<DV::Guideline>{{0, Qt::Vertical}}));
}

TEST_F(GuideTools, a_tool_change_or_the_window_going_mid_drag_rolls_back_once)
{
    {
        GuideScene s;
        Drag d = s.top();
        d.press(QPoint(60, 6));
        d.move(QPoint(60, 80));
        RecordingTool other;
        s.window->SetTool(&other);
        EXPECT_EQ(s.tool.rollbacks, 1);
        EXPECT_FALSE(s.tool.Dragging());
        EXPECT_FALSE(s.window->LocalToolActive());
        EXPECT_FALSE(s.master->IsConnected(&s.tool.Line()));
        d.release(QPoint(60, 80));
        EXPECT_EQ(s.tool.rollbacks, 1);
        EXPECT_EQ(s.tool.commits, 0);
        s.window->SetTool(nullptr);
    }
    CountingGuideTool tool;
    {
        AidsWindow s(true);
        s.assistant->SetGuideTool(&tool);
        s.assistant->SetGuidelinesEnabled(true);
        Drag d{s.assistant->HorizontalRuler(), s.master};
        d.press(QPoint(60, 6));
        d.move(QPoint(60, 80));
        s.master->Disconnect(s.image.get());
        s.window.reset();
    }
    EXPECT_EQ(tool.rollbacks, 1);
    EXPECT_FALSE(tool.Dragging());
    EXPECT_EQ(tool.ConnectedImageWindow(), nullptr);
}

TEST_F(GuideTools, a_pull_whose_release_went_elsewhere_closes_once_and_the_next_pull_starts_afresh)
{
    // The release is lost (a modal window took it); what comes next is a hover over the
    // viewport or straight away another press on the ruler.
    for (const bool hoverFirst : {true, false}) {
        SCOPED_TRACE(hoverFirst ? "a buttonless move" : "a press without a move");
        GuideScene s;
        const Drag d = s.top();
        d.press(QPoint(60, 6));
        d.move(QPoint(60, 80));
        if (hoverFirst) {
            Mouse(s.master, QEvent::MouseMove, QPoint(70, 120), Qt::NoButton, Qt::NoButton);
            AidsWindow::Flush();
            EXPECT_EQ(s.tool.rollbacks, 1);
            EXPECT_FALSE(s.tool.Dragging());
            EXPECT_FALSE(s.window->LocalToolActive());
            EXPECT_EQ(s.line(), Line({0, 0}, {0, 0}));
        }
        d.press(QPoint(60, 6));
        d.move(QPoint(60, 90));
        d.release(QPoint(60, 90));
        // Each press's edit closed exactly once.
        EXPECT_EQ(s.tool.begins, 2);
        EXPECT_EQ(s.tool.rollbacks, 1);
        EXPECT_EQ(s.tool.commits, 1);
        EXPECT_EQ(s.assistant->GetGuidelines().size(), 1u);
        EXPECT_FALSE(s.window->LocalToolActive());
    }
}

TEST_F(GuideTools, an_origin_drag_whose_release_went_elsewhere_leaves_the_origin_at_the_first_buttonless_move)
{
    GuideScene s;
    DV::SetOriginTool& origin = s.assistant->Corner()->OriginTool();
    const Drag d = s.corner();
    d.press(QPoint(5, 5));
    d.move(QPoint(80, 70), Qt::ControlModifier);
    Mouse(s.master, QEvent::MouseMove, QPoint(120, 100), Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
    AidsWindow::Flush();
    EXPECT_FALSE(origin.Pressed());
    EXPECT_FALSE(s.window->LocalToolActive());
    EXPECT_EQ(SingleLine(origin.Crosshair(), 1), Line({0, 0}, {0, 0}));
    // A click in the viewport now is the bound tool's, not an origin.
    Press(s.master, QPoint(120, 100), Qt::LeftButton, Qt::ControlModifier);
    Release(s.master, QPoint(120, 100), Qt::LeftButton, Qt::ControlModifier);
    AidsWindow::Flush();
    EXPECT_EQ(s.assistant->Origin(), PointT<int>(0, 0));
}

TEST_F(GuideTools, a_ruler_or_corner_drag_whose_release_went_elsewhere_ends_at_the_first_buttonless_move_it_gets)
{
    // Qt gives the moves after a lost release to the widget that took the press, wherever the
    // pointer is, and without the button.
    enum Source { Top, Left, Corner };
    for (const Source from : {Top, Left, Corner})
        for (const bool moved : {true, false}) {
            SCOPED_TRACE(testing::Message() << "source " << int(from) << (moved ? ", moved" : ", not moved"));
            GuideScene s;
            const Drag d = from == Top ? s.top() : from == Left ? s.left() : s.corner();
            DV::SetOriginTool& origin = s.assistant->Corner()->OriginTool();
            d.press(QPoint(6, 6));
            if (moved)
                d.move(QPoint(80, 70));
            Mouse(d.source, QEvent::MouseMove, From(d.source, s.master, QPoint(120, 100)), Qt::NoButton,
                  Qt::NoButton);
            AidsWindow::Flush();
            EXPECT_FALSE(s.window->LocalToolActive());
            EXPECT_FALSE(s.tool.Dragging());
            EXPECT_FALSE(origin.Pressed());
            EXPECT_EQ(s.tool.rollbacks, from == Corner ? 0 : 1);
            EXPECT_NE(d.source->cursor().shape(), Qt::SplitVCursor);
            EXPECT_NE(d.source->cursor().shape(), Qt::SplitHCursor);
            EXPECT_NE(d.source->cursor().shape(), Qt::CrossCursor);
            if (from != Corner)
                EXPECT_FALSE(static_cast<DV::Ruler*>(d.source)->PullingGuide());
            // A release that comes at last changes nothing.
            d.release(QPoint(120, 100));
            EXPECT_TRUE(s.assistant->GetGuidelines().empty());
            EXPECT_EQ(s.assistant->Origin(), PointT<int>(0, 0));
            EXPECT_EQ(s.tool.commits, 0);
        }
}

TEST_F(GuideTools, a_press_on_the_corner_or_a_ruler_first_ends_the_other_ones_lost_drag)
{
    {
        SCOPED_TRACE("a lost guide pull, then the corner");
        GuideScene s;
        const Drag pull = s.top();
        pull.press(QPoint(60, 6));
        pull.move(QPoint(60, 80));
        const Drag d = s.corner();
        d.press(QPoint(5, 5));
        EXPECT_EQ(s.tool.rollbacks, 1);
        EXPECT_FALSE(s.tool.Dragging());
        EXPECT_EQ(s.window->LocalTool(), &s.assistant->Corner()->OriginTool());
        d.move(QPoint(40, 30), Qt::ControlModifier);
        d.release(QPoint(40, 30), Qt::ControlModifier);
        EXPECT_EQ(s.assistant->Origin(), PointT<int>(40, 30));
        EXPECT_TRUE(s.assistant->GetGuidelines().empty());
        EXPECT_EQ(s.tool.begins, 1);
        EXPECT_EQ(s.tool.commits, 0);
        EXPECT_FALSE(s.window->LocalToolActive());
    }
    {
        SCOPED_TRACE("a lost origin drag, then a ruler");
        GuideScene s;
        DV::SetOriginTool& origin = s.assistant->Corner()->OriginTool();
        const Drag drag = s.corner();
        drag.press(QPoint(5, 5));
        drag.move(QPoint(80, 70), Qt::ControlModifier);
        const Drag d = s.left();
        d.press(QPoint(6, 60));
        EXPECT_FALSE(origin.Pressed());
        EXPECT_EQ(SingleLine(origin.Crosshair(), 1), Line({0, 0}, {0, 0}));
        EXPECT_EQ(s.window->LocalTool(), &s.tool);
        d.move(QPoint(50, 40), Qt::ControlModifier);
        d.release(QPoint(50, 40), Qt::ControlModifier);
        EXPECT_EQ(s.assistant->GetGuidelines(), (std::vector<DV::Guideline>{{50, Qt::Vertical}}));
        EXPECT_EQ(s.assistant->Origin(), PointT<int>(0, 0));
        EXPECT_EQ(s.tool.commits, 1);
        EXPECT_FALSE(s.window->LocalToolActive());
    }
}

// ---- the origin ------------------------------------------------------------------------------

TEST_F(GuideTools, the_origin_is_set_where_the_corner_drag_ends_inside_the_viewport)
{
    GuideScene s;
    DV::SetOriginTool& origin = s.assistant->Corner()->OriginTool();
    EXPECT_EQ(int(origin.GetSnapMode()), 143);
    Drag d = s.corner();
    // Shift at image (37.4, 128.9): zoom 10 around it.
    s.window->SetImagePivotZoom(PointT<double>(37, 128), 10.0, false);
    QCoreApplication::processEvents();
    const PointT<double> t = s.master->ViewTranslation();
    const QPoint at(int(std::lround(374 - t.x)), int(std::lround(1289 - t.y)));
    const PointT<double> image = s.master->Viewport2Image(PointT<double>(at.x(), at.y()));
    ASSERT_NEAR(image.x, 37.4, 1e-9);
    ASSERT_NEAR(image.y, 128.9, 1e-9);
    d.press(QPoint(5, 5));
    EXPECT_EQ(s.window->LocalTool(), &origin);
    EXPECT_TRUE(origin.Crosshair().IsVisible());
    d.move(QPoint(at.x(), at.y()), Qt::ShiftModifier);
    const PointT<double> cut = s.master->Image2Viewport(PointT<double>(30, 120));
    EXPECT_EQ(SingleLine(origin.Crosshair(), 1), Line({cut.x, 0}, {cut.x, double(s.master->height())}));
    EXPECT_EQ(SingleLine(origin.Crosshair(), 2), Line({0, cut.y}, {double(s.master->width()), cut.y}));
    d.release(QPoint(at.x(), at.y()), Qt::ShiftModifier);
    EXPECT_EQ(s.assistant->Origin(), PointT<int>(30, 120));
    EXPECT_FALSE(s.window->LocalToolActive());
    EXPECT_EQ(SingleLine(origin.Crosshair(), 1), Line({0, 0}, {0, 0}));

    // Zoom 2 with Control: viewport (21, 40) is image (10.5, 20), rounded half up.
    s.Place(2.0);
    d.press(QPoint(5, 5));
    d.release(QPoint(21, 40), Qt::ControlModifier);
    EXPECT_EQ(s.assistant->Origin(), PointT<int>(11, 20));

    // Snapped to a guide without modifiers.
    s.Place(1.0);
    s.assistant->SetGuidelines({{100, Qt::Vertical}});
    d.press(QPoint(5, 5));
    d.release(QPoint(103, 50));
    EXPECT_EQ(s.assistant->Origin(), PointT<int>(100, 50));

    // Outside the viewport nothing changes, and the drag still ends.
    d.press(QPoint(5, 5));
    d.release(QPoint(-5, 50), Qt::ControlModifier);
    EXPECT_EQ(s.assistant->Origin(), PointT<int>(100, 50));
    EXPECT_FALSE(s.window->LocalToolActive());
    EXPECT_FALSE(origin.Pressed());
}

TEST_F(GuideTools, shift_during_an_origin_drag_moves_the_crosshair_to_tens_at_once)
{
    GuideScene s;
    DV::SetOriginTool& origin = s.assistant->Corner()->OriginTool();
    Drag d = s.corner();
    d.press(QPoint(5, 5));
    d.move(QPoint(57, 83), Qt::ControlModifier);
    EXPECT_EQ(SingleLine(origin.Crosshair(), 1).first.x, 57.0);
    // As X11 reports them: the state before the key, which Qt turns into the state after it.
    Key(s.master, QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    AidsWindow::Flush();
    EXPECT_EQ(SingleLine(origin.Crosshair(), 1).first.x, 50.0);
    EXPECT_EQ(SingleLine(origin.Crosshair(), 2).first.y, 80.0);
    Key(s.master, QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier | Qt::ControlModifier);
    AidsWindow::Flush();
    EXPECT_EQ(SingleLine(origin.Crosshair(), 1).first.x, 57.0);
    d.release(QPoint(57, 83), Qt::ControlModifier);
    EXPECT_EQ(s.assistant->Origin(), PointT<int>(57, 83));
}

TEST_F(GuideTools, a_double_click_on_the_corner_puts_the_origin_back)
{
    GuideScene s;
    s.assistant->SetOrigin(PointT<int>(40, 70));
    DV::CornerWidget* corner = s.assistant->Corner();
    Press(corner, QPoint(4, 4));
    Release(corner, QPoint(4, 4));
    DoubleClick(corner, QPoint(4, 4));
    Release(corner, QPoint(4, 4));
    AidsWindow::Flush();
    EXPECT_EQ(s.assistant->Origin(), PointT<int>(0, 0));
    EXPECT_FALSE(s.window->LocalToolActive());
}

TEST_F(GuideTools, a_second_button_during_a_pull_neither_opens_the_units_menu_nor_moves_the_guide)
{
    GuideScene s;
    const Drag d = s.top();
    const QPoint at(60, 123), to(90, 171), end(75, 147);
    auto pull = [&] {
        s.assistant->SetGuidelines({});
        d.press(QPoint(60, 6));
        d.move(at);
    };
    // Where a plain pull released at `at` and at `end` puts its guide.
    pull();
    d.release(at);
    const std::vector<DV::Guideline> atAt = s.assistant->GetGuidelines();
    pull();
    d.release(end);
    const std::vector<DV::Guideline> atEnd = s.assistant->GetGuidelines();
    ASSERT_EQ(atAt.size(), 1u);
    ASSERT_NE(atAt, atEnd);
    ChordPlayer player{d};
    TestSupport::MenusOpened menus;
    for (const Chord& c : chords()) {
        SCOPED_TRACE(describe(c));
        const int commits = s.tool.commits, rollbacks = s.tool.rollbacks;
        menus.count = 0;
        pull();
        player.play(c, at, to, end);
        EXPECT_EQ(menus.count, 0);
        EXPECT_EQ(s.assistant->GetGuidelines(), c.across ? atAt : atEnd);
        EXPECT_EQ(s.tool.commits, commits + 1);
        EXPECT_EQ(s.tool.rollbacks, rollbacks);
        EXPECT_FALSE(s.window->LocalToolActive());
        EXPECT_FALSE(s.assistant->HorizontalRuler()->PullingGuide());
    }
    // Without a pull the right button still offers the units.
    menus.count = 0;
    const QPoint onRuler = From(d.source, s.master, QPoint(60, 0)) + QPoint(0, 6);
    Press(d.source, onRuler, Qt::RightButton);
    QContextMenuEvent e(QContextMenuEvent::Mouse, onRuler, d.source->mapToGlobal(onRuler));
    Deliver(d.source, &e);
    Release(d.source, onRuler, Qt::RightButton);
    EXPECT_EQ(menus.count, 1);
}

TEST_F(GuideTools, a_second_button_during_an_origin_drag_leaves_the_origin_to_the_left_release)
{
    GuideScene s;
    const Drag d = s.corner();
    const QPoint at(60, 123), to(90, 171), end(75, 147);
    const PointT<int> before(40, 70);
    ChordPlayer player{d};
    TestSupport::MenusOpened menus;
    // Until the left's release the origin stays where it was, double click or not.
    player.after = [&](QEvent::Type) {
        if (s.assistant->Corner()->OriginTool().Pressed())
            EXPECT_EQ(s.assistant->Origin(), before);
    };
    for (const Chord& c : chords()) {
        SCOPED_TRACE(describe(c));
        s.assistant->SetOrigin(before);
        d.press(QPoint(5, 5));
        d.move(at, Qt::ControlModifier);
        player.play(c, at, to, end);
        const QPoint last = c.across ? at : end;
        EXPECT_EQ(s.assistant->Origin(), PointT<int>(last.x(), last.y()));
        EXPECT_EQ(menus.count, 0);
        EXPECT_FALSE(s.window->LocalToolActive());
        EXPECT_FALSE(s.assistant->Corner()->OriginTool().Pressed());
    }
}

TEST_F(GuideTools, the_window_going_mid_origin_drag_leaves_nothing_behind)
{
    std::unique_ptr<AidsWindow> s(new AidsWindow(true));
    Drag d{s->assistant->Corner(), s->master};
    d.press(QPoint(5, 5));
    d.move(QPoint(80, 80));
    EXPECT_TRUE(s->assistant->Corner()->OriginTool().Pressed());
    s->master->Disconnect(s->image.get());
    s->window.reset();
    s.reset();
    SUCCEED();
}
