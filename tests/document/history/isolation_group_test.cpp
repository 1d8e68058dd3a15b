/*
 * Checks isolation groups: nested histories that hang on one entry of their parent and take over
 * commits, undo and redo while active. A group is made, filled with steps and then kept,
 * discarded, collapsed or left by a move to a root entry. The history saved when a group is made
 * or entered is what discarding or leaving brings back, so many tests compare the whole root
 * before and after. Group id 0 stands for the root. The last tests expect the program to end with
 * a message when a group is ended or entered wrongly.
 */
#include "history_support.h"

#include "document/MetaData.h"
#include "document/MetaDataSection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace HistoryTest;
using Tavno::Document::MetaData;

namespace {

// [Open, s1, Group[a, b]] ended with keep in sync mode 0: the root is active at the group's
// entry, which holds b.
struct KeptGroup {
    UndoRedoTree tree;
    Doc opening, s1, a, b;
    // Still names the group after it has ended, so tests can enter it again through SetPosition.
    unsigned id = 0;

    KeptGroup()
    {
        opening = initSingle(tree);
        s1 = commit(tree, "s1");
        // The group must come after s1, because the tests count on its entry being at root index
        // 2. From here to EndIsolationGroup, commits go into the group and not into the root.
        id = tree.CreateIsolationGroup("Group", QString(), "TOOL_test", UndoRedo::ismKeepStep);
        a = commit(tree, "a");
        b = commit(tree, "b");
        tree.EndIsolationGroup(id, true);
    }
};

TEST(IsolationGroups, ids_are_consecutive_across_trees)
{
    // Both trees draw from one counter. The ids are compared with the first one, since earlier
    // tests in the same process may have used some already. The third group is made while the
    // first is active, so it is nested there, which makes no difference to its number.
    UndoRedoTree first, second;
    initSingle(first);
    initSingle(second);
    const unsigned one = first.CreateIsolationGroup("G", QString(), "", UndoRedo::ismKeepStep);
    const unsigned two = second.CreateIsolationGroup("G", QString(), "", UndoRedo::ismKeepStep);
    const unsigned three = first.CreateIsolationGroup("G", QString(), "", UndoRedo::ismKeepStep);
    EXPECT_GE(one, 1u);
    EXPECT_EQ(two, one + 1);
    EXPECT_EQ(three, one + 2);
}

// The threadsafe style starts the test program anew for the statement, while a plain fork would
// inherit the counter as it stands. The id travels back as the exit code, and _Exit ends the child
// at once without running destructors.
TEST(IsolationGroupsProcess, the_first_group_of_a_process_has_id_one)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // A fresh process, so that no other test has used the counter.
    EXPECT_EXIT(
        {
            UndoRedoTree tree;
            initSingle(tree);
            std::_Exit(int(tree.CreateIsolationGroup("G", QString(), "", UndoRedo::ismKeepStep)));
        },
        ::testing::ExitedWithCode(1), "");
}

TEST(IsolationGroups, making_a_group_adds_a_step_that_holds_it_and_makes_it_active)
{
    UndoRedoTree tree;
    initSingle(tree);
    const Doc s1 = commit(tree, "s1");
    const unsigned id = tree.CreateIsolationGroup("Tool %1{TT1}Brush{/TT1}", "tools/brush", "TOOL_Brush",
                                                  UndoRedo::ismDropStep);

    const UndoRedo* root = currentRoot(tree);
    // The list is written out because the title contains a space, at which split() would cut it.
    // The empty brackets show a group that exists but has no steps yet.
    EXPECT_EQ(describe(root), (QStringList{"Open:1", "s1:0", "Tool %1{TT1}Brush{/TT1}:0[]"}));
    EXPECT_EQ(root->Position(), 2);
    const UndoRedo::DataHolder& entry = root->Entries()[2];
    EXPECT_EQ(entry.infoText, "tools/brush");
    EXPECT_EQ(entry.document, s1);

    const UndoRedo* group = activeGroup(tree);
    ASSERT_EQ(group, entry.group.get());
    EXPECT_EQ(group->Id(), id);
    EXPECT_EQ(tree.CurrentState().activeGroupId, id);
    EXPECT_EQ(group->Tag(), "TOOL_Brush");
    EXPECT_EQ(group->SyncMode(), UndoRedo::ismDropStep);
    // Position -1 is the start of a group, before its first entry. The document there is
    // InitDocument, here s1, so making a group does not change the actual document.
    EXPECT_EQ(group->Position(), -1);
    EXPECT_EQ(group->InitDocument(), s1);
    // This is the root's position before the group's entry was added, so it is 1 although the root
    // now stands at 2. It belongs with the saved tree, which has no such entry either.
    EXPECT_EQ(group->SavedParentPosition(), 1);
    ASSERT_TRUE(group->SavedTree());
    EXPECT_EQ(describe(group->SavedTree().get()), split("Open:1 s1:0"));
    EXPECT_EQ(tree.ActualDocument(), s1);
    EXPECT_EQ(tree.ActiveInitDocument(), s1);

    EXPECT_EQ(tree.FindGroup(id), group);
    EXPECT_EQ(tree.FindGroup(id + 1000), nullptr);
    // The starting value 9 is no valid answer here, so the checks show that GetParent writes the
    // index both times, including -1 for the root, which has no parent.
    int index = 9;
    EXPECT_EQ(tree.GetParent(group, index), root);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(tree.GetParent(root, index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(tree.GroupAsEntry(group), &entry);
    EXPECT_EQ(tree.GroupAsEntry(root), nullptr);

    std::vector<UndoRedo*> active, path;
    tree.GetActivePath(active);
    tree.GetPathFor(id, path);
    EXPECT_EQ(active, (std::vector<UndoRedo*>{const_cast<UndoRedo*>(root), const_cast<UndoRedo*>(group)}));
    EXPECT_EQ(path, active);

    // The flip text is the group's title without its %1 and tag marks.
    EXPECT_EQ(tree.ToFlipTextInfo(), "Undo - Tool Brush");
    tree.FlipState();
    EXPECT_EQ(describe(currentRoot(tree)), split("Open:1 s1:0"));
    EXPECT_EQ(activeGroup(tree), currentRoot(tree));
}

TEST(IsolationGroups, commits_undo_and_redo_act_inside_the_active_group)
{
    UndoRedoTree tree;
    initSingle(tree);
    const Doc s1 = commit(tree, "s1");
    const unsigned id = tree.CreateIsolationGroup("Group", QString(), "", UndoRedo::ismKeepStep);
    const Doc a = commit(tree, "a");
    const Doc b = commit(tree, "b");
    EXPECT_EQ(describe(currentRoot(tree)), split("Open:1 s1:0 Group:0[a:0,b:0]"));
    EXPECT_EQ(activeGroup(tree)->Id(), id);

    ASSERT_TRUE(undo(tree));
    EXPECT_EQ(tree.ActualDocument(), a);
    unsigned group = 0;
    int index = 5;
    ASSERT_TRUE(tree.GetUndoPosition(group, index));
    EXPECT_EQ(group, id);
    EXPECT_EQ(index, -1);
    ASSERT_TRUE(undo(tree));
    EXPECT_EQ(tree.ActualDocument(), s1);
    EXPECT_EQ(activeGroup(tree)->Id(), id);
    // Undo does not cross the group's border. From b it goes to a, then to the start at -1, which
    // shows s1, and then refuses, although the root still has entries before the group.
    EXPECT_FALSE(undo(tree));

    ASSERT_TRUE(redo(tree));
    EXPECT_EQ(tree.ActualDocument(), a);
    ASSERT_TRUE(redo(tree));
    EXPECT_EQ(tree.ActualDocument(), b);
    EXPECT_FALSE(redo(tree));
}

TEST(IsolationGroups, keeping_gives_the_parent_entry_the_result_by_sync_mode)
{
    struct Case {
        UndoRedo::eIsolationSyncMode mode;
        int steps;
        const char* root;
        bool canFlip;
    };
    // The mode decides what stays nested, while the parent entry gets the last document in each
    // case. With steps a0 and a1, ismDropStep removes a1 from the group, yet the entry still holds
    // a1's document. ismDetach leaves a plain step. ismSavedResult keeps the same entries as
    // ismDropStep but offers no flip.
    const std::vector<Case> cases = {
        {UndoRedo::ismKeepStep, 2, "Open:1 s1:0 Group:0[a0:0,a1:0]", true},
        {UndoRedo::ismDropStep, 2, "Open:1 s1:0 Group:0[a0:0]", true},
        {UndoRedo::ismDropStep, 1, "Open:1 s1:0 Group:0", true}, // nothing left: detached
        {UndoRedo::ismDetach, 2, "Open:1 s1:0 Group:0", true},
        {UndoRedo::ismSavedResult, 2, "Open:1 s1:0 Group:0[a0:0]", false},
    };
    for (const Case& c : cases) {
        UndoRedoTree tree;
        initSingle(tree);
        commit(tree, "s1");
        const unsigned id = tree.CreateIsolationGroup("Group", QString(), "", c.mode);
        Doc last;
        for (int j = 0; j < c.steps; ++j)
            last = commit(tree, QStringLiteral("a%1").arg(j));
        tree.EndIsolationGroup(id, true);

        EXPECT_EQ(describe(currentRoot(tree)), split(c.root)) << c.mode << "/" << c.steps;
        EXPECT_EQ(activeGroup(tree), currentRoot(tree)) << c.mode;
        // Ending moves the root to no other entry: it stays on the group's own, at index 2 after
        // Open and s1.
        EXPECT_EQ(currentRoot(tree)->Position(), 2) << c.mode;
        EXPECT_EQ(currentRoot(tree)->Entries()[2].document, last) << c.mode;
        EXPECT_EQ(tree.ActualDocument(), last) << c.mode;
        EXPECT_EQ(tree.CurrentState().activeGroupId, 0u) << c.mode;
        EXPECT_EQ(tree.CanFlipState(), c.canFlip) << c.mode;
        if (c.canFlip)
            EXPECT_EQ(tree.ToFlipTextInfo(), "Undo - End Group");
    }
}

TEST(IsolationGroups, keeping_a_group_at_its_start_removes_its_entry_and_what_follows)
{
    UndoRedoTree tree;
    initSingle(tree);
    const Doc s1 = commit(tree, "s1");
    const unsigned id = tree.CreateIsolationGroup("Group", QString(), "", UndoRedo::ismKeepStep);
    commit(tree, "a");
    ASSERT_TRUE(undo(tree));
    // At -1 the group has no result to hand over, even though step a could still be redone.
    // Keeping then acts on the parent by removing the entry, and the root falls back from index 2
    // to 1.
    ASSERT_EQ(activeGroup(tree)->Position(), -1);
    tree.EndIsolationGroup(id, true);
    EXPECT_EQ(describe(currentRoot(tree)), split("Open:1 s1:0"));
    EXPECT_EQ(currentRoot(tree)->Position(), 1);
    EXPECT_EQ(tree.ActualDocument(), s1);
}

TEST(IsolationGroups, ending_an_outer_group_ends_the_groups_inside_it)
{
    UndoRedoTree tree;
    initSingle(tree);
    const unsigned outer = tree.CreateIsolationGroup("Outer", QString(), "", UndoRedo::ismKeepStep);
    commit(tree, "a");
    tree.CreateIsolationGroup("Inner", QString(), "", UndoRedo::ismKeepStep);
    const Doc x = commit(tree, "x");
    ASSERT_EQ(describe(currentRoot(tree)), split("Open:1 Outer:0[a:0,Inner:0[x:0]]"));

    // Ending the outer group while the inner one is active closes both, from the inside out in
    // effect: x becomes the document of the inner group's entry and then of the outer group's
    // entry.
    tree.EndIsolationGroup(outer, true);
    EXPECT_EQ(describe(currentRoot(tree)), split("Open:1 Outer:0[a:0,Inner:0[x:0]]"));
    EXPECT_EQ(activeGroup(tree), currentRoot(tree));
    EXPECT_EQ(tree.ActualDocument(), x);
    const UndoRedo* outerGroup = currentRoot(tree)->Entries()[1].group.get();
    EXPECT_EQ(outerGroup->Entries()[1].document, x);
    // An ended group no longer holds a saved history. Entering it again by SetPosition stores a
    // new one.
    EXPECT_FALSE(outerGroup->SavedTree());
    EXPECT_FALSE(outerGroup->Entries()[1].group->SavedTree());
}

TEST(IsolationGroups, keeping_drops_only_tool_and_filter_sections_directly_under_tmp)
{
    UndoRedoTree tree;
    initSingle(tree);
    const unsigned id = tree.CreateIsolationGroup("Group", QString(), "", UndoRedo::ismKeepStep);

    const Doc edited = newDoc();
    edited->SetMetaData(Tavno::Document::shared_ptr<MetaData>(new MetaData));
    // Only the first two paths should go. The others each miss one condition: upper case, the
    // underscore after the prefix, a place directly under /TMP, or being under /TMP at all.
    const char* const paths[] = {"/TMP/TOOL_Brush",  "/TMP/FILTER_Blur",     "/TMP/FileHints",
                                 "/TMP/tool_lower",  "/TMP/TOOLS",           "/TMP/FileHints/TOOL_inner",
                                 "/Mattecore/TOOL_x"};
    for (const char* path : paths)
        edited->MetaData_rwGetSection(path)->SetValue("v", 1);
    // The transaction is written out because the commit helper makes its own empty document, and
    // this step needs the one with sections.
    tree.BeginTransaction(UndoRedo::DataHolder(tree.ActualDocument(), "edit", QString(), UndoRedo::htStep));
    tree.Commit(edited);

    tree.EndIsolationGroup(id, true);
    const Doc& result = tree.ActualDocument();
    ASSERT_TRUE(result);
    // The sections are removed from a copy. Changing the document in place would also alter the
    // state stored in the group's step.
    EXPECT_NE(result, edited);
    EXPECT_FALSE(result->MetaData_IsExistSection("/TMP/TOOL_Brush"));
    EXPECT_FALSE(result->MetaData_IsExistSection("/TMP/FILTER_Blur"));
    for (const char* kept : {"/TMP/FileHints", "/TMP/tool_lower", "/TMP/TOOLS", "/TMP/FileHints/TOOL_inner",
                             "/Mattecore/TOOL_x"})
        EXPECT_TRUE(result->MetaData_IsExistSection(kept)) << kept;
    // The group's own step keeps its state as it was.
    for (const char* path : paths)
        EXPECT_TRUE(edited->MetaData_IsExistSection(path)) << path;
}

TEST(IsolationGroups, a_saved_result_group_right_after_the_opening_entry_merges_into_it)
{
    UndoRedoTree tree;
    initSingle(tree);
    const unsigned id = tree.CreateIsolationGroup("Group", QString(), "", UndoRedo::ismSavedResult);
    EXPECT_FALSE(tree.CanFlipState());
    const Doc a = commit(tree, "a");
    tree.EndIsolationGroup(id, true);

    // With only the opening entry before it, the group gets no entry of its own. The opening entry
    // takes over document a, so InitDocument changes too and undo has nothing older to return to.
    // With s1 in between, the same mode keeps a separate entry.
    EXPECT_EQ(describe(currentRoot(tree)), split("Open:1"));
    EXPECT_EQ(currentRoot(tree)->Position(), 0);
    EXPECT_EQ(tree.ActualDocument(), a);
    EXPECT_EQ(tree.InitDocument(), a);
    EXPECT_FALSE(tree.CanFlipState());
}

TEST(IsolationGroups, discarding_returns_to_the_history_when_the_group_was_made)
{
    for (UndoRedo::eIsolationSyncMode mode : {UndoRedo::ismKeepStep, UndoRedo::ismSavedResult}) {
        UndoRedoTree tree;
        initSingle(tree);
        const Doc s1 = commit(tree, "s1");
        commit(tree, "s2");
        ASSERT_TRUE(undo(tree));
        // Making the group drops s2 (the redo part) ...
        const unsigned id = tree.CreateIsolationGroup("Group", QString(), "", mode);
        // Making a group cuts the redo part just as a commit does, so s2 survives only in the
        // history saved with the group.
        ASSERT_EQ(describe(currentRoot(tree)), split("Open:1 s1:0 Group:0[]"));
        commit(tree, "a");
        const Doc b = commit(tree, "b");

        // ... and discarding brings it back, at the position the root had.
        tree.EndIsolationGroup(id, false);
        EXPECT_EQ(describe(currentRoot(tree)), split("Open:1 s1:0 s2:0")) << mode;
        EXPECT_EQ(currentRoot(tree)->Position(), 1) << mode;
        EXPECT_EQ(tree.ActualDocument(), s1) << mode;
        EXPECT_EQ(activeGroup(tree), currentRoot(tree)) << mode;

        if (mode == UndoRedo::ismSavedResult) {
            // ismSavedResult records no view to flip to, so here the discarded steps cannot be
            // brought back by a flip.
            EXPECT_FALSE(tree.CanFlipState());
        } else {
            // The alternate view is the group before it was discarded.
            EXPECT_EQ(tree.ToFlipTextInfo(), "Undo - End Group");
            tree.FlipState();
            EXPECT_EQ(tree.ActualDocument(), b);
            EXPECT_EQ(activeGroup(tree)->Id(), id);
        }
    }
}

TEST(IsolationGroups, leaving_a_group_by_a_move_restores_the_history_saved_on_entry)
{
    KeptGroup k;
    const Doc s = commit(k.tree, "s");
    ASSERT_EQ(describe(currentRoot(k.tree)), split("Open:1 s1:0 Group:0[a:0,b:0] s:0"));

    // Entering points the root at the group's entry and saves the history.
    ASSERT_TRUE(k.tree.SetPosition(k.id, 0, true));
    const UndoRedo* group = activeGroup(k.tree);
    ASSERT_EQ(group->Id(), k.id);
    EXPECT_EQ(currentRoot(k.tree)->Position(), 2);
    // On entry by a move the saved position is 2, the group's own entry, as that entry is already
    // part of the saved history. For a newly made group it is the position before the entry.
    EXPECT_EQ(group->SavedParentPosition(), 2);
    ASSERT_TRUE(group->SavedTree());
    EXPECT_EQ(k.tree.ActualDocument(), k.a);

    // A commit inside drops the group's redo part and everything after its entry.
    const Doc c = commit(k.tree, "c");
    // The group was entered at index 0, so c replaces b, and s goes because it follows the group's
    // entry in the root.
    EXPECT_EQ(describe(currentRoot(k.tree)), split("Open:1 s1:0 Group:0[a:0,c:0]"));
    EXPECT_EQ(k.tree.ActualDocument(), c);

    // Leaving brings back the history as it was on entry.
    ASSERT_TRUE(k.tree.SetPosition(0, 1, true));
    EXPECT_EQ(describe(currentRoot(k.tree)), split("Open:1 s1:0 Group:0[a:0,b:0] s:0"));
    EXPECT_EQ(k.tree.ActualDocument(), k.s1);
    EXPECT_EQ(activeGroup(k.tree), currentRoot(k.tree));
    // Index 3 exists again only because leaving restored s.
    ASSERT_TRUE(k.tree.SetPosition(0, 3, false));
    EXPECT_EQ(k.tree.ActualDocument(), s);
}

TEST(IsolationGroups, flipping_back_into_a_group_that_was_left_and_leaving_it_again)
{
    KeptGroup k;
    const Doc s = commit(k.tree, "s");
    ASSERT_TRUE(k.tree.SetPosition(k.id, 1, true));
    ASSERT_EQ(k.tree.ActualDocument(), k.b);
    ASSERT_TRUE(k.tree.SetPosition(0, 0, true));
    ASSERT_EQ(k.tree.ActualDocument(), k.opening);

    // The alternate view is still inside the group.
    k.tree.FlipState();
    EXPECT_EQ(k.tree.ActualDocument(), k.b);
    EXPECT_EQ(activeGroup(k.tree)->Id(), k.id);

    // Work done there now is dropped again by leaving: the group still has the history
    // saved on entry.
    commit(k.tree, "c");
    // The position was on b, the group's last entry, so c is appended and nothing inside is lost.
    // The root still loses s.
    ASSERT_EQ(describe(currentRoot(k.tree)), split("Open:1 s1:0 Group:0[a:0,b:0,c:0]"));
    ASSERT_TRUE(k.tree.SetPosition(0, 1, true));
    EXPECT_EQ(describe(currentRoot(k.tree)), split("Open:1 s1:0 Group:0[a:0,b:0] s:0"));
    EXPECT_EQ(k.tree.ActualDocument(), k.s1);
    ASSERT_TRUE(k.tree.SetPosition(0, 3, false));
    EXPECT_EQ(k.tree.ActualDocument(), s);
}

TEST(IsolationGroups, a_commit_inside_a_group_keeps_it_active_when_snapshots_follow_its_entry)
{
    KeptGroup k;
    commit(k.tree, "s2");
    ASSERT_TRUE(k.tree.CreateSnapshot("S", false));
    commit(k.tree, "s3");
    ASSERT_TRUE(k.tree.CreateSnapshot("T", false));
    ASSERT_EQ(describe(currentRoot(k.tree)), split("Open:1 s1:0 Group:0[a:0,b:0] s2:0 S:2 s3:0 T:2"));

    ASSERT_TRUE(k.tree.SetPosition(k.id, 1, true));
    const Doc c = commit(k.tree, "c");
    // The steps after the group's entry go; both snapshots move before the opening entry.
    EXPECT_EQ(describe(currentRoot(k.tree)), split("S:2 T:2 Open:1 s1:0 Group:0[a:0,b:0,c:0]"));
    EXPECT_EQ(activeGroup(k.tree)->Id(), k.id);
    // The group's entry was at index 2 and moves to 4 because S and T now stand before it. The
    // root's position has to follow, or it would no longer point at the active group.
    EXPECT_EQ(currentRoot(k.tree)->Position(), 4);
    EXPECT_EQ(k.tree.ActualDocument(), c);
}

TEST(IsolationGroups, collapsing_keeps_the_entry_with_its_document)
{
    KeptGroup k;
    const UndoRedoTree::sState before = k.tree.AlternateState();
    k.tree.CollapseIsolationGroup(k.id + 1000);
    k.tree.CollapseIsolationGroup(0);
    // An unknown id and the root's id 0 are both ignored. The unchanged alternate root shows that
    // neither call recorded a new state.
    EXPECT_EQ(k.tree.AlternateState().root, before.root);

    k.tree.CollapseIsolationGroup(k.id);
    EXPECT_EQ(describe(currentRoot(k.tree)), split("Open:1 s1:0 Group:0"));
    EXPECT_EQ(currentRoot(k.tree)->Position(), 2);
    EXPECT_EQ(k.tree.ActualDocument(), k.b);
    EXPECT_EQ(k.tree.CurrentState().text, "Delete States");
    // Only the nested history is gone, so the id finds nothing, while the entry remains as a plain
    // step with document b.
    EXPECT_EQ(k.tree.FindGroup(k.id), nullptr);
}

TEST(IsolationGroups, collapsing_the_active_group_returns_to_its_entry)
{
    UndoRedoTree tree;
    initSingle(tree);
    const unsigned id = tree.CreateIsolationGroup("Group", QString(), "", UndoRedo::ismKeepStep);
    commit(tree, "a");
    // The group has not been ended first. Collapsing it takes away the active history, so the root
    // becomes active at index 1, where the group's entry is.
    tree.CollapseIsolationGroup(id);
    EXPECT_EQ(describe(currentRoot(tree)), split("Open:1 Group:0"));
    EXPECT_EQ(activeGroup(tree), currentRoot(tree));
    EXPECT_EQ(tree.CurrentState().activeGroupId, 0u);
    EXPECT_EQ(currentRoot(tree)->Position(), 1);
}

// --- broken rules end the program ------------------------------------------------------------

class IsolationGroupsDeathTest : public ::testing::Test {
protected:
    void SetUp() override { ::testing::FLAGS_gtest_death_test_style = "threadsafe"; }
};

TEST_F(IsolationGroupsDeathTest, ending_a_group_that_is_not_on_the_active_path)
{
    // The fixture has already ended this group. It is still in the tree, but being there is not
    // enough: it must be on the active path. The number is matched loosely since it comes from the
    // shared counter.
    EXPECT_DEATH(
        {
            KeptGroup k;
            k.tree.EndIsolationGroup(k.id, true);
        },
        "Attempt ending not active isolation group: [0-9]+");
    EXPECT_DEATH(
        {
            UndoRedoTree tree;
            initSingle(tree);
            tree.EndIsolationGroup(4242, false);
        },
        "Attempt ending not active isolation group: 4242");
}

TEST_F(IsolationGroupsDeathTest, ending_the_root)
{
    // The root is on the active path as well, yet it is refused, because it has no parent entry to
    // receive a result.
    EXPECT_DEATH(
        {
            UndoRedoTree tree;
            initSingle(tree);
            tree.CreateIsolationGroup("Group", QString(), "", UndoRedo::ismKeepStep);
            tree.EndIsolationGroup(0, true);
        },
        "Attempt ending not active isolation group: 0");
}

TEST_F(IsolationGroupsDeathTest, entering_a_group_at_an_invalid_index)
{
    // The group holds a and b, so its entries are 0 and 1, and index 5 lies outside. The message
    // gives the group id with the index in brackets, which are escaped for the pattern.
    EXPECT_DEATH(
        {
            KeptGroup k;
            k.tree.SetPosition(k.id, 5, false);
        },
        "UndoRedoTree::SetPosition: Invalid position\\( [0-9]+\\[5\\] \\)");
}

} // namespace
