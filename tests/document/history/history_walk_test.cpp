/*
 * Walks whole UndoRedoTree histories from end to end and checks which documents turn up and in
 * what order. A fresh tree is filled through the shared commit helper for each case, then undone,
 * redone, flipped, saved or cut. New documents are all empty, so the checks rest on which document
 * object is reached, with entry texts as a second view.
 */
#include "history_support.h"

#include <gtest/gtest.h>

using namespace HistoryTest;
using Tavno::Document::snapshots_t;

namespace {

// Undoes until the tree refuses and returns the document reached by each move, newest first. The
// starting document is not in the list, and the tree stays at its oldest position, where redoAll
// can start.
std::vector<Doc> undoAll(UndoRedoTree& tree)
{
    std::vector<Doc> seen;
    while (undo(tree))
        seen.push_back(tree.ActualDocument());
    return seen;
}
std::vector<Doc> redoAll(UndoRedoTree& tree)
{
    std::vector<Doc> seen;
    while (redo(tree))
        seen.push_back(tree.ActualDocument());
    return seen;
}

} // namespace

// Every limit keeps that many steps, and undo and redo walk exactly those, snapshots or not.
TEST(HistoryWalk, undo_all_and_redo_all_under_a_limit)
{
    for (int limit : {1, 2, 3, 5, 1000}) {
        for (int steps : {0, 1, 2, 3, 7}) {
            for (bool snaps : {false, true}) {
                UndoRedoTree tree;
                const Doc opening = initSingle(tree);
                tree.SetMaxSize(limit);
                std::vector<Doc> docs;
                for (int j = 0; j < steps; ++j) {
                    docs.push_back(commit(tree, QString::number(j)));
                    if (snaps && j % 2 == 0)
                        ASSERT_TRUE(tree.CreateSnapshot(QString("S%1").arg(j), false));
                }
                SCOPED_TRACE(describe(currentRoot(tree)).join(" ").toStdString() + " L=" + std::to_string(limit));
                int nsteps = 0;
                for (auto& e : currentRoot(tree)->Entries())
                    nsteps += e.type == UndoRedo::htStep;
                EXPECT_LE(nsteps, limit);
                EXPECT_EQ(nsteps, std::min(limit, steps));
                std::vector<Doc> want;
                const UndoRedo* r = currentRoot(tree);
                const bool onSnap = r->Entries()[std::size_t(r->Position())].type == UndoRedo::htSnapshot;
                // A snapshot shares its document with the step before it, so the first undo from
                // one shows docs.back() again. Snapshots further back add no stop. docs cannot be
                // empty here, because a snapshot is made only after a commit.
                if (onSnap)
                    want.push_back(docs.back());
                const std::vector<Doc> back = undoAll(tree);
                const int kept = std::min(limit, steps);
                // The oldest kept step leads straight to the opening document, even when earlier
                // steps were dropped. With limit 2 and 3 steps, kept is 2, the loop adds only
                // docs[1], and the opening document follows.
                for (int j = steps - 2; j >= steps - kept; --j)
                    want.push_back(docs[std::size_t(j)]);
                if (steps > 0)
                    want.push_back(opening);
                EXPECT_EQ(back, want);
                EXPECT_EQ(tree.ActualDocument(), opening);
                const std::vector<Doc> fwd = redoAll(tree);
                // Redo takes exactly kept moves, even when undo began on a snapshot and needed one
                // more.
                EXPECT_EQ(int(fwd.size()), kept);
                if (steps)
                    EXPECT_EQ(tree.ActualDocument(), docs.back());
            }
        }
    }
}

// A new step after undo drops the redo part; a flip brings it back.
TEST(HistoryWalk, a_branch_drops_redo_and_a_flip_returns_it)
{
    // Limit 2 drops step a once c is committed, so two undos from c pass b and reach the opening
    // document. Limits 3 and -1 keep a, and the same two undos stop there.
    for (int limit : {-1, 2, 3}) {
        UndoRedoTree tree;
        const Doc opening = initSingle(tree);
        tree.SetMaxSize(limit);
        const Doc a = commit(tree, "a");
        const Doc b = commit(tree, "b");
        const Doc c = commit(tree, "c");
        ASSERT_TRUE(undo(tree));
        ASSERT_TRUE(undo(tree));
        EXPECT_EQ(tree.ActualDocument(), limit == 2 ? opening : a) << limit;
        const Doc d = commit(tree, "d");
        EXPECT_FALSE(redo(tree));
        EXPECT_EQ(tree.ActualDocument(), d);
        ASSERT_TRUE(tree.CanFlipState());
        tree.FlipState();
        // flip back to the view before d: position where undo left it, redo reaches b and c
        EXPECT_EQ(tree.ActualDocument(), limit == 2 ? opening : a) << limit;
        std::vector<Doc> fwd = redoAll(tree);
        ASSERT_FALSE(fwd.empty());
        EXPECT_EQ(fwd.back(), c) << limit;
        // flip again
        tree.FlipState();

    }
}

// What a file keeps: the snapshots and the current state, read back unchanged.
TEST(HistoryWalk, snapshots_survive_a_save_and_reopen)
{
    // Bit 0 puts S1 between the two steps; bit 1 adds S2 after them and then undoes once. Variant
    // 3 does both, and variant 0 has no named snapshot.
    for (int variant = 0; variant < 4; ++variant) {
        UndoRedoTree tree;
        initSingle(tree);
        commit(tree, "a");
        if (variant & 1)
            ASSERT_TRUE(tree.CreateSnapshot("S1", false));
        commit(tree, "b");
        if (variant & 2) {
            ASSERT_TRUE(tree.CreateSnapshot("S2", false));
            ASSERT_TRUE(undo(tree));
        }
        snapshots_t saved;
        tree.GetSnapshots(saved, true);
        UndoRedoTree reopened;
        const Doc cur = reopened.Init(saved);
        EXPECT_EQ(cur, tree.ActualDocument()) << variant;
        snapshots_t again;
        reopened.GetSnapshots(again, true);
        ASSERT_EQ(again.snapshots.size(), saved.snapshots.size()) << variant;
        for (std::size_t j = 0; j < again.snapshots.size(); ++j) {
            EXPECT_EQ(again.snapshots[j].document, saved.snapshots[j].document) << variant;
            EXPECT_EQ(again.snapshots[j].name, saved.snapshots[j].name) << variant;
        }
        EXPECT_EQ(again.current, saved.current) << variant;
        // undo after reopen: nothing to undo back past opening
        unsigned g; int i;
        EXPECT_FALSE(reopened.GetUndoPosition(g, i));
    }
}

// Every range: the live entry stays valid and the alternate view keeps the history before.
TEST(HistoryWalk, deleting_any_range_keeps_a_valid_position_and_the_former_history)
{
    // The entries are Open, 0, 1, S, 2 at indexes 0 to 4. The loops therefore also try ends
    // outside the history (-1 and 5) and ranges that run backwards, such as 4 to 1.
    for (int from = 0; from < 6; ++from)
        for (int to = -1; to < 6; ++to) {
            UndoRedoTree tree;
            initSingle(tree);
            std::vector<Doc> docs;
            for (int j = 0; j < 3; ++j) {
                docs.push_back(commit(tree, QString::number(j)));
                if (j == 1) ASSERT_TRUE(tree.CreateSnapshot("S", false));
            }
            const QStringList before = describe(currentRoot(tree));
            tree.Delete(from, to);
            const bool changed = describe(currentRoot(tree)) != before;
            const UndoRedo* r = currentRoot(tree);
            const int p = r->Position();
            ASSERT_GE(p, 0);
            ASSERT_LT(p, int(r->Entries().size()));
            EXPECT_EQ(tree.ActualDocument(), r->Entries()[std::size_t(p)].document);
            // Only a deletion that altered the entries is expected to put the former history in
            // the alternate view.
            if (changed)
                EXPECT_EQ(describe(tree.AlternateState().root.get()), before) << from << " " << to;
        }
}
