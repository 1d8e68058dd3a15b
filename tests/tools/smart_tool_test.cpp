// The quick-selection brush's settings, parameter map, property panel with the command menu
// found through the hot-key seam, and its meta-object declarations.
#include "ToolTestSupport.h"

#include "tools/HotkeyLookup.h"
#include "tools/SmartTool.h"
#include "widgets/TavnoParam.h"

#include <QAction>
#include <QMenu>
#include <QMetaMethod>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Tavno::SmartTool;
using Tavno::ToolParameters;

// No setter runs before the read, so these are the constructor's own values. Replace travels in
// the map as the integer 0, and the pen size is reported through the same map.
TEST(SmartToolParameters, StartsAtToleranceTwentyFiveInReplaceAndReportsBothKeys)
{
    ToolTest::application();
    SmartTool tool(nullptr);
    EXPECT_EQ(tool.Lambda(), 25);
    EXPECT_EQ(tool.Mode(), SmartTool::Replace);
    ToolParameters p;
    tool.getToolParameters(p);
    EXPECT_EQ(p.at("mode").toInt(), 0);
    EXPECT_EQ(p.at("lambda").toInt(), 25);
    EXPECT_EQ(p.at("penSize").toInt(), 10);
}

// One rejected entry for the parameter map. The name becomes part of the test's name, so it has to
// be unique and hold only letters, digits and underscores.
struct BadValue {
    const char* name;
    const char* key;
    // A QVariant rather than an int, so that text, lists, maps and an invalid variant can be
    // passed as well as numbers out of range.
    QVariant value;
};

class SmartToolBadParameters : public ::testing::TestWithParam<BadValue> {};

// Both settings are first moved off their defaults, to Add and 60, so a bad value that resets or
// clamps instead of being ignored shows up. Text read as a plain number would give 0, which is
// Replace; a tolerance of 101 cut to a limit would no longer read 60.
TEST_P(SmartToolBadParameters, ChangeNothing)
{
    ToolTest::application();
    SmartTool tool(nullptr);
    tool.setMode(SmartTool::Add);
    tool.setLambda(60);
    ToolParameters before;
    tool.getToolParameters(before);
    tool.setToolParameters({{QString::fromLatin1(GetParam().key), GetParam().value}});
    ToolParameters after;
    tool.getToolParameters(after);
    // Comparing whole maps also covers settings the bad entry does not name, such as the pen size.
    EXPECT_EQ(after, before);
    EXPECT_EQ(tool.Mode(), SmartTool::Add);
    EXPECT_EQ(tool.Lambda(), 60);
}

// Modes run from 0 to 2, so 3 and -1 sit just outside at either end. Text, list, map and invalid
// variants matter because a careless toInt turns them into 0, itself a usable mode and tolerance.
INSTANTIATE_TEST_SUITE_P(
    Variants, SmartToolBadParameters,
    ::testing::Values(BadValue{"mode_text", "mode", QVariant(QStringLiteral("two"))},
                      BadValue{"mode_three", "mode", QVariant(3)}, BadValue{"mode_negative", "mode", QVariant(-1)},
                      BadValue{"mode_invalid", "mode", QVariant()},
                      BadValue{"mode_list", "mode", QVariant(QVariantList{1, 2})},
                      BadValue{"lambda_text", "lambda", QVariant(QStringLiteral("lots"))},
                      BadValue{"lambda_negative", "lambda", QVariant(-3)},
                      BadValue{"lambda_above_range", "lambda", QVariant(101)},
                      BadValue{"lambda_invalid", "lambda", QVariant()},
                      BadValue{"lambda_map", "lambda", QVariant(QVariantMap{{"a", 1}})}),
    [](const ::testing::TestParamInfo<BadValue>& info) { return std::string(info.param.name); });

// The table stubLookup reads, built on first use and shared by reference. It does not own the
// actions, so entries must be removed before the actions they point to are destroyed.
std::map<std::string, QAction*>& stubActions()
{
    static std::map<std::string, QAction*> actions;
    return actions;
}

// A plain function, since its address is what setHotkeyLookup receives; it can capture nothing and
// so goes through stubActions. Unknown names give null. The name itself must not be null, because
// find builds a std::string from it.
QAction* stubLookup(const char* name)
{
    const auto it = stubActions().find(name);
    return it == stubActions().end() ? nullptr : it->second;
}

TEST(SmartToolPanel, ParameterMapChecksTheModeButtonsAndShowsTheTolerance)
{
    ToolTest::application();
    SmartTool tool(nullptr);
    // The panel has to exist before the parameters are set, as the checks below look at its
    // buttons and its tolerance control.
    ASSERT_NE(tool.MakePropertyUI(), nullptr);
    tool.setToolParameters({{QStringLiteral("mode"), 2}, {QStringLiteral("lambda"), 40}});
    EXPECT_EQ(tool.Mode(), SmartTool::Subtract);
    EXPECT_EQ(tool.Lambda(), 40);
    EXPECT_TRUE(tool.PropertyModeButton(SmartTool::Subtract)->isChecked());
    EXPECT_FALSE(tool.PropertyModeButton(SmartTool::Replace)->isChecked());
    EXPECT_FALSE(tool.PropertyModeButton(SmartTool::Add)->isChecked());
    EXPECT_EQ(tool.PropertyToleranceParam()->intValue(), 40);
    // The control reports back into the tool; a mode button's click sets the mode.
    tool.PropertyToleranceParam()->setIntValue(70);
    // Emitted by hand, so the next check depends on the connection into the tool and not on
    // whether setIntValue notifies.
    emit tool.PropertyToleranceParam()->valueChanged(70);
    EXPECT_EQ(tool.Lambda(), 70);
    tool.PropertyModeButton(SmartTool::Add)->click();
    EXPECT_EQ(tool.Mode(), SmartTool::Add);
    EXPECT_TRUE(tool.PropertyModeButton(SmartTool::Add)->isChecked());
    // The skin's icons of the modes and the command button.
    const std::pair<QToolButton*, const char*> icons[] = {
        {tool.PropertyModeButton(SmartTool::Replace), "tools/new_select"},
        {tool.PropertyModeButton(SmartTool::Add), "tools/add_select"},
        {tool.PropertyModeButton(SmartTool::Subtract), "tools/sub_select"},
        {tool.PropertyCommandButton(), "select/select_apply"}};
    // The property holds the icon's name; the second check catches a name that yielded no picture.
    for (const auto& [button, name] : icons) {
        EXPECT_EQ(button->property("tavnoIcon").toString(), QString::fromLatin1(name));
        EXPECT_FALSE(button->icon().isNull()) << name;
    }
    // Defaults: Replace and 25.
    ASSERT_TRUE(QMetaObject::invokeMethod(&tool, "setDefaults"));
    // The slot is protected, hence the call by name. The tool stood at Add and 70, so both
    // settings had to move, and the control had to follow.
    EXPECT_EQ(tool.Mode(), SmartTool::Replace);
    EXPECT_EQ(tool.Lambda(), 25);
    EXPECT_EQ(tool.PropertyToleranceParam()->intValue(), 25);
}

TEST(SmartToolPanel, CommandMenuHoldsTheRegisteredSelectionCommandsInOrder)
{
    ToolTest::application();
    QAction clear(QStringLiteral("clear")), outside(QStringLiteral("outside")), inverse(QStringLiteral("inverse")),
        deselect(QStringLiteral("deselect"));
    // A std::map iterates by key, which would give outside, clear, deselect, inverse. The menu
    // order expected below differs from that, so it must come from the tool.
    stubActions() = {{"Deselect", &deselect},
                     {"Inverse select", &inverse},
                     {"Clear select", &clear},
                     {"Clear out of select", &outside}};
    Tavno::setHotkeyLookup(&stubLookup);
    {
        SmartTool tool(nullptr);
        tool.MakePropertyUI();
        ASSERT_NE(tool.CommandMenu(), nullptr);
        const QList<QAction*> actions = tool.CommandMenu()->actions();
        // Pointers are compared, so the menu must hold the registered actions themselves, in this
        // order.
        EXPECT_EQ(actions, (QList<QAction*>{&clear, &outside, &inverse, &deselect}));
        EXPECT_EQ(tool.PropertyCommandButton()->menu(), tool.CommandMenu());
    }
    // Commands the look-up does not know are left out; without a look-up the menu is empty.
    stubActions().erase("Inverse select");
    {
        SmartTool tool(nullptr);
        tool.MakePropertyUI();
        EXPECT_EQ(tool.CommandMenu()->actions(), (QList<QAction*>{&clear, &outside, &deselect}));
    }
    // "Deselect" is still in the table here, so the null result comes from the removed look-up
    // alone.
    Tavno::setHotkeyLookup(nullptr);
    EXPECT_EQ(Tavno::findHotkey("Deselect"), nullptr);
    {
        SmartTool tool(nullptr);
        tool.MakePropertyUI();
        EXPECT_TRUE(tool.CommandMenu()->actions().isEmpty());
    }
    // The actions are locals of this test, and the static table outlives them.
    stubActions().clear();
}

TEST(SmartToolGlue, DeclaresItsSlotsInOrderWithTheirParameterNames)
{
    ToolTest::application();
    const QMetaObject& mo = SmartTool::staticMetaObject;
    EXPECT_STREQ(mo.className(), "Tavno::SmartTool");
    EXPECT_EQ(mo.superClass(), &Tavno::ThreadTool::staticMetaObject);
    struct Entry {
        QMetaMethod::Access access;
        const char* signature;
        std::vector<std::string> names;
    };
    const std::vector<Entry> expected = {
        {QMetaMethod::Public, "setLambda(int)", {"x"}},
        {QMetaMethod::Public, "setMode(eToolMode)", {"mode"}},
        {QMetaMethod::Protected, "SignalFromWorkThread(int,const void*)", {"tag", "userData"}},
        {QMetaMethod::Protected, "AcceptContextUI(bool)", {"ok"}},
        {QMetaMethod::Protected, "Retranslate()", {}},
        {QMetaMethod::Protected, "setDefaults()", {}},
        {QMetaMethod::Protected, "modeChanged()", {}},
    };
    // methodCount includes inherited methods, so the offset is subtracted to leave those SmartTool
    // declares. A mismatch ends the test before the loop can index past the end.
    ASSERT_EQ(mo.methodCount() - mo.methodOffset(), int(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QMetaMethod m = mo.method(mo.methodOffset() + int(i));
        EXPECT_EQ(m.methodType(), QMetaMethod::Slot) << i;
        EXPECT_EQ(m.access(), expected[i].access) << i;
        EXPECT_EQ(m.methodSignature().toStdString(), expected[i].signature) << i;
        std::vector<std::string> names;
        for (const QByteArray& n : m.parameterNames())
            names.push_back(n.toStdString());
        EXPECT_EQ(names, expected[i].names) << i;
    }
}

TEST(SmartToolGlue, SlotsInvokedByTheirThreadToolNameRunTheOverrides)
{
    ToolTest::application();
    SmartTool tool(nullptr);
    tool.setMode(SmartTool::Subtract);
    tool.setLambda(80);
    // The slot is looked up in the base class's meta-object but invoked on a SmartTool. Seeing
    // Replace and 25 afterwards shows that the call reached the derived setDefaults.
    const QMetaObject& base = Tavno::ThreadTool::staticMetaObject;
    const QMetaMethod defaults = base.method(base.indexOfSlot("setDefaults()"));
    ASSERT_TRUE(defaults.isValid());
    // A direct connection runs the slot before invoke returns, so the results can be read at once.
    ASSERT_TRUE(defaults.invoke(&tool, Qt::DirectConnection));
    EXPECT_EQ(tool.Mode(), SmartTool::Replace);
    EXPECT_EQ(tool.Lambda(), 25);
    EXPECT_EQ(tool.PenSize(), 10);
    EXPECT_EQ(static_cast<QObject&>(tool).qt_metacast("Tavno::SmartTool"), static_cast<void*>(&tool));
}

} // namespace
