// The brush tool's parameter block: initial values and defaults, the clamps of every path
// that sets them, the parameter map's keys per brush, the mode buttons and the property panel
// per brush.
#include "ToolTestSupport.h"

#include "document/workspace/WorkSpace.h"
#include "engine/DataUtils.h"
#include "tools/BrushTool.h"
#include "widgets/TavnoDualParam.h"
#include "widgets/TavnoParam.h"
#include "widgets/colorButton.h"

#include <QSpinBox>

#include <QAbstractButton>
#include <QFrame>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

namespace {

using Tavno::BrushTool;
using Tavno::ToolParameters;

// Gives the tests a brush whose id they choose, opens base members they call directly, and
// replaces the cursor update with nothing, so no cursor work runs here.
class Brush : public BrushTool {
public:
    explicit Brush(int id) : BrushTool(nullptr) { toolId = id; }
    void UpdateCursor(Tavno::DataView::eCursorUpdateMode) override {}
    using BrushTool::AcceptContextUI;
    using BrushTool::setDefaults;
    // Starts from an empty map, so the result holds exactly what the tool reports for its id at
    // this moment. It is a snapshot: later changes to the tool need a new call.
    ToolParameters map() const
    {
        ToolParameters m;
        getToolParameters(m);
        return m;
    }
    // A set compares without regard to the map's own order, and a failure prints the keys that
    // differ from the expected ones.
    std::set<QString> keys() const
    {
        std::set<QString> k;
        for (const auto& e : map())
            k.insert(e.first);
        return k;
    }
};

TEST(BrushParameters, FreshToolReportsItsInitialMagicValuesAndDefaultsLowerRecovery)
{
    ToolTest::application();
    Brush b(6);
    ToolParameters m = b.map();
    // 3 is also what the middle mode button sets in the panel test below.
    EXPECT_EQ(m["mode"].toInt(), 3);
    EXPECT_EQ(m["threshold"].toInt(), 10);
    EXPECT_EQ(m["transition"].toInt(), 90);
    EXPECT_EQ(m["alphaPower"].toInt(), 0);
    EXPECT_EQ(m["decont"].toBool(), false);
    EXPECT_EQ(m["recovery"].toInt(), 50);
    EXPECT_EQ(m["recoveryColor"].toInt(), 0);
    // The spy must exist before the reset, since it records only signals emitted after its
    // construction.
    QSignalSpy defaults(&b, &BrushTool::DefaultsClicked);
    // A reset tool is not the same as a fresh one: recovery goes from its initial 50 to 25.
    b.setDefaults();
    EXPECT_EQ(b.map()["recovery"].toInt(), 25);
    EXPECT_EQ(defaults.count(), 1);
}

TEST(BrushParameters, OpacityAndBlurAreClampedOnEveryPath)
{
    ToolTest::application();
    struct Case {
        int opacity;
        double blur;
        int expectedOpacity;
        double expectedBlur;
    };
    // Below, above, negative and inside the ranges 1..100 for opacity and 0.5..15.0 for blur. For
    // instance 250 becomes 100 and 0.1 becomes 0.5, while 7.25 stays as it is, so blur is not
    // rounded to whole or half steps.
    const Case cases[] = {{0, 0.1, 1, 0.5}, {250, 40.0, 100, 15.0}, {-7, -3.0, 1, 0.5}, {37, 7.25, 37, 7.25}};
    for (const Case& c : cases) {
        Brush direct(8);
        direct.setPenOpacity(c.opacity);
        direct.setBlurRadius(c.blur);
        EXPECT_EQ(direct.parameters().penOpacity, c.expectedOpacity);
        EXPECT_DOUBLE_EQ(direct.parameters().blurRadius, c.expectedBlur);
        // A second, fresh tool: on the first one the values left by the setters would satisfy the
        // checks even if the map were ignored.
        Brush mapped(8);
        mapped.setToolParameters({{"penOpacity", c.opacity}, {"blurRadius", c.blur}});
        EXPECT_EQ(mapped.parameters().penOpacity, c.expectedOpacity);
        EXPECT_DOUBLE_EQ(mapped.parameters().blurRadius, c.expectedBlur);
        EXPECT_DOUBLE_EQ(mapped.blurRadius(), c.expectedBlur);
    }
}

TEST(BrushParameters, MappedValuesFromSettingsOrProjectsAreClampedToTheirControls)
{
    ToolTest::application();
    struct Case {
        int given;
        // One level serves both threshold and transition, which share a range; power is for
        // alphaPower. The lower limits differ: -1000 ends as 1, 0, -50 and 0.
        int tolerance, level, power, recovery;
    };
    // The controls: tolerance 1..100, threshold and transition 0..100, sensitivity -50..50,
    // recovery 0..100.
    const Case cases[] = {{-1000, 1, 0, -50, 0}, {1000, 100, 100, 50, 100}, {30, 30, 30, 30, 30}};
    for (const Case& c : cases) {
        // Names the given value in each failure message, since the checks below are shared by the
        // three cases.
        SCOPED_TRACE(c.given);
        Brush b(6);
        // Threshold and transition have to arrive in the same map, because a threshold alone is
        // dropped, as the next test shows.
        b.setToolParameters({{"tolerance", c.given}, {"threshold", c.given}, {"transition", c.given},
                             {"alphaPower", c.given}, {"recovery", c.given}});
        EXPECT_EQ(b.parameters().tolerance, c.tolerance);
        EXPECT_EQ(b.parameters().threshold, c.level);
        EXPECT_EQ(b.parameters().transition, c.level);
        EXPECT_EQ(b.parameters().alphaPower, c.power);
        EXPECT_EQ(b.parameters().recovery, c.recovery);
    }
    // A mode that is none of the brush's is ignored.
    Brush b(6);
    // Values on both sides of the modes 1 to 3. The tool can be reused, as an ignored mode leaves
    // the initial 3 in place.
    for (const int mode : {-1, 4, 1000}) {
        b.setToolParameters({{"mode", mode}});
        EXPECT_EQ(b.map()["mode"].toInt(), 3) << mode;
    }
}

TEST(BrushParameters, ThresholdWithoutTransitionChangesNeitherAndBadEntriesAreIgnored)
{
    ToolTest::application();
    Brush b(6);
    // The two levels are applied as a pair or not at all, so 33 alone leaves 10 and 90.
    b.setToolParameters({{"threshold", 33}});
    EXPECT_EQ(b.parameters().threshold, 10);
    EXPECT_EQ(b.parameters().transition, 90);
    // An invalid variant for the partner counts like a missing one, although its key is present.
    b.setToolParameters({{"threshold", 33}, {"transition", QVariant()}});
    EXPECT_EQ(b.parameters().threshold, 10);
    b.setToolParameters({{"threshold", 33}, {"transition", 70}});
    EXPECT_EQ(b.parameters().threshold, 33);
    EXPECT_EQ(b.parameters().transition, 70);
    // Entries that convert to no number must be skipped, not read as 0: a 0 would show up as
    // tolerance 1 after the clamp and as recovery 0, instead of the untouched 20 and 50.
    b.setToolParameters({{"tolerance", QStringLiteral("many")}, {"recovery", QVariant()}, {"alphaPower", QVariantList()}});
    EXPECT_EQ(b.parameters().tolerance, 20);
    EXPECT_EQ(b.parameters().recovery, 50);
    EXPECT_EQ(b.parameters().alphaPower, 0);
}

TEST(BrushParameters, KeysApplyWhateverTheIdButOnlyTheCurrentIdsKeysAreReported)
{
    ToolTest::application();
    Brush b(6);
    // Two of these keys belong to id 8, yet they are stored while the id is 6. The colour is cast
    // because 0xFF102030 is above the largest int; the cast keeps its bits, and the expected value
    // is cast the same way.
    b.setToolParameters({{"erasedecont", true}, {"sampling", true}, {"decont", true}, {"recoveryColor", int(0xFF102030u)}});
    EXPECT_TRUE(b.parameters().eraseDecont);
    EXPECT_TRUE(b.parameters().sampling);
    EXPECT_TRUE(b.decont());
    const std::set<QString> shared = {"maxSize", "penSize", "brushHard"};
    // Takes its set by value, so adding the shared keys changes neither the argument nor the
    // shared set.
    auto with = [&](std::set<QString> own) {
        own.insert(shared.begin(), shared.end());
        return own;
    };
    EXPECT_EQ(b.keys(), with({"mode", "threshold", "transition", "alphaPower", "decont", "recovery", "recoveryColor"}));
    EXPECT_EQ(b.map()["recoveryColor"].toInt(), int(0xFF102030u));
    // Only the id changes; the stored values stay. That is why the erasedecont set under id 6 is
    // reported as true once the id is 8.
    b.toolId = 7;
    EXPECT_EQ(b.keys(), with({"penOpacity"}));
    b.toolId = 8;
    EXPECT_EQ(b.keys(), with({"penOpacity", "sampling", "tolerance", "erasedecont"}));
    EXPECT_TRUE(b.map()["erasedecont"].toBool());
    b.toolId = 9;
    EXPECT_EQ(b.keys(), with({"blurRadius"}));
    // An id without keys of its own here still reports the three shared ones.
    b.toolId = 3;
    EXPECT_EQ(b.keys(), shared);
}

TEST(BrushParameters, DefaultsRestoreOnlyTheCurrentBrushsValues)
{
    ToolTest::application();
    Brush b(8);
    // Fills values of the brushes 8, 9 and 6 at once, each away from its default, so that every
    // reset below shows which of them it touches.
    b.setToolParameters({{"penOpacity", 40}, {"blurRadius", 9.0}, {"sampling", true}, {"tolerance", 70},
                         {"threshold", 1}, {"transition", 2}});
    // Under id 8 opacity, sampling and tolerance go back, while blur stays 9.0 and threshold stays
    // 1 until their own ids are reset.
    b.setDefaults();
    EXPECT_EQ(b.parameters().penOpacity, 100);
    EXPECT_FALSE(b.parameters().sampling);
    EXPECT_EQ(b.parameters().tolerance, 20);
    EXPECT_DOUBLE_EQ(b.parameters().blurRadius, 9.0);
    EXPECT_EQ(b.parameters().threshold, 1);
    b.toolId = 9;
    b.setDefaults();
    EXPECT_DOUBLE_EQ(b.parameters().blurRadius, 1.5);
    b.toolId = 6;
    b.setDefaults();
    EXPECT_EQ(b.parameters().threshold, 10);
    EXPECT_EQ(b.parameters().transition, 90);
}

TEST(BrushParameters, PropertyPanelShowsTheControlsOfTheCurrentBrushAndModeButtonsSetTheMode)
{
    ToolTest::application();
    // Workspace, data provider and list frame are declared before the brush and so outlive it, as
    // the brush is handed pointers to them.
    Tavno::Document::WorkSpace ws;
    Tavno::DataUtils du(&ws);
    QFrame lists;
    Brush b(8);
    b.setDataProv(&du);
    b.setColorListFrame(&lists);
    QWidget* panel = b.MakePropertyUI();
    ASSERT_NE(panel, nullptr);
    // A widget reports itself visible only when its ancestors are shown too, so without this every
    // visibility check would see false.
    panel->show();
    const QList<TavnoParam*> params = panel->findChildren<TavnoParam*>();
    // The strength control is the first one the brush adds after size and hardness.
    TavnoParam* strength = nullptr;
    // The control is found by its label, so a change of that text has to be made here as well.
    for (TavnoParam* p : params)
        if (p->getText().contains(QStringLiteral("Strength, %")))
            strength = p;
    ASSERT_NE(strength, nullptr);
    EXPECT_TRUE(strength->isVisible());
    EXPECT_FALSE(lists.isVisible());
    QList<QToolButton*> modes;
    // Being checkable is what sets the mode buttons apart from the panel's other tool buttons; the
    // indices used below follow the order in which they are found.
    for (QToolButton* t : panel->findChildren<QToolButton*>())
        if (t->isCheckable())
            modes.push_back(t);
    ASSERT_EQ(modes.size(), 3);
    EXPECT_FALSE(modes[0]->isVisible());
    b.toolId = 6;
    // The new id takes effect on the panel through this second call. The pointers found earlier
    // are used again afterwards, so the call has to update the existing widgets and not replace
    // them.
    b.MakePropertyUI();
    EXPECT_TRUE(lists.isVisible());
    EXPECT_FALSE(strength->isVisible());
    EXPECT_TRUE(modes[0]->isVisible());
    // Clean, calculate, repair in panel order.
    modes[0]->click();
    EXPECT_EQ(b.parameters().mode, 1);
    // Panel order is not the order of the values: buttons 0, 1 and 2 set the modes 1, 3 and 2.
    modes[2]->click();
    EXPECT_EQ(b.parameters().mode, 2);
    modes[1]->click();
    EXPECT_EQ(b.parameters().mode, 3);
    EXPECT_TRUE(modes[1]->isChecked());
    // A mode change from anywhere else is not a button's.
    QMetaObject::invokeMethod(&b, "modeChanged");
    // Invoked directly, a slot has no sender, and the mode stays as it was.
    EXPECT_EQ(b.parameters().mode, 3);
    // The opposite direction: setting the mode in code has to move the checked state to its
    // button.
    b.setMode(BrushTool::Clean);
    EXPECT_TRUE(modes[0]->isChecked());
    // The dual control reports the levels as they are and shows the transition inverted.
    TavnoDualParam* dual = panel->findChild<TavnoDualParam*>();
    ASSERT_NE(dual, nullptr);
    // The upper spin box shows 100 - 70 = 30, while getValues still returns 70. Code that reads
    // the spin box directly would have to invert it.
    b.setThresholds(15, 70);
    int lower = 0, upper = 0;
    dual->getValues(lower, upper);
    EXPECT_EQ(lower, 15);
    EXPECT_EQ(upper, 70);
    EXPECT_EQ(dual->upperSpinBox()->value(), 30);
    panel->setParent(nullptr);
    // The frame lives on the stack. A parent widget that still held it would delete it in its own
    // destructor, so it is detached first.
    lists.setParent(nullptr);
}

TEST(BrushParameters, PickerIsEmittedOnlyForAButton)
{
    ToolTest::application();
    Brush b(6);
    // The spy stores signal arguments as variants, so the pointer type is registered before the
    // spy is made.
    qRegisterMetaType<QAbstractButton*>();
    QSignalSpy spy(&b, &BrushTool::pickerClicked);
    QMetaObject::invokeMethod(&b, "emitPicker");
    EXPECT_EQ(spy.count(), 0);
    QToolButton button;
    // Through a connection the sender is the button.
    QObject::connect(&button, SIGNAL(clicked(bool)), &b, SLOT(emitPicker()));
    button.click();
    // An assertion that stops the test, because the next line reads the last recorded signal and
    // there must be one.
    ASSERT_GE(spy.count(), 1);
    EXPECT_EQ(spy.last().at(0).value<QAbstractButton*>(), &button);
}

TEST(BrushParameters, ColourPickedForTheRecoveryButtonBecomesTheRecoveryColour)
{
    ToolTest::application();
    Tavno::Document::WorkSpace ws;
    Tavno::DataUtils du(&ws);
    Brush b(6);
    b.setDataProv(&du);
    QWidget* panel = b.MakePropertyUI();
    ASSERT_NE(panel, nullptr);
    colorButton* button = panel->findChild<colorButton*>();
    ASSERT_NE(button, nullptr);
    // The button lives in the recovery group, which enables it only while recovery is on.
    EXPECT_FALSE(button->isEnabled());
    // Has to come before the click below, since clicking a disabled button does nothing.
    b.setDecont(true);
    EXPECT_TRUE(button->isEnabled());
    // The main window's side: the picked colour is set on the button that asked for it.
    QObject::connect(&b, &BrushTool::pickerClicked, [](QAbstractButton* target) {
        // Runs inside the emission of pickerClicked, so the colour has reached the tool's
        // parameters by the time the click returns.
        if (auto* c = qobject_cast<colorButton*>(target))
            c->setColor(int(0xFF336699u));
    });
    button->click();
    EXPECT_EQ(b.parameters().recoveryColor, int(0xFF336699u));
    EXPECT_EQ(b.map()["recoveryColor"].toInt(), int(0xFF336699u));
    // The empty colour (no recovery colour) is accepted as well.
    button->setColor(0);
    EXPECT_EQ(b.parameters().recoveryColor, 0);
}

} // namespace
