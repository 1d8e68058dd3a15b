/*
 * Keeps one row per folder URL and copies each folder's name and icon from the file system model.
 * addUrls filters and inserts, setUrl fills the new row, and watching_ pairs the folder's index in
 * the other model with its path. dataChanged finds the touched folders by index and layoutChanged
 * looks them up again by path; both refresh the rows through changed() and setData.
 * setFileSystemModel empties the rows when the model changes, so it belongs before setUrls.
 */
#include "filedialog/FileUrlModel.h"

#include "core/files/DroppedFileUrl.h"
#include "filedialog/TavnoFileSystemModel.h"

#include <QDragEnterEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeData>

#include <algorithm>

namespace Tavno::Document::FileFormat {

FileUrlModel::FileUrlModel(QObject* parent) : QStandardItemModel(parent)
{ }

FileUrlModel::~FileUrlModel() = default;

void FileUrlModel::setFileSystemModel(TavnoFileSystemModel* model)
{
    // Setting the same model again keeps the rows; any other model, null included, empties them
    // below.
    if (model == fileSystemModel_)
        return;
    if (fileSystemModel_) {
        disconnect(fileSystemModel_, &QAbstractItemModel::dataChanged, this, &FileUrlModel::dataChanged);
        disconnect(fileSystemModel_, SIGNAL(layoutChanged()), this, SLOT(layoutChanged()));
        disconnect(fileSystemModel_, &QAbstractItemModel::rowsRemoved, this, &FileUrlModel::layoutChanged);
    }
    fileSystemModel_ = model;
    if (fileSystemModel_) {
        connect(fileSystemModel_, &QAbstractItemModel::dataChanged, this, &FileUrlModel::dataChanged);
        connect(fileSystemModel_, SIGNAL(layoutChanged()), this, SLOT(layoutChanged()));
        connect(fileSystemModel_, &QAbstractItemModel::rowsRemoved, this, &FileUrlModel::layoutChanged);
    }
    clear();
    // clear() takes the column away too. Without one, index(row, 0) would be invalid for every row
    // added later.
    insertColumns(0, 1);
}

void FileUrlModel::setUrls(const QList<QUrl>& list)
{
    removeRows(0, rowCount());
    // Otherwise the folders of the old list would still be followed.
    watching_.clear();
    addUrls(list, 0, true);
}

void FileUrlModel::addUrls(const QList<QUrl>& list, int row, bool move)
{
    if (row == -1)
        row = rowCount();
    row = std::min(row, rowCount());
    // Runs backwards because each URL goes in at the same row: for A, B at row 0, B is inserted
    // first and A then lands before it.
    for (int i = list.count() - 1; i >= 0; --i) {
        const QUrl& url = list.at(i);
        if (!url.isValid() || url.scheme() != QLatin1String("file"))
            continue;
        if (move) {
            for (int j = 0; j < rowCount(); ++j) {
                if (index(j, 0).data(UrlRole) == QVariant(url)) {
                    removeRow(j);
                    // Taking out a row ahead of the target shifts the target up. With P, Q, R and
                    // P moved to row 2, the target becomes 1 and the result is Q, P, R.
                    if (j <= row)
                        --row;
                    break;
                }
            }
        }
        // Moving row 0 to row 0 leaves -1 after the step above.
        row = std::max(row, 0);
        const QModelIndex dirIndex = fileSystemModel_ ? fileSystemModel_->index(url.toLocalFile()) : QModelIndex();
        // This test needs the file system model; without one, any local URL is taken.
        if (fileSystemModel_ && !fileSystemModel_->isDir(dirIndex))
            continue;
        insertRows(row, 1);
        // The row must exist before it is filled, as setUrl writes through its index.
        setUrl(index(row, 0), url, dirIndex);
        watching_.append(qMakePair(QPersistentModelIndex(dirIndex), url.toLocalFile()));
    }
}

QList<QUrl> FileUrlModel::urls() const
{
    QList<QUrl> list;
    for (int i = 0; i < rowCount(); ++i)
        list.append(data(index(i, 0), UrlRole).toUrl());
    return list;
}

// Stores the URL through setData, which already copies name and icon, then replaces them for the
// root entry or for an icon that is too small.
void FileUrlModel::setUrl(const QModelIndex& index, const QUrl& url, const QModelIndex& dirIndex)
{
    setData(index, url, UrlRole);
    const QString local = url.toLocalFile();
    if (!fileSystemModel_ || local.isEmpty() || local == QLatin1String("/") || !dirIndex.isValid()) {
        // The top of the tree: the model's root entry.
        QStandardItemModel::setData(index, fileSystemModel_ ? fileSystemModel_->data(QModelIndex(), Qt::DisplayRole)
                                                            : QVariant(local),
                                    Qt::EditRole);
        QStandardItemModel::setData(
            index, fileSystemModel_ ? fileSystemModel_->data(QModelIndex(), Qt::DecorationRole) : QVariant(),
            Qt::DecorationRole);
        return;
    }
    const QString name = showFullPath_ ? dirIndex.data(TavnoFileSystemModel::DisplayPathRole).toString()
                                       : dirIndex.data().toString();
    QIcon icon = qvariant_cast<QIcon>(dirIndex.data(Qt::DecorationRole));
    // An icon that offers only 16 pixels gets an enlarged 32 pixel version, so that it isn't
    // smaller than its neighbours.
    if (icon.actualSize(QSize(32, 32)).width() < 32) {
        const QPixmap smallPixmap = icon.pixmap(QSize(32, 32));
        if (!smallPixmap.isNull())
            icon.addPixmap(smallPixmap.scaledToWidth(32, Qt::SmoothTransformation));
    }
    // QStandardItem keeps one value for the display and edit roles, so the text read here is the
    // one written below. Equal values are not written again.
    if (index.data().toString() != name)
        QStandardItemModel::setData(index, name, Qt::EditRole);
    if (qvariant_cast<QIcon>(index.data(Qt::DecorationRole)).cacheKey() != icon.cacheKey())
        QStandardItemModel::setData(index, icon, Qt::DecorationRole);
}

// A QUrl value means "fill this row from that folder", whatever the role: text, icon and, unless
// full paths are shown, a tooltip are fetched anew, and the URL goes under UrlRole. Any other
// value is stored as usual.
bool FileUrlModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (value.userType() != QMetaType::QUrl)
        return QStandardItemModel::setData(index, value, role);
    const QUrl url = value.toUrl();
    const QModelIndex dirIndex = fileSystemModel_ ? fileSystemModel_->index(url.toLocalFile()) : QModelIndex();
    if (fileSystemModel_) {
        if (showFullPath_) {
            QStandardItemModel::setData(index, dirIndex.data(TavnoFileSystemModel::DisplayPathRole), Qt::EditRole);
        } else {
            QStandardItemModel::setData(index, dirIndex.data(TavnoFileSystemModel::FilePathRole), Qt::ToolTipRole);
            QStandardItemModel::setData(index, dirIndex.data(), Qt::EditRole);
        }
        QStandardItemModel::setData(index, dirIndex.data(Qt::DecorationRole), Qt::DecorationRole);
    }
    // Has to name the base class: the value is a QUrl, so calling this override would recurse
    // without end.
    QStandardItemModel::setData(index, url, UrlRole);
    return true;
}

void FileUrlModel::changed(const QString& path)
{
    for (int i = 0; i < rowCount(); ++i) {
        const QModelIndex idx = index(i, 0);
        // No stop at the first match: addUrls without `move` can leave several rows for one
        // folder.
        if (idx.data(UrlRole).toUrl().toLocalFile() == path)
            setData(idx, idx.data(UrlRole).toUrl());
    }
}

// All or nothing: one local URL that fails the test refuses the whole drop. URLs of other schemes
// don't count against it, as addUrls passes over them.
bool FileUrlModel::takesDropped(const QList<QUrl>& dropped) const
{
    if (!fileSystemModel_ || dropped.size() > kMostDroppedPlaces)
        return false;
    // Fetched once, because urls() builds a new list from all rows at each call.
    const QList<QUrl> places = urls();
    for (const QUrl& url : dropped) {
        // A place moved within the list is taken as it is, the top entry and a gone volume too.
        if (url.scheme() != QLatin1String("file") || places.contains(url))
            continue;
        // Dragged data comes from other programs: a name that is not a folder here (another
        // host's, a relative one, one that has gone) would stand as a second root entry, since
        // the model counts what it can't index as a folder.
        const QString path = Tavno::Files::DroppedLocalPath(url);
        if (path.isEmpty() || !QFileInfo(path).isDir() || !fileSystemModel_->isDir(fileSystemModel_->index(path)))
            return false;
    }
    return true;
}

bool FileUrlModel::canDrop(QDragEnterEvent* event)
{
    // The format is tested first, so a drag without a URL list is turned down before its URLs are
    // read.
    return event->mimeData()->formats().contains(mimeTypes().first()) && takesDropped(event->mimeData()->urls());
}

QStringList FileUrlModel::mimeTypes() const
{
    return QStringList(QStringLiteral("text/uri-list"));
}

QMimeData* FileUrlModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QUrl> list;
    // One URL per row: indexes of other columns would repeat it.
    for (const QModelIndex& idx : indexes)
        if (idx.column() == 0)
            list.append(idx.data(UrlRole).toUrl());
    auto* data = new QMimeData;
    data->setUrls(list);
    return data;
}

bool FileUrlModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex&)
{
    if (!data->formats().contains(mimeTypes().first()))
        return false;
    const QList<QUrl> dropped = data->urls();
    // canDrop ran when the drag entered; the data is tested again here, before the rows change.
    if (!takesDropped(dropped))
        return false;
    // Moving makes a drag within the list reorder it instead of doubling the place. A row of -1, a
    // drop not aimed between rows, appends.
    addUrls(dropped, row, true);
    return true;
}

Qt::ItemFlags FileUrlModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QStandardItemModel::flags(index);
    if (index.isValid()) {
        // Without the drop flag on the rows, a drop lands between places and never inside one.
        result &= ~Qt::ItemFlags(Qt::ItemIsEditable | Qt::ItemIsDropEnabled);
        // A row that has no icon value is greyed out and can't be chosen.
        if (index.data(Qt::DecorationRole).isNull())
            result &= ~Qt::ItemFlags(Qt::ItemIsEnabled);
    }
    return result;
}

// The slot for the file system model's changes, not this model's own signal of the same name. A
// watched folder is touched if it has the same parent and lies in the rectangle: rows 2 to 5
// include row 5.
void FileUrlModel::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    for (const auto& watched : qAsConst(watching_)) {
        const QModelIndex idx = watched.first;
        if (!idx.isValid())
            continue;
        if (idx.row() >= topLeft.row() && idx.row() <= bottomRight.row() && idx.column() >= topLeft.column() &&
            idx.column() <= bottomRight.column() && idx.parent() == topLeft.parent())
            changed(watched.second);
    }
}

void FileUrlModel::layoutChanged()
{
    // The paths are copied out first because watching_ is rebuilt with fresh indexes in the loop
    // below.
    QStringList paths;
    for (const auto& watched : qAsConst(watching_))
        paths.append(watched.second);
    watching_.clear();
    for (const QString& path : qAsConst(paths)) {
        const QModelIndex newIndex = fileSystemModel_ ? fileSystemModel_->index(path) : QModelIndex();
        // A folder that isn't found keeps its path with an invalid index, so a later layout change
        // can find it again; until then its row stays as it is.
        watching_.append(qMakePair(QPersistentModelIndex(newIndex), path));
        if (newIndex.isValid())
            changed(path);
    }
}

} // namespace Tavno::Document::FileFormat
