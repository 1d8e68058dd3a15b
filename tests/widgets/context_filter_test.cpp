// The context panel's filter: the deciding keys, one decision per showing through keys or
// hiding, deactivation, dragging, its frame and the status tips passed to the window behind.
#include "WidgetsTestSupport.h"
#include "widgets/ContextUiEvent.h"

#include <QSignalSpy>
#include <QStatusTipEvent>

#include <gtest/gtest.h>

namespace {

using namespace WidgetsTest;
using Tavno::GUI::ContextUiEvent;

// Sets up a panel with the filter installed and a second widget as the window behind it. The
// application guard is declared before the widgets, so it is built before them and destroyed after
// them, as Qt requires for widgets.
class ContextFilter : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        filter = new ContextUiEvent(&behind);
        panel.installEventFilter(filter);
        panel.resize(120, 60);
    }

    // Sends a key press; returns whether the panel's own handling saw it.
    bool press(int key, Qt::KeyboardModifiers modifiers)
    {
        // Calls the filter directly, so the panel need not be shown or focused. A filter returns
        // true to stop an event, hence the negation: true here means the key went through.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return !filter->eventFilter(&panel, &event);
    }

    WithApplication app;
    QWidget behind;
    QWidget panel;
    ContextUiEvent* filter = nullptr;
};

// The modifiers must match exactly, apart from the keypad flag that the keypad's Enter carries.
// Ctrl+Period rejects like Escape, but with Shift added it passes.
TEST_F(ContextFilter, deciding_keys_report_once_and_others_pass)
{
    EXPECT_FALSE(filter->done);
    EXPECT_FALSE(filter->movable);
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int decision; // -1 passes
    };
    for (const Case& c : {Case{Qt::Key_Escape, Qt::NoModifier, 0}, Case{Qt::Key_Return, Qt::NoModifier, 1},
                          Case{Qt::Key_Enter, Qt::NoModifier, 1}, Case{Qt::Key_Enter, Qt::KeypadModifier, 1},
                          Case{Qt::Key_Period, Qt::ControlModifier, 0}, Case{Qt::Key_Return, Qt::ShiftModifier, -1},
                          Case{Qt::Key_Escape, Qt::AltModifier, -1}, Case{Qt::Key_A, Qt::NoModifier, -1},
                          Case{Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier, -1},
                          Case{Qt::Key_Period, Qt::NoModifier, -1}}) {
        // A deciding key leaves done set, so without this reset the later cases that pass would
        // fail their check that done is false.
        filter->done = false;
        QSignalSpy decisions(filter, &ContextUiEvent::accept);
        const bool passed = press(c.key, c.modifiers);
        if (c.decision < 0) {
            EXPECT_TRUE(passed) << c.key;
            EXPECT_EQ(decisions.count(), 0) << c.key;
            EXPECT_FALSE(filter->done);
        } else {
            EXPECT_FALSE(passed) << c.key;
            ASSERT_EQ(decisions.count(), 1) << c.key;
            EXPECT_EQ(decisions.at(0).at(0).toBool(), c.decision == 1) << c.key;
            EXPECT_TRUE(filter->done);
        }
    }
}

// Escape reports false and sets done, so the hide that follows adds nothing. With done cleared and
// the panel shown again, hiding without a key counts as acceptance and reports true, which makes
// two reports in all.
TEST_F(ContextFilter, hiding_applies_once_and_not_after_a_key_decision)
{
    QSignalSpy decisions(filter, &ContextUiEvent::accept);
    ASSERT_TRUE(showAndWait(&panel));
    QTest::keyClick(&panel, Qt::Key_Escape);
    panel.hide();
    ASSERT_EQ(decisions.count(), 1);
    EXPECT_FALSE(decisions.at(0).at(0).toBool());

    filter->done = false;
    ASSERT_TRUE(showAndWait(&panel));
    panel.hide();
    ASSERT_EQ(decisions.count(), 2);
    EXPECT_TRUE(decisions.at(1).at(0).toBool());
}

TEST_F(ContextFilter, losing_activation_applies_whenever_the_panel_is_visible)
{
    QSignalSpy decisions(filter, &ContextUiEvent::accept);
    QEvent deactivate(QEvent::WindowDeactivate);
    filter->eventFilter(&panel, &deactivate);
    EXPECT_EQ(decisions.count(), 0) << "a hidden panel";
    ASSERT_TRUE(showAndWait(&panel));
    // Here done does not hold the report back, unlike in the hiding case: what decides is that the
    // panel is visible. The same event sent to the hidden panel gave nothing.
    filter->done = true;
    filter->eventFilter(&panel, &deactivate);
    ASSERT_EQ(decisions.count(), 1) << "whatever done was";
    EXPECT_TRUE(decisions.at(0).at(0).toBool());
}

TEST_F(ContextFilter, movable_panel_follows_the_left_button)
{
    ASSERT_TRUE(showAndWait(&panel));
    panel.move(100, 100);
    // Read back after the move because a window system may place the panel elsewhere; the later
    // checks are relative to this point.
    const QPoint start = panel.pos();
    sendMouse(&panel, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    dragTo(&panel, QPoint(30, 25));
    EXPECT_EQ(panel.pos(), start) << "not movable";
    sendMouse(&panel, QEvent::MouseButtonRelease, QPoint(30, 25), Qt::LeftButton, Qt::NoButton);

    filter->movable = true;
    // The global position is taken once, before the panel moves. Mapping local points again later
    // would include the panel's own shift, so the events carry fixed global points: from the press
    // to the move is (20, 15), and the panel must shift by just that.
    const QPoint globalPress = panel.mapToGlobal(QPoint(10, 10));
    QMouseEvent pressEvent(QEvent::MouseButtonPress, QPoint(10, 10), globalPress, Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
    QApplication::sendEvent(&panel, &pressEvent);
    QMouseEvent moveEvent(QEvent::MouseMove, QPoint(30, 25), globalPress + QPoint(20, 15), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(&panel, &moveEvent);
    EXPECT_EQ(panel.pos(), start + QPoint(20, 15));
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(30, 25), globalPress + QPoint(20, 15), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&panel, &release);
    // The pointer goes on to (60, 60) from the press with no button down; a panel that had missed
    // the release would follow it.
    QMouseEvent after(QEvent::MouseMove, QPoint(50, 50), globalPress + QPoint(60, 60), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&panel, &after);
    EXPECT_EQ(panel.pos(), start + QPoint(20, 15)) << "released";
}

// Catches the status tips that reach a widget.
struct TipCatcher : QObject {
    QStringList tips;
    bool spontaneous = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::StatusTip) {
            tips.append(static_cast<QStatusTipEvent*>(event)->tip());
            spontaneous = spontaneous || event->spontaneous();
        }
        // Returning false lets the event go on, so catching a tip does not change how it is
        // handled.
        return false;
    }
};

TEST_F(ContextFilter, status_tips_reach_the_window_behind_and_a_self_parent_does_not_loop)
{
    TipCatcher catcher;
    behind.installEventFilter(&catcher);
    QStatusTipEvent tip(QStringLiteral("Brush size"));
    QApplication::sendEvent(&panel, &tip);
    EXPECT_EQ(catcher.tips, QStringList{QStringLiteral("Brush size")});
    // The tip passed on is one the program sends, so it must not be marked as coming from the
    // window system.
    EXPECT_FALSE(catcher.spontaneous);

    // The widget is both the filtered panel and the window behind. Passing the tip on would bring
    // it back into the same filter without end, so getting past sendEvent is the whole check.
    QWidget alone;
    auto* own = new ContextUiEvent(&alone);
    alone.installEventFilter(own);
    QStatusTipEvent again(QStringLiteral("x"));
    QApplication::sendEvent(&alone, &again);
    SUCCEED() << "no endless forwarding";
}

TEST_F(ContextFilter, panel_is_framed_by_the_style_menu_frame)
{
    QWidget plain;
    plain.resize(120, 60);
    ASSERT_TRUE(showAndWait(&plain));
    ASSERT_TRUE(showAndWait(&panel));
    // Both widgets are 120 by 60, so the same pixels can be compared: (0, 30) is half-way down the
    // left edge, where only the panel has a frame, and (60, 30) is the centre, which the frame
    // must leave alone.
    const QImage framed = panel.grab().toImage();
    const QImage bare = plain.grab().toImage();
    EXPECT_NE(framed.pixel(0, 30), bare.pixel(0, 30)) << "the frame on the left edge";
    EXPECT_EQ(framed.pixel(60, 30), bare.pixel(60, 30)) << "the inside is the panel's own";
}

} // namespace
