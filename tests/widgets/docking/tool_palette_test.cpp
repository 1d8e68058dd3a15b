// Tool palettes and their layout: entries and their items, spare length for spacers, the
// handle, allowed areas and properties, delayed popups, tearing out by the handle, replacing.
#include "DockingTestSupport.h"

#include "widgets/docking/StyleOptionToolPalette.h"
#include "widgets/docking/ToolPaletteButton.h"
#include "widgets/docking/ToolPaletteLayout.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace DockingTest;

// Fixture for the palette tests. It adds meta type registrations to the base set-up, because a
// QSignalSpy needs a known meta type to store a signal's argument.
class ToolPaletteTest : public DockingTestBase {
protected:
    void SetUp() override
    {
        // GoogleTest calls just the most derived SetUp, so the base one has to be called by hand
        // here.
        DockingTestBase::SetUp();
        // The type is registered under its fully qualified name, though the tests write the
        // shorter GUI::fDockArea.
        qRegisterMetaType<GUI::fDockArea>("Tavno::GUI::fDockArea");
        qRegisterMetaType<Qt::ToolButtonStyle>("Qt::ToolButtonStyle");
        qRegisterMetaType<QAction*>("QAction*");
    }
    // Gives the widget that stands for the action in the row, or null once the action has been
    // removed from the palette.
    static QWidget* widgetOf(GUI::ToolPalette& palette, QAction* action) { return palette.widgetForAction(action); }
};

TEST_F(ToolPaletteTest, a_new_palette_is_a_movable_row_of_the_styles_icon_size)
{
    GUI::ToolPalette palette("tools");
    EXPECT_EQ(palette.IdString(), QStringLiteral("tools"));
    EXPECT_EQ(palette.orientation(), Qt::Horizontal);
    EXPECT_TRUE(palette.isMovable());
    // This size and the margins below are literals, not values read from the style, so a change of
    // the style's metrics has to be carried over here.
    EXPECT_EQ(palette.iconSize(), QSize(27, 27));
    EXPECT_EQ(palette.allowedAreas(), GUI::fDockArea(GUI::AllDockAreas));
    EXPECT_TRUE(palette.toggleViewAction()->isCheckable());
    EXPECT_TRUE(palette.toggleViewAction()->isChecked());
    EXPECT_TRUE(palette.toggleViewAction()->text().isEmpty());
    EXPECT_EQ(palette.contentsMargins(), QMargins(2, 2, 2, 2)) << "the tool bar frame width";
    palette.setWindowTitle(QStringLiteral("Tools"));
    EXPECT_EQ(palette.windowTitle(), QStringLiteral("Tools"));
    // The qualified call reaches QWidget's own title, which the palette hides behind a function of
    // the same name. Code that holds the palette as a plain QWidget pointer therefore reads an
    // empty title.
    EXPECT_TRUE(palette.QWidget::windowTitle().isEmpty()) << "the widget's own title stays unset";
}

TEST_F(ToolPaletteTest, allowed_areas_are_masked_to_the_four_sides_and_announced_once)
{
    GUI::ToolPalette palette("tools");
    // Starting from 3, before the spy exists, makes the next call a real change: the default is
    // already the full set of areas.
    palette.setAllowedAreas(GUI::fDockArea(3));
    QSignalSpy changed(&palette, &GUI::ToolPalette::allowedAreasChanged);
    // 31 is binary 11111 and the mask keeps the low four bits, so 15 is stored.
    palette.setAllowedAreas(GUI::fDockArea(31));
    EXPECT_EQ(int(palette.allowedAreas()), 15);
    EXPECT_EQ(changed.count(), 1);
    // The new value has to be masked before it is compared with the stored one. Comparing the raw
    // 31 with 15 would announce a change again.
    palette.setAllowedAreas(GUI::fDockArea(31));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(palette.isAreaAllowed(GUI::TopDockArea));
}

TEST_F(ToolPaletteTest, an_empty_palette_is_its_margins_and_the_handle)
{
    GUI::ToolPalette palette("tools");
    GUI::ToolPaletteLayout* layout = palette.paletteLayout();
    const int handle = palette.style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, nullptr);
    // With a spacing of 2 and a handle of 9 this is 11 by 0. The palette's own frame margins of 2
    // are not part of the layout's size.
    EXPECT_EQ(layout->minimumSize(), QSize(layout->spacing() + handle, 0));
    EXPECT_EQ(layout->sizeHint(), layout->minimumSize());
    EXPECT_EQ(layout->maximumSize().width(), QWIDGETSIZE_MAX);
    // Without the handle the spacing beside it goes too, so nothing of the 11 pixels is left.
    palette.setMovable(false);
    EXPECT_EQ(layout->minimumSize(), QSize(0, 0));
    EXPECT_EQ(layout->itemAt(0), nullptr);
    // Null for an index out of range is what QLayout's contract asks for; loops that empty a
    // layout by taking items rely on it to stop.
    EXPECT_EQ(layout->takeAt(-1), nullptr);
}

TEST_F(ToolPaletteTest, spacers_share_the_spare_length_and_the_first_item_follows_the_handle)
{
    GUI::ToolPalette palette("tools");
    QAction* first = palette.addSpacer();
    QAction* a = new QAction(QStringLiteral("Alpha"), &palette);
    palette.addAction(a);
    QAction* second = palette.addSpacer();
    GUI::ToolPaletteLayout* layout = palette.paletteLayout();
    ASSERT_EQ(layout->count(), 3);
    EXPECT_TRUE(palette.actions().contains(first)) << "the spacer's action is registered";
    EXPECT_FALSE(palette.ownActions().contains(first)) << "but is not the palette's own";
    EXPECT_TRUE(qobject_cast<QToolButton*>(widgetOf(palette, a)));

    const QSize hint = layout->sizeHint();
    // The layout is given its rectangle directly, so the widgets are placed without showing a
    // window. The 7 pixels beyond the hint are the spare length: the first spacer gets 3 and the
    // second 4, so the odd pixel is not lost.
    layout->setGeometry(QRect(QPoint(0, 0), QSize(hint.width() + 7, hint.height())));
    EXPECT_EQ(widgetOf(palette, first)->width(), 3);
    EXPECT_EQ(widgetOf(palette, second)->width(), 4);
    EXPECT_EQ(widgetOf(palette, first)->x(), 11) << "margins 0, spacing 2, handle 9";
    // The button starts after the handle part of 11, the first spacer's 3 and one spacing of 2,
    // which is 16.
    EXPECT_EQ(widgetOf(palette, a)->x(), 11 + 3 + 2);
}

TEST_F(ToolPaletteTest, a_separator_spans_the_palette_and_turns_with_it)
{
    GUI::ToolPalette palette("tools");
    palette.addAction(QStringLiteral("A"));
    QAction* separator = palette.addSeparator();
    palette.addAction(QStringLiteral("B"));
    GUI::ToolPaletteLayout* layout = palette.paletteLayout();
    const QSize hint = layout->sizeHint();
    // At exactly the hinted size there is no spare length, so the separator's width has to be its
    // plain extent.
    layout->setGeometry(QRect(QPoint(0, 0), hint));
    QWidget* line = widgetOf(palette, separator);
    ASSERT_NE(line, nullptr);
    const int e = palette.style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, nullptr);
    EXPECT_EQ(line->width(), e);
    EXPECT_EQ(line->height(), hint.height()) << "across the whole palette";
    palette.setOrientation(Qt::Vertical);
    // The hint is asked for again because the turn changes it; the one taken above belongs to the
    // horizontal row.
    layout->setGeometry(QRect(QPoint(0, 0), layout->sizeHint()));
    EXPECT_EQ(line->height(), e);
    EXPECT_EQ(line->width(), layout->sizeHint().width());
}

TEST_F(ToolPaletteTest, hidden_and_removed_actions_leave_the_row)
{
    GUI::ToolPalette palette("tools");
    QAction* a = palette.addAction(QStringLiteral("A"));
    QAction* b = palette.addAction(QStringLiteral("B"));
    palette.resize(300, 40);
    ASSERT_TRUE(showWindow(&palette));
    // The pointer is kept across the hiding: the button is hidden, not deleted, and the same one
    // comes back when the action is visible again.
    QWidget* aButton = widgetOf(palette, a);
    a->setVisible(false);
    // Layout changes can arrive as posted events, so positions and visibility are read after these
    // have been handled.
    settle();
    EXPECT_TRUE(aButton->isHidden());
    // 11 is the spacing of 2 and the handle of 9, counted from inside the frame. With a frame of 2
    // the button stands at x 13.
    EXPECT_EQ(widgetOf(palette, b)->x(), palette.contentsRect().left() + 11) << "the next one takes its place";
    a->setVisible(true);
    settle();
    EXPECT_FALSE(aButton->isHidden());
    // Removing takes the action out of the row without deleting it; b is inserted again further
    // down.
    palette.removeAction(b);
    EXPECT_EQ(palette.paletteLayout()->count(), 1);
    EXPECT_EQ(widgetOf(palette, b), nullptr);

    // Out-of-range indexes append; a place before an action the palette does not show appends.
    QAction outside(QStringLiteral("Outside"));
    QAction stranger(QStringLiteral("Stranger"));
    // The row holds just a at this point, so an appended action gets index 1.
    palette.insertAction(&stranger, &outside);
    EXPECT_EQ(palette.paletteLayout()->indexOf(&outside), 1);
    QAction last(QStringLiteral("Last"));
    palette.insertAction(-5, &last);
    EXPECT_EQ(palette.paletteLayout()->indexOf(&last), 2);
    // Outside stands at 1, so b takes that index and pushes outside to 2 and last to 3.
    palette.insertAction(&outside, b);
    EXPECT_EQ(palette.paletteLayout()->indexOf(b), 1);

    // Clearing deletes the palette's own actions and lets the others go.
    QPointer<QAction> own = a;
    // Outside and last live on the stack, so a clear that deleted them as well would destroy them
    // twice. The palette's own actions have to be gone when the call returns, since no events are
    // handled before the check.
    palette.clear();
    EXPECT_EQ(palette.paletteLayout()->count(), 0);
    EXPECT_FALSE(own);
    EXPECT_TRUE(palette.actions().isEmpty());
}

TEST_F(ToolPaletteTest, the_buttons_follow_the_palettes_style_and_icon_size)
{
    GUI::ToolPalette palette("tools");
    QAction* a = palette.addAction(QStringLiteral("A"));
    auto* button = qobject_cast<QToolButton*>(widgetOf(palette, a));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("tavnoShape").toString(), QStringLiteral("ToolType"));
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    QSignalSpy styleChanged(&palette, &GUI::ToolPalette::toolButtonStyleChanged);
    palette.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(styleChanged.count(), 1);
    palette.setIconSize(QSize(16, 16));
    EXPECT_EQ(button->iconSize(), QSize(16, 16));
    // One negative side is enough to refuse the whole size; the valid 16 is not taken over by
    // itself.
    palette.setIconSize(QSize(-1, 16));
    EXPECT_EQ(palette.iconSize(), QSize(16, 16)) << "a negative size is ignored";
    QSignalSpy triggered(&palette, &GUI::ToolPalette::actionTriggered);
    // The click triggers the button's action, and the palette passes that on through its own
    // signal.
    button->click();
    EXPECT_EQ(triggered.count(), 1);
}

// Watches for the next popup menu (polling, also inside the menu's own loop); records where it
// opened and closes it.
struct PopupWatch {
    // A timer still fires inside the nested event loop of an open menu, where the test's own
    // statements are held up.
    QTimer poll;
    bool opened = false;
    // A popup is a top-level window, so this position is in global coordinates and can be compared
    // with mapToGlobal results.
    QPoint at;
    PopupWatch()
    {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                // The position of the first menu seen is kept, even if the timer meets a menu
                // again before the watch goes away.
                if (!opened) {
                    opened = true;
                    at = menu->pos();
                }
                // Closing ends the menu's own loop. Without it a press that opens the menu at once
                // would not return to the test.
                menu->close();
            }
        });
        poll.start(5);
    }
};

TEST_F(ToolPaletteTest, menus_pop_up_after_the_styles_delay_at_once_or_from_a_press)
{
    GUI::ToolPalette palette("tools");
    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    auto* action = new QAction(QStringLiteral("Menu"), &palette);
    action->setMenu(&menu);
    palette.addAction(action);
    palette.move(300, 300);
    ASSERT_TRUE(showWindow(&palette));
    auto* button = qobject_cast<GUI::ToolPaletteButton*>(widgetOf(palette, action));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->hasMenu());
    // The later check for a 400 ms timer rests on this value, so a style with another delay stops
    // the test here.
    ASSERT_EQ(button->style()->styleHint(QStyle::SH_ToolButton_PopupDelay, nullptr, button), 400);

    {
        button->setPopupMode(QToolButton::DelayedPopup);
        PopupWatch watch;
        // In the delayed mode the press returns with the timer running and no menu. The menu comes
        // while the test waits below with the button still held.
        QTest::mousePress(button, Qt::LeftButton);
        EXPECT_TRUE(button->popupDelayRunning());
        EXPECT_TRUE(TestSupport::timerIntervals(button).contains(400)) << "held: opens after the delay";
        EXPECT_FALSE(watch.opened);
        EXPECT_TRUE(WidgetsTest::waitUntil([&] { return watch.opened; }));
        // The button is let go before the next block, which has to begin with a fresh press.
        QTest::mouseRelease(button, Qt::LeftButton);
    }
    {
        PopupWatch watch;
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        // The delay runs out with the button up.
        EXPECT_TRUE(WidgetsTest::waitUntil([&] { return !button->popupDelayRunning(); }));
        // Whatever the end of the delay may have posted is delivered first, so a menu that came
        // late would still be noticed.
        TestSupport::drainPostedEvents();
        EXPECT_FALSE(watch.opened) << "released before the delay: nothing";
    }
    {
        button->setPopupMode(QToolButton::InstantPopup);
        // The watch has to run before the press: the menu opens and is closed again within the
        // mousePress call, so opened is already set when it returns.
        PopupWatch watch;
        QTest::mousePress(button, Qt::LeftButton);
        EXPECT_TRUE(watch.opened) << "at once, during the press";
        QTest::mouseRelease(button, Qt::LeftButton);
    }
    {
        button->setPopupMode(QToolButton::MenuButtonPopup);
        PopupWatch watch;
        // The point (2, 2) is far from the arrow part at the button's side. A plain QToolButton in
        // this mode would open its menu from that arrow part alone.
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        EXPECT_TRUE(watch.opened) << "from a left press anywhere on the button";
        EXPECT_FALSE(button->isDown());
        // The last pixel row plus one is the first row under the button: for a height of 31, row
        // 30 plus 1 gives 31.
        EXPECT_EQ(watch.at, button->mapToGlobal(QPoint(0, button->height() - 1)) + QPoint(0, 1))
            << "below the button";
    }
}

TEST_F(ToolPaletteTest, near_the_screens_edges_the_menu_opens_above_or_to_the_left)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QMenu menu;
    // Six entries make the menu larger than the 40 pixels that the positions below leave to the
    // screen's edge.
    for (int k = 0; k < 6; ++k)
        menu.addAction(QStringLiteral("Entry number %1").arg(k));
    struct Case {
        Qt::Orientation orientation;
        QPoint at;
    };
    // A horizontal palette is put near the bottom and a vertical one near the right edge, so the
    // menu does not fit on its usual side.
    const Case cases[] = {{Qt::Horizontal, QPoint(300, screen.bottom() - 40)},
                          {Qt::Vertical, QPoint(screen.right() - 40, 300)}};
    for (const Case& c : cases) {
        GUI::ToolPalette palette("tools");
        palette.setOrientation(c.orientation);
        auto* action = new QAction(QStringLiteral("M"), &palette);
        action->setMenu(&menu);
        palette.addAction(action);
        palette.move(c.at);
        ASSERT_TRUE(showWindow(&palette));
        auto* button = qobject_cast<GUI::ToolPaletteButton*>(widgetOf(palette, action));
        button->setPopupMode(QToolButton::InstantPopup);
        const QSize m = menu.sizeHint();
        PopupWatch watch;
        QTest::mousePress(button, Qt::LeftButton);
        ASSERT_TRUE(watch.opened);
        // Above, the menu's last row covers the button's first one: for a button at y 900 and a
        // menu 150 high, the top is 900 - 150 + 1 = 751 and the last row 900. To the left, the
        // menu ends one pixel before the button and starts one pixel below its top.
        if (c.orientation == Qt::Horizontal)
            EXPECT_EQ(watch.at, button->mapToGlobal(QPoint(0, -m.height())) + QPoint(0, 1)) << "above";
        else
            EXPECT_EQ(watch.at, button->mapToGlobal(QPoint(-m.width(), 0)) + QPoint(0, 1)) << "to the left";
        QTest::mouseRelease(button, Qt::LeftButton);
    }
}

TEST_F(ToolPaletteTest, a_handle_drag_of_twenty_six_pixels_tears_the_palette_out_turned)
{
    auto w = window(QSize(900, 600));
    auto* palette = new GUI::ToolPalette("tools", w.get());
    for (const char* name : {"A", "B", "C", "D"})
        palette->addAction(QString::fromLatin1(name));
    w->addToolPalette(GUI::TopDockArea, palette);
    ASSERT_TRUE(showWindow(w.get()));
    // Adding the palette to a side makes a line dock its parent, in place of the window given to
    // the constructor.
    auto* line = qobject_cast<GUI::LineDock*>(palette->parentWidget());
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(palette->orientation(), Qt::Horizontal) << "a top row";
    GUI::StyleOptionToolPalette option;
    // The style needs the filled option to find the handle, since its rectangle depends on the
    // orientation.
    palette->initStyleOption(&option);
    EXPECT_EQ(option.dockArea, int(GUI::TopDockArea));
    EXPECT_TRUE(option.state & QStyle::State_Horizontal);

    const QRect handle = palette->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, palette);
    const QPoint press0 = palette->mapToGlobal(handle.center());
    // The palette's position is relative to the line dock, so the line has to map it to global
    // coordinates.
    const QRect before(line->mapToGlobal(palette->pos()), palette->size());
    press(palette, press0);
    EXPECT_TRUE(palette->paletteLayout()->hasPressPoint());
    // The distance is the sum of both offsets, 20 + 5 = 25. One more pixel down makes 26 and tears
    // the palette out, though the straight distance is still under 21.
    dragTo(palette, press0 + QPoint(20, 5));
    EXPECT_EQ(palette->parentWidget(), line) << "25 pixels: nothing";
    const QPoint g = press0 + QPoint(20, 6);
    dragTo(palette, g);
    GUI::FloatingDock* floating = qobject_cast<GUI::FloatingDock*>(palette->parentWidget());
    ASSERT_NE(floating, nullptr);
    EXPECT_FALSE(palette->paletteLayout()->hasPressPoint()) << "the press point is gone";
    EXPECT_EQ(palette->orientation(), Qt::Vertical);
    // Qt keeps a window's opacity in eight bits, so 0.75 reads back as 191/255, about 0.749.
    EXPECT_NEAR(floating->windowOpacity(), 0.75, 0.01);
    // The rectangle moved with the pointer, turned a quarter clockwise about it, one pixel more
    // on every side.
    const QRect moved = before.translated(g - press0);
    // A point right of the pointer ends up below it, and one below ends up to its left. With g at
    // (100, 50) and moved at (90, 40), 200 by 30, the bottom is 69, so the result starts at (81,
    // 40) and is 30 by 200.
    const QRect turned(g.x() + g.y() - moved.bottom(), g.y() + moved.left() - g.x(), moved.height(), moved.width());
    EXPECT_EQ(floating->pos(), turned.topLeft() - QPoint(1, 1));
    // The release goes to the palette, where the drag began, and still has to end the floating
    // dock's move.
    release(palette, g);
    EXPECT_FALSE(floating->isMoving());
}

TEST_F(ToolPaletteTest, a_release_forgets_a_press_on_the_handle)
{
    GUI::ToolPalette palette("tools");
    palette.addAction(QStringLiteral("A"));
    palette.move(300, 300);
    ASSERT_TRUE(showWindow(&palette));
    GUI::StyleOptionToolPalette option;
    palette.initStyleOption(&option);
    EXPECT_EQ(option.dockArea, 0) << "not on a main window's side";
    const QPoint at = palette.mapToGlobal(palette.style()->subElementRect(QStyle::SE_ToolBarHandle, &option, &palette).center());
    press(&palette, at);
    ASSERT_TRUE(palette.paletteLayout()->hasPressPoint());
    release(&palette, at);
    EXPECT_FALSE(palette.paletteLayout()->hasPressPoint());
    // Outside a line dock a drag detaches nothing.
    press(&palette, at);
    // 40 pixels are well past the 26 that tear a palette out of a line dock, so the distance is
    // not what keeps this one in place.
    dragTo(&palette, at + QPoint(40, 0));
    EXPECT_EQ(palette.parentWidget(), nullptr);
}

TEST_F(ToolPaletteTest, replacing_puts_the_incoming_palette_at_the_outgoing_ones_place)
{
    auto w = window(QSize(900, 600));
    auto* a = new GUI::ToolPalette("a", w.get());
    auto* b = new GUI::ToolPalette("b", w.get());
    auto* c = new GUI::ToolPalette("c", w.get());
    for (GUI::ToolPalette* p : {a, b, c})
        p->addAction(QString::fromLatin1(p->IdString().toLatin1()));
    w->addToolPalette(GUI::TopDockArea, a);
    w->addToolPalette(GUI::TopDockArea, b);
    ASSERT_TRUE(showWindow(w.get()));
    auto* line = qobject_cast<GUI::LineDock*>(a->parentWidget());
    // The incoming palette is the first argument and the outgoing one the second. Both are already
    // in this line, so nothing is inserted and a is hidden.
    GUI::Docking::Replace(*b, *a);
    EXPECT_EQ(line->count(), 2) << "the same line: only hidden";
    EXPECT_TRUE(a->isHidden());
    // Shown again so that the next replacement starts from a row with both a and b visible.
    a->show();
    // This time the incoming palette is in no line yet. It is inserted at b's index 1, which moves
    // the hidden b to 2, so the line reads a, c, b.
    GUI::Docking::Replace(*c, *b);
    EXPECT_EQ(line->indexOf(c), 1);
    EXPECT_EQ(line->indexOf(b), 2);
    EXPECT_TRUE(b->isHidden());
    EXPECT_FALSE(c->isHidden());
}

} // namespace
