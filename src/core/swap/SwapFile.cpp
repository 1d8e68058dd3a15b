#include "core/swap/SwapFile.h"

#include "core/base/Locking.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tavno::DataStorage {

namespace {

int openPrivate(const QString& name)
{
    const QByteArray path = QFile::encodeName(name);
    return ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
}

QString withSuffix(const QString& name, int n)
{
    // Keeps the "Tavno-*.swap" form so that the next start-up cleans it up.
    QString base = name;
    base.chop(5); // ".swap"
    return QStringLiteral("%1-%2.swap").arg(base).arg(n);
}

} // namespace

SwapFile::SwapFile(const QString& fileName) : fileName_(fileName)
{
    next_.push_back(0);
    fd_ = openPrivate(fileName_);
    // The name may be taken by a file we cannot remove (another user's, or a link planted
    // in a shared folder): never open it, pick a free name of the same form instead.
    for (int n = 1; fd_ < 0 && errno == EEXIST && n < 100; ++n) {
        if (n == 1 && QFile::remove(fileName_)) {
            fd_ = openPrivate(fileName_);
            continue;
        }
        const QString other = withSuffix(fileName, n);
        fd_ = openPrivate(other);
        if (fd_ >= 0)
            fileName_ = other;
    }
    if (fd_ < 0)
        qCritical("SwapFile: cannot create %s: %s; swapping is disabled\n", qPrintable(fileName_),
                  std::strerror(errno));
}

SwapFile::~SwapFile()
{
    if (fd_ >= 0) {
        ::close(fd_);
        QFile::remove(fileName_);
    }
}

QString SwapFile::defaultFileName()
{
    const auto id = reinterpret_cast<quintptr>(QThread::currentThreadId());
    return QDir::tempPath() + QDir::separator() +
           QStringLiteral("Tavno-%1.swap").arg(QString::number(qulonglong(id), 16));
}

int SwapFile::removeStaleFiles(const QString& folder)
{
    int removed = 0;
    // Case-sensitive: on this platform "tavno-1.swap" is somebody else's file.
    QDirIterator it(folder, QStringList{QStringLiteral("Tavno-*.swap")}, QDir::Files | QDir::System | QDir::CaseSensitive);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFile::remove(path))
            ++removed;
    }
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
    dropFromSwap(first, length);
    return 0;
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
    return walkChain(next_, firstBlock, static_cast<const unsigned char*>(buffer), length,
                     [this](int b, const unsigned char* p, unsigned int n) { return saveBlock(b, p, n); });
}

bool SwapFile::restoreFromSwap(int firstBlock, void* buffer, unsigned int length)
{
    RecursiveMutexLocker lock(&mutex_);
    return walkChain(next_, firstBlock, static_cast<unsigned char*>(buffer), length,
                     [this](int b, unsigned char* p, unsigned int n) { return loadBlock(b, p, n); });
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

bool SwapFile::loadBlock(int block, void* buffer, unsigned int length)
{
    const size_t want = std::min<unsigned int>(length, kBlockSize);
    const off_t offset = off_t(block) * kBlockSize;
    size_t done = 0;
    errno = 0;
    while (done < want) {
        const ssize_t r = fd_ >= 0 ? ::pread(fd_, static_cast<char*>(buffer) + done, want - done, offset + off_t(done)) : -1;
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        done += size_t(r);
    }
    if (done == want)
        return true;
    const QString error = fd_ < 0 ? QStringLiteral("file not open")
                                  : (done < want && errno == 0 ? QStringLiteral("end of file")
                                                               : QString::fromLocal8Bit(std::strerror(errno)));
    const QString text = QStringLiteral("SwapFile::loadBlock, error loading %1 bytes at offset %2: error = %3\n")
                             .arg(want)
                             .arg(qlonglong(offset))
                             .arg(error);
    // The tile's only copy is in the file: going on would hand out wrong pixels.
    qFatal("%s", text.toLocal8Bit().constData());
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
        return true;
    }
    const QString error = fd_ < 0 ? QStringLiteral("file not open") : QString::fromLocal8Bit(std::strerror(errno));
    const QString text = QStringLiteral("SwapFile::saveBlock, error saving %1 bytes at offset %2: error = %3\n")
                             .arg(want)
                             .arg(qlonglong(offset))
                             .arg(error);
    // Not fatal: the tile stays dirty and resident, eviction picks another chunk.
    qCritical("%s", text.toLocal8Bit().constData());
    return false;
}

} // namespace Tavno::DataStorage
