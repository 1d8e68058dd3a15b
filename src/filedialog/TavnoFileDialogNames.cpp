// Names, filters and acceptance in the file dialog: name filters and the type combo, typed
// names, the edit and the selection in step, the accept button and accept() per file mode.

#include "filedialog/TavnoFileDialog.h"
#include "formats/FileFormatError.h"

#include "filedialog/FileDialogFilters.h"
#include "filedialog/FileDialogLineEdit.h"
#include "filedialog/FileDialogListView.h"
#include "filedialog/SaveFileDialog.h"
#include "filedialog/TavnoFileSystemModel.h"
#include "formats/registry/FormatFilterText.h"
#include "widgets/AskReplaceFile.h"
#include "widgets/PlainMessageBox.h"

#include "ui_TavnoFileDialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionMenuItem>

#include <unistd.h>

#include <algorithm>

namespace Tavno::Document::FileFormat {

namespace {

// The file-name field, the selected rows and the type list are turned here into the files that the
// dialog returns. A selected row counts before typed text, and typed text before the shown folder;
// selectedFiles applies that order for both the accept button and accept(). Typing moves the
// selection, and selecting fills the field, but only while the field lacks the focus, so the two
// do not overwrite each other. The type list and nameFilters_ run in parallel by position, and a
// change of type can also change the extension of a name to be saved.
bool startsLikeNetworkPath(const QString& text)
{
    return text.startsWith(QLatin1String("//")) || text.startsWith(QLatin1Char('\\'));
}

} // namespace

void TavnoFileDialog::setNameFilters(const QStringList& filters)
{
    // A copy: the options setter passes the list itself.
    const QStringList given = filters;
    nameFilters_.clear();
    // Whitespace is normalised here because selectNameFilter simplifies its argument before
    // comparing the two.
    for (const QString& filter : given)
        nameFilters_ << filter.simplified();
    ui_->fileTypeCombo->clear();
    // With no filters the list stays empty, and the model keeps the patterns it had.
    if (nameFilters_.isEmpty())
        return;
    for (const QString& filter : nameFilters_)
        ui_->fileTypeCombo->addItem(shownNameFilter(filter));
    fitTypeListWidth();
    // The first filter takes effect at once, without filterSelected being emitted.
    _q_useNameFilter(0);
}

QString TavnoFileDialog::shownNameFilter(const QString& filter) const
{
    // The list shows the format's name in the language in force; the filter stays the key.
    const QString shown = FormatFilterText(filter);
    // value(0) gives an empty text if stripping leaves nothing, where first() would need an entry.
    return testOption(QFileDialog::HideNameFilterDetails) ? qt_strip_filters({shown}).value(0) : shown;
}

void TavnoFileDialog::retranslateNameFilters()
{
    // Only the texts change. The positions and the chosen entry stay, so no filter has to be
    // applied again.
    for (int i = 0; i < nameFilters_.size() && i < ui_->fileTypeCombo->count(); ++i)
        ui_->fileTypeCombo->setItemText(i, shownNameFilter(nameFilters_.at(i)));
    fitTypeListWidth();
}

void TavnoFileDialog::fitTypeListWidth()
{
    // The box makes its popup as wide as its own texts need, but the popup draws each entry as
    // a menu item, after a check column: the longest (all image types) lost its end. The
    // popup is widened to what the style's menu item needs for it, within the screen.
    QComboBox* box = ui_->fileTypeCombo;
    // The style gives the box its font when it polishes it.
    box->ensurePolished();
    QAbstractItemView* view = box->view();
    QStyleOptionMenuItem item;
    item.initFrom(box);
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    item.menuHasCheckableItems = true;
    // A view without an icon size of its own gets a square of the style's small icon size.
    const QSize icon = view->iconSize().isValid()
                           ? view->iconSize()
                           : QSize(1, 1) * view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    item.maxIconWidth = icon.width() + 4;
    item.tabWidth = 0;
    item.font = box->font();
    item.fontMetrics = QFontMetrics(item.font);
    int widest = 0;
    for (int i = 0; i < box->count(); ++i) {
        // The item is reused for each entry; only the text, and the size computed from it, differ.
        item.text = box->itemText(i);
        const QSize text(item.fontMetrics.horizontalAdvance(item.text), item.fontMetrics.height());
        widest = std::max(widest, box->style()->sizeFromContents(QStyle::CT_MenuItem, &item, text, box).width());
    }
    int room = box->screen()->availableGeometry().width();
    if (auto* frame = qobject_cast<const QFrame*>(view->parentWidget()))
        room -= 2 * frame->frameWidth();
    // With a widest entry of 900 and a frame of 1 the view asks for 902. If the screen leaves only
    // 798, it gets 798, and the popup stays on the screen.
    view->setMinimumWidth(std::min(widest + 2 * view->frameWidth(), room));
}

void TavnoFileDialog::selectNameFilter(const QString& filter)
{
    const bool hide = testOption(QFileDialog::HideNameFilterDetails);
    QString wanted = filter.simplified();
    // With details hidden, both sides are compared without their patterns, so a caller may pass
    // the full filter or just its name. If several filters share a name, the first one is taken.
    if (hide) {
        const QStringList list = qt_make_filter_list(filter);
        if (list.isEmpty())
            return;
        wanted = qt_strip_filters(list).first();
    }
    int index = -1;
    for (int i = 0; i < nameFilters_.size() && index < 0; ++i)
        if ((hide ? qt_strip_filters({nameFilters_.at(i)}).value(0) : nameFilters_.at(i)) == wanted)
            index = i;
    if (index < 0 || index >= ui_->fileTypeCombo->count())
        return;
    ui_->fileTypeCombo->setCurrentIndex(index);
    // Setting the combo's index only moves the choice; this call applies the patterns and, when
    // saving, the extension.
    _q_useNameFilter(index);
}

QString TavnoFileDialog::selectedNameFilter() const
{
    const int index = ui_->fileTypeCombo->currentIndex();
    // The full filter is returned, not the text on show, which may be translated or lack its
    // patterns. The combo's text serves only when the index has no filter.
    return index >= 0 && index < nameFilters_.size() ? nameFilters_.at(index) : ui_->fileTypeCombo->currentText();
}

void TavnoFileDialog::OnNameFilterActivated(int index)
{
    // The filter is in force before the signal goes out, so a receiver that asks the dialog sees
    // the new state.
    _q_useNameFilter(index);
    if (index >= 0 && index < nameFilters_.size())
        emit filterSelected(nameFilters_.at(index));
}

void TavnoFileDialog::_q_useNameFilter(int index)
{
    if (index < 0 || index > nameFilters_.size())
        return;
    // An index just past the list means that the combo holds an entry nameFilters_ lacks. Its text
    // is appended, which makes the index valid for the lookup below.
    if (index == nameFilters_.size())
        nameFilters_.append(ui_->fileTypeCombo->itemText(ui_->fileTypeCombo->count() - 1));
    const QStringList patterns = qt_clean_filter_list(nameFilters_.at(index));
    if (acceptMode_ == QFileDialog::AcceptSave && !patterns.isEmpty()) {
        // The filter's first pattern gives the extension to write: "*.jpg *.jpeg" gives "jpg". A
        // pattern without an extension gives an empty one, and the name is then left alone.
        const QString newSuffix = QFileInfo(patterns.first()).suffix();
        QString name = ui_->fileNameEdit->text();
        const QString oldSuffix = QFileInfo(name).suffix();
        // A name whose extension is one of the filter's own ("photo.jpeg" for JPEG) already says
        // the type; the list may have followed it there while it was typed.
        bool named = false;
        // Case is ignored, so "photo.JPG" also counts as named by a JPEG filter.
        for (const QString& pattern : patterns)
            named = named || QFileInfo(pattern).suffix().compare(oldSuffix, Qt::CaseInsensitive) == 0;
        if (!oldSuffix.isEmpty() && !newSuffix.isEmpty() && !named) {
            // Only the last extension goes and its dot stays: "scan.png" becomes "scan." and then
            // "scan.jpg". A name without an extension is not touched here.
            name.chop(oldSuffix.size());
            // The edit names the file now: a row still selected (the file the name came from)
            // would be what the window accepts, and so be written over.
            ui_->listView->selectionModel()->clearSelection();
            ui_->fileNameEdit->setText(name + newSuffix);
        }
    }
    model_->setNameFilters(patterns);
}

void TavnoFileDialog::setFilter(QDir::Filters filters)
{
    model_->setFilter(filters);
    // setChecked() does not emit triggered, so _q_showHidden is not called back from here.
    showHiddenAction_->setChecked(filters & QDir::Hidden);
}

QDir::Filters TavnoFileDialog::filter() const
{
    return model_->filter();
}

QStringList TavnoFileDialog::typedFiles() const
{
    const QString editText = ui_->fileNameEdit->text();
    QStringList names;
    const QString whole = editText.trimmed();
    // Quotes set names apart only where several may be meant: a save names one file, and a
    // name that stands in the folder as typed is that file, its quotes with it.
    if (!editText.contains(QLatin1Char('"')) || acceptMode_ == QFileDialog::AcceptSave ||
        QFileInfo(QDir(model_->rootPath()), whole).exists()) {
        names << whole;
    } else {
        // The names stand at the odd positions between the quotes: "a.png" "b.png" splits into an
        // empty part, a.png, a blank, b.png and an empty part. This is the form that
        // _q_selectionChanged writes for several rows.
        const QStringList parts = editText.split(QLatin1Char('"'));
        for (int i = 1; i < parts.size(); i += 2)
            names << parts.at(i).trimmed();
    }
    // An empty text names nothing (it would name the shown folder itself, and so select it).
    names.removeAll(QString());
    // No "~" expansion.
    return addDefaultSuffixToFiles(names);
}

QStringList TavnoFileDialog::addDefaultSuffixToFiles(const QStringList& names) const
{
    QStringList files;
    const QString root = model_->rootPath();
    // Each name is a copy because the suffix may be added to it.
    for (QString name : names) {
        // A relative name is a folder of the shown folder, not of the program's current one.
        const QFileInfo info = QFileInfo(name).isAbsolute() ? QFileInfo(name) : QFileInfo(QDir(root), name);
        // With the default suffix "png", "photo" becomes "photo.png". An existing folder keeps its
        // name, so that accept() can still enter it, and so does a name with a dot.
        if (!defaultSuffix_.isEmpty() && !info.isDir() && !name.contains(QLatin1Char('.')))
            name += QLatin1Char('.') + defaultSuffix_;
        if (QFileInfo(name).isAbsolute())
            files << name;
        else
            files << root + (root.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + name;
    }
    return files;
}

QStringList TavnoFileDialog::selectedFiles() const
{
    QStringList files;
    // Selected rows win over the text in the field. Code that puts another name into the field
    // must therefore clear the selection, or the old row would be returned.
    for (const QModelIndex& index : ui_->listView->selectionModel()->selectedRows())
        files << index.data(TavnoFileSystemModel::FilePathRole).toString();
    if (files.isEmpty() && !ui_->fileNameEdit->text().isEmpty())
        files = typedFiles();
    // In the two existing-file modes nothing chosen stays an empty list, which turns the button
    // off and makes accept() return. The other modes fall back to the shown folder.
    if (files.isEmpty() && fileMode_ != QFileDialog::ExistingFile && fileMode_ != QFileDialog::ExistingFiles)
        files << ui_->listView->rootIndex().data(TavnoFileSystemModel::FilePathRole).toString();
    return files;
}

void TavnoFileDialog::_q_selectionChanged()
{
    QStringList names;
    const bool directories = fileMode_ == QFileDialog::Directory || fileMode_ == DirectoryOnly;
    for (const QModelIndex& index : ui_->listView->selectionModel()->selectedRows()) {
        // Outside the folder modes a selected folder does not put its name into the field.
        if (!directories && model_->isDir(index))
            continue;
        names << index.data().toString();
    }
    // Quotes keep names with blanks apart. A single name goes in bare.
    if (names.size() > 1) {
        for (QString& name : names)
            name = QLatin1Char('"') + name + QLatin1Char('"');
    }
    const QString joined = names.join(QLatin1Char(' '));
    // A user who is typing keeps their text: _q_autoCompleteFileName selects rows as they type,
    // and this check stops that selection from writing back. When the field is left alone, the
    // button is still brought up to date.
    if (!joined.isEmpty() && !ui_->fileNameEdit->hasFocus() && ui_->fileNameEdit->isVisible())
        proposeName(joined);
    else
        _q_updateOkButton();
}

void TavnoFileDialog::_q_currentChanged(const QModelIndex& index)
{
    _q_updateOkButton();
    // An invalid index yields an empty path, so receivers must expect one.
    emit currentChanged(index.data(TavnoFileSystemModel::FilePathRole).toString());
}

void TavnoFileDialog::_q_autoCompleteFileName(const QString& typed)
{
    QItemSelectionModel* selection = ui_->listView->selectionModel();
    // Such a text is not looked up in the model; the selection is dropped so that no row is
    // returned in its place.
    if (startsLikeNetworkPath(typed)) {
        selection->clearSelection();
        return;
    }
    const QStringList names = typedFiles();
    if (names.isEmpty())
        return;
    // The rows are sorted by what the text names. With a and b selected and b and c typed, c ends
    // up in fresh and a is left in old.
    QModelIndexList old = selection->selectedRows();
    QModelIndexList fresh;
    for (const QString& name : names) {
        const QModelIndex index = model_->index(name);
        if (old.contains(index))
            old.removeAll(index);
        else
            fresh << index;
    }
    for (const QModelIndex& index : fresh)
        if (index.isValid() && !selection->isSelected(index))
            selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Rows no longer named are switched off only while the user types. Text set by the dialog
    // leaves the rest of the selection alone.
    if (ui_->fileNameEdit->hasFocus())
        for (const QModelIndex& index : old)
            selection->select(index, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

void TavnoFileDialog::_q_fileRenamed(const QString& path, const QString& oldName, const QString& newName)
{
    // In the folder modes the field may name the folder just renamed; left as it was, it would
    // point to a folder that is gone.
    if ((fileMode_ == QFileDialog::Directory || fileMode_ == DirectoryOnly) &&
        path == model_->rootPath() && ui_->fileNameEdit->text() == oldName)
        ui_->fileNameEdit->setText(newName);
}

void TavnoFileDialog::_q_rowsInserted(const QModelIndex&)
{
    // Nothing to show: the views follow the model themselves.
}

void TavnoFileDialog::selectFile(const QString& name)
{
    if (name.isEmpty())
        return;
    // clear() drops the current index along with the selection, so no earlier row can stand in for
    // the new name.
    ui_->listView->selectionModel()->clear();
    const QFileInfo info(name);
    QString full;
    if (info.isAbsolute()) {
        // The folder is changed before the lookup, because the name shown below is taken relative
        // to the model's root.
        if (info.absolutePath() != model_->rootPath())
            setDirectory(info.absolutePath());
        full = info.absoluteFilePath();
    } else {
        full = QFileInfo(QDir(model_->rootPath()), name).absoluteFilePath();
    }
    const QModelIndex index = model_->index(full);
    QString shown;
    // A file that does not exist yet, as a proposed save name often does not, has no row. With
    // /home/a shown, "/home/a/new.png" is cut to "/new.png" and then to "new.png".
    if (!index.isValid()) {
        shown = name;
        if (info.isAbsolute()) {
            shown.remove(model_->rootPath());
            if (shown.startsWith(QLatin1Char('/')))
                shown.remove(0, 1);
        }
    } else {
        shown = index.data().toString();
    }
    // Text being typed in the visible dialog is not replaced; a hidden dialog takes the proposal
    // in any case.
    if (!isVisible() || !ui_->fileNameEdit->hasFocus())
        proposeName(shown);
}

void TavnoFileDialog::proposeName(const QString& name)
{
    ui_->fileNameEdit->setText(name);
    // A proposal made while the window is not yet active (the folder still loading) stands
    // selected whole in the field that is to take the keys, so that typing replaces it.
    if (focusWidget() == ui_->fileNameEdit)
        ui_->fileNameEdit->selectAll();
}

int TavnoFileDialog::maxNameLength(const QString& path)
{
    // pathconf gives the limit in bytes, or -1 if there is none or the path cannot be asked.
    // Callers must take a negative value as no limit.
    return int(::pathconf(QFile::encodeName(path).constData(), _PC_NAME_MAX));
}

void TavnoFileDialog::_q_updateOkButton()
{
    // The accept button has a different role for opening and for saving, and the button box may
    // not hold the one asked for.
    QPushButton* button = ui_->buttonBox->button(acceptMode_ == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                                       : QDialogButtonBox::Save);
    if (!button)
        return;
    const QStringList files = selectedFiles();
    const QString typed = ui_->fileNameEdit->text();
    bool enable = true;
    bool tooLong = false;
    // Such a path is accepted without a look at the model or the name's length.
    if (startsLikeNetworkPath(typed)) {
        enable = true;
    } else if (files.isEmpty()) {
        enable = false;
    } else if (typed == QLatin1String("..")) {
        enable = true;
    } else {
        auto indexOf = [&](const QString& file) {
            QModelIndex index = model_->index(file);
            if (!index.isValid())
                index = model_->index(getEnvironmentVariable(file));
            return index;
        };
        switch (fileMode_) {
        case QFileDialog::AnyFile: {
            const QString fn = files.first();
            const QFileInfo info(fn);
            const QModelIndex index = model_->index(fn);
            QString fileDir;
            QString fileName;
            if (info.isDir()) {
                fileDir = info.canonicalFilePath();
            } else {
                // "/home/a/photo.png" splits at the last slash into "/home/a" and "photo.png".
                fileDir = fn.mid(0, fn.lastIndexOf(QLatin1Char('/')));
                fileName = fn.mid(fileDir.length() + 1);
            }
            if (typed.contains(QLatin1String(".."))) {
                fileDir = info.canonicalFilePath();
                fileName = info.fileName();
            }
            // With nothing selected or typed, selectedFiles returns the shown folder itself. That
            // is no file to open or save, so the button goes off.
            if (fileDir == QDir(model_->rootPath()).canonicalPath() && fileName.isEmpty()) {
                enable = false;
                break;
            }
            if (index.isValid() && model_->isDir(index)) {
                enable = true;
                break;
            }
            // A name that already exists must fit its folder, so only a new one is measured.
            if (!index.isValid()) {
                const int maxLength = maxNameLength(fileDir);
                // The encoded bytes count: 200 letters "ü" take 400 bytes in UTF-8 and exceed a
                // limit of 255.
                tooLong = maxLength >= 0 && QFile::encodeName(fileName).size() > maxLength;
                enable = !tooLong;
            }
            break;
        }
        case QFileDialog::ExistingFile:
        case QFileDialog::ExistingFiles:
            for (const QString& file : files) {
                const QModelIndex index = indexOf(file);
                // One unknown name is enough to turn the button off.
                if (!index.isValid()) {
                    enable = false;
                    break;
                }
                // A folder ends the check with the button on, since accept() goes into it instead
                // of returning it.
                if (model_->isDir(index))
                    break;
            }
            break;
        case QFileDialog::Directory:
        case DirectoryOnly: {
            const QModelIndex index = indexOf(files.first());
            enable = index.isValid() && model_->isDir(index);
            break;
        }
        }
    }
    button->setEnabled(enable);
    // Set on each full pass, also to false, so that the line goes away once the name fits.
    setNameTooLong(tooLong);
}

void TavnoFileDialog::emitFilesSelected(const QStringList& files)
{
    emit filesSelected(files);
    // filesSelected goes out for any number of files, fileSelected only for exactly one.
    if (files.count() == 1)
        emit fileSelected(files.first());
}

void TavnoFileDialog::accept()
{
    const QStringList files = selectedFiles();
    if (files.isEmpty())
        return;
    const QString typed = ui_->fileNameEdit->text();
    // ".." moves up a folder and keeps the dialog open. The text is selected so that the next key
    // replaces it; the field's signals are held back meanwhile and then put back as they were.
    if (typed == QLatin1String("..")) {
        _q_navigateToParent();
        const bool blocked = ui_->fileNameEdit->blockSignals(true);
        ui_->fileNameEdit->selectAll();
        ui_->fileNameEdit->blockSignals(blocked);
        return;
    }
    switch (fileMode_) {
    case QFileDialog::Directory:
    case DirectoryOnly: {
        QFileInfo info(files.first());
        // The name as it stands comes first; the variable's value is tried only if nothing has
        // that name.
        if (!info.exists())
            info = QFileInfo(getEnvironmentVariable(files.first()));
        if (info.exists() && info.isDir()) {
            // The signals go out before QDialog::accept(), so receivers have the files before the
            // dialog finishes.
            emitFilesSelected(files);
            QDialog::accept();
        }
        return;
    }
    case QFileDialog::AnyFile: {
        QString fn = files.first();
        // The save's own wrapper knows which extensions name a format: the name asked about
        // below is the one that will be written.
        if (acceptMode_ == QFileDialog::AcceptSave && owner && !QFileInfo(fn).isDir())
            fn = owner->targetFor(fn);
        const QFileInfo info(fn);
        if (info.isDir()) {
            setDirectory(info.absoluteFilePath());
            return;
        }
        // The button's check is repeated because targetFor may have changed the name since. An
        // existing file is not measured.
        if (!info.exists()) {
            // The limit is in bytes of the encoded name, not in characters.
            const int maxLength = maxNameLength(info.path());
            if (maxLength >= 0 && QFile::encodeName(info.fileName()).size() > maxLength) {
                // The name as corrected here can be longer than the one the button was checked on.
                setNameTooLong(true);
                return;
            }
        }
        // No question is needed when nothing would be replaced, when the caller has turned the
        // question off, or when the file is only opened.
        if (!info.exists() || testOption(QFileDialog::DontConfirmOverwrite) || acceptMode_ == QFileDialog::AcceptOpen) {
            emitFilesSelected(QStringList(fn));
            QDialog::accept();
            return;
        }
        // A refusal leaves the dialog open with the name in place, so another one can be chosen.
        if (Tavno::GUI::askReplaceFile(this, windowTitle(), fn)) {
            emitFilesSelected(QStringList(fn));
            QDialog::accept();
        }
        return;
    }
    case QFileDialog::ExistingFile:
    case QFileDialog::ExistingFiles:
        // A single folder is entered, not returned, and the field is emptied because its text
        // belonged to the folder just left.
        if (files.count() == 1) {
            const QFileInfo only(files.first());
            if (only.isDir()) {
                _q_enterDirectory(model_->index(only.absoluteFilePath()));
                ui_->fileNameEdit->clear();
                return;
            }
        }
        // Every name must exist before anything is returned; the first missing one is reported and
        // the dialog stays open.
        for (const QString& file : files) {
            QFileInfo info(file);
            if (!info.exists())
                info = QFileInfo(getEnvironmentVariable(file));
            if (!info.exists()) {
                Tavno::GUI::plainMessageBox(
                    this, QMessageBox::Warning, windowTitle(),
                    FormatText("%1\nFile not found.\nPlease verify the correct file name was given.").arg(info.fileName()));
                return;
            }
            // Reached by a folder among several names: the dialog goes there and the other names
            // are dropped.
            if (info.isDir()) {
                setDirectory(info.absoluteFilePath());
                ui_->fileNameEdit->clear();
                return;
            }
        }
        emitFilesSelected(files);
        QDialog::accept();
        return;
    }
}

} // namespace Tavno::Document::FileFormat
