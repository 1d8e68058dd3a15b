// Hot-key records and the helpers over the process-wide list, on a small stand-in window:
// record copies, look-ups, installation on actions and buttons, the mode switch, the modal
// suspension and the tool-tip suffix.
#include "WindowFixture.h"
#include "app/HotkeyDefinitions.h"

#include <QAction>
#include <QSignalSpy>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using ShellTest::KeepUntilExit;

// The records live in one process-wide list, so it is reset before and after each test, and no
// test sees another's commands.
class HotkeyRecords : public ::testing::Test {
protected:
    // The platform name has to be set before the session is made, because Qt reads it when the
    // application starts. The list is reset last, with the session in place.
    void SetUp() override
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        m_Session = std::make_unique<ShellTest::AppSession>();
        resetHotkeys();
    }
    // By now the widgets of the test body are destroyed, while records still point to them; the
    // list is reset before the session is handed on, so no such pointer is left behind.
    void TearDown() override
    {
        resetHotkeys();
        KeepUntilExit(std::move(m_Session));
    }
    std::unique_ptr<ShellTest::AppSession> m_Session;
};

const QKeySequence kCtrlO(Qt::CTRL | Qt::Key_O);
const QKeySequence kF5(Qt::Key_F5);

TEST_F(HotkeyRecords, a_record_made_from_an_action_copies_its_shortcuts_into_both_lists)
{
    QAction action(nullptr);
    action.setShortcuts({kCtrlO, kF5});
    // A context of -1 means the command belongs to both modes; 0 is the auto mode and 1 the manual
    // mode.
    const s_actionDef d(1, nullptr, "Open Image", &action, -1);
    EXPECT_EQ(d.action, &action);
    EXPECT_EQ(d.shortcuts, (QList<QKeySequence>{kCtrlO, kF5}));
    EXPECT_EQ(d.defaultShortcuts, d.shortcuts);
    EXPECT_EQ(d.receiver, nullptr);
    EXPECT_EQ(d.member, nullptr);
    EXPECT_EQ(d.group, 1);
    EXPECT_EQ(d.context, -1);
    // Taken at that moment: a later change of the action is not the record's.
    action.setShortcuts({});
    EXPECT_EQ(d.shortcuts.size(), 2);
}

TEST_F(HotkeyRecords, a_single_key_fills_both_lists_and_a_copys_changes_leave_the_original)
{
    const s_actionDef original(4, nullptr, "RedPen", QKeySequence(Qt::Key_O), 0);
    EXPECT_EQ(original.shortcuts, QList<QKeySequence>{QKeySequence(Qt::Key_O)});
    EXPECT_EQ(original.defaultShortcuts, original.shortcuts);
    EXPECT_EQ(original.action, nullptr);

    // QList shares its data between copies until one is written to. Append, writing through an
    // index and clear are three ways to write, and none may reach the original.
    s_actionDef copy = original;
    copy.shortcuts.append(kF5);
    copy.shortcuts[0] = kCtrlO;
    copy.defaultShortcuts.clear();
    EXPECT_EQ(original.shortcuts, QList<QKeySequence>{QKeySequence(Qt::Key_O)});
    EXPECT_EQ(original.defaultShortcuts, QList<QKeySequence>{QKeySequence(Qt::Key_O)});
}

TEST_F(HotkeyRecords, look_ups_match_exact_names_first_record_wins_and_unknown_names_are_null)
{
    QWidget window;
    QAction first(nullptr), second(nullptr);
    hotKeyList.push_back(s_actionDef(3, nullptr, "Zoom In", &first, -1));
    hotKeyList.push_back(s_actionDef(3, nullptr, "Zoom In", &second, -1));
    // A record without a name sits in the list so that the look-ups below have to pass it; its
    // null name must not be compared as a string.
    hotKeyList.push_back(s_actionDef(3, nullptr, nullptr, QKeySequence(Qt::Key_Z), -1));
    EXPECT_EQ(findHotkey("Zoom In"), &first);
    // The look-up returns the address of the record in the list, not of a copy, so a caller can
    // change its keys through it.
    EXPECT_EQ(findHotkeyDef("Zoom In"), &hotKeyList.front());
    for (const char* unknown : {"zoom in", "Zoom", "Zoom In ", "No such command", ""}) {
        EXPECT_EQ(findHotkeyDef(unknown), nullptr) << unknown;
        EXPECT_EQ(findHotkey(unknown), nullptr) << unknown;
    }
    EXPECT_EQ(findHotkey(nullptr), nullptr);
}

TEST_F(HotkeyRecords, installation_puts_each_commands_keys_on_one_window_action)
{
    QWidget window;
    QToolButton button(&window), menuButton(&window);
    button.setShortcut(QKeySequence(Qt::Key_X));
    menuButton.setShortcut(QKeySequence(Qt::Key_Y));
    QAction menuAction(nullptr);
    menuAction.setShortcut(kCtrlO);
    QAction standalone(nullptr);
    standalone.setShortcut(QKeySequence(Qt::Key_F9));
    QAction slotTarget(nullptr);

    // Four kinds of record: an action with a button, a button alone, an action alone, and a
    // receiver with a slot. The buttons and the standalone action start with other keys, which
    // shows that installation clears or replaces them.
    hotKeyList.push_back(s_actionDef(1, &menuButton, "Menu", &menuAction, -1));
    hotKeyList.push_back(s_actionDef(1, &button, "Button", QKeySequence(Qt::Key_B), -1));
    hotKeyList.push_back(s_actionDef(2, &standalone, "Standalone", QKeySequence(Qt::Key_S), -1));
    hotKeyList.push_back(s_actionDef(3, nullptr, "Slot", QKeySequence(Qt::Key_D), &slotTarget, SLOT(trigger()), -1));
    initApplicationHotkeys(&window);

    // The menu action keeps its keys; the button it stands for keeps none.
    EXPECT_EQ(findHotkey("Menu"), &menuAction);
    EXPECT_EQ(menuAction.shortcuts(), QList<QKeySequence>{kCtrlO});
    EXPECT_TRUE(menuButton.shortcut().isEmpty());
    EXPECT_TRUE(window.actions().contains(&menuAction));

    // A button without receiver gets an action that clicks it.
    QAction* clicker = findHotkey("Button");
    ASSERT_NE(clicker, nullptr);
    EXPECT_TRUE(button.shortcut().isEmpty());
    EXPECT_EQ(clicker->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_B)});
    EXPECT_EQ(clicker->parent(), &window);
    QSignalSpy clicked(&button, &QToolButton::clicked);
    clicker->trigger();
    EXPECT_EQ(clicked.count(), 1);

    // An action without a slot carries its own keys and is added itself.
    EXPECT_EQ(findHotkey("Standalone"), nullptr);
    EXPECT_EQ(standalone.shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_S)});
    EXPECT_TRUE(window.actions().contains(&standalone));

    // A slot command's action calls the slot.
    QAction* slotAction = findHotkey("Slot");
    ASSERT_NE(slotAction, nullptr);
    EXPECT_TRUE(window.actions().contains(slotAction));
    QSignalSpy called(&slotTarget, &QAction::triggered);
    slotAction->trigger();
    EXPECT_EQ(called.count(), 1);
}

TEST_F(HotkeyRecords, the_mode_switch_enables_only_its_own_modes_actions)
{
    QWidget window;
    QAction receiver(nullptr);
    const char* slot = SLOT(trigger());
    hotKeyList.push_back(s_actionDef(3, nullptr, "Both", QKeySequence(Qt::Key_1), &receiver, slot, -1));
    hotKeyList.push_back(s_actionDef(4, nullptr, "Auto", QKeySequence(Qt::Key_2), &receiver, slot, 0));
    hotKeyList.push_back(s_actionDef(5, nullptr, "Manual", QKeySequence(Qt::Key_3), &receiver, slot, 1));
    initApplicationHotkeys(&window);
    // Before the first switch every command is live, and the modal suspension does nothing.
    EXPECT_EQ(currentHotkeyContext(), -1);
    setEnableHotkeys(false, {});
    for (const char* name : {"Both", "Auto", "Manual"}) {
        EXPECT_TRUE(findHotkey(name)->isEnabled()) << name;
        EXPECT_FALSE(findHotkey(name)->shortcuts().isEmpty()) << name;
    }
    struct Case {
        int context;
        bool autoOn, manualOn;
    };
    // Going back to 0 at the end shows that an action disabled by a switch is enabled again. For
    // 1, Auto with context 0 goes off, Manual with 1 comes on, and Both with -1 stays enabled.
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{0, true, false}}) {
        switchHotkeysContext(c.context);
        EXPECT_EQ(currentHotkeyContext(), c.context);
        EXPECT_TRUE(findHotkey("Both")->isEnabled());
        EXPECT_EQ(findHotkey("Auto")->isEnabled(), c.autoOn) << c.context;
        EXPECT_EQ(findHotkey("Manual")->isEnabled(), c.manualOn) << c.context;
    }
}

TEST_F(HotkeyRecords, the_modal_suspension_spares_the_named_and_the_other_mode_and_restores_current_keys)
{
    QWidget window;
    QAction receiver(nullptr);
    const char* slot = SLOT(trigger());
    hotKeyList.push_back(s_actionDef(1, nullptr, "Help", QKeySequence(Qt::Key_F1), &receiver, slot, -1));
    hotKeyList.push_back(s_actionDef(1, nullptr, "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), &receiver, slot, -1));
    hotKeyList.push_back(s_actionDef(4, nullptr, "Next Pen", QKeySequence(Qt::Key_B), &receiver, slot, 0));
    hotKeyList.push_back(s_actionDef(5, nullptr, "Blur Brush", QKeySequence(Qt::Key_B), &receiver, slot, 1));
    initApplicationHotkeys(&window);
    switchHotkeysContext(0);

    // With context 0 active, Help is spared by name and Blur Brush by its context 1; Undo with -1
    // and Next Pen with 0 lose their keys.
    setEnableHotkeys(false, {QStringLiteral("Help")});
    EXPECT_EQ(findHotkey("Help")->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_F1)});
    // Only the action is emptied; the record keeps its keys, which is where the restoring call
    // takes them from.
    EXPECT_TRUE(findHotkey("Undo")->shortcuts().isEmpty());
    EXPECT_TRUE(findHotkey("Next Pen")->shortcuts().isEmpty());
    // The other mode's action is not touched (it is disabled by the mode).
    EXPECT_EQ(findHotkey("Blur Brush")->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_B)});

    // Keys changed meanwhile (the editor) come back, not the old ones.
    findHotkeyDef("Undo")->shortcuts = {QKeySequence(Qt::CTRL | Qt::Key_U)};
    setEnableHotkeys(true, {});
    EXPECT_EQ(findHotkey("Undo")->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_U)});
    EXPECT_EQ(findHotkey("Next Pen")->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_B)});
}

TEST_F(HotkeyRecords, tooltips_carry_the_first_key_and_slot_commands_their_names)
{
    QWidget window;
    QToolButton button(&window);
    button.setToolTip(QStringLiteral("Hand"));
    QAction item(QStringLiteral("Fit"), nullptr);
    QAction receiver(nullptr);
    const QList<QKeySequence> handKeys{QKeySequence(Qt::Key_H), QKeySequence(Qt::Key_J)};
    hotKeyList.push_back(s_actionDef(2, &button, "Hand Tool", handKeys, nullptr, nullptr, -1));
    hotKeyList.push_back(s_actionDef(2, &item, "Fit", QKeySequence(Qt::Key_F), -1));
    hotKeyList.push_back(
        s_actionDef(3, nullptr, "Zoom In", QKeySequence(Qt::Key_Plus), &receiver, SLOT(trigger()), -1));
    initApplicationHotkeys(&window);
    // The second round starts from tips that already have a suffix. The old one has to be cut
    // before the new one is added, or the tip would grow to Hand (H) (H).
    for (int round = 0; round < 2; ++round) {
        initTooltipHotkeys();
        EXPECT_EQ(button.toolTip(), QStringLiteral("Hand (H)"));
        EXPECT_EQ(findHotkey("Hand Tool")->toolTip(), QStringLiteral("Hand (H)"));
        EXPECT_EQ(item.toolTip(), QStringLiteral("Fit (F)"));
        EXPECT_EQ(findHotkey("Zoom In")->text(), QStringLiteral("Zoom In"));
    }
    // QAction stops taking its tool tip from its text once a tip has been set, so a changed text
    // needs a new call. The tip is made from the text, not from the old tip: Fit view plus F.
    item.setText(QStringLiteral("Fit view"));
    EXPECT_TRUE(initTooltipHotkey(&item));
    EXPECT_EQ(item.toolTip(), QStringLiteral("Fit view (F)"));
    QAction stranger(QStringLiteral("Other"), nullptr);
    EXPECT_FALSE(initTooltipHotkey(&stranger));
    EXPECT_FALSE(initTooltipHotkey(nullptr));
}

struct TextCase {
    const char* text;
    // May be empty, which leaves only the cutting of an old suffix; of several keys the first is
    // used.
    QList<QKeySequence> keys;
    const char* expected;
};

TEST_F(HotkeyRecords, the_tooltip_text_drops_an_earlier_key_suffix_and_appends_the_first_key)
{
    const QKeySequence ctrlZ(Qt::CTRL | Qt::Key_Z);
    // A trailing suffix is cut when it holds a plus sign or is short, so Brush (soft) loses its
    // word while Select (all pixels) keeps it. With the keys F2 and Ctrl+Z, Undo (Ctrl+Z) first
    // becomes Undo and then Undo (F2). A suffix with nothing in front of it stays.
    const TextCase cases[] = {
        {"Undo", {ctrlZ}, "Undo (Ctrl+Z)"},
        {"Undo (Ctrl+Z)", {ctrlZ}, "Undo (Ctrl+Z)"},
        {"Undo (Ctrl+Z)", {QKeySequence(Qt::Key_F2), ctrlZ}, "Undo (F2)"},
        {"Select (all pixels)", {}, "Select (all pixels)"},
        {"Select (all pixels)", {QKeySequence(Qt::Key_A)}, "Select (all pixels) (A)"},
        {"Brush (soft)", {}, "Brush"},
        // The ")" fewer than 7 characters after " (" is cut, 7 or more is kept.
        {"Pen (abcd)", {}, "Pen"},
        {"Pen (abcde)", {}, "Pen (abcde)"},
        {"Pen (ab+cde)", {}, "Pen"},
        {"Pen (abcde) x", {}, "Pen (abcde) x"},
        {"Zoom In (+)", {}, "Zoom In"},
        {"Open (Ctrl+Shift+O)", {}, "Open"},
        {" (Ctrl+Z)", {}, " (Ctrl+Z)"},
        {"Plain", {}, "Plain"},
        {"", {QKeySequence(Qt::Key_H)}, " (H)"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(makeHotkeyText(QString::fromLatin1(c.text), c.keys), QString::fromLatin1(c.expected));
    }
}

// A key without a modifier's "+" and longer than four letters: its suffix goes as well, so a
// refreshed tip shows only the current key.
TEST_F(HotkeyRecords, a_suffix_of_a_long_key_name_is_replaced_not_kept)
{
    const QKeySequence h(Qt::Key_H);
    // These names have no plus sign, and length alone cannot tell Space from abcde, which the
    // table above keeps. So the name itself has to count as a key for its suffix to be cut, even
    // Media Play with a blank inside.
    for (int key : {int(Qt::Key_Space), int(Qt::Key_PageDown), int(Qt::Key_Backspace), int(Qt::Key_MediaPlay),
                    int(Qt::Key_Pause), int(Qt::Key_Enter), int(Qt::Key_Escape), int(Qt::Key_F13)}) {
        const QKeySequence k(key);
        SCOPED_TRACE(k.toString().toStdString());
        const QString tip = makeHotkeyText(QStringLiteral("Hand Tool"), {k});
        // Makes sure the suffix is really there in the platform's spelling, as the checks below
        // would prove nothing on a bare Hand Tool.
        ASSERT_TRUE(tip.endsWith(k.toString(QKeySequence::NativeText) + QLatin1Char(')'))) << tip.toStdString();
        // Taking Space: Hand Tool (Space) stays the same with Space, becomes Hand Tool (H) with H,
        // and falls back to Hand Tool with no key.
        EXPECT_EQ(makeHotkeyText(tip, {k}), tip);
        EXPECT_EQ(makeHotkeyText(tip, {h}), makeHotkeyText(QStringLiteral("Hand Tool"), {h}));
        EXPECT_EQ(makeHotkeyText(tip, {}), QStringLiteral("Hand Tool"));
    }
}

} // namespace
