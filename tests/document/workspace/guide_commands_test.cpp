/*
 * Runs the guide commands on a work space that has no window and checks what they leave in the
 * history and in the document's metadata. Clearing stored guides must add one step that can be
 * undone; with nothing stored, the commands must leave both history and document alone.
 */
#include "workspace_support.h"

#include "document/MetaDataSection.h"
#include "document/commands/GuideCommands.h"

#include <gtest/gtest.h>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

// Which of the two guide-line values the document's "/TAVNO" section holds.
std::pair<bool, bool> storedValues(const WorkSpace& ws)
{
    const shared_ptr<MetaDataSection>& s = ws.GetDocument()->GetMetaData()->GetSection("/TAVNO");
    if (!s)
        return {false, false};
    return {s->IsExistValue("GuidelinesHorz"), s->IsExistValue("GuidelinesVert")};
}

TEST(GuideCommands, clearing_stored_guides_is_one_step_that_undo_reverts)
{
    JobsTest::application();
    struct GuideCase {
        bool horizontal;
        bool vertical;
    };
    // The case with neither value is left out here, since it adds no step; the next test covers
    // it.
    for (const GuideCase c : {GuideCase{true, true}, GuideCase{true, false}, GuideCase{false, true}}) {
        Doc d = documentOf({solid(1, "Layer 1", {1, 2, 3, 255})});
        // The values are written before the document is opened, so they belong to the opening
        // state and undo can bring them back.
        shared_ptr<MetaDataSection>& section = d->MetaData_rwGetSection("/TAVNO");
        if (c.horizontal)
            section->SetValue("GuidelinesHorz", QVariant(QStringLiteral("10;20")));
        if (c.vertical)
            section->SetValue("GuidelinesVert", QVariant(QStringLiteral("5")));
        WorkSpace ws;
        open(ws, d);
        UserCommands::ClearGuidelines(&ws);
        EXPECT_EQ(historyTexts(ws), (std::vector<std::string>{"Open", "Clear Guidelines"}));
        EXPECT_EQ(storedValues(ws), std::make_pair(false, false));
        ws.Undo();
        EXPECT_EQ(storedValues(ws), std::make_pair(c.horizontal, c.vertical));
    }
}

TEST(GuideCommands, nothing_stored_and_no_window_adds_no_step_and_view_commands_do_nothing)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, documentOf({solid(1, "Layer 1", {1, 2, 3, 255})}));
    // The address is kept so that even an equal copy put in the document's place would be noticed.
    const DocumentData* before = ws.GetDocument().get();
    UserCommands::ClearGuidelines(&ws);
    UserCommands::SetGridEnabled(&ws, true);
    UserCommands::SetRulersEnabled(&ws, true);
    UserCommands::SetSnapMode(&ws, 3);
    EXPECT_EQ(historyTexts(ws), std::vector<std::string>{"Open"});
    EXPECT_EQ(ws.GetDocument().get(), before);
}

} // namespace
