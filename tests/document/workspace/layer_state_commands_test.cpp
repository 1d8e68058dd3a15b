/*
 * Exercises changes to layer state at two levels. The LayerProperties tests open a transaction
 * themselves and call the work space directly, checking effect lists, masks, visibility and the
 * composed picture. The LayerStateCommands tests call the UserCommands functions, which make their
 * own history steps, and check which steps appear, with what text, and when none may appear.
 * Effects are told apart by address, which shows whether an edit shared, copied or replaced them.
 * Many tests run a table of cases, each on a fresh work space, so that no history carries over.
 */
#include "workspace_support.h"

#include "document/LayerEffect.h"
#include "document/commands/LayerStateCommands.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Satin.h"
#include "document/history/HistoryText.h"

#include <gtest/gtest.h>

#include <functional>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

// The layer must exist, as the result is dereferenced unchecked. The reference belongs to the
// state current at the call, so ask again after each edit, undo or redo.
const Layer& layerIn(const WorkSpace& ws, unsigned id)
{
    return *ws.GetDocument()->GetLayer(id);
}

std::string shown(const std::string& text)
{
    // Stored texts can carry a {UT} tag after the readable part; this gives the text as the user
    // sees it.
    return HistoryText::Display(QString::fromStdString(text)).toStdString();
}

// Three raster layers 1, 2, 3 (top first); layer 2 is active.
Doc threeLayers()
{
    Doc d = documentOf({solid(1, "Layer 1", {200, 0, 0, 255}), solid(2, "Layer 2", {0, 200, 0, 255}),
                        solid(3, "Layer 3", {0, 0, 200, 255})});
    d->rwActiveLayers().SetSingleActiveLayer(2);
    return d;
}

bool allMask(const DS::DataChannel& mask, const std::function<std::uint8_t(int, int)>& expected)
{
    // Only every fifth row and third column is read, to save time. For the rectangle 24..63 by
    // 16..45 used below, the samples still hit columns 24 and 63 and rows 15 and 45, so a shift of
    // the area would mostly be noticed.
    for (int y = 0; y < mask.rect().height(); y += 5)
        for (int x = 0; x < mask.rect().width(); x += 3)
            if (valueOf(mask, x, y) != expected(x, y))
                return false;
    return true;
}

// ---- layer property edits of the work space ---------------------------------------------------

shared_ptr<LayerEffect> overlay()
{
    // Each call makes a new default object: equal in value to the others, but with an address of
    // its own.
    return shared_ptr<LayerEffect>(new ColorOverlay);
}

// A layer with four distinct effect objects; their addresses identify them afterwards.
Doc withFourEffects(std::vector<const LayerEffect*>& order)
{
    shared_ptr<RasterLayer> layer = solid(1, "Layer 1", {1, 2, 3, 255});
    // The first and the last effect are equal in value, so only their addresses can show which of
    // them moved or went.
    const shared_ptr<LayerEffect> effects[] = {overlay(), shared_ptr<LayerEffect>(new DropShadow),
                                               shared_ptr<LayerEffect>(new Satin), overlay()};
    order.clear();
    for (const shared_ptr<LayerEffect>& e : effects) {
        // Index -1 appends, so the addresses noted below have the same order as the layer's list.
        layer->AddEffect(e, -1);
        // Plain pointers without ownership: the layer keeps the effects alive, and these serve
        // only for comparison.
        order.push_back(e.get());
    }
    Doc d = documentOf({layer, solid(2, "Layer 2", {4, 5, 6, 255})});
    d->rwActiveLayers().SetSingleActiveLayer(1);
    return d;
}

std::vector<const LayerEffect*> effectsOf(const WorkSpace& ws, unsigned id)
{
    std::vector<const LayerEffect*> out;
    for (const shared_ptr<LayerEffect>& e : layerIn(ws, id).Effects())
        out.push_back(e.get());
    return out;
}

TEST(LayerProperties, removing_effects_one_and_three_of_four_keeps_zero_and_two_and_activates_index_one)
{
    JobsTest::application();
    std::vector<const LayerEffect*> e;
    WorkSpace ws;
    open(ws, withFourEffects(e));
    ActiveLayers list;
    list.SetActiveEffects(1, {1, 3});
    ws.BeginTransaction("remove", QString(), bmEdit);
    ws.RemoveLayerEffects(list);
    ws.Commit();
    // Both indices refer to the list as it was before the removal. Dropping index 1 first and then
    // 3 from the shortened list would have left the wrong effects.
    EXPECT_EQ(effectsOf(ws, 1), (std::vector<const LayerEffect*>{e[0], e[2]}));
    EXPECT_TRUE(ws.GetActiveLayers().effectsActive);
    // Old effect 2 has moved up to index 1, the place of the first removed effect, and becomes the
    // active one.
    EXPECT_EQ(ws.GetActiveLayers().effects, std::vector<int>{1});
    ws.Undo();
    EXPECT_EQ(effectsOf(ws, 1), e) << "the history keeps the old list";
}

TEST(LayerProperties, moving_effects_zero_and_one_to_two_gives_two_three_zero_one)
{
    JobsTest::application();
    struct MoveCase {
        std::vector<int> listed;
        int target;
        // For example {2, 3, 0, 1} says that old effect 2 now comes first.
        std::vector<int> order; // old indices in new order
        std::vector<int> active;
    };
    const MoveCase cases[] = {
        {{0, 1}, 2, {2, 3, 0, 1}, {2, 3}},
        {{3}, 0, {3, 0, 1, 2}, {0}},
        {{0}, 99, {1, 2, 3, 0}, {3}},         // beyond the list: the last place
        {{0, 1, 2}, 3, {3, 0, 1, 2}, {1, 2, 3}}, // the block is clamped so that it fits
    };
    for (const MoveCase& c : cases) {
        std::vector<const LayerEffect*> e;
        WorkSpace ws;
        open(ws, withFourEffects(e));
        ActiveLayers list;
        list.SetActiveEffects(1, c.listed);
        ws.BeginTransaction("move", QString(), bmEdit);
        // The target is the index that the first moved effect has afterwards. Three effects in a
        // list of four can start at 1 at the latest, so a target of 3 becomes 1 and the active
        // indices become 1, 2 and 3.
        ws.MoveLayerEffects(list, 0, c.target);
        ws.Commit();
        std::vector<const LayerEffect*> expected;
        // Turns the old indices into the addresses noted before the move, so the check fails if an
        // effect was copied on the way.
        for (int k : c.order)
            expected.push_back(e[std::size_t(k)]);
        EXPECT_EQ(effectsOf(ws, 1), expected) << "target " << c.target;
        EXPECT_EQ(ws.GetActiveLayers().effects, c.active) << "target " << c.target;
    }
}

TEST(LayerProperties, effect_edits_outside_the_list_or_with_an_equal_effect_write_nothing)
{
    JobsTest::application();
    std::vector<const LayerEffect*> e;
    WorkSpace ws;
    open(ws, withFourEffects(e));
    const DocumentData* before = ws.GetDocument().get();
    ws.BeginTransaction("edits", QString(), bmEdit);
    ws.ChangeLayerEffect(1, 0, overlay()); // an equal copy of effect 0
    ws.ChangeLayerEffect(1, 7, shared_ptr<LayerEffect>(new DropShadow));
    ws.ChangeLayerEffect(1, 9, shared_ptr<LayerEffect>());
    ws.SetLayerEffectDisabled(1, 4, true);
    // A negative index does not mean all effects here, unlike in ChangeLayerEffect with a null
    // effect.
    ws.SetLayerEffectDisabled(1, -1, true);
    ActiveLayers outside;
    outside.SetActiveEffects(1, {5});
    ws.MoveLayerEffects(outside, 0, 0);
    // Layer 77 does not exist, so there is no index to return.
    EXPECT_EQ(ws.AddLayerEffect(77, overlay(), -1), -1);
    ws.Commit();
    // Not one of the calls asked for a writable state, so the commit keeps the same document
    // object and adds no history entry.
    EXPECT_EQ(ws.GetDocument().get(), before);
    EXPECT_EQ(historyTexts(ws).size(), 1u);

    ws.BeginTransaction("change", QString(), bmEdit);
    const shared_ptr<LayerEffect> shadow(new DropShadow);
    ws.ChangeLayerEffect(1, 0, shadow);
    ws.Commit();
    // The object passed in is itself stored in the list, not a copy of it.
    EXPECT_EQ(effectsOf(ws, 1)[0], shadow.get());
    EXPECT_EQ(historyTexts(ws).size(), 2u);
}

TEST(LayerProperties, a_null_effect_at_a_negative_index_removes_every_effect)
{
    JobsTest::application();
    std::vector<const LayerEffect*> e;
    WorkSpace ws;
    open(ws, withFourEffects(e));
    ws.BeginTransaction("clear", QString(), bmEdit);
    ws.ChangeLayerEffect(1, -1, shared_ptr<LayerEffect>());
    ws.Commit();
    EXPECT_TRUE(layerIn(ws, 1).Effects().empty());
    // With its effects gone the layer stays active as a whole; an index left in the effect list
    // would point at nothing.
    EXPECT_EQ(ws.GetActiveLayers().layers, std::vector<unsigned>{1});
    EXPECT_TRUE(ws.GetActiveLayers().effects.empty());
}

TEST(LayerProperties, disabling_one_effect_copies_it_and_leaves_the_history_state_alone)
{
    JobsTest::application();
    std::vector<const LayerEffect*> e;
    WorkSpace ws;
    open(ws, withFourEffects(e));
    const shared_ptr<DocumentData> before = ws.GetDocument();
    ws.BeginTransaction("disable", QString(), bmEdit);
    // States in the history share their effect objects. Setting the flag in place would also
    // disable the effect in the older state, so this one effect has to be copied first.
    ws.SetLayerEffectDisabled(1, 2, true);
    ws.Commit();
    EXPECT_TRUE(layerIn(ws, 1).Effects()[2]->IsDisabled());
    EXPECT_FALSE(before->GetLayer(1)->Effects()[2]->IsDisabled());
    EXPECT_EQ(layerIn(ws, 1).Effects()[1].get(), e[1]) << "untouched effects stay shared";
}

TEST(LayerProperties, apply_layer_mask_bakes_the_mask_into_alpha_and_drops_it_with_the_mask_channel)
{
    JobsTest::application();
    shared_ptr<RasterLayer> layer = solid(1, "Layer 1", {10, 20, 30, 200});
    giveMask(*layer, kSize, 128);
    Doc d = documentOf({layer});
    d->rwActiveLayers().SetSingleActiveLayer(1);
    WorkSpace ws;
    open(ws, d);
    ws.BeginTransaction("apply", QString(), bmEdit);
    ws.ApplyLayerMask(activeOf({1}));
    ws.Commit();
    const Layer& after = layerIn(ws, 1);
    EXPECT_FALSE(after.Mask());
    // The channel has to go together with the mask, or the layer would still ask to be blended
    // through a mask it no longer has.
    EXPECT_FALSE(after.BlendChannels().contains(DS::Mask));
    // 200 * 128 / 255 = 100.4: the multiply rounds to 100.
    EXPECT_NEAR(pixelOf(after.RasterPlane(), 5, 5).a, 100, 1);
}

TEST(LayerProperties, visibility_flags_name_the_active_layer_when_a_group_around_it_is_hidden)
{
    JobsTest::application();
    struct FlagCase {
        // Hiding group 10 also affects the active layer 1 inside it, so wscActiveLayers is
        // expected; group 20 holds only layer 2, so the flag must be missing.
        unsigned hidden;
        unsigned present;
        unsigned absent;
    };
    // Group 10 holds the active layer 1; group 20 holds layer 2.
    const FlagCase cases[] = {
        {10, wscActiveLayers | wscLayerProperties, 0},
        {20, wscLayerProperties, wscActiveLayers},
        {1, wscActiveLayers, 0},
    };
    for (const FlagCase& c : cases) {
        Doc d = documentOf({groupOf(10, "Group 1", {solid(1, "Layer 1", {1, 1, 1, 255})}),
                            groupOf(20, "Group 2", {solid(2, "Layer 2", {2, 2, 2, 255})})});
        d->rwActiveLayers().SetSingleActiveLayer(1);
        WorkSpace ws;
        open(ws, d);
        Recorder rec(ws);
        ws.BeginTransaction("hide", QString(), bmEdit);
        ws.SetLayerCommonVisible(c.hidden, false);
        ws.Commit();
        // The flags of all announcements are gathered, so the test does not depend on how many of
        // them the commit makes.
        unsigned all = 0;
        for (unsigned f : rec.changes)
            all |= f;
        EXPECT_EQ(all & c.present, c.present) << "hiding " << c.hidden;
        EXPECT_EQ(all & c.absent, 0u) << "hiding " << c.hidden;
        EXPECT_FALSE(layerIn(ws, c.hidden).IsCommonVisible());
    }
}

// Hiding a pass-through group through the work space hides what it holds; undo shows it
// again and redo hides it once more.
TEST(LayerProperties, hiding_a_pass_through_group_hides_its_layers_in_the_composite)
{
    JobsTest::application();
    const Rgba blue{0, 0, 255, 255}, red{255, 0, 0, 255};
    shared_ptr<LayerGroup> g = groupOf(10, "Group 1", {solid(1, "Layer 1", red)});
    g->SetCombiner(combiner(LayerCombiner::PassThrough));
    WorkSpace ws;
    open(ws, documentOf({g, solid(2, "Layer 2", blue)}));
    auto composed = [&] {
        // The scene graph is brought up to date before the pixel is read, so the value reflects
        // the state now held.
        ws.SceneGraph().Validate(false);
        return pixelOf(ws.SceneGraph(), 20, 20);
    };
    // Both layers are opaque, so the pixel tells plainly whether the group is drawn: red with it,
    // blue without it.
    EXPECT_EQ(composed(), red);
    ws.BeginTransaction("hide", QString(), bmEdit);
    ws.SetLayerCommonVisible(10, false);
    ws.Commit();
    EXPECT_EQ(composed(), blue);
    ws.Undo();
    EXPECT_EQ(composed(), red);
    ws.Redo();
    EXPECT_EQ(composed(), blue);
}

// A masked group switched between pass-through and a blend mode draws its own way at once:
// the work space's composite is the one the new state composes to afresh.
TEST(LayerProperties, a_masked_group_switched_to_or_from_pass_through_is_composed_anew)
{
    JobsTest::application();
    struct Case {
        LayerCombiner::eMode from, to;
    };
    const Case cases[] = {
        {LayerCombiner::PassThrough, LayerCombiner::Multiply},
        {LayerCombiner::PassThrough, LayerCombiner::Difference},
        {LayerCombiner::Multiply, LayerCombiner::PassThrough},
    };
    for (const Case& c : cases) {
        // Adds the two modes to every failure message of this round, as the checks below do not
        // name the case.
        SCOPED_TRACE(std::to_string(int(c.from)) + " to " + std::to_string(int(c.to)));
        // Over a half-transparent layer a masked pass-through group lays what lies below over
        // itself; a group with a blend mode and nothing drawn leaves it as it is.
        shared_ptr<LayerGroup> g = groupOf(10, "Group 1", {solid(1, "Layer 1", {0, 0, 0, 0})});
        g->SetCombiner(combiner(c.from));
        giveMask(*g, kSize, 255);
        WorkSpace ws;
        open(ws, documentOf({g, solid(2, "Layer 2", {0, 0, 255, 128})}));
        ws.SceneGraph().Validate(false);
        // Kept as the picture of the first mode, to prove the change now and the return after
        // undo.
        const Rgba before = pixelOf(ws.SceneGraph(), 20, 20);
        ws.BeginTransaction("blend", QString(), bmEdit);
        ws.SetLayerCombiner(10, combiner(c.to, 0.5f));
        ws.Commit();
        ws.SceneGraph().Validate(false);
        // Builds a separate scene graph from nothing for the current state. It has no earlier
        // picture to hold on to, so it serves as the reference for the work space's own graph.
        const auto freshPixel = [&] {
            Tavno::Document::Detail::cSceneGraph fresh;
            fresh.BuildTree(ws.GetDocument(), 0, activeOf({}), Tavno::Document::Detail::SGBM_Rebuild);
            fresh.Validate(false);
            return pixelOf(fresh, 20, 20);
        };
        // Guards the test itself: if both modes gave the same pixel, a composite that was never
        // renewed would pass the next check.
        EXPECT_FALSE(freshPixel() == before) << before;
        EXPECT_EQ(pixelOf(ws.SceneGraph(), 20, 20), freshPixel());
        ws.Undo();
        ws.SceneGraph().Validate(false);
        EXPECT_EQ(pixelOf(ws.SceneGraph(), 20, 20), before);
        ws.Redo();
        ws.SceneGraph().Validate(false);
        // The fresh graph is built again here, as the state has changed with the undo and redo in
        // between.
        EXPECT_EQ(pixelOf(ws.SceneGraph(), 20, 20), freshPixel());
    }
}

// ---- layer state commands ---------------------------------------------------------------------

TEST(LayerStateCommands, toggles_add_one_tagged_step_and_switching_back_and_forth_flips_the_history)
{
    JobsTest::application();
    // One switch with two states. set(ws, true) leads to the state that differs from the opened
    // document, and isFirst tells whether the layer is in it.
    struct ToggleCase {
        const char* name;
        std::function<void(WorkSpace&, bool)> set; // true: the first state
        std::function<bool(const Layer&)> isFirst;
        std::string text;
    };
    // Visibility and mask link take the opposite of the flag, because their first state is the
    // switched-off one. The layers have no effects, yet the last case works, as its flag belongs
    // to the layer and not to an effect.
    const ToggleCase cases[] = {
        {"visibility", [](WorkSpace& ws, bool on) { UserCommands::SetLayersCommonVisible(&ws, activeOf({2}), !on, QString()); },
         [](const Layer& l) { return !l.IsCommonVisible(); }, "Hide Layer"},
        {"lock", [](WorkSpace& ws, bool on) { UserCommands::SetLayerLock(&ws, activeOf({2}), LL_All, on ? 1 : 0); },
         [](const Layer& l) { return bool(l.Locks() & LL_All); }, "Lock State Changed"},
        {"link", [](WorkSpace& ws, bool on) { UserCommands::SetLayerMaskLinked(&ws, activeOf({2}), !on); },
         [](const Layer& l) { return !l.IsMaskLinked(); }, "Layer Unlink Mask"},
        {"effects", [](WorkSpace& ws, bool on) { UserCommands::SetLayersAllEffectsDisabled(&ws, activeOf({2}), on); },
         [](const Layer& l) { return l.IsAllEffectsDisabled(); }, "Disable All Effects"},
    };
    for (const ToggleCase& c : cases) {
        WorkSpace ws;
        open(ws, threeLayers());
        c.set(ws, true);
        ASSERT_EQ(historyTexts(ws).size(), 2u) << c.name;
        EXPECT_EQ(shown(historyTexts(ws).back()), c.text) << c.name;
        // The tag begins with the layer id, so a toggle of one layer is not taken for the same
        // toggle of another.
        EXPECT_NE(historyTexts(ws).back().find("{UT}2"), std::string::npos) << c.name;
        EXPECT_TRUE(c.isFirst(layerIn(ws, 2))) << c.name;

        // The wanted state is the one just left, so the command flips the history instead of
        // adding an opposite step, and only Open remains listed.
        c.set(ws, false);
        EXPECT_EQ(historyTexts(ws), std::vector<std::string>{"Open"}) << c.name << ": flipped back";
        EXPECT_FALSE(c.isFirst(layerIn(ws, 2))) << c.name;

        c.set(ws, true);
        EXPECT_EQ(historyTexts(ws).size(), 2u) << c.name << ": flipped forward, no new step";
        EXPECT_TRUE(c.isFirst(layerIn(ws, 2))) << c.name;

        // The layer is in the wanted state already, so neither a step nor a flip may follow; a
        // flip would undo the toggle.
        c.set(ws, true);
        EXPECT_EQ(historyTexts(ws).size(), 2u) << c.name << ": already there";
    }
}

TEST(LayerStateCommands, hiding_two_layers_is_one_untagged_step)
{
    JobsTest::application();
    Doc d = threeLayers();
    d->rwActiveLayers().layers = {1, 3};
    WorkSpace ws;
    open(ws, d);
    UserCommands::SetLayersCommonVisible(&ws, activeOf({1, 3}), false, QString());
    // The raw text is compared, which shows that no tag was added.
    EXPECT_EQ(historyTexts(ws), (std::vector<std::string>{"Open", "Hide Layers"}));
    EXPECT_FALSE(layerIn(ws, 1).IsCommonVisible());
    EXPECT_TRUE(layerIn(ws, 2).IsCommonVisible());
    EXPECT_FALSE(layerIn(ws, 3).IsCommonVisible());
    // Bit 1 tells of a hidden layer in the list and bit 2 of a visible one. Layer 1 is hidden and
    // layer 2 visible, which gives 3, the mixed state; an empty list gives 0.
    EXPECT_EQ(UserCommands::CommonVisibleFlags(&ws, activeOf({1, 2})), 3);
    EXPECT_EQ(UserCommands::CommonVisibleFlags(&ws, activeOf({1, 3})), 1);
    EXPECT_EQ(UserCommands::CommonVisibleFlags(&ws, activeOf({2})), 2);
    EXPECT_EQ(UserCommands::CommonVisibleFlags(&ws, activeOf({})), 0);
}

TEST(LayerStateCommands, lock_modes_set_exactly_clear_or_add)
{
    JobsTest::application();
    struct LockCase {
        int start;
        int locks;
        // Decides how the given locks combine with those present: -1 replaces them, 0 takes them
        // away, 1 adds them.
        int mode;
        int expected;
    };
    const LockCase cases[] = {
        {LL_All | LL_Color, 0, -1, 0},                   // exactly nothing: unlocked
        {LL_All | LL_Mask, LL_All, 0, LL_Mask},          // clear only the all-data lock
        {LL_Color, LL_Alpha, 1, LL_Color | LL_Alpha},    // add
        {LL_Color | LL_Bit1, LL_Mask, -1, LL_Mask},      // exactly the given set
    };
    for (const LockCase& c : cases) {
        Doc d = threeLayers();
        // The starting locks are put on the document before it is opened, so the command is the
        // only edit.
        d->rwRootGroup()->rwGetChild(2)->SetLayerLocks(LayerLocks(c.start));
        WorkSpace ws;
        open(ws, d);
        UserCommands::SetLayerLock(&ws, activeOf({2}), LayerLocks(c.locks), c.mode);
        EXPECT_EQ(int(layerIn(ws, 2).Locks()), c.expected) << "start " << c.start << " mode " << c.mode;
    }
}

TEST(LayerStateCommands, disabling_a_mask_twice_adds_one_step_and_keeps_the_other_blend_channels)
{
    JobsTest::application();
    Doc d = threeLayers();
    giveMask(*d->rwRootGroup()->rwGetChild(2), kSize, 255);
    WorkSpace ws;
    open(ws, d);
    UserCommands::SetLayerMaskDisabled(&ws, activeOf({2}), true);
    // The mask is disabled by now, so the second call must not add an empty step that undo would
    // seem to ignore.
    UserCommands::SetLayerMaskDisabled(&ws, activeOf({2}), true);
    ASSERT_EQ(historyTexts(ws).size(), 2u);
    EXPECT_EQ(shown(historyTexts(ws).back()), "Disable Layer Mask");
    // A disabled mask shows itself only by the missing mask channel; the colour and alpha channels
    // must still be blended.
    DS::ChannelSet expected = rgba();
    EXPECT_EQ(layerIn(ws, 2).BlendChannels(), expected);
    EXPECT_TRUE(layerIn(ws, 2).Mask()) << "disabling keeps the mask";
    // A layer without a mask has nothing to switch.
    UserCommands::SetLayerMaskDisabled(&ws, activeOf({3}), false);
    EXPECT_FALSE(layerIn(ws, 3).BlendChannels().contains(DS::Mask));
}

TEST(LayerStateCommands, effect_disable_needs_one_layer_with_one_active_effect)
{
    JobsTest::application();
    Doc d = threeLayers();
    d->rwRootGroup()->rwGetChild(2)->AddEffect(overlay(), -1);
    d->rwRootGroup()->rwGetChild(2)->AddEffect(overlay(), -1);
    WorkSpace ws;
    open(ws, d);
    ActiveLayers two;
    two.SetActiveEffects(2, {0, 1});
    UserCommands::SetLayerEffectDisabled(&ws, two, true);
    ActiveLayers outside;
    // The layer has two effects, at 0 and 1, so index 2 is the first one outside the list.
    outside.SetActiveEffects(2, {2});
    UserCommands::SetLayerEffectDisabled(&ws, outside, true);
    // Neither two active effects nor an index without an effect leads to a step.
    EXPECT_EQ(historyTexts(ws).size(), 1u);
    ActiveLayers one;
    one.SetActiveEffect(2, 1);
    UserCommands::SetLayerEffectDisabled(&ws, one, true);
    EXPECT_EQ(shown(historyTexts(ws).back()), "Disable Effect");
    EXPECT_FALSE(layerIn(ws, 2).Effects()[0]->IsDisabled());
    EXPECT_TRUE(layerIn(ws, 2).Effects()[1]->IsDisabled());
}

TEST(LayerStateCommands, create_layer_mask_fills_hides_or_takes_the_selection)
{
    JobsTest::application();
    // The selection: a rectangle 20..59 x 10..39 of 255, placed at (4, 6).
    auto inRect = [](int x, int y) { return x >= 24 && x < 64 && y >= 16 && y < 46; };
    struct MaskCase {
        bool fromSelection;
        bool hide;
        std::function<std::uint8_t(int, int)> expected;
        // Whether the command used up the selection; a mask made without it leaves the selection
        // active.
        bool deselected;
    };
    const MaskCase cases[] = {
        {false, false, [](int, int) { return std::uint8_t(255); }, false},
        {false, true, [](int, int) { return std::uint8_t(0); }, false},
        {true, false, [&](int x, int y) { return std::uint8_t(inRect(x, y) ? 255 : 0); }, true},
        {true, true, [&](int x, int y) { return std::uint8_t(inRect(x, y) ? 0 : 255); }, true},
    };
    for (const MaskCase& c : cases) {
        Doc d = threeLayers();
        shared_ptr<Selection> s(new Selection);
        s->SetId(1);
        s->SetName("Selection 1");
        Selection::ChannelPtr raster(new DS::DataChannel(SizeT<int>(80, 60), DS::CT_UInt8));
        const std::uint8_t zero = 0, full = 255;
        // The whole raster is set to zero first, so that everything outside the rectangle is
        // definitely unselected.
        raster->fillRect(raster->rect(), &zero);
        raster->fillRect(RectT<int>(20, 10, 60, 40), &full);
        s->SetRaster(raster);
        s->SetOffset(PointT<int>(4, 6));
        d->AddSelection(s, 0, IM_Above);
        d->SetActiveSelection(1);
        WorkSpace ws;
        open(ws, d);
        UserCommands::CreateLayerMask(&ws, activeOf({2}), c.fromSelection, c.hide, false);
        EXPECT_EQ(historyTexts(ws).back(), "New Layer Mask");
        const Layer& layer = layerIn(ws, 2);
        ASSERT_TRUE(layer.Mask());
        // The mask spans the whole document and not just the 80 by 60 selection raster; what lies
        // beyond the raster counts as unselected.
        EXPECT_EQ(layer.Mask()->rect(), kWhole);
        EXPECT_TRUE(allMask(*layer.Mask(), c.expected)) << c.fromSelection << c.hide;
        EXPECT_TRUE(layer.BlendChannels().contains(DS::Mask));
        EXPECT_TRUE(layer.IsMaskLinked());
        EXPECT_EQ(ws.ActiveSelection(), c.deselected ? 0u : 1u);
    }
}

TEST(LayerStateCommands, arrange_flags_follow_the_place_among_the_siblings)
{
    JobsTest::application();
    struct FlagCase {
        std::vector<unsigned> ids;
        // A sum of bits: 1 to front, 2 forward, 4 backward, 8 to back. The top layer can only go
        // back, 4 + 8 = 12; layers 1 and 3 have a gap between them, so they can be gathered at
        // either end, 1 + 8 = 9.
        int expected;
    };
    const FlagCase cases[] = {
        {{1}, 12},   // top: only backwards
        {{2}, 15},   // middle: everything
        {{3}, 3},    // bottom: only forwards
        {{1, 3}, 9}, // not adjacent: to front and to back
        {{1, 2}, 12},
        {{1, 2, 3}, 0}, // every child
        {{99}, 0},
    };
    WorkSpace ws;
    open(ws, threeLayers());
    for (const FlagCase& c : cases) {
        ActiveLayers a;
        a.layers = c.ids;
        EXPECT_EQ(UserCommands::ArrangeLayersFlags(&ws, a), c.expected) << c.ids.size() << " first " << c.ids.front();
    }
}

TEST(LayerStateCommands, arrange_moves_within_the_group_and_does_nothing_at_the_edges)
{
    JobsTest::application();
    struct ArrangeCase {
        unsigned id;
        UserCommands::eLayerArrange arrange;
        std::vector<unsigned> order;
        // Null marks a move that is impossible from the layer's place and so must leave the
        // history alone.
        const char* text;
    };
    const ArrangeCase cases[] = {
        {3, UserCommands::laBringToFront, {3, 1, 2}, "Bring To Front"},
        {3, UserCommands::laBringForward, {1, 3, 2}, "Bring Forward"},
        {1, UserCommands::laSendBackward, {2, 1, 3}, "Send Backward"},
        {1, UserCommands::laSendToBack, {2, 3, 1}, "Send To Back"},
        {3, UserCommands::laSendBackward, {1, 2, 3}, nullptr},
        {1, UserCommands::laBringForward, {1, 2, 3}, nullptr},
    };
    for (const ArrangeCase& c : cases) {
        WorkSpace ws;
        open(ws, threeLayers());
        // From the order 1, 2, 3, moving layer 3 forward passes one neighbour and gives 1, 3, 2,
        // while bringing it to the front passes both and gives 3, 1, 2.
        UserCommands::ArrangeLayers(&ws, activeOf({c.id}), c.arrange);
        EXPECT_EQ(rootIds(ws), c.order) << c.id << " " << int(c.arrange);
        EXPECT_EQ(historyTexts(ws).size(), c.text ? 2u : 1u);
        if (c.text)
            EXPECT_EQ(historyTexts(ws).back(), c.text);
    }
}

TEST(LayerStateCommands, commands_on_a_missing_layer_do_nothing)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, threeLayers());
    // No layer has the id 42, so each command has to find out that there is nothing to change
    // before it records a step.
    const ActiveLayers missing = activeOf({42});
    UserCommands::SetLayersCommonVisible(&ws, missing, false, QString());
    UserCommands::SetLayerLock(&ws, missing, LL_All, 1);
    UserCommands::SetLayerMaskDisabled(&ws, missing, true);
    UserCommands::SetLayerMaskLinked(&ws, missing, false);
    UserCommands::SetLayersAllEffectsDisabled(&ws, missing, true);
    UserCommands::CreateLayerMask(&ws, missing, false, false, true);
    UserCommands::ApplyLayerMask(&ws, missing);
    UserCommands::ApplyLayerMask(&ws, activeOf({2})); // no mask to apply
    UserCommands::ArrangeLayers(&ws, missing, UserCommands::laBringToFront);
    EXPECT_EQ(UserCommands::CommonVisibleFlags(&ws, missing), 0);
    EXPECT_EQ(historyTexts(ws), std::vector<std::string>{"Open"});
    // A command that gives up early must not leave its transaction open, or the next edit would
    // run inside it.
    EXPECT_FALSE(ws.InTransaction());
}

} // namespace
