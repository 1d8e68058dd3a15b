#include "app/RecentFilesCheck.h"

#include "core/base/Locking.h"

#include <QFile>
#include <QMetaObject>

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/vfs.h>

namespace {

std::function<bool(const QString&)>& entryCheck()
{
    static std::function<bool(const QString&)> check;
    return check;
}

bool isListableLocal(const QByteArray& local)
{
    struct stat st {};
    if (local.isEmpty() || ::stat(local.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    struct statfs fs {};
    if (::statfs(local.constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x9fa0:     // proc
    case 0x62656572: // sysfs
    case 0x64626720: // debugfs
    case 0x74726163: // tracefs
    case 0x73636673: // securityfs
    case 0x27e0eb:   // cgroup
    case 0x63677270: // cgroup2
    case 0x62656570: // configfs
    case 0xde5e81e4: // efivarfs
    case 0xcafe4a11: // bpf
    case 0x1cd1:     // devpts
        return false;
    default:
        return true;
    }
}

} // namespace

// What the check's thread and this object share: the receiver of the result, cleared under the
// lock when it goes, so that a result is posted only to an object that is still there.
struct RecentFilesCheck::Shared {
    std::mutex mutex;
    RecentFilesCheck* receiver = nullptr;
};

RecentFilesCheck::RecentFilesCheck(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>())
{
    shared_->receiver = this;
}

RecentFilesCheck::~RecentFilesCheck()
{
    // A thread still checking posts nothing from here on; it is not waited for.
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->receiver = nullptr;
}

bool RecentFilesCheck::isListableFile(const QString& path)
{
    return !path.isEmpty() && isListableLocal(QFile::encodeName(path));
}

void RecentFilesCheck::setEntryCheck(std::function<bool(const QString&)> check)
{
    entryCheck() = std::move(check);
}

void RecentFilesCheck::request(const QStringList& others, const QString& added)
{
    if (running_) {
        addedMeanwhile_.insert(added);
        return;
    }
    if (others.isEmpty())
        return;
    // Encoded here: the thread may outlive the application object, and with it the codecs.
    struct Entry {
        QString path;
        QByteArray local;
    };
    std::vector<Entry> entries;
    entries.reserve(std::size_t(others.size()));
    for (const QString& path : others)
        entries.push_back({path, QFile::encodeName(path)});
    std::function<bool(const QString&)> check = entryCheck();
    std::shared_ptr<Shared> shared = shared_;
    try {
        std::thread([entries = std::move(entries), check = std::move(check), shared = std::move(shared)] {
            QStringList gone;
            for (const Entry& entry : entries)
                if (!(check ? check(entry.path) : (!entry.path.isEmpty() && isListableLocal(entry.local))))
                    gone.append(entry.path);
            // Qt's queue hands the result over inside the library, unseen by the thread sanitizer.
            Tavno::tsanRelease(shared.get());
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (RecentFilesCheck* receiver = shared->receiver)
                QMetaObject::invokeMethod(receiver, "take", Qt::QueuedConnection, Q_ARG(QStringList, gone));
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the entries stay unchecked until the next request.
        return;
    }
    running_ = true;
}

void RecentFilesCheck::take(const QStringList& gone)
{
    Tavno::tsanAcquire(shared_.get());
    QStringList dropped;
    for (const QString& path : gone)
        // Recorded again while the check ran: read or written since, whatever the check saw.
        if (!addedMeanwhile_.contains(path))
            dropped.append(path);
    addedMeanwhile_.clear();
    running_ = false;
    emit found(dropped);
}
