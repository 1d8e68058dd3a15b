#include "../workspace/workspace_support.h"

#include "document/ArtisticLayer.h"
#include "document/ui/ArtisticLayerUI.h"
#include "document/ui/PropertyPanels.h"

#include "ui_ArtisticLayerUI.h"

#include <gtest/gtest.h>

#include <memory>

using namespace WSTest;
using namespace Tavno::Document;
namespace DS = Tavno::DataStorage;

namespace {

constexpr unsigned kArt = 5;

// A document whose top layer is an artistic layer with its background off.
Doc withArtistic()
{
    JobsTest::application();
    ArtisticLayer::HolderPtr holder(new ArtisticLayer::sDataHolder);
    holder->plane = DS::PixelPlane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, kSize);
    holder->color1 = DS::ColorExchange(QColor(255, 255, 255));
    holder->color2 = DS::ColorExchange(QColor(0, 0, 0));
    holder->transition = 1.0f;
    shared_ptr<ArtisticLayer> art(new ArtisticLayer);
    art->SetId(kArt);
    art->SetName(QStringLiteral("Art"));
    art->SetDataHolder(holder);
    art->SetBlendChannels(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
    return documentOf({art, solid(1, "Back", {10, 20, 30, 255})});
}

const ArtisticLayer& artOf(const WorkSpace& ws)
{
    return *ws.GetDocument()->Get<ArtisticLayer>(kArt);
}

std::uint8_t alphaAt(const WorkSpace& ws, int x, int y)
{
    return valueOf(*artOf(ws).RasterPlane().channelReadOnly(DS::Alpha), x, y);
}

} // namespace

// The first opacity position is 0.01, alpha 3 in the rendered background; a real change
// commits one step named "Artistic Layer Property".
TEST(ArtisticLayerUI, an_opacity_change_renders_live_and_commits_one_step)
{
    WorkSpace ws;
    open(ws, withArtistic());
    const std::size_t stepsBefore = historyTexts(ws).size();
    RegisterPropertyPanels();
    std::unique_ptr<QWidget> made(artOf(ws).MakePropertyUI(nullptr));
    auto* panel = qobject_cast<ArtisticLayerUI*>(made.get());
    ASSERT_TRUE(panel);
    Ui_ArtisticLayerUIClass& ui = *panel->form();
    EXPECT_FALSE(ui.grpBackground->isChecked());
    panel->start(&ws);
    ASSERT_TRUE(ws.InTransaction());
    ui.grpBackground->setChecked(true); // toggled reaches the panel
    ui.colorOpacity->setIntValue(1);
    emit ui.colorOpacity->valueChanged(1);
    EXPECT_FLOAT_EQ(artOf(ws).DataHolder()->opacity, 0.01f);
    EXPECT_EQ(alphaAt(ws, 5, 5), 3);
    EXPECT_EQ(valueOf(*artOf(ws).RasterPlane().channelReadOnly(DS::Red), 5, 5), 255);
    panel->accept(true);
    EXPECT_FALSE(ws.InTransaction());
    const std::vector<std::string> texts = historyTexts(ws);
    ASSERT_EQ(texts.size(), stepsBefore + 1);
    EXPECT_EQ(texts.back(), "Artistic Layer Property");
    EXPECT_EQ(artOf(ws).DataHolder()->flags & 2u, 2u);
}

// Changing a value and changing it back leaves nothing: the edit is rolled back, and so is
// a cancelled real change.
TEST(ArtisticLayerUI, a_change_undone_by_hand_or_cancelled_rolls_back)
{
    for (bool apply : {true, false}) {
        WorkSpace ws;
        open(ws, withArtistic());
        const std::size_t stepsBefore = historyTexts(ws).size();
        const ArtisticLayer::sDataHolder* original = artOf(ws).DataHolder().get();
        ArtisticLayerUI panel(&artOf(ws), nullptr);
        Ui_ArtisticLayerUIClass& ui = *panel.form();
        panel.start(&ws);
        ui.grpBackground->setChecked(true);
        EXPECT_EQ(alphaAt(ws, 3, 3), 255);
        if (apply)
            ui.grpBackground->setChecked(false);
        panel.accept(apply);
        EXPECT_EQ(historyTexts(ws).size(), stepsBefore) << apply;
        EXPECT_EQ(artOf(ws).DataHolder().get(), original) << apply;
        EXPECT_EQ(artOf(ws).DataHolder()->flags, 0u) << apply;
    }
}

// The transition slider at either end fills with one colour; signals from elsewhere and
// changes before start do nothing.
TEST(ArtisticLayerUI, transition_ends_fill_with_one_colour_and_strangers_are_ignored)
{
    WorkSpace ws;
    open(ws, withArtistic());
    ArtisticLayerUI panel(&artOf(ws), nullptr);
    Ui_ArtisticLayerUIClass& ui = *panel.form();
    ui.grpBackground->setChecked(true); // before start: nothing written
    EXPECT_EQ(artOf(ws).DataHolder()->flags, 0u);
    panel.start(&ws);
    ui.grpBackground->setChecked(false);
    ui.grpBackground->setChecked(true);
    for (int position : {0, 100}) {
        ui.colorTrans->setIntValue(position);
        emit ui.colorTrans->valueChanged(position);
        const int want = position == 100 ? 255 : 0;
        EXPECT_EQ(valueOf(*artOf(ws).RasterPlane().channelReadOnly(DS::Green), 7, 7), want) << position;
        EXPECT_EQ(valueOf(*artOf(ws).RasterPlane().channelReadOnly(DS::Green), 100, 80), want) << position;
    }
    panel.accept(false);
}
