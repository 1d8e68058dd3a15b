/*
 * Gives each entry its platform icon at once and fills in thumbnails later. icon() queues the file
 * with a record that the returned icon shares; OnGetPaths moves the painted files to the front and
 * wakes the worker. PrepareJobData takes one container off the queue, EvalJob loads one size of
 * it, and SignalFromWorkThread stores the result on the GUI thread, puts an unfinished container
 * back and announces the path. The queue and the running job's path and folder are shared under
 * the job mutex, while the wanted size and the sort request travel as atomics.
 */
#include "filedialog/FileIconProvider.h"

#include "core/base/Locking.h"
#include "filedialog/FileIconEngine.h"
#include "filedialog/ThumbnailHost.h"

#include <QDir>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <utility>

namespace Tavno::Document::FileFormat {

namespace {

using IconRequest = std::pair<QString, PIconPropertyes>;

// An empty path stays empty, because QDir would take it for the current directory. "/pics/a/../b/"
// becomes "/pics/b", the form QFileInfo::absolutePath gives, so OnChangePath can compare the two
// as strings.
QString cleanFolder(const QString& path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QDir(path).absolutePath());
}

} // namespace

ThumbnailHost::~ThumbnailHost() = default;

FileIconProvider::FileIconProvider(ThumbnailHost* host) : QObject(nullptr), host_(host), registry_(nullptr)
{
    registry_.SetSilentMode(true);
    // The slot is named by its text signature: a change to SignalFromWorkThread's parameters must
    // be repeated here, and the compiler won't notice if it isn't.
    InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), false);
}

FileIconProvider::~FileIconProvider()
{
    // The worker uses the registry and the queue: it ends before they go.
    stop();
}

void FileIconProvider::stop()
{
    // The flag goes up first, so that a running load can give up early instead of being waited for
    // to its end.
    progress.setCancelled(true);
    SetEnableJobContext(false);
    StopJobContext();
}

QIcon FileIconProvider::icon(const QFileInfo& info) const
{
    const PIconPropertyes record(QFileIconProvider::icon(info));
    if (!info.isDir()) {
        // The record is shared by three holders: this request, the queue's side in pending_ and
        // the icon's engine. MoveToBegin later reads from its use count whether an icon is still
        // alive.
        const IconRequest request(info.absoluteFilePath(), record);
        const_cast<FileIconProvider*>(this)->FillJobData(&request, 0);
    }
    return QIcon(new FileIconEngine(record));
}

void FileIconProvider::DoFillJobData(const void* data, int)
{
    const auto* request = static_cast<const IconRequest*>(data);
    pending_.insert(request->first, request->second);
    queue_.append(PDataContainer(request->first));
}

void FileIconProvider::OnChangePath(QString path)
{
    JobLock lock(*this);
    currentFolder_ = cleanFolder(path);
    // currentPath_ is empty between jobs, so there is nothing to cancel then. A cancelled file is
    // not lost: the eCancelled hand-over queues it again.
    if (!currentPath_.isEmpty() && QFileInfo(currentPath_).absolutePath() != currentFolder_)
        progress.setCancelled(true);
}

void FileIconProvider::OnGetPaths(const QStringList& pathList)
{
    ClearVisible();
    if (host_)
        wantedSize_.store(host_->ThumbnailSize());
    // Each call prepends its file, so the last path of the list ends up first in the queue.
    for (const QString& path : pathList)
        MoveToBegin(path);
    resort_.store(1);
    SetEnableJobContext(true);
    WakeJob();
}

void FileIconProvider::ClearVisible()
{
    JobLock lock(*this);
    for (PDataContainer& container : queue_)
        container->visible = false;
}

// Walks the queue up to `path`. A file with sizes left goes to the front; one that has them all
// leaves both the queue and pending_ and is announced.
void FileIconProvider::MoveToBegin(const QString& path)
{
    bool complete = false;
    {
        JobLock lock(*this);
        for (int i = 0; i < queue_.size(); ++i) {
            // A copy, not a reference: removeAt below would leave a reference into the list
            // dangling.
            const PDataContainer container = queue_.at(i);
            const auto record = pending_.find(container->FilePath());
            if (record == pending_.end() || record->use_count() == 1) {
                // Its icon is gone (or it has no record): drop it, one per call.
                queue_.removeAt(i);
                if (record != pending_.end())
                    pending_.erase(record);
                break;
            }
            if (container->FilePath() != path)
                continue;
            queue_.removeAt(i);
            container->visible = true;
            if (!container->IsFull()) {
                queue_.prepend(container);
            } else {
                pending_.erase(record);
                complete = true;
            }
            break;
        }
    }
    // Emitted after the lock's scope has closed, so that a receiver which asks for icons or
    // otherwise needs the job mutex doesn't meet it held.
    if (complete)
        emit UpdateThumbnail(path);
}

void FileIconProvider::SetEnableJobContext(bool enable)
{
    // Waiting for the worker can serve events, and one of them may call this again through
    // OnGetPaths; the nested call is ignored.
    if (enabling_)
        return;
    enabling_ = true;
    progress.setCancelled(!enable);
    WorkJobContext::SetEnableJobContext(enable);
    enabling_ = false;
}

bool FileIconProvider::PrepareJobData()
{
    // exchange takes the request exactly once, even if the queue is too short to sort. The sort is
    // stable: files that compare equal keep the order MoveToBegin gave them.
    if (resort_.exchange(0) > 0 && queue_.size() >= 2)
        std::stable_sort(queue_.begin(), queue_.end(), Greater(wantedSize_.load(), currentFolder_));
    currentPath_.clear();
    if (queue_.isEmpty())
        return false;
    // From here the container is held by current_ alone; it returns to the queue only through
    // SignalFromWorkThread.
    current_ = queue_.takeFirst();
    currentPath_ = current_->FilePath();
    return true;
}

// An entry counts by its longer side: 48 x 32 is entered as 48. The walk starts at the list's end;
// an entry at or over the limit is entered as the limit itself and ends it, so the entries before
// that one are not added.
void FileIconProvider::GetSizes(PDataContainer& container)
{
    const auto sizes = registry_.GetThumbnailSizes(container->FilePath());
    for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) {
        const int m = std::max(it->width, it->height);
        if (m <= 0)
            continue;
        if (m >= FileDialogMaxThumbnailSize) {
            container->AddSize(FileDialogMaxThumbnailSize);
            break;
        }
        container->AddSize(m);
    }
}

void FileIconProvider::EvalJob()
{
    PDataContainer container = current_;
    if (host_)
        host_->SaveExtendedLog(container->FilePath());
    // Outside the job mutex: reading the file's header may take long, and the GUI thread
    // takes that mutex on every paint.
    if (container->sizes.empty())
        GetSizes(container);

    int size = 0;
    // Prefers the smallest size not below the wanted one, then the smallest still missing. With
    // sizes 16, 48 and 256 and 96 wanted, successive jobs load 256, 16 and 48. A size of 0 means
    // none is left.
    const auto wanted = container->sizes.lower_bound(wantedSize_.load());
    if (wanted != container->sizes.end() && !wanted->second) {
        size = wanted->first;
    } else {
        for (const auto& entry : container->sizes) {
            if (!entry.second) {
                size = entry.first;
                break;
            }
        }
    }
    if (size > 0) {
        loadingSize_ = size;
        QImage image;
        // The slot reads the image through a pointer to this local, so the hand-over has to be
        // over before the block is left. The job mutex must not be held here, since the slot takes
        // it. A load that fails without being cancelled sends nothing, and the file is not queued
        // again.
        if (registry_.LoadThumbnail(container->FilePath(), image, unsigned(size), &progress))
            SendSignalToGUI(eLoaded, &image);
        else if (progress.isCancelled())
            SendSignalToGUI(eCancelled, nullptr);
    }
    // Under the mutex: the hand-over's slot read it on the GUI thread.
    JobLock lock(*this);
    current_ = PDataContainer();
}

void FileIconProvider::AddPixmap(PDataContainer& container, const QPixmap& pixmap)
{
    const int m = std::max(pixmap.width(), pixmap.height());
    int slot = 0;
    // One pixel of rounding is forgiven: an image 255 pixels long finds no 255 among the sizes and
    // is filed under 256.
    for (const int candidate : {m, m + 1, m - 1}) {
        if (container->sizes.count(candidate)) {
            slot = candidate;
            break;
        }
    }
    if (slot == 0) {
        // Another size than asked for: asking again would bring the same. The size counts as
        // done, and the thumbnail is kept under its own size when it is one the view uses.
        if (!container->sizes.count(loadingSize_))
            return;
        container->sizes[loadingSize_] = true;
        if (m < 1 || m > FileDialogMaxThumbnailSize)
            return;
        slot = m;
    } else {
        container->sizes[slot] = true;
    }
    auto record = pending_.find(container->FilePath());
    if (record == pending_.end())
        record = pending_.insert(container->FilePath(), PIconPropertyes());
    (*record)->pixmaps[slot] = pixmap;
}

void FileIconProvider::SignalFromWorkThread(int tag, const void* userData)
{
    // Declared before the lock, so it outlives it and also spans the announcement at the end.
    const HandOverScope handOver(userData);
    QString announce;
    {
        JobLock lock(*this);
        if (tag == eLoaded && userData) {
            const QPixmap pixmap = QPixmap::fromImage(*static_cast<const QImage*>(userData));
            AddPixmap(current_, pixmap);
            // Copied under the mutex, because currentPath_ is cleared below and the next job sets
            // it anew.
            announce = currentPath_;
            if (current_->IsFull()) {
                // Only the provider's share of the record goes; the icons keep theirs, pixmaps
                // included.
                pending_.remove(currentPath_);
            } else {
                queue_.append(current_);
                WakeJob();
            }
        } else if (tag == eCancelled) {
            queue_.append(current_);
            WakeJob();
        }
        currentPath_.clear();
    }
    if (!announce.isEmpty())
        emit UpdateThumbnail(announce);
}

} // namespace Tavno::Document::FileFormat
