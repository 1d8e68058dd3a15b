#include "core/files/SafeSaveFile.h"

#include "core/files/FileErrorText.h"
#include "core/files/SaveLedger.h"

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
// Set once an unnamed file could not be linked: a sandbox's filter refuses that for the whole
// process, and the contents would be written twice on every save.
std::atomic<bool> g_linkRefused{false};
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

// A temporary file's token: a random part, then the keyed check of it for the stem, so that a
// name of ours proves itself where no mark can be kept.
constexpr int kRandomLength = kTokenLength - SaveLedger::kCheckLength;

QByteArray newToken(const QByteArray& stem)
{
    QByteArray random(kRandomLength, Qt::Uninitialized);
    for (char& c : random)
        c = kAlphabet[QRandomGenerator::system()->bounded(int(sizeof kAlphabet - 1))];
    return random + SaveLedger::check(stem, random, kAlphabet);
}

bool tokenChecks(const QByteArray& stem, const QByteArray& token)
{
    return SaveLedger::check(stem, token.left(kRandomLength), kAlphabet) == token.mid(kRandomLength);
}

QByteArray temporaryName(const QByteArray& folder, const QByteArray& stem, const QByteArray& token)
{
    return folder + "/." + stem + kInfix + token + kSuffix;
}

// The stem and the token of a name of the pattern; false when the name is not of it.
bool parseTemporaryName(const QByteArray& name, QByteArray* stem, QByteArray* token)
{
    const int tail = int(sizeof kInfix - 1) + kTokenLength + int(sizeof kSuffix - 1);
    if (name.size() < 2 + tail || name.at(0) != '.' || !name.endsWith(kSuffix) ||
        name.mid(name.size() - tail, int(sizeof kInfix - 1)) != kInfix)
        return false;
    *token = name.mid(name.size() - kTokenLength - int(sizeof kSuffix - 1), kTokenLength);
    for (char c : *token)
        if (!std::strchr(kAlphabet, c) || c == '\0')
            return false;
    *stem = name.mid(1, name.size() - 1 - tail);
    return true;
}

bool carriesMark(int fd, const QByteArray& token)
{
    char value[kTokenLength + 1];
    const ssize_t n = ::fgetxattr(fd, kMarkName, value, sizeof value);
    return n == kTokenLength && QByteArray(value, kTokenLength) == token;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the lock of a new temporary file, which it holds until it is closed: a save's clean-up
// removes only files whose lock it can take. A clean-up that came first took the name away (it
// holds the lock only to remove the file): false then, and a new name is wanted. Where the file
// system has no locks, nobody's clean-up can take one either.
bool lockAsOwn(int fd, int dirFd, const QByteArray& name)
{
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return true;
    struct stat own { };
    struct stat named { };
    return ::fstat(fd, &own) == 0 && ::fstatat(dirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           sameFile(own, named);
}

QByteArray absolutePath(const QByteArray& path)
{
    if (path.startsWith('/'))
        return path;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        return QByteArray();
    return QByteArray(cwd) + '/' + path;
}

enum class Leftover { Removed, Gone, Live, NotOurs };

// Removes the folder's entry when it is a temporary file of ours whose save is over: a regular
// file of one name, made by this user, whose name passes its keyed check (or, as older saves
// left them, which carries the mark of its token), and whose lock no live save holds. The name
// is checked to be still that file just before it goes.
Leftover removeIfLeftover(int dirFd, const char* name, const QByteArray& stem, const QByteArray& token)
{
    // Nothing but a file of the user's is opened: a device or a pipe of that name stays closed.
    struct stat entry { };
    if (::fstatat(dirFd, name, &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Leftover::Gone : Leftover::NotOurs;
    if (!S_ISREG(entry.st_mode) || entry.st_uid != ::geteuid())
        return Leftover::NotOurs;
    // For writing where it can be: a network file system grants an exclusive lock only then.
    int fd = ::openat(dirFd, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT)
        fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Leftover::Gone : Leftover::NotOurs;
    Leftover outcome = Leftover::NotOurs;
    struct stat st { };
    struct stat named { };
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid() &&
        (tokenChecks(stem, token) || carriesMark(fd, token))) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            outcome = errno == EWOULDBLOCK ? Leftover::Live : Leftover::NotOurs;
        else if (::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(named, st))
            outcome = Leftover::Gone;
        else if (::unlinkat(dirFd, name, 0) == 0)
            outcome = Leftover::Removed;
    }
    ::close(fd);
    return outcome;
}

// Records of temporaries whose folder cannot be reached (a card taken out) wait this long for it.
constexpr qint64 kRecordPatience = 30 * 24 * 3600;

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

// The names of a file's extended attributes (links not followed), each ending in a zero;
// empty when it has none or they cannot be read. The kernel's bound: 64 KiB of names, 64 KiB
// for one value.
constexpr ssize_t kMaxAttributeBytes = 65536;
constexpr char kAccessList[] = "system.posix_acl_access";

QByteArray attributeNames(const QByteArray& path)
{
    // A list that grows between the two calls is asked for again.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::llistxattr(path.constData(), nullptr, 0);
        if (size <= 0 || size > kMaxAttributeBytes)
            return QByteArray();
        QByteArray names(int(size), Qt::Uninitialized);
        const ssize_t n = ::llistxattr(path.constData(), names.data(), std::size_t(size));
        if (n >= 0) {
            names.truncate(int(n));
            return names;
        }
        if (errno != ERANGE)
            return QByteArray();
    }
    return QByteArray();
}

// Where the file system cannot hold it on the new file, it is left out without a word.
void copyAttribute(const QByteArray& from, const char* name, int to)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::lgetxattr(from.constData(), name, nullptr, 0);
        if (size < 0 || size > kMaxAttributeBytes)
            return;
        QByteArray value(int(std::max<ssize_t>(size, 1)), Qt::Uninitialized);
        const ssize_t n = ::lgetxattr(from.constData(), name, value.data(), std::size_t(size));
        if (n >= 0) {
            (void)::fsetxattr(to, name, value.constData(), std::size_t(n), 0);
            return;
        }
        if (errno != ERANGE)
            return;
    }
}

// The mode of a file made in the folder where the folder has a default access list, which then
// stands for the umask: 0666 within the rights the list gives the owner, the group class (its
// mask, or the group without one) and others, as the system gives a file made there. False where
// the folder has no list, or none that can be read.
constexpr char kDefaultList[] = "system.posix_acl_default";

bool defaultListMode(const QByteArray& folder, mode_t* mode)
{
    const ssize_t size = ::getxattr(folder.constData(), kDefaultList, nullptr, 0);
    if (size < 4 || size > kMaxAttributeBytes)
        return false;
    QByteArray list(int(size), Qt::Uninitialized);
    const ssize_t n = ::getxattr(folder.constData(), kDefaultList, list.data(), std::size_t(size));
    // Version 2, then entries of a tag, the rights and an id, little-endian.
    if (n < 4 || (n - 4) % 8 != 0 || list.left(4) != QByteArray("\x02\0\0\0", 4))
        return false;
    int owner = -1;
    int group = -1;
    int mask = -1;
    int other = -1;
    for (ssize_t at = 4; at < n; at += 8) {
        const unsigned tag = quint8(list.at(int(at))) | unsigned(quint8(list.at(int(at) + 1))) << 8;
        const int rights = quint8(list.at(int(at) + 2)) & 7;
        if (tag == 0x01)
            owner = rights;
        else if (tag == 0x04)
            group = rights;
        else if (tag == 0x10)
            mask = rights;
        else if (tag == 0x20)
            other = rights;
    }
    if (owner < 0 || group < 0 || other < 0)
        return false;
    *mode = mode_t(0666 & unsigned(owner << 6 | (mask >= 0 ? mask : group) << 3 | other));
    return true;
}

void syncFolder(int dirFd, const QByteArray& folder)
{
    // The rename is done by now: a folder that cannot be synced does not undo the save.
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    return error_ ? SaveFailureText(target_, failureReason()) : QString();
}

QString SafeSaveFile::failureReason() const
{
    if (!error_)
        return QString();
    return reason_.isEmpty() ? SystemErrorText(error_) : reason_;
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
            // A pipe, a socket or a device would be renamed away and lost for a plain file.
            if (!S_ISREG(st.st_mode)) {
                if (!error_)
                    reason_ = NotRegularFileText();
                return fail(EINVAL);
            }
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
    // Every later step works in this folder, not by its path: a link that another program puts
    // in the place of the folder (or of one above it) leads nothing elsewhere.
    if (dirFd_ >= 0)
        ::close(dirFd_);
    dirFd_ = ::open(folder_.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0)
        return fail(errno);
    // exFAT and FAT count 255 characters, not bytes, and tell a byte limit of their own: whether
    // the name fits is the disk's call, at the look-up above or at the rename. The temporary
    // name stays within 255 bytes, which every one of them takes.
    long nameMax = ::pathconf(folder_.constData(), _PC_NAME_MAX);
    if (nameMax <= 0 || nameMax > NAME_MAX)
        nameMax = NAME_MAX;
    stem_ = stemFor(name, nameMax);
    return true;
}

void SafeSaveFile::removeLeftovers() const
{
    const int listFd = ::openat(dirFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    const int dirFd = ::dirfd(dir);
    QByteArray stem;
    QByteArray token;
    while (const dirent* entry = ::readdir(dir)) {
        if (!parseTemporaryName(QByteArray(entry->d_name), &stem, &token) || stem != stem_)
            continue;
        if (removeIfLeftover(dirFd, entry->d_name, stem, token) == Leftover::Removed)
            SaveLedger::forget(absolutePath(folder_ + '/' + entry->d_name));
    }
    ::closedir(dir);
}

int SafeSaveFile::removeRecordedLeftovers()
{
    int removed = 0;
    for (const SaveLedger::Record& record : SaveLedger::records()) {
        const QByteArray name = nameOf(record.path);
        QByteArray stem;
        QByteArray token;
        if (!parseTemporaryName(name, &stem, &token)) {
            SaveLedger::forget(record.path);
            continue;
        }
        const int dirFd = ::open(folderOf(record.path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) {
            if (record.ageSeconds > kRecordPatience)
                SaveLedger::forget(record.path);
            continue;
        }
        switch (removeIfLeftover(dirFd, name.constData(), stem, token)) {
        case Leftover::Removed:
            ++removed;
            SaveLedger::forget(record.path);
            break;
        case Leftover::Gone:
        case Leftover::NotOurs:
            SaveLedger::forget(record.path);
            break;
        case Leftover::Live:
            break;
        }
        ::close(dirFd);
    }
    return removed;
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
    // A link through /proc names the unnamed file at the end; without /proc it could not be.
    if (g_unnamedAllowed && !g_linkRefused && !namedWanted_ && ::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ::openat(dirFd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
        // Refused (no such files here, or a sandbox's filter on the call's flags), the named form
        // is tried: it works where a plain file can be made, and tells the reason where not.
        if (fd >= 0) {
            unnamed_ = true;
            // Nobody else can reach an unnamed file: its lock is taken at once.
            ::flock(fd, LOCK_EX | LOCK_NB);
            fd_ = fd;
            return true;
        }
    }
    return createNamed();
}

bool SafeSaveFile::createNamed()
{
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        const QByteArray token = newToken(stem_);
        const QByteArray name = temporaryName(folder_, stem_, token);
        // Recorded before the file exists: a kill at any moment after leaves a file the next
        // start finds (a record of a name taken by another stays for that start to judge).
        recordTemporary(name);
        // Only its owner may read it while it is written; the final mode comes at the end.
        fd = ::openat(dirFd_, nameOf(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      S_IRUSR | S_IWUSR);
        if (fd < 0) {
            if (errno != EEXIST)
                return fail(errno);
            recordedPath_.clear();
            continue;
        }
        // The name proves the file ours from its creation: locked before anything else, so that
        // another save's clean-up never takes a live one for a leftover.
        if (!lockAsOwn(fd, dirFd_, nameOf(name))) {
            ::close(fd);
            fd = -1;
            continue;
        }
        namedPath_ = name;
        // Again now that it is locked: a start that looked before the file was made forgot it.
        SaveLedger::record(recordedPath_);
        marked_ = ::fsetxattr(fd, kMarkName, token.constData(), size_t(token.size()), XATTR_CREATE) == 0;
    }
    if (fd < 0)
        return fail(EEXIST);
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
    // A share may answer a read in parts: the rest is asked for until the end of the file.
    qint64 done = 0;
    while (done < maxSize) {
        const ssize_t n = ::pread(fd_, data + done, size_t(std::min<qint64>(maxSize - done, SSIZE_MAX)),
                                  off_t(pos() + done));
        if (n == 0)
            break;
        if (n > 0) {
            done += n;
        } else if (errno != EINTR) {
            fail(errno);
            return -1;
        }
    }
    return done;
}

void SafeSaveFile::applyMode()
{
    // Failures leave the file owner-only, which is never wider than what was asked.
    if (fixedMode_ >= 0) {
        ::fchmod(fd_, mode_t(fixedMode_));
        // The old file's tags, but not its access list: the mode asked for is the whole rule.
        if (targetExisted_)
            carryAttributes(false);
        return;
    }
    if (!targetExisted_) {
        // The file took the folder's list when it was made, narrowed to the owner-only mode
        // it was written with; the mode the list gives widens it back to what it grants.
        mode_t mode = 0;
        if (!defaultListMode(inFolder(QByteArray()), &mode))
            mode = 0666 & ~currentUmask();
        ::fchmod(fd_, mode);
        return;
    }
    // The mode first: once the file is given to its old owner, only that owner may change it.
    const unsigned mode = oldMode_ & 0777;
    ::fchmod(fd_, mode_t(mode));
    // An access list holds the mode's bits too, the same as the old file's.
    carryAttributes(true);
    struct stat st { };
    bool ownerKept = true;
    bool groupKept = true;
    if (::fstat(fd_, &st) == 0 && (st.st_uid != oldUid_ || st.st_gid != oldGid_)) {
        if (::fchown(fd_, uid_t(oldUid_), gid_t(oldGid_)) != 0)
            (void)::fchown(fd_, uid_t(-1), gid_t(oldGid_));
        const bool known = ::fstat(fd_, &st) == 0;
        ownerKept = known && st.st_uid == oldUid_;
        groupKept = known && st.st_gid == oldGid_;
        // The group's rights were meant for the old group, not for ours (still our file then).
        // With an access list they are its mask, which then shuts its named entries out too.
        if (!groupKept)
            ::fchmod(fd_, mode_t(mode & ~0070u));
    }
    // The set-id and sticky bits last, as a change of owner clears them; each set-id bit only
    // for the owner or group it was meant for. Where the system refuses one, it is left out.
    const unsigned special = oldMode_ & (S_ISVTX | (ownerKept ? S_ISUID : 0u) | (groupKept ? S_ISGID : 0u));
    if (special && ::fstat(fd_, &st) == 0)
        ::fchmod(fd_, mode_t((st.st_mode & 0777) | special));
}

void SafeSaveFile::carryAttributes(bool accessList) const
{
    const QByteArray old = inFolder(nameOf(finalPath_));
    QByteArray names = attributeNames(old);
    if (!names.isEmpty() && !names.endsWith('\0'))
        names.append('\0');
    bool hadList = false;
    for (const char* name = names.constData(); name < names.constData() + names.size(); name += std::strlen(name) + 1) {
        // A mark of ours left on the old file is no tag of the user's.
        if (std::strncmp(name, "user.", 5) == 0 && std::strcmp(name, kMarkName) != 0) {
            copyAttribute(old, name, fd_);
        } else if (accessList && std::strcmp(name, kAccessList) == 0) {
            hadList = true;
            copyAttribute(old, name, fd_);
        }
    }
    // A list the new file took from its folder's default list was not the old file's.
    if (accessList && !hadList)
        ::fremovexattr(fd_, kAccessList);
}

bool SafeSaveFile::linkTemporary()
{
    if (!unnamed_) {
        // Another writer had the name: it must still be this file that takes the target's place.
        struct stat own { };
        struct stat named { };
        if (::fstat(fd_, &own) != 0 ||
            ::fstatat(dirFd_, nameOf(namedPath_).constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !sameFile(own, named))
            return fail(ESTALE);
        return true;
    }
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    // A new target is linked in directly: nothing else ever bears a name.
    if (!targetExisted_) {
        if (::linkat(AT_FDCWD, self.constData(), dirFd_, nameOf(finalPath_).constData(), AT_SYMLINK_FOLLOW) == 0) {
            namedPath_ = finalPath_;
            return true;
        }
        if (errno != EEXIST)
            return nameByCopy();
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray token = newToken(stem_);
        // Marked before it has a name, as older saves knew their leftovers by the mark.
        ::fremovexattr(fd_, kMarkName);
        marked_ = ::fsetxattr(fd_, kMarkName, token.constData(), size_t(token.size()), 0) == 0;
        const QByteArray name = temporaryName(folder_, stem_, token);
        // A name of its own till the rename: recorded like a named temporary, before and after.
        recordTemporary(name);
        if (::linkat(AT_FDCWD, self.constData(), dirFd_, nameOf(name).constData(), AT_SYMLINK_FOLLOW) == 0) {
            namedPath_ = name;
            SaveLedger::record(recordedPath_);
            return true;
        }
        if (errno != EEXIST)
            return nameByCopy();
        recordedPath_.clear();
    }
    return fail(EEXIST);
}

bool SafeSaveFile::nameByCopy()
{
    g_linkRefused = true;
    const int unnamed = fd_;
    fd_ = -1;
    unnamed_ = false;
    bool ok = createNamed();
    if (ok) {
        buffer_.resize(std::size_t(kBufferSize));
        for (qint64 at = 0; ok && at < size_;) {
            const ssize_t n = ::pread(unnamed, buffer_.data(), std::size_t(std::min<qint64>(kBufferSize, size_ - at)),
                                      off_t(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ok = fail(n < 0 ? errno : EIO);
            else if (!writeAll(fd_, at, buffer_.data(), n))
                ok = fail(errno);
            else
                at += n;
        }
        buffer_.clear();
    }
    ::close(unnamed);
    return ok && finishFile();
}

bool SafeSaveFile::finishFile()
{
    applyMode();
    // A full disk or a failing device often shows only here. A sandbox that refuses the call
    // (ENOSYS) offers no sync at all, as a file system without it does (EINVAL).
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != ENOSYS)
        return fail(errno);
    if (const SyncObserver observer = g_syncObserver.load())
        observer(false, finalPath_);
    // Some shares report a failed write only when the file is closed (NFS, FUSE): a copy of
    // the descriptor is closed now, while the old file is still in place.
    const int copy = ::dup(fd_);
    if (copy < 0 || (::close(copy) != 0 && errno != EINTR))
        return fail(errno);
    return true;
}

bool SafeSaveFile::commit()
{
    if (fd_ < 0) {
        if (isOpen())
            QIODevice::close();
        return fail(EBADF);
    }
    bool ok = !error_ && flushBuffer() && finishFile();
    if (ok)
        ok = linkTemporary();
    if (ok && namedPath_ != finalPath_ &&
        ::renameat(dirFd_, nameOf(namedPath_).constData(), dirFd_, nameOf(finalPath_).constData()) != 0)
        ok = fail(errno);
    if (ok) {
        // It is the target now, and no leftover: the mark goes.
        namedPath_.clear();
        if (marked_)
            ::fremovexattr(fd_, kMarkName);
        marked_ = false;
        syncFolder(dirFd_, folder_);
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

QByteArray SafeSaveFile::inFolder(const QByteArray& name) const
{
    // The folder opened at the start, through /proc; its path where there is none.
    if (::access("/proc/self/fd", X_OK) != 0)
        return name.isEmpty() ? folder_ : folder_ + '/' + name;
    const QByteArray folder = "/proc/self/fd/" + QByteArray::number(dirFd_);
    return name.isEmpty() ? folder : folder + '/' + name;
}

void SafeSaveFile::recordTemporary(const QByteArray& name)
{
    if (!recordedPath_.isEmpty())
        SaveLedger::forget(recordedPath_);
    recordedPath_ = absolutePath(name);
    SaveLedger::record(recordedPath_);
}

void SafeSaveFile::discard()
{
    // Unlinked while the lock is still held, so no other save's clean-up races this one; and
    // only while the name is still this file's.
    bool left = false;
    if (!namedPath_.isEmpty()) {
        struct stat own { };
        struct stat named { };
        const QByteArray name = nameOf(namedPath_);
        if (fd_ >= 0 && ::fstat(fd_, &own) == 0 &&
            ::fstatat(dirFd_, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(own, named))
            left = ::unlinkat(dirFd_, name.constData(), 0) != 0 && errno != ENOENT;
        namedPath_.clear();
    }
    // The file it recorded is gone or the target now; one that could not go (a folder made
    // read-only meanwhile) stays recorded for the next start to remove.
    if (!recordedPath_.isEmpty()) {
        if (!left)
            SaveLedger::forget(recordedPath_);
        recordedPath_.clear();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (dirFd_ >= 0) {
        ::close(dirFd_);
        dirFd_ = -1;
    }
    unnamed_ = false;
    marked_ = false;
    buffer_.clear();
    buffer_.shrink_to_fit();
}

} // namespace Tavno::Files
