#include "core/files/SafeSaveFile.h"

#include "core/files/FileErrorText.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace Tavno::Files {

namespace {

std::atomic<bool> g_unnamedAllowed{true};
std::atomic<SafeSaveFile::SyncObserver> g_syncObserver{nullptr};

// Writes are gathered up to this size before they reach the file.
constexpr qint64 kBufferSize = qint64(1) << 20;
// As the kernel: a chain of more links than this is a loop.
constexpr int kMaxLinks = 40;
// ".<stem>.mattecore-<token>.tmp": what the pattern adds to the stem.
constexpr char kInfix[] = ".mattecore-";
constexpr char kSuffix[] = ".tmp";
constexpr int kTokenLength = 12;
constexpr int kPatternOverhead = 1 + int(sizeof kInfix - 1) + kTokenLength + int(sizeof kSuffix - 1);
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The mark of a temporary file of ours: its name's random part.
constexpr char kMarkName[] = "user.mattecore.save";

QByteArray folderOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

quint32 fnv1a(const QByteArray& bytes)
{
    quint32 h = 2166136261u;
    for (char c : bytes) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return h;
}

// The temporary name must fit where the target's name fits: a long name gives up its end for a
// hash of the whole, so two long names with one beginning keep patterns of their own.
QByteArray stemFor(const QByteArray& name, long nameMax)
{
    if (name.size() + kPatternOverhead <= nameMax)
        return name;
    int cut = int(std::max<long>(nameMax - kPatternOverhead - 9, 0));
    while (cut > 0 && (quint8(name.at(cut)) & 0xC0) == 0x80)
        --cut;
    return name.left(cut) + '~' + QByteArray::number(fnv1a(name), 16).rightJustified(8, '0');
}

QByteArray randomToken()
{
    QByteArray token(kTokenLength, Qt::Uninitialized);
    for (char& c : token)
        c = kAlphabet[QRandomGenerator::system()->bounded(int(sizeof kAlphabet - 1))];
    return token;
}

QByteArray temporaryName(const QByteArray& folder, const QByteArray& stem, const QByteArray& token)
{
    return folder + "/." + stem + kInfix + token + kSuffix;
}

// The random part of a name of the target's pattern, or nothing when the name is not of it.
QByteArray tokenOf(const QByteArray& name, const QByteArray& prefix)
{
    if (name.size() != prefix.size() + kTokenLength + int(sizeof kSuffix - 1) || !name.startsWith(prefix) ||
        !name.endsWith(kSuffix))
        return QByteArray();
    const QByteArray token = name.mid(prefix.size(), kTokenLength);
    for (char c : token)
        if (!std::strchr(kAlphabet, c))
            return QByteArray();
    return token;
}

bool carriesMark(int fd, const QByteArray& token)
{
    char value[kTokenLength + 1];
    const ssize_t n = ::fgetxattr(fd, kMarkName, value, sizeof value);
    return n == kTokenLength && QByteArray(value, kTokenLength) == token;
}

mode_t currentUmask()
{
    // Read, not set: setting it to learn it would race with other threads creating files.
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &value) == 1;
        std::fclose(status);
        if (found)
            return mode_t(value);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

bool writeAll(int fd, qint64 offset, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(std::min<qint64>(size, SSIZE_MAX)), off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        offset += n;
        size -= n;
    }
    return true;
}

void syncFolder(const QByteArray& folder)
{
    // The rename is done by now: a folder that cannot be synced does not undo the save.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (synced)
        if (const SafeSaveFile::SyncObserver observer = g_syncObserver.load())
            observer(true, folder);
}

} // namespace

SafeSaveFile::SafeSaveFile(const QString& target) : target_(target) { }

SafeSaveFile::~SafeSaveFile()
{
    discard();
}

void SafeSaveFile::setPermissions(unsigned mode)
{
    fixedMode_ = int(mode & 07777);
}

void SafeSaveFile::setUnnamedTemporariesAllowed(bool allowed)
{
    g_unnamedAllowed = allowed;
}

void SafeSaveFile::setSyncObserver(SyncObserver observer)
{
    g_syncObserver = observer;
}

QString SafeSaveFile::temporaryFileName() const
{
    return QFile::decodeName(namedPath_);
}

QString SafeSaveFile::finalFileName() const
{
    return QFile::decodeName(finalPath_);
}

QString SafeSaveFile::failureText() const
{
    return error_ ? SaveFailureText(target_, SystemErrorText(error_)) : QString();
}

bool SafeSaveFile::fail(int error)
{
    if (!error_) {
        error_ = error ? error : EIO;
        setErrorString(failureText());
    }
    return false;
}

void SafeSaveFile::abandon(int error)
{
    fail(error);
    close();
}

bool SafeSaveFile::resolveTarget()
{
    QByteArray path = QFile::encodeName(target_);
    for (int hop = 0;; ++hop) {
        struct stat st { };
        if (::lstat(path.constData(), &st) != 0) {
            if (errno != ENOENT)
                return fail(errno);
            targetExisted_ = false;
            break;
        }
        if (!S_ISLNK(st.st_mode)) {
            // Checked before a byte is written: nothing could take a folder's place.
            if (S_ISDIR(st.st_mode))
                return fail(EISDIR);
            targetExisted_ = true;
            oldMode_ = st.st_mode & 07777;
            oldUid_ = st.st_uid;
            oldGid_ = st.st_gid;
            break;
        }
        if (hop >= kMaxLinks)
            return fail(ELOOP);
        char link[PATH_MAX + 1];
        const ssize_t n = ::readlink(path.constData(), link, sizeof link);
        if (n < 0)
            return fail(errno);
        if (n >= ssize_t(sizeof link))
            return fail(ENAMETOOLONG);
        const QByteArray next(link, int(n));
        path = next.startsWith('/') ? next : folderOf(path) + '/' + next;
    }
    const QByteArray name = nameOf(path);
    if (name.isEmpty())
        return fail(EISDIR);
    // A write-protected file is the user's protection: it is not replaced behind its back.
    if (targetExisted_ && ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
        return fail(errno);
    finalPath_ = path;
    folder_ = folderOf(path);
    long nameMax = ::pathconf(folder_.constData(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = NAME_MAX;
    if (name.size() > nameMax)
        return fail(ENAMETOOLONG);
    stem_ = stemFor(name, nameMax);
    return true;
}

void SafeSaveFile::removeLeftovers() const
{
    const QByteArray prefix = '.' + stem_ + kInfix;
    DIR* dir = ::opendir(folder_.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    const uid_t self = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray token = tokenOf(QByteArray(entry->d_name), prefix);
        if (token.isEmpty())
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st { };
        struct stat named { };
        // Ours: our mark, one name, made by this user; dead: no live save holds its lock. The
        // name is checked to be still that file just before it goes.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == self &&
            carriesMark(fd, token) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev &&
            named.st_ino == st.st_ino)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

bool SafeSaveFile::open(OpenMode mode)
{
    if (isOpen() || fd_ >= 0 || !(mode & WriteOnly))
        return fail(EINVAL);
    if (target_.isEmpty())
        return fail(ENOENT);
    if (!resolveTarget())
        return false;
    removeLeftovers();
    if (!createTemporary())
        return false;
    size_ = 0;
    buffer_.clear();
    buffer_.reserve(std::size_t(kBufferSize));
    bufferStart_ = 0;
    return QIODevice::open((mode & ~(Append | Truncate)) | Unbuffered);
}

bool SafeSaveFile::createTemporary()
{
    int fd = -1;
    // A link through /proc names the unnamed file at the end; without /proc it could not be.
    if (g_unnamedAllowed && !namedWanted_ && ::access("/proc/self/fd", X_OK) == 0) {
        fd = ::open(folder_.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0)
            unnamed_ = true;
        else if (errno != EISDIR && errno != EOPNOTSUPP && errno != EINVAL)
            return fail(errno);
    }
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        const QByteArray token = randomToken();
        const QByteArray name = temporaryName(folder_, stem_, token);
        // Only its owner may read it while it is written; the final mode comes at the end.
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            namedPath_ = name;
            marked_ = ::fsetxattr(fd, kMarkName, token.constData(), size_t(token.size()), XATTR_CREATE) == 0;
        } else if (errno != EEXIST) {
            return fail(errno);
        }
    }
    if (fd < 0)
        return fail(EEXIST);
    // Held until the file is closed: tells the next save of this target that this one is alive.
    ::flock(fd, LOCK_EX | LOCK_NB);
    fd_ = fd;
    return true;
}

qint64 SafeSaveFile::size() const
{
    return size_;
}

bool SafeSaveFile::seek(qint64 pos)
{
    return fd_ >= 0 && QIODevice::seek(pos);
}

bool SafeSaveFile::flushBuffer()
{
    if (buffer_.empty())
        return true;
    if (!writeAll(fd_, bufferStart_, buffer_.data(), qint64(buffer_.size())))
        return fail(errno);
    buffer_.clear();
    return true;
}

qint64 SafeSaveFile::writeData(const char* data, qint64 size)
{
    if (fd_ < 0 || error_)
        return -1;
    const qint64 at = pos();
    if (!buffer_.empty() && at != bufferStart_ + qint64(buffer_.size()) && !flushBuffer())
        return -1;
    if (qint64(buffer_.size()) + size > kBufferSize) {
        if (!flushBuffer())
            return -1;
        if (size >= kBufferSize) {
            if (!writeAll(fd_, at, data, size)) {
                fail(errno);
                return -1;
            }
            size_ = std::max(size_, at + size);
            return size;
        }
    }
    if (buffer_.empty())
        bufferStart_ = at;
    buffer_.insert(buffer_.end(), data, data + size);
    size_ = std::max(size_, at + size);
    return size;
}

qint64 SafeSaveFile::readData(char* data, qint64 maxSize)
{
    if (fd_ < 0 || !flushBuffer())
        return -1;
    for (;;) {
        const ssize_t n = ::pread(fd_, data, size_t(std::min<qint64>(maxSize, SSIZE_MAX)), off_t(pos()));
        if (n >= 0)
            return n;
        if (errno != EINTR) {
            fail(errno);
            return -1;
        }
    }
}

void SafeSaveFile::applyMode()
{
    // Failures leave the file owner-only, which is never wider than what was asked.
    if (fixedMode_ >= 0) {
        ::fchmod(fd_, mode_t(fixedMode_));
        return;
    }
    if (!targetExisted_) {
        ::fchmod(fd_, 0666 & ~currentUmask());
        return;
    }
    // The mode first: once the file is given to its old owner, only that owner may change it.
    const unsigned mode = oldMode_ & 0777;
    ::fchmod(fd_, mode_t(mode));
    struct stat st { };
    if (::fstat(fd_, &st) == 0 && (st.st_uid != oldUid_ || st.st_gid != oldGid_)) {
        if (::fchown(fd_, uid_t(oldUid_), gid_t(oldGid_)) != 0)
            (void)::fchown(fd_, uid_t(-1), gid_t(oldGid_));
        // The group's rights were meant for the old group, not for ours (still our file then).
        if (::fstat(fd_, &st) == 0 && st.st_gid != oldGid_)
            ::fchmod(fd_, mode_t(mode & ~0070u));
    }
}

bool SafeSaveFile::linkTemporary()
{
    if (!unnamed_) {
        // Another writer had the name: it must still be this file that takes the target's place.
        struct stat own { };
        struct stat named { };
        if (::fstat(fd_, &own) != 0 || ::lstat(namedPath_.constData(), &named) != 0 || own.st_dev != named.st_dev ||
            own.st_ino != named.st_ino)
            return fail(ESTALE);
        return true;
    }
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    // A new target is linked in directly: nothing else ever bears a name.
    if (!targetExisted_) {
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, finalPath_.constData(), AT_SYMLINK_FOLLOW) == 0) {
            namedPath_ = finalPath_;
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray token = randomToken();
        // Marked before it has a name, so that a save killed now leaves nothing unproven.
        ::fremovexattr(fd_, kMarkName);
        marked_ = ::fsetxattr(fd_, kMarkName, token.constData(), size_t(token.size()), 0) == 0;
        const QByteArray name = temporaryName(folder_, stem_, token);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            namedPath_ = name;
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

bool SafeSaveFile::commit()
{
    if (fd_ < 0) {
        if (isOpen())
            QIODevice::close();
        return fail(EBADF);
    }
    bool ok = !error_ && flushBuffer();
    if (ok) {
        applyMode();
        // A full disk or a failing device often shows only here.
        if (::fsync(fd_) != 0 && errno != EINVAL)
            ok = fail(errno);
        else if (const SyncObserver observer = g_syncObserver.load())
            observer(false, finalPath_);
    }
    if (ok)
        ok = linkTemporary();
    if (ok && namedPath_ != finalPath_ && ::rename(namedPath_.constData(), finalPath_.constData()) != 0)
        ok = fail(errno);
    if (ok) {
        // It is the target now, and no leftover: the mark goes.
        namedPath_.clear();
        if (marked_)
            ::fremovexattr(fd_, kMarkName);
        marked_ = false;
        syncFolder(folder_);
    }
    discard();
    QIODevice::close();
    return ok;
}

void SafeSaveFile::close()
{
    discard();
    QIODevice::close();
}

void SafeSaveFile::discard()
{
    // Unlinked while the lock is still held, so no other save's clean-up races this one; and
    // only while the name is still this file's.
    if (!namedPath_.isEmpty()) {
        struct stat own { };
        struct stat named { };
        if (fd_ >= 0 && ::fstat(fd_, &own) == 0 && ::lstat(namedPath_.constData(), &named) == 0 &&
            own.st_dev == named.st_dev && own.st_ino == named.st_ino)
            ::unlink(namedPath_.constData());
        namedPath_.clear();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    unnamed_ = false;
    marked_ = false;
    buffer_.clear();
    buffer_.shrink_to_fit();
}

} // namespace Tavno::Files
