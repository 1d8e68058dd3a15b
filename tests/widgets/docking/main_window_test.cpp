// The dock main window and its layout: where lines go, how they are laid out with their
// splitters, the drop zones at its lines and beside the central area, taking a dropped
// floating dock in, dragging its splitters, the central widget, and style changes.
#include "DockingTestSupport.h"

#include <QCursor>
#include <QHoverEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusBar>

namespace {

using namespace DockingTest;

// Checks how a dock main window arranges line docks around its central area, through the window's
// own calls and through its layout directly. Tests of pure bookkeeping work on a window that is
// not shown, while those on geometry, zones and splitters show it first and take positions from
// the result. lineWith() makes a line that has no parent yet, for handing to the layout, and
// slot() reads back what stands at a side of a numbered line. Lines count from the window's edge
// inward, and -1 leaves the choice to the layout, which uses the innermost line or adds one.
class MainWindowTest : public DockingTestBase {
protected:
    // A line dock of one group with a panel of the given preferred size.
    GUI::LineDock* lineWith(GUI::fDockArea area, QSize hint = QSize(180, 120))
    {
        // The flags give the line a window type of its own, so that a test can see the insertion
        // take it away.
        auto* line = new GUI::LineDock(area, nullptr, Qt::WindowFlags(15));
        GUI::DockPanel* p = panel(line, "p", QStringLiteral("P"), hint);
        line->addWidget(p->Group());
        return line;
    }
    QWidget* slot(GUI::MainDockLayout* l, int line, GUI::fDockArea side)
    {
        // Null for a free side as well as for an item without a widget, so tests can compare the
        // result directly.
        QLayoutItem* item = l->dockLineItem(line, side);
        return item ? item->widget() : nullptr;
    }
};

TEST_F(MainWindowTest, an_empty_layout_has_no_lines_and_the_smallest_sizes)
{
    auto w = window(QSize(400, 300), QPoint(40, 40), false);
    GUI::MainDockLayout* l = w->mainLayout();
    EXPECT_EQ(l->count(), 0);
    EXPECT_EQ(l->sizeHint(), QSize(1, 1));
    EXPECT_EQ(l->minimumSize(), QSize(0, 0));
    auto* bar = new QStatusBar;
    bar->resize(100, 22);
    w->setStatusBar(bar);
    // The status bar adds its height of 22 to the minimum, but its width of 100 does not count.
    EXPECT_EQ(l->minimumSize(), QSize(0, 22));
    EXPECT_EQ(w->statusBar(), bar);
    EXPECT_EQ(w->GetDockType(), GUI::fDockType(6));
}

TEST_F(MainWindowTest, a_line_dock_enters_a_line_only_where_its_axis_is_free)
{
    auto w = window(QSize(800, 600), QPoint(40, 40), false);
    GUI::MainDockLayout* l = w->mainLayout();
    auto* right = lineWith(GUI::RightDockArea);
    l->insertLineDock(0, GUI::RightDockArea, right);
    auto* left = lineWith(GUI::LeftDockArea);
    l->insertLineDock(0, GUI::LeftDockArea, left);
    EXPECT_EQ(l->dockLineCount(), 1) << "the left slot of line 0 was free";
    EXPECT_EQ(slot(l, 0, GUI::LeftDockArea), left);
    EXPECT_EQ(left->parentWidget(), w.get());
    EXPECT_FALSE(left->isWindow()) << "the window type it was made with is gone";

    auto* top = lineWith(GUI::TopDockArea);
    l->insertLineDock(-1, GUI::TopDockArea, top);
    EXPECT_EQ(l->dockLineCount(), 2) << "line 0 holds left and right: a new line";
    EXPECT_EQ(slot(l, 1, GUI::TopDockArea), top);

    auto* bottom = lineWith(GUI::BottomDockArea);
    l->insertLineDock(-1, GUI::BottomDockArea, bottom);
    EXPECT_EQ(l->dockLineCount(), 2) << "the last line has room on its axis";
    EXPECT_EQ(slot(l, 1, GUI::BottomDockArea), bottom);

    auto* left2 = lineWith(GUI::LeftDockArea);
    l->insertLineDock(1, GUI::LeftDockArea, left2);
    EXPECT_EQ(l->dockLineCount(), 3) << "line 1 holds top and bottom: inserted before it";
    EXPECT_EQ(slot(l, 1, GUI::LeftDockArea), left2);
    EXPECT_EQ(slot(l, 2, GUI::TopDockArea), top);

    // Item order: line by line; top, left, right, bottom.
    const QList<QWidget*> expected = {left, right, left2, top, bottom};
    ASSERT_EQ(l->count(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(l->itemAt(i)->widget(), expected[i]) << i;
    EXPECT_EQ(l->itemAt(5), nullptr);
    EXPECT_EQ(l->itemAt(-1), nullptr);

    // Removing: a lone entry takes its line along; a left with a right beside it leaves the
    // line with an empty left slot.
    l->removeLineDock(left2);
    EXPECT_EQ(l->dockLineCount(), 2);
    l->removeLineDock(left);
    EXPECT_EQ(l->dockLineCount(), 2);
    EXPECT_EQ(slot(l, 0, GUI::LeftDockArea), nullptr);
    EXPECT_EQ(slot(l, 0, GUI::RightDockArea), right);
    EXPECT_EQ(l->widgetArea(top), GUI::TopDockArea);
    EXPECT_EQ(l->widgetArea(left), GUI::NoDockArea);
    // Removal takes a line out of the layout without deleting it, so these two are deleted here.
    delete left;
    delete left2;

    // An area of no single side reparents but places nothing.
    auto* nowhere = lineWith(GUI::NoDockArea);
    l->insertLineDock(-1, GUI::NoDockArea, nowhere);
    EXPECT_EQ(nowhere->parentWidget(), w.get());
    EXPECT_EQ(l->widgetArea(nowhere), GUI::NoDockArea);
    // Right, top and bottom are what is left; the line without a side adds nothing to the count.
    EXPECT_EQ(l->count(), 3);
}

TEST_F(MainWindowTest, a_resizable_right_line_is_followed_by_its_splitter)
{
    auto w = window(QSize(800, 400), QPoint(40, 40), false);
    GUI::DockPanel* p = panel(w.get(), "p", QStringLiteral("P"), QSize(98, 100));
    w->addDockPanel(GUI::RightDockArea, p);
    ASSERT_TRUE(showWindow(w.get()));
    GUI::MainDockLayout* l = w->mainLayout();
    QWidget* line = slot(l, 0, GUI::RightDockArea);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->geometry().left(), 800 - line->width());
    // The gap is the larger of the style's splitter width and the layout's spacing, so the checks
    // hold for other styles too.
    const int g = std::max(w->style()->pixelMetric(QStyle::PM_SplitterWidth, nullptr, w.get()), l->spacing());
    ASSERT_EQ(l->splitters(GUI::RightDockArea).count(0), 1u);
    const QRect splitter = l->splitters(GUI::RightDockArea).at(0).rect;
    // With the line starting at column 700 and g = 4, the splitter covers 695 to 698. That is g
    // columns wide, with column 699 left between it and the line.
    EXPECT_EQ(splitter.left(), line->geometry().left() - 1 - g);
    EXPECT_EQ(splitter.right(), line->geometry().left() - 2) << "it ends two columns left of the line";
    // The free space ends on the splitter's first column, 695 in the same example, so the two
    // share that column.
    EXPECT_EQ(l->getFreeSpace().right(), line->geometry().left() - 1 - g);
}

TEST_F(MainWindowTest, central_margins_shrink_the_free_space_around_the_central_widget)
{
    auto w = window(QSize(600, 400));
    w->setCentralWidgetMargins(QMargins(5, 6, 7, 8));
    ASSERT_TRUE(showWindow(w.get()));
    const QRect free = w->mainLayout()->getFreeSpace();
    EXPECT_EQ(w->centralWidget()->geometry(), free.adjusted(5, 6, -7, -8));
    // The margins count towards the minimum: 5 + 7 = 12 columns and 6 + 8 = 14 rows on top of the
    // central widget's own 200 x 150.
    EXPECT_EQ(w->mainLayout()->centralMinimumSize(), QSize(200 + 12, 150 + 14));
}

TEST_F(MainWindowTest, zones_at_a_left_line_and_its_inner_edge)
{
    auto w = window(QSize(900, 600));
    // An equal minimum and maximum fix the line at 200, which puts its last column at 199.
    w->leftSideOptions().setMinimum(200);
    w->leftSideOptions().setMaximum(200);
    GUI::DockPanel* p = panel(w.get(), "p", QStringLiteral("P"));
    w->addDockPanel(GUI::LeftDockArea, p);
    ASSERT_TRUE(showWindow(w.get()));
    GUI::MainDockLayout* l = w->mainLayout();
    QWidget* line = slot(l, 0, GUI::LeftDockArea);
    ASSERT_EQ(line->geometry().left(), 0);
    ASSERT_EQ(line->geometry().right(), 199);
    // The group fills the line, which has no room to change: its gap is the spacing (0), so d = 0.
    const int d = l->splitters(GUI::LeftDockArea).count(0) ? 4 : 0;
    struct Case {
        int x;
        int line;
        int left, right;
    };
    const Case cases[] = {{5, 0, 0, 9}, {195, 1, 191 - d, 206}};
    for (const Case& c : cases) {
        QRect zone;
        // A value that no line has, so an index left unwritten cannot pass for a result.
        int index = -7;
        ASSERT_TRUE(l->inLeftDock(QPoint(c.x, line->geometry().center().y()), zone, index)) << c.x;
        EXPECT_EQ(index, c.line) << c.x;
        EXPECT_EQ(zone.left(), c.left) << c.x;
        EXPECT_EQ(zone.right(), c.right) << c.x;
    }
    QRect zone;
    int index = -7;
    // Column 100 is between the outer zone, which ends at 9, and the inner one, which starts at
    // 191.
    EXPECT_FALSE(l->inLeftDock(QPoint(100, line->geometry().center().y()), zone, index));
    EXPECT_EQ(index, -7) << "untouched on failure";
}

TEST_F(MainWindowTest, a_resizable_line_widens_its_inner_zone_by_the_splitter)
{
    // A line whose width can change gets a splitter (d = 4): the zone reaches 8 + 4 inward.
    auto w = window(QSize(900, 600));
    GUI::DockPanel* p = panel(w.get(), "p", QStringLiteral("P"), QSize(198, 200));
    w->addDockPanel(GUI::LeftDockArea, p);
    ASSERT_TRUE(showWindow(w.get()));
    GUI::MainDockLayout* l = w->mainLayout();
    QWidget* line = slot(l, 0, GUI::LeftDockArea);
    // The expected zone is counted from the last column, 199, so the test needs this exact width:
    // the preferred 198 comes out as a line of 200.
    ASSERT_EQ(line->width(), 200);
    ASSERT_EQ(l->splitters(GUI::LeftDockArea).count(0), 1u);
    QRect zone;
    int index = 0;
    ASSERT_TRUE(l->inLeftDock(QPoint(195, line->geometry().center().y()), zone, index));
    EXPECT_EQ(index, 1);
    // 199 - 8 - 4 = 187. The outer end stays at 206, as without a splitter.
    EXPECT_EQ(zone.left(), 187);
    EXPECT_EQ(zone.right(), 206);

    // A side test without any dock line fails; the first zone stands with lines of another axis.
    auto empty = window(QSize(400, 300), QPoint(500, 500));
    EXPECT_FALSE(empty->mainLayout()->inLeftDock(QPoint(3, 100), zone, index));
}

TEST_F(MainWindowTest, zones_beside_the_free_central_area)
{
    auto w = window(QSize(900, 600));
    ASSERT_TRUE(showWindow(w.get()));
    auto* dragged = new GUI::FloatingDock;
    dragged->addWidget(panel(dragged, "d", QStringLiteral("D"), QSize(100, 80))->Group());
    const QRect F = w->mainLayout()->getFreeSpace();
    ASSERT_TRUE(F.isValid());
    auto options = [&](QPoint p, GUI::fDockArea areas) -> const GUI::TavnoMainWindow::Options* {
        // Static, so the options outlive the lambda and the returned pointer stays good until the
        // next call replaces them.
        static GUI::PDockOptions keep;
        keep = w->GetDockOptions(w->mapToGlobal(p), areas, dragged);
        return dynamic_cast<const GUI::TavnoMainWindow::Options*>(keep.get());
    };
    const int y = F.center().y();
    const GUI::TavnoMainWindow::Options* o = options(QPoint(F.left() + 20, y), GUI::AllDockAreas);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->area, GUI::fDockArea(GUI::LeftDockArea));
    EXPECT_EQ(o->line, -1);
    // The strip is 50 columns wide over the full height of the free area. Line -1 asks for a place
    // next to the centre.
    EXPECT_EQ(o->rect, QRect(QPoint(F.left(), F.top()), QPoint(F.left() + 49, F.bottom())));

    EXPECT_EQ(options(QPoint(F.right(), y), GUI::AllDockAreas), nullptr) << "the right strip ends one column inside";
    o = options(QPoint(F.right() - 1, y), GUI::AllDockAreas);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->area, GUI::fDockArea(GUI::RightDockArea));
    EXPECT_EQ(o->rect.right(), F.right() - 1);

    // At half height the point is far from the top strip, so with the left side barred no other
    // strip can take it.
    EXPECT_EQ(options(QPoint(F.left() + 20, y), GUI::fDockArea(GUI::RightDockArea | GUI::TopDockArea)), nullptr)
        << "the left side not allowed";
    EXPECT_EQ(options(QPoint(F.left() + 20, y), GUI::NoDockArea), nullptr);

    // Equal distances to the left and the top: the left first.
    o = options(QPoint(F.left() + 10, F.top() + 10), GUI::AllDockAreas);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->area, GUI::fDockArea(GUI::LeftDockArea));
    // It was shown to the window as a candidate and not dropped, so it still belongs to the test.
    delete dragged;
}

TEST_F(MainWindowTest, the_room_test_needs_the_central_minimum_beside_the_dragged_dock)
{
    struct Case {
        bool central;
        int width; // of the free area
        bool zone;
    };
    auto* dragged = new GUI::FloatingDock;
    dragged->addWidget(panel(dragged, "d", QStringLiteral("D"), QSize(100, 80))->Group());
    // The size it would need in a left line, hence the vertical orientation; the widths below are
    // counted from it.
    const QSize D = dragged->minSizeOriented(Qt::Vertical);
    // A zone needs free width less central minimum to be at least the dock's width. Without a
    // central widget that minimum is -1, so D - 1 gives D and fits, while D - 2 gives D - 1 and
    // does not. With a minimum of 200, 200 + D fits exactly and one column less fails.
    const Case cases[] = {
        {false, D.width() - 1, true}, // no central widget: (-1, -1) leaves room
        {false, D.width() - 2, false},
        {true, 200 + D.width(), true},
        {true, 200 + D.width() - 1, false},
    };
    for (const Case& c : cases) {
        auto w = window(QSize(c.width, 600), QPoint(40, 40), c.central);
        // Lifts a minimum the window may have, so that the resize can reach the narrow widths.
        w->setMinimumSize(0, 0);
        w->resize(c.width, 600);
        ASSERT_TRUE(showWindow(w.get()));
        // The cases differ by a single column, so a window made wider by the platform must stop
        // the test instead of blurring it.
        ASSERT_EQ(w->mainLayout()->getFreeSpace().width(), c.width);
        // Column 5 is inside the left strip and row 300 is half way down, which leaves the room as
        // the one thing that differs between the cases.
        const GUI::PDockOptions o = w->GetDockOptions(w->mapToGlobal(QPoint(5, 300)), GUI::LeftDockArea, dragged);
        EXPECT_EQ(bool(o), c.zone) << c.central << " " << c.width;
    }
    delete dragged;
}

TEST_F(MainWindowTest, a_dropped_floating_dock_becomes_a_new_line_of_its_items)
{
    auto w = window();
    ASSERT_TRUE(showWindow(w.get()));
    QPointer<GUI::FloatingDock> floating = new GUI::FloatingDock;
    QList<QWidget*> groups;
    for (const char* id : {"a", "b", "c"}) {
        GUI::DockPanel* p = panel(floating, id, QString::fromLatin1(id), QSize(150, 60));
        groups << p->Group();
        floating->addWidget(p->Group());
    }
    w->addItem(floating, GUI::PDockOptions(new GUI::TavnoMainWindow::Options(QRect(), GUI::BottomDockArea, -1)));
    // The groups move into a line made by the window, so it is found as the parent of the first
    // group.
    auto* line = qobject_cast<GUI::LineDock*>(groups[0]->parentWidget());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(w->mainLayout()->widgetArea(line), GUI::BottomDockArea);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(line->widgetAt(k), groups[k]);
    // The window is already shown, so the new line has to be shown by the drop itself.
    EXPECT_TRUE(line->isVisible());
    flushDeferredDeletes();
    EXPECT_FALSE(floating);
}

TEST_F(MainWindowTest, panels_go_with_their_groups)
{
    auto w = window();
    GUI::DockPanel* a = panel(w.get(), "a", QStringLiteral("a"));
    GUI::DockPanel* b = panel(w.get(), "b", QStringLiteral("b"));
    a->Group()->addDockPanel(b);
    // Added by its second panel, to show that the group is what gets docked.
    w->addDockPanel(GUI::LeftDockArea, b);
    EXPECT_EQ(a->Group(), b->Group()) << "the whole group moved";
    EXPECT_EQ(w->mainLayout()->widgetArea(a->Group()->parentWidget()), GUI::LeftDockArea);

    // On the stack and declared after the window, so it is destroyed first and leaves its parent
    // in time; in the other order the parent would delete it as a child.
    GUI::DockPanel loose("loose", w.get());
    // A new panel comes with a group, so it is taken out to reach the state without one.
    loose.Group()->removeDockPanel(&loose);
    ASSERT_EQ(loose.Group(), nullptr);
    w->addDockPanel(GUI::RightDockArea, &loose);
    ASSERT_NE(loose.Group(), nullptr) << "a new group of its own";
    EXPECT_EQ(loose.Group()->count(), 1);
    w->removeDockPanel(&loose);
    EXPECT_EQ(loose.Group(), nullptr);
    w->removeDockPanel(&loose); // no group: nothing
}

TEST_F(MainWindowTest, a_panel_added_to_a_shown_window_is_shown_in_its_line)
{
    auto w = window();
    GUI::DockPanel* a = panel(w.get(), "a", QStringLiteral("a"));
    w->addDockPanel(GUI::LeftDockArea, a);
    ASSERT_TRUE(showWindow(w.get()));
    GUI::DockPanel* b = panel(w.get(), "b", QStringLiteral("b"));
    w->addDockPanel(GUI::LeftDockArea, b);
    settle();
    // The second panel joins the existing left line and does not open a line of its own.
    EXPECT_EQ(b->Group()->parentWidget(), a->Group()->parentWidget());
    EXPECT_TRUE(b->Group()->isVisible());
    // Hidden stays hidden.
    GUI::DockPanel* c = panel(w.get(), "c", QStringLiteral("c"));
    // Hidden before it is docked, so the group finds its single panel hidden and must not be shown
    // with the line.
    c->hide();
    w->addDockPanel(GUI::LeftDockArea, c);
    settle();
    EXPECT_FALSE(c->Group()->isVisible());
}

TEST_F(MainWindowTest, the_central_widget_is_replaced_and_dropped)
{
    auto w = window();
    ASSERT_TRUE(showWindow(w.get()));
    QPointer<QWidget> first = w->centralWidget();
    // Setting the current widget again must be caught early: treated as a replacement, it would be
    // hidden and deleted while still in use.
    w->setCentralWidget(first);
    EXPECT_EQ(w->centralWidget(), first.data()) << "the same widget changes nothing";
    auto* second = new Content(QSize(100, 100));
    w->setCentralWidget(second);
    EXPECT_EQ(w->centralWidget(), second);
    // Hidden at once, as it lives on until the event loop deletes it and would otherwise cover the
    // new one.
    EXPECT_TRUE(first->isHidden());
    flushDeferredDeletes();
    EXPECT_FALSE(first) << "the old one is deleted later";

    QPointer<QWidget> gone = second;
    w->setCentralWidget(nullptr);
    EXPECT_EQ(w->centralWidget(), nullptr);
    flushDeferredDeletes();
    EXPECT_FALSE(gone);
    w->resize(w->width() + 10, w->height());
    settle(); // a layout pass with nothing in the middle
    // This is the size of an absent centre that the room test for drop zones counts with.
    EXPECT_EQ(w->mainLayout()->centralMinimumSize(), QSize(-1, -1));
}

TEST_F(MainWindowTest, a_style_change_is_announced_once_and_goes_no_further)
{
    auto w = window();
    QSignalSpy announced(shell.get(), &Tavno::ShellServices::styleChanged);
    QEvent change(QEvent::StyleChange);
    // sendEvent() hands back what the window's event handling returned.
    EXPECT_FALSE(QApplication::sendEvent(w.get(), &change));
    EXPECT_EQ(announced.count(), 1);
    // The shell object and the spy both live on; only the registration is gone, so a second
    // announcement would still be counted.
    Tavno::ShellServices::setInstance(nullptr);
    QApplication::sendEvent(w.get(), &change); // without a shell: nothing to tell
    EXPECT_EQ(announced.count(), 1);
}

TEST_F(MainWindowTest, a_side_splitter_moves_in_steps_of_four_within_the_limits)
{
    auto w = window(QSize(900, 600));
    w->leftSideOptions().setMaximum(260);
    GUI::DockPanel* p = panel(w.get(), "p", QStringLiteral("P"), QSize(198, 200));
    w->addDockPanel(GUI::LeftDockArea, p);
    ASSERT_TRUE(showWindow(w.get()));
    GUI::MainDockLayout* l = w->mainLayout();
    QWidget* line = slot(l, 0, GUI::LeftDockArea);
    ASSERT_EQ(l->splitters(GUI::LeftDockArea).count(0), 1u);
    const QRect splitter = l->splitters(GUI::LeftDockArea).at(0).rect;
    // Kept from before the drag, since the later widths are given as differences from it.
    const int width = line->width();
    const QPoint start = w->mapToGlobal(splitter.center());

    // A right press starts nothing.
    sendMouse(w.get(), QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(l->isPressed());

    press(w.get(), start);
    ASSERT_TRUE(l->isPressed());
    dragTo(w.get(), start + QPoint(3, 0));
    settle();
    EXPECT_EQ(line->width(), width) << "three pixels: nothing";
    dragTo(w.get(), start + QPoint(4, 0));
    settle();
    EXPECT_EQ(line->width(), width + 4);

    // Past the side's maximum the step is refused, the cursor stays where it is.
    const QPoint far = start + QPoint(4 + 200, 0);
    QCursor::setPos(far);
    dragTo(w.get(), far);
    settle();
    EXPECT_EQ(line->width(), width + 4);
    EXPECT_EQ(QCursor::pos(), far);
    // Back inside the range the drag resumes from the last applied step.
    dragTo(w.get(), start + QPoint(4 + 20, 0));
    settle();
    EXPECT_EQ(line->width(), width + 24);
    release(w.get(), start + QPoint(24, 0));
    EXPECT_FALSE(l->isPressed());

    // Narrowing stops at the line's minimum: a wanted width below it is refused.
    const int least = line->minimumWidth();
    press(w.get(), w->mapToGlobal(l->splitters(GUI::LeftDockArea).at(0).rect.center()));
    // A pull to the left by the line's full width asks for a width of about zero, below what the
    // line can take.
    dragTo(w.get(), w->mapToGlobal(l->splitters(GUI::LeftDockArea).at(0).rect.center()) - QPoint(line->width(), 0));
    settle();
    EXPECT_GE(line->width(), least);
    release(w.get(), start);
}

TEST_F(MainWindowTest, the_centres_spare_room_bounds_a_splitter_drag)
{
    auto w = window(QSize(600, 400));
    GUI::DockPanel* p = panel(w.get(), "p", QStringLiteral("P"), QSize(198, 200));
    w->addDockPanel(GUI::LeftDockArea, p);
    ASSERT_TRUE(showWindow(w.get()));
    GUI::MainDockLayout* l = w->mainLayout();
    QWidget* line = slot(l, 0, GUI::LeftDockArea);
    // What the centre can give up before it reaches its own minimum. The drag goes in fours, so
    // the exact width expected below needs this to be a multiple of four.
    const int spare = w->centralWidget()->width() - l->centralMinimumSize().width();
    ASSERT_GT(spare, 8);
    const QPoint start = w->mapToGlobal(l->splitters(GUI::LeftDockArea).at(0).rect.center());
    const int width = line->width();
    press(w.get(), start);
    // One step more than the centre has. With 196 to spare, 200 is refused outright and the
    // following 196 is taken in full, which leaves the centre at its minimum.
    dragTo(w.get(), start + QPoint(spare + 4, 0));
    settle();
    EXPECT_EQ(line->width(), width) << "more than the centre can give: refused";
    dragTo(w.get(), start + QPoint(spare, 0));
    settle();
    EXPECT_EQ(line->width(), width + spare);
    release(w.get(), start);
}

TEST_F(MainWindowTest, hovering_a_splitter_sets_the_split_cursor)
{
    auto w = window(QSize(700, 500));
    GUI::DockPanel* p = panel(w.get(), "p", QStringLiteral("P"), QSize(300, 100));
    w->addDockPanel(GUI::TopDockArea, p);
    ASSERT_TRUE(showWindow(w.get()));
    GUI::MainDockLayout* l = w->mainLayout();
    ASSERT_EQ(l->splitters(GUI::TopDockArea).count(0), 1u);
    const QPoint on = l->splitters(GUI::TopDockArea).at(0).rect.center();
    const QPoint off = w->mainLayout()->getFreeSpace().center();
    // Qt events start out accepted, so a false result means that the handling turned the event
    // down. Both positions are in the window's own coordinates.
    auto hover = [&](QEvent::Type type, QPoint at) {
        QHoverEvent event(type, at, at);
        QApplication::sendEvent(w.get(), &event);
        return event.isAccepted();
    };
    // Off, on, off: the first move shows that nothing is set without a splitter, the last one that
    // leaving restores the arrow although the event is not accepted.
    EXPECT_FALSE(hover(QEvent::HoverMove, off));
    EXPECT_TRUE(hover(QEvent::HoverMove, on));
    // A top line is resized up and down, hence the vertical split cursor.
    EXPECT_EQ(w->cursor().shape(), Qt::SplitVCursor);
    EXPECT_FALSE(hover(QEvent::HoverMove, off));
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(l->cursorSet());
}

} // namespace
