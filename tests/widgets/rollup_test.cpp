// The rollup bar and rollup box: hover pop-out with its skip after a roll-up under the pointer,
// outer buttons, the box's heights, header style sheet, child replacement and the navigator
// that never animates.
#include "EventWaits.h"
#include "WidgetsTestSupport.h"
#include "app/style/Skin.h"
#include "widgets/RollupBar.h"
#include "widgets/RollupBox.h"

#include <QEnterEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace WidgetsTest;
using Tavno::GUI::RollupBar;
using Tavno::GUI::RollupBox;

// Sends the event straight to the widget and returns once it is handled, so the tests do not
// depend on where the real pointer is.
void enter(QWidget* w)
{
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(w->mapToGlobal(QPoint(2, 2))));
    QApplication::sendEvent(w, &e);
}

// The application member comes first because the window needs it. The raw pointers own nothing:
// the bar and both buttons are children of the window and are deleted with it.
struct BarWindow {
    WithApplication app;
    QWidget window;
    QToolButton* outerA = nullptr;
    QToolButton* outerB = nullptr;
    RollupBar* bar = nullptr;
    QWidget* contents = nullptr;

    explicit BarWindow(Qt::ToolBarArea area)
    {
        window.resize(400, 300);
        contents = new QWidget;
        contents->setMinimumSize(120, 80);
        bar = new RollupBar(&window, area, contents);
        // In the right area the bar fills the last 100 of the window's 400 pixels. The outer
        // buttons at x = 200 and 230 stay clear of the bar on either side.
        bar->setGeometry(area == Qt::RightToolBarArea ? 300 : 0, 0, 100, 300);
        outerA = new QToolButton(&window);
        outerB = new QToolButton(&window);
        outerA->move(200, 10);
        outerB->move(230, 10);
        EXPECT_TRUE(showAndWait(&window));
        // The hover test requires an active window before it starts, so the activation is asked
        // for and its events are handled here.
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }
};

TEST(RollupBar, rolled_up_by_its_own_button_the_next_enter_is_swallowed)
{
    BarWindow w(Qt::LeftToolBarArea);
    ASSERT_TRUE(w.window.isActiveWindow());
    QSignalSpy expanded(w.bar, &RollupBar::expandChanged);
    w.bar->rollupButton()->click();
    ASSERT_EQ(expanded.count(), 1);
    EXPECT_FALSE(expanded.at(0).at(0).toBool());
    EXPECT_FALSE(w.contents->isVisible());
    EXPECT_FALSE(w.bar->rollupButton()->icon().isNull()) << "the arrow images exist";

    enter(w.bar); // the pointer was already over the strip
    // The show delay has passed.
    TestSupport::passTimers(250);
    // An enter that was not swallowed would have opened the popup by now. The swallowing is used
    // up by this one enter, and the next one below opens the popup.
    EXPECT_FALSE(w.bar->popupFrame()->isVisible());

    // The popup's 250 ms (a coarse timer: at least 237) come after this mark's 200.
    const TestSupport::TimerMark early(200);
    // Reads the mark at the very moment the popup is shown. After waitUntil returns it would be
    // too late, because the mark could have passed in the meantime even if the popup had opened
    // early.
    struct AtShow : QObject {
        const TestSupport::TimerMark* mark = nullptr;
        bool markPassed = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Show)
                markPassed = mark->passed();
            // Returning false lets the event go on to the popup, so watching it does not change
            // its behaviour.
            return false;
        }
    } atShow;
    atShow.mark = &early;
    // Installed before the enter that starts the delay, so the Show event cannot be missed.
    w.bar->popupFrame()->installEventFilter(&atShow);
    enter(w.bar);
    EXPECT_FALSE(w.bar->popupFrame()->isVisible()) << "the popup waits for its timer";
    ASSERT_TRUE(waitUntil([&] { return w.bar->popupFrame()->isVisible(); }));
    w.bar->popupFrame()->removeEventFilter(&atShow);
    EXPECT_TRUE(atShow.markPassed) << "opened before 250 ms";
    // The contents are one widget that changes its parent: the frame holds them while popped out,
    // the bar while expanded.
    EXPECT_EQ(w.contents->parentWidget(), w.bar->popupFrame());
    // Beside the strip, as high as the strip.
    EXPECT_EQ(w.bar->popupFrame()->geometry().topLeft(), w.bar->mapToGlobal(QPoint(w.bar->width(), 0)));
    EXPECT_EQ(w.bar->popupFrame()->height(), w.bar->height());

    // Expanding while popped out takes the contents back and closes the popup.
    w.bar->setExpanded(true);
    EXPECT_FALSE(w.bar->popupFrame()->isVisible());
    EXPECT_EQ(w.contents->parentWidget(), w.bar);
    EXPECT_TRUE(w.contents->isVisible());
}

TEST(RollupBar, disabling_rollup_expands_the_bar_and_hides_its_button)
{
    BarWindow w(Qt::LeftToolBarArea);
    // Rolled up first, so that the expansion checked below can only come from setEnableRollup.
    w.bar->setExpanded(false);
    ASSERT_FALSE(w.bar->isExpanded());
    w.bar->setEnableRollup(false);
    EXPECT_TRUE(w.bar->isExpanded());
    EXPECT_TRUE(w.bar->rollupButton()->isHidden());
    EXPECT_TRUE(w.contents->isVisible());
}

TEST(RollupBar, with_outer_buttons_the_popup_covers_the_strip)
{
    struct Case {
        Qt::ToolBarArea area;
        bool alignRight;
    };
    for (const Case& c : {Case{Qt::LeftToolBarArea, false}, Case{Qt::RightToolBarArea, true}}) {
        BarWindow w(c.area);
        w.bar->setOuterControl(w.outerA, w.outerB);
        w.bar->setExpanded(false);
        EXPECT_FALSE(w.bar->rollupButton()->isHidden());
        // The two outer buttons take turns: outerA shows while the bar is expanded, outerB while
        // it is rolled up. The click further down swaps them back.
        EXPECT_TRUE(w.outerA->isHidden());
        EXPECT_FALSE(w.outerB->isHidden());
        // Read before showPopup, which moves the contents into the popup and might change their
        // width.
        const int contentsWidth = w.contents->width();
        w.bar->showPopup();
        ASSERT_TRUE(w.bar->popupFrame()->isVisible());
        // On the right side the popup lines up with the strip's right edge and grows to the left.
        // For a strip 100 wide and contents 120 wide the offset is 100 - 120 = -20; on the left
        // side it starts at the strip's own corner.
        const QPoint local(c.alignRight ? w.bar->width() - contentsWidth : 0, 0);
        EXPECT_EQ(w.bar->popupFrame()->pos(), w.bar->mapToGlobal(local)) << c.area;
        EXPECT_EQ(w.bar->popupFrame()->size(), QSize(contentsWidth, w.bar->height())) << c.area;
        w.bar->hidePopup();

        // An outer button toggles the bar too.
        w.outerB->click();
        EXPECT_TRUE(w.bar->isExpanded());
        EXPECT_TRUE(w.bar->rollupButton()->isHidden());
        EXPECT_FALSE(w.outerA->isHidden());
        EXPECT_TRUE(w.outerB->isHidden());
    }
}

TEST(RollupBox, a_new_box_is_a_collapsed_header_with_the_composed_style_sheet)
{
    WithApplication app;
    RollupBox box;
    EXPECT_FALSE(box.isExpanded());
    EXPECT_TRUE(box.isAnimated());
    // Minimum and maximum are equal, which fixes the height at the 18 pixels of the header.
    EXPECT_EQ(box.minimumHeight(), 18);
    EXPECT_EQ(box.maximumHeight(), 18);
    EXPECT_EQ(box.header()->objectName(), QStringLiteral("__RollupHeader__"));
    // Compared as a whole string, so a change in spacing or in the number of decimals fails the
    // test too.
    EXPECT_EQ(box.header()->styleSheet(),
              QStringLiteral("QWidget#__RollupHeader__ { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                             "stop: 0.00 rgb(224,224,224), stop: 0.50 rgb(215,215,215), stop: 1.00 rgb(200,200,200))}"));
    // The box is never shown, so isVisible() would be false for any child. isHidden() tells the
    // button's own state.
    EXPECT_TRUE(box.menuButton()->isHidden());
    EXPECT_FALSE(box.expandButton()->isChecked());
}

TEST(RollupBox, the_header_follows_the_program_style_colours)
{
    ProgramStyle style;
    RollupBox box;
    using namespace Tavno::Style::Skin;
    // The second argument is the colour to use if the style has none for the role. These are the
    // three greys that the plain box shows in the test above.
    const QColor c[] = {getColor(RollupHeaderColor0, QColor(224, 224, 224)),
                        getColor(RollupHeaderColor1, QColor(215, 215, 215)),
                        getColor(RollupHeaderColor2, QColor(200, 200, 200))};
    // Each arg() call fills the lowest place marker left, so the order has to be red, green, blue
    // for one stop after the other.
    const QString expected =
        QStringLiteral("QWidget#__RollupHeader__ { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                       "stop: 0.00 rgb(%1,%2,%3), stop: 0.50 rgb(%4,%5,%6), stop: 1.00 rgb(%7,%8,%9))}")
            .arg(c[0].red()).arg(c[0].green()).arg(c[0].blue())
            .arg(c[1].red()).arg(c[1].green()).arg(c[1].blue())
            .arg(c[2].red()).arg(c[2].green()).arg(c[2].blue());
    EXPECT_EQ(box.header()->styleSheet(), expected);
}

TEST(RollupBox, a_change_of_application_style_rebuilds_the_header)
{
    WithApplication app;
    RollupBox box;
    const QString plain = box.header()->styleSheet();
    {
        // Lives in a block of its own, because its end is what brings the plain look back for the
        // last check.
        ProgramStyle style;
        Tavno::Style::StyleManager::applyStyle(Tavno::Style::StyleManager::createStyle(QStringLiteral("DarkStyle")));
        // The box learns of the new style through events, so they are handled before the header is
        // read.
        QCoreApplication::processEvents();
        using namespace Tavno::Style::Skin;
        const QColor first = getColor(RollupHeaderColor0, QColor(224, 224, 224));
        // If the dark style had the same first colour as the fallback, the checks below would
        // prove nothing, so the test stops here in that case.
        ASSERT_NE(first, QColor(224, 224, 224)) << "the dark palette has header colours of its own";
        EXPECT_NE(box.header()->styleSheet(), plain);
        EXPECT_TRUE(box.header()->styleSheet().contains(
            QStringLiteral("stop: 0.00 rgb(%1,%2,%3)").arg(first.red()).arg(first.green()).arg(first.blue())));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(box.header()->styleSheet(), plain) << "back to the plain look";
}

TEST(RollupBox, a_second_child_replaces_and_deletes_the_first)
{
    WithApplication app;
    RollupBox box;
    // A QPointer turns null when its object is deleted, which makes the deletion visible without
    // touching freed memory.
    QPointer<QLabel> first = new QLabel(QStringLiteral("first"), &box);
    EXPECT_EQ(box.content(), first.data());
    first->setMinimumHeight(40);
    QPointer<QLabel> second = new QLabel(QStringLiteral("second"), &box);
    EXPECT_EQ(box.content(), second.data());
    // An object given to deleteLater() is only deleted when its DeferredDelete event is delivered.
    // The null receiver delivers these events for all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(second.isNull());

    second->setMinimumHeight(50);
    box.setExpanded(true, false);
    // 18 + 50 + 3 + 3 = 74. The first label's minimum of 40 would give 64, so the sum also shows
    // which child is measured.
    EXPECT_EQ(box.maximumHeight(), 18 + 50 + 3 + 3) << "header, content and the holder's margins";
    EXPECT_EQ(box.minimumHeight(), box.maximumHeight());
}

TEST(RollupBox, expanding_animates_unless_a_navigator_is_inside)
{
    WithApplication app;
    RollupBox box;
    auto* content = new QWidget(&box);
    content->setMinimumHeight(60);
    QSignalSpy changed(&box, &RollupBox::expandChanged);
    box.setExpanded(true, true);
    ASSERT_EQ(changed.count(), 1);
    // The second argument of expandChanged tells whether this change is animated; the first is the
    // new state.
    EXPECT_TRUE(changed.at(0).at(1).toBool()) << "animated";
    EXPECT_EQ(box.animation()->state(), QAbstractAnimation::Running);
    // The final height is fixed only once the animation has stopped: 18 + 60 + 6 = 84.
    ASSERT_TRUE(waitUntil([&] { return box.animation()->state() == QAbstractAnimation::Stopped; }));
    EXPECT_EQ(box.maximumHeight(), 18 + 60 + 6);
    EXPECT_EQ(box.animation()->state(), QAbstractAnimation::Stopped);

    // The same state again: no animation, the final height at once.
    box.setExpanded(true, true);
    // The signal is sent even though the state stays the same, but with the animated flag off.
    EXPECT_FALSE(changed.at(1).at(1).toBool());

    RollupBox nav;
    auto* navigator = new QWidget(&nav);
    // The name is set after the widget has become a child, so a check made only when the child is
    // added would miss it. The name has to count when the box is expanded.
    navigator->setObjectName(QStringLiteral("mainNavigator"));
    navigator->setMinimumHeight(60);
    QSignalSpy navChanged(&nav, &RollupBox::expandChanged);
    nav.setExpanded(true, true);
    ASSERT_EQ(navChanged.count(), 1);
    EXPECT_FALSE(navChanged.at(0).at(1).toBool()) << "a navigator never animates";
    EXPECT_NE(nav.animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(nav.maximumHeight(), 18 + 60 + 6);
    EXPECT_FALSE(navigator->isHidden());
    nav.setExpanded(false, true);
    // Collapsing skips the animation as well, so the content is hidden and the height is back at
    // 18 without any wait.
    EXPECT_TRUE(navigator->isHidden());
    EXPECT_EQ(nav.maximumHeight(), 18);
}

TEST(RollupBox, a_header_click_asks_for_the_other_state)
{
    WithApplication app;
    RollupBox box;
    // Without animation the new state and height apply at once and the test needs no waiting.
    box.setAnimated(false);
    QSignalSpy clicked(&box, &RollupBox::expandClicked);
    // The release alone counts as the click; no press is sent before it.
    sendMouse(box.header(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(clicked.count(), 1);
    // The signal carries the state that is asked for, not the current one: true for a collapsed
    // box.
    EXPECT_TRUE(clicked.at(0).at(0).toBool());
    EXPECT_TRUE(box.isExpanded());
    EXPECT_TRUE(box.expandButton()->isChecked());
    // The button goes the same way as the header: it sends expandClicked, which makes the count 2,
    // and toggles the box back.
    box.expandButton()->click();
    EXPECT_FALSE(box.isExpanded());
    EXPECT_EQ(clicked.count(), 2);
}

} // namespace
