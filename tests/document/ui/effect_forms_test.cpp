// The effect panels' forms read back from the widget tree: names, titles, sizes, the outer
// layout and the group's grid with every control in the row and columns of the form's table,
// and every text they show found in the library's English catalogue.
#include "../workspace/workspace_support.h"

#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/InnerGlow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/OuterGlow.h"
#include "document/effects/ProjectedShadow.h"
#include "document/effects/Satin.h"
#include "document/ui/PropertyPanels.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLayout>
#include <QSpacerItem>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace WSTest;
using namespace Tavno::Document;

namespace {

// A control of the group's grid: its object name and cell.
struct Cell {
    // The object name, by which the test finds the control.
    const char* name;
    // The last number is the column span: {"slOpacity", 3, 0, 3} starts in row 3, column 0 and
    // fills all three columns. The row span is not listed, because the test expects 1 throughout.
    int row, column, columns;
};

// One expected form. The test builds the panel from make and compares it with the other fields.
struct Form {
    // Labels failures and also selects the exceptions for "emboss" and "colour_stroke" in the
    // test, so renaming one of these means changing the comparison as well.
    const char* kind;
    std::function<shared_ptr<LayerEffect>()> make;
    // Doubles as the panel's object name and as the translation context of its texts.
    const char* context;
    const char* windowTitle;
    // The size straight after construction; the test never shows the panel.
    QSize size;
    const char* outer; // "verticalLayout", or "gridLayout" with the group in (0, 0)
    const char* group;
    const char* title; // as the form sets it, before any kind title
    // 0 stands for no minimum, as for the group of the colour stroke.
    int groupMinimumWidth;
    int panelMinimumWidth;
    bool maximumVertically; // the panel's size policy: preferred by maximum
    std::vector<Cell> cells;
    // The row of the stretching spacer. It lies below the last control but need not follow it
    // directly: the drop shadow ends in row 7 and has its spacer in row 10.
    int spacerRow;
};

// The forms as their tables give them; rows 0 hold "label" and "cbBlendMode" everywhere.
const std::vector<Form>& forms()
{
    // Built on the first call and kept, so the returned reference stays valid for both tests that
    // walk it. The "label" cell is left out of the rows and added by the grid test.
    static const std::vector<Form> all = {
        {"drop_shadow", [] { return shared_ptr<LayerEffect>(new DropShadow); }, "DropShadowUIClass", "DropShadowUI",
         {250, 154}, "verticalLayout", "groupBox_DropShadow", "Drop Shadow", 220, 0, true,
         {{"cbBlendMode", 0, 1, 1}, {"shadowColor", 0, 2, 1}, {"slOpacity", 3, 0, 3}, {"slDistance", 4, 0, 3},
          {"slAngle", 5, 0, 3}, {"slSpread", 6, 0, 3}, {"slSize", 7, 0, 3}},
         10},
        {"inner_shadow", [] { return shared_ptr<LayerEffect>(new InnerShadow); }, "InnerShadowUIClass",
         "InnerShadowUI", {248, 152}, "gridLayout", "groupBox_DropShadow", "Inner Shadow", 220, 0, false,
         {{"cbBlendMode", 0, 1, 1}, {"shadowColor", 0, 2, 1}, {"slOpacity", 3, 0, 3}, {"slDistance", 4, 0, 3},
          {"slAngle", 5, 0, 3}, {"slChoke", 6, 0, 3}, {"slSize", 7, 0, 3}},
         10},
        {"outer_glow", [] { return shared_ptr<LayerEffect>(new OuterGlow); }, "OuterGlowUIClass", "OuterGlowUI",
         {243, 140}, "verticalLayout", "groupBox_DropShadow", "Outer Glow", 220, 0, false,
         {{"cbBlendMode", 0, 1, 1}, {"glowColor", 0, 2, 1}, {"slOpacity", 3, 0, 3}, {"slRange", 4, 0, 3},
          {"slSpread", 5, 0, 3}, {"slSize", 6, 0, 3}},
         9},
        {"inner_glow", [] { return shared_ptr<LayerEffect>(new InnerGlow); }, "InnerGlowUIClass", "InnerGlowUI",
         {274, 152}, "verticalLayout", "groupBox_DropShadow", "Inner Glow", 220, 0, false,
         {{"cbBlendMode", 0, 1, 1}, {"glowColor", 0, 2, 1}, {"slOpacity", 3, 0, 3}, {"slRange", 4, 0, 3},
          {"slChoke", 5, 0, 3}, {"slSize", 6, 0, 3}},
         9},
        {"satin", [] { return shared_ptr<LayerEffect>(new Satin); }, "SatinUIClass", "SatinUI", {250, 154},
         "verticalLayout", "groupBox_DropShadow", "Satin", 220, 0, false,
         {{"cbBlendMode", 0, 1, 1}, {"satinColor", 0, 2, 1}, {"slOpacity", 3, 0, 3}, {"slDistance", 4, 0, 3},
          {"slAngle", 5, 0, 3}, {"slSize", 6, 0, 3}, {"checkBoxInvert", 7, 0, 1}},
         9},
        {"perspective_shadow", [] { return shared_ptr<LayerEffect>(new PerspectiveShadow); },
         "PerspectiveShadowUIClass", "PerspectiveShadowUI", {247, 196}, "verticalLayout", "groupBox_PerspectiveShadow",
         "Perspective Shadow", 220, 0, false,
         {{"cbBlendMode", 0, 1, 1}, {"shadowColor", 0, 2, 1}, {"slOpacity", 3, 0, 3}, {"slDamp", 4, 0, 3},
          {"slAngle", 5, 0, 3}, {"slAltitude", 6, 0, 3}, {"slSpread", 7, 0, 3}, {"slSmooth", 8, 0, 3}},
         11},
        {"colour_overlay", [] { return shared_ptr<LayerEffect>(new ColorOverlay); }, "ColorOverlayUIClass",
         "ColorOverlayUI", {250, 100}, "verticalLayout", "groupBox_ColorOpacity", "Color Overlay", 220, 220, true,
         {{"cbBlendMode", 0, 1, 1}, {"overlayColor", 0, 2, 1}, {"slOpacity", 3, 0, 3}},
         4},
        {"colour_stroke", [] { return shared_ptr<LayerEffect>(new ColorStroke); }, "ColorStrokeUIClass",
         "ColorStrokeUI", {252, 165}, "verticalLayout", "groupBox_ColorStroke", "Color Stroke", 0, 0, false,
         {{"cbBlendMode", 0, 1, 1}, {"satinColor", 0, 2, 1}, {"slOpacity", 3, 0, 3}, {"slSize", 4, 0, 3},
          {"slSmooth", 5, 0, 3}, {"slBorder", 6, 0, 3}, {"label_2", 7, 0, 1}, {"cbPosition", 7, 1, 1}},
         8},
        {"emboss", [] { return shared_ptr<LayerEffect>(new Emboss); }, "EmbossUIClass", "EmbossUI", {249, 254},
         "verticalLayout", "groupBox", "Emboss", 220, 0, false,
         {{"cbBlendMode", 0, 1, 2}, {"slShadowOpacity", 1, 0, 2}, {"shadowColor", 1, 2, 1},
          {"slHighlightOpacity", 3, 0, 2}, {"highlightColor", 3, 2, 1}, {"slSmooth", 4, 0, 3}, {"slSize", 5, 0, 3},
          {"slAngle", 6, 0, 3}, {"slAltitude", 7, 0, 3}, {"slDepth", 8, 0, 3}, {"slBorder", 9, 0, 3},
          {"label_2", 10, 0, 1}, {"cbPosition", 10, 1, 2}},
         13},
    };
    return all;
}

// Owns a work space and one effect panel on it. Members are destroyed in reverse order, so the
// widget goes before the work space whose layer it was made for.
struct Panel {
    WorkSpace ws;
    std::unique_ptr<QWidget> widget;

    explicit Panel(const shared_ptr<LayerEffect>& effect)
    {
        // Comes first because no widget can be created without an application.
        JobsTest::application();
        auto top = solid(1, "Top", {200, 10, 10, 255});
        top->AddEffect(effect, 0);
        open(ws, documentOf({top}));
        RegisterPropertyPanels();
        LayerEffect::DataPointers p;
        // Taken from the opened document and not from the local layer, so the panel is made for
        // the layer the work space holds. Index 0 is the effect added above.
        p.layer = ws.GetDocument()->GetLayer(1).get();
        p.index = 0;
        widget.reset(p.layer->Effects()[0]->MakePropertyUI(&p));
    }
};

// Checks the spacing and margins of 4 shared by the outer layout and the grid. It returns void
// because ASSERT_TRUE leaves the function without a value.
void expectSpaced(const QLayout* layout, const char* what)
{
    ASSERT_TRUE(layout) << what;
    EXPECT_EQ(layout->spacing(), 4) << what;
    EXPECT_EQ(layout->contentsMargins(), QMargins(4, 4, 4, 4)) << what;
}

} // namespace

TEST(EffectForms, names_sizes_layouts_and_grid_cells_follow_the_form_tables)
{
    for (const Form& f : forms()) {
        SCOPED_TRACE(f.kind);
        // A new work space and panel for each row, so no form sees what another one left behind.
        Panel p(f.make());
        QWidget* w = p.widget.get();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->objectName(), QLatin1String(f.context));
        EXPECT_EQ(w->windowTitle(), QLatin1String(f.windowTitle));
        EXPECT_EQ(w->size(), f.size);
        EXPECT_EQ(w->minimumWidth(), f.panelMinimumWidth);
        EXPECT_EQ(w->sizePolicy().verticalPolicy(), f.maximumVertically ? QSizePolicy::Maximum : QSizePolicy::Preferred);

        QLayout* outer = w->layout();
        expectSpaced(outer, "outer layout");
        EXPECT_EQ(outer->objectName(), QLatin1String(f.outer));
        // Several forms use the same group name, "groupBox_DropShadow", so the name is looked up
        // inside this panel and says nothing about the kind of effect.
        auto* group = w->findChild<QGroupBox*>(QLatin1String(f.group));
        ASSERT_TRUE(group);
        EXPECT_EQ(group->parentWidget(), w);
        // The group has to be the first item of the outer layout.
        EXPECT_EQ(outer->indexOf(group), 0);
        // Of the listed forms only the inner shadow has an outer grid; the others must have a
        // vertical box.
        if (auto* outerGrid = qobject_cast<QGridLayout*>(outer)) {
            int row, column, rows, columns;
            outerGrid->getItemPosition(outerGrid->indexOf(group), &row, &column, &rows, &columns);
            EXPECT_EQ(QPoint(column, row), QPoint(0, 0));
        } else {
            EXPECT_TRUE(qobject_cast<QVBoxLayout*>(outer));
        }
        EXPECT_EQ(group->minimumWidth(), f.groupMinimumWidth);
        if (std::string(f.kind) != "emboss") // the emboss panel shows its kind instead
            EXPECT_EQ(group->title(), QLatin1String(f.title));
        // Checks the table itself: the width of 220 is set on the group or on the panel, and the
        // colour stroke is the one form that sets it on neither.
        EXPECT_TRUE(f.groupMinimumWidth == 220 || f.panelMinimumWidth == 220 || std::string(f.kind) == "colour_stroke");

        auto* grid = qobject_cast<QGridLayout*>(group->layout());
        expectSpaced(grid, "gridLayout_2");
        EXPECT_EQ(grid->objectName(), QLatin1String("gridLayout_2"));
        EXPECT_EQ(grid->columnCount(), 3);
        std::vector<Cell> cells = f.cells;
        // The blend mode caption sits in the first cell of every form, so it is added here instead
        // of in each row. It also counts in the item total below.
        cells.push_back({"label", 0, 0, 1});
        for (const Cell& c : cells) {
            SCOPED_TRACE(c.name);
            // Direct children only: a slider has a caption of its own called "label", which a
            // recursive search could return in place of the group's.
            QWidget* control = group->findChild<QWidget*>(QLatin1String(c.name), Qt::FindDirectChildrenOnly);
            ASSERT_TRUE(control);
            const int index = grid->indexOf(control);
            // indexOf gives -1 for a widget that is a child of the group but not in its layout.
            // getItemPosition would then leave the four numbers unset, so the test stops here.
            ASSERT_GE(index, 0);
            int row, column, rows, columns;
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(column, c.column);
            EXPECT_EQ(rows, 1);
            EXPECT_EQ(columns, c.columns);
        }
        // The spacer closes the grid below the last control.
        int spacers = 0;
        for (int i = 0; i < grid->count(); ++i) {
            // Null for an item that holds a widget, so the loop passes over the controls.
            QSpacerItem* s = grid->itemAt(i)->spacerItem();
            if (!s)
                continue;
            ++spacers;
            int row, column, rows, columns;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            EXPECT_EQ(row, f.spacerRow);
            EXPECT_EQ(s->sizeHint(), QSize(20, 40));
            EXPECT_EQ(s->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        }
        EXPECT_EQ(spacers, 1);
        // The drop shadow, for example, lists 7 cells; with the label that makes 8 controls, and
        // with the spacer 9 items. A control missing from the table would raise the count.
        EXPECT_EQ(grid->count(), int(cells.size()) + 1) << "no control the table does not list";

        auto* blend = group->findChild<QComboBox*>(QStringLiteral("cbBlendMode"));
        EXPECT_EQ(blend->iconSize(), QSize(0, 0));
        EXPECT_EQ(blend->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        EXPECT_EQ(blend->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    }
}

namespace {

// Asks the English catalogue for every text and notes the ones it has no entry for.
class CatalogueProbe : public QTranslator {
public:
    // Set by the constructor, so that the test can tell a catalogue that failed to load from one
    // lacking entries.
    bool loaded = false;
    // Mutable because translate is const in the base class and still has to take notes. As sets
    // they hold a text once, however many panels ask for it.
    mutable std::set<std::string> missing;
    mutable std::set<std::string> asked;

    CatalogueProbe() { loaded = catalogue_.load(QStringLiteral(MATTECORE_LIB_CATALOGUE)); }
    // The catalogue is loaded into the member and not into the probe itself, so the inherited
    // answer would be that there is nothing to translate.
    bool isEmpty() const override { return false; }
    // Sits between Qt and the real catalogue: it passes the request on, records it if the context
    // is one of ours, and returns the answer unchanged. An empty answer means there is no entry.
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        const QString found = catalogue_.translate(context, source, disambiguation, n);
        const std::string c(context ? context : "");
        // The panels' own contexts, the relief kinds and the blend modes.
        const bool ours = (c.size() > 7 && c.compare(c.size() - 7, 7, "UIClass") == 0) || c == "EmbossEffect" ||
                          c == "Combiners";
        if (ours) {
            // The context is part of the key, as the same source text may have an entry in one
            // context and none in another.
            const std::string key = c + " / " + (source ? source : "");
            asked.insert(key);
            if (found.isEmpty())
                missing.insert(key);
        }
        return found;
    }

private:
    QTranslator catalogue_;
};

} // namespace

TEST(EffectForms, every_text_of_the_forms_has_an_english_entry)
{
    JobsTest::application();
    CatalogueProbe probe;
    // Stops before the probe is installed, so a failed load leaves no translator behind.
    ASSERT_TRUE(probe.loaded);
    QCoreApplication::installTranslator(&probe);
    // These two relief kinds have no row in the form tables, but their panels ask for texts too.
    const std::vector<std::function<shared_ptr<LayerEffect>()>> extra = {
        [] { return shared_ptr<LayerEffect>(new Bevel); }, [] { return shared_ptr<LayerEffect>(new Scarf); }};
    // Building the panel is what asks for the texts, so each one may be destroyed again at once.
    for (const Form& f : forms())
        Panel p(f.make());
    for (const auto& make : extra)
        Panel p(make());
    // Taken out before the checks, so that the sets no longer grow and the application does not
    // keep using a local object.
    QCoreApplication::removeTranslator(&probe);
    // A probe that was never asked would have no missing texts either. The count and the one known
    // key show that the requests really came through it.
    EXPECT_GT(probe.asked.size(), 40u);
    EXPECT_TRUE(probe.asked.count("DropShadowUIClass / Distance"));
    // One failure for each text, so a single run lists every gap.
    for (const std::string& key : probe.missing)
        ADD_FAILURE() << "no English entry: " << key;
}
