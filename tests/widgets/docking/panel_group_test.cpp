// Dock panels and tabbed panel groups: widgets, sizes and visibility of a panel; shown tabs, the
// current tab and its moves, the header buttons, minimising, merging groups, and what happens
// when a panel or a group is destroyed.
#include "DockingTestSupport.h"

#include <QAction>
#include <QHoverEvent>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QToolButton>

namespace {

using namespace DockingTest;

// A widget whose own minimum size and minimum size hint are given.
class Sized : public QWidget {
public:
    // The two sizes are kept apart on purpose: the minimum is set on the widget, while the hint is
    // only reported through the override.
    Sized(QSize minimum, QSize minimumHint) : m_Hint(minimumHint) { setMinimumSize(minimum); }
    QSize minimumSizeHint() const override { return m_Hint; }

private:
    QSize m_Hint;
};

// These tests work without a main window: groupOf puts one tabbed group into a line dock shown on
// its own. The panels are created with that line as their parent, so deleting the line deletes
// them too, and the pointers left in the list must not be used after that. Some tests make the
// line vanish by emptying it, which is why it is held by a guarded pointer.
class PanelGroupTest : public DockingTestBase {
protected:
    // A group in a shown line dock of its own, with panels of the given ids.
    GUI::DockPanelGroup* groupOf(std::initializer_list<const char*> ids)
    {
        // A repeated call drops the previous line together with its panels, but leaves their
        // pointers in the list; the caller has to clear it first. On the first call the pointer is
        // null and the delete does nothing.
        delete host;
        host = new GUI::LineDock(GUI::LeftDockArea);
        host->setGeometry(100, 100, 260, 400);
        GUI::DockPanelGroup* group = nullptr;
        for (const char* id : ids) {
            GUI::DockPanel* p = panel(host.data(), id, QString::fromLatin1(id));
            panels.append(p);
            if (!group) {
                group = p->Group();
                host->addWidget(group);
            } else {
                group->addDockPanel(p);
            }
        }
        showWindow(host);
        return group;
    }
    QStringList order(GUI::DockPanelGroup* group)
    {
        QStringList ids;
        // This walks all panels of the group, including those without a shown tab, because count()
        // is not limited to visible ones.
        for (int i = 0; i < group->count(); ++i)
            ids << group->groupLayout()->panelAt(i)->IdString();
        return ids;
    }

    void TearDown() override
    {
        // The guarded pointer is null if the line is already gone, so it is never deleted twice.
        delete host; // unless an emptied line went by itself
        DockingTestBase::TearDown();
    }

    QPointer<GUI::LineDock> host;
    QList<GUI::DockPanel*> panels;
};

TEST_F(PanelGroupTest, a_panel_has_a_widget_a_size_and_a_visibility)
{
    GUI::DockPanel p("p");
    EXPECT_FALSE(p.isVisible()) << "no widget yet";
    EXPECT_TRUE(p.visibleFlag());
    EXPECT_NE(p.Group(), nullptr) << "born in a group of its own";
    EXPECT_EQ(p.Group()->count(), 1);
    EXPECT_EQ(p.sizeHint(), QSize(0, 0));
    p.setSizeHint(QSize(300, 200));
    EXPECT_EQ(p.storedSizeHint(), QSize(0, 0)) << "without a widget a hint is stored as (0, 0)";

    auto* w = new Content(QSize(150, 90));
    // setWidget returns the widget it replaces, here null because there was none.
    EXPECT_EQ(p.setWidget(w), nullptr);
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.Group()->groupLayout()->visibleCount(), 1);
    EXPECT_EQ(p.setWidget(w), nullptr) << "the same widget changes nothing";
    EXPECT_EQ(w->parentWidget(), p.Group());

    w->setMaximumSize(400, 10000);
    p.setSizeHint(QSize(500, 500));
    // The width 500 is cut to the widget's maximum of 400; the height 500 is below 10000 and
    // stays.
    EXPECT_EQ(p.sizeHint(), QSize(400, 500));
    // A negative width removes the stored hint, and the panel then falls back to the widget's
    // present size.
    p.setSizeHint(QSize(-1, 5));
    EXPECT_FALSE(p.hasStoredSizeHint());
    EXPECT_EQ(p.sizeHint(), w->size());

    QWidget* back = p.setWidget(nullptr);
    EXPECT_EQ(back, w);
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_TRUE(w->isHidden());
    EXPECT_FALSE(p.isVisible());
    // The widget was handed back hidden and without a parent, so the test now owns it.
    delete w;

    auto* sized = new Sized(QSize(0, 50), QSize(120, 30));
    p.setWidget(sized);
    // Each dimension takes the larger of minimum and minimum hint: max(0, 120) = 120 and max(50,
    // 30) = 50.
    EXPECT_EQ(p.minimumSize(), QSize(120, 50));
}

TEST_F(PanelGroupTest, a_panel_put_into_another_groups_tabs_leaves_the_group_it_was_in)
{
    GUI::DockPanelGroup* group = groupOf({"a"});
    auto* d = new GUI::DockPanel("d", host.data());
    // The panel's first group is kept in a guarded pointer so that the test can see it emptied and
    // then delete it itself.
    QPointer<GUI::DockPanelGroup> born = d->Group();
    ASSERT_TRUE(born);
    ASSERT_NE(born.data(), group);
    // Index -1 appends, and the return value is the position taken: 1, right after \"a\".
    EXPECT_EQ(group->groupLayout()->insertTab(-1, d), 1);
    EXPECT_EQ(d->Group(), group);
    EXPECT_EQ(born->count(), 0) << "one panel, one group";
    EXPECT_EQ(group->count(), 2);
    // Either one may go first: neither group keeps the other's panel.
    delete d;
    EXPECT_EQ(group->count(), 1);
    // The old group goes after the panel has moved on and died; the group that took the panel must
    // keep \"a\" untouched.
    delete born.data();
    EXPECT_EQ(group->count(), 1);
    EXPECT_EQ(group->groupLayout()->panelAt(0), panels[0]);
}

TEST_F(PanelGroupTest, pinned_title_and_the_toggle_action_follow_the_visible_flag)
{
    GUI::DockPanelGroup* group = groupOf({"a", "b"});
    GUI::DockPanel* a = panels[0];
    a->setPinned(true);
    EXPECT_TRUE(a->isPinned());
    EXPECT_TRUE(group->isPinned());
    a->hide();
    EXPECT_FALSE(a->isPinned()) << "a hidden panel is not pinned";
    // b was never pinned, so hiding the pinned a leaves the group without a shown pinned panel.
    EXPECT_FALSE(group->isPinned());
    EXPECT_FALSE(a->toggleViewAction()->isChecked());
    // The title changes while the panel is hidden. The action takes the new text at once, but the
    // bar has no tab for it until the panel is shown again.
    a->setWindowTitle(QStringLiteral("Renamed"));
    EXPECT_EQ(a->toggleViewAction()->text(), QStringLiteral("Renamed"));
    EXPECT_EQ(group->groupLayout()->tabBar()->tabText(0), QStringLiteral("b")) << "a hidden panel has no tab";
    a->toggleViewAction()->trigger();
    EXPECT_TRUE(a->visibleFlag());
    EXPECT_EQ(group->groupLayout()->tabBar()->tabText(0), QStringLiteral("Renamed")) << "the title comes with the tab";
    a->toggleViewAction()->trigger();
    EXPECT_FALSE(a->visibleFlag());
    EXPECT_EQ(a->toggleViewAction()->isChecked(), a->visibleFlag());
}

TEST_F(PanelGroupTest, a_new_group_is_hidden_and_empty)
{
    GUI::DockPanelGroup group;
    EXPECT_TRUE(group.isHidden());
    EXPECT_EQ(group.count(), 0);
    EXPECT_EQ(group.groupLayout()->visibleCount(), 0);
    EXPECT_EQ(group.currentIndex(), -1);
    EXPECT_EQ(group.allowedAreas(), GUI::fDockArea(GUI::AllDockAreas));
    EXPECT_EQ(group.GetDockType(), GUI::fDockType(GUI::PanelDockType));
    // Taking from an empty group is allowed and gives null; the tab text for a missing index is an
    // empty string.
    EXPECT_EQ(group.groupLayout()->takeAt(0), nullptr);
    EXPECT_EQ(group.removeDockPanel(0), nullptr);
    EXPECT_TRUE(group.tabText(0).isEmpty());
}

TEST_F(PanelGroupTest, one_shown_tab_hides_the_bar_and_two_show_it)
{
    GUI::DockPanelGroup* group = groupOf({"a"});
    GUI::DockPanelGroupLayout* layout = group->groupLayout();
    EXPECT_TRUE(group->isVisible());
    EXPECT_FALSE(layout->tabBar()->isVisible());
    // With this attribute Qt does not deliver mouse events to the bar, so a lone tab cannot catch
    // presses meant for the group. It has to be cleared again once a second tab appears.
    EXPECT_TRUE(layout->tabBar()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(group->currentIndex(), 0);

    GUI::DockPanel* b = panel(host.data(), "b", QStringLiteral("b"));
    group->addDockPanel(b);
    settle();
    EXPECT_TRUE(layout->tabBar()->isVisible());
    EXPECT_FALSE(layout->tabBar()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(group->currentIndex(), 0);

    // A panel without a widget counts but shows no tab until it gets one, then at its place.
    auto* c = new GUI::DockPanel("c", host.data());
    // c takes place 1 among all panels but has no tab yet: count 3, visible 2. Once it has a
    // widget, its tab appears between a and b at visible index 1.
    group->insertDockPanel(1, c);
    EXPECT_EQ(group->count(), 3);
    EXPECT_EQ(layout->visibleCount(), 2);
    c->setWidget(new Content(QSize(100, 50)));
    EXPECT_EQ(layout->visibleCount(), 3);
    EXPECT_EQ(layout->visibleIndexOf(c), 1);
    EXPECT_EQ(group->currentIndex(), 0);

    // Both -1 and an index far past the end append. The second result is 4 although d has no
    // widget and no tab, so the returned position counts all panels and not just the shown tabs.
    EXPECT_EQ(layout->insertTab(-1, new GUI::DockPanel("d", host.data())), 3);
    EXPECT_EQ(layout->insertTab(1000, new GUI::DockPanel("e", host.data())), 4);
}

TEST_F(PanelGroupTest, hiding_tabs_moves_the_current_tab_as_the_bar_chooses)
{
    GUI::DockPanelGroup* group = groupOf({"a", "b", "c"});
    QSignalSpy changed(group, &GUI::DockPanelGroup::currentChanged);
    group->SetCurrentTab(1);
    ASSERT_EQ(changed.count(), 1);
    // takeFirst also empties the spy, so the next count starts from zero.
    EXPECT_EQ(changed.takeFirst().at(0).toInt(), 1);
    QWidget* bWidget = panels[1]->widget();

    panels[1]->hide(); // the current tab
    EXPECT_TRUE(bWidget->isHidden());
    EXPECT_EQ(group->groupLayout()->visibleCount(), 2);
    // The test does not fix which neighbour is chosen; it only demands that group and bar agree on
    // it.
    EXPECT_EQ(group->currentIndex(), group->groupLayout()->tabBar()->currentIndex());
    EXPECT_GE(group->currentIndex(), 0) << "the tab the bar selects becomes current";
    EXPECT_EQ(changed.count(), 1) << "and is announced";
    changed.clear();

    group->SetCurrentTab(panels[2]);
    // Any signal from selecting the tab is discarded, so that the count below covers just the
    // hiding.
    changed.clear();
    ASSERT_EQ(group->currentIndex(), 1);
    // a and c are shown and c is current at index 1. Without a, c slides to index 0; the current
    // panel is the same, so no signal is sent.
    panels[0]->hide(); // left of the current tab
    EXPECT_EQ(group->currentIndex(), 0);
    EXPECT_TRUE(group->isCurrentTab(panels[2]));
    EXPECT_EQ(changed.count(), 0) << "an adjustment is not announced";

    panels[2]->hide();
    EXPECT_TRUE(group->isHidden()) << "no tab left";
    EXPECT_EQ(group->currentIndex(), -1);
}

TEST_F(PanelGroupTest, the_last_panel_leaving_takes_the_group_out_of_its_line)
{
    GUI::DockPanelGroup* group = groupOf({"a"});
    QPointer<GUI::DockPanelGroup> watched = group;
    QPointer<GUI::LineDock> line = host;
    GUI::DockPanel* a = panels[0];
    // After the removal the content widget has no parent, so the test takes ownership of it.
    std::unique_ptr<QWidget> content(a->widget());
    group->removeDockPanel(a);
    EXPECT_EQ(a->Group(), nullptr);
    EXPECT_EQ(content->parentWidget(), nullptr) << "the widget stays the panel's, without parent";
    EXPECT_EQ(host->count(), 0);
    flushDeferredDeletes();
    EXPECT_FALSE(watched);
    // The panel was a child of the line and dies with it, so neither a nor panels[0] may be used
    // from here on.
    EXPECT_FALSE(line) << "the emptied line went too, with the panel it parented";
}

// One reported tab move and the state expected after it; from and to are passed to tabMoved as
// they are.
struct MoveCase {
    int from, to;
    int current; // visible index of "b" before the move
    const char* order;
    int currentAfter;
};

TEST_F(PanelGroupTest, tab_moves_reorder_the_panels_and_the_current_index_goes_the_other_way)
{
    // Both cases start with a, b, d and b current at 1. Moving 2 to 1 gives a, d, b, and the index
    // changes to 2 and still names b. Moving 1 to 0 gives b, a, d, and the index stays at 1.
    const MoveCase cases[] = {
        {2, 1, 1, "a,d,b", 2}, // the neighbour comes onto the dragged tab's place
        {1, 0, 1, "b,a,d", 1}, // the current index stays: now it names a
    };
    for (const MoveCase& c : cases) {
        // The panels of the previous round died with their line, so the stale pointers must go
        // before panels[1] is used again.
        panels.clear();
        GUI::DockPanelGroup* group = groupOf({"a", "b", "d"});
        group->SetCurrentTab(panels[1]);
        ASSERT_EQ(group->currentIndex(), c.current);
        // The slot is called by name with the two indices, as if the bar had reported a move; the
        // bar's own tabs are not moved by the test. The call is direct, so its effect can be
        // checked on the next line.
        QMetaObject::invokeMethod(group->groupLayout(), "tabMoved", Q_ARG(int, c.from), Q_ARG(int, c.to));
        EXPECT_EQ(order(group).join(QLatin1Char(',')), QString::fromLatin1(c.order)) << c.from << c.to;
        EXPECT_EQ(group->currentIndex(), c.currentAfter) << c.from << c.to;
        delete host;
        flushDeferredDeletes();
    }
}

TEST_F(PanelGroupTest, the_header_buttons_follow_the_shown_panels)
{
    GUI::DockPanelGroup* group = groupOf({"a"});
    GUI::DockPanelGroupLayout* layout = group->groupLayout();
    EXPECT_TRUE(layout->closeButton()->isHidden()) << "the panel offers no close button";
    panels[0]->setCloseButtonVisible(true);
    // The layout is invalidated and events are processed, so that the header is laid out with the
    // panel's new setting before it is checked.
    layout->invalidate();
    settle();
    EXPECT_FALSE(layout->closeButton()->isHidden());
    EXPECT_TRUE(layout->closeButton()->isEnabled());
    layout->closeButton()->click();
    EXPECT_FALSE(panels[0]->visibleFlag()) << "closes the single panel";

    // Closing only hid the panel, so show() brings it back for the steps with two tabs.
    panels[0]->show();
    GUI::DockPanel* b = panel(host.data(), "b", QStringLiteral("b"));
    group->addDockPanel(b);
    settle();
    EXPECT_TRUE(layout->closeButton()->isHidden()) << "two tabs: no group close button";

    EXPECT_TRUE(layout->menuButton()->isHidden()) << "no menu";
    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    panels[0]->setMenu(&menu);
    layout->invalidate();
    settle();
    EXPECT_FALSE(layout->menuButton()->isHidden());
    EXPECT_TRUE(layout->menuButton()->isEnabled());

    // Minimising is switched off on both panels, so no shown panel is left that would call for the
    // button.
    for (GUI::DockPanel* p : {panels[0], b})
        p->setMinimizingEnable(false);
    layout->invalidate();
    settle();
    EXPECT_TRUE(layout->minimizeButton()->isHidden());
    group->setMinimized(true);
    EXPECT_FALSE(group->isMinimized()) << "a group that cannot minimise never reports it";

    // With two tabs the valid indices are 0 and 1, so 2 is the first one out of range.
    QMetaObject::invokeMethod(layout, "onCloseTab", Q_ARG(int, layout->visibleCount()));
    EXPECT_EQ(layout->visibleCount(), 2) << "an index past the tabs closes nothing";
}

TEST_F(PanelGroupTest, a_minimised_group_shrinks_to_its_title_row)
{
    GUI::DockPanelGroup* group = groupOf({"a", "b"});
    GUI::DockPanelGroupLayout* layout = group->groupLayout();
    // The title row: the tallest size hint of the shown header buttons and the tab bar.
    int row = layout->tabBar()->sizeHint().height();
    // Hidden buttons are left out because they do not add to the height of the row.
    for (QToolButton* b : {layout->closeButton(), layout->minimizeButton(), layout->menuButton()})
        if (!b->isHidden())
            row = std::max(row, b->sizeHint().height());
    layout->minimizeButton()->click();
    EXPECT_TRUE(group->isMinimized());
    // One pixel above and one below the row: a row of 24, for instance, gives 26.
    EXPECT_EQ(group->maximumHeight(), row + 2) << "margins of one";
    // The maximum height holds right after the click, but the hidden content and the actual height
    // are checked only once pending events have run.
    settle();
    EXPECT_TRUE(panels[0]->widget()->isHidden());
    EXPECT_EQ(group->height(), row + 2);

    layout->minimizeButton()->click();
    EXPECT_FALSE(group->isMinimized());
    // Expanded, the limit is the row, the panel's maximum height and the two margin pixels. A
    // panel without a limit of its own would push the sum past Qt's largest widget size, so it is
    // capped there.
    const int most = std::min(row + panels[0]->maximumSize().height() + 2, QWIDGETSIZE_MAX);
    EXPECT_EQ(group->maximumHeight(), most);

    group->setMinimized(true);
    // The current tab was 0, so this is a real change and not a repeated selection.
    group->SetCurrentTab(1);
    EXPECT_FALSE(group->isMinimized()) << "a new current tab expands the group";
}

TEST_F(PanelGroupTest, a_dragged_width_becomes_the_panels_remembered_width)
{
    GUI::DockPanelGroup* group = groupOf({"a"});
    GUI::DockPanel* a = panels[0];
    a->widget()->setMaximumWidth(200);
    a->setSizeHint(QSize(150, 90));
    const QSize before = a->sizeHint();
    // The resize type marks the next geometry change as a drag of the width by mouse; setGeometry
    // uses the mark once and clears it.
    group->groupLayout()->setResizeType(GUI::WidthResizedByMouse);
    group->groupLayout()->setGeometry(QRect(0, 0, 250, 300));
    // The group is made 250 wide, but the widget allows no more than 200, so 200 is remembered.
    // The height stays at the earlier hint and does not take the new 300.
    EXPECT_EQ(a->storedSizeHint(), QSize(200, before.height())) << "capped at the widget's maximum width";
    EXPECT_EQ(group->groupLayout()->resizeType(), GUI::fResizeByMouseType()) << "consumed";
}

TEST_F(PanelGroupTest, the_menu_opens_under_its_button_within_the_screen)
{
    GUI::DockPanelGroup* group = groupOf({"a"});
    QMenu menu;
    // Four entries make the menu too tall for the 40 pixels that are left below the line's top in
    // the second half of the test.
    for (int k = 0; k < 4; ++k)
        menu.addAction(QStringLiteral("Entry %1").arg(k));
    panels[0]->setMenu(&menu);
    group->groupLayout()->invalidate();
    settle();
    QToolButton* button = group->groupLayout()->menuButton();
    ASSERT_FALSE(button->isHidden());
    button->click();
    ASSERT_TRUE(WidgetsTest::waitUntil([&] { return menu.isVisible(); }));
    EXPECT_EQ(menu.pos(), group->mapToGlobal(QPoint(button->x(), button->y() + button->height())));
    // The menu is closed first, so that the second wait sees a new opening and not the old one.
    menu.close();

    // Near the bottom right of the screen the menu is moved to end at its edges.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() is the last pixel inside, hence the + 1: with a last pixel of 1919 and a
    // width of 260 the line starts at 1660 and ends exactly at the edge.
    host->move(screen.right() - host->width() + 1, screen.bottom() - 40);
    settle();
    button->click();
    ASSERT_TRUE(WidgetsTest::waitUntil([&] { return menu.isVisible(); }));
    EXPECT_EQ(menu.geometry().bottom(), screen.bottom());
    // The right edge is only bounded, since it depends on the button's place and the menu's width,
    // whereas the bottom must touch the screen's edge.
    EXPECT_LE(menu.geometry().right(), screen.right());
    menu.close();
}

TEST_F(PanelGroupTest, merging_keeps_the_order_and_the_current_panel)
{
    GUI::DockPanelGroup* from = groupOf({"a", "b", "c"});
    // The middle panel is made current, so that neither the first nor the last tab could pass the
    // check by default.
    from->SetCurrentTab(panels[1]);
    QPointer<GUI::DockPanelGroup> watched = from;
    GUI::DockPanelGroup into;
    into.addDockPanelGroup(from);
    EXPECT_EQ(order(&into), QStringList({"a", "b", "c"}));
    EXPECT_TRUE(into.isCurrentTab(panels[1]));
    for (GUI::DockPanel* p : panels)
        EXPECT_EQ(p->Group(), &into);
    // Order, current panel and group membership are checked before this, while the old group is
    // still waiting to be deleted.
    flushDeferredDeletes();
    EXPECT_FALSE(watched) << "the emptied group is deleted later";
}

TEST_F(PanelGroupTest, a_destroyed_panel_leaves_and_a_destroyed_group_lets_go)
{
    GUI::DockPanelGroup* group = groupOf({"a", "b"});
    // Deleting a panel outright must remove it from all three places: the group's panels, its
    // visible tabs and the tab bar.
    delete panels[0];
    EXPECT_EQ(group->count(), 1);
    EXPECT_EQ(group->groupLayout()->visibleCount(), 1);
    EXPECT_EQ(group->groupLayout()->tabBar()->count(), 1);

    GUI::DockPanel* b = panels[1];
    // The group is the parent of the content widgets but not of the panels, so the panel outlives
    // it and has to forget both its group and its widget.
    delete group;
    EXPECT_EQ(b->Group(), nullptr);
    EXPECT_EQ(b->widget(), nullptr) << "its widget went with the group";
    EXPECT_EQ(host->count(), 0);
    // Deleting the panel also takes it off its parent's list of children, so deleting the line in
    // TearDown does not reach it again.
    delete b;
}

// Records the status tips a widget receives.
class TipRecorder : public QObject {
public:
    QStringList tips;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::StatusTip)
            tips << static_cast<QStatusTipEvent*>(event)->tip();
        // Returning false lets the event go on to the group, so recording changes nothing in its
        // handling.
        return false;
    }
};

TEST_F(PanelGroupTest, hovering_a_tab_shows_its_panels_status_tip)
{
    GUI::DockPanelGroup* group = groupOf({"a", "b"});
    panels[1]->widget()->setStatusTip(QStringLiteral("The b panel"));
    settle();
    TipRecorder recorder;
    // The filter sits on the group while the hover events go to the bar, so it records the status
    // tips that arrive at the group.
    group->installEventFilter(&recorder);
    Tavno::GUI::TabBar* bar = group->groupLayout()->tabBar();
    // Sends one hover event to the centre of a tab, in the bar's own coordinates and with the same
    // point as old position.
    auto hover = [bar](QEvent::Type type, int tab) {
        const QPoint at = bar->tabRect(tab).center();
        QHoverEvent event(type, at, at);
        QApplication::sendEvent(bar, &event);
    };
    hover(QEvent::HoverMove, 0);
    EXPECT_TRUE(recorder.tips.isEmpty()) << "an empty status tip sends nothing";
    hover(QEvent::HoverEnter, 1);
    hover(QEvent::HoverLeave, 1);
    // Entering tab 1 gives its tip, and leaving it gives an empty one that clears the text. The
    // earlier hover over tab 0 left no entry.
    EXPECT_EQ(recorder.tips, QStringList({QStringLiteral("The b panel"), QString()}));
}

} // namespace
