// The tone-curve editor: its tables for the stated point sets, and points added, dragged and
// removed with the mouse as a user does it (positions in the area's own coordinates, origin at
// the bottom left).
#include "WidgetsTestSupport.h"
#include "widgets/ToneCurve.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace WidgetsTest;
using Tavno::GUI::ToneCurve;
using P = ToneCurve::Point;

// The application comes first because widgets need one, and it is destroyed after the curve. Each
// test makes its own editor and so starts from the default points.
struct Editor {
    WithApplication app;
    ToneCurve curve;
    Editor() { EXPECT_TRUE(showAndWait(&curve)); }
    // Widget position of an area position.
    QPoint at(int x, int y) const
    {
        const int fw = curve.frameWidth();
        // Widget rows count downwards and area rows upwards, so y is flipped inside the frame.
        // With a frame of 1 the height is 258: area (0, 0) maps to (1, 256) and area (0, 255) to
        // (1, 1).
        return QPoint(x + fw, curve.height() - 1 - fw - y);
    }
    void hoverAt(int x, int y) { hover(&curve, at(x, y)); }
    void press(int x, int y, Qt::MouseButton b = Qt::LeftButton)
    {
        // At a press the button is both the one that changed and the one held; at a release
        // nothing is held any more.
        sendMouse(&curve, QEvent::MouseButtonPress, at(x, y), b, b);
    }
    void dragAt(int x, int y) { dragTo(&curve, at(x, y)); }
    void release(int x, int y, Qt::MouseButton b = Qt::LeftButton)
    {
        sendMouse(&curve, QEvent::MouseButtonRelease, at(x, y), b, Qt::NoButton);
    }
    std::vector<P> points() const
    {
        std::vector<P> p;
        curve.GetPoints(p);
        return p;
    }
};

TEST(ToneCurve, default_points_give_the_identity)
{
    Editor e;
    // The area is 256 by 256, with the frame added on both sides.
    EXPECT_EQ(e.curve.size(), QSize(256, 256) + QSize(2, 2) * e.curve.frameWidth());
    ASSERT_EQ(e.curve.Curve().size(), 256u);
    for (unsigned i = 0; i < 256; ++i)
        EXPECT_EQ(e.curve.Curve()[i], i);
    std::vector<unsigned char> bytes;
    e.curve.GetCurve(bytes, 256);
    ASSERT_EQ(bytes.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(bytes[std::size_t(i)], i);
    std::vector<float> reals;
    e.curve.GetCurve(reals, 64);
    ASSERT_EQ(reals.size(), 64u);
    // Integer tables run up to their length minus one, while real tables hold fractions: entry 32
    // of 64 is 0.5.
    EXPECT_FLOAT_EQ(reals[32], 32.0f / 64.0f);
}

TEST(ToneCurve, inner_end_points_give_flat_runs)
{
    Editor e;
    // The heights are scaled to the table's 0 to 255: 0.2 gives 51 and 0.8 gives 204, even though
    // the entries are wider than a byte. Outside the two points the curve keeps the nearer point's
    // height.
    e.curve.SetPoints({P(0.25f, 0.2f), P(0.75f, 0.8f)});
    std::vector<unsigned short> t;
    e.curve.GetCurve(t, 256);
    for (int i = 0; i <= 64; ++i)
        EXPECT_EQ(t[std::size_t(i)], 51) << i;
    for (int i = 191; i < 256; ++i)
        EXPECT_EQ(t[std::size_t(i)], 204) << i;

    // Coordinates outside 0..1 are clamped; a single point gets the corners added.
    e.curve.SetPoints({P(-0.5f, 2.0f)});
    std::vector<unsigned char> b;
    e.curve.GetCurve(b, 256);
    const auto p = e.points();
    // The point (-0.5, 2) is clamped to (0, 1). It already lies on the left edge, so just the
    // right end is added, making two points.
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].x, 0.0f);
    EXPECT_EQ(p[0].y, 1.0f);
    EXPECT_EQ(p[1].x, 1.0f);
}

TEST(ToneCurve, a_curve_of_another_length_is_refused)
{
    Editor e;
    std::vector<unsigned int> shorter(100, 7);
    // The curve has 256 entries, so 100 are refused, and both the caller's vector and the curve
    // stay as they were.
    EXPECT_FALSE(e.curve.SetCurve(shorter));
    EXPECT_EQ(shorter.size(), 100u);
    EXPECT_EQ(e.curve.Curve()[10], 10u);
    std::vector<unsigned int> same(256, 9);
    EXPECT_TRUE(e.curve.SetCurve(same));
    EXPECT_EQ(e.curve.Curve()[10], 9u);
    // The caller's vector receives the former curve, whose entry 10 was 10. It no longer holds
    // what was passed in.
    EXPECT_EQ(same[10], 10u) << "exchanged";
}

TEST(ToneCurve, a_click_on_the_curve_adds_a_point_and_a_drag_out_removes_it)
{
    Editor e;
    QSignalSpy changed(&e.curve, &ToneCurve::ChangedByMouse);
    // The pointer moves to the place before pressing, as a real one does.
    e.hoverAt(100, 100);
    e.press(100, 100);
    ASSERT_EQ(e.points().size(), 3u);
    EXPECT_FLOAT_EQ(e.points()[1].x, 100.0f / 256.0f);
    e.dragAt(100, 160);
    EXPECT_FLOAT_EQ(e.points()[1].y, 160.0f / 256.0f);
    // The point sits at x 100 and height 160, so the entry there must be near 160; 150 leaves room
    // for interpolation and rounding.
    EXPECT_GT(e.curve.Curve()[100], 150u) << "the curve follows the point";
    e.release(100, 160);
    // The whole gesture, press and drag included, is reported once.
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(e.points().size(), 3u);

    // Drag the inner point out of the area: it goes.
    e.hoverAt(100, 160);
    e.press(100, 160);
    e.dragAt(100, 150);
    // Sent directly because the position is in widget coordinates and lies left of the widget,
    // with the left button still held.
    sendMouse(&e.curve, QEvent::MouseMove, QPoint(-20, 100), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(e.points().size(), 2u);
    e.release(-20, 100);
    // Only the two corner points are left, so the curve is the straight line again.
    for (unsigned i = 0; i < 256; ++i)
        EXPECT_EQ(e.curve.Curve()[i], i);
}

TEST(ToneCurve, a_drag_whose_release_went_elsewhere_ends_at_the_first_buttonless_move_where_it_was)
{
    Editor e;
    QSignalSpy changed(&e.curve, &ToneCurve::ChangedByMouse);
    e.hoverAt(100, 100);
    e.press(100, 100);
    e.dragAt(100, 160);
    // The release never comes; the pointer hovers over the curve.
    e.hoverAt(60, 40);
    // The first move without a button ends the drag; this second one shows that the point no
    // longer follows the pointer.
    e.hoverAt(180, 200);
    ASSERT_EQ(e.points().size(), 3u);
    EXPECT_FLOAT_EQ(e.points()[1].x, 100.0f / 256.0f);
    EXPECT_FLOAT_EQ(e.points()[1].y, 160.0f / 256.0f);
    EXPECT_EQ(changed.count(), 1) << "the change is reported as at a release";
    // The release that comes at last reports nothing more.
    e.release(180, 200);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(e.points().size(), 3u);
}

TEST(ToneCurve, a_second_button_during_a_point_drag_leaves_it_to_the_left_release_which_reports_it_once)
{
    for (const Chord& c : chords()) {
        SCOPED_TRACE(describe(c));
        // A new editor for each chord, so no drag state or signal count carries over.
        Editor e;
        QSignalSpy changed(&e.curve, &ToneCurve::ChangedByMouse);
        e.hoverAt(100, 100);
        e.press(100, 100);
        e.dragAt(100, 160);
        ASSERT_EQ(changed.count(), 0);
        playChord(&e.curve, c, e.at(100, 160), e.at(100, 200), e.at(100, 180));
        ASSERT_EQ(e.points().size(), 3u) << "the dragged point stays";
        EXPECT_FLOAT_EQ(e.points()[1].x, 100.0f / 256.0f);
        // The point keeps its height of 160 for a chord marked across and otherwise ends at 180,
        // which is 0.625 or 0.703125 of the area.
        EXPECT_FLOAT_EQ(e.points()[1].y, (c.across ? 160.0f : 180.0f) / 256.0f);
        EXPECT_EQ(changed.count(), 1);
        e.hoverAt(30, 30);
        EXPECT_FLOAT_EQ(e.points()[1].y, (c.across ? 160.0f : 180.0f) / 256.0f) << "the drag has ended";
    }
}

TEST(ToneCurve, end_points_are_never_removed)
{
    Editor e;
    e.curve.SetPoints({P(0, 0), P(0.5f, 0.5f), P(1, 1)});
    // Drag the first point out of the area: it stays, clamped into its range.
    e.hoverAt(1, 1);
    // One pixel off the corner is close enough to take hold of the end point at (0, 0).
    e.press(1, 1);
    // Left of the widget and below it, so both coordinates are clamped to 0. The same kind of move
    // would remove an inner point.
    sendMouse(&e.curve, QEvent::MouseMove, QPoint(-30, e.curve.height() + 30), Qt::NoButton, Qt::LeftButton);
    e.release(-30, -30);
    ASSERT_EQ(e.points().size(), 3u);
    EXPECT_EQ(e.points()[0].x, 0.0f);
    EXPECT_EQ(e.points()[0].y, 0.0f);

    // A right click on an end point does nothing; on the inner point it removes it.
    e.hoverAt(255, 255);
    e.press(255, 255, Qt::RightButton);
    e.release(255, 255, Qt::RightButton);
    EXPECT_EQ(e.points().size(), 3u);
    // Created after the click on the end point, so it counts the removal of the inner point alone.
    QSignalSpy changed(&e.curve, &ToneCurve::ChangedByMouse);
    // The inner point at 0.5 lies at 128 in an area of 256.
    e.hoverAt(128, 128);
    e.press(128, 128, Qt::RightButton);
    e.release(128, 128, Qt::RightButton);
    EXPECT_EQ(e.points().size(), 2u);
    EXPECT_EQ(changed.count(), 1);
}

TEST(ToneCurve, leaving_while_dragging_an_inner_point_removes_it)
{
    Editor e;
    e.curve.SetPoints({P(0, 0), P(0.5f, 0.5f), P(1, 1)});
    QSignalSpy changed(&e.curve, &ToneCurve::ChangedByMouse);
    e.hoverAt(128, 128);
    e.press(128, 128);
    e.dragAt(130, 140);
    // The event is sent by hand and no release follows, so leaving alone must finish the drag,
    // remove the point and report the change.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&e.curve, &leave);
    EXPECT_EQ(e.points().size(), 2u);
    EXPECT_EQ(changed.count(), 1);
    // The override cursor belongs to the whole application, so one left behind would stay after
    // the editor is gone.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is given back";
}

} // namespace
