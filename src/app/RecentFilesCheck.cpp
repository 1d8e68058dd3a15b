#include "app/RecentFilesCheck.h"

#include "core/base/Locking.h"

#include <QFile>
#include <QList>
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

// Whether two spellings of one path, alike but for case or Unicode normalisation, name one file:
// wherever a part of them differs, the folder above lists only one of the two names.
bool namesOneFile(const QByteArray& one, const QByteArray& other)
{
    const QList<QByteArray> parts = one.split('/');
    const QList<QByteArray> otherParts = other.split('/');
    if (parts.size() != otherParts.size())
        return false;
    QByteArray folder = one.startsWith('/') ? QByteArray() : QByteArrayLiteral("./");
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i] != otherParts[i] && listsBoth(folder, parts[i], otherParts[i]))
            return false;
        folder += otherParts[i] + '/';
    }
    return true;
}

// The form in which two spellings that a disk may take for one name are alike.
QString matchable(const QString& path)
{
    return path.normalized(QString::NormalizationForm_C).toCaseFolded();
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
    // An entry spelt otherwise than the added one only by case, or by the Unicode form of its
    // accented letters, names the same file on a disk that does not tell case (FAT, exFAT) or
    // that finds a name in either form (a Mac's disk or share): the older spelling goes, as the
    // same path would. Such a disk lists one of the two names where they differ; others, both.
    const QString addedMatchable = matchable(added);
    std::vector<bool> twins;
    for (const QString& path : others) {
        entries.push_back({path, QFile::encodeName(path)});
        twins.push_back(!addedMatchable.isEmpty() && path != added && matchable(path) == addedMatchable);
    }
    const QByteArray addedLocal = QFile::encodeName(added);
    std::function<bool(const QString&)> check = entryCheck();
    std::shared_ptr<Shared> shared = shared_;
    try {
        std::thread([entries = std::move(entries), twins = std::move(twins), addedLocal, check = std::move(check),
                     shared = std::move(shared)] {
            QStringList gone;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const Entry& entry = entries[i];
                if (!(check ? check(entry.path) : (!entry.path.isEmpty() && isListableLocal(entry.local))) ||
                    (twins[i] && namesOneFile(entry.local, addedLocal)))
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
