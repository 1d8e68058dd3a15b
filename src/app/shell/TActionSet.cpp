/*
 * Builds the File, Run and Help menus of a window, runs the commands behind them and keeps their
 * texts and enabled states up to date. The constructor makes the actions first, then the menus
 * that show them. Run, stop and preferences are not in a menu themselves: proxy entries stand for
 * them and pass a click on. setMenuState saves and restores the actions around a busy or blocked
 * phase, and its m_State decides whether the Run menu's proxy stands for run or stop. That choice
 * is made each time the menu opens, and a language change sets all the texts again.
 */
#include "app/shell/TActionSet.h"

#include "app/PluginUI.h"
#include "app/base/AppVars.h"
#include "app/shell/BrowserLink.h"
#include "app/shell/MacMenuStrings.h"
#include "app/shell/TActionWrapper.h"
#include "app/shell/TavnoApplication.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QUrl>

using Tavno::MacMenuStrings;

namespace {

TActionWrapper* MakeAction(const QString& text, QObject* parent)
{
    auto* action = new TActionWrapper(text, parent);
    action->setIconVisibleInMenu(false);
    return action;
}

} // namespace

TActionSet::TActionSet(QWidget* parent) : QObject(parent), m_Parent(parent)
{
    // The actions are children of the set and go with it. They have to exist before the menus
    // below, which add them or copy their texts.
    m_Open = MakeAction(MacMenuStrings::Open(), this);
    m_Open->setShortcut(QKeySequence::Open);
    m_Save = MakeAction(MacMenuStrings::Save(), this);
    m_Save->setShortcut(QKeySequence::Save);
    m_Print = MakeAction(MacMenuStrings::Print(), this);
    m_Print->setShortcut(QKeySequence::Print);

    m_Help = MakeAction(MacMenuStrings::Help_item(), this);
    m_Help->setShortcut(QKeySequence::HelpContents);
    connect(m_Help, &QAction::triggered, this, &TActionSet::showHelp);
    m_Site = MakeAction(MacMenuStrings::Site(), this);
    connect(m_Site, &QAction::triggered, this, &TActionSet::visitSite);
    m_About = MakeAction(MacMenuStrings::About(), this);
    m_About->setMenuRole(QAction::AboutRole);
    connect(m_About, &QAction::triggered, this, &TActionSet::showAbout);
    m_Options = MakeAction(MacMenuStrings::Preferences(), this);
    m_Stop = MakeAction(MacMenuStrings::Cancel(), this);
    m_Run = MakeAction(MacMenuStrings::Run(), this);
    m_Run->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_R));
    m_ProductPage = MakeAction(MacMenuStrings::ProductWebPage(), this);
    connect(m_ProductPage, &QAction::triggered, this, &TActionSet::openProductWebPage);

    // Parentless, as the set owns it; on Linux it is shown in the main window.
    m_MenuBar = new QMenuBar(nullptr);
    // QMainWindow takes ownership of the bar and deletes it with itself. Without a main window as
    // parent the bar stays unattached.
    if (auto* window = qobject_cast<QMainWindow*>(parent))
        window->setMenuBar(m_MenuBar);

    m_FileMenu = m_MenuBar->addMenu(MacMenuStrings::File());
    m_FileMenu->addAction(m_Open);
    // Null when the parent is not a PluginUI; the File menu then has no recent files entry. Adding
    // a menu to another does not pass ownership, so the submenu still belongs to its maker.
    m_RecentMenu = fetchRecentFilesMenu();
    if (m_RecentMenu) {
        m_RecentMenu->setTitle(MacMenuStrings::OpenRecent());
        m_FileMenu->addMenu(m_RecentMenu);
    }
    m_FileMenu->addSeparator();
    m_FileMenu->addAction(m_Save);
    m_FileMenu->addSeparator();
    m_FileMenu->addAction(m_Print);
    connect(m_FileMenu, &QMenu::aboutToShow, this, &TActionSet::OnMenuAboutToShow);
    // Linux has no application menu to take Preferences and Quit by their menu roles: they go
    // where Linux programs keep them, at the end of the File menu, Quit last.
    m_FileMenu->addSeparator();
    // The entry copies only the text of m_Options and is an action of its own, so it does not
    // follow later changes of text or enabled state: OnLanguageChanged renews the text, and
    // OnShowOptionsTriggered checks the enabled state.
    m_OptionsProxy = m_FileMenu->addAction(m_Options->text());
    m_OptionsProxy->setShortcut(QKeySequence());
    connect(m_OptionsProxy, &QAction::triggered, this, &TActionSet::OnShowOptionsTriggered);
    m_OptionsProxy->setMenuRole(QAction::PreferencesRole);
    m_OptionsProxy->setIconVisibleInMenu(false);
    m_FileMenu->addSeparator();
    m_Quit = m_FileMenu->addAction(MacMenuStrings::Quit());
    // The platform's quit key, Ctrl+Q on Linux desktops; the same where a platform names none
    // (offscreen, a bare X server). The menu bar lives in the main window, so the key works
    // wherever the window has the focus.
    const QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
    m_Quit->setShortcut(quitKeys.isEmpty() ? QKeySequence(Qt::CTRL + Qt::Key_Q) : quitKeys.first());
    connect(m_Quit, &QAction::triggered, this, &TActionSet::OnQuitTriggered);
    m_Quit->setMenuRole(QAction::QuitRole);

    m_RunMenu = m_MenuBar->addMenu(MacMenuStrings::Run());
    connect(m_RunMenu, &QMenu::aboutToShow, this, &TActionSet::OnMenuAboutToShow);
    m_RunProxy = m_RunMenu->addAction(MacMenuStrings::Run());
    // The target is set before the text is shown, because showProxyText reads the label and
    // shortcut from it.
    m_ProxyTarget = m_Run;
    showProxyText();
    connect(m_RunProxy, &QAction::triggered, this, &TActionSet::OnProxyRunTriggered);

    m_HelpMenu = m_MenuBar->addMenu(MacMenuStrings::Help_menu());
    m_HelpMenu->addAction(m_Help);
    m_HelpMenu->addAction(m_Site);
    m_HelpMenu->addAction(m_ProductPage);
    m_HelpMenu->addAction(m_About);
    m_About->setMenuRole(QAction::AboutRole);

    if (auto* application = qobject_cast<TavnoApplication*>(QCoreApplication::instance()))
        connect(application, &TavnoApplication::languageChanged, this, &TActionSet::OnLanguageChanged);
}

// The main window may have deleted the bar along with itself; the pointer is then null and the
// delete does nothing. The actions go later, as children in the QObject destructor.
TActionSet::~TActionSet() { delete m_MenuBar.data(); }

QMenu* TActionSet::fetchRecentFilesMenu() const
{
    auto* window = qobject_cast<PluginUI*>(m_Parent.data());
    return window ? window->recentFilesMenu(false) : nullptr;
}

void TActionSet::setMenuState(EMenuState state)
{
    // Busy asked for while Blocked touches the stop action alone and leaves m_State at Blocked.
    // The other actions were disabled on entry and keep the states saved then.
    if (state == Busy && m_State == Blocked) {
        m_Stop->saveState();
        m_Stop->QAction::setEnabled(false);
        return;
    }
    // The opposite request, Blocked while Busy, restores the stop action alone and likewise leaves
    // m_State unchanged.
    if (state == Blocked && m_State == Busy) {
        m_Stop->restore();
        return;
    }
    // A repeated request must not get to the saving below, where the actions are already disabled
    // and that would be taken as the state to come back to.
    if (state == m_State)
        return;
    m_State = state;
    if (state == Busy || state == Blocked) {
        for (TActionWrapper* action : {m_Open, m_Save, m_Print}) {
            action->saveState();
            // The qualified call goes straight to QAction, past any setEnabled of the wrapper; the
            // state is saved just before, while it is still the one to return to.
            action->QAction::setEnabled(false);
        }
        for (TActionWrapper* action : {m_Stop, m_Help, m_Site, m_About, m_Options, m_ProductPage})
            action->saveState();
        // The stop action is usable in Busy and disabled in Blocked. The run action is in none of
        // these lists: its own state is left alone, and the Run menu switches its proxy to stop
        // instead.
        m_Stop->QAction::setEnabled(state == Busy);
        for (TActionWrapper* action : {m_Help, m_Site, m_About, m_Options, m_ProductPage})
            action->QAction::setEnabled(false);
    } else {
        // Brings back what was saved on entry instead of enabling everything, so an action that
        // was disabled before the phase is disabled again after it.
        for (TActionWrapper* action : {m_Save, m_Open, m_Print, m_Stop, m_Help, m_Site, m_About, m_Options, m_ProductPage})
            action->restore();
    }
}

QString TActionSet::resourceFolder() { return QCoreApplication::applicationDirPath(); }

// Adds a slash only where the folder does not end in a slash or backslash: "/opt/app" and
// "/opt/app/" both give "/opt/app/help/index.html".
QString TActionSet::helpPagePath(const QString& folder)
{
    QString path = folder;
    if (!path.endsWith(QLatin1Char('\\')) && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + QStringLiteral("help/index.html");
}

void TActionSet::openHelpPage()
{
    Tavno::openInBrowser(QApplication::activeWindow(), QUrl::fromLocalFile(helpPagePath(resourceFolder())));
}

void TActionSet::openMakerSite() { Tavno::openInBrowser(QApplication::activeWindow(), QUrl(Tavno::AppVars::makerSiteLink())); }

void TActionSet::showHelp() { openHelpPage(); }

void TActionSet::visitSite() { openMakerSite(); }

void TActionSet::openProductWebPage()
{
    Tavno::openInBrowser(m_Parent.data(), QUrl(Tavno::AppVars::productUrl()));
}

void TActionSet::showAbout() { showAboutBox(m_Parent.data()); }

void TActionSet::showAboutBox(QWidget* window)
{
    QCoreApplication* application = QCoreApplication::instance();
    // The box runs an event loop of its own. With the window taken off the application's event
    // filters, its eventFilter does not see the events sent meanwhile.
    if (window)
        application->removeEventFilter(window);
    QMessageBox::about(window, MacMenuStrings::About(),
                       QStringLiteral("<b>TAVNO %1</b> %2<br>%3")
                           .arg(Tavno::AppVars::applicationName(), Tavno::AppVars::applicationVersion(),
                                Tavno::AppVars::applicationBuildRev()));
    if (window)
        application->installEventFilter(window);
}

void TActionSet::OnLanguageChanged(const QString&)
{
    m_HelpMenu->setTitle(MacMenuStrings::Help_menu());
    m_FileMenu->setTitle(MacMenuStrings::File());
    m_Open->setText(MacMenuStrings::Open());
    m_Save->setText(MacMenuStrings::Save());
    if (m_RecentMenu)
        m_RecentMenu->setTitle(MacMenuStrings::OpenRecent());
    m_Print->setText(MacMenuStrings::Print());
    m_RunMenu->setTitle(MacMenuStrings::Run());
    m_Stop->setText(MacMenuStrings::Cancel());
    m_Run->setText(MacMenuStrings::Run());
    // Has to follow the new texts of m_Stop and m_Run, since the proxy's label is copied from one
    // of them.
    showProxyText();
    m_Help->setText(MacMenuStrings::Help_item());
    m_Site->setText(MacMenuStrings::Site());
    m_About->setText(MacMenuStrings::About());
    m_Options->setText(MacMenuStrings::Preferences());
    m_Quit->setText(MacMenuStrings::Quit());
    m_OptionsProxy->setText(MacMenuStrings::Preferences());
    m_ProductPage->setText(MacMenuStrings::ProductWebPage());
}

void TActionSet::OnQuitTriggered()
{
    // Closes the window instead of quitting the application, so the window's close event can still
    // refuse, for example over unsaved work.
    if (m_Parent)
        m_Parent->close();
}

void TActionSet::OnShowOptionsTriggered()
{
    // setMenuState disables m_Options but not its proxy entry, so a click on the entry while busy
    // or blocked gets here and is dropped.
    if (m_Options->isEnabled())
        m_Options->activate(QAction::Trigger);
}

void TActionSet::OnMenuAboutToShow()
{
    // One slot serves both menus and tells them apart by the sender; called directly, not through
    // a signal, it finds none and does nothing.
    auto* menu = qobject_cast<QMenu*>(sender());
    if (!menu)
        return;
    if (menu == m_RunMenu) {
        if (m_State == Busy) {
            m_ProxyTarget = m_Stop;
            m_RunProxy->setEnabled(true);
        } else {
            m_ProxyTarget = m_Run;
            // Outside Busy the entry mirrors the run action: a hidden or disabled one leaves it
            // greyed, as the proxy has no link of its own to that state.
            m_RunProxy->setEnabled(m_Run->isVisible() && m_Run->isEnabled());
        }
        showProxyText();
    } else if (menu == m_FileMenu) {
        // The main window may have rebuilt its menu since.
        m_RecentMenu = fetchRecentFilesMenu();
        if (m_RecentMenu && !m_RecentMenu->actions().isEmpty())
            m_RecentMenu->setEnabled(m_Open->isEnabled());
    }
}

void TActionSet::showProxyText()
{
    // The proxy carries no shortcut of its own (it would clash with the target's): the menu
    // shows the target's first key after a tab, in the shortcut column.
    QAction* target = m_ProxyTarget ? m_ProxyTarget : m_Run;
    // With run as the target and its Ctrl+R the label is "&Run", a tab and "Ctrl+R"; stop is given
    // no shortcut here, so its label is the plain text.
    QString text = target->text();
    if (!target->shortcut().isEmpty())
        text += QLatin1Char('\t') + target->shortcut().toString(QKeySequence::NativeText);
    m_RunProxy->setText(text);
}

// If the menu opened while idle, the target is run. Should Busy begin before the click, the state
// test is true and the target test false, so nothing is triggered.
void TActionSet::OnProxyRunTriggered(bool)
{
    // Only when the target still fits the state: the state may have changed since the menu
    // opened.
    if (m_ProxyTarget && (m_State == Busy) == (m_ProxyTarget == m_Stop))
        m_ProxyTarget->activate(QAction::Trigger);
}
