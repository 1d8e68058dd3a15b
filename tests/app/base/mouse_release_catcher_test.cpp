// The one-shot hook on the next left-button release, through the application's real event
// dispatch.
#include "app/base/MouseReleaseCatcher.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ReleaseCounter : public QWidget {
public:
    int left = 0;
    int right = 0;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        (event->button() == Qt::LeftButton ? left : right)++;
        event->accept();
    }
};

// Consumes every release, as an unrelated filter of the application might.
class GreedyFilter : public QObject {
public:
    int seen = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        ++seen;
        return true;
    }
};

struct Calls {
    int count = 0;
};

void Count(void* context) { ++static_cast<Calls*>(context)->count; }

class MouseRelease : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "mouse_release_test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }

    void SetUp() override
    {
        reset_mouse_release_catch();
        m_Widget = std::make_unique<ReleaseCounter>();
        m_Widget->resize(100, 100);
        m_Widget->show();
    }

    void release(Qt::MouseButton button)
    {
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(10, 10), button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_Widget.get(), &event);
    }

    std::unique_ptr<ReleaseCounter> m_Widget;
};

TEST_F(MouseRelease, armed_left_release_calls_back_once_and_never_reaches_the_widget)
{
    Calls calls;
    catch_mouse_release(&Count, &calls);
    release(Qt::LeftButton);
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(m_Widget->left, 0);
    // Disarmed: the next release is the widget's.
    release(Qt::LeftButton);
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(m_Widget->left, 1);
}

TEST_F(MouseRelease, second_request_replaces_the_first)
{
    Calls first;
    Calls second;
    catch_mouse_release(&Count, &first);
    catch_mouse_release(&Count, &second);
    release(Qt::LeftButton);
    release(Qt::LeftButton);
    EXPECT_EQ(first.count, 0);
    EXPECT_EQ(second.count, 1);
    EXPECT_EQ(m_Widget->left, 1);
}

TEST_F(MouseRelease, right_release_passes_and_keeps_the_hook_armed)
{
    Calls calls;
    catch_mouse_release(&Count, &calls);
    release(Qt::RightButton);
    EXPECT_EQ(m_Widget->right, 1);
    EXPECT_EQ(calls.count, 0);
    release(Qt::LeftButton);
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(m_Widget->left, 0);
}

TEST_F(MouseRelease, reset_drops_a_pending_request)
{
    Calls calls;
    catch_mouse_release(&Count, &calls);
    reset_mouse_release_catch();
    release(Qt::LeftButton);
    EXPECT_EQ(calls.count, 0);
    EXPECT_EQ(m_Widget->left, 1);
}

TEST_F(MouseRelease, arming_puts_the_hook_before_every_other_filter)
{
    Calls calls;
    // The catcher exists and is installed before the greedy filter.
    catch_mouse_release(&Count, &calls);
    reset_mouse_release_catch();
    GreedyFilter greedy;
    qApp->installEventFilter(&greedy);
    catch_mouse_release(&Count, &calls);
    release(Qt::LeftButton);
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(greedy.seen, 0);
    qApp->removeEventFilter(&greedy);
}

TEST_F(MouseRelease, callback_may_arm_again)
{
    struct Again {
        int count = 0;
        static void Call(void* context)
        {
            auto* self = static_cast<Again*>(context);
            if (++self->count == 1)
                catch_mouse_release(&Again::Call, self);
        }
    } again;
    catch_mouse_release(&Again::Call, &again);
    release(Qt::LeftButton);
    release(Qt::LeftButton);
    release(Qt::LeftButton);
    EXPECT_EQ(again.count, 2);
    EXPECT_EQ(m_Widget->left, 1);
}

} // namespace
