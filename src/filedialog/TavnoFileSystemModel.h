#pragma once

#include "filedialog/TavnoFileInfoGatherer.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QDir>
#include <QFileInfoList>
#include <QRegExp>
#include <QTimer>
#include <QVector>

#include <memory>

class QFileIconProvider;

namespace Tavno::Document::FileFormat {

// The item model behind the dialog's views and its completer: a tree of nodes from "/",
// filled lazily by the information gatherer's listings. Five columns (name, size, kind, date,
// image properties); views show one folder at a time, the root folder, whose entries alone
// are filtered and sorted (after a zero-length timer, so a burst of listings costs one sort)
// and become rows only through that sort. A descending order reads the ascending list
// backwards. Also renames, makes and deletes entries and supplies drag data.
//
// GUI thread only; the gatherer's results arrive as signals on the GUI thread.
class TavnoFileSystemModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Roles {
        FilePathRole = Qt::UserRole + 1,
        FileNameRole = Qt::UserRole + 2,
        FilePermissionsRole = Qt::UserRole + 3,
        DisplayPathRole = Qt::UserRole + 4,
        RelativePathRole = Qt::UserRole + 5,
    };

    class TavnoFileSystemNode;
    class TavnoFileNode;
    class TavnoFolderNode;
    class TavnoRootNode;

    explicit TavnoFileSystemModel(QObject* parent = nullptr);
    ~TavnoFileSystemModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(const QString& path, int column = 0) const;
    QModelIndex parent(const QModelIndex& index) const override;
    using QObject::parent;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QString filePath(const QModelIndex& index) const;
    QString rootPath() const;
    QDir rootDirectory() const;
    QModelIndex setRootPath(const QString& path);

    TavnoFileSystemNode* node(const QModelIndex& index) const;
    // Never null: the root node when the path does not exist. Creates the nodes along it.
    TavnoFileSystemNode* node(const QString& path, bool fetch = false) const;
    bool isDir(const QModelIndex& index) const;

    QString name(const QModelIndex& index) const;
    QString size(const QModelIndex& index) const;
    QString type(const QModelIndex& index) const;
    QString time(const QModelIndex& index) const;
    // The Size and Date Modified texts, in the language's own number and date forms.
    static QString sizeText(qint64 bytes);
    static QString timeText(const QDateTime& time);
    QString imageSize(const QModelIndex& index) const;
    QIcon icon(const QModelIndex& index) const;
    QFile::Permissions permissions(const QModelIndex& index) const;

    void setReadOnly(bool enable) { readOnly_ = enable; }
    bool isReadOnly() const { return readOnly_; }
    void setIconProvider(QFileIconProvider* provider);
    QFileIconProvider* iconProvider() const;
    void setResolveSymlinks(bool enable);
    bool resolveSymlinks() const;

    void setFilter(QDir::Filters filters);
    QDir::Filters filter() const { return filters_; }
    void setNameFilters(const QStringList& patterns);
    QStringList nameFilters() const;
    void setNameFilterDisables(bool enable);
    bool nameFilterDisables() const { return nameFilterDisables_; }
    bool filtersAcceptsNode(const TavnoFileSystemNode* node) const;
    bool passNameFilters(const TavnoFileSystemNode* node) const;

    // An invalid index when the folder cannot be made; lastError() then tells why.
    QModelIndex mkdir(const QModelIndex& parent, const QString& name);
    bool rmdir(const QModelIndex& index) const;
    // Deletes the entry and, for a folder, everything in it; a symbolic link is unlinked and
    // never followed. True when anything was removed; lastError() has the first refusal.
    bool remove(const QModelIndex& index) const;

    // The folders from the top of the tree down to the root folder that partial listings must
    // not take away; a folder that a listing of "/" destroyed has left it.
    QStringList rootChainPaths() const;

    // The system's reason (an errno) of the last rename or new folder that failed, or the first
    // refusal of the last removal (0 when nothing refused it).
    int lastError() const { return lastError_; }

    // The model's worker, for the dialog's connections and for tests.
    TavnoFileInfoGatherer& gatherer() { return gatherer_; }

signals:
    void rootPathChanged(QString newPath);
    void fileRenamed(QString path, QString oldName, QString newName);
    // A rename the system refused: the folder, the names and its reason (an errno).
    void renameFailed(QString path, QString oldName, QString newName, int error);
    void UpdateIndex(QModelIndex index);
    void UpdateThumbIndex(QModelIndex index);

public slots:
    void OnGetIndex(QModelIndex index);
    void OnUpdateThumbnail(QString path);

private slots:
    void _q_directoryChanged(QString directory, QFileInfoList files);
    void _q_fileUpdate(QString path);
    void _q_performDelayedSort();
    // A watched file was written or replaced by another program.
    void OnFileChanged(QString path);

private:
    friend class TavnoFileSystemModelSorter;

    TavnoFileSystemNode* addNode(TavnoFolderNode* parent, const QFileInfo& info) const;
    void addVisibleFiles(TavnoFolderNode* parent, const QStringList& names) const;
    // `position`: the name's place in the parent's visible list (-1: none), known to the caller.
    void removeNode(TavnoFolderNode* parent, const QString& name, int position);
    // A file whose size or time differs from what its record says gets a fresh record (its
    // facts read again) and its row says so.
    void refreshChanged(TavnoFileSystemNode* node, const QFileInfo& now);
    QModelIndex nodeIndex(const TavnoFileSystemNode* node) const;
    int translateVisibleLocation(const TavnoFolderNode* parent, int position) const;
    bool isHiddenFolder(const TavnoFolderNode* folder) const;
    void sortChildren(int column, const QModelIndex& parent);
    void delayedSort(bool force);
    void dropFromRootChain(const TavnoFileSystemNode* removed);
    // `error`: the first refusal's errno, where none was noted before.
    bool removeEntry(const QString& path, int* error) const;

    TavnoFileInfoGatherer gatherer_;
    std::unique_ptr<TavnoRootNode> root_;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    int sortColumn_ = 0;
    QDir rootDir_;
    // An empty root path shows the drives; QDir cannot hold an empty path.
    bool showDrives_ = false;
    bool rootPathSet_ = false;
    bool forceSort_ = true;
    QTimer delayedSortTimer_;
    QDir::Filters filters_ = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs;
    bool nameFilterDisables_ = true;
    mutable int lastError_ = 0;
    QVector<QRegExp> nameFilters_;
    bool readOnly_ = true;
    QVector<TavnoFolderNode*> rootChain_;
};

// Returns the path unchanged; the model and the dialog pass paths through it.
QString CleanPath(const QString& path);
QString qt_translate(const char* context, const char* text, const char* comment = nullptr);

} // namespace Tavno::Document::FileFormat
