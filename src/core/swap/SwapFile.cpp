#include "core/swap/SwapFile.h"

#include "core/base/Locking.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tavno::DataStorage {

namespace {

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A new file of the name, private, locked for the life of its descriptor; -1 with errno set.
int openLocked(const QString& name)
{
    const QByteArray path = QFile::encodeName(name);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0)
            return -1;
        // Waits out another instance's sweep, which holds the lock of a file only to unlink it.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // A sweep that came first took the name away: a fresh file then.
        struct stat own { };
        struct stat named { };
        if (::fstat(fd, &own) == 0 && ::lstat(path.constData(), &named) == 0 && sameFile(own, named))
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Removes the entry when it is this user's and no live process holds it: a file whose lock can
// be taken (and is held while it goes), or a link. Another user's entry stays, also in a shared
// folder without the sticky bit, where the system would let it go. True when it went.
bool removeIfStale(const QString& name)
{
    const QByteArray path = QFile::encodeName(name);
    struct stat entry { };
    if (::lstat(path.constData(), &entry) != 0 || entry.st_uid != ::geteuid())
        return false;
    if (S_ISLNK(entry.st_mode))
        return ::unlink(path.constData()) == 0;
    if (!S_ISREG(entry.st_mode))
        return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat own { };
    struct stat named { };
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &own) == 0 && own.st_uid == ::geteuid() &&
        ::lstat(path.constData(), &named) == 0 && sameFile(own, named))
        removed = ::unlink(path.constData()) == 0;
    ::close(fd);
    return removed;
}

QString withSuffix(const QString& name, int n)
{
    // Keeps the "Tavno-*.swap" form so that the next start-up cleans it up.
    QString base = name;
    base.chop(5); // ".swap"
    return QStringLiteral("%1-%2.swap").arg(base, QString::number(n));
}

} // namespace

SwapFile::SwapFile(const QString& fileName) : SwapFile(fileName, QString()) {}

SwapFile::SwapFile(const QString& fileName, const QString& fallbackFolder) : fileName_(fileName)
{
    next_.push_back(0);
    int reason = open();
    if (reason != 0 && !fallbackFolder.isEmpty() && QFileInfo(fallbackFolder) != QFileInfo(folder())) {
        const QString refused = fileName_;
        fileName_ = QDir(fallbackFolder).filePath(QFileInfo(fileName).fileName());
        // What this user's earlier runs left there when they fell back too.
        removeStaleFiles(fallbackFolder);
        const int fallbackReason = open();
        if (fallbackReason == 0)
            qWarning("SwapFile: cannot create %s: %s; the swap file is %s", qPrintable(refused),
                     std::strerror(reason), qPrintable(fileName_));
        reason = fallbackReason;
    }
    if (reason != 0)
        qCritical("SwapFile: cannot create %s: %s; swapping is disabled\n", qPrintable(fileName_),
                  std::strerror(reason));
    named_ = fd_ >= 0;
}

int SwapFile::open()
{
    const QString fileName = fileName_;
    fd_ = openLocked(fileName_);
    // The name may be taken: by what a dead instance left (it goes), or by a live instance's
    // file, another user's or a link planted in a shared folder, which are never opened: a
    // free name of the same form then.
    for (int n = 1; fd_ < 0 && errno == EEXIST && n < 100; ++n) {
        if (n == 1 && removeIfStale(fileName_)) {
            fd_ = openLocked(fileName_);
            continue;
        }
        const QString other = withSuffix(fileName, n);
        fd_ = openLocked(other);
        if (fd_ >= 0)
            fileName_ = other;
    }
    return fd_ >= 0 ? 0 : errno;
}

SwapFile::~SwapFile()
{
    reportFailuresInRow(failuresInRow_.exchange(0));
    removeFromDisk();
    if (fd_ >= 0)
        ::close(fd_);
}

void SwapFile::removeFromDisk()
{
    Tavno::RecursiveMutexLocker guard(&mutex_);
    if (!named_ || fd_ < 0)
        return;
    named_ = false;
    // Removed while still locked, and only while the name is still this file's: a file another
    // instance makes under the name once it is free is never this one.
    struct stat own { };
    struct stat entry { };
    const QByteArray path = QFile::encodeName(fileName_);
    if (::fstat(fd_, &own) == 0 && ::lstat(path.constData(), &entry) == 0 && sameFile(own, entry))
        ::unlink(path.constData());
}

QString SwapFile::folder() const
{
    return QFileInfo(fileName_).absolutePath();
}

QString SwapFile::defaultFolder()
{
    // An empty path would put the file at the root and sweep the working folder; /tmp is where
    // the C library's temporary files go when TMPDIR is of no use.
    const QString folder = QDir::tempPath();
    return folder.isEmpty() ? QStringLiteral("/tmp") : folder;
}

QString SwapFile::defaultFileName()
{
    const auto id = reinterpret_cast<quintptr>(QThread::currentThreadId());
    return defaultFolder() + QDir::separator() +
           QStringLiteral("Tavno-%1.swap").arg(QString::number(qulonglong(id), 16));
}

int SwapFile::removeStaleFiles(const QString& folder)
{
    int removed = 0;
    // Case-sensitive: on this platform "tavno-1.swap" is somebody else's file.
    QDirIterator it(folder, QStringList{QStringLiteral("Tavno-*.swap")}, QDir::Files | QDir::System | QDir::CaseSensitive);
    while (it.hasNext())
        if (removeIfStale(it.next()))
            ++removed;
    return removed;
}

void SwapFile::reserveBlocks(int count)
{
    if (count < 1)
        return;
    const int n = int(next_.size());
    for (int i = 0; i < count; ++i)
        next_.push_back(n + i + 1);
    next_[size_t(n + count - 1)] = freeHead_;
    freeHead_ = n;
}

int SwapFile::allocBlock()
{
    if (freeHead_ < 1)
        reserveBlocks(16);
    const int b = freeHead_;
    freeHead_ = next_[size_t(b)];
    return b;
}

int SwapFile::addBlock(int previousBlock)
{
    if (freeHead_ < 1)
        reserveBlocks(16);
    const int b = freeHead_;
    freeHead_ = next_[size_t(b)];
    if (previousBlock != 0)
        next_[size_t(previousBlock)] = b;
    next_[size_t(b)] = -1;
    return b;
}

int SwapFile::allocateBlocks(unsigned int length)
{
    const int n = blocksFor(length);
    if (n == 0)
        return 0;
    const int first = addBlock(0);
    int b = first;
    for (int i = 1; i < n; ++i)
        b = addBlock(b);
    return first;
}

int SwapFile::nextBlock(int block) const
{
    return next_[size_t(block)];
}

int SwapFile::chainLength(int firstBlock) const
{
    int n = 0;
    for (int b = firstBlock; b > 0 && size_t(b) < next_.size(); b = next_[size_t(b)])
        ++n;
    return n;
}

int SwapFile::freeHead() const
{
    RecursiveMutexLocker lock(&mutex_);
    return freeHead_;
}

int SwapFile::tableSize() const
{
    RecursiveMutexLocker lock(&mutex_);
    return int(next_.size());
}

int SwapFile::freeBlockCount() const
{
    RecursiveMutexLocker lock(&mutex_);
    int n = 0;
    for (int b = freeHead_; b > 0 && size_t(b) < next_.size() && n < int(next_.size()); b = next_[size_t(b)])
        ++n;
    return n;
}

void SwapFile::checkConsistency()
{
    RecursiveMutexLocker lock(&mutex_);
}

int SwapFile::saveToSwap(const void* buffer, unsigned int length)
{
    if (length == 0 || fd_ < 0)
        return 0;
    RecursiveMutexLocker lock(&mutex_);
    const int first = allocateBlocks(length);
    if (saveToSwap(first, buffer, length))
        return first;
    // The blocks the failed chain took on the disk go back at once: the disk is likely full.
    for (int b = first, i = 0; b > 0 && i < blocksFor(length); b = next_[size_t(b)], ++i)
        punch(b, 1);
    dropFromSwap(first, length);
    return 0;
}

void SwapFile::punch(std::int64_t firstBlock, std::int64_t count)
{
    ::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(firstBlock * kBlockSize),
                off_t(count * kBlockSize));
}

void SwapFile::releaseFreeSpace()
{
    RecursiveMutexLocker lock(&mutex_);
    if (fd_ < 0)
        return;
    const std::size_t n = next_.size();
    std::vector<bool> free(n, false);
    std::size_t seen = 0;
    for (int b = freeHead_; b > 0 && size_t(b) < n && seen < n; b = next_[size_t(b)], ++seen)
        free[size_t(b)] = true;
    std::size_t end = n;
    while (end > 1 && free[end - 1])
        --end;
    // Block 0 is never written: nothing in use, nothing kept.
    struct stat st { };
    const off_t length = end > 1 ? off_t(end) * kBlockSize : 0;
    if (::fstat(fd_, &st) == 0 && st.st_size > length && ::ftruncate(fd_, length) == 0)
        writtenEnd_ = std::min<std::int64_t>(writtenEnd_, length); // our own cut, past the blocks in use
    for (std::size_t b = 1; b < end;) {
        if (!free[b]) {
            ++b;
            continue;
        }
        std::size_t e = b;
        while (e < end && free[e])
            ++e;
        punch(std::int64_t(b), std::int64_t(e - b));
        b = e;
    }
}

// Transfers a chain block by block; false at the first block that fails or a broken link.
template <typename Buffer, typename Transfer>
static bool walkChain(const std::deque<std::int32_t>& next, int firstBlock, Buffer* bytes, unsigned int length,
                      Transfer transfer)
{
    const int n = int((std::uint64_t(length) + SwapFile::kBlockSize - 1) / SwapFile::kBlockSize);
    int b = firstBlock;
    for (int i = 0; i < n; ++i) {
        if (b < 1 || size_t(b) >= next.size())
            return false;
        const unsigned int offset = unsigned(i) * SwapFile::kBlockSize;
        if (!transfer(b, bytes + offset, length - offset))
            return false;
        b = next[size_t(b)];
    }
    return true;
}

bool SwapFile::saveToSwap(int firstBlock, const void* buffer, unsigned int length)
{
    RecursiveMutexLocker lock(&mutex_);
    // Before the write can lengthen the file again over a cut.
    checkCut();
    const bool saved = walkChain(next_, firstBlock, static_cast<const unsigned char*>(buffer), length,
                                 [this](int b, const unsigned char* p, unsigned int n) { return saveBlock(b, p, n); });
    if (saved && failuresInRow_.load(std::memory_order_relaxed) != 0)
        reportFailuresInRow(failuresInRow_.exchange(0));
    return saved;
}

bool SwapFile::restoreFromSwap(int firstBlock, void* buffer, unsigned int length)
{
    const int failedBefore = readFailures_.load();
    bool whole = true;
    {
        RecursiveMutexLocker lock(&mutex_);
        checkCut();
        auto* bytes = static_cast<unsigned char*>(buffer);
        const int n = blocksFor(length);
        int b = firstBlock;
        // Past a failed block the chain goes on: the buffer is wholly defined, a lost block
        // reads as zeros and never as what the slot held before.
        for (int i = 0; i < n; ++i) {
            const unsigned int offset = unsigned(i) * kBlockSize;
            if (b < 1 || size_t(b) >= next_.size()) {
                if (bytes)
                    std::memset(bytes + offset, 0, length - offset);
                whole = false;
                break;
            }
            if (!loadBlock(b, bytes + offset, length - offset))
                whole = false;
            b = next_[size_t(b)];
        }
        if (whole && readFailuresInRow_.load(std::memory_order_relaxed) != 0) {
            const int failures = readFailuresInRow_.exchange(0);
            if (failures > 1)
                qCritical("SwapFile::loadBlock, %d block reads failed before a read succeeded again\n", failures);
        }
    }
    if (readFailures_.load() != failedBefore)
        if (const LossHandler handler = lossHandler_.load())
            handler();
    return whole;
}

bool SwapFile::dropFromSwap(int firstBlock, unsigned int length)
{
    if (firstBlock == 0 || length == 0)
        return true;
    RecursiveMutexLocker lock(&mutex_);
    std::vector<int> blocks;
    const int n = blocksFor(length);
    for (int b = firstBlock, i = 0; i < n && b > 0 && size_t(b) < next_.size(); ++i) {
        blocks.push_back(b);
        b = next_[size_t(b)];
    }
    if (blocks.empty())
        return true;
    std::sort(blocks.begin(), blocks.end());
    for (size_t i = 0; i + 1 < blocks.size(); ++i)
        next_[size_t(blocks[i])] = blocks[i + 1];
    next_[size_t(blocks.back())] = freeHead_;
    freeHead_ = blocks.front();
    return true;
}

void SwapFile::checkCut()
{
    struct stat st { };
    if (fd_ < 0 || writtenEnd_ == 0 || ::fstat(fd_, &st) != 0 || st.st_size >= writtenEnd_)
        return;
    // A block the cut went through is lost as a whole.
    const std::size_t first = std::size_t(st.st_size / kBlockSize);
    if (lost_.size() < next_.size())
        lost_.resize(next_.size(), false);
    for (std::size_t b = std::max<std::size_t>(first, 1); b < lost_.size(); ++b)
        lost_[b] = true;
    qCritical("SwapFile: %s was cut short to %lld bytes from outside; the tiles kept beyond are lost\n",
              qPrintable(fileName_), static_cast<long long>(st.st_size));
    writtenEnd_ = st.st_size;
}

bool SwapFile::loadBlock(int block, void* buffer, unsigned int length)
{
    const size_t want = std::min<unsigned int>(length, kBlockSize);
    const off_t offset = off_t(block) * kBlockSize;
    size_t done = 0;
    errno = 0;
    // A block a cut took reads as zeros even where a later write made a hole of it.
    const bool cut = block >= 0 && size_t(block) < lost_.size() && lost_[size_t(block)];
    while (done < want && !cut) {
        const ssize_t r = fd_ >= 0 ? ::pread(fd_, static_cast<char*>(buffer) + done, want - done, offset + off_t(done)) : -1;
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        done += size_t(r);
    }
    if (done == want)
        return true;
    const int reason = fd_ < 0 ? EBADF : errno;
    // The tile's only copy was in the file (cut short or unreadable from outside): what is
    // missing reads as zeros, never as other pixels, and the loss is counted for the user.
    std::memset(static_cast<char*>(buffer) + done, 0, want - done);
    lastReadError_.store(reason);
    readFailures_.fetch_add(1);
    if (readFailuresInRow_.fetch_add(1) != 0)
        return false;
    const QString error = fd_ < 0 ? QStringLiteral("file not open")
                                  : (cut || reason == 0 ? QStringLiteral("end of file")
                                                 : QString::fromLocal8Bit(std::strerror(reason)));
    const QString text = QStringLiteral("SwapFile::loadBlock, error loading %1 bytes at offset %2: error = %3\n")
                             .arg(want)
                             .arg(qlonglong(offset))
                             .arg(error);
    qCritical("%s", text.toLocal8Bit().constData());
    return false;
}

bool SwapFile::saveBlock(int block, const void* buffer, unsigned int length)
{
    const size_t want = std::min<unsigned int>(length, kBlockSize);
    const off_t offset = off_t(block) * kBlockSize;
    size_t done = 0;
    errno = 0;
    while (done < want && fd_ >= 0) {
        const ssize_t r = ::pwrite(fd_, static_cast<const char*>(buffer) + done, want - done, offset + off_t(done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        done += size_t(r);
    }
    if (done == want) {
        blocksWritten_.fetch_add(1);
        if (size_t(block) < lost_.size())
            lost_[size_t(block)] = false;
        writtenEnd_ = std::max<std::int64_t>(writtenEnd_, std::int64_t(offset) + std::int64_t(want));
        return true;
    }
    const int reason = fd_ < 0 ? EBADF : (errno != 0 ? errno : EIO);
    lastWriteError_.store(reason);
    writeFailures_.fetch_add(1);
    // A full disk fails every save until space comes back: the first failure of such a run is
    // logged, the rest are counted and told when a whole save succeeds again or the file goes.
    if (failuresInRow_.fetch_add(1) != 0)
        return false;
    const QString error = fd_ < 0 ? QStringLiteral("file not open") : QString::fromLocal8Bit(std::strerror(reason));
    const QString text = QStringLiteral("SwapFile::saveBlock, error saving %1 bytes at offset %2: error = %3\n")
                             .arg(want)
                             .arg(qlonglong(offset))
                             .arg(error);
    // Not fatal: the tile stays dirty and resident, eviction picks another chunk.
    qCritical("%s", text.toLocal8Bit().constData());
    return false;
}

void SwapFile::reportFailuresInRow(int failures) const
{
    if (failures > 1)
        qCritical("SwapFile::saveBlock, %d block writes failed before a save succeeded again; the last error = %s\n",
                  failures, std::strerror(lastWriteError_.load()));
}

} // namespace Tavno::DataStorage
