#pragma once

#include "filedialog/DataContainer.h"
#include "filedialog/IconPropertyes.h"
#include "filedialog/WorkJobContext.h"
#include "formats/registry/FileFormatManager.h"

#include <QFileIconProvider>
#include <QList>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

namespace Tavno::Document::FileFormat {

class ThumbnailHost;

// Hands the file system model an icon for every entry at once (the platform's) and loads the
// thumbnails behind it on its worker, through a silent registry of its own: one size of one
// file per job, the items painted most recently first; a load of a file outside the folder now
// shown is cancelled. The icons share a record of pixmaps with the provider; a thumbnail that
// arrives goes into it and the file is announced, so the next repaint shows it.
//
// Threads: icon(), the slots and the destructor run on the GUI thread. The worker sees the
// queue only under the job mutex (PrepareJobData) and the container of its job; it makes
// QImages only, which become QPixmaps on the GUI thread.
class FileIconProvider : public QObject, public QFileIconProvider, public WorkJobContext {
    Q_OBJECT

public:
    // `host` (not owned) gives the wanted size and the extended log. The worker starts off.
    explicit FileIconProvider(ThumbnailHost* host);
    ~FileIconProvider() override;

    QIcon icon(const QFileInfo& info) const override;
    using QFileIconProvider::icon;

    // Off: cancels a running load and waits for its end. On: also clears the cancel flag.
    void SetEnableJobContext(bool enable) override;
    // Cancels and ends the worker for good, serving this thread's events while it waits (its
    // owner calls it while whatever those events reach still stands).
    void stop();

signals:
    void UpdateThumbnail(QString path);

public slots:
    // The paths of the items the thumbnail view has just painted.
    void OnGetPaths(const QStringList& pathList);
    // The folder the dialog now shows.
    void OnChangePath(QString path);

private slots:
    void SignalFromWorkThread(int tag, const void* userData);

protected:
    void DoFillJobData(const void* data, int size) override;
    bool PrepareJobData() override;
    void EvalJob() override;

private:
    enum { eCancelled = 0, eLoaded = 1 };

    void ClearVisible();
    void MoveToBegin(const QString& path);
    // Stores a thumbnail that arrived for `container`; GUI thread, job mutex held.
    void AddPixmap(PDataContainer& container, const QPixmap& pixmap);
    // The sizes the registry can deliver for the file; worker, without the job mutex.
    void GetSizes(PDataContainer& container);

    // GUI thread only.
    // Looked up for every queued file a report walks past.
    QHash<QString, PIconPropertyes> pending_;
    // Under the job mutex.
    QList<PDataContainer> queue_;
    ThumbnailHost* host_;
    // The worker's own, used on the worker only.
    FileFormatManager registry_;
    // Set by the worker under the job mutex, cleared by the hand-over's slot.
    QString currentPath_;
    QString currentFolder_;
    PDataContainer current_;
    // The size the running job loads, for a thumbnail that comes back another size.
    int loadingSize_ = 0;
    std::atomic<int> resort_{0};
    std::atomic<int> wantedSize_{0};
    bool enabling_ = false;
};

} // namespace Tavno::Document::FileFormat
