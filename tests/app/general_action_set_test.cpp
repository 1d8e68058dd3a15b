// The general action set with an apply mode, through a small concrete set: the actions it
// makes in each mode, its Help menu, the busy state, retranslation, the entries that wait for
// a sheet, and its action type's visibility rule.
#include "AppSession.h"
#include "app/shell/ActionSet.h"
#include "app/shell/ActionWrapper.h"
#include "app/shell/MacMenuStrings.h"
#include "app/shell/TActionWrapper.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using ShellTest::AppSession;
using Tavno::ActionWrapper;
using Tavno::MacMenuStrings;

namespace {

// A File menu with what the mode offers, then the base Help menu.
class FileSet : public Tavno::ActionSet {
public:
    using ActionSet::ActionSet;
    // Counts the call, then leaves the retranslating to the base; without the base call the texts
    // would stay as they were. The language test expects a count of exactly one, so initActions
    // must not pass through here.
    void translateMenu() override
    {
        ++translations;
        ActionSet::translateMenu();
    }
    std::vector<ActionWrapper*> all() const { return actions(); }

    int menusMade = 0;
    int translations = 0;
    QMenu* fileMenu = nullptr;

protected:
    // Reached through initActions. The File menu goes in before the base menu, which fixes the
    // order of the bar: File first, Help second.
    void createMenus() override
    {
        ++menusMade;
        fileMenu = menuBar()->addMenu(MacMenuStrings::File());
        // An action that the mode does not make is null and skipped, so apply mode leaves one
        // entry and the other mode three.
        for (ActionWrapper* a : {applyAction(), openAction(), saveAction(), printAction()})
            if (a)
                fileMenu->addAction(a);
        createBaseMenu();
    }
};

// Owns a window and a set built on it. Members are destroyed in reverse order, so the set goes
// before the window it points to. initActions runs after construction is complete, when virtual
// calls reach the overrides in FileSet.
struct Made {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::unique_ptr<FileSet> set;
    explicit Made(bool applyMode) : set(std::make_unique<FileSet>(window.get(), applyMode)) { set->initActions(); }
};

TEST(GeneralActionSet, the_mode_decides_between_one_apply_action_and_open_save_print)
{
    AppSession session;
    for (bool applyMode : {false, true}) {
        SCOPED_TRACE(applyMode);
        Made m(applyMode);
        FileSet& s = *m.set;
        // The set names the window as its parent widget but is not its child, so the window does
        // not delete it and the unique_ptr in Made stays its sole owner.
        EXPECT_EQ(s.parent(), nullptr);
        EXPECT_EQ(s.parentWidget(), m.window.get());
        EXPECT_EQ(s.menusMade, 1);
        ASSERT_TRUE(s.menuBar());
        EXPECT_EQ(s.menuBar()->parent(), nullptr);
        if (applyMode) {
            ASSERT_TRUE(s.applyAction());
            EXPECT_EQ(s.applyAction()->text(), MacMenuStrings::Apply());
            // Apply takes the platform's Save key. The two cannot clash, since apply mode makes no
            // save action.
            EXPECT_EQ(s.applyAction()->shortcut(), QKeySequence(QKeySequence::Save));
            EXPECT_FALSE(s.openAction() || s.saveAction() || s.printAction());
            EXPECT_EQ(s.fileMenu->actions().size(), 1);
        } else {
            EXPECT_FALSE(s.applyAction());
            ASSERT_TRUE(s.openAction() && s.saveAction() && s.printAction());
            EXPECT_EQ(s.openAction()->shortcut(), QKeySequence(QKeySequence::Open));
            EXPECT_EQ(s.saveAction()->shortcut(), QKeySequence(QKeySequence::Save));
            EXPECT_EQ(s.printAction()->shortcut(), QKeySequence(QKeySequence::Print));
            EXPECT_EQ(s.fileMenu->actions().size(), 3);
        }
        EXPECT_EQ(s.menuRunAction()->text(), MacMenuStrings::Run());
        EXPECT_FALSE(s.menuRunAction()->isCheckable());
        EXPECT_TRUE(s.runAction()->isCheckable());
        EXPECT_EQ(s.runAction()->shortcut(), QKeySequence(Qt::CTRL + Qt::Key_R));
        EXPECT_EQ(s.helpAction()->shortcut(), QKeySequence(QKeySequence::HelpContents));
        EXPECT_EQ(s.stopAction()->text(), QStringLiteral("Cancel"));
        EXPECT_FALSE(s.stopAction()->isEnabled());
        EXPECT_FALSE(s.stopAction()->isVisible());
        EXPECT_EQ(s.aboutAction()->menuRole(), QAction::AboutRole);
    }
}

TEST(GeneralActionSet, help_menu_holds_quit_preferences_help_site_and_about_with_their_roles)
{
    AppSession session;
    Made m(false);
    FileSet& s = *m.set;
    ASSERT_TRUE(s.helpMenu());
    EXPECT_EQ(s.helpMenu()->title(), MacMenuStrings::Help_menu());
    const QList<QAction*> entries = s.helpMenu()->actions();
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0], s.quitEntry());
    EXPECT_EQ(entries[0]->text(), MacMenuStrings::Quit());
    EXPECT_EQ(entries[0]->menuRole(), QAction::QuitRole);
    EXPECT_EQ(entries[1], s.preferencesEntry());
    EXPECT_EQ(entries[1]->text(), MacMenuStrings::Preferences());
    EXPECT_EQ(entries[1]->menuRole(), QAction::PreferencesRole);
    EXPECT_EQ(entries[2], s.helpAction());
    EXPECT_EQ(entries[3], s.siteAction());
    EXPECT_EQ(entries[4], s.aboutAction());
    // The menu bar reads File, Help.
    ASSERT_EQ(s.menuBar()->actions().size(), 2);
    EXPECT_EQ(s.menuBar()->actions()[1]->menu(), s.helpMenu());
}

TEST(GeneralActionSet, run_mode_disables_all_but_stop_and_the_end_gives_every_state_back)
{
    AppSession session;
    Made m(false);
    FileSet& s = *m.set;
    s.saveAction()->setEnabled(false); // the host's own choice before the run
    // Enabled and visible for each action, in the order of all(), so an index finds the same
    // action later. Save is disabled here, which tells a true restore from simply enabling
    // everything.
    std::vector<std::pair<bool, bool>> before;
    for (ActionWrapper* a : s.all())
        before.emplace_back(a->isEnabled(), a->isVisible());

    // Both calls must lead to the same busy state, but their arguments are opposite:
    // setRunMode(true) starts it, and so does setMenuEnabled(false). The second pass starts from
    // what the first gave back, so a state lost there shows up.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "setRunMode" : "setMenuEnabled");
        way == 0 ? s.setRunMode(true) : s.setMenuEnabled(false);
        for (ActionWrapper* a : s.all())
            EXPECT_EQ(a->isEnabled(), a == s.stopAction()) << a->text().toStdString();
        EXPECT_FALSE(s.runAction()->isVisible());
        EXPECT_TRUE(s.menuRunAction()->isVisible());
        EXPECT_TRUE(s.stopAction()->isVisible());

        way == 0 ? s.setRunMode(false) : s.setMenuEnabled(true);
        const std::vector<ActionWrapper*> all = s.all();
        for (std::size_t i = 0; i < all.size(); ++i) {
            // Left out of the comparison with the saved states, because it has its own rule:
            // visible while busy, hidden once the run ends.
            if (all[i] == s.menuRunAction())
                continue;
            EXPECT_EQ(all[i]->isEnabled(), before[i].first) << all[i]->text().toStdString();
            EXPECT_EQ(all[i]->isVisible(), before[i].second) << all[i]->text().toStdString();
        }
        EXPECT_FALSE(s.saveAction()->isEnabled());
        EXPECT_TRUE(s.runAction()->isVisible());
        EXPECT_FALSE(s.menuRunAction()->isVisible()) << "shown only while busy";
        EXPECT_FALSE(s.stopAction()->isVisible());
    }
}

TEST(GeneralActionSet, a_language_change_retranslates_every_text)
{
    AppSession session;
    Made m(true);
    FileSet& s = *m.set;
    // Spoiled by hand first, since a text that was already right would pass even if nothing had
    // been retranslated.
    s.applyAction()->setText(QStringLiteral("stale"));
    s.quitEntry()->setText(QStringLiteral("stale"));
    s.helpMenu()->setTitle(QStringLiteral("stale"));
    emit session.app().languageChanged(QStringLiteral("en"));
    EXPECT_EQ(s.translations, 1);
    EXPECT_EQ(s.applyAction()->text(), MacMenuStrings::Apply());
    EXPECT_EQ(s.quitEntry()->text(), MacMenuStrings::Quit());
    EXPECT_EQ(s.helpMenu()->title(), MacMenuStrings::Help_menu());
}

TEST(GeneralActionSet, preferences_and_about_wait_while_a_sheet_is_the_active_window)
{
    AppSession session;
    Made m(false);
    FileSet& s = *m.set;
    QSignalSpy preferences(s.preferencesAction(), &QAction::triggered);
    int boxes = 0;
    // An about box holds up showAbout until it is closed, so this timer closes it from inside the
    // call and counts it. That is why boxes can be read as soon as showAbout returns.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            box->close();
        }
    });
    closer.start(20);

    QWidget sheet(nullptr, Qt::Sheet);
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    ASSERT_EQ(QApplication::activeWindow(), &sheet);
    s.optionsTriggered();
    s.showAbout();
    EXPECT_EQ(preferences.count(), 0);
    EXPECT_EQ(boxes, 0);
    sheet.hide();

    // With the plain window active the same two calls must act, which shows that the sheet alone
    // held them back.
    m.window->show();
    QApplication::setActiveWindow(m.window.get());
    s.preferencesAction()->setEnabled(false);
    s.optionsTriggered();
    EXPECT_EQ(preferences.count(), 0) << "a disabled preferences action is not triggered";
    s.preferencesAction()->setEnabled(true);
    s.optionsTriggered();
    EXPECT_EQ(preferences.count(), 1);
    s.showAbout();
    EXPECT_EQ(boxes, 1);
}

TEST(GeneralActionSet, quit_closes_every_window_without_deleting_it)
{
    AppSession session;
    Made m(false);
    auto* other = new QWidget;
    // With this attribute a close would delete the widget, so quitting has to clear it before
    // closing; the guard turns null if the widget is deleted after all.
    other->setAttribute(Qt::WA_DeleteOnClose, true);
    QPointer<QWidget> guard(other);
    other->show();
    m.window->show();
    m.set->quitEntry()->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(guard);
    EXPECT_FALSE(other->isVisible());
    EXPECT_FALSE(other->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(m.window->isVisible());
    delete other;
}

TEST(GeneralActionSet, its_actions_follow_a_group_back_when_told_to_hide_what_the_group_hid)
{
    AppSession session;
    QObject owner;
    QActionGroup group(&owner);
    auto* general = new ActionWrapper(QStringLiteral("general"), &group);
    auto* application = new TActionWrapper(QStringLiteral("application"), &group);
    group.setVisible(false);
    // Attached after the group's hide, so that change is not counted, only what general reports
    // from here on.
    QSignalSpy changed(general, &QAction::changed);
    // QAction keeps an explicit hide apart from the group's, and a group shown again leaves
    // explicitly hidden actions hidden. So a repeated hide has to be dropped before it reaches
    // QAction if general is to come back with the group.
    general->setVisible(false);
    application->setVisible(false);
    EXPECT_EQ(changed.count(), 0) << "no visibility change, nothing handed on";
    group.setVisible(true);
    EXPECT_TRUE(general->isVisible());
    // The application set's action pins the hidden state instead.
    EXPECT_FALSE(application->isVisible());

    // Restore gives back a saved state only when it differs.
    group.setVisible(false);
    // The saved state is hidden, and so is the action at Restore. Setting it again would count as
    // an explicit hide and keep the action hidden when the group is shown.
    general->SaveState();
    general->Restore();
    group.setVisible(true);
    EXPECT_TRUE(general->isVisible());
}

} // namespace
