#include "app/shell/ActionSet.h"

#include "app/shell/ActionWrapper.h"
#include "app/shell/MacMenuStrings.h"
#include "app/shell/TActionSet.h"
#include "app/shell/TavnoApplication.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace Tavno {

namespace {

ActionWrapper* makeAction(const QString& text, QObject* parent)
{
    auto* action = new ActionWrapper(text, parent);
    action->setIconVisibleInMenu(false);
    return action;
}

} // namespace

ActionSet::ActionSet(QWidget* parent, bool applyMode) : QObject(nullptr), m_Parent(parent), m_ApplyMode(applyMode)
{
    if (auto* application = qobject_cast<TavnoApplication*>(QCoreApplication::instance()))
        connect(application, &TavnoApplication::languageChanged, this, &ActionSet::OnLanguageChanged);
}

ActionSet::~ActionSet()
{
    delete m_MenuBar;
}

void ActionSet::initActions()
{
    if (m_ApplyMode) {
        m_Apply = makeAction(MacMenuStrings::Apply(), this);
        m_Apply->setShortcut(QKeySequence::Save);
    } else {
        m_Open = makeAction(MacMenuStrings::Open(), this);
        m_Open->setShortcut(QKeySequence::Open);
        m_Save = makeAction(MacMenuStrings::Save(), this);
        m_Save->setShortcut(QKeySequence::Save);
        m_Print = makeAction(MacMenuStrings::Print(), this);
        m_Print->setShortcut(QKeySequence::Print);
    }
    m_MenuRun = makeAction(MacMenuStrings::Run(), this);
    m_Run = makeAction(MacMenuStrings::Run(), this);
    m_Run->setCheckable(true);
    m_Run->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_R));
    m_Help = makeAction(MacMenuStrings::Help_item(), this);
    m_Help->setShortcut(QKeySequence::HelpContents);
    m_Site = makeAction(MacMenuStrings::Site(), this);
    m_About = makeAction(MacMenuStrings::About(), this);
    m_About->setMenuRole(QAction::AboutRole);
    m_Preferences = makeAction(MacMenuStrings::Preferences(), this);
    m_Stop = makeAction(MacMenuStrings::Cancel(), this);
    m_Stop->setEnabled(false);
    m_Stop->setVisible(false);
    connect(m_Help, &QAction::triggered, this, &ActionSet::showHelp);
    connect(m_About, &QAction::triggered, this, &ActionSet::showAbout);
    connect(m_Site, &QAction::triggered, this, &ActionSet::visitSite);
    // Parentless, as the application menu bar of every window on macOS; owned here.
    m_MenuBar = new QMenuBar(nullptr);
    createMenus();
}

void ActionSet::createBaseMenu()
{
    m_HelpMenu = m_MenuBar->addMenu(MacMenuStrings::Help_menu());
    m_Quit = m_HelpMenu->addAction(MacMenuStrings::Quit());
    m_Quit->setMenuRole(QAction::QuitRole);
    connect(m_Quit, &QAction::triggered, this, &ActionSet::quitTriggered);
    m_PreferencesEntry = m_HelpMenu->addAction(MacMenuStrings::Preferences());
    m_PreferencesEntry->setMenuRole(QAction::PreferencesRole);
    connect(m_PreferencesEntry, &QAction::triggered, this, &ActionSet::optionsTriggered);
    m_HelpMenu->addAction(m_Help);
    m_HelpMenu->addAction(m_Site);
    m_HelpMenu->addAction(m_About);
    m_About->setMenuRole(QAction::AboutRole);
}

std::vector<ActionWrapper*> ActionSet::actions() const
{
    std::vector<ActionWrapper*> all;
    for (ActionWrapper* a : {m_Apply, m_Open, m_Save, m_Print, m_MenuRun, m_Run, m_Help, m_Site, m_About,
                             m_Preferences, m_Stop})
        if (a)
            all.push_back(a);
    return all;
}

void ActionSet::setMenuState(bool busy, bool)
{
    if (!m_Stop)
        return;
    const std::vector<ActionWrapper*> all = actions();
    if (busy) {
        for (ActionWrapper* a : all) {
            a->SaveState();
            if (a != m_Stop)
                a->QAction::setEnabled(false);
        }
        m_Run->QAction::setVisible(false);
        m_MenuRun->QAction::setVisible(true);
        m_Stop->QAction::setVisible(true);
        // Shown first: showing an action in Qt enables it again.
        m_MenuRun->QAction::setEnabled(false);
        m_Stop->QAction::setEnabled(true);
        return;
    }
    for (ActionWrapper* a : all)
        a->Restore();
    m_MenuRun->QAction::setVisible(false);
    m_Stop->QAction::setVisible(false);
}

void ActionSet::setRunMode(bool busy)
{
    setMenuState(busy, false);
}

void ActionSet::setMenuEnabled(bool enabled)
{
    setMenuState(!enabled, true);
}

void ActionSet::translateMenu()
{
    if (m_HelpMenu)
        m_HelpMenu->setTitle(MacMenuStrings::Help_menu());
    const std::pair<ActionWrapper*, QString> texts[] = {
        {m_Apply, MacMenuStrings::Apply()},         {m_Open, MacMenuStrings::Open()},
        {m_Save, MacMenuStrings::Save()},           {m_Print, MacMenuStrings::Print()},
        {m_MenuRun, MacMenuStrings::Run()},         {m_Run, MacMenuStrings::Run()},
        {m_Help, MacMenuStrings::Help_item()},      {m_Site, MacMenuStrings::Site()},
        {m_About, MacMenuStrings::About()},         {m_Preferences, MacMenuStrings::Preferences()},
        {m_Stop, MacMenuStrings::Cancel()}};
    for (const auto& t : texts)
        if (t.first)
            t.first->setText(t.second);
    if (m_Quit)
        m_Quit->setText(MacMenuStrings::Quit());
    if (m_PreferencesEntry)
        m_PreferencesEntry->setText(MacMenuStrings::Preferences());
}

void ActionSet::OnLanguageChanged(const QString&)
{
    translateMenu();
}

bool ActionSet::sheetIsActive()
{
    const QWidget* active = QApplication::activeWindow();
    return active && (active->windowFlags() & Qt::Sheet) == Qt::Sheet;
}

void ActionSet::showHelp()
{
    TActionSet::openHelpPage();
}

void ActionSet::visitSite()
{
    TActionSet::openMakerSite();
}

void ActionSet::showAbout()
{
    if (sheetIsActive())
        return;
    TActionSet::showAboutBox(m_Parent.data());
}

void ActionSet::optionsTriggered()
{
    if (sheetIsActive() || !m_Preferences)
        return;
    if (m_Preferences->isEnabled())
        m_Preferences->activate(QAction::Trigger);
}

void ActionSet::quitTriggered()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->close();
    }
}

} // namespace Tavno
