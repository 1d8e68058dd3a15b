// Document commands that reach the bound image window: clearing guide lines that are only
// shown, the assistant's flags, and the paste centre on the visible part of the image.
#include "WorkSpaceBindingSupport.h"

#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "document/commands/GuideCommands.h"
#include "document/commands/SelectionCommands.h"
#include "view/window/Assistant.h"

#include <cmath>

using namespace BindingTest;
namespace UC = Tavno::Document::UserCommands;

using WorkSpaceCommandsView = WindowFixture;

// The guides are put on the window's assistant alone, never written to the document, so the
// command finds them only by looking at the bound window as well.
TEST_F(WorkSpaceCommandsView, shown_guides_alone_still_make_a_step_and_are_cleared)
{
    Bound b;
    EXPECT_TRUE(WaitValid(*b.ws));
    DV::Assistant* a = b.window->GetAssistantRW();
    ASSERT_NE(a, nullptr);
    a->SetGuidelines({{10.5, Qt::Vertical}, {20.0, Qt::Horizontal}});
    // Counted after the guides are set, so the difference measured below is the command's own
    // step.
    const std::size_t before = b.ws->History().ActiveGroup(b.ws->History().CurrentState())->Entries().size();
    UC::ClearGuidelines(b.ws.get());
    const auto& entries = b.ws->History().ActiveGroup(b.ws->History().CurrentState())->Entries();
    ASSERT_EQ(entries.size(), before + 1);
    EXPECT_EQ(entries.back().undoText, QStringLiteral("Clear Guidelines"));
    EXPECT_TRUE(a->GetGuidelines().empty());
    // Opening the section for writing made it: empty of guide values.
    const auto& section = b.ws->GetDocument()->GetMetaData()->GetSection("/TAVNO");
    // Stops the test here, since the next lines dereference the section.
    ASSERT_TRUE(section);
    EXPECT_FALSE(section->IsExistValue("GuidelinesHorz"));
    EXPECT_FALSE(section->IsExistValue("GuidelinesVert"));
    // Nothing left to clear: no further step.
    UC::ClearGuidelines(b.ws.get());
    EXPECT_EQ(b.ws->History().ActiveGroup(b.ws->History().CurrentState())->Entries().size(), before + 1);
}

TEST_F(WorkSpaceCommandsView, view_commands_set_the_assistant_flags_without_a_step)
{
    Bound b;
    EXPECT_TRUE(WaitValid(*b.ws));
    const DV::Assistant* a = b.window->GetAssistant();
    const auto* state = b.ws->GetDocument().get();
    // On, then off: a setter that did nothing would leave its flag constant and fail one of the
    // two passes, whatever the flag's starting value.
    for (bool on : {true, false}) {
        UC::SetGridEnabled(b.ws.get(), on);
        UC::SetRulersEnabled(b.ws.get(), on);
        UC::SetGuidelinesEnabled(b.ws.get(), on);
        UC::SetSnapEnabled(b.ws.get(), on);
        UC::SetGuidelinesLocked(b.ws.get(), on);
        UC::SetSnapMode(b.ws.get(), on ? 5 : 2);
        EXPECT_EQ(a->GridEnabled(), on);
        EXPECT_EQ(a->RulersEnabled(), on);
        EXPECT_EQ(a->GuidelinesEnabled(), on);
        EXPECT_EQ(a->SnapEnabled(), on);
        EXPECT_EQ(a->GuidelinesLocked(), on);
        EXPECT_EQ(int(a->GetSnapMode()), on ? 5 : 2);
    }
    // The same state object is still current, so none of the twelve calls replaced the document.
    EXPECT_EQ(b.ws->GetDocument().get(), state);
}

TEST_F(WorkSpaceCommandsView, paste_centre_without_selection_is_the_middle_of_the_visible_part)
{
    Bound b(240, 160);
    EXPECT_TRUE(WaitValid(*b.ws));
    // The pivot lies off the image's middle (120, 80), so a centre that ignored the view would
    // miss by 30 and 10 pixels, well beyond the tolerance of 2 below.
    b.window->SetImagePivotZoom(PointT<double>(150, 90), 4.0, false);
    Rest();
    const RectT<double> seen =
        b.master->Viewport2Image(RectT<double>(0, 0, b.master->width(), b.master->height()));
    // Each edge is rounded before the halving, and the integer division drops a half: edges 100.4
    // and 200.6 become 100 and 201, giving 150, where rounding their middle, 150.5, would give
    // 151.
    const int x = int((std::lround(seen.left) + std::lround(seen.right)) / 2);
    const int y = int((std::lround(seen.top) + std::lround(seen.bottom)) / 2);
    b.ws->SetActiveSelection(0);
    const PointT<int> c = UC::PasteCenter(b.ws.get(), 0);
    // 239 and 159 are the last column and row of the 240 x 160 image.
    EXPECT_EQ(c.x, std::min(x, 239));
    EXPECT_EQ(c.y, std::min(y, 159));
    // The expected values above come from the viewport's own mapping; this ties the result to the
    // pivot asked for.
    EXPECT_NEAR(c.x, 150, 2);
    EXPECT_NEAR(c.y, 90, 2);
}
