#pragma once

#include "app/SettingsFiles.h"
#include "app/base/ShellServices.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTranslator>

class QComboBox;
class TMacPasteboard;

// The program's application object. Its construction starts the running program in a fixed
// order: log file and message handler, resource bundles, translators and the stored interface
// language, Qt's names of the program, the window icon. It owns the settings store (opened
// before Qt's names are set, with the same names), forwards file-open requests to the main
// window, shows message boxes for other components and announces language and style changes.
// Exactly one exists; the GUI thread uses it.
class TavnoApplication : public QApplication {
    Q_OBJECT

public:
    TavnoApplication(int& argc, char** argv);
    // An application without arguments.
    TavnoApplication();
    // Removes the translators and writes the settings store back.
    ~TavnoApplication() override;

    // The one settings store of the program (native format: $XDG_CONFIG_HOME/TAVNO/Mattecore.conf).
    QSettings& settings() { return m_Settings; }
    // The interface language in force; empty until the first switch.
    const QString& language() const { return m_CurrentLanguage; }
    // The offered language codes, separated by blanks.
    const QString& enabledLanguages() const { return m_EnabledLanguages; }
    // The command-line arguments, the program's path first, decoded as UTF-8.
    const QStringList& argumentList() const { return m_Arguments; }
    // What the start found wrong with the settings and the log, as sentences in the interface
    // language for the main window to show once; empty when all is well. The stored settings
    // found wrong and reset so far (by the start's check and by every reader since) are named in
    // one of them.
    QStringList startupNotices() const;

    // The offered languages from ":/translate/Translations/lang.txt" when it exists and is not
    // empty; otherwise the built-in list stays.
    void initEnabledLanguages();
    // Fills `box` with the offered languages (native names, codes as item data) and selects
    // the one in force, or the first.
    void fillLangList(QComboBox* box);
    // Loads ":/translate/Translations/<baseName>_<lang>.qm" into `translator`, which is
    // emptied when the file is missing.
    bool loadTranslator(QTranslator& translator, QString& lang, const QString& baseName);

    // Existing files of later file-open requests are posted to `target` (null: none).
    void postEventsOpenFileFromParams(QObject* target);
    QObject* fileOpenTarget() const { return m_FileOpenTarget; }

    // The application-wide clipboard, made on first use.
    TMacPasteboard* Clipboard() const;
    void setShowIconsInMenus(bool show);
    // Emits styleChanged(); the main window calls it on a style-change event.
    void emitStyleChanged();

    // An icon of the images prefix + "<n>x<n>.png" that exist, for n from 16 to 256.
    static QIcon multiResIcon(const QString& prefix);

    // Delivers the event; memory that runs out in a handler on this thread ends that handler's
    // work with a message (once per ten seconds), never the program.
    bool notify(QObject* receiver, QEvent* event) override;

signals:
    void languageChanged(const QString& code);
    void styleChanged();
    void quitting();

public slots:
    // Switches the interface language (see the .cpp for how a code is read). Requesting the
    // code in force, spelled the same, does nothing.
    void switchLanguage(const QString& code);
    // Emits quitting(), then ends the event loop.
    void quit();

    // A modal message box; the button that closed it is stored in *pRes when pRes is set.
    void show_dialog(const QString& title, const QString& msg, QMessageBox::StandardButtons buttons,
                     QMessageBox::Icon ico, int* pRes);
    void show_dialog(const QString& title, const QString& msg, QMessageBox::StandardButtons buttons,
                     QMessageBox::Icon ico);
    void show_dialog(const QString& title, const QString& msg, QMessageBox::StandardButtons buttons);
    void show_dialog(const QString& title, const QString& msg);

protected:
    bool event(QEvent* e) override;

private:
    void init(int argc, char** argv);

    QString m_EnabledLanguages;
    QTranslator m_AppTranslator;
    QTranslator m_LibTranslator;
    QTranslator m_QtTranslator;
    // Looked at before the store below opens its file.
    SettingsFiles::Found m_UnfitSettingsFiles;
    QSettings m_Settings;
    QString m_CurrentLanguage;
    QStringList m_Arguments;
    QStringList m_StartupNotices;
    // The settings found wrong and reset so far: the first names, and how many in all.
    mutable QStringList m_ResetNames;
    mutable int m_ResetCount = 0;
    QPointer<QObject> m_FileOpenTarget;
    mutable TMacPasteboard* m_Clipboard = nullptr;
    Tavno::ShellServices m_Shell;
};

// The application's clipboard; the application object must be a TavnoApplication.
TMacPasteboard* TavnoClipboard();
