// Tool switching in the main window: the modes and the tool each brings back, the pencil
// rotation, pen-size steps and clicking the active tool off.
#include "WindowFixture.h"
#include "app/PluginUI.h"
#include "colour/ProcessingCMM.h"
#include "view/window/WorkSpaceViewLink.h"
#include "widgets/RollupBox.h"

#include <QFrame>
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

TEST_F(WindowTools, without_stored_settings_the_manual_mode_starts_with_the_quick_selection)
{
    EXPECT_FALSE(w().isExpress);
    EXPECT_EQ(activeType(), T::ToolQuickSelection);
    EXPECT_EQ(w().btnManual->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::white));
    EXPECT_EQ(w().btnAuto->palette().color(QPalette::Active, QPalette::ButtonText), QColor(205, 205, 205));
    EXPECT_FALSE(w().btnBluePen->isVisibleTo(&w()));
    EXPECT_TRUE(w().btnQuickBrush->isVisibleTo(&w()));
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
    ASSERT_EQ(activeType(), T::ToolQuickSelection);
    EXPECT_TRUE(w().boxToolParams->isVisibleTo(&w()));
    w().btnQuickBrush->click();
    EXPECT_EQ(activeType(), 0);
    EXPECT_FALSE(w().btnQuickBrush->isChecked());
    EXPECT_FALSE(w().boxToolParams->isVisibleTo(&w()));
    EXPECT_FALSE(w().line_15->isVisibleTo(&w()));
    EXPECT_EQ(w().getCheckedTool(), nullptr);
}

} // namespace
