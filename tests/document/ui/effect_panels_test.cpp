// The effect panels over a real work space, offscreen: one edit per panel, a history step only
// for a confirmed real change, values shown and stored as the sliders and combos define them.
#include "../workspace/workspace_support.h"

#include "document/LayerCombiner.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/InnerGlow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/OuterGlow.h"
#include "document/effects/ProjectedShadow.h"
#include "document/effects/Satin.h"
#include "document/ui/EffectPanels.h"
#include "document/ui/PropertyPanels.h"
#include "widgets/ColorWidget.h"
#include "widgets/GeneralSlider.h"
#include "widgets/Param.h"
#include "widgets/TrueSpinBox.h"

#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace WSTest;
using namespace Tavno::Document;
namespace DS = Tavno::DataStorage;
using Tavno::GUI::ColorWidget;
using Tavno::GUI::Param;

namespace {

// One effect kind for the loops below, with a factory that gives a fresh effect on each call, as
// the tests change what they get.
struct Kind {
    // Shown in failure traces and used by the field-stepping test to look up its kind, so the two
    // spellings must agree.
    const char* name;
    std::function<shared_ptr<LayerEffect>()> make;
    // The colour overlay has no size and uses its opacity, and the perspective shadow uses its
    // smoothing.
    const char* sizeSlider; // a slider every panel of the kind has, moved in the tests
};

// The order of the first three counts: the relief title test picks emboss, bevel and scarf by the
// indices 0, 1 and 2.
const Kind kKinds[] = {
    {"emboss", [] { return shared_ptr<LayerEffect>(new Emboss); }, "slSize"},
    {"bevel", [] { return shared_ptr<LayerEffect>(new Bevel); }, "slSize"},
    {"scarf", [] { return shared_ptr<LayerEffect>(new Scarf); }, "slSize"},
    {"colour_overlay", [] { return shared_ptr<LayerEffect>(new ColorOverlay); }, "slOpacity"},
    {"drop_shadow", [] { return shared_ptr<LayerEffect>(new DropShadow); }, "slSize"},
    {"inner_shadow", [] { return shared_ptr<LayerEffect>(new InnerShadow); }, "slSize"},
    {"satin", [] { return shared_ptr<LayerEffect>(new Satin); }, "slSize"},
    {"outer_glow", [] { return shared_ptr<LayerEffect>(new OuterGlow); }, "slSize"},
    {"inner_glow", [] { return shared_ptr<LayerEffect>(new InnerGlow); }, "slSize"},
    {"colour_stroke", [] { return shared_ptr<LayerEffect>(new ColorStroke); }, "slSize"},
    {"perspective_shadow", [] { return shared_ptr<LayerEffect>(new PerspectiveShadow); }, "slSmooth"},
};

// A two-layer document with the effect on the top layer and its panel. The work space is declared
// before the panel, so the panel is destroyed first.
struct Host {
    WorkSpace ws;
    // The layer as opened. A real change puts another object into the document, so comparing
    // addresses with this one shows whether anything was written or a rollback was complete.
    const Layer* given = nullptr;
    std::unique_ptr<QWidget> panel;

    explicit Host(const shared_ptr<LayerEffect>& effect)
    {
        JobsTest::application();
        auto top = solid(1, "Top", {200, 10, 10, 255});
        top->AddEffect(effect, 0);
        open(ws, documentOf({top, solid(2, "Back", {10, 20, 30, 255})}));
        RegisterPropertyPanels();
        // Fetched after opening, so it is the document's own layer that the panel is built on and
        // that the tests compare with.
        given = ws.GetDocument()->GetLayer(1).get();
        LayerEffect::DataPointers p;
        p.layer = given;
        p.index = 0;
        panel.reset(given->Effects()[0]->MakePropertyUI(&p));
    }
    // Looks the layer up on every call, because an edit replaces it. Do not hold on to the
    // reference across a change.
    const Layer& layer() const { return *ws.GetDocument()->GetLayer(1).get(); }
    const LayerEffect& effect() const { return *layer().Effects()[0]; }
    // Searches the whole widget tree by object name and type, and gives null when nothing fits.
    // One test uses the null to recognise panels without an opacity slider.
    template <class W>
    W* find(const char* name) const
    {
        return panel->findChild<W*>(QString::fromLatin1(name));
    }
    // Moves a slider as the user does: its value and the signal the panel listens to.
    void move(const char* name, int value) const
    {
        Param* p = find<Param>(name);
        ASSERT_TRUE(p) << name;
        p->setValue(value);
        // Both signals are sent, the immediate and the deferred one, so the helper works whichever
        // of them a panel is connected to.
        emit p->valueChanged(value);
        emit p->defferedValueChanged(value);
    }
};

} // namespace

TEST(EffectPanels, construction_writes_nothing_and_start_accept_leaves_no_step)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Host h(k.make());
        ASSERT_TRUE(h.panel);
        const std::size_t steps = historyTexts(h.ws).size();
        // Filling the controls with the effect's values at construction must not be taken for an
        // edit, so the layer is still the same object.
        EXPECT_EQ(&h.layer(), h.given);
        EXPECT_FALSE(h.ws.InTransaction());
        // The panel is known here as a plain QWidget, so its slots are called by name. The
        // argument type is matched as text against the slot's signature, hence the full namespace.
        QMetaObject::invokeMethod(h.panel.get(), "start", Q_ARG(Tavno::Document::WorkSpace*, &h.ws));
        EXPECT_TRUE(h.ws.InTransaction());
        EXPECT_EQ(int(h.ws.BusyMode()), 18);
        QMetaObject::invokeMethod(h.panel.get(), "accept", Q_ARG(bool, true));
        EXPECT_FALSE(h.ws.InTransaction());
        // Confirming without a change closes the transaction and adds no step.
        EXPECT_EQ(historyTexts(h.ws).size(), steps);
        EXPECT_EQ(&h.layer(), h.given);
    }
}

TEST(EffectPanels, a_confirmed_change_is_one_step_and_a_change_undone_or_cancelled_is_none)
{
    struct Row {
        const char* name;
        // A value of -1 is a marker for the position the slider had at the start, not a position
        // to move to.
        std::vector<int> values; // slider positions in order
        bool ok;
        bool step;
    };
    // The first row changes and confirms. The second returns to the start and confirms, and the
    // third cancels a real change; neither of these two may leave a step.
    const Row rows[] = {{"changed_and_confirmed", {37}, true, true},
                        {"changed_back", {37, -1}, true, false},
                        {"cancelled", {37}, false, false}};
    for (const Kind& k : kKinds)
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << k.name << " " << r.name);
            const shared_ptr<LayerEffect> made = k.make();
            Host h(made);
            Param* slider = h.find<Param>(k.sizeSlider);
            ASSERT_TRUE(slider);
            // Read before the edit starts, as the way back for the second row.
            const int start = slider->value();
            const std::size_t steps = historyTexts(h.ws).size();
            // A separate copy of the effect, to compare by value after the document's layer has
            // been swapped. Clone hands over ownership, so it goes into a unique_ptr.
            std::unique_ptr<LayerEffect> before(static_cast<LayerEffect*>(h.effect().Clone()));
            QMetaObject::invokeMethod(h.panel.get(), "start", Q_ARG(Tavno::Document::WorkSpace*, &h.ws));
            // A slider that already stands at 37 is moved to 38 instead, so the first move is a
            // real change for every kind, whatever its default.
            for (int v : r.values)
                h.move(k.sizeSlider, v < 0 ? start : (v == start ? v + 1 : v));
            QMetaObject::invokeMethod(h.panel.get(), "accept", Q_ARG(bool, r.ok));
            EXPECT_EQ(historyTexts(h.ws).size(), steps + (r.step ? 1 : 0));
            if (r.step) {
                EXPECT_EQ(historyTexts(h.ws).back(), "Layer Effect Options");
                // A step alone could be an empty one, so the parameters must differ as well.
                EXPECT_FALSE(h.effect().IsEqualParameters(before.get()));
            } else {
                // The rollback has to restore the same object, and the parameters below must then
                // be equal too.
                EXPECT_EQ(&h.layer(), h.given);
                EXPECT_TRUE(h.effect().IsEqualParameters(before.get()));
            }
        }
}

TEST(EffectPanels, opacity_is_stored_as_a_fraction_and_shown_rounded)
{
    struct Row {
        float stored;
        int shown;
    };
    // 0.375 is 37.5 percent and shows as 38, while 0.374 is 37.4 and shows as 37. Cutting off the
    // fraction would give 37 for both.
    for (Row r : {Row{0.375f, 38}, Row{1.0f, 100}, Row{0.0f, 0}, Row{0.374f, 37}}) {
        SCOPED_TRACE(r.stored);
        shared_ptr<LayerEffect> e(new DropShadow);
        // Set before the host is built, because the panel takes its shown values at construction.
        e->rwResultCombiner()->SetOpacityCoeff(r.stored);
        Host h(e);
        EXPECT_EQ(h.find<Param>("slOpacity")->value(), r.shown);
    }
    for (const Kind& k : kKinds) {
        Host h(k.make());
        if (!h.find<Param>("slOpacity"))
            continue; // the relief panels keep the result opacity
        SCOPED_TRACE(k.name);
        QMetaObject::invokeMethod(h.panel.get(), "start", Q_ARG(Tavno::Document::WorkSpace*, &h.ws));
        h.move("slOpacity", 37);
        // An exact comparison of floats: the stored value has to be the result of this same
        // division.
        EXPECT_EQ(h.effect().ResultCombiner()->OpacityCoeff(), 37.0f / 100.0f);
        QMetaObject::invokeMethod(h.panel.get(), "accept", Q_ARG(bool, true));
    }
}

TEST(EffectPanels, two_stroke_opacity_edits_keep_the_alpha_raising_combiner)
{
    Host h(shared_ptr<LayerEffect>(new ColorStroke));
    QMetaObject::invokeMethod(h.panel.get(), "start", Q_ARG(Tavno::Document::WorkSpace*, &h.ws));
    // Two moves, so that the second one starts from the combiner the first one left. A copy made
    // as a plain LayerCombiner would keep the opacity but lose the stroke's own type.
    h.move("slOpacity", 60);
    h.move("slOpacity", 40);
    QMetaObject::invokeMethod(h.panel.get(), "accept", Q_ARG(bool, true));
    const LayerCombiner* c = h.effect().ResultCombiner().get();
    // The cast gives null for any combiner that is not the stroke's type, so it tells the lost
    // type apart from a correct opacity of 0.4.
    EXPECT_NE(dynamic_cast<const ColorStroke::StrokeCombiner*>(c), nullptr);
    EXPECT_EQ(c->OpacityCoeff(), 0.4f);
}

TEST(EffectPanels, a_value_beyond_the_slider_is_shown_clamped_and_kept)
{
    shared_ptr<LayerEffect> e(new DropShadow);
    // Beyond the slider's end at 300, so the panel cannot show the stored value.
    static_cast<DropShadow*>(e.get())->rwParams().Distance = 500;
    Host h(e);
    EXPECT_EQ(h.find<Param>("slDistance")->value(), 300);
    QMetaObject::invokeMethod(h.panel.get(), "start", Q_ARG(Tavno::Document::WorkSpace*, &h.ws));
    // Another control is moved, so the edit has something to commit. If the panel wrote back all
    // shown values on that occasion, the distance would drop from 500 to 300.
    h.move("slSize", 5);
    QMetaObject::invokeMethod(h.panel.get(), "accept", Q_ARG(bool, true));
    EXPECT_EQ(static_cast<const DropShadow&>(h.effect()).Params().Distance, 500);
}

TEST(EffectPanels, every_value_stepped_or_typed_in_a_field_reaches_the_effect_also_where_values_share_a_slider_pixel)
{
    // More values than slider pixels: neighbours share a position, and the field alone shows
    // the step from one to the other.
    struct Row {
        const char* kind;
        const char* slider;
        // Reads the parameter behind the slider. The cast is unchecked, so it must fit the kind
        // named in the same row.
        std::function<int(const LayerEffect&)> field;
    };
    const Row rows[] = {
        {"drop_shadow", "slSize", [](const LayerEffect& e) { return static_cast<const DropShadow&>(e).Params().Size; }},
        {"drop_shadow", "slDistance",
         [](const LayerEffect& e) { return static_cast<const DropShadow&>(e).Params().Distance; }},
        {"drop_shadow", "slAngle", [](const LayerEffect& e) { return static_cast<const DropShadow&>(e).Params().Angle; }},
        {"satin", "slSize", [](const LayerEffect& e) { return static_cast<const Satin&>(e).Params().Size; }},
        {"inner_glow", "slSize", [](const LayerEffect& e) { return static_cast<const InnerGlow&>(e).Params().Size; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.kind << " " << r.slider);
        const Kind* kind = nullptr;
        for (const Kind& k : kKinds)
            if (std::string(k.name) == r.kind)
                kind = &k;
        ASSERT_TRUE(kind);
        Host h(kind->make());
        // Made narrow on purpose, so the slider gets fewer pixels than it has values.
        h.panel->resize(180, h.panel->sizeHint().height());
        h.panel->show();
        // The layout assigns its widths through posted events, so they are handled before the
        // slider is measured.
        TestSupport::drainPostedEvents();
        Param* p = h.find<Param>(r.slider);
        ASSERT_TRUE(p);
        // The precondition of the whole test: with a pixel for each value, no two neighbours would
        // share a position and the loop would prove nothing.
        ASSERT_LT(p->slider()->WorkingWidth(), p->maximum() - p->minimum());
        QMetaObject::invokeMethod(h.panel.get(), "start", Q_ARG(Tavno::Document::WorkSpace*, &h.ws));
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(p->spinBox(), Qt::Key_Up);
            // Checked after each key and not just at the end, as a step lost between two
            // neighbours would be hidden by the next one.
            EXPECT_EQ(r.field(h.effect()), p->value()) << "after " << i + 1 << " steps up";
        }
        // Pairs of neighbours, 101 with 102 and 150 with 151, where the second may leave the
        // slider's thumb where the first put it.
        for (const char* typed : {"101", "102", "150", "151"}) {
            p->spinBox()->setFocus();
            // Selecting the old text makes the typed digits replace it; otherwise they would be
            // added to it. Return then commits the field.
            p->spinBox()->selectAll();
            QTest::keyClicks(p->spinBox(), QString::fromLatin1(typed));
            QTest::keyClick(p->spinBox(), Qt::Key_Return);
            EXPECT_EQ(r.field(h.effect()), p->value()) << "typed " << typed;
        }
        QMetaObject::invokeMethod(h.panel.get(), "accept", Q_ARG(bool, true));
        // The last value typed must also survive the confirmation.
        EXPECT_EQ(r.field(h.effect()), 151);
    }
}

TEST(EffectPanels, a_colour_differing_only_in_alpha_is_a_change)
{
    Host h(shared_ptr<LayerEffect>(new DropShadow));
    auto* w = h.find<ColorWidget>("shadowColor");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->clickMode, 0);
    EXPECT_FALSE(w->emptyAllowed);
    QMetaObject::invokeMethod(h.panel.get(), "start", Q_ARG(Tavno::Document::WorkSpace*, &h.ws));
    // Black at half alpha. For a shadow that is black by default, a comparison of red, green and
    // blue alone would find nothing changed and drop the step.
    DS::ColorExchange translucent(QColor(0, 0, 0, 128));
    // Only the signal is sent and the widget's own colour is not set, so the panel has to take the
    // colour from the argument.
    emit w->colorChanged(translucent);
    const std::size_t steps = historyTexts(h.ws).size();
    QMetaObject::invokeMethod(h.panel.get(), "accept", Q_ARG(bool, true));
    EXPECT_EQ(historyTexts(h.ws).size(), steps + 1);
}

TEST(EffectPanels, blend_modes_leave_out_pass_through_and_dissolve)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Host h(k.make());
        auto* box = h.find<QComboBox>("cbBlendMode");
        ASSERT_TRUE(box);
        // An empty box would pass the loop below without a single check.
        EXPECT_GT(box->count(), 5);
        for (int i = 0; i < box->count(); ++i) {
            const int mode = box->itemData(i).toInt();
            EXPECT_NE(mode, int(LayerCombiner::PassThrough));
            EXPECT_NE(mode, int(LayerCombiner::Dissolve));
        }
    }
}

TEST(EffectPanels, relief_titles_follow_the_kind_and_the_style_row_stays_hidden)
{
    struct Row {
        int kind;
        const char* title;
    };
    // No catalogue is installed here, so the titles are the source texts, "BaseEmboss" for the
    // first kind.
    for (Row r : {Row{0, "BaseEmboss"}, Row{1, "Bevel"}, Row{2, "Scarf"}}) {
        Host h(kKinds[r.kind].make());
        // isVisible is false for any child of a window that is not shown, so without this call the
        // two checks below would pass for every control.
        h.panel->show();
        EXPECT_EQ(h.find<QGroupBox>("groupBox")->title(), QString::fromLatin1(r.title));
        EXPECT_FALSE(h.find<QComboBox>("cbPosition")->isVisible());
        EXPECT_FALSE(h.find<QLabel>("label_2")->isVisible());
    }
}

TEST(EffectPanels, stroke_positions_are_inner_center_outer)
{
    Host h(shared_ptr<LayerEffect>(new ColorStroke));
    auto* box = h.find<QComboBox>("cbPosition");
    ASSERT_TRUE(box);
    ASSERT_EQ(box->count(), 3);
    const char* texts[] = {"Inner", "Center", "Outer"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(box->itemText(i), QString::fromLatin1(texts[i]));
        // The item data equals the index, and this number is what ends up in Position.
        EXPECT_EQ(box->itemData(i).toInt(), i);
    }
    // A new stroke has position 1, the center. Index 2 is therefore a real change, and cancelling
    // must lead back to 1.
    EXPECT_EQ(box->currentIndex(), 1);
    QMetaObject::invokeMethod(h.panel.get(), "start", Q_ARG(Tavno::Document::WorkSpace*, &h.ws));
    // Changing the index emits the combo box's own signal, so no signal has to be sent by hand.
    box->setCurrentIndex(2);
    EXPECT_EQ(static_cast<const ColorStroke&>(h.effect()).Params().Position, 2);
    QMetaObject::invokeMethod(h.panel.get(), "accept", Q_ARG(bool, false));
    EXPECT_EQ(static_cast<const ColorStroke&>(h.effect()).Params().Position, 1);
}

namespace {

// The hint as the user reads it: the bold title's words and colour, then the sentence after a blank line.
struct RichHint {
    QString title;
    QColor titleColour;
    bool titleBold = false;
    QString plain;
};

// Lets Qt parse the markup and reads the result, so the tests depend on what is displayed and not
// on how the tags are written.
RichHint readHint(const QString& html)
{
    RichHint h;
    QTextDocument doc;
    doc.setHtml(html);
    // Paragraphs become single line breaks in the plain text, so an empty paragraph between title
    // and sentence appears as two breaks in a row.
    h.plain = doc.toPlainText();
    const QTextBlock first = doc.firstBlock();
    // An empty text has a first block without fragments. The hint then keeps its defaults, and the
    // comparisons fail with a readable message.
    if (first.isValid() && first.begin() != first.end()) {
        // A fragment is a run of text in one format, so the title is found whole only if it has
        // the same colour and weight throughout.
        const QTextFragment f = first.begin().fragment();
        h.title = f.text();
        h.titleColour = f.charFormat().foreground().color();
        h.titleBold = f.charFormat().fontWeight() >= QFont::Bold;
    }
    return h;
}

// Installs the English catalogue for the life of the object. Other tests in this program expect
// source texts such as "BaseEmboss", so it must not stay installed after the test, even when an
// ASSERT ends that early.
struct InstalledCatalogue {
    QTranslator translator;
    bool loaded = false;
    InstalledCatalogue()
    {
        // The application has to exist before a translator can be installed in it.
        JobsTest::application();
        loaded = translator.load(QStringLiteral(MATTECORE_LIB_CATALOGUE));
        if (loaded)
            QCoreApplication::installTranslator(&translator);
    }
    ~InstalledCatalogue()
    {
        // Removes only what the constructor installed; after a failed load there is nothing to
        // undo.
        if (loaded)
            QCoreApplication::removeTranslator(&translator);
    }
};

} // namespace

TEST(EffectPanels, english_catalogue_renames_angle_and_gives_rich_colour_hints)
{
    const QString colourSentence = QStringLiteral("Click on the color square to open the Select Color dialog box.");
    const QString overlaySentence = QStringLiteral(
        "Select a color from the dialog with a left-click on the square, or from the color palette, or use the "
        "Eyedropper tool to choose a color from the image.");
    struct Case {
        const char* kind;
        std::function<shared_ptr<LayerEffect>()> make;
        // "Rotation" is the catalogue's wording for the angle, which shows that the text really
        // went through the translation.
        const char* angleCaption; // null: the panel has no angle slider
        // The relief kinds have two colour squares, the others one, and each must carry the hint.
        std::vector<const char*> colourWidgets;
        QString hintTitle;
        QString hintSentence;
    };
    const Case cases[] = {
        {"emboss", [] { return shared_ptr<LayerEffect>(new Emboss); }, "Rotation", {"shadowColor", "highlightColor"},
         "Color", colourSentence},
        {"bevel", [] { return shared_ptr<LayerEffect>(new Bevel); }, "Rotation", {"shadowColor", "highlightColor"},
         "Color", colourSentence},
        {"colour_overlay", [] { return shared_ptr<LayerEffect>(new ColorOverlay); }, nullptr, {"overlayColor"},
         "Current Color", overlaySentence},
        {"drop_shadow", [] { return shared_ptr<LayerEffect>(new DropShadow); }, "Rotation", {"shadowColor"}, "Color",
         colourSentence},
        {"inner_shadow", [] { return shared_ptr<LayerEffect>(new InnerShadow); }, "Rotation", {"shadowColor"}, "Color",
         colourSentence},
        {"satin", [] { return shared_ptr<LayerEffect>(new Satin); }, "Rotation", {"satinColor"}, "Color",
         colourSentence},
        {"outer_glow", [] { return shared_ptr<LayerEffect>(new OuterGlow); }, nullptr, {"glowColor"}, "Color",
         colourSentence},
        {"inner_glow", [] { return shared_ptr<LayerEffect>(new InnerGlow); }, nullptr, {"glowColor"}, "Color",
         colourSentence},
        {"colour_stroke", [] { return shared_ptr<LayerEffect>(new ColorStroke); }, nullptr, {"satinColor"}, "Color",
         colourSentence},
        {"perspective_shadow", [] { return shared_ptr<LayerEffect>(new PerspectiveShadow); }, "Rotation",
         {"shadowColor"}, "Color", colourSentence},
    };
    // Declared before any panel is built, as the panels ask for their texts during construction.
    InstalledCatalogue catalogue;
    ASSERT_TRUE(catalogue.loaded);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Host h(c.make());
        ASSERT_TRUE(h.panel);
        if (c.angleCaption) {
            Param* angle = h.find<Param>("slAngle");
            ASSERT_TRUE(angle);
            // The caption is a child of the slider and has the same object name as the panel's
            // blend mode label, so the search starts at the slider.
            QLabel* caption = angle->findChild<QLabel*>(QStringLiteral("label"));
            ASSERT_TRUE(caption);
            // Compared as standard strings, which the test library prints in readable form when
            // they differ.
            EXPECT_EQ(caption->text().toStdString(), c.angleCaption);
        }
        // Texts the catalogue leaves as they are.
        EXPECT_EQ(h.find<QLabel>("label")->text(), QStringLiteral("Blend Mode"));
        for (const char* name : c.colourWidgets) {
            SCOPED_TRACE(name);
            auto* w = h.find<ColorWidget>(name);
            ASSERT_TRUE(w);
            // A plain text hint would still yield a title below, so the markup is checked first.
            EXPECT_TRUE(Qt::mightBeRichText(w->statusTip())) << w->statusTip().toStdString();
            const RichHint hint = readHint(w->statusTip());
            EXPECT_EQ(hint.title.toStdString(), c.hintTitle.toStdString());
            EXPECT_TRUE(hint.titleBold);
            EXPECT_EQ(hint.titleColour.name().toStdString(), "#18115a");
            // The expected text is the title, a blank line and the sentence, with nothing before
            // or after: "Color", two line breaks, then "Click on the color square" and so on.
            EXPECT_EQ(hint.plain.toStdString(), (c.hintTitle + QStringLiteral("\n\n") + c.hintSentence).toStdString());
        }
        // The pointer is null for the other kinds, which skips the block. The catalogue must leave
        // these three texts unchanged.
        if (QComboBox* position = std::string(c.kind) == "colour_stroke" ? h.find<QComboBox>("cbPosition") : nullptr) {
            ASSERT_EQ(position->count(), 3);
            EXPECT_EQ(position->itemText(0), QStringLiteral("Inner"));
            EXPECT_EQ(position->itemText(1), QStringLiteral("Center"));
            EXPECT_EQ(position->itemText(2), QStringLiteral("Outer"));
        }
    }
}
