/*
 * Drives an undo history through its public calls and checks the entries, position and document
 * that result. A test typically starts from a list of documents or a single opening one, adds
 * steps with commit, then undoes, moves, deletes, purges or takes snapshots, and compares the root
 * group with a compact text. In that text an entry is its undo text, a colon and its type: 0 for a
 * step, 1 for the opening entry, 2 for a snapshot, 3 for an auto save. The tree holds a current
 * and an alternate state that a flip exchanges, so many tests check both. Group 0 is the root, and
 * a position is an index into a group's entries.
 */
#include "history_support.h"

#include "../MessageCapture.h"
#include "../jobs/test_support.h"

#include "document/MetaData.h"
#include "document/MetaDataSection.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <vector>

using namespace HistoryTest;
using Tavno::Document::MetaData;
using Tavno::Document::snapshots_t;

namespace {

// --- starting from a list -------------------------------------------------------------------

TEST(UndoRedoTreeInit, unnamed_last_element_opens_and_the_others_become_snapshots)
{
    UndoRedoTree tree;
    const Doc a = newDoc(), autoSaved = newDoc(), last = newDoc();
    // Three elements give three entries here, because the unnamed last one turns into the opening
    // entry itself. The reserved name $AUTO_SAVE$ selects the auto save type and is replaced by a
    // readable text.
    const Doc& actual = tree.Init(makeList({{a, "A"}, {autoSaved, "$AUTO_SAVE$"}, {last, ""}}, -1));

    const UndoRedo* root = currentRoot(tree);
    ASSERT_EQ(root->Entries().size(), 3u);
    const auto& e = root->Entries();
    EXPECT_EQ(e[0].undoText, "A");
    EXPECT_EQ(e[0].type, UndoRedo::htSnapshot);
    EXPECT_EQ(e[0].infoText, "components/checkpoint");
    EXPECT_EQ(e[0].document, a);
    EXPECT_EQ(e[1].undoText, "Auto Save");
    EXPECT_EQ(e[1].type, UndoRedo::htAutoSave);
    EXPECT_EQ(e[1].document, autoSaved);
    EXPECT_EQ(e[2].undoText, "Open");
    EXPECT_EQ(e[2].type, UndoRedo::htOpen);
    EXPECT_TRUE(e[2].infoText.isEmpty());
    EXPECT_EQ(e[2].document, last);
    EXPECT_EQ(root->Position(), 2);
    EXPECT_EQ(actual, last);
    EXPECT_EQ(tree.InitDocument(), last);
    EXPECT_EQ(tree.CurrentState().text, "Open");

    EXPECT_FALSE(tree.CanFlipState());
    // The odd starting values prove that a failed lookup still writes both outputs, 0 and -1, so a
    // caller can't go on with stale numbers.
    unsigned group = 7;
    int index = 5;
    EXPECT_FALSE(tree.GetUndoPosition(group, index));
    EXPECT_EQ(group, 0u);
    EXPECT_EQ(index, -1);
    group = 7;
    index = 5;
    EXPECT_FALSE(tree.GetRedoPosition(group, index));
    EXPECT_EQ(group, 0u);
    EXPECT_EQ(index, -1);

    // The first edit can be undone back to the opening entry, never onto a snapshot.
    commit(tree, "s1");
    ASSERT_TRUE(tree.GetUndoPosition(group, index));
    EXPECT_EQ(group, 0u);
    EXPECT_EQ(index, 2);
}

TEST(UndoRedoTreeInit, current_index_names_the_opening_document_when_every_element_is_named)
{
    struct Case {
        int current;
        int opening;
    };
    // -1 means the last; an index outside the list (from a damaged file) too.
    const std::vector<Case> cases = {{0, 0}, {1, 1}, {2, 2}, {-1, 2}, {3, 2}, {-7, 2}};
    for (const Case& c : cases) {
        UndoRedoTree tree;
        const std::vector<Doc> docs = {newDoc(), newDoc(), newDoc()};
        tree.Init(makeList({{docs[0], "A"}, {docs[1], "B"}, {docs[2], "C"}}, c.current));
        // With no unnamed element all three stay snapshots and a fourth entry is added for
        // opening, hence position 3 whatever the index. For current 1 that entry shows docs[1],
        // while B also stays in the list as a snapshot.
        EXPECT_EQ(describe(currentRoot(tree)), split("A:2 B:2 C:2 Open:1")) << c.current;
        EXPECT_EQ(tree.ActualDocument(), docs[std::size_t(c.opening)]) << c.current;
        EXPECT_EQ(currentRoot(tree)->Position(), 3) << c.current;
    }
}

TEST(UndoRedoTreeInit, an_unnamed_element_that_is_not_last_is_a_snapshot)
{
    UndoRedoTree tree;
    const Doc first = newDoc(), second = newDoc();
    // An empty name marks the opening document only in the last place. Here it stands at index 0,
    // so it becomes a snapshot with an empty text, written ":2", and index 0 then picks its
    // document for the added opening entry.
    tree.Init(makeList({{first, ""}, {second, "B"}}, 0));
    EXPECT_EQ(describe(currentRoot(tree)), split(":2 B:2 Open:1"));
    EXPECT_EQ(tree.ActualDocument(), first);
}

// --- transactions ---------------------------------------------------------------------------

TEST(UndoRedoTreeTransactions, commit_then_undo_targets_open_and_flip_compares_before_and_after)
{
    UndoRedoTree tree;
    const Doc opening = initSingle(tree);
    const Doc edited = commit(tree, "Brush");
    EXPECT_EQ(describe(currentRoot(tree)), split("Open:1 Brush:0"));
    EXPECT_EQ(tree.ActualDocument(), edited);

    unsigned group = 9;
    int index = 9;
    ASSERT_TRUE(tree.GetUndoPosition(group, index));
    EXPECT_EQ(group, 0u);
    EXPECT_EQ(index, 0);

    // The commit left the state before it as the alternate one. The first flip shows the opening
    // document and the second returns to the edit, so flipping loses nothing.
    ASSERT_TRUE(tree.CanFlipState());
    tree.FlipState();
    EXPECT_EQ(tree.ActualDocument(), opening);
    EXPECT_TRUE(tree.CanFlipState());
    tree.FlipState();
    EXPECT_EQ(tree.ActualDocument(), edited);
}

TEST(UndoRedoTreeTransactions, unchanged_document_pointer_records_nothing_and_leaves_the_alternate_view)
{
    UndoRedoTree tree;
    initSingle(tree);
    const Doc edited = commit(tree, "Brush");
    const UndoRedoTree::sState alternate = tree.AlternateState();
    const UndoRedo* root = currentRoot(tree);

    // Commit gets the very pointer that is already current, and that identity is what makes the
    // transaction count as no change. The root must stay the same object and the alternate state
    // must keep its three fields, or a click without effect would spoil the user's before and
    // after comparison.
    tree.BeginTransaction(UndoRedo::DataHolder(tree.ActualDocument(), "Nothing", QString(), UndoRedo::htStep));
    EXPECT_TRUE(tree.InTransaction());
    tree.Commit(edited);

    EXPECT_FALSE(tree.InTransaction());
    EXPECT_EQ(currentRoot(tree), root);
    EXPECT_EQ(describe(root), split("Open:1 Brush:0"));
    EXPECT_EQ(tree.AlternateState().root, alternate.root);
    EXPECT_EQ(tree.AlternateState().recordedPosition, alternate.recordedPosition);
    EXPECT_EQ(tree.AlternateState().text, alternate.text);
    EXPECT_EQ(tree.CurrentState().text, "Brush");
}

TEST(UndoRedoTreeTransactions, rollback_hands_back_the_starting_document_and_records_nothing)
{
    UndoRedoTree tree;
    const Doc opening = initSingle(tree);
    tree.BeginTransaction(UndoRedo::DataHolder(opening, "Brush", QString(), UndoRedo::htStep));
    // A running transaction blocks flipping, even where an alternate state exists. The ban ends
    // with Commit or Rollback.
    EXPECT_FALSE(tree.CanFlipState());
    // Starts out as another document, so the check below passes only if Rollback really replaces
    // it.
    Doc document = newDoc();
    tree.Rollback(document);
    EXPECT_EQ(document, opening);
    EXPECT_FALSE(tree.InTransaction());
    EXPECT_EQ(describe(currentRoot(tree)), split("Open:1"));
    // The pending entry let its reference go.
    EXPECT_EQ(opening->refCount(), 4); // local, the opening entry, the root's start, document
}

TEST(UndoRedoTreeTransactions, commit_after_undo_drops_redo_steps_but_keeps_their_snapshots)
{
    UndoRedoTree tree;
    initSingle(tree);
    commit(tree, "s1");
    commit(tree, "s2");
    ASSERT_TRUE(tree.CreateSnapshot("S1", false));
    commit(tree, "s3");
    ASSERT_TRUE(tree.CreateSnapshot("S2", false));
    commit(tree, "s4");
    ASSERT_EQ(describe(currentRoot(tree)), split("Open:1 s1:0 s2:0 S1:2 s3:0 S2:2 s4:0"));

    // Undo skips the snapshots: s4 -> s3 -> s2.
    ASSERT_TRUE(undo(tree));
    // s4 sits at index 6, s3 at 4 and s2 at 2; the snapshots at 5 and 3 are the ones stepped over.
    EXPECT_EQ(activeGroup(tree)->Position(), 4);
    ASSERT_TRUE(undo(tree));
    EXPECT_EQ(activeGroup(tree)->Position(), 2);

    const Doc s5 = commit(tree, "s5");
    // S1 directly follows the current entry and stays; S2 moves before the opening entry.
    EXPECT_EQ(describe(currentRoot(tree)), split("S2:2 Open:1 s1:0 s2:0 S1:2 s5:0"));
    // S2 at the front pushes the others up by one: Open 1, s1 2, s2 3, S1 4, and the new s5 lands
    // at 5.
    EXPECT_EQ(currentRoot(tree)->Position(), 5);
    EXPECT_EQ(tree.ActualDocument(), s5);
}

// --- the size limit -------------------------------------------------------------------------

TEST(UndoRedoTreeLimit, set_max_size_stores_only_positive_limits)
{
    // Each pair is the limit passed in and the limit read back. Zero and all negative values
    // collapse into -1, which means no limit.
    const std::vector<std::pair<int, int>> cases = {{3, 3}, {1, 1}, {0, -1}, {-1, -1}, {-20, -1}};
    for (const auto& c : cases) {
        UndoRedoTree tree;
        tree.SetMaxSize(c.first);
        EXPECT_EQ(tree.MaxSize(), c.second) << c.first;
    }
}

TEST(UndoRedoTreeLimit, limit_counts_only_steps_of_the_root)
{
    UndoRedoTree tree;
    tree.Init(makeList({{newDoc(), "snapshot"}, {newDoc(), ""}}, -1));
    // Snapshots and the opening entry don't use up the limit, so five entries fit under a limit of
    // 3. The fourth step pushes out s1, the oldest step, and not the older entries in front of it.
    // The list stays at five and the new step is at position 4.
    tree.SetMaxSize(3);
    commit(tree, "s1");
    commit(tree, "s2");
    commit(tree, "s3");
    ASSERT_EQ(describe(currentRoot(tree)), split("snapshot:2 Open:1 s1:0 s2:0 s3:0"));
    const Doc s4 = commit(tree, "s4");
    EXPECT_EQ(describe(currentRoot(tree)), split("snapshot:2 Open:1 s2:0 s3:0 s4:0"));
    EXPECT_EQ(currentRoot(tree)->Position(), 4);
    EXPECT_EQ(tree.ActualDocument(), s4);
}

TEST(UndoRedoTreeLimit, zero_or_negative_limit_keeps_every_step)
{
    for (int limit : {0, -4}) {
        UndoRedoTree tree;
        initSingle(tree);
        // A real limit is set first, so a call that merely ignored 0 or -4 would leave 2 in force
        // and only two of the six steps would survive.
        tree.SetMaxSize(2);
        tree.SetMaxSize(limit);
        for (int j = 0; j < 6; ++j)
            commit(tree, QString::number(j));
        EXPECT_EQ(describe(currentRoot(tree)), split("Open:1 0:0 1:0 2:0 3:0 4:0 5:0")) << limit;
    }
}

// --- undo and redo --------------------------------------------------------------------------

TEST(UndoRedoTreeUndo, undo_skips_snapshots_and_stops_at_the_opening_entry)
{
    UndoRedoTree tree;
    const Doc opening = newDoc();
    tree.Init(makeList({{newDoc(), "Old"}, {opening, ""}}, -1));
    const Doc s1 = commit(tree, "s1");
    ASSERT_TRUE(tree.CreateSnapshot("Snap", false));
    const Doc s2 = commit(tree, "s2");
    ASSERT_EQ(describe(currentRoot(tree)), split("Old:2 Open:1 s1:0 Snap:2 s2:0"));

    // From s2 at index 4 undo passes the snapshot at 3 and lands on s1 at 2, then on the opening
    // entry at 1. "Old" at 0 comes before the opening entry and can't be reached by undo, so the
    // third call fails and leaves the document alone. Redo passes the same snapshot on its way
    // back.
    ASSERT_TRUE(undo(tree));
    EXPECT_EQ(tree.ActualDocument(), s1);
    ASSERT_TRUE(undo(tree));
    EXPECT_EQ(tree.ActualDocument(), opening);
    EXPECT_FALSE(undo(tree));
    EXPECT_EQ(tree.ActualDocument(), opening);

    ASSERT_TRUE(redo(tree));
    EXPECT_EQ(tree.ActualDocument(), s1);
    ASSERT_TRUE(redo(tree));
    EXPECT_EQ(tree.ActualDocument(), s2);
    EXPECT_FALSE(redo(tree));
}

TEST(UndoRedoTreeUndo, undo_and_redo_skip_entries_whose_nested_group_is_empty)
{
    UndoRedoTree tree;
    const Doc opening = initSingle(tree);
    tree.CreateIsolationGroup("Group", QString(), "TOOL_test", UndoRedo::ismKeepStep);
    // A snapshot of the root's current entry (the empty group's) moves the root onto the
    // snapshot, so the root is active again with the empty group entry before it.
    ASSERT_TRUE(tree.CreateSnapshot("Snap", false));
    // The brackets list the entries of a nested group, here none. Undo from the snapshot at 2
    // therefore passes the group entry at 1, which holds no step to stop at, and targets the
    // opening entry at 0.
    ASSERT_EQ(describe(currentRoot(tree)), split("Open:1 Group:0[] Snap:2"));
    ASSERT_EQ(activeGroup(tree), currentRoot(tree));

    unsigned group = 0;
    int index = -1;
    ASSERT_TRUE(tree.GetUndoPosition(group, index));
    EXPECT_EQ(group, 0u);
    EXPECT_EQ(index, 0);
    ASSERT_TRUE(tree.SetPosition(group, index, true));
    EXPECT_EQ(tree.ActualDocument(), opening);
    // Ahead of the opening entry lie only the empty group and a snapshot, and redo stops at
    // neither, so there is no target although the list goes on.
    EXPECT_FALSE(tree.GetRedoPosition(group, index));
}

// --- flip texts -----------------------------------------------------------------------------

class UndoRedoTreeFlipText : public ::testing::Test {
protected:
    // The dictionary gives each template and state name its own marked result. A test can thus see
    // from "U(" or "R(" which template was chosen, and from the exclamation mark that a state name
    // was itself translated.
    UndoRedoTreeFlipText() : scope_(&translator_)
    {
        translator_.add("UndoRedo", "Undo %1", nullptr, "U(%1)");
        translator_.add("UndoRedo", "Redo %1", nullptr, "R(%1)");
        translator_.add("UndoRedo", "Flip State", nullptr, "Flip!");
        translator_.add("UndoRedo", "Position State", nullptr, "Position!");
        translator_.add("UndoRedo", "Delete States", nullptr, "Deleted!");
        translator_.add("BrushTool", "Brush", nullptr, "Pinsel");
    }

    // Must stay declared before scope_, which takes its address: members are destroyed in reverse
    // order, so the scope ends while the dictionary still exists.
    JobsTest::DictionaryTranslator translator_;
    JobsTest::ScopedTranslator scope_;
};

TEST_F(UndoRedoTreeFlipText, names_the_change_a_flip_would_undo_or_redo)
{
    UndoRedoTree tree;
    initSingle(tree);
    EXPECT_EQ(tree.ToFlipTextInfo(), "Flip!");

    // The undo text carries its own lookup data: "Brush" is the source, BrushTool after {TC} the
    // context, and 1f after {UT} a tag. The flip text shows the translated "Pinsel", and neither
    // the context nor the tag may leak into it.
    commit(tree, "Brush{TC}BrushTool{UT}1f");
    EXPECT_EQ(tree.ToFlipTextInfo(), "U(- Pinsel)");
    // After a flip the older state is on show, so the same change is now one to redo. The wording
    // follows the side being shown, not the order of the calls.
    tree.FlipState();
    EXPECT_EQ(tree.ToFlipTextInfo(), "R(- Pinsel)");
    tree.FlipState();
    EXPECT_EQ(tree.ToFlipTextInfo(), "U(- Pinsel)");

    ASSERT_TRUE(undo(tree));
    // An undo is itself a move that can be flipped back. The alternate state is now the one before
    // the undo, so the text names a position change and no longer the brush.
    EXPECT_EQ(tree.ToFlipTextInfo(), "U(- Position!)");

    tree.BeginTransaction(UndoRedo::DataHolder(tree.ActualDocument(), "Other", QString(), UndoRedo::htStep));
    // No flip is possible during a transaction, so the general text returns, as for a fresh
    // history.
    EXPECT_EQ(tree.ToFlipTextInfo(), "Flip!");
    Doc back;
    tree.Rollback(back);

    ASSERT_TRUE(redo(tree));
    // Index 1 is the brush step, and -1 as the end means up to the last entry.
    tree.Delete(1, -1);
    EXPECT_EQ(tree.ToFlipTextInfo(), "U(- Deleted!)");
}

// --- moves ----------------------------------------------------------------------------------

TEST(UndoRedoTreeMoves, invalid_index_in_the_active_group_is_refused_with_a_critical_message)
{
    UndoRedoTree tree;
    initSingle(tree);
    commit(tree, "s1");
    const UndoRedoTree::sState before = tree.CurrentState();

    MessageCapture capture;
    // The root holds entries 0 and 1. So 2 is one past the end, and -2 is one below -1, the lowest
    // position a group accepts.
    EXPECT_FALSE(tree.SetPosition(0, 2, false));
    EXPECT_FALSE(tree.SetPosition(0, -2, false));
    EXPECT_EQ(MessageCapture::critical(),
              (QStringList{"UndoRedoTree::SetPosition: Invalid position( 0[2] )\n",
                           "UndoRedoTree::SetPosition: Invalid position( 0[-2] )\n"}));
    EXPECT_EQ(currentRoot(tree), before.root.get());
    EXPECT_EQ(currentRoot(tree)->Position(), 1);

    // An exclusive move that is refused still made the alternate view first.
    EXPECT_FALSE(tree.SetPosition(0, 5, true));
    EXPECT_EQ(tree.CurrentState().text, "Position State");
    // Position 1 is where the root stood before the refused move. The third argument is what asks
    // for the alternate view; the two refused calls above passed false and left the state's root
    // in place.
    EXPECT_EQ(tree.AlternateState().recordedPosition, 1);
}

TEST(UndoRedoTreeMoves, a_group_id_not_in_the_history_is_refused)
{
    UndoRedoTree tree;
    initSingle(tree);
    MessageCapture capture;
    // Index 0 would be valid in the root, so the refusal comes from the group id alone.
    EXPECT_FALSE(tree.SetPosition(123456, 0, false));
    EXPECT_EQ(MessageCapture::critical(), QStringList{"UndoRedoTree::SetPosition: Invalid position( 123456[0] )\n"});
}

TEST(UndoRedoTreeMoves, moving_to_minus_one_in_the_root_shows_its_starting_document)
{
    UndoRedoTree tree;
    const Doc opening = initSingle(tree);
    commit(tree, "s1");
    // Position -1 is no entry but the document the group started from. In this tree that is also
    // the document of the opening entry, which is why both getters return the same pointer.
    EXPECT_TRUE(tree.SetPosition(0, -1, true));
    EXPECT_EQ(tree.ActualDocument(), opening);
    EXPECT_EQ(tree.ActiveInitDocument(), opening);
}

// --- deletion -------------------------------------------------------------------------------

TEST(UndoRedoTreeDelete, ranges_of_the_root)
{
    // One deletion on a fresh tree. Both ends are inclusive, with -1 for the last entry and larger
    // ends cut to it. Deleting index 3 alone removes s2, so s3 moves from 4 to 3 and stays
    // current, while deleting from 2 to the end takes the current step too and falls back to the
    // opening entry at 1.
    struct Case {
        int from;
        int to;
        const char* after;
        int position;
    };
    // Start: [S, Open, s1, s2, s3] at s3.
    const std::vector<Case> cases = {
        {2, -1, "S:2 Open:1", 1},            // to the end
        {3, -1, "S:2 Open:1 s1:0", 2},       // to the end, from the middle
        {3, 3, "S:2 Open:1 s1:0 s3:0", 3},   // one step in the middle
        {2, 3, "S:2 Open:1 s3:0", 2},        // a range in the middle
        {0, 0, "Open:1 s1:0 s2:0 s3:0", 0},  // a snapshot: only it
        {0, -1, "Open:1 s1:0 s2:0 s3:0", 0}, // a snapshot, even with "to the end"
        {4, 99, "S:2 Open:1 s1:0 s2:0", 3},  // an end past the last entry
    };
    for (const Case& c : cases) {
        UndoRedoTree tree;
        tree.Init(makeList({{newDoc(), "S"}, {newDoc(), ""}}, -1));
        commit(tree, "s1");
        commit(tree, "s2");
        commit(tree, "s3");
        tree.Delete(c.from, c.to);
        EXPECT_EQ(describe(currentRoot(tree)), split(c.after)) << c.from << ".." << c.to;
        EXPECT_EQ(currentRoot(tree)->Position(), c.position) << c.from << ".." << c.to;
        EXPECT_EQ(tree.CurrentState().text, "Delete States");
        // No group accepts -2 as a position, so a state made by a deletion can't be confused with
        // one that recorded a move.
        EXPECT_EQ(tree.CurrentState().recordedPosition, -2);
        // The alternate view still has everything.
        ASSERT_TRUE(tree.CanFlipState());
        tree.FlipState();
        // The deleted entries come back whole, which holds only if Delete works on a root other
        // than the one the alternate state keeps.
        EXPECT_EQ(describe(currentRoot(tree)), split("S:2 Open:1 s1:0 s2:0 s3:0"));
    }
}

TEST(UndoRedoTreeDelete, the_opening_entry_cannot_be_deleted)
{
    UndoRedoTree tree;
    tree.Init(makeList({{newDoc(), "S"}, {newDoc(), ""}}, -1));
    commit(tree, "s1");
    const UndoRedoTree::sState alternate = tree.AlternateState();
    tree.Delete(1, -1);
    EXPECT_EQ(describe(currentRoot(tree)), split("S:2 Open:1 s1:0"));
    // A refused deletion must leave both states alone. Had the alternate been replaced before the
    // check, the user would lose the comparison with the state before s1.
    EXPECT_EQ(tree.AlternateState().root, alternate.root);
    EXPECT_EQ(tree.CurrentState().text, "s1");
}

TEST(UndoRedoTreeDelete, deleting_steps_followed_by_snapshots_moves_to_the_step_before)
{
    UndoRedoTree tree;
    initSingle(tree);
    const Doc s1 = commit(tree, "s1");
    commit(tree, "s2");
    ASSERT_TRUE(tree.CreateSnapshot("S", false));
    commit(tree, "s3");
    ASSERT_TRUE(tree.CreateSnapshot("T", false));
    ASSERT_TRUE(tree.SetPosition(0, 2, true));

    // The entries are Open, s1, s2, S, s3, T, with s2 at 2 current. The range removes the steps s2
    // and s3, but S and T survive and move before the opening entry in their old order. The
    // current entry becomes s1, now at 3, and not one of the moved snapshots.
    tree.Delete(2, -1);
    EXPECT_EQ(describe(currentRoot(tree)), split("S:2 T:2 Open:1 s1:0"));
    EXPECT_EQ(tree.ActualDocument(), s1);
}

TEST(UndoRedoTreeDelete, in_a_nested_group_the_position_goes_to_the_entry_before)
{
    UndoRedoTree tree;
    initSingle(tree);
    const unsigned id = tree.CreateIsolationGroup("Group", QString(), "", UndoRedo::ismKeepStep);
    const Doc a = commit(tree, "a");
    commit(tree, "b");
    commit(tree, "c");
    // Delete takes no group id; its indexes count in the active group, here a, b, c at 0 to 2.
    // Everything from b on goes, and the position falls back from c to a at 0.
    tree.Delete(1, -1);
    const UndoRedo* group = activeGroup(tree);
    ASSERT_EQ(group->Id(), id);
    EXPECT_EQ(describe(group), split("a:0"));
    EXPECT_EQ(group->Position(), 0);
    EXPECT_EQ(tree.ActualDocument(), a);
}

// --- purging --------------------------------------------------------------------------------

TEST(UndoRedoTreePurge, keeps_snapshots_the_opening_entry_and_the_current_step)
{
    UndoRedoTree tree;
    tree.Init(makeList({{newDoc(), "S"}, {newDoc(), ""}}, -1));
    // A snapshot and the opening entry alone give nothing to purge, since both would be kept.
    EXPECT_FALSE(tree.CanPurge());
    commit(tree, "s1");
    const Doc s2 = commit(tree, "s2");
    commit(tree, "s3");
    ASSERT_TRUE(undo(tree));
    EXPECT_TRUE(tree.CanPurge());

    tree.BeginTransaction(UndoRedo::DataHolder(tree.ActualDocument(), "x", QString(), UndoRedo::htStep));
    EXPECT_FALSE(tree.CanPurge());
    Doc back;
    tree.Rollback(back);

    // The undo made s2 at index 3 current, with s1 before it and s3 still there to redo. Purge
    // drops both, so s2 moves to index 2 without a change of document. It also gives up the
    // alternate state, which is why flipping is no longer possible and the state's text is empty.
    tree.Purge();
    EXPECT_EQ(describe(currentRoot(tree)), split("S:2 Open:1 s2:0"));
    EXPECT_EQ(currentRoot(tree)->Position(), 2);
    EXPECT_EQ(tree.ActualDocument(), s2);
    EXPECT_FALSE(tree.CanFlipState());
    EXPECT_TRUE(tree.CurrentState().text.isEmpty());
    EXPECT_FALSE(tree.CanPurge());
}

TEST(UndoRedoTreePurge, a_state_only_the_alternate_view_holds_can_be_purged)
{
    UndoRedoTree tree;
    initSingle(tree);
    commit(tree, "s1");
    tree.Delete(1, -1);
    // The current root holds only the opening entry; the alternate still holds s1.
    EXPECT_TRUE(tree.CanPurge());
    tree.Purge();
    EXPECT_FALSE(tree.CanPurge());
}

// --- snapshots ------------------------------------------------------------------------------

TEST(UndoRedoTreeSnapshots, snapshot_copies_the_current_state_with_a_creation_date_and_without_tmp)
{
    UndoRedoTree tree;
    const Doc source = newDoc();
    source->SetMetaData(Tavno::Document::shared_ptr<MetaData>(new MetaData));
    // One section under /TMP and one under /STD let the test tell apart what the snapshot leaves
    // out and what it carries over.
    source->MetaData_rwGetSection("/TMP/FileHints")->SetValue("FileFormat", "JPEG");
    source->MetaData_rwGetSection("/STD")->SetValue("XResolution", 300);
    // Kept to compare identity later: metadata replaced by an equal copy would pass the value
    // checks, but not this one.
    const MetaData* sourceMeta = source->GetMetaData().get();
    tree.Init(makeList({{source, ""}}, -1));

    // The two clock readings enclose the call, so the stored date must lie between them, ends
    // included. A date stored without its milliseconds could fall below the first reading.
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(tree.CreateSnapshot("Checkpoint 1", false));
    const QDateTime after = QDateTime::currentDateTime();

    // The expected text is split at spaces, so a space inside a name is written as an underscore
    // and put back in the parts afterwards.
    EXPECT_EQ(describe(currentRoot(tree)), split("Open:1 Checkpoint_1:2").replaceInStrings("_", " "));
    const UndoRedo::DataHolder& snapshot = currentRoot(tree)->Entries()[1];
    EXPECT_EQ(snapshot.infoText, "components/checkpoint");
    EXPECT_EQ(currentRoot(tree)->Position(), 1);
    ASSERT_TRUE(snapshot.document);
    EXPECT_NE(snapshot.document, source);
    EXPECT_EQ(tree.ActualDocument(), snapshot.document);
    // A manual snapshot becomes the current entry but makes no alternate state, so there is still
    // nothing to flip to.
    EXPECT_FALSE(tree.CanFlipState());

    const Doc& copy = snapshot.document;
    EXPECT_FALSE(copy->MetaData_IsExistSection("/TMP"));
    const QDateTime created = copy->MetaData_GetSection("/STD")->GetValue("CreationDate").toDateTime();
    EXPECT_TRUE(created.isValid());
    EXPECT_LE(before, created);
    EXPECT_LE(created, after);
    EXPECT_EQ(copy->MetaData_GetSection("/STD")->GetValue("XResolution").toInt(), 300);

    // The source is as it was.
    EXPECT_EQ(currentRoot(tree)->Entries()[0].document, source);
    EXPECT_EQ(source->GetMetaData().get(), sourceMeta);
    EXPECT_EQ(source->MetaData_GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), "JPEG");
    EXPECT_FALSE(source->MetaData_GetSection("/STD")->IsExistValue("CreationDate"));

    // Right after a snapshot became current no other can be made.
    EXPECT_FALSE(tree.CreateSnapshot("Checkpoint 2", false));
    EXPECT_FALSE(tree.CreateSnapshot("Auto", true));
    EXPECT_EQ(currentRoot(tree)->Entries().size(), 2u);
}

TEST(UndoRedoTreeSnapshots, a_state_without_metadata_gets_a_tree_for_the_date)
{
    UndoRedoTree tree;
    const Doc source = initSingle(tree);
    // Guards the premise: with metadata already present, the test wouldn't show that the snapshot
    // creates its own. The source must still have none at the end.
    ASSERT_FALSE(source->GetMetaData());
    ASSERT_TRUE(tree.CreateSnapshot("C", false));
    const Doc& copy = currentRoot(tree)->Entries()[1].document;
    ASSERT_TRUE(copy->GetMetaData());
    EXPECT_TRUE(copy->MetaData_GetSection("/STD")->GetValue("CreationDate").toDateTime().isValid());
    EXPECT_FALSE(source->GetMetaData());
}

TEST(UndoRedoTreeSnapshots, auto_save_goes_first_and_is_replaced_by_the_next_one)
{
    UndoRedoTree tree;
    initSingle(tree);
    const Doc s1 = commit(tree, "s1");
    // The name passed in is dropped for an auto save; the entry gets the fixed text. It also goes
    // to index 0 instead of after the current entry, which pushes s1 from 1 to 2. Unlike a manual
    // snapshot it doesn't become current, so the user's document stays the same.
    ASSERT_TRUE(tree.CreateSnapshot("ignored", true));
    EXPECT_EQ(describe(currentRoot(tree)), split("Auto_Save:3 Open:1 s1:0").replaceInStrings("_", " "));
    EXPECT_TRUE(currentRoot(tree)->Entries()[0].infoText.isEmpty());
    EXPECT_EQ(currentRoot(tree)->Position(), 2);
    EXPECT_EQ(tree.ActualDocument(), s1);
    // This reference keeps the first auto save alive after it is replaced. Without it the new
    // document could be given the same address, and the comparison below would mean nothing.
    const Doc first = currentRoot(tree)->Entries()[0].document;

    commit(tree, "s2");
    ASSERT_TRUE(tree.CreateSnapshot("ignored", true));
    EXPECT_EQ(describe(currentRoot(tree)), split("Auto_Save:3 Open:1 s1:0 s2:0").replaceInStrings("_", " "));
    EXPECT_NE(currentRoot(tree)->Entries()[0].document, first);
    EXPECT_EQ(currentRoot(tree)->Position(), 3);
}

TEST(UndoRedoTreeSnapshots, rename_applies_only_to_a_current_snapshot_with_another_name)
{
    UndoRedoTree tree;
    initSingle(tree);
    commit(tree, "s1");
    // The current entry is a step here, so there is nothing to rename. Giving a snapshot the name
    // it already has is refused as well, so true means that the history really changed.
    EXPECT_FALSE(tree.RenameSnapshot("New"));
    ASSERT_TRUE(tree.CreateSnapshot("Old", false));
    EXPECT_FALSE(tree.RenameSnapshot("Old"));
    EXPECT_TRUE(tree.RenameSnapshot("New"));
    EXPECT_EQ(describe(currentRoot(tree)), split("Open:1 s1:0 New:2"));
}

TEST(UndoRedoTreeSnapshots, snapshot_list_reports_the_current_state)
{
    UndoRedoTree tree;
    const Doc snapDoc = newDoc(), opening = newDoc();
    tree.Init(makeList({{snapDoc, "A"}, {opening, ""}}, -1));
    const Doc s1 = commit(tree, "s1");

    snapshots_t out;
    // A leftover value that the call must overwrite.
    out.current = 5;
    tree.GetSnapshots(out, true);
    ASSERT_EQ(out.snapshots.size(), 2u);
    EXPECT_EQ(out.snapshots[0].document, snapDoc);
    EXPECT_EQ(out.snapshots[0].name, "A");
    // The current step is no snapshot, so its document is added as an unnamed last element and
    // current stays -1. That is the form from which Init makes an opening entry.
    EXPECT_EQ(out.snapshots[1].document, s1);
    EXPECT_TRUE(out.snapshots[1].name.isEmpty());
    EXPECT_EQ(out.current, -1);

    ASSERT_TRUE(tree.CreateSnapshot("B", false));
    tree.GetSnapshots(out, true);
    // The size is still 2: the output list is replaced and not added to, and no unnamed element is
    // needed now that the snapshot B is itself current. B is entry 3 of the root but element 1 of
    // the list, and current counts in the list.
    ASSERT_EQ(out.snapshots.size(), 2u);
    EXPECT_EQ(out.snapshots[1].name, "B");
    EXPECT_EQ(out.current, 1);

    tree.BeginTransaction(UndoRedo::DataHolder(tree.ActualDocument(), "x", QString(), UndoRedo::htStep));
    // With true, a running transaction yields an empty list, so a half-done edit isn't reported.
    // With false the same history is listed regardless.
    tree.GetSnapshots(out, true);
    EXPECT_TRUE(out.snapshots.empty());
    EXPECT_EQ(out.current, -1);
    tree.GetSnapshots(out, false);
    EXPECT_EQ(out.snapshots.size(), 2u);
}

TEST(UndoRedoTreeSnapshots, a_saved_history_reopens_with_its_auto_save_snapshot)
{
    UndoRedoTree tree;
    tree.Init(makeList({{newDoc(), "A"}, {newDoc(), "$AUTO_SAVE$"}, {newDoc(), ""}}, -1));
    commit(tree, "s1");
    snapshots_t saved;
    tree.GetSnapshots(saved, true);

    UndoRedoTree reopened;
    // Steps aren't part of the saved list. The document of s1 returns as the opening entry, while
    // the auto save keeps its type because its entry is written out under a name that Init
    // recognises.
    reopened.Init(saved);
    EXPECT_EQ(describe(currentRoot(reopened)),
              split("A:2 Auto_Save:3 Open:1").replaceInStrings("_", " "));
    EXPECT_EQ(reopened.ActualDocument(), tree.ActualDocument());
}

// --- groups and entries as values ----------------------------------------------------------

TEST(UndoRedoGroup, deep_copy_copies_groups_and_shares_documents_and_saved_trees)
{
    UndoRedoTree tree;
    initSingle(tree);
    tree.CreateIsolationGroup("Outer", QString(), "", UndoRedo::ismKeepStep);
    const Doc a = commit(tree, "a");
    tree.CreateIsolationGroup("Inner", QString(), "", UndoRedo::ismKeepStep);
    commit(tree, "x");

    // The tree is nested two deep: the root holds Outer at 1, and Outer holds a at 0 and Inner at
    // 1. The copy must have new group objects at both levels, while documents and saved trees are
    // the same pointers as before.
    const UndoRedo* root = currentRoot(tree);
    const UndoRedo::ptr_t copy = root->CloneTree();
    EXPECT_EQ(describe(copy.get()), describe(root));
    const UndoRedo* outer = root->Entries()[1].group.get();
    const UndoRedo* outerCopy = copy->Entries()[1].group.get();
    const UndoRedo* inner = outer->Entries()[1].group.get();
    const UndoRedo* innerCopy = outerCopy->Entries()[1].group.get();
    EXPECT_NE(outerCopy, outer);
    EXPECT_NE(innerCopy, inner);
    EXPECT_EQ(outerCopy->Id(), outer->Id());
    EXPECT_EQ(innerCopy->Position(), inner->Position());
    EXPECT_EQ(outerCopy->Entries()[0].document, a);
    EXPECT_EQ(outerCopy->InitDocument(), outer->InitDocument());
    EXPECT_EQ(innerCopy->SavedTree(), inner->SavedTree());
    // Ids are copied along with the groups, so a search by id in the copy finds the copy's own
    // group and not the original.
    EXPECT_EQ(copy->FindGroup(inner->Id()), innerCopy);
    int index = -1;
    // GetParent searches the whole depth and reports the child's index in its parent. NestedIndex
    // looks only at direct entries, so Inner, two levels down, gives -1 when asked of the root.
    EXPECT_EQ(copy->GetParent(innerCopy, index), outerCopy);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(copy->NestedIndex(outerCopy), 1);
    EXPECT_EQ(copy->NestedIndex(innerCopy), -1);
}

TEST(UndoRedoGroup, set_position_accepts_minus_one_up_to_the_last_entry)
{
    UndoRedoTree tree;
    initSingle(tree);
    commit(tree, "s1");
    UndoRedo* root = tree.FindGroup(0);
    ASSERT_EQ(root, currentRoot(tree));
    // The cases build on each other: 1 is accepted, 2 and -2 are refused and leave it at 1, then
    // -1 and 0 are accepted in turn.
    const std::vector<std::pair<int, bool>> cases = {{1, true}, {2, false}, {-2, false}, {-1, true}, {0, true}};
    for (const auto& c : cases) {
        const int before = root->Position();
        EXPECT_EQ(root->SetPosition(c.first), c.second) << c.first;
        EXPECT_EQ(root->Position(), c.second ? c.first : before) << c.first;
    }
}

TEST(UndoRedoGroup, entry_texts_are_parsed_like_every_history_text)
{
    UndoRedo::DataHolder entry(newDoc(), "Hide %1{TT1}Layer{TC1}Docs{/TT1}{UT}2a", QString(), UndoRedo::htStep);
    // The flag chooses the side of {UT}: false returns the tag behind it, true the text in front.
    // The number given to ParseTranslate picks the argument block, so 1 reads "Layer" as the
    // source and "Docs" as the context between {TT1} and {/TT1}.
    EXPECT_EQ(UndoRedo::DataHolder::ParseInfoText(entry.undoText, false), "2a");
    EXPECT_EQ(UndoRedo::DataHolder::ParseInfoText(entry.undoText, true), "Hide %1{TT1}Layer{TC1}Docs{/TT1}");
    QString context, source;
    EXPECT_TRUE(UndoRedo::ParseTranslate(entry.undoText, context, source, 1));
    EXPECT_EQ(context, "Docs");
    EXPECT_EQ(source, "Layer");
    entry.ClearUserTag();
    EXPECT_EQ(entry.undoText, "Hide %1{TT1}Layer{TC1}Docs{/TT1}");
}

// --- copying the tree -----------------------------------------------------------------------

TEST(UndoRedoTreeValue, copies_share_roots_and_swap_exchanges_everything)
{
    UndoRedoTree tree;
    initSingle(tree);
    commit(tree, "s1");
    tree.SetMaxSize(4);

    // Copying the tree object copies pointers to the roots, unlike CloneTree, which makes new
    // groups.
    const UndoRedoTree copy(tree);
    EXPECT_EQ(copy.CurrentState().root, tree.CurrentState().root);
    EXPECT_EQ(copy.AlternateState().root, tree.AlternateState().root);

    UndoRedoTree fresh;
    // The limits differ before the swap, 4 against -1, so an exchange that forgot the limit would
    // show.
    fresh.SetMaxSize(-1);
    fresh.swap(tree);
    EXPECT_EQ(fresh.MaxSize(), 4);
    EXPECT_EQ(tree.MaxSize(), -1);
    EXPECT_EQ(describe(currentRoot(fresh)), split("Open:1 s1:0"));
    // The tree took over the state of a history that was never initialised, which describes as an
    // empty list.
    EXPECT_TRUE(describe(currentRoot(tree)).isEmpty());
    EXPECT_TRUE(fresh.CanFlipState());
    EXPECT_FALSE(tree.CanFlipState());
}

} // namespace
