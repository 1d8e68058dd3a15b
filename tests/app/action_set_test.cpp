// The application menu: its layout, the idle, busy and blocked states, the Run entry standing
// for run or stop, the recent-files submenu, the pages it opens and its retranslation.
#include "AppSession.h"
#include "app/PluginUI.h"
#include "app/base/AppVars.h"
#include "app/shell/TActionSet.h"
#include "app/shell/TActionWrapper.h"

#include <QDesktopServices>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using ShellTest::AppSession;

namespace {

// Drives the application menu through the real main window and compares what it shows and
// triggers. The Menu fixture builds an application session, then a PluginUI inside it, and takes
// the TActionSet from that window; the session has to outlive the window. Tests change action
// states or the menu state, emit aboutToShow in place of a user opening a menu, and read the
// entries back. The transition table runs on the same fixture, and a derived fixture wraps
// translations around it. URL opening is redirected to a recorder, so addresses are checked
// without a browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival, so an index tells which trigger opened the address.
    QList<QUrl> urls;
public slots:
    // Has to stay a slot with this name: QDesktopServices calls the handler by the string "open".
    void open(const QUrl& url) { urls.append(url); }
};

// The main window with its action set, in a fresh application.
class Menu : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Widgets need a living application object, so the session comes before the window.
        m_Session = std::make_unique<AppSession>(m_Prepare);
        m_Window = std::make_unique<PluginUI>(nullptr);
        m_Set = m_Window->actionSet();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the window is destroyed while its application still exists.
        // m_Set dangles from here on.
        m_Window.reset();
        m_Session.reset();
    }

    // The index must be within the menu bar's three entries, because QList::at() does not tolerate
    // one out of range.
    QMenu* menu(int index) const { return m_Window->menuBar()->actions().at(index)->menu(); }
    QMenu* fileMenu() const { return menu(0); }
    QMenu* runMenu() const { return menu(1); }
    QMenu* helpMenu() const { return menu(2); }
    QAction* runEntry() const { return runMenu()->actions().at(0); }
    // Emits the signal by name without popping the menu up. Receivers in the same thread run
    // before this returns, so the entries can be read right after the call.
    void opened(QMenu* m) const { QMetaObject::invokeMethod(m, "aboutToShow"); }

    // The nine actions the menu state governs.
    std::vector<TActionWrapper*> nine() const
    {
        // The order is part of the contract with kInitial, kBusy and the table below: index 3 is
        // stop and index 8 the product page. The run action is left out because the menu state
        // does not govern it.
        return {m_Set->fileLoadAction(), m_Set->fileSaveAction(),  m_Set->printAction(),
                m_Set->stopAction(),     m_Set->showHelpAction(),  m_Set->visitSiteAction(),
                m_Set->showAboutAction(), m_Set->showOptionsAction(), m_Set->productWebPageAction()};
    }
    std::vector<bool> enabled() const
    {
        std::vector<bool> states;
        for (TActionWrapper* action : nine())
            states.push_back(action->isEnabled());
        return states;
    }

    // SetUp hands this to the session, so a value has to be in place before SetUp runs. Left empty
    // by the tests here.
    std::function<void(const ShellTest::ShellSandbox&)> m_Prepare;
    std::unique_ptr<AppSession> m_Session;
    std::unique_ptr<PluginUI> m_Window;
    // Borrowed from m_Window, not owned.
    TActionSet* m_Set = nullptr;
};

TEST_F(Menu, menu_bar_holds_file_run_and_help_in_the_main_window)
{
    ASSERT_EQ(m_Window->menuBar(), m_Set->menuBar());
    // Fatal on purpose: the helpers below index up to 2 and would run past the end of a shorter
    // bar.
    ASSERT_EQ(m_Window->menuBar()->actions().size(), 3);
    EXPECT_EQ(fileMenu()->title(), QStringLiteral("File"));
    EXPECT_EQ(runMenu()->title(), QStringLiteral("&Run"));
    EXPECT_EQ(helpMenu()->title(), QStringLiteral("&Help"));

    // Linux keeps Preferences and Quit at the end of the File menu, Quit last.
    const QList<QAction*> file = fileMenu()->actions();
    // Positions 7 (preferences) and 9 (quit) are also used by later tests, so a change of layout
    // has to be carried over there.
    ASSERT_EQ(file.size(), 10);
    EXPECT_EQ(file.at(0), m_Set->fileLoadAction());
    EXPECT_EQ(file.at(1)->menu(), m_Window->recentFilesMenu(false));
    EXPECT_EQ(file.at(1)->text(), QStringLiteral("Recent Files"));
    EXPECT_TRUE(file.at(2)->isSeparator());
    EXPECT_EQ(file.at(3), m_Set->fileSaveAction());
    EXPECT_TRUE(file.at(4)->isSeparator());
    EXPECT_EQ(file.at(5), m_Set->printAction());
    EXPECT_TRUE(file.at(6)->isSeparator());
    EXPECT_EQ(file.at(7)->text(), QStringLiteral("Preferences..."));
    // On macOS Qt uses the role to move an entry into the application menu; its text alone would
    // not decide that reliably.
    EXPECT_EQ(file.at(7)->menuRole(), QAction::PreferencesRole);
    EXPECT_TRUE(file.at(8)->isSeparator());
    EXPECT_EQ(file.at(9)->text(), QStringLiteral("Quit TAVNO Mattecore"));
    EXPECT_EQ(file.at(9)->menuRole(), QAction::QuitRole);
    // Linux's quit key, also where the platform names none.
    EXPECT_EQ(file.at(9)->shortcut(), QKeySequence(Qt::CTRL + Qt::Key_Q));

    const QList<QAction*> help = helpMenu()->actions();
    ASSERT_EQ(help.size(), 4);
    EXPECT_EQ(help.at(0), m_Set->showHelpAction());
    EXPECT_EQ(help.at(1), m_Set->visitSiteAction());
    EXPECT_EQ(help.at(2), m_Set->productWebPageAction());
    EXPECT_EQ(help.at(3), m_Set->showAboutAction());
    EXPECT_EQ(m_Set->showAboutAction()->menuRole(), QAction::AboutRole);
}

TEST_F(Menu, actions_carry_their_texts_and_shortcuts)
{
    // Standard keys are resolved through QKeySequence, so the expected shortcut follows the
    // platform the test runs on. An empty sequence means the action has no shortcut.
    const struct {
        TActionWrapper* action;
        const char* text;
        QKeySequence shortcut;
    } cases[] = {
        {m_Set->fileLoadAction(), "&Open...", QKeySequence(QKeySequence::Open)},
        {m_Set->fileSaveAction(), "&Save...", QKeySequence(QKeySequence::Save)},
        {m_Set->printAction(), "&Print...", QKeySequence(QKeySequence::Print)},
        {m_Set->stopAction(), "Cancel", QKeySequence()},
        {m_Set->runAction(), "&Run", QKeySequence(Qt::CTRL + Qt::Key_R)},
        {m_Set->showHelpAction(), "TAVNO Mattecore &help...", QKeySequence(QKeySequence::HelpContents)},
        {m_Set->visitSiteAction(), "TAVNO web-site", QKeySequence()},
        {m_Set->productWebPageAction(), "TAVNO Mattecore home page...", QKeySequence()},
        {m_Set->showAboutAction(), "About TAVNO Mattecore...", QKeySequence()},
        {m_Set->showOptionsAction(), "Preferences...", QKeySequence()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.action->text(), QLatin1String(c.text));
        EXPECT_EQ(c.action->shortcut(), c.shortcut) << c.text;
        // Actions can carry an icon taken over from a tool button; the menu must not show it.
        EXPECT_FALSE(c.action->isIconVisibleInMenu()) << c.text;
    }
    EXPECT_EQ(m_Set->applyAction(), nullptr);
    EXPECT_EQ(m_Set->menuState(), TActionSet::Normal);
}

using State = TActionSet::EMenuState;

// One row of the table: the menu is brought to `from`, then `request` is asked for. The state kept
// can differ from the request, because Busy and Blocked do not replace one another; Normal is the
// way out of both.
struct Transition {
    State from;
    State request;
    // Enabled states of the nine afterwards, and the state kept.
    std::vector<bool> after;
    State kept;
};

// Before any change: open, print, help, about and preferences enabled; save, stop, web site
// and product page disabled.
const std::vector<bool> kInitial = {true, false, true, false, true, false, true, true, false};
// Index 3, stop, is the one action left enabled while busy.
const std::vector<bool> kBusy = {false, false, false, true, false, false, false, false, false};
// Parentheses select the count constructor: nine elements, all false.
const std::vector<bool> kAllOff(9, false);

// Takes the window from Menu and the row from the parameter, so each row starts in a fresh
// application.
class MenuStates : public Menu, public ::testing::WithParamInterface<Transition> {};

TEST_P(MenuStates, follow_the_transition_table)
{
    const Transition t = GetParam();
    for (std::size_t i = 0; i < kInitial.size(); ++i)
        nine()[i]->setEnabled(kInitial[i]);
    // A hidden product page and a disabled run action serve as markers: if a state change touched
    // either, the checks at the end would show it.
    m_Set->productWebPageAction()->setVisible(false);
    m_Set->runAction()->setEnabled(false);
    // For the row Busy to Blocked, this call leaves index 3 alone enabled. The next one gives stop
    // back its earlier false, so all nine are off, yet menuState() still says Busy.
    m_Set->setMenuState(t.from);
    m_Set->setMenuState(t.request);
    EXPECT_EQ(enabled(), t.after);
    EXPECT_EQ(m_Set->menuState(), t.kept);
    // Whatever happened, going back to Normal gives every action its first state; visibility
    // and the run action are never touched.
    m_Set->setMenuState(TActionSet::Normal);
    // Holds for refused requests too: after Busy and then Blocked the other eight actions must
    // still have their saved states to return to.
    EXPECT_EQ(enabled(), kInitial);
    EXPECT_FALSE(m_Set->productWebPageAction()->isVisible());
    EXPECT_TRUE(m_Set->stopAction()->isVisible());
    EXPECT_FALSE(m_Set->runAction()->isEnabled());
}

// Nine rows for three states by three requests, so each pair occurs once. A failure is reported
// with the row's index from zero; index 5 is Blocked requested while Busy.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuStates,
    ::testing::Values(Transition{TActionSet::Normal, TActionSet::Normal, kInitial, TActionSet::Normal},
                      Transition{TActionSet::Normal, TActionSet::Busy, kBusy, TActionSet::Busy},
                      Transition{TActionSet::Normal, TActionSet::Blocked, kAllOff, TActionSet::Blocked},
                      Transition{TActionSet::Busy, TActionSet::Normal, kInitial, TActionSet::Normal},
                      Transition{TActionSet::Busy, TActionSet::Busy, kBusy, TActionSet::Busy},
                      // Only stop goes back (to disabled, its state before Busy).
                      Transition{TActionSet::Busy, TActionSet::Blocked, kAllOff, TActionSet::Busy},
                      Transition{TActionSet::Blocked, TActionSet::Normal, kInitial, TActionSet::Normal},
                      Transition{TActionSet::Blocked, TActionSet::Busy, kAllOff, TActionSet::Blocked},
                      Transition{TActionSet::Blocked, TActionSet::Blocked, kAllOff, TActionSet::Blocked}));

TEST_F(Menu, blocked_while_busy_gives_stop_back_its_state_before_busy)
{
    // Enabled before Busy, unlike in the table, where stop starts disabled and a restore could not
    // be told from plain disabling.
    m_Set->stopAction()->setEnabled(true);
    m_Set->setMenuState(TActionSet::Busy);
    // The qualified call reaches QAction directly and leaves the saved state alone. The wrapper's
    // own setEnabled would forget it, and Blocked would have nothing to give back.
    m_Set->stopAction()->QAction::setEnabled(false);
    m_Set->setMenuState(TActionSet::Blocked);
    EXPECT_TRUE(m_Set->stopAction()->isEnabled());
    EXPECT_EQ(m_Set->menuState(), TActionSet::Busy);
}

TEST_F(Menu, an_explicit_choice_while_busy_survives_the_restore)
{
    // Save and open start with opposite values and are both flipped while busy, so a wrong restore
    // would show in either direction.
    m_Set->fileSaveAction()->setEnabled(false);
    m_Set->fileLoadAction()->setEnabled(true);
    m_Set->setMenuState(TActionSet::Busy);
    // The wrapper's setEnabled drops the saved state, so the return to Normal finds nothing to
    // restore for this action.
    m_Set->fileSaveAction()->setEnabled(true);
    m_Set->fileLoadAction()->setEnabled(false);
    m_Set->setMenuState(TActionSet::Normal);
    EXPECT_TRUE(m_Set->fileSaveAction()->isEnabled());
    EXPECT_FALSE(m_Set->fileLoadAction()->isEnabled());
}

TEST_F(Menu, run_entry_offers_run_when_idle_and_cancel_when_busy)
{
    // The spies sit on the set's actions, not on the menu entry, which is a separate QAction that
    // passes its trigger on.
    QSignalSpy run(m_Set->runAction(), &QAction::triggered);
    QSignalSpy stop(m_Set->stopAction(), &QAction::triggered);

    m_Set->runAction()->setEnabled(false);
    // The entry takes over text and enabled state when the menu opens, hence a new opening after
    // each change that should show.
    opened(runMenu());
    // QMenu draws what follows the tab in the shortcut column.
    EXPECT_EQ(runEntry()->text(), QStringLiteral("&Run\tCtrl+R"));
    EXPECT_FALSE(runEntry()->isEnabled());

    m_Set->runAction()->setEnabled(true);
    opened(runMenu());
    EXPECT_TRUE(runEntry()->isEnabled());
    runEntry()->trigger();
    EXPECT_EQ(run.count(), 1);

    m_Set->setMenuState(TActionSet::Busy);
    opened(runMenu());
    EXPECT_EQ(runEntry()->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(runEntry()->isEnabled());
    // The state changed since the menu opened: the entry does nothing.
    m_Set->setMenuState(TActionSet::Normal);
    // The entry still offers Cancel from the last opening while the state is Normal, so neither
    // stop nor run may fire.
    runEntry()->trigger();
    EXPECT_EQ(stop.count(), 0);
    EXPECT_EQ(run.count(), 1);
    // Busy again without a new opening: entry and state agree once more, and the same trigger
    // reaches stop.
    m_Set->setMenuState(TActionSet::Busy);
    runEntry()->trigger();
    EXPECT_EQ(stop.count(), 1);
    // A hidden run action is not offered.
    m_Set->setMenuState(TActionSet::Normal);
    // The entry stays in the menu with its text and is merely disabled, so the Run menu is not
    // left empty.
    m_Set->runAction()->setVisible(false);
    opened(runMenu());
    EXPECT_EQ(runEntry()->text(), QStringLiteral("&Run\tCtrl+R"));
    EXPECT_FALSE(runEntry()->isEnabled());
}

TEST_F(Menu, empty_recent_files_stay_disabled_and_a_list_follows_open)
{
    QMenu* recent = m_Window->recentFilesMenu(false);
    // Open is enabled first so that the empty list is the one reason left for the submenu to be
    // disabled.
    m_Set->fileLoadAction()->setEnabled(true);
    opened(fileMenu());
    EXPECT_FALSE(recent->isEnabled());

    // Names with "&", which a menu would otherwise take for a shortcut's mark; short enough
    // that the menu shows them whole on any screen (the list needs no files of these names).
    const QString a = QStringLiteral("/m/a & z.png");
    const QString b = QStringLiteral("/m/b&c.tavno");
    // The stored list runs from oldest to newest, so {a, b} must appear as b, a.
    m_Session->app().settings().setValue(QStringLiteral("recentFiles"), QStringList{a, b});
    opened(fileMenu());
    QMenu* refilled = m_Window->recentFilesMenu(false);
    // The same QMenu is refilled, so the File menu's entry and pointers taken earlier stay valid.
    EXPECT_EQ(refilled, recent);
    ASSERT_EQ(refilled->actions().size(), 2);
    // Newest first.
    // iconText() is the text as the menu shows it.
    EXPECT_EQ(refilled->actions().at(0)->iconText(), b);
    // The data holds the plain path, free of any change made to display the "&".
    EXPECT_EQ(refilled->actions().at(0)->data().toString(), b);
    EXPECT_EQ(refilled->actions().at(1)->iconText(), a);
    EXPECT_EQ(refilled->actions().at(1)->data().toString(), a);
    EXPECT_TRUE(refilled->isEnabled());
    // Two entries are present, yet the submenu goes off together with Open.
    m_Set->fileLoadAction()->setEnabled(false);
    opened(fileMenu());
    EXPECT_FALSE(refilled->isEnabled());
    // Projects only, and the count limit.
    ASSERT_EQ(m_Window->recentFilesMenu(true)->actions().size(), 1);
    EXPECT_EQ(m_Window->recentFilesMenu(true)->actions().at(0)->iconText(), b);
    m_Session->app().settings().setValue(QStringLiteral("recentCount"), 1);
    EXPECT_EQ(m_Window->recentFilesMenu(false)->actions().size(), 1);
}

// Needs no fixture: the path is computed from the folder passed in by a static function.
TEST(MenuHelpPage, help_page_path_has_one_separator)
{
    EXPECT_EQ(TActionSet::helpPagePath(QStringLiteral("/opt/mattecore/")), QStringLiteral("/opt/mattecore/help/index.html"));
    EXPECT_EQ(TActionSet::helpPagePath(QStringLiteral("/opt/mattecore")), QStringLiteral("/opt/mattecore/help/index.html"));
    // A trailing backslash counts as a separator as well, so no slash is added after it.
    EXPECT_EQ(TActionSet::helpPagePath(QStringLiteral("C:\\M\\")), QStringLiteral("C:\\M\\help/index.html"));
}

TEST_F(Menu, help_site_and_product_page_open_their_addresses)
{
    UrlCatcher catcher;
    // The help page is a local file and the other two are web addresses, so all three schemes are
    // caught.
    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &catcher, "open");
    // Switched before the triggers because the product address contains the language, here the
    // folder "ru".
    m_Session->app().switchLanguage(QStringLiteral("ru"));
    m_Set->showHelpAction()->trigger();
    m_Set->visitSiteAction()->trigger();
    m_Set->productWebPageAction()->trigger();
    // Handlers are global to the process and point at a local object. They are removed before the
    // ASSERT, which could leave the function early.
    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    ASSERT_EQ(catcher.urls.size(), 3);
    EXPECT_EQ(catcher.urls.at(0), QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/help/index.html")));
    EXPECT_EQ(QUrlQuery(catcher.urls.at(1)).queryItemValue(QStringLiteral("ref")), QStringLiteral("9jn"));
    EXPECT_TRUE(catcher.urls.at(2).toString().endsWith(QStringLiteral("/ru/mattecore/index.php?ref=btn")))
        << catcher.urls.at(2).toString().toStdString();
}

TEST_F(Menu, quit_entry_closes_the_main_window)
{
    // Shown first, since closing a window that was never visible would prove nothing.
    m_Window->show();
    ASSERT_TRUE(m_Window->isVisible());
    fileMenu()->actions().at(9)->trigger();
    EXPECT_FALSE(m_Window->isVisible());
}

TEST_F(Menu, preferences_entry_triggers_the_preferences_action_only_when_enabled)
{
    QSignalSpy preferences(m_Set->showOptionsAction(), &QAction::triggered);
    // The window answers with its modal preferences dialog: each one is counted and closed.
    int dialogs = 0;
    // The dialog runs its own event loop inside trigger(), so code after that call cannot close
    // it; a timer firing in that loop can.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // The search covers nested children and gives null when there is none. A dialog that
        // exists but is hidden is not counted.
        QDialog* dialog = m_Window->findChild<QDialog*>();
        if (dialog && dialog->isVisible()) {
            ++dialogs;
            dialog->reject();
        }
    });
    closer.start();
    QAction* entry = fileMenu()->actions().at(7);
    // The entry itself stays triggerable, so this checks that it asks the action's state before
    // passing the trigger on.
    m_Set->showOptionsAction()->setEnabled(false);
    entry->trigger();
    EXPECT_EQ(preferences.count(), 0);
    m_Set->showOptionsAction()->setEnabled(true);
    // Returns after the timer has rejected the dialog, so both counts are final below.
    entry->trigger();
    EXPECT_EQ(preferences.count(), 1);
    EXPECT_EQ(dialogs, 1);
}

// Keeps the translation resource registered for the whole life of application and window.
class TranslatedMenu : public Menu {
protected:
    void SetUp() override
    {
        m_Translations = std::make_unique<ShellTest::ScopedResource>(MATTECORE_TEST_TRANSLATIONS_RCC);
        // A failure here leaves m_Window null; GoogleTest then skips the test body but still calls
        // TearDown, which copes with null pointers.
        ASSERT_TRUE(m_Translations->registered());
        Menu::SetUp();
    }
    void TearDown() override
    {
        // The window and application go first, as they may still use translations from the
        // resource.
        Menu::TearDown();
        m_Translations.reset();
    }
    std::unique_ptr<ShellTest::ScopedResource> m_Translations;
};

TEST_F(TranslatedMenu, a_language_switch_retranslates_every_text)
{
    // The test translations are marked with "<DE>", so a text that was not renewed stands out by
    // the missing mark.
    m_Session->app().switchLanguage(QStringLiteral("de"));
    EXPECT_EQ(fileMenu()->title(), QStringLiteral("<DE>File"));
    EXPECT_EQ(runMenu()->title(), QStringLiteral("<DE>&Run"));
    EXPECT_EQ(helpMenu()->title(), QStringLiteral("<DE>&Help"));
    EXPECT_EQ(m_Window->recentFilesMenu(false)->title(), QStringLiteral("<DE>Recent Files"));
    // Read without opening the Run menu: the language switch itself must renew the entry. The
    // shortcut part after the tab stays untranslated.
    EXPECT_EQ(runEntry()->text(), QStringLiteral("<DE>&Run\tCtrl+R"));
    EXPECT_EQ(m_Set->stopAction()->text(), QStringLiteral("<DE>Cancel"));
    EXPECT_EQ(m_Set->showAboutAction()->text(), QStringLiteral("<DE>TAVNO Mattecore, about..."));
    EXPECT_EQ(fileMenu()->actions().at(9)->text(), QStringLiteral("<DE>Quit TAVNO Mattecore"));
    EXPECT_EQ(fileMenu()->actions().at(7)->text(), QStringLiteral("<DE>Preferences..."));
    EXPECT_EQ(m_Set->productWebPageAction()->text(), QStringLiteral("<DE>TAVNO Mattecore home page..."));
    m_Session->app().switchLanguage(QStringLiteral("en"));
    EXPECT_EQ(fileMenu()->actions().at(9)->text(), QStringLiteral("Quit TAVNO Mattecore"));
}

} // namespace

#include "action_set_test.moc"
