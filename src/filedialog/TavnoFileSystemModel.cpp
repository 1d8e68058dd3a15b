/*
 * Presents the file system to Qt views as a tree of nodes that is filled folder by folder, and
 * carries out renames, folder creation and deletion. fetchMore asks the gatherer for a listing;
 * its batches come back to _q_directoryChanged, which adds, refreshes and removes nodes, while a
 * delayed sort gives new nodes their rows. Image facts arrive later, file by file. A folder keeps
 * its visible children as a list of positions, and translateVisibleLocation turns these into view
 * rows for both sort orders. Path lookups can add nodes and rows themselves, even from const
 * methods.
 */
#include "filedialog/TavnoFileSystemModel.h"

#include "app/base/FileSizeText.h"
#include "filedialog/DisplayPaths.h"
#include "filedialog/TavnoFileSystemNodes.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileIconProvider>
#include <QFont>
#include <QLocale>
#include <QMimeData>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tavno::Document::FileFormat {

using Node = TavnoFileSystemModel::TavnoFileSystemNode;
using Folder = TavnoFileSystemModel::TavnoFolderNode;

namespace {

// The column switches in data() and headerData() and the last column named in refreshChanged() and
// _q_fileUpdate() have to agree with this count.
constexpr int kColumns = 5;

// Accepts null. The static cast rests on addNode, which builds a Folder for an entry that is a
// directory; a node that reports IsDir() without being a Folder object would make the cast
// invalid.
Folder* asFolder(Node* node)
{
    return node && node->IsDir() ? static_cast<Folder*>(node) : nullptr;
}

QString listedName(const QFileInfo& info)
{
    // The last non-empty section, without splitting the whole path for each entry.
    const QString path = info.absoluteFilePath();
    // Trailing slashes are skipped first: for "/home/a/" end drops from 8 to 7, the last slash
    // before it is at 5, and the name is the one character from 6, "a".
    int end = path.size();
    while (end > 0 && path.at(end - 1) == QLatin1Char('/'))
        --end;
    // Nothing but slashes, or an empty path. The empty result tells _q_directoryChanged to skip
    // the entry.
    if (end == 0)
        return info.isRoot() ? QStringLiteral("/") : QString();
    const int start = path.lastIndexOf(QLatin1Char('/'), end - 1) + 1;
    return path.mid(start, end - start);
}

} // namespace

QString CleanPath(const QString& path)
{
    return path;
}

QString qt_translate(const char* context, const char* text, const char* comment)
{
    return QCoreApplication::translate(context, text, comment);
}

TavnoFileSystemModel::TavnoFileSystemModel(QObject* parent) : QAbstractItemModel(parent), root_(new TavnoRootNode)
{
    setObjectName(QStringLiteral("TavnoFileSystemModel"));
    delayedSortTimer_.setSingleShot(true);
    // Sender and receiver live on the same thread, so this slot runs inside the emission. It has
    // to stay that way: listingIsPartial() and listingHandedBefore() hold their values only while
    // the signal is being emitted, and a queued call would read them too late.
    connect(&gatherer_, &TavnoFileInfoGatherer::newListOfFiles, this, &TavnoFileSystemModel::_q_directoryChanged);
    connect(&gatherer_, &TavnoFileInfoGatherer::UpdateFile, this, &TavnoFileSystemModel::_q_fileUpdate);
    connect(&gatherer_, &TavnoFileInfoGatherer::FileChanged, this, &TavnoFileSystemModel::OnFileChanged);
    // Queued, so the sort starts from the event loop and not in the middle of a method that is
    // still changing the tree.
    connect(&delayedSortTimer_, &QTimer::timeout, this, &TavnoFileSystemModel::_q_performDelayedSort,
            Qt::QueuedConnection);
}

TavnoFileSystemModel::~TavnoFileSystemModel()
{
    // Hand-overs delivered while the worker stops find no model to change.
    gatherer_.blockSignals(true);
    gatherer_.StopJobContext();
}

// ---- tree and indexes --------------------------------------------------------------------

int TavnoFileSystemModel::translateVisibleLocation(const Folder* parent, int position) const
{
    // The mapping is its own inverse: the same call turns a position into a row and a row into a
    // position. index() uses it one way, nodeIndex() and parent() the other.
    if (sortOrder_ == Qt::AscendingOrder)
        return position;
    const int d = parent->dirtyChildrenIndex;
    // No unsorted tail, so the whole list is mirrored: of five children, position 0 is row 4.
    if (d == -1)
        return parent->VisibleChildrenCount() - position - 1;
    // Only the sorted part is mirrored; children appended since the last sort stay below it in
    // order of arrival. With five children and a dirty index of 3, positions 0, 1, 2, 3, 4 are
    // rows 2, 1, 0, 3, 4.
    if (position < d)
        return d - position - 1;
    return position;
}

// Gives the column 0 index of a node. The root node and a node without a row both yield the
// invalid index, which Qt reads as the top of the tree, so callers that must tell the two apart
// look at the node.
QModelIndex TavnoFileSystemModel::nodeIndex(const Node* node) const
{
    if (!node || node == root_.get() || !node->parent || !node->visible)
        return QModelIndex();
    const int position = node->parent->VisibleLocation(node);
    if (position < 0)
        return QModelIndex();
    return createIndex(translateVisibleLocation(node->parent, position), 0, const_cast<Node*>(node));
}

// Rows of such a folder must not be announced: its index is invalid, and views would take the rows
// for new or removed ones at the top of the tree.
bool TavnoFileSystemModel::isHiddenFolder(const Folder* folder) const
{
    return folder != root_.get() && !nodeIndex(folder).isValid();
}

QModelIndex TavnoFileSystemModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    Folder* folder = asFolder(node(parent));
    if (!folder)
        return QModelIndex();
    Node* child = folder->VisibleNode(translateVisibleLocation(folder, row));
    if (!child)
        return QModelIndex();
    return createIndex(row, column, child);
}

// The lookup can create nodes and rows on its way down. A path that leads nowhere, like the top of
// the tree itself, gives the invalid index.
QModelIndex TavnoFileSystemModel::index(const QString& path, int column) const
{
    const QModelIndex idx = nodeIndex(node(path, false));
    if (idx.isValid() && idx.column() != column)
        return idx.sibling(idx.row(), column);
    return idx;
}

QModelIndex TavnoFileSystemModel::parent(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return QModelIndex();
    const Node* child = node(index);
    Folder* folder = child->parent;
    if (!folder || folder == root_.get())
        return QModelIndex();
    Folder* grand = folder->parent;
    if (!grand)
        return QModelIndex();
    const int position = grand->VisibleLocation(folder);
    if (position < 0)
        return QModelIndex();
    // Column 0 for a child of any column, as nodeIndex() does, so that both methods produce equal
    // indexes for the same folder.
    return createIndex(translateVisibleLocation(grand, position), 0, folder);
}

int TavnoFileSystemModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return node(parent)->VisibleChildrenCount();
}

int TavnoFileSystemModel::columnCount(const QModelIndex& parent) const
{
    return parent.column() > 0 ? 0 : kColumns;
}

bool TavnoFileSystemModel::canFetchMore(const QModelIndex& parent) const
{
    const Folder* folder = asFolder(node(parent));
    return folder && !folder->populated;
}

void TavnoFileSystemModel::fetchMore(const QModelIndex& parent)
{
    // Without this a view attached before the first setRootPath would start a listing of "/" and
    // mark the top as populated.
    if (!rootPathSet_)
        return;
    Folder* folder = asFolder(node(parent));
    if (!folder || folder->populated)
        return;
    // Set before the request goes out, so a view that asks again while the listing runs does not
    // queue a second one. setRootPath clears it for the root folder it leaves, which lets a later
    // visit list that folder afresh.
    folder->populated = true;
    gatherer_.list(filePath(parent));
}

Node* TavnoFileSystemModel::node(const QModelIndex& index) const
{
    // The invalid index stands for the root node. Any other index has to belong to this model,
    // since its pointer is cast unchecked.
    if (!index.isValid())
        return root_.get();
    return static_cast<Node*>(index.internalPointer());
}

// Walks down from the root one name at a time and creates the nodes that are not there yet. For
// "/home/a" it tries "/home", then "/home/a". The root node is also the answer for a path that
// cannot be resolved, so callers that would change the result compare it with root_ and the path
// first.
Node* TavnoFileSystemModel::node(const QString& path, bool) const
{
    if (path.isEmpty() || path == QLatin1String("/") || path.startsWith(QLatin1Char(':')))
        return root_.get();
    const QString absolutePath = path == rootPath() ? rootDir_.absolutePath() : QDir(path).absolutePath();
    const QStringList parts = absolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return root_.get();
    Node* current = root_.get();
    QString elementPath = QStringLiteral("/");
    for (const QString& part : parts) {
        elementPath += part;
        Folder* folder = asFolder(current);
        Node* next = folder ? folder->Child(part) : nullptr;
        if (!next) {
            if (elementPath.endsWith(QLatin1Char(':')))
                elementPath += QLatin1Char('/');
            const QFileInfo info(elementPath);
            // Either the walk has reached a node that is not a folder, or the entry is not on
            // disk. Nodes created for the earlier parts stay in the tree.
            if (!folder || !info.exists())
                return root_.get();
            next = addNode(folder, info);
            // The row is given at once instead of by the delayed sort, so the caller can get a
            // valid index for the path right away. An entry the filters reject stays without one.
            if (filtersAcceptsNode(next) && !next->visible)
                addVisibleFiles(folder, QStringList(part));
        } else if (folder && !next->visible && filtersAcceptsNode(next)) {
            // Listed but not yet given a row by the shown folder's delayed sort: without one the
            // path has no index, and a folder entered right then would never be listed.
            addVisibleFiles(folder, QStringList(part));
        }
        if (!elementPath.endsWith(QLatin1Char('/')))
            elementPath += QLatin1Char('/');
        current = next;
    }
    return current;
}

bool TavnoFileSystemModel::isDir(const QModelIndex& index) const
{
    return !index.isValid() || node(index)->IsDir();
}

// Creates the node and files it under its parent, without a row: that comes from addVisibleFiles
// or the delayed sort. getInfo also queues the reading of image facts for a non-folder. The parent
// must not have a child of that name yet; callers look it up first or have just created the entry.
Node* TavnoFileSystemModel::addNode(Folder* parent, const QFileInfo& info) const
{
    Node* created = info.isDir() ? static_cast<Node*>(new Folder(info, parent)) : new TavnoFileNode(info, parent);
    created->setInfo(const_cast<TavnoFileInfoGatherer&>(gatherer_).getInfo(info));
    parent->AddChildNode(created);
    return created;
}

// Appends rows for children that exist but are not visible yet. The rows are announced from
// names.size(), so each name has to belong to such a child, or the announcement and the real count
// would differ.
void TavnoFileSystemModel::addVisibleFiles(Folder* parent, const QStringList& names) const
{
    if (names.isEmpty())
        return;
    auto* self = const_cast<TavnoFileSystemModel*>(this);
    const bool hidden = isHiddenFolder(parent);
    const int count = parent->VisibleChildrenCount();
    if (!hidden)
        self->beginInsertRows(nodeIndex(parent), count, count + names.size() - 1);
    // Marks where the unsorted tail begins; an earlier mark stays, as the tail only grows. In
    // descending order this keeps existing rows still: with three sorted children and one added,
    // the mark 3 leaves positions 0 to 2 at rows 2 to 0 and puts the new one at row 3.
    if (parent->dirtyChildrenIndex == -1)
        parent->dirtyChildrenIndex = count;
    for (const QString& name : names) {
        Node* child = parent->Child(name);
        if (!child)
            continue;
        parent->AppendVisible(child);
        child->visible = true;
    }
    if (!hidden)
        self->endInsertRows();
}

QStringList TavnoFileSystemModel::rootChainPaths() const
{
    QStringList paths;
    for (const Folder* folder : rootChain_)
        paths << folder->FilePath();
    return paths;
}

void TavnoFileSystemModel::dropFromRootChain(const Node* removed)
{
    // The chain runs from the top folder down to the root folder. The first member that is the
    // removed node, or lies below it, ends the part that is kept: with /a, /a/b, /a/b/c in the
    // chain, removing b leaves /a.
    for (int i = 0; i < rootChain_.size(); ++i) {
        for (const Node* n = rootChain_[i]; n; n = n->parent) {
            if (n == removed) {
                // Everything after it in the chain lies below it and goes too.
                rootChain_.resize(i);
                return;
            }
        }
    }
}

// Takes a child out of the tree. `position` is its place among the visible children, or -1 if it
// has no row, in which case views are told nothing.
void TavnoFileSystemModel::removeNode(Folder* parent, const QString& name, int position)
{
    Node* child = parent->Child(name);
    const bool hidden = isHiddenFolder(parent);
    const bool announce = position != -1 && !hidden;
    if (announce) {
        // The row has to be worked out before the lists change, because both the visible count and
        // the dirty index enter into the mapping.
        const int row = translateVisibleLocation(parent, position);
        beginRemoveRows(nodeIndex(parent), row, row);
    }
    // Done while the node still exists: the chain holds plain pointers, and the search follows
    // parent links up to this node.
    if (child)
        dropFromRootChain(child);
    if (position != -1) {
        parent->RemoveVisibleAt(position);
        // The sorted rows before the dirty index are one fewer: keep the descending rows a
        // mapping of all positions.
        if (position < parent->dirtyChildrenIndex)
            --parent->dirtyChildrenIndex;
    }
    parent->RemoveChildNode(name);
    if (announce)
        endRemoveRows();
}

// ---- listings ----------------------------------------------------------------------------

void TavnoFileSystemModel::_q_directoryChanged(QString directory, QFileInfoList files)
{
    if (directory.trimmed().isEmpty())
        return;
    Node* found = node(directory, false);
    // A folder that no longer exists looks up the top of the tree; its (empty) listing must
    // not strip the tree. Its parent's own listing removes it.
    if (found == root_.get() && QDir(directory).absolutePath() != QLatin1String("/"))
        return;
    Folder* folder = asFolder(found);
    if (!folder)
        return;
    // A copy taken before the loop adds nodes, so entries new in this listing can never count as
    // missing.
    const std::vector<Node*> before = folder->Children();
    QSet<const Node*> missing;
    missing.reserve(int(before.size()));
    for (const Node* child : before)
        missing.insert(child);
    // The entries an earlier list of this listing carried were compared with their nodes then.
    const int comparedBefore = gatherer_.listingHandedBefore();
    for (int i = 0; i < files.size(); ++i) {
        const QFileInfo& info = files.at(i);
        const QString name = listedName(info);
        if (name.isEmpty())
            continue;
        if (Node* existing = folder->Child(name)) {
            missing.remove(existing);
            if (i < comparedBefore)
                continue;
            // Written over or replaced since it was listed: its facts are read again. A listing
            // that spells the name otherwise (another case) tells nothing of the node's file.
            refreshChanged(existing, existing->FileName() == name ? info : QFileInfo(existing->FilePath()));
        } else {
            // The new node has no row yet; the delayed sort requested at the end of this method
            // sees to that.
            addNode(folder, info);
        }
    }
    // A first batch of a folder listed again lacks the entries still to come: only a whole
    // listing tells what went (the rows would go and come back, and a large folder would
    // freeze the window while they do).
    if (!missing.isEmpty() && !gatherer_.listingIsPartial()) {
        // The chain's next folder below a chain folder other than the root folder stays.
        const int chainAt = rootChain_.indexOf(folder);
        if (chainAt >= 0 && chainAt + 1 < rootChain_.size())
            missing.remove(rootChain_[chainAt + 1]);
        // Highest position first, so the positions still to come stay valid: each removal then
        // needs no lookup of its own (which rebuilds the positions of the whole folder).
        std::vector<std::pair<int, QString>> doomed;
        doomed.reserve(std::size_t(missing.size()));
        for (const Node* child : before)
            if (missing.contains(child))
                doomed.emplace_back(folder->VisibleLocation(child), child->FileName());
        std::stable_sort(doomed.begin(), doomed.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& entry : doomed)
            removeNode(folder, entry.second, entry.first);
    }
    delayedSort(true);
}

// Reads an entry's record and facts again if the disk differs from what the node knows. Folders
// are left alone, on either side of the comparison.
void TavnoFileSystemModel::refreshChanged(Node* node, const QFileInfo& now)
{
    if (!node || node->IsDir() || now.isDir())
        return;
    const QFileInfo& known = node->info()->fileInfo();
    // Size and modification time decide together. Without this test each repeated listing would
    // queue the facts of all files in the folder again.
    if (known.size() == now.size() && node->lastModified() == FileExtInfo::modificationTime(now))
        return;
    node->setInfo(gatherer_.getInfo(now));
    // A node without a row keeps its new record, but there is no cell to announce.
    const QModelIndex first = nodeIndex(node);
    if (first.isValid())
        emit dataChanged(first, first.sibling(first.row(), 4));
}

void TavnoFileSystemModel::OnFileChanged(QString path)
{
    const QFileInfo now(path);
    // A file that went is taken away by its folder's own listing.
    if (!now.exists())
        return;
    Node* found = node(path, false);
    // The root node here means the path was not found, and must not be given the record of some
    // file.
    if (found != root_.get())
        refreshChanged(found, now);
}

// Column 4 is the cell that shows the image facts; a path without a row is passed on as an invalid
// index.
void TavnoFileSystemModel::_q_fileUpdate(QString path)
{
    emit UpdateIndex(index(path, 4));
}

// Moves a file ahead in the gatherer's queue, so the facts of the requested entry are read before
// those of other waiting files.
void TavnoFileSystemModel::OnGetIndex(QModelIndex index)
{
    gatherer_.MoveToBegin(filePath(index));
}

void TavnoFileSystemModel::OnUpdateThumbnail(QString path)
{
    emit UpdateThumbIndex(index(path, 0));
}

// ---- paths and cells ---------------------------------------------------------------------

QString TavnoFileSystemModel::filePath(const QModelIndex& index) const
{
    if (!index.isValid())
        return QStringLiteral("/");
    return node(index)->FilePath();
}

QString TavnoFileSystemModel::rootPath() const
{
    return showDrives_ ? QString() : rootDir_.path();
}

QDir TavnoFileSystemModel::rootDirectory() const
{
    return rootDir_;
}

// Switches to another root folder and starts its listing. An empty path means the top of the tree;
// a folder that does not exist leaves the current root as it is and returns its index.
QModelIndex TavnoFileSystemModel::setRootPath(const QString& newPath)
{
    const QString path = CleanPath(newPath);
    const QDir newDir(path);
    rootPathSet_ = true;
    if (rootPath() == path)
        return index(rootPath());
    const bool showDrives = path.isEmpty();
    if (!showDrives && !newDir.exists())
        return index(rootPath());
    const QString oldRoot = rootPath();
    // The folder left behind is no longer watched, so its children may go stale. Clearing
    // `populated` makes fetchMore list it again on return.
    if (!oldRoot.isEmpty() && oldRoot != QLatin1String(".")) {
        gatherer_.removePath(oldRoot);
        if (Folder* folder = asFolder(node(oldRoot, false)))
            folder->populated = false;
    }
    // Both members change before the index lookup and the chain, because node() and rootPath()
    // read them.
    rootDir_ = newDir;
    showDrives_ = showDrives;
    QModelIndex newRoot;
    if (!showDrives)
        newRoot = index(newDir.path());
    rootChain_.clear();
    // Climbs from the new root folder to the top and prepends, which gives the order
    // dropFromRootChain depends on: highest folder first, root folder last. The root node is left
    // out, so the chain is empty when the top is shown.
    for (Node* n = node(newRoot); n && n != root_.get(); n = n->parent)
        if (Folder* folder = asFolder(n))
            rootChain_.prepend(folder);
    fetchMore(newRoot);
    emit rootPathChanged(path);
    delayedSort(true);
    return newRoot;
}

QString TavnoFileSystemModel::name(const QModelIndex& index) const
{
    if (!index.isValid())
        return root_->info()->displayName();
    return node(index)->info()->displayName();
}

QString TavnoFileSystemModel::size(const QModelIndex& index) const
{
    if (!index.isValid())
        return QString();
    const Node* n = node(index);
    if (n->IsDir())
        return QStringLiteral("--");
    return sizeText(n->size());
}

QString TavnoFileSystemModel::sizeText(qint64 bytes)
{
    return Tavno::fileSizeText(bytes);
}

QString TavnoFileSystemModel::type(const QModelIndex& index) const
{
    return index.isValid() ? node(index)->type() : QString();
}

QString TavnoFileSystemModel::time(const QModelIndex& index) const
{
    return index.isValid() ? timeText(node(index)->lastModified()) : QString();
}

QString TavnoFileSystemModel::timeText(const QDateTime& time)
{
    // The interface language's short form (the application keeps the default locale on it).
    return QLocale().toString(time, QLocale::ShortFormat);
}

QString TavnoFileSystemModel::imageSize(const QModelIndex& index) const
{
    if (!index.isValid())
        return QString();
    const PImageInfoStruct facts = node(index)->ImageInfo();
    // Width, height and bits per pixel: 8 bits per sample with 3 samples in a 640 by 480 image
    // reads "640 x 480 x 24". The cast makes the product a 64-bit one.
    return QStringLiteral("%1 x %2 x %3")
        .arg(facts->width)
        .arg(facts->height)
        .arg(qulonglong(facts->bitsPerSample) * facts->samplesPerPixel);
}

QIcon TavnoFileSystemModel::icon(const QModelIndex& index) const
{
    return node(index)->icon();
}

QFile::Permissions TavnoFileSystemModel::permissions(const QModelIndex& index) const
{
    QFile::Permissions result = node(index)->info()->permissions();
    if (readOnly_)
        result ^= QFile::Permissions(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther);
    return result;
}

void TavnoFileSystemModel::setIconProvider(QFileIconProvider* provider)
{
    gatherer_.setIconProvider(provider);
}

QFileIconProvider* TavnoFileSystemModel::iconProvider() const
{
    return gatherer_.iconProvider();
}

void TavnoFileSystemModel::setResolveSymlinks(bool enable)
{
    gatherer_.setResolveSymlinks(enable);
}

bool TavnoFileSystemModel::resolveSymlinks() const
{
    return gatherer_.resolveSymlinks();
}

Qt::ItemFlags TavnoFileSystemModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractItemModel::flags(index);
    if (!index.isValid())
        return result;
    const Node* n = node(index);
    // An entry the name filters reject stays visible but disabled in this mode. The early return
    // also denies it dragging, renaming and drops.
    if (nameFilterDisables_ && !passNameFilters(n))
        return result & ~Qt::ItemFlags(Qt::ItemIsEnabled);
    if (index.column() == 0) {
        result |= Qt::ItemIsDragEnabled;
        // Renaming needs write permission on the entry in its record and a model that is not
        // read-only; setData tests the resulting flag. Only a folder that passes both also accepts
        // drops.
        if (!readOnly_ && (n->info()->permissions() & QFile::WriteUser)) {
            result |= Qt::ItemIsEditable;
            if (n->IsDir())
                result |= Qt::ItemIsDropEnabled;
        }
    }
    return result;
}

QVariant TavnoFileSystemModel::data(const QModelIndex& index, int role) const
{
    // The invalid index answers for the top of the tree, with its name and a drive icon.
    if (!index.isValid()) {
        if (role == Qt::DisplayRole)
            return name(index);
        if (role == Qt::DecorationRole)
            return iconProvider()->icon(QFileIconProvider::Drive);
        return QVariant();
    }
    // A foreign index carries a pointer that is not one of our nodes, so it has to be turned away
    // before node() casts it.
    if (index.model() != this)
        return QVariant();
    const Node* n = node(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case 0:
            return name(index);
        case 1:
            return size(index);
        case 2:
            return type(index);
        case 3:
            return time(index);
        case 4:
            return n->IsDir() ? QVariant() : QVariant(imageSize(index));
        default:
            return QVariant();
        }
    case FilePathRole:
        return filePath(index);
    case FileNameRole:
        return name(index);
    case FilePermissionsRole:
        return int(permissions(index));
    case DisplayPathRole:
        return GetDisplayPath(filePath(index));
    case RelativePathRole:
        return GetRelativePath(rootPath(), filePath(index));
    case Qt::DecorationRole:
        if (index.column() == 0) {
            // The node's own icon wins; the provider's general folder or file icon stands in while
            // that one is null.
            const QIcon own = n->icon();
            if (!own.isNull())
                return own;
            return iconProvider()->icon(n->IsDir() ? QFileIconProvider::Folder : QFileIconProvider::File);
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        if (index.column() == 1)
            return int(Qt::AlignRight);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TavnoFileSystemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DecorationRole)
        return QIcon();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft);
    if (role == Qt::FontRole && section == sortColumn_) {
        QFont font;
        font.setWeight(75);
        return font;
    }
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal) {
        switch (section) {
        case 0:
            return QCoreApplication::translate("TavnoFileSystemModel", "Name");
        case 1:
            return QCoreApplication::translate("TavnoFileSystemModel", "Size");
        case 2:
            return QCoreApplication::translate("TavnoFileSystemModel", "Kind", "Match OS X Finder");
        case 3:
            return QCoreApplication::translate("TavnoFileSystemModel", "Date Modified");
        case 4:
            return QCoreApplication::translate("TavnoFileSystemModel", "Image Properties");
        default:
            break;
        }
    }
    return QVariant();
}

QStringList TavnoFileSystemModel::mimeTypes() const
{
    return QStringList(QStringLiteral("text/uri-list"));
}

QMimeData* TavnoFileSystemModel::mimeData(const QModelIndexList& indexes) const
{
    // A selection of whole rows brings an index for each column, so only column 0 counts and each
    // entry gives one URL. The caller takes ownership of the returned object.
    QList<QUrl> urls;
    for (const QModelIndex& index : indexes)
        if (index.column() == 0)
            urls << QUrl::fromLocalFile(filePath(index));
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// ---- file operations ---------------------------------------------------------------------

namespace {

// Renames an entry of the folder, never over another one; 0 or the system's reason.
int renameEntry(const QString& folder, const QString& oldName, const QString& newName)
{
    const QByteArray from = QFile::encodeName(folder + QLatin1Char('/') + oldName);
    const QByteArray to = QFile::encodeName(folder + QLatin1Char('/') + newName);
    struct stat source { };
    struct stat target { };
    // lstat looks at a link itself, so a link whose target is gone can still be renamed, and in
    // the next test such a link still counts as a taken name.
    if (::lstat(from.constData(), &source) != 0)
        return errno;
    if (::lstat(to.constData(), &target) == 0) {
        // A new case of the same name on a disk that ignores case names the entry itself.
        const bool sameEntry = source.st_dev == target.st_dev && source.st_ino == target.st_ino &&
                               oldName.compare(newName, Qt::CaseInsensitive) == 0;
        if (!sameEntry)
            return EEXIST;
        return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
    }
    // The kernel checks and renames in one step here, so an entry that appears after the lstat
    // above is not replaced.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Shares without the no-replace form: the name was free a moment ago.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

} // namespace

// Renames an entry on disk and then brings its node into line. A refused rename leaves the tree
// untouched, records the error and emits renameFailed; an unchanged name succeeds without touching
// the disk.
bool TavnoFileSystemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString newName = value.toString();
    const QString oldName = index.data(Qt::DisplayRole).toString();
    if (newName == oldName)
        return true;
    const QString folderPath = filePath(index.parent());
    // An emptied name is the edit given up.
    if (newName.isEmpty())
        return false;
    // A name is one entry of this folder: a separator would move the entry elsewhere.
    const int error = newName.contains(QDir::separator()) ? EINVAL : renameEntry(folderPath, oldName, newName);
    if (error) {
        lastError_ = error;
        emit renameFailed(folderPath, oldName, newName, error);
        return false;
    }
    Node* n = node(index);
    Folder* folder = n->parent;
    // The node leaves the visible list before its name changes and returns to the same position
    // afterwards, so the number and order of rows stay as views know them. The timer then sorts it
    // to its new place.
    const int position = folder->VisibleLocation(n);
    if (position >= 0)
        folder->RemoveVisibleAt(position);
    folder->RenameChild(oldName, newName);
    n->setInfo(gatherer_.getInfo(QFileInfo(rootDir_, newName)));
    if (position >= 0) {
        n->visible = true;
        folder->InsertVisible(position, n);
    }
    // Several renames before the event loop runs share one sort.
    if (!delayedSortTimer_.isActive())
        delayedSortTimer_.start(0);
    emit fileRenamed(folderPath, oldName, newName);
    return true;
}

// Creates the folder on disk and gives it a row at once, without waiting for the parent's next
// listing, so the caller gets an index it can select or edit. On failure the result is invalid and
// lastError_ holds the reason.
QModelIndex TavnoFileSystemModel::mkdir(const QModelIndex& parent, const QString& name)
{
    if (!parent.isValid()) {
        lastError_ = ENOENT;
        return parent;
    }
    Folder* folder = asFolder(node(parent));
    const QDir dir(filePath(parent));
    if (!folder) {
        lastError_ = ENOENT;
        return QModelIndex();
    }
    // The mode is narrowed by the process's umask. errno is read straight after the call, before
    // anything else can overwrite it.
    if (::mkdir(QFile::encodeName(dir.filePath(name)).constData(), 0777) != 0) {
        lastError_ = errno;
        return QModelIndex();
    }
    Node* created = addNode(folder, QFileInfo(dir, name));
    addVisibleFiles(folder, QStringList(created->FileName()));
    return nodeIndex(created);
}

// Works on the disk only. The node stays until a full listing of the parent folder finds the entry
// missing.
bool TavnoFileSystemModel::rmdir(const QModelIndex& index) const
{
    return QDir().rmdir(filePath(index));
}

namespace {

// Removes one entry, a folder only when empty; its refusal's errno goes to `error` unless one
// is there already.
bool removeOne(const QString& path, bool folder, int* error)
{
    const QByteArray name = QFile::encodeName(path);
    if ((folder ? ::rmdir(name.constData()) : ::unlink(name.constData())) == 0)
        return true;
    // The first refusal is the telling one: if a file cannot be deleted, the rmdir of its folder
    // then fails as well, merely because it is not empty. `error` has to point to a value that
    // starts at 0.
    if (!*error)
        *error = errno;
    return false;
}

} // namespace

bool TavnoFileSystemModel::removeEntry(const QString& path, int* error) const
{
    const QFileInfo info(path);
    // A link goes as a link: following it would empty its target, outside the tree.
    if (info.isSymLink() || !info.isDir())
        return removeOne(path, false, error);
    bool removed = false;
    QStringList entries;
    QDirIterator it(path, QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // The iterator names a folder before its contents, so prepending turns "d", "d/x" into "d/x",
    // "d" and each folder comes up after what was found in it. The list is completed before the
    // first deletion, which keeps the iterator off a changing tree.
    while (it.hasNext())
        entries.prepend(it.next());
    for (const QString& entry : qAsConst(entries)) {
        const QFileInfo entryInfo(entry);
        // A link to a folder is unlinked like a file, since rmdir refuses links. `|=` evaluates
        // its right side each time, so one refusal does not stop the remaining deletions.
        removed |= removeOne(entry, entryInfo.isDir() && !entryInfo.isSymLink(), error);
    }
    removed |= removeOne(path, true, error);
    // True as soon as one entry went, even if others stayed: with two files of which one is
    // refused, the result is true and `error` is set. Callers need both to know the outcome.
    return removed;
}

bool TavnoFileSystemModel::remove(const QModelIndex& index) const
{
    const QString path = filePath(index);
    // Watching ends before the first deletion, so the folder's own emptying is not reported back
    // as changes.
    const_cast<TavnoFileInfoGatherer&>(gatherer_).removePath(path);
    int error = 0;
    const bool removed = removeEntry(path, &error);
    // Overwritten on success too, so an error of an earlier operation does not linger.
    lastError_ = error;
    return removed;
}

} // namespace Tavno::Document::FileFormat
