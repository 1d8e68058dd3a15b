// Floating docks: the sizing border and the header, moving and resizing with the mouse, the
// kinds they carry, sizing to their content, and the events they pass to their parent.
#include "DockingTestSupport.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QPointer>
#include <QStatusTipEvent>

namespace {

using namespace DockingTest;

class FloatingDockTest : public DockingTestBase {
protected:
    void TearDown() override
    {
        delete floating;
        DockingTestBase::TearDown();
    }
    // A floating dock of the given size with one group of one panel per id.
    GUI::FloatingDock* make(QSize size, std::initializer_list<const char*> ids, QWidget* parent = nullptr)
    {
        floating = new GUI::FloatingDock(parent);
        for (const char* id : ids)
            floating->addWidget(panel(floating, id, QString::fromLatin1(id), QSize(160, 100))->Group());
        floating->setGeometry(QRect(QPoint(400, 300), size));
        showWindow(floating);
        floating->setGeometry(QRect(QPoint(400, 300), size));
        settle();
        return floating;
    }

    QPointer<GUI::FloatingDock> floating;
};

struct BorderCase {
    QPoint at;
    int sides;
    Qt::CursorShape cursor;
};

TEST_F(FloatingDockTest, the_sizing_border_has_corner_triangles_and_five_pixel_edges)
{
    GUI::FloatingDock* dock = make(QSize(200, 300), {"a"});
    ASSERT_EQ(dock->frameWidth(), 1);
    // The dock sizes itself to its content; the far edges are taken from what it is.
    const int r = dock->width() - 1, b = dock->height() - 1;
    ASSERT_GT(b, 60);
    const BorderCase cases[] = {
        {{0, 0}, 3, Qt::SizeFDiagCursor},          // left and top
        {{11, 0}, 2, Qt::SizeVerCursor},           // x + y = 11: only the top
        {{4, 50}, 1, Qt::SizeHorCursor},           // the left band is five pixels wide
        {{5, 50}, 0, Qt::ArrowCursor},
        {{r, 0}, 6, Qt::SizeBDiagCursor},          // top and right
        {{0, b}, 9, Qt::SizeBDiagCursor},          // left and bottom
        {{r - 4, b - 4}, 12, Qt::SizeFDiagCursor}, // right and bottom: 4 + 4 <= 10
        {{100, b - 4}, 8, Qt::SizeVerCursor},
        {{100, b - 5}, 0, Qt::ArrowCursor},
        {{r + 1, 50}, 0, Qt::ArrowCursor},         // outside
    };
    for (const BorderCase& c : cases) {
        EXPECT_EQ(int(dock->inSizingBorder(c.at)), c.sides) << c.at.x() << "," << c.at.y();
        dock->changeCursorShape(dock->inSizingBorder(c.at));
        EXPECT_EQ(dock->cursor().shape(), c.cursor) << c.at.x() << "," << c.at.y();
    }
    EXPECT_FALSE(dock->changeCursorShape(GUI::FloatingDock::fResizeSide())) << "unchanged";
}

TEST_F(FloatingDockTest, the_header_is_the_top_seventeen_rows_of_the_contents)
{
    GUI::FloatingDock* dock = make(QSize(200, 300), {"a"});
    const int top = dock->contentsRect().top();
    EXPECT_TRUE(dock->inHeader(QPoint(50, top + 16)));
    EXPECT_FALSE(dock->inHeader(QPoint(50, top + 17)));
    EXPECT_FALSE(dock->inHeader(QPoint(0, top + 5))) << "the frame is not the header";
}

TEST_F(FloatingDockTest, a_header_drag_moves_it_translucent_and_a_release_without_target_leaves_it)
{
    GUI::FloatingDock* dock = make(QSize(200, 300), {"a"});
    const QPoint start = dock->mapToGlobal(QPoint(60, 8));
    const QPoint origin = dock->pos();
    press(dock, start);
    EXPECT_TRUE(dock->isMoving());
    EXPECT_NEAR(dock->windowOpacity(), 0.75, 0.01);
    const QPoint to = start + QPoint(150, 40);
    dragTo(dock, to);
    EXPECT_EQ(dock->pos(), origin + QPoint(150, 40));
    release(dock, to);
    settle();
    EXPECT_FALSE(dock->isMoving());
    EXPECT_EQ(dock->windowOpacity(), 1.0);
    EXPECT_EQ(dock->pos(), origin + QPoint(150, 40)) << "no target: it stays where it was dropped";
    EXPECT_TRUE(dock->isVisible());
}

TEST_F(FloatingDockTest, a_press_on_the_first_items_top_strip_moves_the_window)
{
    GUI::FloatingDock* dock = make(QSize(200, 300), {"a", "b"});
    QWidget* first = dock->widgetAt(0);
    QWidget* second = dock->widgetAt(1);
    const QPoint origin = dock->pos();
    const QPoint start = first->mapToGlobal(QPoint(first->width() / 2, 6));
    press(first, start);
    EXPECT_TRUE(dock->isMoving());
    dragTo(first, start + QPoint(30, 30)); // the grab stays with the item
    EXPECT_EQ(dock->pos(), origin + QPoint(30, 30));
    release(first, start + QPoint(30, 30));
    EXPECT_FALSE(dock->isMoving());
    EXPECT_EQ(dock->windowOpacity(), 1.0);

    // Only the first item is filtered.
    press(second, second->mapToGlobal(QPoint(second->width() / 2, 6)));
    EXPECT_FALSE(dock->isMoving());
    release(second, second->mapToGlobal(QPoint(second->width() / 2, 6)));
}

TEST_F(FloatingDockTest, the_left_edge_stops_at_the_minimum_width_with_the_cursor_on_it)
{
    GUI::FloatingDock* dock = make(QSize(260, 300), {"a"});
    const int least = dock->minimumWidth();
    ASSERT_LT(least, 200);
    const QRect before = dock->geometry();
    const QPoint start = dock->mapToGlobal(QPoint(1, dock->height() / 2));
    press(dock, start);
    ASSERT_EQ(int(dock->resizeSides()), int(GUI::FloatingDock::ResizeLeft));
    const QPoint far = start + QPoint(400, 0);
    QCursor::setPos(far);
    dragTo(dock, far);
    EXPECT_EQ(dock->width(), least);
    EXPECT_EQ(dock->geometry().right(), before.right()) << "the right edge stays";
    const QPoint edge(start.x() + (before.width() - least), start.y());
    EXPECT_TRUE(WidgetsTest::waitUntil([&] { return QCursor::pos() == edge; }))
        << "the cursor is put back on the edge: " << QCursor::pos().x() << " " << edge.x();
    release(dock, edge);
    EXPECT_EQ(int(dock->resizeSides()), 0);

    // The bottom edge: the height follows.
    const QPoint bottom = dock->mapToGlobal(QPoint(dock->width() / 2, dock->height() - 2));
    press(dock, bottom);
    ASSERT_EQ(int(dock->resizeSides()), int(GUI::FloatingDock::ResizeBottom));
    const int height = dock->height();
    dragTo(dock, bottom + QPoint(0, 30));
    EXPECT_EQ(dock->height(), std::min(height + 30, dock->maximumHeight()));
    release(dock, bottom + QPoint(0, 30));
}

TEST_F(FloatingDockTest, its_top_edge_changes_the_first_item_and_its_bottom_edge_the_last)
{
    GUI::FloatingDock* dock = make(QSize(220, 300), {"a", "b"});
    QWidget* first = dock->widgetAt(0);
    QWidget* second = dock->widgetAt(1);
    const int firstHeight = first->height(), secondHeight = second->height();
    const QPoint top = dock->mapToGlobal(QPoint(dock->width() / 2, 1));
    press(dock, top);
    ASSERT_EQ(int(dock->resizeSides()), int(GUI::FloatingDock::ResizeTop));
    dragTo(dock, top - QPoint(0, 40));
    release(dock, top - QPoint(0, 40));
    settle();
    EXPECT_EQ(first->height(), firstHeight + 40);
    EXPECT_EQ(second->height(), secondHeight);

    const QPoint bottom = dock->mapToGlobal(QPoint(dock->width() / 2, dock->height() - 2));
    press(dock, bottom);
    ASSERT_EQ(int(dock->resizeSides()), int(GUI::FloatingDock::ResizeBottom));
    dragTo(dock, bottom + QPoint(0, 30));
    release(dock, bottom + QPoint(0, 30));
    settle();
    EXPECT_EQ(first->height(), firstHeight + 40);
    EXPECT_EQ(second->height(), secondHeight + 30);
}

TEST_F(FloatingDockTest, it_carries_a_single_group_as_a_panel_too)
{
    EXPECT_EQ(int(make(QSize(200, 300), {"a"})->draggedType()), 3);
    delete floating;
    EXPECT_EQ(int(make(QSize(200, 300), {"a", "b"})->draggedType()), 2);
    delete floating;
    floating = new GUI::FloatingDock;
    auto* palette = new GUI::ToolPalette("t");
    palette->addAction(QStringLiteral("A"));
    floating->addWidget(palette);
    EXPECT_EQ(int(floating->draggedType()), 4);
}

TEST_F(FloatingDockTest, it_sizes_itself_to_its_content_within_nine_tenths_of_the_screen)
{
    GUI::FloatingDock* dock = make(QSize(200, 300), {"a"});
    dock->hide();
    const QSize hiddenSize = dock->size();
    QMetaObject::invokeMethod(dock, "adjustSize");
    EXPECT_EQ(dock->size(), hiddenSize) << "a hidden dock is left alone";
    dock->show();
    settle();

    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    GUI::DockPanel* tall = panel(dock, "tall", QStringLiteral("Tall"));
    tall->setSizeHint(QSize(160, 2 * screenHeight));
    dock->addWidget(tall->Group());
    settle();
    QMetaObject::invokeMethod(dock, "adjustSize");
    EXPECT_EQ(dock->height(), std::max(9 * screenHeight / 10, dock->minimumHeight()));
    EXPECT_LE(dock->height(), 9 * screenHeight / 10 + 1);
}

// Counts the events of one type a widget receives.
class EventCounter : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : m_Type(type) {}
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_Type)
            ++count;
        return false;
    }

private:
    QEvent::Type m_Type;
};

TEST_F(FloatingDockTest, context_menus_and_status_tips_reach_the_parent_and_right_presses_stop_here)
{
    auto w = window();
    ASSERT_TRUE(showWindow(w.get()));
    GUI::FloatingDock* dock = make(QSize(200, 300), {"a"}, w.get());
    EventCounter menus(QEvent::ContextMenu), tips(QEvent::StatusTip);
    w->installEventFilter(&menus);
    w->installEventFilter(&tips);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10));
    QApplication::sendEvent(dock, &menu);
    QStatusTipEvent tip(QStringLiteral("tip"));
    QApplication::sendEvent(dock, &tip);
    EXPECT_EQ(menus.count, 1);
    EXPECT_EQ(tips.count, 1);

    QMouseEvent right(QEvent::MouseButtonPress, QPointF(60, 8), QPointF(dock->mapToGlobal(QPoint(60, 8))),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(dock, &right);
    EXPECT_TRUE(right.isAccepted()) << "consumed";
    EXPECT_FALSE(dock->isMoving());
    delete floating;
}

} // namespace
