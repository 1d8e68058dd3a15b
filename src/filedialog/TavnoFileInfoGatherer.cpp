#include "filedialog/TavnoFileInfoGatherer.h"

#include "core/base/Locking.h"

#include <QDir>
#include <QDirIterator>
#include <QFileSystemWatcher>
#include <QSet>

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace Tavno::Document::FileFormat {

namespace {

using FactsHandOver = std::pair<QString, PImageInfoStruct>;

// The first hand-over of a large folder carries 17 entries; each later one doubles the batch.
constexpr int kFirstBatch = 16;
// The system's watches are shared by every program of the user: files past this many are
// followed through their folders' listings only (a file replaced by a rename, not one
// written in place).
constexpr int kMostWatchedFiles = 4096;

} // namespace

TavnoFileInfoGatherer::TavnoFileInfoGatherer()
    : QObject(nullptr),
      iconProvider_(&defaultIconProvider_),
      watcher_(new QFileSystemWatcher(this)),
      registry_(nullptr),
      userId_(::getuid()),
      groupId_(::getgid())
{
    registry_.SetSilentMode(true);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &TavnoFileInfoGatherer::OnDirectoryChanged);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &TavnoFileInfoGatherer::FileChanged);
    InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), true);
}

TavnoFileInfoGatherer::~TavnoFileInfoGatherer()
{
    // The worker uses the registry and the queues: it ends before they go.
    StopJobContext();
}

PFileExtInfo TavnoFileInfoGatherer::getInfo(const QFileInfo& info)
{
    PFileExtInfo record(info, iconProvider_->icon(info));
    // Taken now, so that a later listing tells a file written since by its size and time (one
    // look-up caches both).
    (void)record->fileInfo().size();
    record->setPermissions(translatePermissions(info));
    if (!info.isDir())
        FillJobData(&record, eRecord);
    return record;
}

QFile::Permissions TavnoFileInfoGatherer::translatePermissions(QFileInfo fileInfo) const
{
    const QFile::Permissions all = fileInfo.permissions();
    QFile::Permissions result = all & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    const bool owner = fileInfo.ownerId() == userId_;
    const bool group = fileInfo.groupId() == groupId_;
    auto grant = [&](QFile::Permission other, QFile::Permission own, QFile::Permission grp, QFile::Permission user) {
        if ((all & other) || (owner && (all & own)) || (group && (all & grp)))
            result |= user;
    };
    grant(QFile::ReadOther, QFile::ReadOwner, QFile::ReadGroup, QFile::ReadUser);
    grant(QFile::WriteOther, QFile::WriteOwner, QFile::WriteGroup, QFile::WriteUser);
    grant(QFile::ExeOther, QFile::ExeOwner, QFile::ExeGroup, QFile::ExeUser);
    return result;
}

void TavnoFileInfoGatherer::list(QString directoryPath)
{
    if (directoryPath.isEmpty())
        return;
    {
        JobLock lock(*this);
        watcher_->addPath(directoryPath);
        if (hasCurrentDirectory_ && !currentDirectory_.isEmpty() && currentDirectory_ != directoryPath)
            progress.setCancelled(true);
    }
    FillJobData(directoryPath.utf16(), eFolder);
}

void TavnoFileInfoGatherer::OnDirectoryChanged(QString path)
{
    FillJobData(path.utf16(), eFolder);
}

void TavnoFileInfoGatherer::removePath(const QString& path)
{
    JobLock lock(*this);
    if (path.isEmpty())
        return;
    watcher_->removePath(path);
    // Its files' watches go with it.
    const QString folder = QFileInfo(path).absoluteFilePath();
    QStringList files;
    for (const QString& file : watcher_->files())
        if (QFileInfo(file).absolutePath() == folder)
            files << file;
    if (!files.isEmpty())
        watcher_->removePaths(files);
}

void TavnoFileInfoGatherer::watchFiles(const QString& directory, const QFileInfoList& entries)
{
    if (directory.isEmpty() || !watcher_->directories().contains(directory))
        return;
    const QStringList watched = watcher_->files();
    const int room = kMostWatchedFiles - watched.size();
    if (room <= 0)
        return;
    const QSet<QString> known(watched.begin(), watched.end());
    QStringList fresh;
    for (const QFileInfo& entry : entries) {
        if (fresh.size() >= room)
            break;
        // The system watches only what it may read.
        if (!entry.isFile() || !entry.isReadable())
            continue;
        const QString path = entry.absoluteFilePath();
        if (!known.contains(path))
            fresh << path;
    }
    if (!fresh.isEmpty())
        watcher_->addPaths(fresh);
}

void TavnoFileInfoGatherer::setIconProvider(QFileIconProvider* provider)
{
    JobLock lock(*this);
    iconProvider_ = provider ? provider : &defaultIconProvider_;
}

void TavnoFileInfoGatherer::MoveToBegin(const QString& path)
{
    {
        JobLock lock(*this);
        for (int i = 0; i < fileQueue_.size(); ++i) {
            const QString queued = fileQueue_.at(i);
            const auto record = pending_.constFind(queued);
            if (record == pending_.constEnd() || record->use_count() == 1) {
                // Delivered already, or its node is gone: one stale path per call.
                fileQueue_.removeAt(i);
                pending_.remove(queued);
                break;
            }
            if (queued == path) {
                fileQueue_.move(i, 0);
                break;
            }
        }
    }
    SetEnableJobContext(true);
}

void TavnoFileInfoGatherer::SetEnableJobContext(bool enable)
{
    progress.setCancelled(!enable);
    WorkJobContext::SetEnableJobContext(enable);
}

void TavnoFileInfoGatherer::DoFillJobData(const void* data, int size)
{
    if (size == eFolder) {
        directoryQueue_.prepend(QString::fromUtf16(static_cast<const char16_t*>(data)));
    } else if (size == eRecord) {
        const auto& record = *static_cast<const PFileExtInfo*>(data);
        const QString key = record->fileInfo().absoluteFilePath();
        pending_.insert(key, record);
        fileQueue_.append(key);
    }
}

bool TavnoFileInfoGatherer::PrepareJobData()
{
    if (!directoryQueue_.isEmpty()) {
        currentDirectory_ = directoryQueue_.takeFirst();
        hasCurrentDirectory_ = true;
        ++listingSerial_;
        return true;
    }
    if (!fileQueue_.isEmpty()) {
        currentFile_ = fileQueue_.takeFirst();
        return true;
    }
    return false;
}

void TavnoFileInfoGatherer::EvalJob()
{
    if (hasCurrentDirectory_) {
        listFolder(currentDirectory_);
        // Under the mutex: list() reads it there to decide whether to interrupt.
        JobLock lock(*this);
        hasCurrentDirectory_ = false;
        currentDirectory_.clear();
        return;
    }
    if (currentFile_.isEmpty())
        return;
    readFacts(currentFile_);
    currentFile_.clear();
}

void TavnoFileInfoGatherer::listFolder(const QString& path)
{
    QFileInfoList entries;
    if (path.isEmpty()) {
        entries = QDir::drives();
        SendSignalToGUI(eListed, &entries);
        return;
    }
    QDirIterator it(QDir::fromNativeSeparators(path), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    int countdown = kFirstBatch;
    int batch = kFirstBatch;
    bool stopped = false;
    while (it.hasNext()) {
        it.next();
        entries.append(it.fileInfo());
        // Looked up here rather than on the window's thread, which reads the size, time and
        // permissions of every entry (the copies handed over share what is looked up).
        (void)entries.last().size();
        if (countdown == 0 && it.hasNext()) {
            batch *= 2;
            SendSignalToGUI(eListing, &entries);
            countdown = batch;
        } else {
            --countdown;
        }
        if (progress.isCancelled()) {
            SendSignalToGUI(eInterrupted, nullptr);
            stopped = true;
            break;
        }
    }
    SendSignalToGUI(stopped ? eListing : eListed, &entries);
}

void TavnoFileInfoGatherer::readFacts(const QString& path)
{
    FactsHandOver facts(path, PImageInfoStruct());
    if (registry_.GetImageInfo(path, *facts.second))
        SendSignalToGUI(eFacts, &facts);
}

void TavnoFileInfoGatherer::SignalFromWorkThread(int tag, const void* userData)
{
    const HandOverScope handOver(userData);
    switch (tag) {
    case eFacts: {
        const auto* facts = static_cast<const FactsHandOver*>(userData);
        const auto record = pending_.find(facts->first);
        if (record != pending_.end()) {
            (*record)->setImageInfo(facts->second);
            pending_.erase(record);
        }
        emit UpdateFile(facts->first);
        break;
    }
    case eListing:
    case eListed: {
        QString directory;
        const auto& entries = *static_cast<const QFileInfoList*>(userData);
        int before = 0;
        {
            // The lock orders this read before the worker's next write of the field.
            JobLock lock(*this);
            directory = currentDirectory_;
            if (listingSerial_ == handedSerial_)
                before = std::min(handedCount_, int(entries.size()));
            handedSerial_ = listingSerial_;
            handedCount_ = int(entries.size());
            // The earlier entries were offered to the watcher with the earlier list.
            watchFiles(directory, entries.mid(before));
        }
        partialListing_ = tag == eListing;
        handedBefore_ = before;
        emit newListOfFiles(directory, entries);
        partialListing_ = false;
        handedBefore_ = 0;
        break;
    }
    case eInterrupted: {
        // Listed again after the folders asked for since.
        JobLock lock(*this);
        directoryQueue_.append(currentDirectory_);
        break;
    }
    default:
        break;
    }
}

} // namespace Tavno::Document::FileFormat
