// The preferences dialog over a running main window: what it shows from the stores, what OK
// stores and applies at once, what Cancel and Escape leave, and the window's own filter while
// the dialog runs.
#include "OptionsWindow.h"
#include "app/HotkeysUI.h"
#include "app/shell/TActionSet.h"
#include "app/shell/TActionWrapper.h"
#include "widgets/RollupBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QProcess>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>

namespace {

using OptionsTest::OptionsWindow;
using OptionsTest::Stored;
using OptionsTest::HintPlaces;

// The expected layouts go with the stored modes: 0 puts the hints under the settings, 1 under the
// image, and 2 shows none.
const HintPlaces kUnderSettings{true, true, false, false};
const HintPlaces kUnderImage{false, false, true, true};
const HintPlaces kNoHints{false, false, false, false};

// Every preference away from what "Default" gives.
const Stored kAwayFromDefaults{{QStringLiteral("InitZoom"), true},
                               {QStringLiteral("HintsMode"), 2},
                               {QStringLiteral("recentCount"), 25},
                               {QStringLiteral("Topbar/LockPanel"), false},
                               {QStringLiteral("Style"), QStringLiteral("DarkStyle")}};
// Kept apart from the other preferences because this key lives in the organisation's store, which
// start() takes as its second argument.
const Stored kSystemDialogOn{{QStringLiteral("SystemFileDialog"), true}};

using Preferences = OptionsWindow;

// ---- what the dialog shows --------------------------------------------------------------------

struct ShownCase {
    const char* what;
    // A default-constructed QVariant is invalid, and the test then removes the key instead of
    // writing it. That keeps "missing" apart from a stored false or 0.
    QVariant initZoom, hintsMode, recentCount, systemDialog, lock; // invalid: not stored
    bool zoom100;
    // The object name of the one hint button that must be checked; the other two must be
    // unchecked.
    const char* hintButton;
    int recent;
    bool systemChecked, lockChecked;
};

// The dialog is constructed but not run here, so construction alone has to fill the controls and
// correct the stores. One window serves all rows, which works because each row writes or removes
// all five keys and inherits nothing from the row before it.
TEST_F(Preferences, the_dialog_shows_the_stored_values_and_the_defaults_of_missing_keys)
{
    start();
    // Traced for the last row: recentCount is stored as 99, the spin box must show 30, and the
    // store must then hold 30 as well. The other four keys are removed, so their controls show the
    // defaults.
    const ShownCase cases[] = {
        {"nothing stored", {}, {}, {}, {}, {}, false, "btnHintsOnRight", 10, false, true},
        {"all stored", true, 1, 20, true, false, true, "btnHintsOnLeft", 20, true, false},
        {"hints hidden", false, 2, 5, false, true, false, "btnHintsNone", 5, false, true},
        {"hints under the settings", {}, 0, 30, {}, {}, false, "btnHintsOnRight", 30, false, true},
        // An unknown mode leaves the form's own choice.
        {"unknown hint mode", {}, 7, {}, {}, {}, false, "btnHintsOnRight", 10, false, true},
        // Values of another kind give the defaults (and are set right in the stores, below).
        {"values of another kind", QStringLiteral("banana"), QStringLiteral("left"), QStringLiteral("lots"),
         QStringLiteral("perhaps"), QStringLiteral("maybe"), false, "btnHintsOnRight", 10, false, true},
        {"a count out of range", {}, {}, 99, {}, {}, false, "btnHintsOnRight", 30, false, true},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::pair<const char*, const QVariant*> keys[] = {{"InitZoom", &c.initZoom},
                                                                {"HintsMode", &c.hintsMode},
                                                                {"recentCount", &c.recentCount},
                                                                {"Topbar/LockPanel", &c.lock}};
        for (const auto& [key, value] : keys) {
            if (value->isValid())
                store().setValue(QLatin1String(key), *value);
            else
                store().remove(QLatin1String(key));
        }
        {
            // The object lives in its own block so that its destructor writes the change out
            // before the dialog is built and reads the value.
            QSettings shared(organisationFile(m_Session->sandbox()), QSettings::IniFormat);
            if (c.systemDialog.isValid())
                shared.setValue(QStringLiteral("SystemFileDialog"), c.systemDialog);
            else
                shared.remove(QStringLiteral("SystemFileDialog"));
        }
        OptionsUI dialog(&w());
        EXPECT_EQ(dialog.btnZoom100->isChecked(), c.zoom100);
        EXPECT_EQ(dialog.btnZoomFit->isChecked(), !c.zoom100);
        // All three buttons are compared, so a second checked button fails the test as surely as a
        // missing one.
        for (QRadioButton* hint : {dialog.btnHintsOnLeft, dialog.btnHintsOnRight, dialog.btnHintsNone})
            EXPECT_EQ(hint->isChecked(), hint->objectName() == QLatin1String(c.hintButton))
                << hint->objectName().toStdString();
        EXPECT_EQ(dialog.sboxRecent->value(), c.recent);
        EXPECT_EQ(dialog.chkSystemDlg->isChecked(), c.systemChecked);
        EXPECT_EQ(dialog.chkLockTopPanel->isChecked(), c.lockChecked);
        // What the dialog shows is what the stores hold now.
        if (c.initZoom.isValid())
            EXPECT_EQ(store().value(QStringLiteral("InitZoom")).toString(), QVariant(c.zoom100).toString());
        if (c.recentCount.isValid())
            EXPECT_EQ(store().value(QStringLiteral("recentCount")).toInt(), c.recent);
        // Compared as text, because QVariant converts the string "maybe" to true. With toBool()
        // the expected lock would match even if the bad value were still in the store.
        if (c.lock.isValid())
            EXPECT_EQ(store().value(QStringLiteral("Topbar/LockPanel")).toString(), QVariant(c.lockChecked).toString());
        // The 7 of the unknown-mode row is an int and is passed over here; a later test shows that
        // OK stores it as 0.
        if (c.hintsMode.isValid() && c.hintsMode.userType() == QMetaType::QString)
            EXPECT_EQ(store().value(QStringLiteral("HintsMode")).toInt(), 0);
        if (c.systemDialog.isValid()) {
            QSettings shared(organisationFile(m_Session->sandbox()), QSettings::IniFormat);
            EXPECT_EQ(shared.value(QStringLiteral("SystemFileDialog")).toString(), QVariant(c.systemChecked).toString());
        }
    }
}

TEST_F(Preferences, the_lists_offer_the_languages_and_styles_and_select_the_ones_in_force)
{
    start({{QStringLiteral("Style"), QStringLiteral("DarkStyle")}});
    // Confirms that starting with a stored style has really applied it; otherwise the theme
    // selection checked below would prove nothing.
    ASSERT_EQ(QApplication::style()->objectName(), QStringLiteral("DarkStyle"));
    OptionsUI dialog(&w());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(dialog.minimumSize(), QSize(380, 290));
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog.btnOk->isDefault());
    EXPECT_EQ(dialog.langCombo->currentData().toString(), app().language());
    // findData() gives -1 when no item carries the value, so 0 or more means the language is
    // offered.
    EXPECT_GE(dialog.langCombo->findData(QStringLiteral("ru")), 0);
    EXPECT_EQ(dialog.themeCombo->currentData().toString(), QStringLiteral("DarkStyle"));
    // The item data are the style names, in the style list's order.
    ASSERT_GE(dialog.themeCombo->count(), 2);
    // The position matters beyond looks: the first item is what the dialog selects when the
    // running style is not in the list.
    EXPECT_EQ(dialog.themeCombo->itemData(0).toString(), QStringLiteral("TavnoStyle"));
    EXPECT_EQ(dialog.themeCombo->itemData(1).toString(), QStringLiteral("DarkStyle"));
    // The English names of the built-in styles are not their code names.
    EXPECT_NE(dialog.themeCombo->itemText(1), QStringLiteral("DarkStyle"));
}

TEST_F(Preferences, a_style_outside_the_list_shows_the_first_one_which_ok_then_applies)
{
    start();
    // Fusion ships with Qt but is not among the dialog's styles, so the combo box has no matching
    // item to select.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Case is ignored because the object name Qt gives a style need not be spelled like the key
    // passed to setStyle().
    ASSERT_EQ(QApplication::style()->objectName().compare(QStringLiteral("fusion"), Qt::CaseInsensitive), 0);
    ASSERT_TRUE(runOptions([](OptionsUI& dialog) {
        EXPECT_EQ(dialog.themeCombo->currentIndex(), 0);
        dialog.btnOk->click();
    }));
    EXPECT_EQ(store().value(QStringLiteral("Style")).toString(), QStringLiteral("TavnoStyle"));
    EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("TavnoStyle"));
}

// ---- OK, Cancel and Default -------------------------------------------------------------------

TEST_F(Preferences, default_then_ok_stores_the_defaults_and_puts_the_hints_under_the_image)
{
    // Starting away from the defaults makes each expectation below a real change; a Default button
    // that did nothing would fail.
    start(kAwayFromDefaults, kSystemDialogOn);
    EXPECT_EQ(hintPlaces(), kNoHints);
    // The lock and the roll-up are opposites: LockPanel is stored as false here, so rolling up is
    // enabled.
    EXPECT_TRUE(w().topRollup->isRollupEnabled());
    ASSERT_TRUE(runOptions([](OptionsUI& dialog) {
        dialog.btnReset->click();
        dialog.btnOk->click();
    }));
    // The Default button chooses mode 1, which differs from what a missing key gives: with nothing
    // stored the dialog checks btnHintsOnRight, which is mode 0. The two defaults must not be
    // merged without changing one of these tests.
    EXPECT_EQ(store().value(QStringLiteral("HintsMode")).toInt(), 1);
    EXPECT_EQ(hintPlaces(), kUnderImage);
    EXPECT_EQ(store().value(QStringLiteral("InitZoom")).toBool(), false);
    EXPECT_EQ(store().value(QStringLiteral("recentCount")).toInt(), 10);
    EXPECT_EQ(store().value(QStringLiteral("Topbar/LockPanel")).toBool(), true);
    EXPECT_EQ(store().value(QStringLiteral("Style")).toString(), QStringLiteral("TavnoStyle"));
    EXPECT_EQ(store().value(QStringLiteral("LangNo")).toString(), QStringLiteral("en"));
    // The file dialog choice belongs to the organisation, not to this program's store.
    EXPECT_EQ(organisationValue(QStringLiteral("SystemFileDialog")).toBool(), false);
    // A missing key also reads as false through toBool(), so the check above cannot tell it from a
    // stored false. This one proves that the key was written.
    EXPECT_TRUE(organisationValue(QStringLiteral("SystemFileDialog")).isValid());
    // (The application's store also reads the organisation's as fallback: look at its own file.)
    store().sync();
    // A QSettings opened on a file name reads that file alone, without fallback. The sync() before
    // it is needed so that pending changes are in the file.
    EXPECT_FALSE(QSettings(m_Session->sandbox().settingsFile(), QSettings::IniFormat)
                     .contains(QStringLiteral("SystemFileDialog")));
    // The new lock and the new style take effect without a restart.
    EXPECT_FALSE(w().topRollup->isRollupEnabled());
    EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("TavnoStyle"));
}

TEST_F(Preferences, cancel_or_escape_after_default_leaves_every_setting_as_it_was)
{
    // Both endings run in the same session. The second pass needs no new start, since the first
    // must have left everything unchanged.
    start(kAwayFromDefaults, kSystemDialogOn);
    const std::pair<const char*, std::function<void(OptionsUI&)>> endings[] = {
        {"Cancel", [](OptionsUI& dialog) { dialog.btnCancel->click(); }},
        {"Escape", [](OptionsUI& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        const Stored before = snapshot();
        // Makes sure the snapshot covers the organisation's store too; without that key, equal
        // snapshots would say nothing about the file dialog choice.
        ASSERT_TRUE(before.count(QStringLiteral("organisation/SystemFileDialog")));
        // The pointer is compared rather than the name: applying a style again would install
        // another object even under the same name.
        QStyle* const style = QApplication::style();
        // The init-capture gives the lambda a name of its own for the structured binding, which
        // C++17 does not allow to be captured directly.
        ASSERT_TRUE(runOptions([&end = end](OptionsUI& dialog) {
            dialog.btnReset->click();
            end(dialog);
            EXPECT_FALSE(dialog.isVisible());
        }));
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(hintPlaces(), kNoHints);
        EXPECT_TRUE(w().topRollup->isRollupEnabled());
        EXPECT_EQ(QApplication::style(), style);
    }
}

TEST_F(Preferences, ok_stores_each_control_and_applies_hints_and_lock_at_once)
{
    start();
    EXPECT_EQ(hintPlaces(), kUnderSettings);
    EXPECT_FALSE(w().topRollup->isRollupEnabled());
    ASSERT_TRUE(runOptions([](OptionsUI& dialog) {
        dialog.btnZoom100->setChecked(true);
        dialog.btnHintsNone->setChecked(true);
        // The number is typed, not set, so it passes through the spin box's input check. 17 also
        // shows that typed values need not be multiples of five, although the arrows step by five.
        dialog.sboxRecent->clear();
        QTest::keyClicks(dialog.sboxRecent, QStringLiteral("17"));
        dialog.chkSystemDlg->setChecked(true);
        dialog.chkLockTopPanel->setChecked(false);
        dialog.btnOk->click();
    }));
    EXPECT_EQ(store().value(QStringLiteral("InitZoom")).toBool(), true);
    EXPECT_EQ(store().value(QStringLiteral("HintsMode")).toInt(), 2);
    EXPECT_EQ(store().value(QStringLiteral("recentCount")).toInt(), 17);
    EXPECT_EQ(organisationValue(QStringLiteral("SystemFileDialog")).toBool(), true);
    EXPECT_EQ(store().value(QStringLiteral("Topbar/LockPanel")).toBool(), false);
    EXPECT_EQ(hintPlaces(), kNoHints);
    EXPECT_TRUE(w().topRollup->isRollupEnabled());

    // And back: only the lock and the hint place change.
    ASSERT_TRUE(runOptions([](OptionsUI& dialog) {
        // This is a new run of the dialog, so 17 has to come from the store and not from a control
        // left over from the first run.
        EXPECT_EQ(dialog.sboxRecent->value(), 17);
        dialog.btnHintsOnRight->setChecked(true);
        dialog.chkLockTopPanel->setChecked(true);
        dialog.btnOk->click();
    }));
    EXPECT_EQ(store().value(QStringLiteral("HintsMode")).toInt(), 0);
    EXPECT_EQ(hintPlaces(), kUnderSettings);
    EXPECT_FALSE(w().topRollup->isRollupEnabled());
}

TEST_F(Preferences, values_another_running_copy_stored_are_shown_and_kept_by_ok)
{
    start({{QStringLiteral("HintsMode"), 0}, {QStringLiteral("recentCount"), 10}});
    // Reads the old value on purpose before the other process writes, so the test also covers a
    // store that has already loaded its contents.
    ASSERT_EQ(store().value(QStringLiteral("HintsMode")).toInt(), 0);
    // The other copy's preferences dialog stored its choice.
    QProcess other;
    other.start(QStringLiteral(SETTINGS_CHILD), {QStringLiteral("set"), QStringLiteral("HintsMode"), QStringLiteral("2"),
                                                 QStringLiteral("recentCount"), QStringLiteral("25")});
    // The child must have ended before the dialog opens; otherwise the dialog could read the store
    // before the new values are in it.
    ASSERT_TRUE(other.waitForFinished(60000));
    ASSERT_EQ(other.readAllStandardOutput().trimmed(), QByteArray("done 0"));
    ASSERT_TRUE(runOptions([](OptionsUI& dialog) {
        EXPECT_TRUE(dialog.btnHintsNone->isChecked());
        EXPECT_EQ(dialog.sboxRecent->value(), 25);
        dialog.btnOk->click();
    }));
    // OK writes the controls back even when nobody touched them. A dialog that still showed the
    // old 0 and 10 would overwrite the other copy's 2 and 25.
    EXPECT_EQ(store().value(QStringLiteral("HintsMode")).toInt(), 2);
    EXPECT_EQ(store().value(QStringLiteral("recentCount")).toInt(), 25);
}

TEST_F(Preferences, an_unknown_stored_hint_mode_is_stored_as_zero_by_ok)
{
    start({{QStringLiteral("HintsMode"), 7}});
    // The window and the dialog treat an unknown mode differently: with 7 stored the window shows
    // no hints, while the dialog checks btnHintsOnRight. Pressing OK therefore stores 0 and makes
    // the hints appear, although the user changed nothing.
    EXPECT_EQ(hintPlaces(), kNoHints);
    ASSERT_TRUE(runOptions([](OptionsUI& dialog) { dialog.btnOk->click(); }));
    EXPECT_EQ(store().value(QStringLiteral("HintsMode")).toInt(), 0);
    EXPECT_EQ(hintPlaces(), kUnderSettings);
}

struct ArrowCase {
    int from;
    Qt::Key key;
    int expected;
};

TEST_F(Preferences, the_recent_files_arrows_step_by_five_within_five_to_thirty)
{
    start();
    // A step is five and the ends hold: 10 goes up to 15 and down to 5, 25 goes up to 30, while 30
    // and 5 stay put when pushed outwards.
    const ArrowCase cases[] = {
        {10, Qt::Key_Up, 15}, {10, Qt::Key_Down, 5}, {30, Qt::Key_Up, 30}, {5, Qt::Key_Down, 5}, {25, Qt::Key_Up, 30},
    };
    OptionsUI dialog(&w());
    for (const ArrowCase& c : cases) {
        dialog.sboxRecent->setValue(c.from);
        QTest::keyClick(dialog.sboxRecent, c.key);
        EXPECT_EQ(dialog.sboxRecent->value(), c.expected) << "from " << c.from;
    }
    // Out-of-range values cannot be entered.
    dialog.sboxRecent->setValue(2);
    EXPECT_EQ(dialog.sboxRecent->value(), 5);
    dialog.sboxRecent->setValue(99);
    EXPECT_EQ(dialog.sboxRecent->value(), 30);
}

TEST_F(Preferences, ok_without_changes_keeps_language_and_style_but_lays_the_hints_out_again)
{
    start({{QStringLiteral("Style"), QStringLiteral("TavnoStyle")}});
    QStyle* const style = QApplication::style();
    ASSERT_EQ(style->objectName(), QStringLiteral("TavnoStyle"));
    // The spy must be connected before the dialog runs, as it counts just the signals sent after
    // its creation.
    QSignalSpy languages(&app(), &TavnoApplication::languageChanged);
    // Marks that a retranslation would overwrite, and a hint place out of its stored state.
    w().boxNavigator->setText(QStringLiteral("marked"));
    // Hiding the label by hand breaks the layout while the stored mode stays the same. It can come
    // back only if OK applies the hint mode even when the choice has not changed.
    w().PLtextInfo->hide();
    ASSERT_TRUE(runOptions([](OptionsUI& dialog) { dialog.btnOk->click(); }));
    EXPECT_EQ(languages.count(), 0);
    EXPECT_EQ(w().boxNavigator->text(), QStringLiteral("marked"));
    EXPECT_EQ(QApplication::style(), style);
    EXPECT_EQ(hintPlaces(), kUnderSettings);
    // Every key is stored again.
    for (const char* key : {"Style", "InitZoom", "HintsMode", "recentCount", "Topbar/LockPanel"})
        EXPECT_TRUE(store().contains(QLatin1String(key))) << key;
}

TEST_F(Preferences, another_theme_is_applied_at_once_and_stored)
{
    start({{QStringLiteral("Style"), QStringLiteral("TavnoStyle")}});
    ASSERT_TRUE(runOptions([](OptionsUI& dialog) {
        const int dark = dialog.themeCombo->findData(QStringLiteral("DarkStyle"));
        // findData() returns -1 for an unknown name, and setting that index would leave the combo
        // box with nothing selected.
        ASSERT_GE(dark, 0);
        dialog.themeCombo->setCurrentIndex(dark);
        dialog.btnOk->click();
    }));
    EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("DarkStyle"));
    EXPECT_EQ(store().value(QStringLiteral("Style")).toString(), QStringLiteral("DarkStyle"));
}

// ---- the window around the dialog -------------------------------------------------------------

TEST_F(Preferences, the_windows_filter_is_off_while_the_dialog_runs_and_back_after_either_button)
{
    start();
    // sendEvent() delivers at once, so the probe's count can be read right after the call. The
    // count rises only if the window's filter lets the double click through: 0 means taken, 1
    // means passed on.
    auto doubleClickHand = [this] {
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w().btnHandTool, &click);
        // The release ends the press that a button sees in a double click, so the button is not
        // left down for the next round.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w().btnHandTool, &release);
    };
    // Before: the window's filter takes the double click.
    doubleClickHand();
    EXPECT_EQ(m_Probe.seen, 0);
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        // Reset for each round, so the expected 1 stands for this dialog's double click alone.
        m_Probe.seen = 0;
        ASSERT_TRUE(runOptions([&](OptionsUI& dialog) {
            doubleClickHand();
            EXPECT_EQ(m_Probe.seen, 1);
            (accept ? dialog.btnOk : dialog.btnCancel)->click();
        }));
        m_Probe.seen = 0;
        doubleClickHand();
        EXPECT_EQ(m_Probe.seen, 0);
    }
    // The dialog is gone after each run.
    EXPECT_EQ(w().findChild<OptionsUI*>(), nullptr);
}

TEST_F(Preferences, the_hot_key_button_runs_the_editor_over_the_dialog)
{
    start();
    bool editorSeen = false;
    ASSERT_TRUE(runOptions([&](OptionsUI& dialog) {
        // btnHotkey->click() returns only when the editor has closed, so nothing after it could
        // close the editor. The timer is started first and fires inside the editor's own event
        // loop.
        QTimer poll;
        poll.setInterval(10);
        int tries = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* editor = dialog.findChild<HotkeysUI*>();
            if (!editor || !editor->isVisible()) {
                // Polling ends after about a thousand ticks of 10 ms, some ten seconds.
                if (++tries > 1000)
                    poll.stop();
                return;
            }
            // Stopped before the editor is rejected, so no later tick looks for it again.
            poll.stop();
            editorSeen = true;
            EXPECT_EQ(editor->parentWidget(), &dialog);
            EXPECT_TRUE(editor->isModal());
            editor->reject();
        });
        poll.start();
        dialog.btnHotkey->click();
        // The editor is destroyed when its run ends; the preferences stay open.
        EXPECT_EQ(dialog.findChild<HotkeysUI*>(), nullptr);
        EXPECT_TRUE(dialog.isVisible());
        dialog.btnCancel->click();
    }));
    // The expectations about the editor sit in the timer's callback; without this flag the test
    // could pass though they never ran.
    EXPECT_TRUE(editorSeen);
}

TEST_F(Preferences, the_option_button_and_the_menu_action_open_the_dialog)
{
    start();
    int runs = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The dialog can exist as a child before it is shown, so visibility is required too. Once
        // rejected it is hidden, and a further tick does not count it twice.
        if (OptionsUI* dialog = w().findChild<OptionsUI*>(); dialog && dialog->isVisible()) {
            ++runs;
            dialog->reject();
        }
    });
    poll.start();
    // click() comes back after the timer has rejected the dialog, so the count is exactly 1 by the
    // next line.
    w().btnOption->click();
    EXPECT_EQ(runs, 1);
    // The timer is still running and closes this second dialog in the same way, which brings the
    // count to 2.
    w().actionSet()->showOptionsAction()->trigger();
    EXPECT_EQ(runs, 2);
}

} // namespace
