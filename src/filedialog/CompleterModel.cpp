/*
 * Presents the children of the file system model's root folder as a flat, one-column list. No rows
 * are stored: rowCount and data pass each request on to the source model under rootIndex_. Changes
 * of the root or its rows arrive as signals and end in a full model reset.
 */
#include "filedialog/CompleterModel.h"

#include "filedialog/TavnoFileSystemModel.h"

namespace Tavno::Document::FileFormat {

CompleterModel::CompleterModel(QObject* parent, TavnoFileSystemModel* model)
    : QAbstractItemModel(parent), fileSystemModel_(model)
{
    connect(fileSystemModel_, &TavnoFileSystemModel::rootPathChanged, this, &CompleterModel::OnRootPathChanged);
    connect(fileSystemModel_, &QAbstractItemModel::rowsInserted, this, &CompleterModel::OnRowsChanged);
    connect(fileSystemModel_, &QAbstractItemModel::rowsRemoved, this, &CompleterModel::OnRowsChanged);
    connect(fileSystemModel_, SIGNAL(layoutChanged()), this, SLOT(OnLayoutChanged()));
    // Read directly, since the signals report only later changes.
    rootPath_ = fileSystemModel_->rootPath();
    rootIndex_ = fileSystemModel_->index(rootPath_);
}

CompleterModel::~CompleterModel() = default;

QModelIndex CompleterModel::index(int row, int column, const QModelIndex&) const
{
    return createIndex(row, column);
}

QModelIndex CompleterModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int CompleterModel::rowCount(const QModelIndex&) const
{
    return fileSystemModel_->rowCount(rootIndex_);
}

int CompleterModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant CompleterModel::data(const QModelIndex& index, int role) const
{
    // Row numbers are the same in both models; only the parent differs, so row 3 here is row 3
    // under rootIndex_.
    return fileSystemModel_->data(fileSystemModel_->index(index.row(), index.column(), rootIndex_), role);
}

void CompleterModel::OnRootPathChanged(const QString& path)
{
    if (path == rootPath_)
        return;
    beginResetModel();
    // Path and index change together inside the reset, so that views drop their old indexes before
    // rows of the new folder are served.
    rootPath_ = path;
    rootIndex_ = fileSystemModel_->index(path);
    endResetModel();
}

void CompleterModel::OnRowsChanged(const QModelIndex& parent)
{
    // Rows changing in other folders do not affect this list.
    if (parent == rootIndex_) {
        beginResetModel();
        endResetModel();
    }
}

void CompleterModel::OnLayoutChanged()
{
    beginResetModel();
    endResetModel();
}

} // namespace Tavno::Document::FileFormat
