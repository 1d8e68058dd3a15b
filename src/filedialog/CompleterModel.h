#pragma once

#include <QAbstractItemModel>
#include <QPersistentModelIndex>

namespace Tavno::Document::FileFormat {

class TavnoFileSystemModel;

// A flat list over the children of the file system model's root folder, for the file name
// completer; it follows the model's root and reports the model's rows as its own. Any change of
// those rows resets it, so that the completer's cache of matches never outlives them.
class CompleterModel : public QAbstractItemModel {
    Q_OBJECT

public:
    CompleterModel(QObject* parent, TavnoFileSystemModel* model);
    ~CompleterModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private slots:
    void OnRootPathChanged(const QString& path);
    void OnRowsChanged(const QModelIndex& parent);
    void OnLayoutChanged();

private:
    TavnoFileSystemModel* fileSystemModel_;
    QPersistentModelIndex rootIndex_;
    QString rootPath_;
};

} // namespace Tavno::Document::FileFormat
