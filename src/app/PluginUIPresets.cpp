// Colour-list presets: the keep and drop lists saved to, and loaded from, a preset file chosen
// in a file dialog.

#include "app/PluginUIPresets.h"

#include "app/PluginUI.h"
#include "app/SettingsStore.h"
#include "app/base/AppVars.h"
#include "app/base/Locations.h"
#include "app/presets/PresetDocXML.h"
#include "core/base/StoredSetting.h"
#include "widgets/AskReplaceFile.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopedValueRollback>

namespace {

const char kLastUsedFolder[] = "LastUsedFolder";

QString standardSaveDialog(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    QFileDialog dialog(parent, caption, QFileInfo(start).absolutePath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets ".xml" in the dialog, which asks about replacing
    // the file so named: added afterwards, it would write over an existing preset unasked.
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    dialog.selectFile(start);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString standardOpenDialog(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
}

PresetFileDialog saveDialog = &standardSaveDialog;
PresetFileDialog openDialog = &standardOpenDialog;

// The path both dialogs start at: the last used folder (else the default one, made when
// missing) and the open document's name with ".xml" in place of its extension.
QString presetStartPath(const QString& documentName)
{
    QString folder = Tavno::StoredSetting::text(*SettingsStore(), QLatin1String(kLastUsedFolder), QString());
    if (folder.isEmpty()) {
        folder = defaultPresetFolder();
        QDir().mkpath(folder);
    }
    QString name = documentName.isEmpty() ? QStringLiteral("noname") : documentName;
    // A dot at the very start is part of the name, not an extension.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return folder + QLatin1Char('/') + name + QStringLiteral(".xml");
}

QString presetFilter()
{
    return QCoreApplication::translate("Mattecore", "Mattecore preset") + QStringLiteral(" (*.") +
           QStringLiteral("xml") + QLatin1Char(')');
}

// Blanks at both ends and trailing dots go; ".xml" (with this case) is added unless present.
QString presetSavePath(const QString& chosen)
{
    QString path = chosen.trimmed();
    while (path.endsWith(QLatin1Char('.')))
        path.chop(1);
    if (!path.endsWith(QLatin1String(".xml")))
        path += QStringLiteral(".xml");
    return path;
}

void rememberFolder(const QString& chosen)
{
    SettingsStore()->setValue(QLatin1String(kLastUsedFolder), QFileInfo(chosen).absolutePath());
}

// The window shows its disabled state before the file work blocks it.
void beginPresetWork(QWidget* window)
{
    window->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void endPresetWork(QWidget* window)
{
    QApplication::restoreOverrideCursor();
    window->setEnabled(true);
}

} // namespace

void setPresetFileDialogs(PresetFileDialog save, PresetFileDialog open)
{
    saveDialog = save ? save : &standardSaveDialog;
    openDialog = open ? open : &standardOpenDialog;
}

QString defaultPresetFolder()
{
    QString base = Tavno::Locations::currentUserAppDataFolder();
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + QStringLiteral("TAVNO/") + Tavno::AppVars::applicationName();
}

void PluginUI::my_btnSaveColors_clicked()
{
    QString chosen;
    QString target;
    {
        // The dialog serves events: a project opened there would replace the lists to be saved.
        const QScopedValueRollback<bool> opensHeld(m_OpensHeld, true);
        const QString caption = QCoreApplication::translate("Mattecore", "Save current preset as");
        chosen = saveDialog(this, caption, presetStartPath(currentFileName), presetFilter());
        if (chosen.isEmpty())
            return;
        target = presetSavePath(chosen);
        // The dialog asked about the name as chosen ("set."), not about the file written.
        if (target != chosen && QFileInfo::exists(target) && !Tavno::GUI::askReplaceFile(this, caption, target))
            return;
    }
    rememberFolder(chosen);
    beginPresetWork(this);
    const QStringList groups = {QStringLiteral("Drop Colors"), QStringLiteral("Keep Colors")};
    QList<QStringList> names;
    QList<QList<QVariant>> values;
    for (const bool keep : {false, true}) {
        QStringList groupNames;
        QList<QVariant> groupValues;
        getColorTree(groupNames, groupValues, keep);
        names.append(groupNames);
        values.append(groupValues);
    }
    bool reported = false;
    const bool saved = saveDocXML(target, groups, names, values, &reported);
    endPresetWork(this);
    // One message: the file's own reason where it has one, this one where it has not.
    if (!saved && !reported)
        QMessageBox::warning(this, QCoreApplication::translate("QObject", "Warning"),
                             QCoreApplication::translate("QObject", "Error during preset saving"), QMessageBox::Ok);
}

void PluginUI::my_btnLoadColors_clicked()
{
    const QString chosen = openDialog(this, QCoreApplication::translate("Mattecore", "Load preset from"),
                                      presetStartPath(currentFileName), presetFilter());
    if (chosen.isEmpty())
        return;
    rememberFolder(chosen);
    beginPresetWork(this);
    QStringList groups;
    QList<QStringList> names;
    QList<QList<QVariant>> values;
    bool reported = false;
    bool loaded = loadDocXML(chosen, groups, names, values, &reported);
    // Nothing is applied unless the whole file was read and every list it names fits; a
    // repeated group wins in file order.
    for (int i = 0; loaded && i < groups.size(); ++i)
        if (groups.at(i) == QLatin1String("Drop Colors") || groups.at(i) == QLatin1String("Keep Colors"))
            loaded = PluginUI::colourListFits(names.value(i), values.value(i));
    if (loaded) {
        for (int i = 0; i < groups.size(); ++i) {
            if (groups.at(i) == QLatin1String("Drop Colors"))
                setColorTree(names.value(i), values.value(i), false);
            else if (groups.at(i) == QLatin1String("Keep Colors"))
                setColorTree(names.value(i), values.value(i), true);
        }
    }
    endPresetWork(this);
    if (!loaded && !reported)
        QMessageBox::warning(this, QCoreApplication::translate("QObject", "Warning"),
                             QCoreApplication::translate("QObject", "Error during preset loading"), QMessageBox::Ok);
}
