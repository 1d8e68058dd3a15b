// Dragging groups, tabs and floating docks with the mouse: tearing a group or a tab off its
// line, and dropping floating docks on a line, beside the central area and on a group.
#include "DockingTestSupport.h"

#include <QPointer>

namespace {

using namespace DockingTest;

// Each test gets a fresh 1000 by 640 window at (30, 30). Helpers dock groups on its left side or
// build floating docks beside it, and the mouse is driven through synthetic press, move and
// release events in global coordinates. Many results need two steps: the docking change is visible
// at once, while emptied lines, groups and docks disappear only after the deferred deletes are
// flushed.
class PanelDragTest : public DockingTestBase {
protected:
    void SetUp() override
    {
        DockingTestBase::SetUp();
        w = window(QSize(1000, 640), QPoint(30, 30));
    }
    void TearDown() override
    {
        // The window is destroyed before the base class tears down, the reverse of the order in
        // SetUp.
        w.reset();
        DockingTestBase::TearDown();
    }
    // Panels of the given ids in one group on the left side.
    GUI::DockPanelGroup* leftGroup(std::initializer_list<const char*> ids, QSize hint = QSize(180, 120))
    {
        GUI::DockPanelGroup* group = nullptr;
        for (const char* id : ids) {
            GUI::DockPanel* p = panel(w.get(), id, QString::fromLatin1(id), hint);
            panels.append(p);
            // The first panel's own group becomes the shared group and is docked while it holds
            // just that panel; later panels join it as tabs. An empty list would return null.
            if (!group) {
                group = p->Group();
                w->addDockPanelGroup(GUI::LeftDockArea, group);
            } else {
                group->addDockPanel(p);
            }
        }
        return group;
    }
    // The floating dock a group or palette now stands in.
    static GUI::FloatingDock* floatingOf(QWidget* item) { return qobject_cast<GUI::FloatingDock*>(item->parentWidget()); }

    // A floating dock of groups of one panel each, at a place of the screen.
    GUI::FloatingDock* floatingGroups(std::initializer_list<const char*> ids, QPoint at)
    {
        auto* floating = new GUI::FloatingDock(w.get());
        for (const char* id : ids) {
            GUI::DockPanel* p = panel(w.get(), id, QString::fromLatin1(id), QSize(160, 80));
            panels.append(p);
            // Each panel stays in the group it was born in, so widgetAt(k) is later the group of
            // the k-th id.
            floating->addWidget(p->Group());
        }
        floating->move(at);
        showWindow(floating);
        settle();
        return floating;
    }
    // Drags a floating dock by its header so that the grabbed point ends at `to`.
    void dropAt(GUI::FloatingDock* floating, QPoint to)
    {
        // The grip is a point in the header, 40 to the right and 6 down, converted to the screen
        // before the dock moves. When no zone takes the dock, this same local point must end on
        // the target.
        const QPoint grip = floating->mapToGlobal(QPoint(40, 6));
        press(floating, grip);
        // A halfway move comes first, so the dock is already being dragged when the pointer
        // reaches the target.
        dragTo(floating, (grip + to) / 2);
        dragTo(floating, to);
        release(floating, to);
        settle();
    }

    std::unique_ptr<GUI::TavnoMainWindow> w;
    // Panels in the order of creation, for access by index; the list does not own them.
    QList<GUI::DockPanel*> panels;
};

TEST_F(PanelDragTest, a_title_drag_of_twenty_six_pixels_tears_the_group_off)
{
    GUI::DockPanelGroup* group = leftGroup({"a"});
    ASSERT_TRUE(showWindow(w.get()));
    // A guarded pointer, because the line is deleted during the test and its disappearance is
    // checked.
    QPointer<GUI::LineDock> line = qobject_cast<GUI::LineDock*>(group->parentWidget());
    ASSERT_TRUE(line);
    const QPoint start = group->mapToGlobal(QPoint(group->width() - 30, 5));
    press(group, start);
    dragTo(group, start + QPoint(20, 5)); // 25 (Manhattan)
    EXPECT_EQ(group->parentWidget(), line.data()) << "25 pixels: nothing";
    const QPoint hint = QPoint(group->sizeHint().width(), group->sizeHint().height());
    // Size hint and corner are read before the tear-off, since the group then gets a new parent
    // and a new place.
    const QPoint topLeft = group->mapToGlobal(QPoint(0, 0));
    dragTo(group, start + QPoint(20, 6)); // 26
    GUI::FloatingDock* floating = floatingOf(group);
    ASSERT_NE(floating, nullptr) << "26 pixels: in a floating dock";
    EXPECT_TRUE(floating->isVisible());
    EXPECT_TRUE(floating->isMoving());
    EXPECT_NEAR(floating->windowOpacity(), 0.75, 0.01);
    EXPECT_EQ(GUI::MouseGrabberWidget(), floating);
    // The group's width is its size hint (the line was wider only if the hint was narrower).
    EXPECT_EQ(floating->geometry(), QRect(topLeft + QPoint(20, 6), QSize(hint.x(), hint.y())).adjusted(-1, -1, 1, 1))
        << "the size hint plus one pixel of frame on every side";
    flushDeferredDeletes();
    EXPECT_FALSE(line) << "the emptied line went";

    // The rest of the drag reaches the floating dock through the group's grab.
    const QPoint at = floating->pos();
    // Events are still sent to the group, although it now sits inside the floating dock. From
    // offset (20, 6) to (60, 46) is a step of (40, 40), which the dock must follow exactly.
    dragTo(group, start + QPoint(60, 46));
    EXPECT_EQ(floating->pos(), at + QPoint(40, 40));
    release(group, start + QPoint(60, 46));
    EXPECT_FALSE(floating->isMoving());
    EXPECT_EQ(floating->windowOpacity(), 1.0);
}

TEST_F(PanelDragTest, a_narrower_window_keeps_the_grabbed_point_at_its_share_of_the_width)
{
    // The side's minimum makes the docked group 300 wide although its hint is only 200, so tearing
    // it off has to narrow it.
    w->leftSideOptions().setMinimum(300);
    GUI::DockPanelGroup* group = leftGroup({"a"}, QSize(198, 100));
    ASSERT_TRUE(showWindow(w.get()));
    ASSERT_EQ(group->width(), 300);
    ASSERT_EQ(group->sizeHint().width(), 200);
    const QPoint topLeft = group->mapToGlobal(QPoint(0, 0));
    // The press is at 150 of 300, half the width. In the 200 wide group, half is 100, so its left
    // edge belongs at s.x - 100 before the pointer's movement is added.
    const QPoint s = topLeft + QPoint(150, 5);
    press(group, s);
    const QPoint g = s + QPoint(30, 0);
    // 30 pixels are past the tear-off distance of 26. The expected group edge is s.x - 100 + 30,
    // and the dock's own x is one less because of its frame.
    dragTo(group, g);
    GUI::FloatingDock* floating = floatingOf(group);
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->x() + 1, s.x() - 100 + (g.x() - s.x())) << "x = s.x - 100, moved with the pointer";
    release(group, g);
}

TEST_F(PanelDragTest, a_tab_moves_near_its_bar_and_leaves_it_beyond)
{
    GUI::DockPanelGroup* group = leftGroup({"a", "b", "c"});
    ASSERT_TRUE(showWindow(w.get()));
    Tavno::GUI::TabBar* bar = group->groupLayout()->tabBar();
    ASSERT_TRUE(bar->isVisible());
    // The bar's rectangle is fixed in screen coordinates up front, so the distances below do not
    // depend on later layout changes.
    const QRect barRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    const QPoint start = bar->mapToGlobal(bar->tabRect(1).center());
    press(bar, start);
    EXPECT_EQ(group->currentIndex(), 1) << "the pressed tab becomes current";
    // The two moves test one limit each: first 25 pixels past the right edge at the tab's own
    // height, then 15 below the bar at the tab's own x.
    dragTo(bar, QPoint(barRect.right() + 25, start.y()));
    dragTo(bar, QPoint(start.x(), barRect.bottom() + 15));
    EXPECT_EQ(group->count(), 3) << "within 25 pixels beside and 15 below the bar the tab only moves";
    const QPoint out(start.x() + 10, barRect.bottom() + 40);
    dragTo(bar, out);
    ASSERT_EQ(group->count(), 2) << "beyond, the current tab leaves";
    // The press made tab 1 current, so the panel that leaves is \"b\", the second one created.
    GUI::DockPanel* torn = panels[1];
    GUI::DockPanelGroup* fresh = torn->Group();
    ASSERT_NE(fresh, group);
    EXPECT_EQ(fresh->count(), 1);
    GUI::FloatingDock* floating = floatingOf(fresh);
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->isMoving());
    EXPECT_NEAR(floating->windowOpacity(), 0.75, 0.01);
    // The release goes to the bar, which received the press, and still ends the movement of the
    // floating dock.
    release(bar, out);
    EXPECT_FALSE(floating->isMoving());
    EXPECT_TRUE(floating->isVisible());
}

TEST_F(PanelDragTest, tearing_off_the_only_panel_empties_and_removes_its_group)
{
    GUI::DockPanelGroup* group = leftGroup({"a"});
    ASSERT_TRUE(showWindow(w.get()));
    QPointer<GUI::DockPanelGroup> old = group;
    const QPoint s = group->mapToGlobal(QPoint(20, 5));
    // The drag is started by a direct call with the reached point and the press point, without any
    // mouse events before it. Unlike a title drag, which moves the group itself, this puts the
    // panel into a new group and leaves the old one empty.
    group->startDrag(s + QPoint(40, 40), s, 0);
    ASSERT_NE(panels[0]->Group(), group);
    GUI::FloatingDock* floating = floatingOf(panels[0]->Group());
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->parentWidget(), w.get()) << "the window at the top of the old group";
    flushDeferredDeletes();
    EXPECT_FALSE(old);
    release(floating, s + QPoint(40, 40));
}

TEST_F(PanelDragTest, no_drag_while_docks_are_fixed_but_a_double_click_still_minimises)
{
    GUI::DockPanelGroup* group = leftGroup({"a"});
    ASSERT_TRUE(showWindow(w.get()));
    // The switch is global, not per window, so it has to be turned on again below. Only EXPECT
    // checks stand in between, so a failed check does not skip that line.
    GUI::Docking::setGlobalMovable(false);
    const QPoint s = group->mapToGlobal(QPoint(20, 5));
    press(group, s);
    dragTo(group, s + QPoint(60, 60));
    EXPECT_EQ(floatingOf(group), nullptr);
    release(group, s + QPoint(60, 60));
    sendMouse(group, QEvent::MouseButtonDblClick, s, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(group->isMinimized());
    // Docks are movable again before the right press, so the drag stays unarmed because of the
    // button and not because of the switch.
    GUI::Docking::setGlobalMovable(true);

    // A right press in the title strip goes on to the parent.
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(group->mapFromGlobal(s)), QPointF(s), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(group, &right);
    EXPECT_FALSE(group->groupLayout()->dragArmed());
}

TEST_F(PanelDragTest, three_groups_dropped_on_a_line_take_positions_one_to_three)
{
    // Wide enough that the point lies in the line's zone and not in the window's zone at the
    // line's inner edge (the window, holding the line, would win there).
    w->leftSideOptions().setMinimum(220);
    leftGroup({"x"});
    GUI::DockPanel* y = panel(w.get(), "y", QStringLiteral("y"));
    w->addDockPanel(GUI::LeftDockArea, y);
    ASSERT_TRUE(showWindow(w.get()));
    auto* line = qobject_cast<GUI::LineDock*>(y->Group()->parentWidget());
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->count(), 2);
    QPointer<GUI::FloatingDock> floating = floatingGroups({"a", "b", "c"}, QPoint(600, 200));
    // The groups are noted before the drop, because the floating dock is deleted afterwards and
    // their order must still be comparable.
    QList<QWidget*> dropped;
    for (int k = 0; k < 3; ++k)
        dropped << floating->widgetAt(k);
    // The zone of position 1: the lead strip of the second group.
    const QPoint target = y->Group()->mapToGlobal(QPoint(30, 4));
    dropAt(floating, target);
    // The line held x and y. Inserting a, b and c at position 1 gives x, a, b, c, y: five groups,
    // with y pushed from 1 to 4.
    ASSERT_EQ(line->count(), 5);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(line->widgetAt(1 + k), dropped[k]) << k;
    EXPECT_EQ(line->widgetAt(4), y->Group());
    flushDeferredDeletes();
    EXPECT_FALSE(floating) << "the floating dock is deleted";
}

TEST_F(PanelDragTest, a_drop_near_the_right_of_the_central_area_makes_a_new_right_line)
{
    ASSERT_TRUE(showWindow(w.get()));
    ASSERT_EQ(w->mainLayout()->dockLineCount(), 0);
    QPointer<GUI::FloatingDock> floating = floatingGroups({"a"}, QPoint(500, 200));
    QWidget* group = floating->widgetAt(0);
    const QRect free = w->mainLayout()->getFreeSpace();
    // The target lies 10 pixels inside the right edge of the free area, at half its height. With
    // no lines docked yet, the drop has to create one.
    const QPoint target = w->mapToGlobal(QPoint(free.right() - 10, free.center().y()));
    dropAt(floating, target);
    EXPECT_EQ(w->mainLayout()->widgetArea(group->parentWidget()), GUI::RightDockArea);
    EXPECT_EQ(w->mainLayout()->dockLineCount(), 1);
    EXPECT_TRUE(group->isVisible());
    flushDeferredDeletes();
    EXPECT_FALSE(floating);
}

TEST_F(PanelDragTest, a_single_group_dropped_on_a_group_joins_its_tabs)
{
    GUI::DockPanelGroup* docked = leftGroup({"x"}, QSize(220, 300));
    ASSERT_TRUE(showWindow(w.get()));
    // The dock is built by hand because floatingGroups gives each panel its own group, while this
    // test needs one group with two tabs.
    auto* floating = new GUI::FloatingDock(w.get());
    GUI::DockPanel* a = panel(w.get(), "a", QStringLiteral("a"));
    GUI::DockPanel* b = panel(w.get(), "b", QStringLiteral("b"));
    a->Group()->addDockPanel(b);
    // Making b current, not the first tab a, lets the last check tell that the current panel was
    // carried over by the merge.
    a->Group()->SetCurrentTab(b);
    floating->addWidget(a->Group());
    floating->move(600, 200);
    showWindow(floating);
    QPointer<GUI::FloatingDock> watched = floating;
    dropAt(floating, docked->mapToGlobal(QPoint(docked->width() / 2, docked->height() / 2)));
    // One docked panel plus the two dropped ones.
    EXPECT_EQ(docked->count(), 3);
    EXPECT_EQ(a->Group(), docked);
    EXPECT_TRUE(docked->isCurrentTab(b)) << "the dropped group's current panel stays current";
    flushDeferredDeletes();
    EXPECT_FALSE(watched);
}

TEST_F(PanelDragTest, a_drop_where_no_zone_is_leaves_the_dock_opaque_where_it_is)
{
    ASSERT_TRUE(showWindow(w.get()));
    // The window starts at x = 30 and is 1000 wide, so a dock at x = 1100 begins to the right of
    // it, and the target is further out still.
    GUI::FloatingDock* floating = floatingGroups({"a"}, QPoint(1100, 200));
    const QPoint target(1300, 700); // off the main window
    dropAt(floating, target);
    EXPECT_EQ(floating->mapToGlobal(QPoint(40, 6)), target);
    EXPECT_EQ(floating->windowOpacity(), 1.0);
    EXPECT_EQ(w->mainLayout()->dockLineCount(), 0);
    // No line or group took over the dock, so it still exists and the test deletes it itself.
    delete floating;
}

} // namespace
