/*
 * Lets the user pick existing files to open, through one of two windows. The constructor settles
 * which window is used, where it starts and which type filters it offers; exec() then shows it and
 * fills files with absolute paths. A non-null dialog_ means the program's shared window, which
 * exec() sets up afresh on each run, and a null one means the platform's static QFileDialog calls.
 * Whenever exec() returns false, files is empty.
 */
#include "filedialog/LoadFileDialog.h"
#include "formats/registry/FormatFilterText.h"
#include "formats/FileFormatError.h"

#include "filedialog/FileDialogFactory.h"
#include "filedialog/TavnoFileDialog.h"
#include "formats/FileFormatBase.h"
#include "formats/registry/FileFormatManager.h"
#include "widgets/WindowHelpers.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QToolButton>

namespace Tavno::Document::FileFormat {

LoadFileDialog::LoadFileDialog(QWidget* parent, const FileFormatManager* registry, const QString& path,
                               bool singleFile)
    : QObject(nullptr), parent_(parent), registry_(registry), singleFile_(singleFile)
{
    useSystemDialog_ = UseSystemFileDialog();
    // From here on dialog_ alone decides the branch; while it is null, the platform's dialog is
    // used.
    if (!useSystemDialog_)
        dialog_ = GetFileDialog(parent, nullptr);
    if (dialog_)
        Tavno::GUI::fixWindowIcon(dialog_);

    if (path.isEmpty()) {
        directory_ = StartFolder(QString());
    } else {
        const QFileInfo info(path);
        directory_ = info.absolutePath();
        // A path whose folder is gone falls back to the default start folder, and its file name is
        // dropped with it.
        if (!QFileInfo(directory_).isDir()) {
            directory_ = StartFolder(QString());
        } else if (!info.exists()) {
            // Only a file that is there can be opened: a proposed name that is not (a project
            // named after the open image) would stand in the edit with Open greyed.
        } else if (dialog_) {
            // The shared window takes folder and name apart: an existing /pics/cat.png gives
            // directory_ /pics and selectName_ cat.png.
            selectName_ = info.fileName();
        } else {
            // The static QFileDialog calls have no separate argument for a name; given a full file
            // path as the directory, they open its folder with that file selected.
            directory_ = info.absoluteFilePath();
        }
    }

    QStringList formatFilters;
    QString patterns;
    int formats = 0;
    if (registry_) {
        for (const FileFormatBase* format : registry_->Formats()) {
            ++formats;
            const QString filter = QString::fromLatin1(format->SupportedExtensions());
            const int open = filter.indexOf(QLatin1Char('('));
            if (open < 0)
                continue;
            formatFilters << filter;
            const int close = filter.indexOf(QLatin1Char(')'));
            if (!patterns.isEmpty())
                patterns += QLatin1Char(' ');
            // Collects the bare patterns for the combined entry. For "PNG (*.png)", open is 4 and
            // close is 10, so 5 characters from index 5 give "*.png". Without a closing bracket
            // the length -1 takes the rest of the string.
            patterns += filter.mid(open + 1, close > open ? close - open - 1 : -1);
        }
    }
    QStringList all;
    // With a single format the combined entry would only repeat that format's own filter.
    if (formats >= 2)
        all << FormatText("Image types") + QStringLiteral(" (") + patterns + QLatin1Char(')');
    all << formatFilters;
    all << FormatText("All files (*)");
    if (dialog_) {
        // Kept as a list and applied in exec(), since another user of the shared window may
        // replace its filters in between.
        nameFilters_ = all;
        connect(dialog_, &QDialog::finished, this, &LoadFileDialog::OnFinished);
    } else {
        // The platform dialog only shows the list: it gets the names in the language in force.
        QStringList shown;
        for (const QString& filter : all)
            shown << FormatFilterText(filter);
        filterText_ = shown.join(QStringLiteral(";;"));
    }
}

// The shared window is not deleted here; QObject's destructor drops the connection from its
// finished signal.
LoadFileDialog::~LoadFileDialog() = default;

bool LoadFileDialog::exec()
{
    // Results of an earlier run must not survive a cancelled one.
    files.clear();
    if (dialog_) {
        // A save run leaves its own accept mode, options button and attention state on the shared
        // window, so all of them are set again before each open.
        dialog_->OnAttention(0);
        dialog_->setAcceptMode(QFileDialog::AcceptOpen);
        dialog_->buttonOptions()->hide();
        dialog_->buttonOptions()->setText(FormatText("Show Options"));
        dialog_->setDirectory(directory_);
        dialog_->setNameFilters(nameFilters_);
        // The window is shared: a name from an earlier run must not stay preselected.
        if (selectName_.isEmpty())
            dialog_->lineEdit()->clear();
        dialog_->selectFile(selectName_);
        dialog_->setFileMode(singleFile_ ? QFileDialog::ExistingFile : QFileDialog::ExistingFiles);
        const bool accepted = dialog_->exec() == QDialog::Accepted;
        // Escape in a view hides the window without finishing it.
        dialog_->iconProvider()->SetEnableJobContext(false);
        if (!accepted)
            return false;
        files = dialog_->selectedFiles();
        // An accepted window can still yield no usable name; in single-file mode that counts as a
        // cancel, and the list is emptied so no blank entry reaches fileNames().
        if (singleFile_ && (files.isEmpty() || files.first().isEmpty())) {
            files.clear();
            return false;
        }
        if (files.isEmpty())
            return false;
    } else if (singleFile_) {
        // (The sheet the design asks to avoid exists only on macOS.)
        const QString name =
            QFileDialog::getOpenFileName(parent_, FormatText("Select file to open"), directory_, filterText_);
        if (name.isEmpty())
            return false;
        files << name;
    } else {
        files = QFileDialog::getOpenFileNames(parent_, FormatText("Select one or more files to open"), directory_,
                                              filterText_);
        if (files.isEmpty())
            return false;
    }
    // Both windows end here, so callers get absolute paths whichever one was used.
    for (QString& file : files)
        file = QFileInfo(file).absoluteFilePath();
    return true;
}

void LoadFileDialog::OnFinished(int)
{
    // Covers the endings that emit finished; exec() makes the same call after the window returns,
    // which also covers a window that was merely hidden.
    if (dialog_)
        dialog_->iconProvider()->SetEnableJobContext(false);
}

} // namespace Tavno::Document::FileFormat
