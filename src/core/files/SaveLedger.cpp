#include "core/files/SaveLedger.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tavno::Files {

namespace {

constexpr int kKeySize = 32;
constexpr char kKeyName[] = "key";
constexpr char kPending[] = "pending";
constexpr char kRecordSuffix[] = ".rec";
constexpr int kRecordHexLength = 32;
// A record is written in one call; one still incomplete after this long never will be.
constexpr qint64 kBrokenRecordAge = 3600;

// Never destroyed: a sweep on a thread of its own may still run while the process exits.
struct State {
    std::mutex mutex;
    QString keyFolder; // the folder the key below belongs to
    QByteArray key;
};

State& state()
{
    static State* s = new State;
    return *s;
}

QByteArray homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return QByteArray(home);
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    QByteArray buffer(int(size), '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), std::size_t(buffer.size()), &found) != 0 || !found ||
        !found->pw_dir)
        return QByteArray();
    return QByteArray(found->pw_dir);
}

QByteArray defaultFolder()
{
    // The base directory rules ignore a relative path.
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    QByteArray base;
    if (stateHome && stateHome[0] == '/')
        base = stateHome;
    else if (const QByteArray home = homeFolder(); home.startsWith('/'))
        base = home + "/.local/state";
    else
        return QByteArray();
    return base + "/TAVNO/SafeSave";
}

// The folder and those above it that are missing, each private to the user; true when the
// folder is the user's own folder in the end (made private if it was not).
bool makePrivateFolder(const QByteArray& folder)
{
    for (int slash = folder.indexOf('/', 1);; slash = folder.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? folder : folder.left(slash);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            break;
    }
    struct stat st { };
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 077) == 0 || ::chmod(folder.constData(), 0700) == 0;
}

// The key stored there: 32 bytes of a private file of the user's; empty when there is none.
QByteArray readKey(const QByteArray& path, bool* present)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    *present = fd >= 0 || errno != ENOENT;
    if (fd < 0)
        return QByteArray();
    QByteArray key;
    struct stat st { };
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size == kKeySize) {
        char bytes[kKeySize];
        if (::pread(fd, bytes, kKeySize, 0) == kKeySize) {
            key = QByteArray(bytes, kKeySize);
            if ((st.st_mode & 077) != 0)
                ::fchmod(fd, 0600);
        }
    }
    ::close(fd);
    return key;
}

QByteArray randomBytes(int n)
{
    QByteArray bytes(n, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(QRandomGenerator::system()->bounded(256));
    return bytes;
}

// A new key in place of a missing or unfit one. Two programs starting at once agree on one:
// a missing key is linked into place only while the name is free, and the loser reads the
// winner's.
QByteArray makeKey(const QByteArray& folder, const QByteArray& path, bool replace)
{
    char bytes[kKeySize];
    for (char& b : bytes)
        b = char(QRandomGenerator::system()->bounded(256));
    const QByteArray key(bytes, kKeySize);
    const QByteArray temporary = folder + "/.key-" + randomBytes(8).toHex();
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return QByteArray();
    const bool written = ::write(fd, bytes, kKeySize) == kKeySize && ::fsync(fd) == 0;
    ::close(fd);
    bool placed = false;
    if (written) {
        if (replace) {
            placed = ::rename(temporary.constData(), path.constData()) == 0;
        } else if (::link(temporary.constData(), path.constData()) == 0) {
            placed = true;
        } else if (errno != EEXIST) {
            // A file system without hard links.
            placed = ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE) == 0;
        }
    }
    ::unlink(temporary.constData());
    return placed ? key : QByteArray();
}

QByteArray loadKey(const QByteArray& folder)
{
    if (folder.isEmpty() || !makePrivateFolder(folder))
        return QByteArray();
    const QByteArray path = folder + '/' + kKeyName;
    for (int attempt = 0; attempt < 4; ++attempt) {
        bool present = false;
        const QByteArray key = readKey(path, &present);
        if (!key.isEmpty())
            return key;
        const QByteArray made = makeKey(folder, path, present);
        if (!made.isEmpty())
            return made;
    }
    return QByteArray();
}

QByteArray currentKey()
{
    State& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    const QByteArray folder = defaultFolder();
    const QString name = QFile::decodeName(folder);
    if (s.key.isEmpty() || s.keyFolder != name) {
        s.key = loadKey(folder);
        // Without a folder: a key of this run, which no earlier run's names pass.
        if (s.key.isEmpty())
            s.key = randomBytes(kKeySize);
        s.keyFolder = name;
    }
    return s.key;
}

QByteArray pendingFolder()
{
    const QByteArray folder = defaultFolder();
    return folder.isEmpty() ? QByteArray() : folder + '/' + kPending;
}

QByteArray recordName(const QByteArray& path)
{
    return QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(kRecordHexLength) + kRecordSuffix;
}

bool isRecordName(const char* name)
{
    const QByteArray n(name);
    if (n.size() != kRecordHexLength + int(sizeof kRecordSuffix - 1) || !n.endsWith(kRecordSuffix))
        return false;
    for (int i = 0; i < kRecordHexLength; ++i)
        if (!std::strchr("0123456789abcdef", n.at(i)))
            return false;
    return true;
}

} // namespace

QByteArray SaveLedger::check(const QByteArray& stem, const QByteArray& random, const char* alphabet)
{
    // A name holds no '/': the two parts cannot be shifted into one another.
    const QByteArray mac =
        QMessageAuthenticationCode::hash(stem + '/' + random, currentKey(), QCryptographicHash::Sha256);
    QByteArray out(kCheckLength, Qt::Uninitialized);
    for (int i = 0; i < kCheckLength; ++i)
        out[i] = alphabet[quint8(mac.at(i)) % 62];
    return out;
}

void SaveLedger::record(const QByteArray& path)
{
    const QByteArray pending = pendingFolder();
    if (pending.isEmpty() || !path.startsWith('/') || path.size() > PATH_MAX || !makePrivateFolder(pending))
        return;
    const QByteArray file = pending + '/' + recordName(path);
    // Written over in place, never emptied first: a record's name is the hash of its path, so a
    // record there already holds these bytes, and a kill in the middle leaves it whole.
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const bool written = ::pwrite(fd, path.constData(), std::size_t(path.size()), 0) == path.size() &&
                         ::ftruncate(fd, off_t(path.size())) == 0;
    ::close(fd);
    if (!written)
        ::unlink(file.constData());
}

void SaveLedger::forget(const QByteArray& path)
{
    const QByteArray pending = pendingFolder();
    if (!pending.isEmpty() && path.startsWith('/'))
        ::unlink((pending + '/' + recordName(path)).constData());
}

std::vector<SaveLedger::Record> SaveLedger::records()
{
    std::vector<Record> out;
    const QByteArray pending = pendingFolder();
    if (pending.isEmpty())
        return out;
    DIR* dir = ::opendir(pending.constData());
    if (!dir)
        return out;
    const int dirFd = ::dirfd(dir);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    while (const dirent* entry = ::readdir(dir)) {
        if (!isRecordName(entry->d_name))
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st { };
        // A record is a path, no longer than a path can be: anything else is not one of ours.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size <= PATH_MAX) {
            QByteArray path(int(st.st_size), Qt::Uninitialized);
            if (st.st_size > 1 && ::pread(fd, path.data(), std::size_t(path.size()), 0) == path.size() &&
                path.startsWith('/') && !path.contains('\0') && recordName(path) == entry->d_name)
                out.push_back({path, now - qint64(st.st_mtime)});
            // One cut short by a kill or a power loss while it was written, and not one that is
            // being written now: nothing can be found by it.
            else if (now - qint64(st.st_mtime) > kBrokenRecordAge)
                ::unlinkat(dirFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
    return out;
}

QString SaveLedger::folder()
{
    return QFile::decodeName(defaultFolder());
}

} // namespace Tavno::Files
