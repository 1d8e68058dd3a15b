/*
 * Creates the load and save dialogs and hands out the one file dialog window they can share.
 * initFileDialog registers the two creating functions, so callers can obtain dialogs through the
 * interfaces alone. The shared window is built on first request and reused while it lives.
 */
#include "filedialog/FileDialogFactory.h"

#include "app/base/AppVars.h"
#include "app/base/Locations.h"
#include "core/base/StoredSetting.h"
#include "filedialog/LoadFileDialog.h"
#include "filedialog/SaveFileDialog.h"
#include "filedialog/TavnoFileDialog.h"
#include "formats/FormatUiHooks.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>

namespace Tavno::Document::FileFormat {

namespace {

// Guarded: the window goes with its parent.
QPointer<TavnoFileDialog>& sharedDialog()
{
    static QPointer<TavnoFileDialog> dialog;
    return dialog;
}

ILoadFileDialog* makeLoadDialog(QWidget* parent, const FileFormatManager* manager, const QString& folder, bool single)
{
    return new LoadFileDialog(parent, manager, folder, single);
}

ISaveFileDialog* makeSaveDialog(const SaveDialogRequest& request)
{
    return new SaveFileDialog(request);
}

} // namespace

TavnoFileDialog* GetFileDialog(QWidget* parent, SaveFileDialog* owner)
{
    QPointer<TavnoFileDialog>& dialog = sharedDialog();
    // The QPointer turns null when the window is destroyed, so the next call builds a new one. The
    // parent matters only then; an existing window keeps the one it has.
    if (!dialog)
        dialog = new TavnoFileDialog(parent, QString(), QString());
    // Set on every call, so the latest caller replaces the previous owner, also when it passes
    // null.
    dialog->owner = owner;
    return dialog.data();
}

bool UseSystemFileDialog()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, Tavno::AppVars::companyName(), QString());
    return Tavno::StoredSetting::boolean(store, QStringLiteral("SystemFileDialog"), false);
}

QString StartFolder(const QString& folder)
{
    // The first existing folder wins. An empty string, a missing path or a plain file is passed
    // over, and the root folder remains as the last resort.
    for (const QString& candidate : {folder, Tavno::Locations::userDocumentsFolder(), QDir::homePath()})
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir())
            return candidate;
    return QDir::rootPath();
}

void initFileDialog()
{
    SetFileDialogFactories(&makeLoadDialog, &makeSaveDialog);
}

} // namespace Tavno::Document::FileFormat
