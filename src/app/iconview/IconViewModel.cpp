#include "app/iconview/IconViewModel.h"

#include "formats/registry/FileFormatManager.h"

#include <QDir>
#include <QImage>

namespace Tavno {
namespace IconView {

cModel::cModel(QObject* parent) : QAbstractListModel(parent) {}

cModel::~cModel()
{
    downZip();
}

bool cModel::openZip(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    const QStringList filters = {QStringLiteral("*.tiff"), QStringLiteral("*.tif"),  QStringLiteral("*.bmp"),
                                 QStringLiteral("*.png"),  QStringLiteral("*.jpeg"), QStringLiteral("*.jpg")};
    const QStringList found = dir.entryList(filters, QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (found.isEmpty())
        return false;

    beginResetModel();
    opened = false;
    thumbnails.clear();
    folderPath = folder;
    names = found;
    const Tavno::Document::FileFormat::FileFormatManager registry;
    const QString base = dir.absolutePath() + QLatin1Char('/');
    for (const QString& name : names) {
        QImage thumbnail;
        if (registry.LoadThumbnail(base + name, thumbnail, 120, nullptr) && !thumbnail.isNull())
            thumbnails.append(QPixmap::fromImage(thumbnail));
        else
            thumbnails.append(QPixmap());
    }
    opened = true;
    endResetModel();
    return true;
}

void cModel::downZip()
{
    beginResetModel();
    opened = false;
    folderPath.clear();
    names.clear();
    thumbnails.clear();
    endResetModel();
}

int cModel::rowCount(const QModelIndex&) const
{
    return names.size();
}

QVariant cModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= names.size())
        return QVariant();
    if (role == Qt::DecorationRole)
        return index.row() < thumbnails.size() ? QVariant(thumbnails.at(index.row())) : QVariant();
    if (role == Qt::ToolTipRole)
        return names.at(index.row());
    return QVariant();
}

} // namespace IconView
} // namespace Tavno
