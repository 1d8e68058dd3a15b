#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace Tavno {

class ActionWrapper;

// A general form of the application's action set, for a host with an apply mode (one apply
// action in place of open, save and print): the standard actions, a menu bar and its Help
// menu, the busy state and the retranslation. A concrete set adds its own menus in
// createMenus. Not parented: the owner deletes it, and it deletes its menu bar. GUI thread.
class ActionSet : public QObject {
    Q_OBJECT

public:
    // Keeps both; retranslates on the application's language change.
    ActionSet(QWidget* parent, bool applyMode);
    ~ActionSet() override;

    // Creates the actions and the menu bar, then the concrete set's menus.
    virtual void initActions();
    // The Help menu: quit, preferences, help, web site and about.
    virtual void createBaseMenu();
    // With busy, saves every action's state and disables all but the stop action, which ends
    // enabled; the checkable run action is hidden, the menu's run action and the stop action
    // are shown only while busy. Without busy, every saved state comes back. The second flag
    // tells a switch of the whole menu (setMenuEnabled) from a run (setRunMode).
    virtual void setMenuState(bool busy, bool menuSwitch);
    virtual void translateMenu();
    // setRunMode(busy) and setMenuEnabled(!busy).
    void setMenuEnabled(bool enabled);

    bool applyMode() const { return m_ApplyMode; }
    QWidget* parentWidget() const { return m_Parent; }
    QMenuBar* menuBar() const { return m_MenuBar; }
    QMenu* helpMenu() const { return m_HelpMenu; }
    ActionWrapper* applyAction() const { return m_Apply; }
    ActionWrapper* openAction() const { return m_Open; }
    ActionWrapper* saveAction() const { return m_Save; }
    ActionWrapper* printAction() const { return m_Print; }
    ActionWrapper* menuRunAction() const { return m_MenuRun; }
    ActionWrapper* runAction() const { return m_Run; }
    ActionWrapper* helpAction() const { return m_Help; }
    ActionWrapper* siteAction() const { return m_Site; }
    ActionWrapper* aboutAction() const { return m_About; }
    ActionWrapper* preferencesAction() const { return m_Preferences; }
    ActionWrapper* stopAction() const { return m_Stop; }
    QAction* quitEntry() const { return m_Quit; }
    QAction* preferencesEntry() const { return m_PreferencesEntry; }

public slots:
    void setRunMode(bool busy);
    void showHelp();
    // Nothing while the active window is a sheet.
    virtual void showAbout();
    // Every top-level widget closes, none deleted by it.
    void quitTriggered();
    void visitSite();
    // Nothing while the active window is a sheet; else the preferences action when enabled.
    void optionsTriggered();
    void OnLanguageChanged(const QString& code);

protected:
    // The concrete set's own menus on the menu bar, called at the end of initActions.
    virtual void createMenus() = 0;
    // Every action the set made, for the busy state.
    std::vector<ActionWrapper*> actions() const;

private:
    static bool sheetIsActive();

    QPointer<QWidget> m_Parent;
    bool m_ApplyMode = false;
    QMenuBar* m_MenuBar = nullptr;
    QMenu* m_HelpMenu = nullptr;
    ActionWrapper* m_Apply = nullptr;
    ActionWrapper* m_Open = nullptr;
    ActionWrapper* m_Save = nullptr;
    ActionWrapper* m_Print = nullptr;
    ActionWrapper* m_MenuRun = nullptr;
    ActionWrapper* m_Run = nullptr;
    ActionWrapper* m_Help = nullptr;
    ActionWrapper* m_Site = nullptr;
    ActionWrapper* m_About = nullptr;
    ActionWrapper* m_Preferences = nullptr;
    ActionWrapper* m_Stop = nullptr;
    QAction* m_Quit = nullptr;
    QAction* m_PreferencesEntry = nullptr;
};

} // namespace Tavno
