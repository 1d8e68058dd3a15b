#pragma once

#include "filedialog/FileExtInfo.h"
#include "filedialog/WorkJobContext.h"
#include "formats/registry/FileFormatManager.h"

#include <QFileIconProvider>
#include <QFileInfoList>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QFileSystemWatcher;

namespace Tavno::Document::FileFormat {

// The slow file system work of the file system model, on a worker of its own: lists folders
// (in doubling batches, so the first entries of a large folder come early), watches the listed
// folders, and reads the image facts of every file the model learns about through a silent
// registry of its own. Folders always go before facts; a request for another folder interrupts
// a running listing, which is repeated later.
//
// Threads: everything public runs on the GUI thread. The worker reads and writes the queues
// only under the job mutex (PrepareJobData) and touches no record: it hands results over by
// pointer through the blocking signal, and SignalFromWorkThread copies them.
class TavnoFileInfoGatherer : public QObject, public WorkJobContext {
    Q_OBJECT

public:
    TavnoFileInfoGatherer();
    ~TavnoFileInfoGatherer() override;

    // Describes an entry (icon, kind, display name, permissions) and, for a non-folder,
    // queues the reading of its image facts. Precondition: the job mutex is not held.
    PFileExtInfo getInfo(const QFileInfo& info);
    // Stops watching `path`.
    void removePath(const QString& path);
    // Reads the facts of `path` before the other waiting files; drops at most one stale
    // queued path (facts delivered, or its record held by nothing else) instead.
    void MoveToBegin(const QString& path);

    void setIconProvider(QFileIconProvider* provider);
    QFileIconProvider* iconProvider() const { return iconProvider_; }
    void setResolveSymlinks(bool enable) { resolveSymlinks_ = enable; }
    bool resolveSymlinks() const { return resolveSymlinks_; }

    // Cancels a running listing when disabling (and clears the cancel flag when enabling).
    void SetEnableJobContext(bool enable) override;

    // True while newListOfFiles is emitted with the first entries of a listing that goes on or
    // was stopped: what such a list lacks may still be in the folder.
    bool listingIsPartial() const { return partialListing_; }
    // While newListOfFiles is emitted: how many of the list's first entries an earlier list of
    // the same listing carried already (each list of a listing holds the earlier ones).
    int listingHandedBefore() const { return handedBefore_; }

signals:
    // All entries of `directory` listed so far, or all of them.
    void newListOfFiles(QString directory, QFileInfoList listOfFiles);
    // The image facts of the file at this absolute path have been read.
    void UpdateFile(QString path);
    // A file of a listed folder was written (or replaced, or removed) since.
    void FileChanged(QString path);

public slots:
    void list(QString directoryPath);
    void OnDirectoryChanged(QString path);
    QFile::Permissions translatePermissions(QFileInfo fileInfo) const;

private slots:
    void SignalFromWorkThread(int tag, const void* userData);

protected:
    void DoFillJobData(const void* data, int size) override;
    bool PrepareJobData() override;
    void EvalJob() override;

private:
    // Job data kinds.
    enum { eFolder = 0, eRecord = 1 };
    // Hand-over tags.
    enum { eInterrupted = 0, eListing = 1, eFacts = 2, eListed = 3 };

    void listFolder(const QString& path);
    // Watches the files of a listing of a folder asked for with list(): a program that writes
    // one in place changes nothing its folder would report. Precondition: the job mutex is held.
    void watchFiles(const QString& directory, const QFileInfoList& entries);
    void readFacts(const QString& path);

    QFileIconProvider defaultIconProvider_;
    QFileIconProvider* iconProvider_;
    QFileSystemWatcher* watcher_;
    // The worker's own: used on the worker thread only, after construction.
    FileFormatManager registry_;
    // Under the job mutex.
    QStringList directoryQueue_;
    // The folder being listed; written by the worker under the job mutex.
    QString currentDirectory_;
    bool hasCurrentDirectory_ = false;
    QHash<QString, PFileExtInfo> pending_;
    QStringList fileQueue_;
    // Written under the job mutex, read by the worker in its job.
    QString currentFile_;
    bool resolveSymlinks_ = false;
    // GUI thread only: set around the emission of a partial listing.
    bool partialListing_ = false;
    // Counts the listings begun; written by the worker under the job mutex.
    quint64 listingSerial_ = 0;
    // GUI thread only: the listing last handed over and how many entries it had.
    quint64 handedSerial_ = 0;
    int handedCount_ = 0;
    int handedBefore_ = 0;
    unsigned int userId_;
    unsigned int groupId_;
};

} // namespace Tavno::Document::FileFormat
