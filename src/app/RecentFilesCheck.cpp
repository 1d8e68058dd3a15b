#include "app/RecentFilesCheck.h"

#include "core/base/Locking.h"

#include <QFile>
#include <QMetaObject>

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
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

// Whether the folder lists both names, each exactly as given.
bool listsBoth(const QByteArray& folder, const QByteArray& one, const QByteArray& other)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return true;
    bool seenOne = false;
    bool seenOther = false;
    while (const dirent* entry = ::readdir(dir)) {
        seenOne = seenOne || one == entry->d_name;
        seenOther = seenOther || other == entry->d_name;
    }
    ::closedir(dir);
    return seenOne && seenOther;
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
    // An entry of the added one's folder whose name differs from its name only by case names the
    // same file on a disk that does not tell case (FAT, exFAT): the older spelling goes, as the
    // same path would. Such a folder lists one of the two names; one that tells case, both.
    const int slash = added.lastIndexOf(QLatin1Char('/'));
    const QString addedName = added.mid(slash + 1);
    std::vector<QByteArray> twinNames;
    for (const QString& path : others) {
        entries.push_back({path, QFile::encodeName(path)});
        const bool twin = slash >= 0 && path.size() == added.size() && path != added &&
                          path.leftRef(slash + 1) == added.leftRef(slash + 1) &&
                          path.compare(added, Qt::CaseInsensitive) == 0;
        twinNames.push_back(twin ? QFile::encodeName(path.mid(slash + 1)) : QByteArray());
    }
    const QByteArray folderLocal = QFile::encodeName(added.left(slash + 1));
    const QByteArray addedLocal = QFile::encodeName(addedName);
    std::function<bool(const QString&)> check = entryCheck();
    std::shared_ptr<Shared> shared = shared_;
    try {
        std::thread([entries = std::move(entries), twinNames = std::move(twinNames), folderLocal, addedLocal,
                     check = std::move(check), shared = std::move(shared)] {
            QStringList gone;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const Entry& entry = entries[i];
                if (!(check ? check(entry.path) : (!entry.path.isEmpty() && isListableLocal(entry.local))) ||
                    (!twinNames[i].isEmpty() && !listsBoth(folderLocal, twinNames[i], addedLocal)))
                    gone.append(entry.path);
            }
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
