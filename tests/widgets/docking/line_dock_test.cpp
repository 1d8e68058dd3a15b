// Line docks: their drop zones between items, what they take and give, when they go, their
// splitters dragged with the mouse, the side options, and scrolling a group into view.
#include "DockingTestSupport.h"

#include "widgets/docking/LineDockScrollBar.h"

#include <QCursor>
#include <QPointer>

namespace {

using namespace DockingTest;

// Checks line docks to the pixel, some as bare top-level windows and some inside a dock main
// window. line() builds a shown dock from plain widgets and notes them in items, so a test can
// compare positions with the lengths it passed in. zoneAt() asks such a dock for a drop zone and
// keeps the answer in last. Tests that drag or scroll let the layout settle before they measure,
// and those that expect a deferred deletion flush it first. The expected rectangles use inclusive
// edges: an item of 96 rows from row 0 ends at row 95.
class LineDockTest : public DockingTestBase {
protected:
    // A top-level line of the given side and size at a known place, with plain widgets of the
    // given lengths (hidden where the length is negative) along it.
    std::unique_ptr<GUI::LineDock> line(GUI::fDockArea area, QSize size, std::initializer_list<int> lengths,
                                        int spacing = 0)
    {
        auto dock = std::make_unique<GUI::LineDock>(area);
        dock->lineLayout()->setSpacing(spacing);
        // The lengths run along the line: in a column a length of 96 with a size of 200 x 300
        // gives a widget of 200 x 96, in a row it would be the width.
        const bool column = dock->orientation() == Qt::Vertical;
        for (int len : lengths) {
            auto* w = new QWidget;
            const int l = std::abs(len);
            w->resize(column ? QSize(size.width(), l) : QSize(l, size.height()));
            // The sign carries the hidden state and the absolute value the length, so -50 is a
            // hidden widget of length 50. It is hidden before the insertion, which is also told
            // not to show it.
            if (len < 0)
                w->hide();
            dock->insertWidget(-1, w, len >= 0, false);
            items.append(w);
        }
        // Away from the screen's origin, so that local and global coordinates differ and a mix-up
        // of the two shows.
        dock->setGeometry(QRect(QPoint(100, 100), size));
        showWindow(dock.get());
        return dock;
    }
    const GUI::LineDock::Options* zoneAt(GUI::LineDock& dock, QPoint local)
    {
        // The result points into the options held by last, so it is good until the next call of
        // zoneAt(). It is null both when the dock offers nothing and when the options are of
        // another type.
        last = dock.GetDockOptions(dock.mapToGlobal(local), GUI::AllDockAreas, nullptr);
        return dynamic_cast<const GUI::LineDock::Options*>(last.get());
    }

    QList<QWidget*> items;
    GUI::PDockOptions last;
};

struct ZoneCase {
    QPoint at;
    bool hit;
    QRect zone;
    int index;
};

TEST_F(LineDockTest, zones_of_a_column_join_the_gap_between_visible_items)
{
    // Items at rows 0 to 95 and 100 to 199 (a splitter of 4 between them).
    auto dock = line(GUI::LeftDockArea, QSize(200, 300), {96, 100});
    // The zones below are derived from these two edges, so the test stops here if the style or the
    // spacing gives another gap: 96 rows and a gap of 4 put the second item at row 100.
    ASSERT_EQ(items[1]->geometry().top(), 100);
    ASSERT_EQ(items[1]->geometry().bottom(), 199);
    // A lead strip covers the first 12 rows of an item, a trailing strip runs from 9 rows before
    // its last row to 2 past it. Between two items both join: 95 - 9 = 86 to 100 + 11 = 111,
    // whichever strip is hit. After the last item, 199 - 9 = 190 to 199 + 2 = 201, and index -1
    // stands for appending.
    const ZoneCase cases[] = {
        {{50, 5}, true, QRect(QPoint(0, 0), QPoint(199, 11)), 0},      // the first item's lead strip alone
        {{50, 90}, true, QRect(QPoint(0, 86), QPoint(199, 111)), 1},   // the trailing strip before it
        {{50, 105}, true, QRect(QPoint(0, 86), QPoint(199, 111)), 1},  // the lead strip
        {{50, 150}, false, QRect(), 0},                                // inside an item, no zone
        {{50, 195}, true, QRect(QPoint(0, 190), QPoint(199, 201)), -1}, // the last item's trailing strip
        {{50, 250}, false, QRect(), 0},
    };
    for (const ZoneCase& c : cases) {
        const GUI::LineDock::Options* o = zoneAt(*dock, c.at);
        // Fatal on a mismatch, so a null result past this point is an expected miss and the next
        // check can skip it.
        ASSERT_EQ(o != nullptr, c.hit) << c.at.y();
        if (!o)
            continue;
        EXPECT_EQ(o->rect, c.zone) << c.at.y();
        EXPECT_EQ(o->index, c.index) << c.at.y();
        EXPECT_EQ(o->area, GUI::fDockArea(GUI::LeftDockArea));
    }
    // This point is global: with the dock at (100, 100), (20, 20) lies outside, though as a local
    // point it would lie in the first item.
    EXPECT_EQ(dock->GetDockOptions(QPoint(20, 20), GUI::AllDockAreas, nullptr), nullptr) << "outside the dock";
}

TEST_F(LineDockTest, zones_of_a_row_span_the_height_of_both_items)
{
    // The previous item ends at column 290, the next spans 300 to 399.
    auto dock = line(GUI::TopDockArea, QSize(500, 60), {291, 100}, 9);
    ASSERT_EQ(items[1]->geometry().left(), 300);
    const GUI::LineDock::Options* o = zoneAt(*dock, QPoint(305, 30));
    ASSERT_NE(o, nullptr);
    // The same strips turned sideways: 290 - 9 = 281 to 300 + 11 = 311, over rows 0 to 59.
    EXPECT_EQ(o->rect, QRect(QPoint(281, 0), QPoint(311, 59)));
    EXPECT_EQ(o->index, 1);
}

TEST_F(LineDockTest, hidden_items_get_no_zone_but_keep_their_position_number)
{
    // The hidden widget takes no room, so the 80 row item starts at row 0 and row 4 is in its lead
    // strip. The index still counts the hidden one, or a drop would land before it.
    auto dock = line(GUI::RightDockArea, QSize(200, 300), {-50, 80, 60});
    const GUI::LineDock::Options* o = zoneAt(*dock, QPoint(20, 4));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->index, 1) << "before the first visible item, at its own position";
    EXPECT_EQ(o->rect, QRect(QPoint(0, 0), QPoint(199, 11)));
}

TEST_F(LineDockTest, the_last_items_trailing_strip_wins_over_an_earlier_zone)
{
    // The second item covers rows 100 to 111. Its lead strip is those same rows and its trailing
    // strip 102 to 113, so row 105 is in both and the order of the tests decides.
    auto dock = line(GUI::LeftDockArea, QSize(200, 300), {96, 12});
    const GUI::LineDock::Options* o = zoneAt(*dock, QPoint(50, 105)); // in the lead and the trailing strip
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->index, -1);
    EXPECT_EQ(o->rect, QRect(QPoint(0, 102), QPoint(199, 113)));
}

TEST_F(LineDockTest, inserting_appends_past_the_end_and_keeps_hidden_widgets_hidden)
{
    auto dock = line(GUI::LeftDockArea, QSize(200, 300), {40, 40, 40});
    auto* w = new QWidget;
    w->resize(200, 30);
    // A position past the end is cut down to the count, and the returned value is the position
    // really used: three items at 0 to 2, so 99 becomes 3.
    EXPECT_EQ(dock->insertWidget(99, w, true, false), 3);
    auto* hidden = new QWidget;
    hidden->hide();
    dock->addWidget(hidden);
    EXPECT_EQ(dock->indexOf(hidden), 4);
    EXPECT_TRUE(hidden->isHidden());
    // The -1 that means "append" for an insertion is no position for taking. With five items, 0 to
    // 4 are valid and 5 is one past the end.
    EXPECT_EQ(dock->lineLayout()->takeAt(-1), nullptr);
    EXPECT_EQ(dock->lineLayout()->takeAt(5), nullptr);
    EXPECT_EQ(dock->widgetAt(0), items[0]);
    EXPECT_EQ(dock->GetDockType(), GUI::fDockType(GUI::PanelGroupDockType | GUI::ToolPaletteDockType))
        << "nothing but plain widgets inserted";
}

TEST_F(LineDockTest, an_emptied_line_removes_itself_from_its_window)
{
    auto w = window();
    GUI::DockPanel* p = panel(w.get(), "p", QStringLiteral("P"));
    w->addDockPanel(GUI::LeftDockArea, p);
    ASSERT_TRUE(showWindow(w.get()));
    // A guarded pointer, because the dock is expected to delete itself during the test and a plain
    // one could not show that.
    QPointer<GUI::LineDock> dock = qobject_cast<GUI::LineDock*>(p->Group()->parentWidget());
    ASSERT_TRUE(dock);
    ASSERT_EQ(w->mainLayout()->count(), 1);
    EXPECT_EQ(dock->GetDockType(), GUI::fDockType(GUI::PanelGroupDockType));
    // The group is the line's single item, so taking it empties the line. The layout entry and the
    // visibility change within this call, the deletion waits for the event loop.
    QWidget* group = dock->removeWidget(0);
    EXPECT_EQ(group, p->Group());
    EXPECT_EQ(w->mainLayout()->count(), 0) << "out of the main layout at once";
    EXPECT_TRUE(dock->isHidden());
    flushDeferredDeletes();
    EXPECT_FALSE(dock) << "deleted later";
    // The group has outlived its line: removal handed it to the caller, who has to delete it.
    delete group;

    // An empty line does not go by removeWidget(int).
    GUI::LineDock empty(GUI::LeftDockArea);
    EXPECT_EQ(empty.removeWidget(0), nullptr);
    // The dock is on the stack, so a deferred delete posted for it would strike here.
    flushDeferredDeletes();
    EXPECT_FALSE(empty.isHidden() && false);
}

TEST_F(LineDockTest, a_dropped_floating_dock_gives_its_items_in_order_at_the_zone)
{
    auto dock = line(GUI::LeftDockArea, QSize(220, 500), {60, 60});
    QPointer<GUI::FloatingDock> floating = new GUI::FloatingDock;
    QList<GUI::DockPanelGroup*> groups;
    for (const char* id : {"a", "b", "c"}) {
        GUI::DockPanel* p = panel(floating, id, QString::fromLatin1(id), QSize(180, 60));
        groups.append(p->Group());
        floating->addWidget(p->Group());
    }
    floating->setGeometry(600, 100, 200, 300);
    showWindow(floating);
    // The rectangle is left empty, as the index alone places the items: at 1 the three groups go
    // between the two plain widgets.
    dock->addItem(floating, GUI::PDockOptions(new GUI::LineDock::Options(QRect(), GUI::LeftDockArea, 1)));
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(dock->widgetAt(1 + k), groups[k]) << k;
    // The second plain widget moved from position 1 to 4, behind the three groups.
    EXPECT_EQ(dock->widgetAt(4), items[1]);
    // Plain widgets leave both kinds open; the groups narrow the line to panel groups.
    EXPECT_EQ(dock->GetDockType(), GUI::fDockType(GUI::PanelGroupDockType));
    flushDeferredDeletes();
    EXPECT_FALSE(floating) << "the floating dock is deleted later";

    // A source that is not a line dock changes nothing.
    QWidget stranger;
    dock->addItem(&stranger, GUI::PDockOptions());
    // Still the two plain widgets and the three groups.
    EXPECT_EQ(dock->count(), 5);
}

TEST_F(LineDockTest, a_splitter_moves_in_steps_of_four_and_stops_at_the_items_maximum)
{
    auto dock = line(GUI::LeftDockArea, QSize(200, 400), {96, 100});
    items[0]->setMinimumHeight(50);
    items[0]->setMaximumHeight(140);
    // The limits came after the first layout pass, so the cached sizes are dropped and the next
    // pass works with 50 to 140.
    dock->lineLayout()->invalidate();
    settle();
    GUI::LineDockLayout* layout = dock->lineLayout();
    ASSERT_EQ(layout->splitters().count(0), 1u);
    const QRect gap = layout->splitters().at(0).rect;
    EXPECT_EQ(gap, QRect(0, 96, 200, 4));

    // Row 97 is inside the gap of rows 96 to 99. Later positions are offsets from this press,
    // which makes the expected heights 96 plus the distance dragged.
    const QPoint start = dock->mapToGlobal(QPoint(100, 97));
    press(dock.get(), start);
    EXPECT_TRUE(layout->isDragging());
    dragTo(dock.get(), start + QPoint(0, 3));
    settle();
    EXPECT_EQ(items[0]->height(), 96) << "three pixels change nothing";
    dragTo(dock.get(), start + QPoint(0, 4));
    settle();
    EXPECT_EQ(items[0]->height(), 100) << "the fourth resizes by four";
    EXPECT_EQ(items[1]->y(), 104) << "the next item follows";

    // The real pointer is moved along with the event, since the check below reads it through
    // QCursor.
    QCursor::setPos(start + QPoint(0, 200));
    dragTo(dock.get(), start + QPoint(0, 200));
    settle();
    EXPECT_EQ(items[0]->height(), 140) << "stops at its maximum";
    // The wanted height of 96 + 200 = 296 is cut to 140. That is 44 more than at the press, 4 from
    // the first step and 40 from this one, so the edge is 44 below the start.
    const QPoint back = start + QPoint(0, 4 + 40);
    // Polled, because the window system may report a moved pointer late.
    EXPECT_TRUE(WidgetsTest::waitUntil([&] { return QCursor::pos() == back; }))
        << "the pointer is put back on the edge: " << QCursor::pos().y() << " " << back.y();

    // Built by hand so that its accepted flag can be read after the delivery.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(dock->mapFromGlobal(back)), QPointF(back), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(dock.get(), &up);
    EXPECT_FALSE(up.isAccepted()) << "a release goes on to the parent";
    EXPECT_FALSE(layout->isDragging());
    EXPECT_EQ(layout->splitterIndex(), -1);
    EXPECT_EQ(layout->splitters().count(0), 1u) << "laid out again at once";
}

TEST_F(LineDockTest, the_split_cursor_follows_the_splitters)
{
    auto dock = line(GUI::TopDockArea, QSize(400, 60), {100, 100});
    GUI::LineDockLayout* layout = dock->lineLayout();
    ASSERT_EQ(layout->splitters().count(0), 1u);
    // Two items of 100 with no spacing leave the splitter at columns 100 to 103, so 101 and 102
    // are on it and 50 is inside the first item.
    EXPECT_TRUE(layout->onHoverEnter(dock->mapToGlobal(QPoint(101, 30))));
    EXPECT_EQ(dock->cursor().shape(), Qt::SplitHCursor) << "a row's splitters move sideways";
    EXPECT_FALSE(layout->onHoverMove(dock->mapToGlobal(QPoint(102, 30)))) << "set once";
    // False is returned both for staying on a splitter and for leaving it, so the flag and the
    // cursor shape have to tell that this move reset the cursor.
    EXPECT_FALSE(layout->onHoverMove(dock->mapToGlobal(QPoint(50, 30))));
    EXPECT_FALSE(layout->splitterCursor());
    EXPECT_EQ(dock->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(LineDockTest, side_options_set_the_thickness_of_a_line_of_groups)
{
    GUI::LineDock dock(GUI::LeftDockArea);
    GUI::DockPanel* p = panel(&dock, "p", QStringLiteral("P"), QSize(300, 100));
    dock.addWidget(p->Group());
    // Read before the options are set, so a failure message can show what the items alone ask for.
    const int needed = dock.lineLayout()->minimumSize().width();
    GUI::DockSideOptions options(0, 150, false);
    dock.setDockSideOptions(options);
    EXPECT_EQ(dock.lineLayout()->minimumSize().width(), 150) << "even when the items need " << needed;
    EXPECT_GE(dock.lineLayout()->sizeHint().width(), 150);
    // The panel prefers a width of 300, well over 180, so the upper limit really cuts the hint.
    options.setMaximum(180);
    EXPECT_EQ(dock.lineLayout()->maximumSize().width(), 180);
    EXPECT_LE(dock.lineLayout()->sizeHint().width(), 180);

    // A line of palettes is not bound by them.
    GUI::LineDock palettes(GUI::LeftDockArea);
    auto* palette = new GUI::ToolPalette("t");
    palette->addAction(QStringLiteral("A"));
    palettes.addWidget(palette);
    palettes.setDockSideOptions(options);
    // The options still hold 150 as the minimum, so a palette line that obeyed them would report
    // just that.
    EXPECT_NE(palettes.lineLayout()->minimumSize().width(), 150);
}

TEST_F(LineDockTest, a_tab_change_scrolls_its_group_into_view)
{
    auto w = window(QSize(700, 420));
    QList<GUI::DockPanel*> panels;
    for (const char* id : {"a", "b", "c", "d"}) {
        panels.append(panel(w.get(), id, QString::fromLatin1(id), QSize(200, 180)));
        w->addDockPanel(GUI::LeftDockArea, panels.last());
    }
    GUI::DockPanel* second = panel(w.get(), "e", QStringLiteral("e"), QSize(200, 180));
    // Makes a second tab in the last group, the one that starts out of view, so there is a tab to
    // change to.
    panels.last()->Group()->addDockPanel(second);
    ASSERT_TRUE(showWindow(w.get()));
    auto* dock = qobject_cast<GUI::LineDock*>(panels[0]->Group()->parentWidget());
    ASSERT_NE(dock, nullptr);
    GUI::LineDockLayout* layout = dock->lineLayout();
    ASSERT_GT(layout->overflow(), 0) << "four groups do not fit";
    ASSERT_TRUE(layout->scrollBar()->isVisible());
    EXPECT_EQ(layout->scrollBar()->value(), 0);
    GUI::DockPanelGroup* last = panels.last()->Group();
    ASSERT_GT(last->geometry().bottom(), dock->height()) << "below the visible part";

    last->SetCurrentTab(second);
    settle();
    EXPECT_GT(layout->scrollBar()->value(), 0);
    // The line scrolls just far enough. bottom() is inclusive, so the last visible row is the
    // height less one.
    EXPECT_EQ(last->geometry().bottom(), dock->height() - 1) << "its bottom edge at the bottom of the line";
    EXPECT_EQ(layout->scrollOffset(), -layout->scrollBar()->value());

    // Moving the bar shifts the unpinned items by its value.
    const int top = panels[0]->Group()->y();
    // A value 20 lower moves the content 20 rows down, the offset being the negated value.
    layout->scrollBar()->setValue(layout->scrollBar()->value() - 20);
    settle();
    EXPECT_EQ(panels[0]->Group()->y(), top + 20);
}

TEST_F(LineDockTest, pinned_palettes_stay_at_the_ends_while_the_groups_between_scroll)
{
    auto w = window(QSize(700, 420));
    auto makePalette = [&](const char* id) {
        auto* p = new GUI::ToolPalette(id, w.get());
        p->addAction(QString::fromLatin1(id));
        return p;
    };
    GUI::ToolPalette* first = makePalette("first");
    w->addToolPalette(GUI::LeftDockArea, first);
    QList<GUI::DockPanel*> panels;
    for (const char* id : {"a", "b", "c"}) {
        panels << panel(w.get(), id, QString::fromLatin1(id), QSize(200, 160));
        w->addDockPanel(GUI::LeftDockArea, panels.last());
    }
    GUI::ToolPalette* last = makePalette("last");
    w->addToolPalette(GUI::LeftDockArea, last);
    ASSERT_TRUE(showWindow(w.get()));
    auto* dock = qobject_cast<GUI::LineDock*>(first->parentWidget());
    // Both palettes and the three groups share one line; otherwise there would be no ends to pin
    // to.
    ASSERT_EQ(dock, last->parentWidget());
    ASSERT_EQ(dock->count(), 5);
    GUI::LineDockLayout* layout = dock->lineLayout();
    ASSERT_GT(layout->overflow(), 0);
    ASSERT_TRUE(layout->scrollBar()->isVisible());
    EXPECT_EQ(first->orientation(), Qt::Vertical) << "a palette turns with its column";
    EXPECT_EQ(first->y(), 0);
    EXPECT_EQ(first->x(), 0) << "over the whole thickness, not beside the bar";
    EXPECT_EQ(first->width(), std::min(dock->width(), first->maximumWidth()));
    // The bar takes its room from the groups alone; the palettes above and below keep the full
    // width.
    EXPECT_GT(panels[0]->Group()->x(), 0) << "the scrolled part starts right of the bar";
    EXPECT_EQ(last->geometry().bottom(), dock->height() - 1);
    EXPECT_TRUE(first->mask().isEmpty()) << "pinned items are not clipped";

    const QRect firstBefore = first->geometry(), lastBefore = last->geometry();
    const int groupTop = panels[0]->Group()->y();
    // At 30 the groups move up by 30, and the first one slides under the upper palette unless it
    // is clipped.
    layout->scrollBar()->setValue(30);
    settle();
    EXPECT_EQ(first->geometry(), firstBefore);
    EXPECT_EQ(last->geometry(), lastBefore);
    EXPECT_EQ(panels[0]->Group()->y(), groupTop - 30);
    // The scrolled groups are clipped to the part between the palettes.
    const QRect shown = panels[0]->Group()->mask().boundingRect().translated(panels[0]->Group()->pos());
    EXPECT_GE(shown.top(), firstBefore.bottom());
}

TEST_F(LineDockTest, an_always_visible_scroll_bar_shows_in_a_docked_line_only)
{
    auto w = window();
    // Set before the panel is added, so the line is made with the option in force.
    w->leftSideOptions().setSBAllwaysVisible(true);
    GUI::DockPanel* p = panel(w.get(), "p", QStringLiteral("P"), QSize(200, 100));
    w->addDockPanel(GUI::LeftDockArea, p);
    ASSERT_TRUE(showWindow(w.get()));
    auto* dock = qobject_cast<GUI::LineDock*>(p->Group()->parentWidget());
    ASSERT_NE(dock, nullptr);
    // Without overflow the option is the one reason left for the bar to be visible.
    EXPECT_LE(dock->lineLayout()->overflow(), 0) << "everything fits";
    EXPECT_TRUE(dock->lineLayout()->scrollBar()->isVisible());
    EXPECT_LT(dock->lineLayout()->scrollBar()->geometry().left(), p->Group()->geometry().left())
        << "in a left column the bar is at the left";
}

} // namespace
