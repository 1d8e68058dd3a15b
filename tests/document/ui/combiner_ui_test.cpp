/*
 * Drives the blend property panel over a real work space and checks what it writes into the
 * document and the history. A test opens a document, builds the panel on one of its layers, calls
 * start, changes widgets or emits their signals, and ends the edit with accept. In between, the
 * layer is fetched anew through layerOf, because a real change puts another layer object in place
 * of the first. Accepting a net change adds one history step, while cancelling, or ending where
 * the edit began, adds none.
 */
#include "../workspace/workspace_support.h"

#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/ui/CombinerUI.h"
#include "document/ui/PropertyPanels.h"

#include "ui_CombinerUI.h"

#include <gtest/gtest.h>

#include <memory>

using namespace WSTest;
using namespace Tavno::Document;
namespace DS = Tavno::DataStorage;

namespace {

// The id must exist in the document, as the result is dereferenced unchecked. The reference names
// the layer of this moment, so fetch it again after an edit.
const Layer& layerOf(const WorkSpace& ws, unsigned id)
{
    return *ws.GetDocument()->GetLayer(id);
}

// Finds a mode by its item data, since the position in the box is not the mode's number. Gives -1
// when the box does not offer the mode, which the pass-through test uses as its answer.
int indexOfMode(QComboBox* box, int mode)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i, Qt::UserRole).toInt() == mode)
            return i;
    return -1;
}

// All the bits must be in one single entry; bits spread over two changes do not count. For
// example, 0x100081 has 0x80.
bool anyHas(const std::vector<unsigned>& changes, unsigned bits)
{
    for (unsigned c : changes)
        if ((c & bits) == bits)
            return true;
    return false;
}

} // namespace

// Thumbs dragged across each other store an ordered range: 0.8, 0.9, 0.5, 0.6 give
// {128, 128, 128, 153}, shown as "128" and "128 / 153".
TEST(CombinerUI, crossed_thumbs_store_an_ordered_range)
{
    JobsTest::application();
    WorkSpace ws;
    open(ws, documentOf({solid(1, "Top", {200, 10, 10, 255}), solid(2, "Back", {10, 20, 30, 255})}));
    RegisterPropertyPanels();
    const Layer& given = layerOf(ws, 1);
    std::unique_ptr<QWidget> made(given.Combiner()->MakePropertyUI(&given));
    auto* panel = qobject_cast<CombinerUI*>(made.get());
    ASSERT_TRUE(panel);
    Ui_CombinerUIClass& ui = *panel->form();
    EXPECT_EQ(ui.vThisLayerMin->text(), QStringLiteral("0"));
    EXPECT_EQ(ui.vThisLayerMax->text(), QStringLiteral("255"));
    panel->start(&ws);
    // The third thumb, 0.5, is 127.5 of 255 and rounds to 128; the fourth, 0.6, is 153. The first
    // two would be 204 and 230, above the third, so they are pulled down to 128.
    ui.slThisLayer->setPointList({0.8f, 0.9f, 0.5f, 0.6f});
    emit ui.slThisLayer->defferedValueChanged();
    const LayerCombinerFilter* filter = layerOf(ws, 1).CombinerFilter().get();
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->ThisLayer(), (LayerCombinerFilter::sParam{128, 128, 128, 153}));
    EXPECT_TRUE(filter->UnderlyingLayer().IsNeutral());
    EXPECT_EQ(ui.vThisLayerMin->text(), QStringLiteral("128"));
    // A pair with equal ends is shown as one number, a pair with different ends as both.
    EXPECT_EQ(ui.vThisLayerMax->text(), QStringLiteral("128 / 153"));
    const std::size_t before = historyTexts(ws).size();
    panel->accept(true);
    EXPECT_EQ(historyTexts(ws).size(), before + 1);
    EXPECT_EQ(historyTexts(ws).back(), "Blend Property");
}

// 50 to 50 writes nothing; 50 to 51 stores 0.51.
TEST(CombinerUI, opacity_moves_write_only_real_changes)
{
    JobsTest::application();
    WorkSpace ws;
    auto top = solid(1, "Top", {200, 10, 10, 255});
    shared_ptr<LayerCombiner> half(new LayerCombiner);
    half->SetOpacityCoeff(0.5f);
    top->SetCombiner(half);
    open(ws, documentOf({top, solid(2, "Back", {10, 20, 30, 255})}));
    // Kept as an address: as long as the document returns this same object, nothing has been
    // written.
    const Layer* original = &layerOf(ws, 1);
    CombinerUI panel(original, nullptr);
    Ui_CombinerUIClass& ui = *panel.form();
    EXPECT_EQ(ui.slOpacity->value(), 50);
    panel.start(&ws);
    emit ui.slOpacity->defferedValueChanged(50);
    EXPECT_EQ(&layerOf(ws, 1), original);
    emit ui.slOpacity->defferedValueChanged(51);
    // The edit works on another layer object, so the original still reads 0.5 below while the
    // document already has 0.51.
    EXPECT_NE(&layerOf(ws, 1), original);
    EXPECT_FLOAT_EQ(layerOf(ws, 1).Combiner()->OpacityCoeff(), 0.51f);
    EXPECT_FLOAT_EQ(original->Combiner()->OpacityCoeff(), 0.5f);
    panel.accept(false);
    // Cancelling brings back the very object, not an equal copy of it.
    EXPECT_EQ(&layerOf(ws, 1), original);
}

// A group switched between Pass Through and Normal has the compositor's tree rebuilt at once
// (0x100081); a raster layer's mode change is an appearance change.
TEST(CombinerUI, pass_through_switches_rebuild_the_tree)
{
    JobsTest::application();
    const struct {
        bool group;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        WorkSpace ws;
        shared_ptr<Layer> item = c.group ? shared_ptr<Layer>(groupOf(3, "G", {solid(1, "In", {1, 2, 3, 255})}))
                                         : shared_ptr<Layer>(solid(3, "R", {1, 2, 3, 255}));
        // A group without a combiner is the pass-through case: the panel must show that mode
        // although no combiner states it.
        if (c.group)
            item->SetCombiner(shared_ptr<LayerCombiner>());
        open(ws, documentOf({item, solid(2, "Back", {10, 20, 30, 255})}));
        CombinerUI panel(&layerOf(ws, 3), nullptr);
        Ui_CombinerUIClass& ui = *panel.form();
        const int shown = ui.cbBlendMode->itemData(ui.cbBlendMode->currentIndex(), Qt::UserRole).toInt();
        EXPECT_EQ(shown, c.group ? int(LayerCombiner::PassThrough) : int(LayerCombiner::Normal));
        // Pass Through is offered for the group and must be absent for the raster layer.
        EXPECT_EQ(indexOfMode(ui.cbBlendMode, LayerCombiner::PassThrough) >= 0, c.group);
        panel.start(&ws);
        // Created after opening and start, so the changes it holds come from the edit itself.
        Recorder rec(ws);
        // A pass-through group without mask has no node of its own; a blending one has.
        EXPECT_EQ(ws.SceneGraph().LayerNode(3) != nullptr, !c.group);
        // Each target differs from the mode shown, as an unchanged index would make the combo box
        // emit nothing.
        const int target = c.group ? int(LayerCombiner::Normal) : int(LayerCombiner::Multiply);
        ui.cbBlendMode->setCurrentIndex(indexOfMode(ui.cbBlendMode, target));
        EXPECT_EQ(int(layerOf(ws, 3).Combiner()->Mode()), target);
        // The group's tree is rebuilt at once, inside the edit.
        EXPECT_TRUE(ws.SceneGraph().LayerNode(3) != nullptr) << c.group;
        panel.accept(true);
        // 0x80 is the bit looked for in both cases; the full 0x100081 of the rebuilt group
        // contains it.
        EXPECT_TRUE(anyHas(rec.changes, 0x80u)) << c.group;
    }
}

// A document of two colour channels shows two labelled boxes; toggling one changes the set.
TEST(CombinerUI, channel_boxes_follow_the_documents_colour_channels)
{
    JobsTest::application();
    WorkSpace ws;
    Doc d = documentOf({solid(1, "Top", {200, 10, 10, 255})});
    // The leading 3 counts the channels that follow: two colours and alpha. Alpha gets no box, so
    // boxes three and four stay hidden.
    d->SetChannelSet(DS::ChannelSet(3, DS::Red, DS::Green, DS::Alpha));
    open(ws, d);
    CombinerUI panel(&layerOf(ws, 1), nullptr);
    Ui_CombinerUIClass& ui = *panel.form();
    panel.start(&ws);
    // The panel is never shown, so isVisible would be false for every box; isHidden tells which
    // ones were hidden explicitly.
    EXPECT_FALSE(ui.checkBoxCh1->isHidden());
    EXPECT_FALSE(ui.checkBoxCh2->isHidden());
    EXPECT_TRUE(ui.checkBoxCh3->isHidden());
    EXPECT_TRUE(ui.checkBoxCh4->isHidden());
    EXPECT_EQ(ui.checkBoxCh1->text(), QStringLiteral("R"));
    EXPECT_EQ(ui.checkBoxCh2->text(), QStringLiteral("G"));
    // Toggled from whatever state it has, so that setChecked is a real change and emits its
    // signal.
    const bool was = ui.checkBoxCh2->isChecked();
    ui.checkBoxCh2->setChecked(!was);
    EXPECT_EQ(layerOf(ws, 1).BlendChannels().contains(DS::Green), !was);
    panel.accept(false);
}

// Ranges set back to neutral drop the new filter: with the combiner unchanged accept rolls
// back; a layer that had no combiner got one, so accept commits.
TEST(CombinerUI, neutral_ranges_drop_the_filter_before_accepting)
{
    JobsTest::application();
    for (bool hadCombiner : {true, false}) {
        WorkSpace ws;
        auto top = solid(1, "Top", {200, 10, 10, 255});
        if (!hadCombiner)
            top->SetCombiner(shared_ptr<LayerCombiner>());
        open(ws, documentOf({top, solid(2, "Back", {10, 20, 30, 255})}));
        const std::size_t before = historyTexts(ws).size();
        CombinerUI panel(&layerOf(ws, 1), nullptr);
        Ui_CombinerUIClass& ui = *panel.form();
        panel.start(&ws);
        ui.slUnderLayer->setPointList({0.2f, 0.3f, 0.7f, 0.8f});
        emit ui.slUnderLayer->defferedValueChanged();
        // The narrowed range must have created a filter first, or its absence at the end would
        // prove nothing.
        ASSERT_TRUE(layerOf(ws, 1).CombinerFilter());
        // 0, 0, 1, 1 spans the full range, which filters nothing out.
        ui.slUnderLayer->setPointList({0.0f, 0.0f, 1.0f, 1.0f});
        emit ui.slUnderLayer->defferedValueChanged();
        panel.accept(true);
        EXPECT_FALSE(layerOf(ws, 1).CombinerFilter()) << hadCombiner;
        EXPECT_EQ(historyTexts(ws).size(), before + (hadCombiner ? 0 : 1)) << hadCombiner;
    }
}
