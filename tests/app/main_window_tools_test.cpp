// Tool switching in the main window: the modes and the tool each brings back, the pencil
// rotation, pen-size steps and clicking the active tool off.
#include "WindowFixture.h"
#include "app/PluginUI.h"
#include "colour/ProcessingCMM.h"
#include "view/window/WorkSpaceViewLink.h"
#include "filters/RefineEdgeUI.h"
#include "view/window/ImageWindow.h"
#include "widgets/RollupBox.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using T = Tavno::DataUtils;

class WindowTools : public ShellTest::WindowFixture {
protected:
    // The type of the current list's active entry, 0 when none; at most one is active.
    int activeType()
    {
        const sToolList& list = w().toolLists[w().isExpress ? 0 : 1];
        int type = 0, count = 0;
        for (int j = 0; j < list.count; ++j)
            if (list.entries[j].active) {
                type = list.entries[j].type;
                ++count;
            }
        return count == 1 ? type : count == 0 ? 0 : -1;
    }

};

TEST_F(WindowTools, without_stored_settings_the_automatic_mode_starts_with_the_keep_pencil)
{
    // Where the start text and the hints tell a new user to begin.
    EXPECT_TRUE(w().isExpress);
    EXPECT_EQ(activeType(), T::ToolKeepPencil);
    EXPECT_EQ(w().btnAuto->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::white));
    EXPECT_EQ(w().btnManual->palette().color(QPalette::Active, QPalette::ButtonText), QColor(205, 205, 205));
    EXPECT_TRUE(w().btnBluePen->isVisibleTo(&w()));
    EXPECT_FALSE(w().btnQuickBrush->isVisibleTo(&w()));
    // The manual mode keeps its own first tool.
    w().btnManual->click();
    EXPECT_EQ(activeType(), T::ToolQuickSelection);
}

TEST_F(WindowTools, each_mode_comes_back_with_its_pencil_and_size)
{
    w().btnAuto->click();
    ASSERT_TRUE(w().isExpress);
    w().btnRedPen->click();
    ASSERT_EQ(activeType(), T::ToolDropPencil);
    w().strokeTool.setPenSize(37);
    w().btnManual->click();
    EXPECT_EQ(activeType(), T::ToolQuickSelection);
    w().btnAuto->click();
    EXPECT_EQ(activeType(), T::ToolDropPencil);
    EXPECT_EQ(w().strokeTool.PenSize(), 37);
    EXPECT_TRUE(w().btnRedPen->isChecked());
}

TEST_F(WindowTools, the_next_pen_goes_keep_drop_transition_and_from_anything_else_to_keep)
{
    w().btnAuto->click();
    w().btnErasePen->click();
    ASSERT_EQ(activeType(), T::ToolStrokeEraser);
    for (const int expected : {T::ToolKeepPencil, T::ToolDropPencil, T::ToolTransitionPencil, T::ToolKeepPencil}) {
        w().RotatePens1();
        EXPECT_EQ(activeType(), expected);
    }
}

TEST_F(WindowTools, pen_size_steps_land_on_multiples_of_five_within_the_tools_limits)
{
    w().btnAuto->click();
    w().ToggleToolForce(T::ToolKeepPencil);
    ASSERT_EQ(activeType(), T::ToolKeepPencil);
    struct Case {
        int from, step, expected;
    };
    // The keep pencil's maximum is 100.
    const Case cases[] = {{13, 5, 15}, {13, -5, 5}, {98, 5, 100}, {3, -5, 1}, {100, 5, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " by " << c.step);
        w().strokeTool.setPenSize(c.from);
        ASSERT_EQ(w().strokeTool.PenSize(), c.from);
        c.step > 0 ? w().hotBrushInc() : w().hotBrushDec();
        EXPECT_EQ(w().strokeTool.PenSize(), c.expected);
    }
}

TEST_F(WindowTools, clicking_the_active_tool_again_leaves_none_and_hides_its_panel)
{
    w().btnManual->click();
    ASSERT_EQ(activeType(), T::ToolQuickSelection);
    EXPECT_TRUE(w().boxToolParams->isVisibleTo(&w()));
    w().btnQuickBrush->click();
    EXPECT_EQ(activeType(), 0);
    EXPECT_FALSE(w().btnQuickBrush->isChecked());
    EXPECT_FALSE(w().boxToolParams->isVisibleTo(&w()));
    EXPECT_FALSE(w().line_15->isVisibleTo(&w()));
    EXPECT_EQ(w().getCheckedTool(), nullptr);
}

// What the hint places show, as plain text.
QString hintShown(PluginUI& window)
{
    return window.PLtextInfo->toPlainText();
}

TEST_F(WindowTools, with_no_tool_chosen_the_image_shows_a_forbidden_cursor_and_a_press_says_why)
{
    QTemporaryDir dir;
    ASSERT_TRUE(openHalfPicture(dir.path(), 120, 90));
    QWidget* viewport = w().mainView->MasterViewport();
    ASSERT_TRUE(viewport);
    const auto forbidden = [&] {
        return viewport->testAttribute(Qt::WA_SetCursor) && viewport->cursor().shape() == Qt::ForbiddenCursor;
    };
    ASSERT_EQ(activeType(), T::ToolKeepPencil);
    EXPECT_FALSE(forbidden());

    // The keep pencil clicked off: nothing would take a stroke.
    w().btnBluePen->click();
    ASSERT_EQ(activeType(), 0);
    EXPECT_TRUE(forbidden());
    const QString before = hintShown(w());
    const auto* document = w().workSpace.GetDocument().get();
    const QPoint at = viewport->rect().center();
    QTest::mouseMove(viewport, at);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    EXPECT_NE(hintShown(w()), before);
    EXPECT_TRUE(hintShown(w()).startsWith(QStringLiteral("No tool chosen"))) << hintShown(w()).toStdString();
    EXPECT_TRUE(w().PLtextInfo2->toPlainText().startsWith(QStringLiteral("No tool chosen")));
    EXPECT_EQ(w().workSpace.GetDocument().get(), document);

    // A filter panel holds the window: its own cursor, no sign; closing it brings the sign back.
    w().btnRefine->click();
    ASSERT_TRUE(w().refineEdgePanel);
    EXPECT_FALSE(forbidden());
    w().refineEdgePanel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(forbidden());

    // A tool chosen again finds the viewport's own cursor, and gives it back without the sign.
    w().btnBluePen->click();
    ASSERT_EQ(activeType(), T::ToolKeepPencil);
    EXPECT_FALSE(forbidden());
    w().btnManual->click();
    EXPECT_FALSE(forbidden());
}

TEST_F(WindowTools, without_an_image_no_tool_shows_no_sign)
{
    w().btnBluePen->click();
    ASSERT_EQ(activeType(), 0);
    EXPECT_FALSE(w().mainView->NoToolCursorShown());
}

TEST_F(WindowTools, a_magic_brush_stroke_without_colors_says_to_add_colors_first)
{
    QTemporaryDir dir;
    ASSERT_TRUE(openHalfPicture(dir.path(), 120, 90));
    w().btnManual->click();
    w().ToggleToolForce(T::ToolMagicBrush);
    ASSERT_EQ(w().mainView->Tool(), &w().brushTool);
    ASSERT_TRUE(w().dataUtils.keepColors.isEmpty() && w().dataUtils.dropColors.isEmpty());
    QWidget* viewport = w().mainView->MasterViewport();
    // A click on the image. The tool's worker reports the stroke's begin and end; a working
    // brush edits the work space in between, which makes it busy and then idle again.
    const auto stroke = [&] {
        const QPoint at = viewport->rect().center();
        QTest::mouseMove(viewport, at);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    };
    stroke();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return hintShown(w()).startsWith(QStringLiteral("Magic Brush needs colors")); }))
        << hintShown(w()).toStdString();

    // With a colour to keep the brush works, and the hint is not repeated.
    w().PLtextInfo->clear();
    w().ListAdd(true, QColor(30, 60, 200));
    ASSERT_FALSE(w().dataUtils.keepColors.isEmpty());
    QSignalSpy busy(&w().workSpace, &Tavno::Document::WorkSpace::WorkSpaceBusyChanged);
    stroke();
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return busy.count() >= 2 && w().workSpace.BusyMode() == Tavno::Document::bmNone; }));
    ASSERT_TRUE(TestSupport::waitForQueued());
    EXPECT_FALSE(hintShown(w()).contains(QStringLiteral("Magic Brush needs colors")));
}

} // namespace
