/*
 * Exercises the undo history of a work space: undo and redo, moves to a position, flipping,
 * snapshots, isolation groups, smart restore and the changed status. Each test builds a fresh
 * Fixture, commits steps through edit(), setVisible() or its own transaction, and then moves
 * through the history. States are compared as shared pointers, so equality means the very same
 * state object and not merely equal content. The Recorder gathers the change flags and busy modes
 * that listeners receive, and tests clear it before the step they look at, so that earlier steps
 * do not count.
 */
#include "workspace_support.h"

#include "document/MetaDataSection.h"
#include "document/scenegraph/SceneGraph.h"

#include <gtest/gtest.h>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

// Layer 2 lies on top, is active and carries a full mask; layer 1 lies below it. The mask is what
// lets a test switch the mask target.
struct Fixture {
    Fixture()
    {
        JobsTest::application();
        auto top = solid(2, "Top", {255, 0, 0, 255});
        giveMask(*top, kSize, 255);
        doc = documentOf({top, solid(1, "Bottom", {0, 0, 255, 255})});
        // Set on the document before it is opened, so the active layer belongs to the opened state
        // and costs no history step.
        doc->rwActiveLayers().SetSingleActiveLayer(2);
        open(ws, doc);
        // The recorder is already attached while the document opens, so whatever that announced is
        // dropped here.
        rec.clear();
    }
    // One committed step that replaces the state.
    Doc edit(const char* text, unsigned layerId = 1)
    {
        ws.BeginTransaction(text, QString(), bmEdit);
        // No pixel is written: asking for a writable plane is enough to give the step a state of
        // its own.
        EXPECT_NE(ws.rwRasterLayerPlane(layerId, 1), nullptr);
        ws.Commit();
        return ws.GetDocument();
    }
    // Must stay declared before the recorder: members are built in this order and destroyed in
    // reverse, so the recorder never outlives the work space it refers to.
    WorkSpace ws;
    Recorder rec{ws};
    Doc doc;
};

TEST(WorkSpaceHistory, undo_and_redo_return_the_exact_states)
{
    Fixture f;
    // Holding the states keeps them alive, so no later state can be allocated at one of their
    // addresses and match by accident.
    const Doc opened = f.ws.GetDocument();
    const Doc first = f.edit("First");
    const Doc second = f.edit("Second");
    EXPECT_TRUE(f.ws.CanUndo());
    EXPECT_FALSE(f.ws.CanRedo());
    // The history reads Open, First, Second. Two undos lead from Second to Open, where nothing is
    // left to undo, and two redos lead back.
    f.ws.Undo();
    EXPECT_EQ(f.ws.GetDocument(), first);
    f.ws.Undo();
    EXPECT_EQ(f.ws.GetDocument(), opened);
    EXPECT_FALSE(f.ws.CanUndo());
    f.ws.Redo();
    EXPECT_EQ(f.ws.GetDocument(), first);
    f.ws.Redo();
    EXPECT_EQ(f.ws.GetDocument(), second);
    EXPECT_FALSE(f.ws.CanRedo());
}

TEST(WorkSpaceHistory, a_move_announces_a_whole_new_state_and_its_tree)
{
    Fixture f;
    f.edit("First");
    f.rec.clear();
    f.ws.Undo();
    ASSERT_EQ(f.rec.changes.size(), 1u);
    // Compared through a mask: these bits have to be present, and further ones are allowed.
    const unsigned expected = wscHistory | wscWholeDocument | wscAspects | wscLayerTree | wscEmit | wscDocument;
    EXPECT_EQ(f.rec.changes[0] & expected, expected);
    // Undo and redo are edits for the listeners while they run.
    EXPECT_EQ(f.rec.busy, (std::vector<unsigned>{bmEdit, bmNone}));
}

TEST(WorkSpaceHistory, undo_at_the_start_keeps_the_state_and_announces_only_the_history_and_tree)
{
    Fixture f;
    const Doc before = f.ws.GetDocument();
    // Nothing lies before the opened state, yet the call still announces once, so listeners can
    // refresh what they show of the history.
    f.ws.Undo();
    EXPECT_EQ(f.ws.GetDocument(), before);
    ASSERT_EQ(f.rec.changes.size(), 1u);
    // An exact comparison, unlike the masked one above: any additional flag would make listeners
    // refresh more than needed.
    EXPECT_EQ(f.rec.changes[0], 16385u | wscEmit);
    EXPECT_EQ(f.rec.changes[0] & wscAspects, 0u);
    f.rec.clear();
    f.ws.Redo();
    ASSERT_EQ(f.rec.changes.size(), 1u);
    EXPECT_EQ(f.rec.changes[0], 16385u | wscEmit);
}

TEST(WorkSpaceHistory, moving_to_the_position_already_held_announces_the_same_state)
{
    Fixture f;
    f.edit("First");
    f.rec.clear();
    // The group's own id and position are handed straight back, so the move goes nowhere.
    const UndoRedo* root = f.ws.History().ActiveGroup(f.ws.History().CurrentState());
    f.ws.SetUndoPosition(root->Id(), root->Position());
    ASSERT_EQ(f.rec.changes.size(), 1u);
    // The document counts as wholly changed even though the state object is the same.
    EXPECT_EQ(f.rec.changes[0], wscHistory | wscWholeDocument | wscAspects | wscEmit);
}

TEST(WorkSpaceHistory, a_position_outside_the_group_is_refused_and_still_announced)
{
    Fixture f;
    f.edit("First");
    const Doc before = f.ws.GetDocument();
    f.rec.clear();
    // Positions count from 0. Open and First take 0 and 1, so 7 lies past the end of the group.
    f.ws.SetUndoPosition(0, 7);
    EXPECT_EQ(f.ws.GetDocument(), before);
    ASSERT_EQ(f.rec.changes.size(), 1u);
    EXPECT_EQ(f.rec.changes[0], wscHistory | wscEmit);
}

TEST(WorkSpaceHistory, a_move_across_the_mask_target_switches_the_working_channels)
{
    Fixture f;
    f.ws.BeginTransaction("Edit the mask", QString(), bmEdit);
    ASSERT_NE(f.ws.rwLayerMask(2), nullptr);
    // The mask target is stored with the state, which is why undoing this step also has to take
    // back the choice of channels.
    f.ws.SetMaskActivated(1);
    f.ws.Commit();
    const DS::ChannelSet maskOnly(1, DS::Mask);
    ASSERT_EQ(f.ws.WorkingChannels(), maskOnly);
    ASSERT_EQ(f.ws.GetDocument()->GetActiveLayers().maskTarget, 1);

    f.rec.clear();
    f.ws.Undo();
    EXPECT_EQ(f.ws.GetActiveLayers().maskTarget, 0);
    EXPECT_EQ(f.ws.WorkingChannels(), f.ws.GetDocument()->GetChannelSet());
    EXPECT_EQ(f.ws.VisibleChannels(), f.ws.WorkingChannels());
    ASSERT_FALSE(f.rec.changes.empty());
    const unsigned switched = wscLayerTree | wscWorkingChannels | wscActiveLayers | wscLayerAppearance;
    // Only the last announcement is checked, as the move may announce more than once before the
    // channels have switched.
    EXPECT_EQ(f.rec.changes.back() & switched, switched);

    f.ws.Redo();
    EXPECT_EQ(f.ws.GetActiveLayers().maskTarget, 1);
    EXPECT_EQ(f.ws.WorkingChannels(), maskOnly);
}

TEST(WorkSpaceHistory, a_move_with_the_same_mask_target_keeps_the_working_channels)
{
    Fixture f;
    f.edit("First");
    const DS::ChannelSet before = f.ws.WorkingChannels();
    f.rec.clear();
    // Both states have the same mask target, so resetting the channels here would throw away the
    // user's choice for nothing.
    f.ws.Undo();
    EXPECT_EQ(f.ws.WorkingChannels(), before);
    ASSERT_EQ(f.rec.changes.size(), 1u);
    EXPECT_EQ(f.rec.changes[0] & wscWorkingChannels, 0u);
}

TEST(WorkSpaceHistory, flipping_undoes_the_last_change_and_flips_back)
{
    Fixture f;
    const Doc opened = f.ws.GetDocument();
    const Doc first = f.edit("First");
    // The first flip leaves Open as the last text, the second brings First back: the step stays
    // available and is not made again.
    f.ws.FlipUndoRedoState();
    EXPECT_EQ(f.ws.GetDocument(), opened);
    EXPECT_EQ(historyTexts(f.ws), std::vector<std::string>{"Open"});
    f.ws.FlipUndoRedoState();
    EXPECT_EQ(f.ws.GetDocument(), first);
    EXPECT_EQ(historyTexts(f.ws), (std::vector<std::string>{"Open", "First"}));
}

TEST(WorkSpaceHistory, a_snapshot_marks_the_work_changed_even_right_after_a_save)
{
    Fixture f;
    f.edit("First");
    // After this the current state counts as saved, so the changed status seen below can come only
    // from the snapshot.
    f.ws.ClearChangedStatus("saved.tavno");
    ASSERT_FALSE(f.ws.IsChangedStatus());
    f.rec.clear();
    f.ws.CreateSnapshot(f.ws.NextSnapshotName(), false);
    EXPECT_TRUE(f.ws.IsChangedStatus());
    ASSERT_EQ(f.rec.changes.size(), 1u);
    // The cast keeps both sides of the comparison unsigned.
    EXPECT_EQ(f.rec.changes[0] & (wscDocument | wscHistory), unsigned(wscDocument | wscHistory));
    EXPECT_EQ(historyTexts(f.ws), (std::vector<std::string>{"Open", "First", "Checkpoint 1"}));
    EXPECT_EQ(f.ws.NextSnapshotName(), "Checkpoint 2");
    EXPECT_EQ(f.rec.busy, (std::vector<unsigned>{bmLongOperation, bmNone}));
}

TEST(WorkSpaceHistory, ending_a_group_with_an_open_transaction_rolls_it_back_first)
{
    Fixture f;
    const Doc before = f.ws.GetDocument();
    const unsigned group = f.ws.CreateIsolationGroup("Group", QString(), "G", UndoRedo::ismKeepStep);
    f.ws.BeginTransaction("Inside", QString(), bmEdit);
    ASSERT_NE(f.ws.rwRasterLayerPlane(1, 1), nullptr);
    // The open transaction has already replaced the working state, so only a rollback can bring
    // the earlier pointer back.
    f.ws.EndIsolationGroup(group, false);
    EXPECT_FALSE(f.ws.InTransaction());
    EXPECT_EQ(f.ws.GetDocument(), before);
    EXPECT_EQ(f.ws.BusyMode(), bmNone);
}

// ---- smart restore ----------------------------------------------------------------------------

// Whether layer 1 of a state is visible; the wanted value is a bool.
int visibleState(const DocumentData* document, unsigned id, const void* wanted)
{
    // The conditional yields a temporary whose life the reference extends; a null document
    // therefore ends in the empty pointer and the answer -1.
    const shared_ptr<Layer>& layer = document ? document->GetLayer(id) : shared_ptr<Layer>();
    if (!layer)
        return -1;
    // With false wanted, a hidden layer gives 1 and a visible one 0.
    return layer->IsCommonVisible() == *static_cast<const bool*>(wanted) ? 1 : 0;
}

void setVisible(WorkSpace& ws, bool visible, const QString& tag)
{
    // The stored text becomes, say, "Hide{UT}1Visible". The part from {UT} on is the tag by which
    // smart restore recognises the toggle.
    ws.BeginTransaction(QString(visible ? "Show" : "Hide") + "{UT}" + tag, QString(), bmEdit);
    ws.rwGetLayer(ws.rwDocument(), 1, 1)->SetCommonVisible(visible);
    ws.Commit();
}

TEST(WorkSpaceHistory, smart_restore_with_an_empty_tag_does_nothing)
{
    Fixture f;
    const bool hidden = false;
    // The layer is visible and hidden is wanted, so there would be something to do; false tells
    // the caller to make a step of its own.
    EXPECT_FALSE(f.ws.SmartRestoreDocumentState(QString(), 1, &hidden, &visibleState, 0));
}

TEST(WorkSpaceHistory, smart_restore_answers_true_when_the_state_is_already_there)
{
    Fixture f;
    const bool visible = true;
    EXPECT_TRUE(f.ws.SmartRestoreDocumentState("1Visible", 1, &visible, &visibleState, 0));
    EXPECT_TRUE(f.rec.changes.empty());
}

TEST(WorkSpaceHistory, smart_restore_flips_back_over_the_toggle_just_made)
{
    Fixture f;
    const Doc opened = f.ws.GetDocument();
    setVisible(f.ws, false, "1Visible");
    f.rec.clear();
    const bool visible = true;
    // Flipping leads from the Hide step back to Open, where the layer is visible. The flags passed
    // last are added to the announcement.
    EXPECT_TRUE(f.ws.SmartRestoreDocumentState("1Visible", 1, &visible, &visibleState, wscLayerAppearance));
    EXPECT_EQ(f.ws.GetDocument(), opened);
    EXPECT_EQ(historyTexts(f.ws), std::vector<std::string>{"Open"});
    ASSERT_EQ(f.rec.changes.size(), 1u);
    EXPECT_EQ(f.rec.changes[0] & (wscSmartRestore | wscLayerAppearance),
              unsigned(wscSmartRestore | wscLayerAppearance));
}

TEST(WorkSpaceHistory, smart_restore_undoes_when_the_step_before_carries_the_tag_and_the_state)
{
    Fixture f;
    setVisible(f.ws, false, "1Visible");
    const Doc hidden = f.ws.GetDocument();
    setVisible(f.ws, true, "1Visible");
    // A move to the position already held makes the alternate view the current one, so that
    // no flip reaches a hidden state and only the step before does.
    f.ws.SetUndoPosition(0, 2);
    ASSERT_EQ(historyTexts(f.ws).size(), 3u);
    const bool wantHidden = false;
    EXPECT_TRUE(f.ws.SmartRestoreDocumentState("1Visible", 1, &wantHidden, &visibleState, 0));
    EXPECT_EQ(f.ws.GetDocument(), hidden);
    EXPECT_FALSE(f.ws.GetDocument()->GetLayer(1)->IsCommonVisible());
}

TEST(WorkSpaceHistory, clearing_the_restore_state_removes_the_tag_of_the_last_step)
{
    Fixture f;
    setVisible(f.ws, false, "1Visible");
    f.ws.ClearRestoreDocumentState();
    const UndoRedo* root = f.ws.History().ActiveGroup(f.ws.History().CurrentState());
    // Only the tag is cut off "Hide{UT}1Visible"; the step itself stays in the history.
    EXPECT_EQ(root->Entries().back().undoText, "Hide");
    // Without the tag the step is not recognised: a new step is asked for.
    const bool visible = true;
    EXPECT_FALSE(f.ws.SmartRestoreDocumentState("1Visible", 1, &visible, &visibleState, 0));
    EXPECT_EQ(historyTexts(f.ws).size(), 2u);
}

// The saved state leaves the history once the work branches off it twice; a later state made
// where it lay in memory is still unsaved work, and the close must still ask for it.
TEST(WorkSpaceHistory, work_after_the_saved_state_left_the_history_stays_unsaved)
{
    Fixture f;
    // The returned pointer is not kept, so nothing in the test holds the saved state alive once
    // the history lets go of it.
    f.edit("Saved");
    f.ws.ClearChangedStatus("saved.png");
    ASSERT_FALSE(f.ws.IsChangedStatus());
    // Whether a new state lands at the old address is up to the allocator, so many rounds give it
    // the chance.
    for (int round = 0; round < 16; ++round) {
        f.ws.Undo();
        f.ws.BeginTransaction("Branch", QString(), bmEdit);
        ASSERT_NE(f.ws.rwRasterLayerPlane(1, 1), nullptr);
        // Asked with the edit still open, as the close does while a filter page works.
        EXPECT_TRUE(f.ws.IsChangedStatus()) << "open edit, round " << round;
        f.ws.Commit();
        EXPECT_TRUE(f.ws.IsChangedStatus()) << "round " << round;
    }
}

} // namespace
