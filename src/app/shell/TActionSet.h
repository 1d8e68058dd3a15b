#pragma once

#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QWidget;
class TActionWrapper;

// The application menu (File, Run, Help) and the actions the main window shares with its tool
// buttons. The main window makes one with itself as parent, binds the actions to its own
// slots and switches the set between idle and busy while a load, save or run goes on. Every
// text comes from Tavno::MacMenuStrings and is retranslated on a language change. The menu bar
// goes on the main window when the parent is a QMainWindow. GUI thread only.
class TActionSet : public QObject {
    Q_OBJECT

public:
    enum EMenuState {
        Normal = 0,  // everything usable
        Busy = 1,    // a load, save or run is in progress and can be stopped
        Blocked = 2, // everything, stop included, disabled
    };

    explicit TActionSet(QWidget* parent);
    ~TActionSet() override;

    TActionWrapper* fileLoadAction() const { return m_Open; }
    TActionWrapper* fileSaveAction() const { return m_Save; }
    TActionWrapper* printAction() const { return m_Print; }
    // Always null: the program has no apply mode.
    TActionWrapper* applyAction() const { return m_Apply; }
    TActionWrapper* stopAction() const { return m_Stop; }
    TActionWrapper* showHelpAction() const { return m_Help; }
    TActionWrapper* visitSiteAction() const { return m_Site; }
    TActionWrapper* showAboutAction() const { return m_About; }
    TActionWrapper* showOptionsAction() const { return m_Options; }
    TActionWrapper* runAction() const { return m_Run; }
    TActionWrapper* productWebPageAction() const { return m_ProductPage; }
    EMenuState menuState() const { return m_State; }
    QMenuBar* menuBar() const { return m_MenuBar; }

    // Saves the actions' states when turning busy or blocked and gives them back on Normal.
    void setMenuState(EMenuState state);

    // The help page: <resourceFolder>/help/index.html, with one separator between them.
    static QString helpPagePath(const QString& resourceFolder);
    // The program's resource folder: the executable's folder.
    static QString resourceFolder();
    // The pages of the Help menu.
    static void openHelpPage();
    static void openMakerSite();
    // The about box over the window, modal, with the window out of the application's event
    // filters meanwhile.
    static void showAboutBox(QWidget* window);

private slots:
    void showHelp();
    void visitSite();
    void openProductWebPage();
    void showAbout();
    void OnLanguageChanged(const QString& code);
    void OnQuitTriggered();
    void OnShowOptionsTriggered();
    void OnMenuAboutToShow();
    void OnProxyRunTriggered(bool checked);

private:
    QMenu* fetchRecentFilesMenu() const;
    void showProxyText();

    QPointer<QWidget> m_Parent;
    TActionWrapper* m_Open = nullptr;
    TActionWrapper* m_Save = nullptr;
    TActionWrapper* m_Print = nullptr;
    TActionWrapper* m_Apply = nullptr;
    TActionWrapper* m_Stop = nullptr;
    TActionWrapper* m_Help = nullptr;
    TActionWrapper* m_Site = nullptr;
    TActionWrapper* m_About = nullptr;
    TActionWrapper* m_Options = nullptr;
    TActionWrapper* m_Run = nullptr;
    TActionWrapper* m_ProductPage = nullptr;
    QAction* m_ProxyTarget = nullptr;
    QAction* m_RunProxy = nullptr;
    QAction* m_Quit = nullptr;
    QAction* m_OptionsProxy = nullptr;
    // The main window takes the menu bar over; the guard notices when it deletes it.
    QPointer<QMenuBar> m_MenuBar;
    QMenu* m_FileMenu = nullptr;
    QMenu* m_HelpMenu = nullptr;
    QPointer<QMenu> m_RecentMenu;
    QMenu* m_RunMenu = nullptr;
    EMenuState m_State = Normal;
};
