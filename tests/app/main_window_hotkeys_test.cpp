// The main window's hot keys: the definition table, keys pressed in each mode, the modal
// suspension and the stored keys.
#include "HotkeyWindow.h"
#include "app/HotkeysUI.h"
#include "app/shell/TActionSet.h"
#include "app/shell/TActionWrapper.h"
#include "core/geometry/Region.h"
#include "document/MetaData.h"
#include "tools/HotkeyLookup.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

namespace {

using namespace HotkeyTest;
using T = Tavno::DataUtils;

struct Definition {
    const char* name;
    int group;
    int context;
    std::initializer_list<const char*> keys; // portable text
};

// The documented table, in list order (Ctrl is Control on Linux; help is F1).
const Definition kTable[] = {
    {"Open Image", 1, -1, {"Ctrl+O"}},
    {"Save Image", 1, -1, {"Ctrl+S"}},
    {"Print Image", 1, -1, {"Ctrl+P"}},
    {"Open Project", 1, -1, {}},
    {"Save Project", 1, -1, {}},
    {"Show Stroke", 1, -1, {}},
    {"Undo", 1, -1, {"Ctrl+Z"}},
    {"Redo", 1, -1, {"Ctrl+Y"}},
    {"About", 1, -1, {}},
    {"Help", 1, -1, {"F1"}},
    {"Preferences", 1, -1, {}},
    {"Hand Tool", 2, -1, {"H"}},
    {"Zoom Tool", 2, -1, {"Z"}},
    {"Zoom In", 3, -1, {"+", "Ctrl++", "=", "Ctrl+="}},
    {"Zoom Out", 3, -1, {"-", "Ctrl+-", "_", "Ctrl+_"}},
    {"Brush Size Decrement", 3, -1, {"["}},
    {"Brush Size Increment", 3, -1, {"]"}},
    {"Clear select", 3, -1, {"Del"}},
    {"Clear out of select", 3, -1, {"Ctrl+Del"}},
    {"Deselect", 3, -1, {"Ctrl+D"}},
    {"All select", 3, -1, {"Ctrl+A"}},
    {"Inverse select", 3, -1, {"Ctrl+I"}},
    {"Run", 4, 0, {"Ctrl+R"}},
    {"BluePen", 4, 0, {"I"}},
    {"RedPen", 4, 0, {"O"}},
    {"GreenPen", 4, 0, {"P"}},
    {"ErasePen", 4, 0, {"E"}},
    {"Next Pen", 4, 0, {"B"}},
    {"Quick Selection", 5, 1, {"Q"}},
    {"Next Selection Tool", 5, 1, {"V"}},
    {"Magic Brush", 5, 1, {"W"}},
    {"Restore Brush", 5, 1, {"R"}},
    {"Erase Brush", 5, 1, {"E"}},
    {"Blur Brush", 5, 1, {"B"}},
    {"Keep Eyedropper", 5, 1, {"K"}},
    {"Drop Eyedropper", 5, 1, {"D"}},
    {"Switch Eyedropper", 5, 1, {"I"}},
};

class WindowHotkeys : public HotkeyWindow {};

TEST_F(WindowHotkeys, an_empty_store_gives_the_37_definitions_with_the_tables_keys_each_on_one_window_action)
{
    start();
    ASSERT_EQ(hotKeyList.size(), std::size(kTable));
    auto d = hotKeyList.begin();
    for (const Definition& expected : kTable) {
        SCOPED_TRACE(expected.name);
        ASSERT_STREQ(d->name, expected.name);
        EXPECT_EQ(d->group, expected.group);
        EXPECT_EQ(d->context, expected.context);
        EXPECT_EQ(d->shortcuts, Keys(expected.keys));
        EXPECT_EQ(d->defaultShortcuts, Keys(expected.keys));
        ASSERT_NE(d->action, nullptr);
        EXPECT_TRUE(w().actions().contains(d->action));
        if (auto* button = qobject_cast<QToolButton*>(d->object))
            EXPECT_TRUE(button->shortcut().isEmpty());
        ++d;
    }
    EXPECT_EQ(HotkeysUI::groupNames_,
              (std::map<int, QString>{{1, "Control Panel"}, {2, "Other Tools"}, {3, "Commands"}, {4, "Auto Mode"},
                                      {5, "Manual Mode"}}));
    // The menu commands keep their menu actions, which carry the keys.
    EXPECT_EQ(findHotkey("Open Image"), static_cast<QAction*>(w().actionSet()->fileLoadAction()));
    EXPECT_EQ(findHotkey("Help"), static_cast<QAction*>(w().actionSet()->showHelpAction()));
    // The tools' command menus reach the same actions.
    for (const char* name : {"Clear select", "Clear out of select", "Inverse select", "Deselect"})
        EXPECT_EQ(Tavno::findHotkey(name), findHotkey(name)) << name;
    // Slot commands show their names; buttons their first key.
    EXPECT_EQ(findHotkey("Zoom In")->text(), QStringLiteral("Zoom In"));
    EXPECT_TRUE(w().btnHandTool->toolTip().endsWith(QStringLiteral(" (H)")))
        << w().btnHandTool->toolTip().toStdString();
}

TEST_F(WindowHotkeys, b_is_the_next_pen_in_the_auto_mode_and_the_blur_brush_in_the_manual_mode)
{
    start();
    ASSERT_TRUE(activate());
    QSignalSpy cleared(findHotkey("Clear select"), &QAction::triggered);

    w().btnAuto->click();
    ASSERT_EQ(currentHotkeyContext(), 0);
    ASSERT_EQ(activeType(), T::ToolKeepPencil);
    press(Qt::Key_B);
    EXPECT_EQ(activeType(), T::ToolDropPencil);
    press(Qt::Key_Delete);
    EXPECT_EQ(cleared.count(), 1);

    w().btnManual->click();
    ASSERT_EQ(currentHotkeyContext(), 1);
    ASSERT_EQ(activeType(), T::ToolQuickSelection);
    press(Qt::Key_B);
    EXPECT_EQ(activeType(), T::ToolBlurBrush);
    EXPECT_TRUE(w().btnBlurBrush->isChecked());
    press(Qt::Key_Delete);
    EXPECT_EQ(cleared.count(), 2);
    // The auto mode's pencil stayed as the key left it.
    EXPECT_EQ(w().toolLists[0].entries[1].active, true);
}

TEST_F(WindowHotkeys, ctrl_z_undoes_the_last_step)
{
    start();
    QTemporaryDir dir;
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(QColor(40, 120, 200));
    const QString file = dir.filePath(QStringLiteral("blue.png"));
    ASSERT_TRUE(picture.save(file));
    QSignalSpy opened(&w(), &PluginUI::fileOpened);
    ASSERT_TRUE(w().loadImage(file, false));
    ASSERT_TRUE(opened.wait(TestSupport::kWaitMs));
    w().workSpace.BeginTransaction(QStringLiteral("Stroke"), QString(), Tavno::Document::bmToolEdit);
    w().dataUtils.SaveStrokesToMeta(Tavno::Detail::tRegion<int>(Tavno::Detail::RectT<int>(0, 0, 64, 48)));
    w().workSpace.Commit();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w().workSpace.CanUndo());
    ASSERT_FALSE(w().workSpace.CanRedo());
    ASSERT_TRUE(activate());
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(w().workSpace.CanRedo());
    press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(w().workSpace.CanRedo());
}

// German and French keyboards type [ and ] with AltGr, which Qt reports as the group-switch
// modifier and which no command's key holds: the characters are the brush keys all the same.
// A field that takes the character keeps it for itself.
TEST_F(WindowHotkeys, the_brush_keys_typed_with_altgr_step_the_brush_size)
{
    start();
    w().btnAuto->click();
    w().ToggleToolForce(T::ToolKeepPencil);
    ASSERT_EQ(activeType(), T::ToolKeepPencil);
    QWidget* viewport = w().mainView->MasterViewport();
    ASSERT_NE(viewport, nullptr);
    struct Case {
        Qt::Key key;
        int expected;
    };
    for (const Case& c : {Case{Qt::Key_BracketRight, 45}, Case{Qt::Key_BracketLeft, 35}}) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        w().strokeTool.setPenSize(40);
        viewport->setFocus();
        ASSERT_TRUE(activate());
        QTest::keyClick(viewport, c.key, Qt::GroupSwitchModifier);
        EXPECT_EQ(w().strokeTool.PenSize(), c.expected);
    }

    w().strokeTool.setPenSize(40);
    auto* field = new QLineEdit(w().Ui_PluginUIClass::centralWidget);
    field->show();
    field->setFocus();
    ASSERT_TRUE(activate());
    QTest::keyClick(field, Qt::Key_BracketLeft, Qt::GroupSwitchModifier);
    EXPECT_EQ(field->text(), QStringLiteral("["));
    EXPECT_EQ(w().strokeTool.PenSize(), 40);
    delete field;
}

// On a German keyboard AltGr+E types the euro sign and AltGr+Q the at sign. Qt's shortcut map
// reads such a press through its key code as E or Q, the eraser's and Quick Selection's keys,
// and a text field does not claim a press that carries AltGr: the command ran and the
// character was lost. Every kind of field the window holds takes the press for itself.
TEST_F(WindowHotkeys, a_character_typed_with_altgr_into_a_field_is_typed_and_runs_no_command)
{
    start();
    // The zoom field takes input once there is a picture.
    QTemporaryDir dir;
    ASSERT_TRUE(openHalfPicture(dir.path(), 64, 48));
    QWidget* central = w().Ui_PluginUIClass::centralWidget;
    auto* line = new QLineEdit(central);
    auto* notes = new QPlainTextEdit(central);
    QComboBox* zoom = w().mainNavigator->ZoomEdit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return zoom->isEnabled(); }, TestSupport::kWaitMs));
    QAbstractSpinBox* number = nullptr;
    for (QAbstractSpinBox* box : w().findChildren<QAbstractSpinBox*>())
        if (box->isVisible() && box->isEnabled() && !number)
            number = box;
    ASSERT_NE(number, nullptr) << "a panel shows a number field";
    line->show();
    notes->show();
    struct Field {
        QWidget* widget;
        std::function<QString()> text;
        bool takesAnyText; // a number field refuses the character, as it would without AltGr
    };
    const Field fields[] = {
        {line, [&] { return line->text(); }, true},
        {notes, [&] { return notes->toPlainText(); }, true},
        {zoom, [&] { return zoom->currentText(); }, true},
        {number, [&] { return number->text(); }, false},
    };
    struct Case {
        QToolButton* mode;
        const char* command;
        int key;
        quint32 keyCode; // the letter's place on the display's keymap
        quint32 keysym;
        QChar typed;
    };
    const Case cases[] = {
        {w().btnAuto, "ErasePen", Qt::Key_E, 26, 0x20ac, QChar(0x20ac)},
        {w().btnManual, "Quick Selection", Qt::Key_Q, 24, 0x40, QLatin1Char('@')},
    };
    for (const Case& c : cases) {
        c.mode->click();
        QAction* command = findHotkey(c.command);
        ASSERT_NE(command, nullptr);
        QSignalSpy ran(command, &QAction::triggered);
        // As X delivers it: AltGr held (Mod5), the letter's key code, the keysym typed.
        const auto type = [&] {
            for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
                QWindowSystemInterface::handleExtendedKeyEvent(w().windowHandle(), t, c.key, Qt::GroupSwitchModifier,
                                                               c.keyCode, c.keysym, 0x80, QString(c.typed));
            QWindowSystemInterface::flushWindowSystemEvents();
        };
        w().mainView->MasterViewport()->setFocus();
        ASSERT_TRUE(activate());
        type();
        ASSERT_EQ(ran.count(), 1) << "the display's keymap does not read the key code as the command's key";
        for (const Field& f : fields) {
            SCOPED_TRACE(std::string(c.command) + " into " + f.widget->metaObject()->className());
            f.widget->setFocus();
            ASSERT_TRUE(activate());
            ASSERT_TRUE(f.widget->hasFocus());
            const QString before = f.text();
            const int runs = ran.count();
            type();
            EXPECT_EQ(f.text(), f.takesAnyText ? before + c.typed : before);
            EXPECT_EQ(ran.count(), runs);
        }
    }
    delete line;
    delete notes;
}

TEST_F(WindowHotkeys, in_the_modal_mode_only_help_about_and_zoom_act)
{
    start();
    ASSERT_TRUE(activate());
    w().btnAuto->click();
    const QStringList spared{QStringLiteral("Help"), QStringLiteral("About"), QStringLiteral("Zoom In"),
                             QStringLiteral("Zoom Out")};
    setEnableHotkeys(false, spared);
    for (const Definition& d : kTable) {
        SCOPED_TRACE(d.name);
        const QAction* action = findHotkey(d.name);
        ASSERT_NE(action, nullptr);
        const bool otherMode = d.context == 1;
        const bool keeps = spared.contains(QString::fromLatin1(d.name)) || otherMode;
        EXPECT_EQ(action->shortcuts(), keeps ? Keys(d.keys) : QList<QKeySequence>());
    }
    // A tool's key does nothing; a zoom key still zooms.
    const int before = activeType();
    press(Qt::Key_B);
    EXPECT_EQ(activeType(), before);
    QSignalSpy zoomed(findHotkey("Zoom In"), &QAction::triggered);
    press(Qt::Key_Equal);
    EXPECT_EQ(zoomed.count(), 1);

    setEnableHotkeys(true, {});
    for (const Definition& d : kTable)
        EXPECT_EQ(findHotkey(d.name)->shortcuts(), Keys(d.keys)) << d.name;
    press(Qt::Key_B);
    EXPECT_NE(activeType(), before);
}

TEST_F(WindowHotkeys, the_run_command_is_a_mode_command_that_needs_a_document)
{
    start();
    QAction* run = findHotkey("Run");
    ASSERT_EQ(run, static_cast<QAction*>(w().actionSet()->runAction()));
    // No document: the auto mode does not make it usable; the manual mode disables it.
    for (QToolButton* mode : {w().btnAuto, w().btnManual, w().btnAuto}) {
        mode->click();
        EXPECT_FALSE(run->isEnabled());
        EXPECT_FALSE(w().btnRun->isEnabled());
        EXPECT_EQ(run->shortcuts(), Keys({"Ctrl+R"}));
    }
    // A mode command of the other mode is disabled, of its own mode enabled.
    EXPECT_TRUE(findHotkey("Next Pen")->isEnabled());
    EXPECT_FALSE(findHotkey("Switch Eyedropper")->isEnabled());
    EXPECT_TRUE(findHotkey("Undo")->isEnabled());
}

// ---- stored keys ----------------------------------------------------------------------------

TEST_F(WindowHotkeys, a_save_writes_every_definition_and_no_for_the_ones_without_keys)
{
    start();
    store().setValue(QStringLiteral("Hotkeys/Context0/Ghost/key0"), QStringLiteral("G"));
    HotkeysUI::saveHotkeys();
    EXPECT_EQ(store().value(QStringLiteral("Hotkeys/Context-1/Open Image/key0")).toString(), QStringLiteral("Ctrl+O"));
    EXPECT_EQ(store().value(QStringLiteral("Hotkeys/Context-1/Zoom Out/key3")).toString(), QStringLiteral("Ctrl+_"));
    EXPECT_EQ(store().value(QStringLiteral("Hotkeys/Context1/Magic Brush/key0")).toString(), QStringLiteral("W"));
    for (const Definition& d : kTable) {
        const QString group = QStringLiteral("Hotkeys/Context%1/%2/").arg(d.context).arg(QLatin1String(d.name));
        const bool none = d.keys.size() == 0;
        EXPECT_EQ(store().value(group + QStringLiteral("keys")).toString(), none ? QStringLiteral("no") : QString())
            << d.name;
        EXPECT_EQ(store().contains(group + QStringLiteral("key0")), !none) << d.name;
    }
    // A subgroup no definition has is gone.
    EXPECT_FALSE(store().contains(QStringLiteral("Hotkeys/Context0/Ghost/key0")));
    store().beginGroup(QStringLiteral("Hotkeys"));
    int subgroups = 0;
    for (const QString& context : store().childGroups()) {
        store().beginGroup(context);
        subgroups += store().childGroups().size();
        store().endGroup();
    }
    store().endGroup();
    EXPECT_EQ(subgroups, 37);
}

struct LoadCase {
    const char* what;
    Stored stored;
    std::initializer_list<const char*> zoomIn;
};

TEST_F(WindowHotkeys, stored_keys_read_only_key0_to_the_count_of_keys_stored)
{
    start();
    const LoadCase cases[] = {
        {"only key0", {{"Context-1/Zoom In/key0", "Ctrl+="}}, {"Ctrl+="}},
        {"only key1", {{"Context-1/Zoom In/key1", "Ctrl+="}}, {}},
        {"stored as none", {{"Context-1/Zoom In/keys", "no"}}, {}},
        {"an empty key0 is skipped", {{"Context-1/Zoom In/key0", ""}, {"Context-1/Zoom In/key1", "Z"}}, {"Z"}},
        {"another command stored", {{"Context-1/Undo/key0", "Ctrl+U"}}, {"+", "Ctrl++", "=", "Ctrl+="}},
        {"no subgroup at all", {{"Ui-geometry", "x"}}, {"+", "Ctrl++", "=", "Ctrl+="}},
        {"the wrong context", {{"Context0/Zoom In/key0", "Ctrl+="}}, {"+", "Ctrl++", "=", "Ctrl+="}},
        // A text that names no key is no shortcut; it is cleared in the store.
        {"a key that is no key", {{"Context-1/Zoom In/key0", "banana"}, {"Context-1/Zoom In/key1", "Z"}}, {"Z"}},
        {"a key with an unknown part", {{"Context-1/Zoom In/key0", "Ctrl+Banana"}}, {}},
        // The editor's four cells are all a command keeps: a hand-made list of thousands had
        // every key checked against all the others at the start, for minutes.
        {"more keys than the editor shows",
         {{"Context-1/Zoom In/key0", "F2"},
          {"Context-1/Zoom In/key1", "F3"},
          {"Context-1/Zoom In/key2", "F4"},
          {"Context-1/Zoom In/key3", "F5"},
          {"Context-1/Zoom In/key4", "F6"},
          {"Context-1/Zoom In/key5", "F7"}},
         {"F2", "F3", "F4", "F5"}},
    };
    s_actionDef* zoomIn = findHotkeyDef("Zoom In");
    ASSERT_NE(zoomIn, nullptr);
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        store().remove(QStringLiteral("Hotkeys"));
        for (const auto& [key, value] : c.stored)
            store().setValue(QStringLiteral("Hotkeys/") + key, value);
        zoomIn->shortcuts = zoomIn->defaultShortcuts;
        HotkeysUI::loadHotkeys();
        EXPECT_EQ(zoomIn->shortcuts, Keys(c.zoomIn));
        EXPECT_EQ(zoomIn->defaultShortcuts, Keys({"+", "Ctrl++", "=", "Ctrl+="}));
        // Every stored text is now one a key sequence reads whole, or none.
        for (const auto& [key, value] : c.stored) {
            if (!QRegularExpression(QStringLiteral("/key[0-9]+$")).match(key).hasMatch())
                continue;
            const QString now = store().value(QStringLiteral("Hotkeys/") + key).toString();
            const QKeySequence read = QKeySequence::fromString(now, QKeySequence::PortableText);
            EXPECT_TRUE(now.isEmpty() || read.toString(QKeySequence::PortableText) == now)
                << key.toStdString() << " = " << now.toStdString();
        }
    }
}

// The start: what is stored is what the window's actions carry.
TEST_F(WindowHotkeys, at_the_start_stored_keys_replace_the_defaults_on_the_window_actions)
{
    start({{"Hotkeys/Context-1/Open Image/keys", "no"}, {"Hotkeys/Context-1/Zoom In/key0", "Ctrl+="}});
    EXPECT_TRUE(keysOf("Open Image").isEmpty());
    EXPECT_TRUE(w().actionSet()->fileLoadAction()->shortcuts().isEmpty());
    EXPECT_EQ(findHotkey("Zoom In")->shortcuts(), Keys({"Ctrl+="}));
    EXPECT_EQ(keysOf("Save Image"), Keys({"Ctrl+S"}));
    EXPECT_EQ(w().actionSet()->fileSaveAction()->shortcuts(), Keys({"Ctrl+S"}));
}

} // namespace

struct StoredClash {
    const char* what;
    Stored stored;
    // Each command's keys after the start: the first holder in the list keeps a key.
    std::vector<std::pair<const char*, QList<QKeySequence>>> after;
};

const QKeySequence kZ(Qt::Key_Z), kI(Qt::Key_I), kCtrlZ(Qt::CTRL | Qt::Key_Z);

const StoredClash kStoredClashes[] = {
    {"z_on_the_hand_tool", {{QStringLiteral("Hotkeys/Context-1/Hand Tool/key0"), QStringLiteral("Z")}},
     {{"Hand Tool", {kZ}}, {"Zoom Tool", {}}}},
    // The run command is of the auto mode: the auto mode's pen loses I, the manual mode's
    // eyedropper keeps it.
    {"i_on_run", {{QStringLiteral("Hotkeys/Context0/Run/key0"), QStringLiteral("I")}},
     {{"Run", {kI}}, {"BluePen", {}}, {"Switch Eyedropper", {kI}}}},
    {"ctrl_z_twice_on_undo",
     {{QStringLiteral("Hotkeys/Context-1/Undo/key0"), QStringLiteral("Ctrl+Z")},
      {QStringLiteral("Hotkeys/Context-1/Undo/key1"), QStringLiteral("Ctrl+Z")}},
     {{"Undo", {kCtrlZ}}}},
    // A sequence that begins with another command's key: Qt would act on the shorter one at
    // its first chord and never reach the longer.
    {"a_chord_beginning_with_ctrl_d_on_redo",
     {{QStringLiteral("Hotkeys/Context-1/Redo/key0"), QStringLiteral("Ctrl+D, Ctrl+L")}},
     {{"Redo", {QKeySequence(Qt::CTRL | Qt::Key_D, Qt::CTRL | Qt::Key_L)}}, {"Deselect", {}}}},
    {"ctrl_q_on_show_stroke", {{QStringLiteral("Hotkeys/Context-1/Show Stroke/key0"), QStringLiteral("Ctrl+Q")}},
     {{"Show Stroke", {}}}},
};

class StoredClashes : public HotkeyWindow, public ::testing::WithParamInterface<StoredClash> {};

TEST_P(StoredClashes, a_stored_key_already_held_in_its_scope_stays_with_its_first_holder_only)
{
    start(GetParam().stored);
    for (const auto& [name, keys] : GetParam().after) {
        EXPECT_EQ(keysOf(name), keys) << name;
        EXPECT_EQ(findHotkey(name)->shortcuts(), keys) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, StoredClashes, ::testing::ValuesIn(kStoredClashes),
                         [](const ::testing::TestParamInfo<StoredClash>& info) { return std::string(info.param.what); });

TEST_F(WindowHotkeys, a_stored_key_that_two_tools_held_switches_to_the_first_one)
{
    start({{QStringLiteral("Hotkeys/Context-1/Hand Tool/key0"), QStringLiteral("Z")}});
    ASSERT_TRUE(activate());
    w().btnAuto->click();
    QSignalSpy hand(findHotkey("Hand Tool"), &QAction::triggered);
    QSignalSpy zoom(findHotkey("Zoom Tool"), &QAction::triggered);
    press(Qt::Key_Z);
    EXPECT_EQ(hand.count(), 1);
    EXPECT_EQ(zoom.count(), 0);
    EXPECT_TRUE(w().btnHandTool->isChecked());
}

TEST_F(WindowHotkeys, a_stored_quit_key_on_a_command_leaves_ctrl_q_quitting)
{
    start({{QStringLiteral("Hotkeys/Context-1/Show Stroke/key0"), QStringLiteral("Ctrl+Q")}});
    ASSERT_TRUE(activate());
    w().btnAuto->click();
    EXPECT_TRUE(keysOf("Show Stroke").isEmpty());
    QSignalSpy stroke(findHotkey("Show Stroke"), &QAction::triggered);
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(stroke.count(), 0);
    EXPECT_FALSE(w().isVisible());
}

