// The hot-key editor over the main window's definitions: keys typed into cells (double-click,
// keys, Return), collisions taken away, OK applying and storing, Default and Cancel.
#include "HotkeyWindow.h"
#include "WaitFor.h"
#include "app/HotkeysUI.h"
#include "view/window/ImageWindow.h"
#include "app/KeySequenceDelegate.h"
#include "app/shell/TActionSet.h"
#include "app/shell/TActionWrapper.h"
#include "widgets/RollupBox.h"

#include <QDialog>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

namespace {

using namespace HotkeyTest;

class HotkeysEditor : public HotkeyWindow {
protected:
    void open()
    {
        start();
        openDialog();
    }
    void openDialog()
    {
        m_Dialog = std::make_unique<HotkeysUI>(&w());
        m_Dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_Dialog.get(), TestSupport::kWaitMs));
        // The stored boxes open from calls queued by the first show.
        ASSERT_TRUE(TestSupport::waitForQueued());
        // Every box open, so every row can be double-clicked.
        for (Tavno::GUI::RollupBox* box : {d().boxCommonTopPanel, d().boxCommonToolPanel, d().boxCommonOther,
                                           d().boxAutoMode, d().boxManualMode})
            if (!box->isExpanded())
                box->expandButton()->click();
        QCoreApplication::processEvents();
    }
    // Opens the editor on the default keys, stored too: the editor opens on the stored keys.
    void openOnDefaults()
    {
        for (s_actionDef& def : hotKeyList) {
            def.shortcuts = def.defaultShortcuts;
            applyHotkeyShortcuts(def);
        }
        HotkeysUI::saveHotkeys();
        openDialog();
    }
    void TearDown() override
    {
        m_Dialog.reset();
        HotkeyWindow::TearDown();
    }
    HotkeysUI& d() { return *m_Dialog; }

    // The row of a command in its group's table, -1 when missing.
    int rowOf(int group, const char* name)
    {
        QTableWidget* table = d().table(group);
        for (int row = 0; table && row < table->rowCount(); ++row)
            if (table->item(row, 1)->data(Qt::UserRole).toString() == QLatin1String(name))
                return row;
        return -1;
    }
    QKeySequence cell(int group, const char* name, int slot)
    {
        const int row = rowOf(group, name);
        if (row < 0)
            return QKeySequence(QStringLiteral("F35"));
        return d().table(group)->item(row, 2 + slot)->data(Qt::EditRole).value<QKeySequence>();
    }
    // A user's double click: press and release, then the double click and its release.
    // The editor opens at once; no events are processed before the keys, so a focus change
    // by another program on the display cannot close it first.
    static void doubleClick(QTableWidget* table, QPoint at)
    {
        QApplication::setActiveWindow(table->window());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Double-clicks the key cell, types the key and commits it with Return.
    bool type(int group, const char* name, int slot, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTableWidget* table = d().table(group);
        const int row = rowOf(group, name);
        if (!table || row < 0)
            return false;
        m_Dialog->scrollArea->ensureWidgetVisible(table);
        const QRect rect = table->visualItemRect(table->item(row, 2 + slot));
        doubleClick(table, rect.center());
        auto* editor = table->findChild<KeySequenceEditor*>();
        if (!editor)
            return false;
        QTest::keyClick(editor, Qt::Key(key), modifiers);
        QTest::keyClick(editor, Qt::Key_Return);
        return TestSupport::waitUntil([table] { return !table->findChild<KeySequenceEditor*>() ||
                                                       !table->findChild<KeySequenceEditor*>()->isVisible(); });
    }
    void ok() { d().btnOk->click(); }

    std::unique_ptr<HotkeysUI> m_Dialog;
};

const QKeySequence kCtrlO(Qt::CTRL | Qt::Key_O);

TEST_F(HotkeysEditor, rows_show_each_groups_commands_with_their_keys)
{
    open();
    std::map<int, int> perGroup;
    for (const s_actionDef& def : hotKeyList)
        ++perGroup[def.group];
    for (const auto& [group, count] : perGroup)
        EXPECT_EQ(d().table(group)->rowCount(), count) << group;
    EXPECT_EQ(cell(3, "Zoom Out", 3), QKeySequence(Qt::CTRL | Qt::Key_Underscore));
    EXPECT_TRUE(cell(1, "Open Project", 0).isEmpty());
    EXPECT_EQ(d().boxCommonOther->text(), QStringLiteral("Commands"));
    // A slot command shows its translated name; a button its tip without the key.
    EXPECT_EQ(d().table(3)->item(rowOf(3, "Zoom In"), 1)->text(), QStringLiteral("Zoom In"));
    EXPECT_EQ(d().table(2)->item(rowOf(2, "Hand Tool"), 1)->text(),
              makeHotkeyText(w().btnHandTool->toolTip(), {}));
}

TEST_F(HotkeysEditor, ctrl_o_on_open_project_takes_it_from_open_image_and_its_menu_action)
{
    open();
    ASSERT_TRUE(type(1, "Open Project", 0, Qt::Key_O, Qt::ControlModifier));
    EXPECT_EQ(cell(1, "Open Project", 0), kCtrlO);
    EXPECT_TRUE(cell(1, "Open Image", 0).isEmpty());
    // Nothing applies before OK.
    EXPECT_EQ(keysOf("Open Image"), QList<QKeySequence>{kCtrlO});
    ok();
    EXPECT_EQ(d().result(), int(QDialog::Accepted));
    EXPECT_TRUE(keysOf("Open Image").isEmpty());
    EXPECT_TRUE(w().actionSet()->fileLoadAction()->shortcuts().isEmpty());
    EXPECT_EQ(keysOf("Open Project"), QList<QKeySequence>{kCtrlO});
    EXPECT_EQ(findHotkey("Open Project")->shortcuts(), QList<QKeySequence>{kCtrlO});
    EXPECT_TRUE(w().btnTavnoLoad->toolTip().endsWith(QStringLiteral(" (Ctrl+O)")));
    EXPECT_EQ(store().value(QStringLiteral("Hotkeys/Context-1/Open Image/keys")).toString(), QStringLiteral("no"));
    EXPECT_EQ(store().value(QStringLiteral("Hotkeys/Context-1/Open Project/key0")).toString(),
              QStringLiteral("Ctrl+O"));
}

struct CollisionCase {
    const char* what;
    int group;
    const char* target;
    int key;
    QList<QKeySequence> targetAfter;
    std::vector<std::pair<const char*, QList<QKeySequence>>> othersAfter;
};

TEST_F(HotkeysEditor, a_typed_key_leaves_the_other_mode_and_is_taken_from_everything_in_its_scope)
{
    const QKeySequence I(Qt::Key_I), B(Qt::Key_B);
    const CollisionCase cases[] = {
        // Manual mode: the auto mode's I stays, the manual mode's I goes.
        {"I on Blur Brush", 5, "Blur Brush", Qt::Key_I, {I}, {{"BluePen", {I}}, {"Switch Eyedropper", {}}}},
        // A key of both modes collides in all five tables.
        {"B on Hand Tool", 2, "Hand Tool", Qt::Key_B, {B}, {{"Next Pen", {}}, {"Blur Brush", {}}}},
    };
    start();
    for (const CollisionCase& c : cases) {
        SCOPED_TRACE(c.what);
        openOnDefaults();
        ASSERT_TRUE(type(c.group, c.target, 0, c.key));
        ok();
        EXPECT_EQ(keysOf(c.target), c.targetAfter);
        EXPECT_EQ(findHotkey(c.target)->shortcuts(), c.targetAfter);
        for (const auto& [name, keys] : c.othersAfter) {
            EXPECT_EQ(keysOf(name), keys) << name;
            EXPECT_EQ(findHotkey(name)->shortcuts(), keys) << name;
        }
        m_Dialog.reset();
    }
}

// The window's quit key belongs to its menu: on a command as well, neither would act.
TEST_F(HotkeysEditor, the_quit_key_is_not_taken_and_ctrl_q_still_quits_after_ok)
{
    const QKeySequence kCtrlZ(Qt::CTRL | Qt::Key_Z);
    open();
    ASSERT_TRUE(type(1, "Undo", 0, Qt::Key_Q, Qt::ControlModifier));
    EXPECT_EQ(cell(1, "Undo", 0), kCtrlZ);
    ASSERT_TRUE(type(1, "Show Stroke", 0, Qt::Key_Q, Qt::ControlModifier));
    EXPECT_TRUE(cell(1, "Show Stroke", 0).isEmpty());
    ok();
    EXPECT_EQ(keysOf("Undo"), QList<QKeySequence>{kCtrlZ});
    EXPECT_TRUE(keysOf("Show Stroke").isEmpty());
    m_Dialog.reset();
    QSignalSpy stroke(findHotkey("Show Stroke"), &QAction::triggered);
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(stroke.count(), 0);
    EXPECT_FALSE(w().isVisible());
}

// A key changed while a page holds the window (the menu's preferences stay reachable there)
// rests with the others until the page closes: a tool's new key binds no tool over the page.
TEST_F(HotkeysEditor, a_key_changed_while_a_page_is_open_rests_until_the_page_closes)
{
    struct Case {
        const char* what;
        int group;
        const char* target;
        std::function<void()> openPage, closePage;
    };
    start();
    QTemporaryDir folder;
    ASSERT_TRUE(openHalfPicture(folder.path(), 60, 40));
    w().btnManual->click();
    const Case cases[] = {
        {"erase brush under refine edge", 5, "Erase Brush", [&] { w().btnRefine->click(); },
         [&] { QMetaObject::invokeMethod(&w(), "my_RefineDlg_closed", Q_ARG(bool, false)); }},
        {"hand tool under the print page", 2, "Hand Tool",
         [&] { QMetaObject::invokeMethod(&w(), "my_btnPrint_clicked"); },
         [&] { QMetaObject::invokeMethod(&w(), "my_PrintDlg_closed"); }},
    };
    const QList<QKeySequence> f9{QKeySequence(Qt::Key_F9)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(keysOf(c.target), f9);
        c.openPage();
        ASSERT_TRUE(w().modalMode());
        Tavno::DataView::AbstractTool* const pageTool = w().mainView->Tool();
        const int activeBefore = activeType();
        openDialog();
        ASSERT_TRUE(type(c.group, c.target, 0, Qt::Key_F9));
        ok();
        m_Dialog.reset();
        EXPECT_EQ(keysOf(c.target), f9);
        EXPECT_TRUE(findHotkey(c.target)->shortcuts().isEmpty());
        press(Qt::Key_F9);
        EXPECT_EQ(activeType(), activeBefore);
        EXPECT_EQ(w().mainView->Tool(), pageTool);
        c.closePage();
        ASSERT_FALSE(w().modalMode());
        EXPECT_EQ(findHotkey(c.target)->shortcuts(), f9);
    }
}

// On a Russian or Greek layout the key at H's place names a letter of its own; Qt's shortcuts
// read it through its key code as H too. A command holding the native letter would share the
// press with the hand tool, and Qt would trigger neither: the editor records H, and the clash
// with the hand tool's H is seen.
TEST_F(HotkeysEditor, a_letter_typed_on_a_cyrillic_or_greek_layout_is_recorded_as_the_latin_key_and_clashes)
{
    struct Case {
        const char* what;
        int key;       // as the event names it
        quint32 keysym;
        QChar text;
        Qt::KeyboardModifiers modifiers;
        QKeySequence recorded;
    };
    const QKeySequence H(Qt::Key_H);
    const Case cases[] = {
        {"Cyrillic er", 0x420, 0x6d2, QChar(0x440), Qt::NoModifier, H},
        {"Greek eta", 0x397, 0x7e7, QChar(0x3b7), Qt::NoModifier, H},
        {"Cyrillic capital er", 0x420, 0x6f2, QChar(0x420), Qt::ShiftModifier, QKeySequence(Qt::SHIFT | Qt::Key_H)},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openOnDefaults();
        ASSERT_EQ(cell(2, "Hand Tool", 0), H);
        QTableWidget* table = d().table(1);
        const int row = rowOf(1, "Open Project");
        ASSERT_GE(row, 0);
        m_Dialog->scrollArea->ensureWidgetVisible(table);
        doubleClick(table, table->visualItemRect(table->item(row, 2)).center());
        auto* editor = table->findChild<KeySequenceEditor*>();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->hasFocus());
        // As X delivers it: the letter, the key code of H (43) and the letter's keysym.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QWindowSystemInterface::handleExtendedKeyEvent(d().windowHandle(), type, c.key, c.modifiers, 43, c.keysym,
                                                           0, QString(c.text));
        QWindowSystemInterface::flushWindowSystemEvents();
        EXPECT_EQ(editor->keySequence_.toString().toStdString(), c.recorded.toString().toStdString());
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(TestSupport::waitUntil([table] { return !table->findChild<KeySequenceEditor*>() ||
                                                            !table->findChild<KeySequenceEditor*>()->isVisible(); }));
        EXPECT_EQ(cell(1, "Open Project", 0).toString().toStdString(), c.recorded.toString().toStdString());
        EXPECT_EQ(cell(2, "Hand Tool", 0).isEmpty(), c.recorded == H);
        ok();
        EXPECT_EQ(findHotkey("Open Project")->shortcuts(), QList<QKeySequence>{c.recorded});
        m_Dialog.reset();
    }
}

TEST_F(HotkeysEditor, default_restores_the_defaults_and_drops_colliding_user_keys)
{
    open();
    ASSERT_TRUE(type(1, "Open Project", 0, Qt::Key_O, Qt::ControlModifier));
    ASSERT_TRUE(type(1, "Save Project", 1, Qt::Key_F7));
    ASSERT_TRUE(type(3, "Deselect", 0, Qt::Key_F8));
    d().btnReset->click();
    EXPECT_EQ(cell(1, "Open Image", 0), kCtrlO);
    EXPECT_TRUE(cell(1, "Open Project", 0).isEmpty());
    EXPECT_EQ(cell(1, "Save Project", 1), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(cell(3, "Deselect", 0), QKeySequence(Qt::CTRL | Qt::Key_D));
    ok();
    EXPECT_EQ(keysOf("Open Image"), QList<QKeySequence>{kCtrlO});
    EXPECT_EQ(w().actionSet()->fileLoadAction()->shortcuts(), QList<QKeySequence>{kCtrlO});
    EXPECT_TRUE(keysOf("Open Project").isEmpty());
    // The key closes up into the first place.
    EXPECT_EQ(keysOf("Save Project"), QList<QKeySequence>{QKeySequence(Qt::Key_F7)});
}

TEST_F(HotkeysEditor, keys_another_running_copy_stored_are_shown_taken_and_kept_by_ok)
{
    start();
    // The other copy's editor put F9 on the magic brush and took the hand tool's key away.
    QProcess other;
    other.start(QStringLiteral(SETTINGS_CHILD),
                {QStringLiteral("set"), QStringLiteral("Hotkeys/Context1/Magic Brush/key0"), QStringLiteral("F9"),
                 QStringLiteral("Hotkeys/Context-1/Hand Tool/keys"), QStringLiteral("no")});
    ASSERT_TRUE(other.waitForFinished(60000));
    ASSERT_EQ(other.readAllStandardOutput().trimmed(), QByteArray("done 0"));
    openDialog();
    const QKeySequence kF9(Qt::Key_F9);
    EXPECT_EQ(cell(5, "Magic Brush", 0), kF9);
    EXPECT_TRUE(cell(2, "Hand Tool", 0).isEmpty());
    // This copy changes another command.
    ASSERT_TRUE(type(1, "Open Project", 0, Qt::Key_F8));
    ok();
    EXPECT_EQ(store().value(QStringLiteral("Hotkeys/Context1/Magic Brush/key0")).toString(), QStringLiteral("F9"));
    EXPECT_EQ(store().value(QStringLiteral("Hotkeys/Context-1/Hand Tool/keys")).toString(), QStringLiteral("no"));
    EXPECT_EQ(store().value(QStringLiteral("Hotkeys/Context-1/Open Project/key0")).toString(), QStringLiteral("F8"));
    // This copy's window acts on them too.
    EXPECT_EQ(findHotkey("Magic Brush")->shortcuts(), QList<QKeySequence>{kF9});
    EXPECT_TRUE(findHotkey("Hand Tool")->shortcuts().isEmpty());
}

TEST_F(HotkeysEditor, cancel_changes_neither_the_commands_nor_the_store)
{
    open();
    ASSERT_TRUE(type(1, "Open Project", 0, Qt::Key_O, Qt::ControlModifier));
    ASSERT_TRUE(type(2, "Hand Tool", 0, Qt::Key_B));
    d().btnCancel->click();
    EXPECT_EQ(d().result(), int(QDialog::Rejected));
    EXPECT_EQ(keysOf("Open Image"), QList<QKeySequence>{kCtrlO});
    EXPECT_EQ(w().actionSet()->fileLoadAction()->shortcuts(), QList<QKeySequence>{kCtrlO});
    EXPECT_TRUE(keysOf("Open Project").isEmpty());
    EXPECT_EQ(findHotkey("Next Pen")->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_B)});
    store().beginGroup(QStringLiteral("Hotkeys"));
    EXPECT_TRUE(store().childGroups().isEmpty());
    store().endGroup();
}

TEST_F(HotkeysEditor, a_modifier_alone_released_commits_an_empty_cell_and_nothing_else_changes)
{
    open();
    QTableWidget* table = d().table(1);
    const int row = rowOf(1, "Undo");
    const QRect rect = table->visualItemRect(table->item(row, 2));
    doubleClick(table, rect.center());
    auto* editor = table->findChild<KeySequenceEditor*>();
    ASSERT_NE(editor, nullptr);
    // Control pressed (the event reports it held), then released with nothing held any more.
    // A modifier key's event reports its own modifier flipped from the state it was made with.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    ASSERT_EQ(press.modifiers(), Qt::ControlModifier);
    QApplication::sendEvent(editor, &press);
    EXPECT_EQ(editor->keySequence_, QKeySequence(int(Qt::CTRL)));
    EXPECT_TRUE(editor->changed_);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    ASSERT_EQ(release.modifiers(), Qt::NoModifier);
    QApplication::sendEvent(editor, &release);
    EXPECT_TRUE(editor->keySequence_.isEmpty());
    QTest::keyClick(editor, Qt::Key_Return);
    // The cell takes the empty key once the editor is closed.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !table->findChild<KeySequenceEditor*>() ||
                                                    !table->findChild<KeySequenceEditor*>()->isVisible(); }));
    ASSERT_TRUE(TestSupport::waitForQueued());
    EXPECT_TRUE(cell(1, "Undo", 0).isEmpty());
    EXPECT_EQ(cell(1, "Redo", 0), QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_EQ(cell(1, "Open Image", 0), kCtrlO);
}

TEST_F(HotkeysEditor, the_first_opening_shows_only_the_control_panel_and_box_states_are_remembered)
{
    start();
    {
        HotkeysUI dialog(&w());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, TestSupport::kWaitMs));
        ASSERT_TRUE(TestSupport::waitForQueued());
        EXPECT_TRUE(dialog.boxCommonTopPanel->isExpanded());
        for (Tavno::GUI::RollupBox* box :
             {dialog.boxCommonToolPanel, dialog.boxCommonOther, dialog.boxAutoMode, dialog.boxManualMode})
            EXPECT_FALSE(box->isExpanded()) << box->objectName().toStdString();
        // An opened box's table shows every row without scrolling.
        dialog.boxManualMode->expandButton()->click();
        QTableWidget* manual = dialog.table(5);
        EXPECT_GE(manual->height(), manual->rowCount() * manual->rowHeight(0));
        dialog.btnCancel->click();
    }
    EXPECT_TRUE(store().value(QStringLiteral("Hotkeys/boxManuExpanded")).toBool());
    EXPECT_TRUE(store().contains(QStringLiteral("Hotkeys/Ui-geometry")));
    HotkeysUI again(&w());
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again, TestSupport::kWaitMs));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return again.boxManualMode->isExpanded(); }));
}

TEST_F(HotkeysEditor, opened_over_a_small_window_low_on_the_screen_its_buttons_stay_on_the_screen)
{
    start();
    QScreen* screen = w().screen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    // A parent the size of the preferences dialog in the screen's lower right corner: beside
    // it the dialog, taller than the parent, would run past the bottom edge.
    QDialog parent(&w());
    parent.resize(400, 290);
    parent.move(available.right() - 400 + 1, available.bottom() - 290 + 1);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent, TestSupport::kWaitMs));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return parent.frameGeometry().bottom() == available.bottom(); }));

    HotkeysUI dialog(&parent);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, TestSupport::kWaitMs));
    ASSERT_GT(dialog.height(), parent.height()) << "the case needs a dialog taller than its parent";
    EXPECT_TRUE(available.contains(dialog.frameGeometry()))
        << "dialog " << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y() << " "
        << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height() << " on a screen of "
        << available.width() << "x" << available.height();
    for (QPushButton* button : {dialog.btnOk, dialog.btnCancel, dialog.btnReset}) {
        const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(available.contains(shown)) << button->objectName().toStdString();
    }
    // Moved only as far as the screen asks.
    EXPECT_EQ(dialog.frameGeometry().bottom(), available.bottom());
    EXPECT_EQ(dialog.frameGeometry().right(), available.right());
    dialog.btnCancel->click();
}

} // namespace
