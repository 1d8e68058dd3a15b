// File operations of the file dialog: new folder, rename, delete (asked first; what is left is
// named afterwards), hidden entries, and the views' context menu.

#include "filedialog/TavnoFileDialog.h"
#include "formats/FileFormatError.h"

#include "core/files/FileErrorText.h"

#include "filedialog/FileDialogListView.h"
#include "filedialog/FileDialogTreeView.h"
#include "filedialog/TavnoFileSystemModel.h"
#include "widgets/BreakableText.h"
#include "widgets/PlainMessageBox.h"

#include "ui_TavnoFileDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QToolButton>

namespace Tavno::Document::FileFormat {

namespace {

// The shown folder is changed here: entries are made, renamed and deleted through the file system
// model, so its views follow. Rename and delete are offered only where the parent folder's
// permissions let the user write, and they work on column 0 of a row, the name, whichever cell was
// hit. Deletion runs in four steps: collect the rows, ask, remove, then look at the disk for what
// stayed. The list view's index and selection are read whichever view is on screen, while editing
// opens in the current one.
constexpr int kListedNames = 10;

// Up to ten names, one a line, then how many more.
QString nameList(const QStringList& paths)
{
    QStringList names;
    for (int i = 0; i < paths.size() && i < kListedNames; ++i)
        names << Tavno::GUI::breakableText(QFileInfo(paths.at(i)).fileName());
    // Thirteen paths give ten names and then "and 3 more", so the box stays a readable height.
    if (paths.size() > kListedNames)
        names << FormatText("and %1 more").arg(paths.size() - kListedNames);
    return names.join(QLatin1Char('\n'));
}

} // namespace

// The dialog owns these actions as their parent. The first two are also added to the dialog, so
// they work without a menu; the others are kept in members for _q_showContextMenu to add.
void TavnoFileDialog::createMenuActions()
{
    auto* goHome = new QAction(this);
    goHome->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_H);
    connect(goHome, &QAction::triggered, this, &TavnoFileDialog::_q_goHome);
    addAction(goHome);

    auto* goToParent = new QAction(this);
    goToParent->setObjectName(QStringLiteral("qt_goto_parent_action"));
    connect(goToParent, &QAction::triggered, this, &TavnoFileDialog::_q_navigateToParent);
    addAction(goToParent);

    renameAction_ = new QAction(this);
    // Rename and delete start disabled and get their state from the folder's permissions each time
    // the context menu opens over an entry.
    renameAction_->setEnabled(false);
    renameAction_->setObjectName(QStringLiteral("qt_rename_action"));
    connect(renameAction_, &QAction::triggered, this, &TavnoFileDialog::_q_renameCurrent);

    deleteAction_ = new QAction(this);
    deleteAction_->setEnabled(false);
    deleteAction_->setObjectName(QStringLiteral("qt_delete_action"));
    connect(deleteAction_, &QAction::triggered, this, &TavnoFileDialog::_q_deleteCurrent);

    showHiddenAction_ = new QAction(this);
    showHiddenAction_->setObjectName(QStringLiteral("qt_show_hidden_action"));
    showHiddenAction_->setCheckable(true);
    connect(showHiddenAction_, &QAction::triggered, this, &TavnoFileDialog::_q_showHidden);

    newFolderAction_ = new QAction(this);
    newFolderAction_->setObjectName(QStringLiteral("qt_new_folder_action"));
    connect(newFolderAction_, &QAction::triggered, this, &TavnoFileDialog::_q_createDirectory);
}

void TavnoFileDialog::_q_showContextMenu(const QPoint& position)
{
    QAbstractItemView* view = currentView();
    QModelIndex index = view->indexAt(position);
    // A click in the details view can land on any column; the name column stands for the row. An
    // invalid index stays invalid here, and the menu then leaves out rename and delete.
    index = index.sibling(index.row(), 0);
    QMenu menu(view);
    if (index.isValid()) {
        // Renaming or deleting changes the folder that holds the entry, so the parent's
        // permissions decide, not the entry's own.
        const int parentPermissions = index.parent().data(TavnoFileSystemModel::FilePermissionsRole).toInt();
        const bool writable = parentPermissions & QFile::WriteUser;
        renameAction_->setEnabled(writable);
        deleteAction_->setEnabled(writable);
        menu.addAction(renameAction_);
        menu.addAction(deleteAction_);
        menu.addSeparator();
    }
    menu.addAction(showHiddenAction_);
    // The menu mirrors the button: hidden with it, and greyed with it.
    if (ui_->newFolderButton->isVisible()) {
        newFolderAction_->setEnabled(ui_->newFolderButton->isEnabled());
        menu.addAction(newFolderAction_);
    }
    // exec() returns only once the menu closes, so the menu can live on the stack. It does not own
    // the actions added to it, so they outlive it.
    menu.exec(view->viewport()->mapToGlobal(position));
}

void TavnoFileDialog::_q_createDirectory()
{
    ui_->listView->selectionModel()->clearSelection();
    // No blank before the number: "New Folder2".
    const QString base = QCoreApplication::translate("QFileDialog", "New Folder");
    QString name = base;
    const QString prefix = directory().absolutePath() + QDir::separator();
    // Counting starts at 2 because the plain name is the first: with "New Folder" and "New
    // Folder2" present, the loop stops at "New Folder3".
    for (int i = 2; QFile::exists(prefix + name); ++i)
        name = base + QString::number(i);
    // Making the folder through the model gives back its index at once, which the selection and
    // the editor below need.
    const QModelIndex index = model_->mkdir(ui_->listView->rootIndex(), name);
    if (!index.isValid()) {
        Tavno::GUI::plainMessageBox(this, QMessageBox::Warning, windowTitle(),
                                    FormatText("Could not create the folder \"%1\": %2")
                                        .arg(name, Tavno::Files::SystemErrorText(model_->lastError())));
        return;
    }
    QItemSelectionModel* selection = ui_->listView->selectionModel();
    if (!selection->isSelected(index))
        selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ui_->treeView->setCurrentIndex(index);
    // The name opens for editing straight away, so the numbered name is only a proposal.
    currentView()->edit(index);
}

void TavnoFileDialog::_q_renameCurrent()
{
    QModelIndex index = ui_->listView->currentIndex();
    index = index.sibling(index.row(), 0);
    currentView()->edit(index);
}

void TavnoFileDialog::_q_renameFailed(const QString& path, const QString& oldName, const QString& newName, int error)
{
    Q_UNUSED(path);
    // The names go in with one arg() call: with chained calls, a "%2" inside a file name would be
    // taken for a place to fill.
    Tavno::GUI::plainMessageBox(this, QMessageBox::Warning, windowTitle(),
                                FormatText("Could not rename \"%1\" to \"%2\": %3")
                                    .arg(Tavno::GUI::breakableText(oldName), Tavno::GUI::breakableText(newName),
                                         Tavno::Files::SystemErrorText(error)));
}

bool TavnoFileDialog::removeDirectory(const QString& path)
{
    // The path is looked up in the model again, so the caller needs no index that has survived
    // earlier removals.
    return model_->remove(model_->index(path));
}

bool TavnoFileDialog::confirmRemoval(const QStringList& paths)
{
    bool folders = false;
    // isDir() follows symbolic links, so a link to a folder is ruled out by hand: the sentence
    // about the contents is for real folders only.
    for (const QString& path : paths)
        folders |= QFileInfo(path).isDir() && !QFileInfo(path).isSymLink();
    // One path is named in the question itself; more are counted and listed by nameList. The
    // caller makes sure that there is at least one.
    QString question = paths.size() == 1
                           ? FormatText("Do you want to delete \"%1\" for good?")
                                 .arg(Tavno::GUI::breakableText(QFileInfo(paths.first()).fileName()))
                           : FormatText("Do you want to delete these %1 items for good?").arg(paths.size()) +
                                 QLatin1Char('\n') + nameList(paths);
    if (folders)
        question += QLatin1Char('\n') + FormatText("A folder goes with everything in it.");
    // No is the default button, and any answer but Yes counts as a refusal.
    return Tavno::GUI::plainMessageBox(this, QMessageBox::Question, windowTitle(), question,
                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void TavnoFileDialog::reportLeftovers(const QStringList& paths, int error)
{
    QStringList left;
    // The disk is asked rather than the results of the removals. exists() is false for a link
    // whose target is gone, so isSymLink() is needed to notice that such a link is still there.
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink())
            left << path;
    }
    if (left.isEmpty())
        return;
    const QString heading = error ? FormatText("These could not be deleted (%1):").arg(Tavno::Files::SystemErrorText(error))
                                  : FormatText("These could not be deleted:");
    Tavno::GUI::plainMessageBox(this, QMessageBox::Warning, windowTitle(),
                                heading + QLatin1Char('\n') + nameList(left));
}

void TavnoFileDialog::_q_deleteCurrent()
{
    if (model_->isReadOnly())
        return;
    // One index for each selected row; the loop below walks them backwards.
    const QModelIndexList rows = ui_->listView->selectionModel()->selectedRows();
    // What would go, in the order of the removal (last selected row first), up to the first
    // entry whose folder the user cannot write.
    QList<QPersistentModelIndex> doomed;
    QStringList paths;
    for (int i = rows.size() - 1; i >= 0; --i) {
        QModelIndex index = rows.at(i);
        // The shown folder itself is never removed from within its own view.
        if (index == ui_->listView->rootIndex())
            continue;
        index = index.sibling(index.row(), 0);
        if (!index.isValid())
            continue;
        const int parentPermissions = index.parent().data(TavnoFileSystemModel::FilePermissionsRole).toInt();
        if (!(parentPermissions & QFile::WriteUser))
            break;
        // Removing one row can shift or drop others, so the indexes are persistent. The paths are
        // kept beside them, entry for entry, because an index whose row is gone can no longer tell
        // its path.
        doomed << index;
        paths << index.data(TavnoFileSystemModel::FilePathRole).toString();
    }
    if (doomed.isEmpty() || !confirmRemoval(paths))
        return;
    int error = 0;
    for (int i = 0; i < doomed.size(); ++i) {
        const QPersistentModelIndex& index = doomed.at(i);
        // The row may have left the model since the question was asked, for instance when another
        // program deleted the file.
        if (!index.isValid())
            continue;
        if (model_->isDir(index))
            removeDirectory(paths.at(i));
        else
            model_->remove(index);
        // The reason of the first entry that stayed.
        const QFileInfo info(paths.at(i));
        // Checked right after each removal, before the next one can replace the model's last
        // error. Once set, the error is kept.
        if (!error && (info.exists() || info.isSymLink()))
            error = model_->lastError();
    }
    // All the paths are passed, also those that went; reportLeftovers sorts them out and stays
    // silent if none is left.
    reportLeftovers(paths, error);
}

void TavnoFileDialog::_q_showHidden()
{
    QDir::Filters filters = model_->filter();
    // The action has already switched its check mark when triggered arrives, so isChecked() is the
    // new state. The other filter bits are kept.
    if (showHiddenAction_->isChecked())
        filters |= QDir::Hidden;
    else
        filters &= ~QDir::Hidden;
    setFilter(filters);
}

} // namespace Tavno::Document::FileFormat
