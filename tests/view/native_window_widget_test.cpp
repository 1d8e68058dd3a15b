// The placeholder that carries a widget above the OpenGL view.
#include "EventWaits.h"
#include "GLTestSupport.h"

#include "view/gpu/NativeWindowWidget.h"

#include <QLabel>

using Tavno::DataView::NativeWindowWidget;

// Checks that the placeholder takes a widget from its parent, carries it and gives it back when it
// is replaced, dropped or when the placeholder is deleted. The first test follows parents and
// sizes without showing anything; the second shows a window with an OpenGL view and asks which
// child lies on top.
TEST(NativeWindowWidget, a_replaced_widget_goes_back_to_its_former_parent)
{
    // The homes are declared before the placeholder and so outlive it; each label ends as a child
    // of its home, which deletes it.
    QWidget home1, home2;
    auto* first = new QLabel(QStringLiteral("first"), &home1);
    auto* second = new QLabel(QStringLiteral("second"), &home2);
    second->resize(260, 30);
    NativeWindowWidget placeholder;
    EXPECT_TRUE(placeholder.isHidden());
    EXPECT_GE(placeholder.minimumWidth(), 200);
    EXPECT_GE(placeholder.minimumHeight(), 24);

    placeholder.setStuff(first);
    EXPECT_NE(first->parentWidget(), &home1);
    placeholder.setStuff(second);
    EXPECT_EQ(first->parentWidget(), &home1);
    // Taking a widget gives the placeholder that widget's size.
    EXPECT_EQ(placeholder.size(), QSize(260, 30));
    placeholder.dropStuff();
    EXPECT_EQ(second->parentWidget(), &home2);
    EXPECT_EQ(placeholder.stuff(), nullptr);
}

TEST(NativeWindowWidget, shown_it_carries_the_widget_over_the_opengl_view)
{
    QWidget window;
    window.resize(400, 300);
    auto* view = new Tavno::GPU::FastViewport(&window);
    view->setGeometry(0, 0, 400, 300);
    auto* placeholder = new NativeWindowWidget(&window);
    QWidget home;
    auto* progress = new QLabel(QStringLiteral("progress"), &home);
    placeholder->setStuff(progress);
    // Once it carries the label, the size flows the other way: the label gets the placeholder's
    // 200x24.
    placeholder->setGeometry(100, 250, 200, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestSupport::kLongWaitMs));
    placeholder->show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return placeholder->host() != nullptr; }));
    TestSupport::drainPostedEvents();
    EXPECT_EQ(window.childAt(150, 260), progress) << "the carried widget lies above the view";
    EXPECT_EQ(progress->size(), QSize(200, 24));
    // The new place spans y from 200 to 223, so the point (150, 210) was outside the old one.
    placeholder->move(100, 200);
    EXPECT_EQ(window.childAt(150, 210), progress) << "it follows the placeholder";

    placeholder->hide();
    EXPECT_EQ(placeholder->host(), nullptr);
    // Deleted while home still exists, so the label has a parent to return to.
    delete placeholder;
    EXPECT_EQ(progress->parentWidget(), &home) << "the carried widget goes home with the placeholder";
}
