// Filtering and sorting of the file system model: which entries of the shown folder have rows,
// in which order, and which rows are disabled.

#include "filedialog/TavnoFileSystemModel.h"

#include "filedialog/TavnoFileSystemModelSorter.h"
#include "filedialog/TavnoFileSystemNodes.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Tavno::Document::FileFormat {

using Node = TavnoFileSystemModel::TavnoFileSystemNode;
using Folder = TavnoFileSystemModel::TavnoFolderNode;

// A forced request stays noted in forceSort_ until a sort has run, and an unforced one does not
// take it back. While the timer runs, further requests join the pending sort instead of restarting
// it.
void TavnoFileSystemModel::delayedSort(bool force)
{
    if (force)
        forceSort_ = true;
    if (!delayedSortTimer_.isActive())
        delayedSortTimer_.start(0);
}

void TavnoFileSystemModel::setFilter(QDir::Filters filters)
{
    if (filters == filters_)
        return;
    // Stored before setNameFilters() runs, since that reads the case bit from filters_.
    // nameFilters() hands over a list of its own, so clearing nameFilters_ there does not touch
    // the patterns being read.
    filters_ = filters;
    // The case-sensitivity bit reaches the patterns.
    setNameFilters(nameFilters());
    delayedSort(true);
}

void TavnoFileSystemModel::setNameFilters(const QStringList& patterns)
{
    const Qt::CaseSensitivity cs = (filters_ & QDir::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    nameFilters_.clear();
    for (const QString& pattern : patterns)
        nameFilters_.append(QRegExp(pattern, cs, QRegExp::Wildcard));
    delayedSort(true);
}

QStringList TavnoFileSystemModel::nameFilters() const
{
    QStringList patterns;
    for (const QRegExp& filter : nameFilters_)
        patterns << filter.pattern();
    return patterns;
}

void TavnoFileSystemModel::setNameFilterDisables(bool enable)
{
    if (enable == nameFilterDisables_)
        return;
    nameFilterDisables_ = enable;
    delayedSort(true);
}

bool TavnoFileSystemModel::filtersAcceptsNode(const Node* node) const
{
    const QDir::Filters f = filters_;
    const QFileInfo& info = node->info()->fileInfo();
    // Qt's rule: with some but not all permission bits, an entry with a permission that is
    // not asked for is hidden.
    const bool filterPermissions = (f & QDir::PermissionMask) && (f & QDir::PermissionMask) != QDir::PermissionMask;
    // With Readable alone asked for, hideWritable and hideExecutable are set: an entry the user
    // may write is hidden, one the user may only read stays. With none or all three bits,
    // permissions hide nothing.
    const bool hideReadable = filterPermissions && !(f & QDir::Readable);
    const bool hideWritable = filterPermissions && !(f & QDir::Writable);
    const bool hideExecutable = filterPermissions && !(f & QDir::Executable);
    const bool isDot = node->FileName() == QLatin1String(".");
    const bool isDotDot = node->FileName() == QLatin1String("..");
    const QFile::Permissions permissions = node->info()->permissions();

    if (!(f & QDir::Hidden) && !isDot && !isDotDot && info.isHidden())
        return false;
    if (!(f & QDir::System) && node->info()->isSystem())
        return false;
    if (!(f & (QDir::Dirs | QDir::AllDirs)) && node->IsDir())
        return false;
    if (!(f & QDir::Files) && info.isFile())
        return false;
    if ((f & QDir::NoSymLinks) && info.isSymLink())
        return false;
    if (hideReadable && (permissions & QFile::ReadUser))
        return false;
    if (hideWritable && (permissions & QFile::WriteUser))
        return false;
    if (hideExecutable && (permissions & QFile::ExeUser))
        return false;
    if ((f & QDir::NoDotAndDotDot) && (isDot || isDotDot))
        return false;
    // While nameFilterDisables_ is on, an entry that fails the patterns still keeps its row.
    return nameFilterDisables_ || passNameFilters(node);
}

bool TavnoFileSystemModel::passNameFilters(const Node* node) const
{
    if (nameFilters_.isEmpty())
        return true;
    // Folders are exempt only under AllDirs; with Dirs alone their names must match too.
    if (node->IsDir() && (filters_ & QDir::AllDirs))
        return true;
    // A pattern must cover the whole name: *.png takes a.png but not a.png.bak. One match is
    // enough.
    for (const QRegExp& filter : nameFilters_)
        if (filter.exactMatch(node->FileName()))
            return true;
    return false;
}

void TavnoFileSystemModel::sortChildren(int column, const QModelIndex& parent)
{
    Node* n = node(parent);
    if (!n->IsDir() || n->NumChildren() == 0)
        return;
    auto* folder = static_cast<Folder*>(n);
    std::vector<Node*> accepted;
    for (Node* child : folder->Children()) {
        if (filtersAcceptsNode(child))
            accepted.push_back(child);
        else
            child->visible = false;
    }
    const TavnoFileSystemModelSorter sorter(column);
    // Stable: entries that compare equal keep the order of the children.
    std::stable_sort(accepted.begin(), accepted.end(),
                     [&sorter](const Node* l, const Node* r) { return sorter.compareNodes(r, l); });
    // The list and the `visible` flags must agree, so the flag is set for each child appended here
    // and was cleared above for each rejected one. No unsorted tail is left, hence -1.
    folder->ClearVisible();
    folder->dirtyChildrenIndex = -1;
    for (Node* child : accepted) {
        folder->AppendVisible(child);
        child->visible = true;
    }
}

void TavnoFileSystemModel::sort(int column, Qt::SortOrder order)
{
    if (order == sortOrder_ && column == sortColumn_ && !forceSort_)
        return;
    emit layoutAboutToBeChanged();
    const QModelIndexList oldList = persistentIndexList();
    // Indexes hold row numbers, which change below, so each persistent index is first reduced to
    // its node and column and found again from them afterwards.
    std::vector<std::pair<Node*, int>> noted;
    noted.reserve(std::size_t(oldList.size()));
    for (const QModelIndex& old : oldList)
        noted.emplace_back(node(old), old.column());

    // A change of order alone skips this block, because the list is kept ascending and only the
    // row numbers turn round: of 5 sorted rows, row 0 becomes row 4.
    if (column != sortColumn_ || forceSort_) {
        sortChildren(column, index(rootPath()));
        sortColumn_ = column;
        forceSort_ = false;
    }
    // Set before the indexes are looked up again, so that nodeIndex() counts rows in the new
    // order.
    sortOrder_ = order;

    QModelIndexList newList;
    newList.reserve(oldList.size());
    for (const auto& [n, col] : noted) {
        QModelIndex idx = nodeIndex(n);
        if (idx.isValid() && idx.column() != col)
            idx = idx.sibling(idx.row(), col);
        // Appended even when invalid, since changePersistentIndexList() pairs the two lists by
        // position.
        newList.append(idx);
    }
    changePersistentIndexList(oldList, newList);
    emit layoutChanged();
}

void TavnoFileSystemModel::_q_performDelayedSort()
{
    // Column and order are the current ones, so only forceSort_ gets past the early return in
    // sort().
    sort(sortColumn_, sortOrder_);
}

} // namespace Tavno::Document::FileFormat
