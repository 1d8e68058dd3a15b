/*
 * Runs the UserCommands layer operations on small documents built in memory and compares the
 * resulting child order, active layers and history texts. A test builds a document, passes it to
 * open() with a WorkSpace, calls a command and reads the result back from the work space. A
 * freshly opened document has one history entry, so a size of 1 means the command recorded nothing
 * and 2 means it recorded a single step. Commands that block on a question need their answer
 * queued beforehand.
 */
#include "workspace_support.h"

#include "document/AdjustLayer.h"
#include "document/LayerEffect.h"
#include "document/commands/LayerStructureCommands.h"
#include "document/effects/BaseEmboss.h"
#include "document/history/HistoryText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

// The id must exist in the document, because the pointer is dereferenced unchecked. Call this
// again after a command instead of keeping the reference, so that the check reads the work space's
// current document.
const Layer& layerIn(const WorkSpace& ws, unsigned id)
{
    return *ws.GetDocument()->GetLayer(id);
}

// Root: layer 1, group 10 {layer 11, layer 12}, layer 2 (top first).
Doc nested(int groupLocks = 0, int childLocks = 0)
{
    // Kept in a variable because its locks are set before it joins the group. childLocks reaches
    // layer 11 alone; layer 12 stays unlocked, so a locked child and an unlocked sibling can sit
    // in the same group.
    shared_ptr<RasterLayer> child = solid(11, "Layer 11", {1, 1, 1, 255});
    child->SetLayerLocks(LayerLocks(childLocks));
    shared_ptr<LayerGroup> g = groupOf(10, "Group 1", {child, solid(12, "Layer 12", {2, 2, 2, 255})});
    g->SetLayerLocks(LayerLocks(groupLocks));
    Doc d = documentOf({solid(1, "Layer 1", {3, 3, 3, 255}), g, solid(2, "Layer 2", {4, 4, 4, 255})});
    // Layer 1 starts as the active layer; a test that needs another one must set it before open().
    d->rwActiveLayers().SetSingleActiveLayer(1);
    return d;
}

TEST(LayerStructureCommands, a_new_layer_goes_into_an_unlocked_group_beside_a_layer_or_on_top)
{
    JobsTest::application();
    struct PlaceCase {
        int groupLocks;
        unsigned ref;
        unsigned parent;           // expected parent of the new layer
        std::vector<unsigned> ids; // expected children of that parent, 0 for the new layer
    };
    // In these rows 0 has two meanings: as parent it selects the root group, and inside ids it
    // holds the place of the new layer, whose id is not known until the command returns.
    const PlaceCase cases[] = {
        {0, 10, 10, {0, 11, 12}},       // an unlocked group: its top child
        {LL_All, 10, 0, {1, 0, 10, 2}}, // a locked group: next to it
        {0, 12, 10, {11, 0, 12}},       // a layer inside a group: above it
        {LL_All, 12, 0, {0, 1, 10, 2}}, // inside a locked group: top of the root
        {0, 99, 0, {0, 1, 10, 2}},      // no such layer: top of the root
    };
    for (const PlaceCase& c : cases) {
        WorkSpace ws;
        open(ws, nested(c.groupLocks));
        // The insert mode is IM_Above in all rows, so the different positions come from the
        // reference layer and the group's locks.
        const unsigned id = UserCommands::CreateRasterLayer(&ws, activeOf({c.ref}), IM_Above);
        // 0 is the failure result. Stopping here also keeps the placeholder replacement below
        // meaningful, since 0 would otherwise be replaced with 0.
        ASSERT_NE(id, 0u);
        // Works on a copy because the table is const. With a new id of 13, the row {1, 0, 10, 2}
        // becomes {1, 13, 10, 2}.
        std::vector<unsigned> expected = c.ids;
        for (unsigned& e : expected)
            if (e == 0)
                e = id;
        const LayerGroup& parent = c.parent == 0 ? *ws.GetDocument()->GetRootGroup()
                                                 : *ws.GetDocument()->Get<LayerGroup>(c.parent);
        EXPECT_EQ(childIds(parent), expected) << "ref " << c.ref << " locks " << c.groupLocks;
        // The new layer replaces the previous active layer instead of being added to it.
        EXPECT_EQ(ws.GetActiveLayers().layers, std::vector<unsigned>{id});
        EXPECT_EQ(historyTexts(ws).back(), "New Layer");
        EXPECT_EQ(layerIn(ws, id).BlendChannels(), ws.GetDocument()->GetChannelSet());
    }
}

TEST(LayerStructureCommands, adjust_layers_accept_only_the_invert_kind_and_name_it_after_the_next_layer_number)
{
    JobsTest::application();
    Doc d = documentOf({solid(1, "Layer 1", {3, 3, 3, 255}), solid(2, "Layer 2", {4, 4, 4, 255})});
    WorkSpace ws;
    open(ws, d);
    // Kind 4 is refused: the result is 0 and the history keeps its single entry.
    EXPECT_EQ(UserCommands::CreateAdjustLayer(&ws, activeOf({1}), 4, IM_Above), 0u);
    EXPECT_EQ(historyTexts(ws).size(), 1u);
    const unsigned id = UserCommands::CreateAdjustLayer(&ws, activeOf({1}), 5, IM_Above);
    ASSERT_NE(id, 0u);
    // Layers 1 and 2 exist, so the new one gets number 3; the refused call before it did not use
    // up a number. The leading space is part of the expected name.
    EXPECT_EQ(layerIn(ws, id).Name(), " Invert Layer 3");
    EXPECT_EQ(layerIn(ws, id).LayerType(), LT_Adjust);
    EXPECT_FALSE(layerIn(ws, id).Mask());
    // The stored text is passed through HistoryText::Display first, so this checks the wording
    // shown to the user and not the stored form.
    EXPECT_EQ(HistoryText::Display(QString::fromStdString(historyTexts(ws).back())), "New Layer \"Invert\"");
}

TEST(LayerStructureCommands, group_layers_moves_the_active_layers_into_the_new_group)
{
    JobsTest::application();
    struct GroupCase {
        bool group;
        const char* text;
    };
    // Both values of the flag must give the same tree; the difference checked here is the history
    // text.
    for (const GroupCase c : {GroupCase{true, "Group Layers"}, GroupCase{false, "New Group"}}) {
        Doc d = documentOf({solid(1, "Layer 1", {3, 3, 3, 255}), solid(2, "Layer 2", {4, 4, 4, 255}),
                            solid(3, "Layer 3", {5, 5, 5, 255})});
        WorkSpace ws;
        open(ws, d);
        const unsigned id = UserCommands::CreateGroupLayer(&ws, activeOf({1, 2}), IM_Above, c.group);
        ASSERT_NE(id, 0u);
        // The group takes the place of layers 1 and 2 above layer 3, and the two keep their order
        // inside it.
        EXPECT_EQ(rootIds(ws), (std::vector<unsigned>{id, 3}));
        EXPECT_EQ(childIds(*ws.GetDocument()->Get<LayerGroup>(id)), (std::vector<unsigned>{1, 2}));
        EXPECT_EQ(historyTexts(ws).back(), c.text);
        // Creating the group and moving two layers into it must be one undo step: the opening
        // entry plus one.
        EXPECT_EQ(historyTexts(ws).size(), 2u);
    }
}

TEST(LayerStructureCommands, layer_effects_of_every_kind_and_none_outside)
{
    JobsTest::application();
    // Goes one past each end of the valid range 0 to 10, so -1 and 11 must yield a null effect.
    for (int kind = -1; kind <= 11; ++kind) {
        const shared_ptr<LayerEffect> e = UserCommands::MakeLayerEffect(kind);
        if (kind < 0 || kind > 10) {
            EXPECT_FALSE(e) << kind;
            continue;
        }
        ASSERT_TRUE(e) << kind;
        EXPECT_EQ(e->GetLayerEffectType(), kind);
    }
    WorkSpace ws;
    open(ws, documentOf({solid(1, "Layer 1", {3, 3, 3, 255})}));
    // An unknown kind leaves the document alone and records no history entry.
    UserCommands::CreateLayerEffect(&ws, activeOf({1}), 11, -1);
    EXPECT_EQ(historyTexts(ws).size(), 1u);
    UserCommands::CreateLayerEffect(&ws, activeOf({1}), 8, -1);
    // Has to be an ASSERT, because the next check indexes the first effect.
    ASSERT_EQ(layerIn(ws, 1).Effects().size(), 1u);
    EXPECT_TRUE(qobject_cast<const Bevel*>(layerIn(ws, 1).Effects()[0].get()));
    EXPECT_EQ(HistoryText::Display(QString::fromStdString(historyTexts(ws).back())), "Add Layer Effect \"Bevel\"");
}

TEST(LayerStructureCommands, duplicate_texts_and_busy_modes_follow_the_source)
{
    JobsTest::application();
    WorkSpace ws;
    Doc d = documentOf({solid(1, "Layer 1", {3, 3, 3, 255}), solid(2, "Layer 2", {4, 4, 4, 255})});
    d->rwActiveLayers().SetSingleActiveLayer(1);
    open(ws, d);
    Recorder rec(ws);
    // The source is the work space's own document, which gives the text "Duplicate" and the busy
    // mode bmEdit. A foreign source below gives "Copy" and bmLongOperation.
    UserCommands::Duplicate(&ws, ws.GetDocument(), activeOf({1}), PointT<int>(0, 0), QString(), QString());
    EXPECT_EQ(historyTexts(ws).back(), "Duplicate Layer");
    ASSERT_FALSE(rec.busy.empty());
    EXPECT_EQ(rec.busy.front(), unsigned(bmEdit));
    EXPECT_EQ(ws.GetDocument()->GetRootGroup()->Children().size(), 3u);

    // Its ids 1 and 2 also occur in the open document. The copies must still be added as further
    // layers: 3 present plus 2 copied makes 5.
    Doc other = documentOf({solid(1, "A", {9, 9, 9, 255}), solid(2, "B", {8, 8, 8, 255})});
    // Without this, busy.front() would still be the mode recorded for the first duplication.
    rec.clear();
    UserCommands::Duplicate(&ws, other, activeOf({1, 2}), PointT<int>(0, 0), QString(), QString());
    EXPECT_EQ(historyTexts(ws).back(), "Copy Layers");
    ASSERT_FALSE(rec.busy.empty());
    EXPECT_EQ(rec.busy.front(), unsigned(bmLongOperation));
    EXPECT_EQ(ws.GetDocument()->GetRootGroup()->Children().size(), 5u);
    EXPECT_EQ(ws.GetActiveLayers().layers.size(), 2u);

    // The last argument names the copy, which is then found through the active layer because its
    // new id is not returned.
    UserCommands::Duplicate(&ws, other, activeOf({2}), PointT<int>(0, 0), QString(), QStringLiteral("Renamed"));
    EXPECT_EQ(historyTexts(ws).back(), "Copy Layer");
    EXPECT_EQ(layerIn(ws, ws.GetActiveLayers().SingleLayer()).Name(), "Renamed");
}

// Answers the next modal question by pressing the button with the text (or Cancel).
void answerNextQuestion(const QString& button)
{
    // The command blocks inside the message box, so the answer has to be queued before the command
    // is called. The zero timer then fires from the event loop that the box runs.
    QTimer::singleShot(0, [button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The timer can fire before the box is up; it then queues itself again. Use this only
        // ahead of a command that really asks, as it keeps retrying until a box appears.
        if (!box) {
            answerNextQuestion(button);
            return;
        }
        EXPECT_EQ(box->text(), " Delete the group 'Group 1' and its contents or delete only the group ?");
        EXPECT_EQ(box->defaultButton()->text(), "Group and Contents");
        // An empty text stands for cancelling and matches the button by its reject role, so the
        // cancel button's label does not matter.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button || (button.isEmpty() && box->buttonRole(b) == QMessageBox::RejectRole)) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << button.toStdString();
        // Closes the box after a failed match; otherwise the command would stay blocked and the
        // test would hang.
        box->reject();
    });
}

TEST(LayerStructureCommands, deleting_a_group_asks_and_the_answer_decides)
{
    JobsTest::application();
    struct AnswerCase {
        const char* button;
        std::vector<unsigned> root;
        std::size_t steps;
    };
    const AnswerCase cases[] = {
        {"", {1, 10, 2}, 1},                    // cancel
        {"Group Only", {1, 11, 12, 2}, 2},      // the children stay in its place
        {"Group and Contents", {1, 2}, 2},
    };
    for (const AnswerCase& c : cases) {
        WorkSpace ws;
        Doc d = nested();
        d->rwActiveLayers().SetSingleActiveLayer(10); // the group is what the user chose
        open(ws, d);
        // Must come before Delete, which does not return until the question is answered.
        answerNextQuestion(QString::fromUtf8(c.button));
        UserCommands::Delete(&ws, activeOf({10}), false, UserCommands::dmAuto);
        EXPECT_EQ(rootIds(ws), c.root) << c.button;
        EXPECT_EQ(historyTexts(ws).size(), c.steps) << c.button;
        // After a cancel the last entry is still the one from opening, so the text is checked only
        // when a step was added.
        if (c.steps == 2)
            EXPECT_EQ(historyTexts(ws).back(), "Remove Layer");
    }
}

TEST(LayerStructureCommands, delete_modes_remove_the_mask_effects_or_ungroup)
{
    JobsTest::application();
    WorkSpace ws;
    Doc d = nested();
    // Gives layer 1 a mask and an effect, so that the dmMask and dmEffects deletions below have
    // something to remove. The deletions run in sequence on one document, and later expectations
    // build on earlier results.
    giveMask(*d->rwRootGroup()->rwGetChild(1), kSize, 9);
    d->rwRootGroup()->rwGetChild(1)->AddEffect(UserCommands::MakeLayerEffect(1), -1);
    open(ws, d);
    UserCommands::Delete(&ws, activeOf({2}), false, UserCommands::dmUngroup);
    EXPECT_EQ(historyTexts(ws).size(), 1u) << "ungrouping a raster layer does nothing";
    UserCommands::Delete(&ws, activeOf({1}), false, UserCommands::dmMask);
    EXPECT_EQ(historyTexts(ws).back(), "Remove Layer Mask");
    EXPECT_FALSE(layerIn(ws, 1).Mask());
    // Removing the mask must also take the mask channel out of the layer's blend channels.
    EXPECT_FALSE(layerIn(ws, 1).BlendChannels().contains(DS::Mask));
    UserCommands::Delete(&ws, activeOf({1}), false, UserCommands::dmEffects);
    EXPECT_TRUE(layerIn(ws, 1).Effects().empty());
    ws.SetSingleActiveLayer(10);
    UserCommands::Delete(&ws, activeOf({10}), false, UserCommands::dmUngroup);
    EXPECT_EQ(historyTexts(ws).back(), "Ungroup Layers");
    EXPECT_EQ(rootIds(ws), (std::vector<unsigned>{1, 11, 12, 2}));
    // Layers 11 and 12 are at the root since the ungrouping. No group is among them, so dmAuto
    // deletes them without a question, and two layers give the plural text.
    UserCommands::Delete(&ws, activeOf({11, 12}), false, UserCommands::dmAuto);
    EXPECT_EQ(historyTexts(ws).back(), "Remove Layers");
    EXPECT_EQ(rootIds(ws), (std::vector<unsigned>{1, 2}));
}

TEST(LayerStructureCommands, can_delete_keeps_a_top_level_layer_and_respects_locks)
{
    JobsTest::application();
    struct CanCase {
        Doc doc;
        std::vector<unsigned> ids;
        UserCommands::eDeleteMode mode;
        bool expected;
        const char* why;
    };
    // A lock counts in both directions: locked layer 11 protects its group 10, and locked group 10
    // protects its unlocked child 12. Deleting {1, 10, 2} would empty the root and is refused,
    // while {11, 12} empties just the group and is allowed.
    const CanCase cases[] = {
        {documentOf({solid(1, "Layer 1", {1, 1, 1, 255})}), {1}, UserCommands::dmAuto, false, "only top-level layer"},
        {nested(0, LL_All), {10}, UserCommands::dmAuto, false, "group with a locked child"},
        {nested(LL_All), {12}, UserCommands::dmAuto, false, "inside a locked group"},
        {nested(), {10}, UserCommands::dmAuto, true, "an unlocked group among others"},
        {nested(), {1, 10, 2}, UserCommands::dmAuto, false, "every top-level layer"},
        {nested(), {11, 12}, UserCommands::dmAuto, true, "children of a group"},
        {nested(), {1}, UserCommands::dmMask, false, "no mask"},
        {nested(), {1}, UserCommands::dmEffects, false, "no effects"},
        {nested(), {10}, UserCommands::dmUngroup, true, "a group"},
        {nested(), {1}, UserCommands::dmUngroup, false, "not a group"},
    };
    for (const CanCase& c : cases) {
        WorkSpace ws;
        open(ws, c.doc);
        ActiveLayers a;
        a.layers = c.ids;
        EXPECT_EQ(UserCommands::CanDelete(&ws, a, c.mode), c.expected) << c.why;
    }
}

TEST(LayerStructureCommands, clipboard_flags_by_editing_target_and_locks)
{
    JobsTest::application();
    // Builds a two-layer document with layer 1 active and a selection covering the full canvas, so
    // the flags vary with the locks and not with a lacking selection.
    auto docWithSelection = [](int locks) {
        shared_ptr<RasterLayer> layer = solid(1, "Layer 1", {1, 1, 1, 255});
        layer->SetLayerLocks(LayerLocks(locks));
        Doc d = documentOf({layer, solid(2, "Layer 2", {2, 2, 2, 255})});
        shared_ptr<Selection> s(new Selection);
        s->SetId(1);
        Selection::ChannelPtr raster(new DS::DataChannel(kSize, DS::CT_UInt8));
        const std::uint8_t full = 255;
        raster->fillRect(raster->rect(), &full);
        s->SetRaster(raster);
        d->AddSelection(s, 0, IM_Above);
        // Refers to the selection by its id, so it follows AddSelection.
        d->SetActiveSelection(1);
        d->rwActiveLayers().SetSingleActiveLayer(1);
        return d;
    };
    struct FlagCase {
        int locks;
        int expectedMask; // the flags without the merged bit
    };
    // Bit 0 is lost under LL_All and LL_Alpha but kept under LL_Mask; bit 1 stays set in all four
    // cases. Unlocked therefore gives 3, and a full lock gives 2.
    for (const FlagCase c : {FlagCase{0, 3}, FlagCase{LL_All, 2}, FlagCase{LL_Alpha, 2}, FlagCase{LL_Mask, 3}}) {
        WorkSpace ws;
        open(ws, docWithSelection(c.locks));
        EXPECT_EQ(UserCommands::ClipboardFlags(&ws) & 3, c.expectedMask) << "locks " << c.locks;
    }
    WorkSpace ws;
    open(ws, docWithSelection(0));
    ws.SetWorkingChannels(DS::ChannelSet(1, DS::Selection));
    // Compared without the & 3, so the merged bit must be off as well. With the selection as
    // working channel, bit 0 is off even though the layer is unlocked.
    EXPECT_EQ(UserCommands::ClipboardFlags(&ws), 2);
}

} // namespace
