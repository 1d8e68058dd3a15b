#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

class QLabel;
class QMenu;
class QScrollArea;
class TActionSet;

// The main window as far as start-up and the application menu need it: it owns the action set
// (with the menu bar), opens the files that file-open events name, shows the opened image and
// keeps the recently used files. The masking workflow is not part of it yet.
class PluginUI : public QMainWindow {
    Q_OBJECT

public:
    // The two further pointers are ignored (the main function passes null).
    PluginUI(QWidget* parent, void* reserved1 = nullptr, void* reserved2 = nullptr);
    ~PluginUI() override;

    TActionSet* actionSet() const { return m_Actions; }
    // The menu of recently used files (projectsOnly: only the native documents among them),
    // owned by the window. The same object while the settings "recentFiles" (newest last) and
    // "recentCount" (default 10) are unchanged; refilled otherwise, newest first. Disabled
    // when empty. Never null.
    QMenu* recentFilesMenu(bool projectsOnly);
    // Opens a file and shows it; false, with a note in the status bar, when it cannot be read.
    bool loadImage(const QString& fileName, bool asProject);
    QString currentFile() const { return m_CurrentFile; }

signals:
    // A file was opened and is shown.
    void fileOpened(const QString& fileName);

protected:
    // A file-open event with a file name opens that file.
    bool event(QEvent* e) override;

private slots:
    void OnOpen();
    void OnRun();
    void OnStop();
    void OnRecentFileTriggered();

private:
    void rememberRecentFile(const QString& fileName);
    void setDocumentActionsEnabled(bool enabled);

    TActionSet* m_Actions = nullptr;
    QScrollArea* m_Scroll = nullptr;
    QLabel* m_View = nullptr;
    QString m_CurrentFile;
    struct RecentMenu {
        QMenu* menu = nullptr;
        QStringList builtFrom;
        int builtCount = -1;
    };
    RecentMenu m_Recent[2];
};
