#pragma once

#include <QList>
#include <QModelIndex>
#include <QPair>
#include <QPersistentModelIndex>
#include <QStandardItemModel>
#include <QUrl>

class QDragEnterEvent;

namespace Tavno::Document::FileFormat {

class TavnoFileSystemModel;

// The places of the file dialog's sidebar (and, showing full paths, the look-in combo's
// entries): one row per folder URL, whose name and icon follow the file system model. Only
// local folders are taken; a place the model can't index shows the model's root entry.
// GUI thread only.
class FileUrlModel : public QStandardItemModel {
    Q_OBJECT

public:
    // The URL of a row.
    enum { UrlRole = Qt::UserRole + 1 };

    explicit FileUrlModel(QObject* parent = nullptr);
    ~FileUrlModel() override;

    void setShowFullPath(bool on) { showFullPath_ = on; }
    bool showFullPath() const { return showFullPath_; }
    void setFileSystemModel(TavnoFileSystemModel* model);
    TavnoFileSystemModel* fileSystemModel() const { return fileSystemModel_; }

    void setUrls(const QList<QUrl>& list);
    // Inserts the URLs at `row` (-1: at the end) in their order; with `move` an existing row
    // of an equal URL moves there instead.
    void addUrls(const QList<QUrl>& list, int row = -1, bool move = true);
    QList<QUrl> urls() const;
    void setUrl(const QModelIndex& index, const QUrl& url, const QModelIndex& dirIndex);
    // Refreshes the rows of this local path from the file system model.
    void changed(const QString& path);
    // Whether the drag carries only folders of this machine that the file system model holds
    // (other schemes are skipped at the drop), and no more than kMostDroppedPlaces URLs.
    bool canDrop(QDragEnterEvent* event);
    // Each dropped place is looked up and compared with every row: a drop of many thousand
    // folders held the window for seconds. This is well past the places a saved state keeps
    // (1,024); a larger drop is refused before a single entry is looked at.
    static constexpr int kMostDroppedPlaces = 2048;

    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private slots:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void layoutChanged();

private:
    // The drop test of canDrop and dropMimeData.
    bool takesDropped(const QList<QUrl>& dropped) const;

    bool showFullPath_ = false;
    TavnoFileSystemModel* fileSystemModel_ = nullptr;
    // Persistent: a place whose entry goes must not keep a dangling index.
    QList<QPair<QPersistentModelIndex, QString>> watching_;
};

} // namespace Tavno::Document::FileFormat
