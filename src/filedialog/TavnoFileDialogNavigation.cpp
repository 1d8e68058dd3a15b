// Navigation of the file dialog: directories typed, chosen or activated, back, forward,
// parent and home; the history; the volumes at the head of the places; the saved state.

#include "filedialog/TavnoFileDialog.h"

#include "app/base/SavedState.h"
#include "app/base/WindowGeometry.h"

#include "filedialog/DisplayPaths.h"
#include "filedialog/FileDialogComboBox.h"
#include "filedialog/FileDialogLineEdit.h"
#include "filedialog/FileDialogListView.h"
#include "filedialog/FileDialogThumbView.h"
#include "filedialog/FileDialogTreeView.h"
#include "filedialog/FileSideBar.h"
#include "filedialog/FileUrlModel.h"
#include "filedialog/HeaderWidget.h"
#include "filedialog/MountWatcher.h"
#include "filedialog/TavnoCompleter.h"
#include "filedialog/TavnoFileSystemModel.h"

#include "ui_TavnoFileDialog.h"

#include <QDataStream>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>

namespace Tavno::Document::FileFormat {

namespace {

constexpr qint32 kStateMagic = 0xBE;
constexpr qint32 kStateVersion = 3;
constexpr int kKeptHistory = 5;
// Bounds of a stored state, far above what the dialog writes (its places are held to theirs):
// the splitter's, the header's and the geometry's own states, the places and history entries, a
// path, the splitter's panes and the detail view's columns.
constexpr int kMaxPartBytes = 64 * 1024;
constexpr int kMaxStoredEntries = 1024;
constexpr int kMaxPathChars = 32 * 1024;
constexpr int kMaxSplitterWidgets = 16;
constexpr int kMaxHeaderSections = 256;

QString& lastVisitedDir()
{
    static QString dir;
    return dir;
}

bool isVolumeUrl(const QUrl& url)
{
    return IsVolumePath(url.toLocalFile());
}

} // namespace

QModelIndex TavnoFileDialog::rootIndex() const
{
    return ui_->listView->rootIndex();
}

QString TavnoFileDialog::rootPath() const
{
    return model_->rootPath();
}

QDir TavnoFileDialog::directory() const
{
    return QDir(model_->rootPath());
}

void TavnoFileDialog::setLastVisitedDirectory(const QString& directory)
{
    lastVisitedDir() = directory;
}

QString TavnoFileDialog::lastVisitedDirectory()
{
    return lastVisitedDir();
}

void TavnoFileDialog::setDirectory(const QString& directory)
{
    const QString cleaned = CleanPath(directory);
    if (!directory.isEmpty() && cleaned.isEmpty())
        return;
    setLastVisitedDirectory(cleaned);
    if (model_->rootPath() == cleaned)
        return;
    ui_->listView->selectionModel()->clear();
    const QModelIndex root = model_->setRootPath(cleaned);
    if (root != ui_->listView->rootIndex()) {
        completer_->setCompletionPrefix(directory.endsWith(QLatin1Char('/')) ? cleaned
                                                                             : cleaned + QLatin1Char('/'));
        ui_->treeView->setRootIndex(root);
        ui_->listView->setRootIndex(root);
        ui_->thumbView->setRootIndex(root);
    }
}

void TavnoFileDialog::_q_pathChanged(const QString& newPath)
{
    emit pathChanged(newPath);
    ui_->toParentButton->setEnabled(model_->rootDirectory().exists());
    ui_->sidebar->selectUrl(QUrl::fromLocalFile(newPath));
    ui_->lookInCombo->setHistory(ui_->lookInCombo->history());
    const QString native = QDir::toNativeSeparators(newPath);
    if (currentHistoryLocation_ < 0 || currentHistory_.value(currentHistoryLocation_) != native) {
        while (currentHistoryLocation_ >= 0 && currentHistoryLocation_ + 1 < currentHistory_.count())
            currentHistory_.removeLast();
        currentHistory_.append(native);
        ++currentHistoryLocation_;
    }
    ui_->forwardButton->setEnabled(currentHistory_.size() - currentHistoryLocation_ > 1);
    ui_->backButton->setEnabled(currentHistoryLocation_ > 0);
}

void TavnoFileDialog::_q_navigateBackward()
{
    if (!currentHistory_.isEmpty() && currentHistoryLocation_ > 0) {
        --currentHistoryLocation_;
        setDirectory(currentHistory_.at(currentHistoryLocation_));
    }
}

void TavnoFileDialog::_q_navigateForward()
{
    if (!currentHistory_.isEmpty() && currentHistoryLocation_ < currentHistory_.size() - 1) {
        ++currentHistoryLocation_;
        setDirectory(currentHistory_.at(currentHistoryLocation_));
    }
}

void TavnoFileDialog::_q_navigateToParent()
{
    QDir dir(model_->rootDirectory());
    if (dir.isRoot())
        return;
    dir.cdUp();
    const QString parent = dir.absolutePath();
    setDirectory(parent);
    emit directoryEntered(parent);
}

void TavnoFileDialog::_q_goHome()
{
    setDirectory(QDir::homePath());
}

void TavnoFileDialog::_q_enterDirectory(const QModelIndex& index)
{
    const QString path = index.data(TavnoFileSystemModel::FilePathRole).toString();
    if (!path.isEmpty() && !model_->isDir(index)) {
        accept();
        return;
    }
    setDirectory(path);
    emit directoryEntered(path);
    if (fileMode_ == QFileDialog::Directory || fileMode_ == DirectoryOnly)
        ui_->fileNameEdit->setText(QString());
}

void TavnoFileDialog::_q_goToDirectory(const QString& path)
{
    FileDialogComboBox* combo = ui_->lookInCombo;
    const QModelIndex comboIndex =
        combo->model()->index(combo->currentIndex(), combo->modelColumn(), combo->rootModelIndex());
    QString name;
    QModelIndex target;
    if (!comboIndex.isValid()) {
        target = model_->index(getEnvironmentVariable(path));
        name = path;
    } else {
        name = comboIndex.data(FileUrlModel::UrlRole).toUrl().toLocalFile();
        target = model_->index(name);
    }
    QDir dir(name);
    if (!dir.exists()) {
        const QString expanded = getEnvironmentVariable(name);
        // An unset variable expands to nothing, which QDir would take for the current folder
        // and the model for the top of the tree.
        if (expanded.isEmpty() && !name.isEmpty())
            return;
        dir.setPath(expanded);
    }
    if (dir.exists() || name.isEmpty())
        _q_enterDirectory(target);
}

void TavnoFileDialog::OnShownFolderChecked()
{
    const QString shown = model_->rootPath();
    if (shown.isEmpty() || shown == QLatin1String(".") || QFileInfo(shown).isDir())
        return;
    QString above = QDir::cleanPath(QDir(shown).absolutePath());
    while (!above.isEmpty() && above != QLatin1String("/") && !QFileInfo(above).isDir())
        above = QFileInfo(above).absolutePath();
    setDirectory(above.isEmpty() ? QStringLiteral("/") : above);
}

void TavnoFileDialog::_q_goToUrl(const QUrl& url)
{
    _q_enterDirectory(model_->index(url.toLocalFile()));
}

QString TavnoFileDialog::getEnvironmentVariable(const QString& string)
{
    if (string.size() > 1 && string.startsWith(QLatin1Char('$')))
        return QString::fromLocal8Bit(qgetenv(string.mid(1).toLocal8Bit().constData()));
    return string;
}

bool TavnoFileDialog::itemViewKeyboardEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
        _q_navigateToParent();
        return true;
    case Qt::Key_Back:
        _q_navigateBackward();
        return true;
    case Qt::Key_Left:
        if (event->modifiers() == Qt::AltModifier) {
            _q_navigateBackward();
            return true;
        }
        return false;
    case Qt::Key_Escape:
        // Hides without finishing: no finished() or rejected(); a modal run returns Rejected.
        hide();
        return true;
    default:
        return false;
    }
}

QStringList TavnoFileDialog::history() const
{
    QStringList list = ui_->lookInCombo->history();
    const QString current =
        QDir::toNativeSeparators(ui_->listView->rootIndex().data(TavnoFileSystemModel::FilePathRole).toString());
    if (!list.contains(current))
        list << current;
    return list;
}

void TavnoFileDialog::setHistory(const QStringList& paths)
{
    ui_->lookInCombo->setHistory(paths);
}

QList<QUrl> TavnoFileDialog::sidebarUrls() const
{
    return ui_->sidebar->urls();
}

void TavnoFileDialog::setSidebarUrls(const QList<QUrl>& urls)
{
    ui_->sidebar->setUrls(urls);
}

QList<QUrl> TavnoFileDialog::volumeUrls()
{
    QList<QUrl> urls;
    for (const QString& path : MountWatcher::mountedVolumes())
        urls << QUrl::fromLocalFile(path);
    return urls;
}

void TavnoFileDialog::OnVolumeMounted(const QString& path)
{
    QList<QUrl> places = sidebarUrls();
    int at = 0;
    while (at < places.size() && isVolumeUrl(places.at(at)))
        ++at;
    places.insert(at, QUrl::fromLocalFile(path));
    setSidebarUrls(places);
}

void TavnoFileDialog::OnVolumeUnmounted()
{
    const QList<QUrl> current = volumeUrls();
    QList<QUrl> kept;
    for (const QUrl& url : sidebarUrls())
        if (!isVolumeUrl(url) || current.contains(url))
            kept << url;
    setSidebarUrls(kept);
}

QByteArray TavnoFileDialog::saveState() const
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    // Drops add places without a count; a state with more than its reader takes would be refused
    // whole, so the first ones are kept.
    QList<QUrl> places;
    for (const QUrl& url : sidebarUrls())
        if (url.isValid() && !isVolumeUrl(url) && places.size() < kMaxStoredEntries)
            places << url;
    stream << kStateMagic << kStateVersion << ui_->splitter->saveState() << places << history()
           << lastVisitedDir() << ui_->treeView->header()->saveState() << qint32(viewMode()) << saveGeometry()
           << qint32(ThumbnailSize());
    return data;
}

bool TavnoFileDialog::restoreState(const QByteArray& state)
{
    if (state.isEmpty())
        return false;
    // Every field is read and checked before any of it is applied: the state comes from the
    // settings file, and Qt's own readers trust the counts they are given.
    SavedState::Reader in(state, QDataStream::Qt_4_8);
    const qint32 magic = in.int32();
    const qint32 version = in.int32();
    if (!in.ok() || magic != kStateMagic || version != kStateVersion)
        return false;
    const QByteArray splitterState = in.bytes(kMaxPartBytes);
    const QList<QUrl> places = in.urls(kMaxStoredEntries, kMaxPathChars);
    QStringList historyList = in.strings(kMaxStoredEntries, kMaxPathChars);
    const QString lastDirectory = in.string(kMaxPathChars);
    const QByteArray headerState = in.bytes(kMaxPartBytes);
    const qint32 mode = in.int32();
    const QByteArray geometry = in.bytes(kMaxPartBytes);
    const qint32 thumbnailSize = in.int32();
    // An empty part is refused by Qt at once (and the state applied up to it); any other part
    // must be one Qt can read without unbounded work and without writing past what it holds.
    // The header's sections are the model's columns: a state of more would make Qt keep
    // sections no column has, and one of fewer has Qt give the rest the stored default size.
    const int columns = ui_->treeView->header()->count();
    const int maxSections = columns > 0 ? std::min(columns, kMaxHeaderSections) : kMaxHeaderSections;
    if (!in.ok() || !in.atEnd() ||
        (!splitterState.isEmpty() && !SavedState::isSplitterState(splitterState, kMaxSplitterWidgets)) ||
        (!headerState.isEmpty() && !SavedState::isHeaderState(headerState, maxSections, columns)) ||
        (!geometry.isEmpty() && !SavedState::isWidgetGeometry(geometry)))
        return false;

    // Fitted to a screen the system has now: a stored size beyond it made Qt's backing store
    // ask for gigabytes.
    restoreWindowGeometry(this, geometry);
    if (!ui_->splitter->restoreState(splitterState))
        return false;
    QList<int> sizes = ui_->splitter->sizes();
    if (sizes.count() >= 2 && sizes.at(0) == 0 && sizes.at(1) == 0) {
        for (int i = 0; i < sizes.count(); ++i)
            sizes[i] = ui_->splitter->widget(i)->sizeHint().width();
        ui_->splitter->setSizes(sizes);
    }
    setSidebarUrls(volumeUrls() + places);
    while (historyList.count() > kKeptHistory)
        historyList.removeFirst();
    setHistory(historyList);
    setDirectory(lastVisitedDir().isEmpty() ? lastDirectory : lastVisitedDir());
    if (!ui_->treeView->header()->restoreState(headerState))
        return false;
    ui_->m_Header->SetRange(96, 256);
    ui_->m_Header->SetValue(thumbnailSize);
    setViewMode(mode == List ? List : mode == Detail ? Detail : Thumbnail);
    return true;
}

} // namespace Tavno::Document::FileFormat
