#pragma once

#include <QRecursiveMutex>
#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

namespace Tavno::DataStorage {

// The process's scratch file for evicted tiles: 4096-byte blocks, a tile's bytes in a chain
// of blocks. Chains and the free list live only in memory (the next-block table), so the file
// has no structure of its own. Block 0 is reserved and never written.
//
// The file is created private to the user (mode 0600, never through a symbolic link, never an
// existing file) and locked (flock) while the process lives, so that another instance sharing
// the temporary folder never removes it. When it cannot be created, swapping is disabled: saves
// fail and report it, and eviction falls back to chunks whose tiles need no write. A write that
// fails is counted with the system's reason (a full disk, say), for the run that meets it to
// tell; the log has the first failure of a run of failed saves and then their count. The disk
// space of freed blocks goes back to the file system on releaseFreeSpace().
class SwapFile {
public:
    static constexpr int kBlockSize = 4096;

    explicit SwapFile(const QString& fileName);
    // The same; where no file can be made in the name's folder (read-only, another user's, no
    // room for an entry), one of the same name in `fallbackFolder` (none when it is empty or the
    // same folder).
    SwapFile(const QString& fileName, const QString& fallbackFolder);
    // Removes the file from the disk (unless removeFromDisk() already did).
    ~SwapFile();
    SwapFile(const SwapFile&) = delete;
    SwapFile& operator=(const SwapFile&) = delete;

    // The temporary folder: QDir::tempPath(), or /tmp where that is empty (Qt gives no path for
    // a TMPDIR that names no folder).
    static QString defaultFolder();
    // Where the file goes when the temporary folder takes none: /tmp, as for the C library's own
    // temporary files.
    static QString fallbackFolder() { return QStringLiteral("/tmp"); }
    // "Tavno-%1.swap" in the temporary folder, %1 the current thread's id in lower-case hex.
    static QString defaultFileName();
    // Deletes every "Tavno-*.swap" of this user's in the folder that no live process holds (the
    // lock can be taken), whichever process left it; another user's stays. How many went.
    static int removeStaleFiles(const QString& folder);

    // A new chain holding the buffer; its first block, or 0 for length 0 or a failed write
    // (the blocks then return to the free list).
    int saveToSwap(const void* buffer, unsigned int length);
    // Rewrites an existing chain in place.
    bool saveToSwap(int firstBlock, const void* buffer, unsigned int length);
    // Reads a chain; every block is read, one that fails reads as zeros. False when any failed;
    // the loss handler is then called (after the mutex is released).
    //
    // The file is in a folder that cleaners and users empty: a name removed costs nothing (the
    // file stays open), but a file cut short from outside (truncated) loses the blocks past the
    // cut, which a later write would silently turn into holes of zeros. Each read and write of a
    // chain first compares the file's length with the end of what was written: blocks past a
    // cut are lost until they are written again.
    bool restoreFromSwap(int firstBlock, void* buffer, unsigned int length);
    // Returns the chain's blocks to the front of the free list, lowest first. Always true.
    bool dropFromSwap(int firstBlock, unsigned int length);

    // One block: min(length, 4096) bytes at block * 4096. A block lost to a cut of the file
    // (see restoreFromSwap) or a short read gives zeros for what is missing, is counted and
    // returns false: the process goes on with those pixels lost and the user told. A short
    // write is reported and returns false.
    bool loadBlock(int block, void* buffer, unsigned int length);
    bool saveBlock(int block, const void* buffer, unsigned int length);

    // Free-list and chain building. Precondition: the mutex is held (or no other thread
    // uses this object).
    void reserveBlocks(int count);
    int allocBlock();
    int addBlock(int previousBlock);
    int allocateBlocks(unsigned int length);
    int nextBlock(int block) const;
    int chainLength(int firstBlock) const;

    void checkConsistency();
    void showChain(int) const {}

    // Removes the file's name now, for a process that ends without its destructors: the file
    // stays usable, and its space goes back to the file system when the process ends.
    void removeFromDisk();

    // Gives the disk space of the free blocks back: the file ends after the last block in use,
    // the free runs below it become holes. The table is unchanged; a freed block is written
    // anew when it is used again.
    void releaseFreeSpace();

    bool isOpen() const { return fd_ >= 0; }
    QString fileName() const { return fileName_; }
    // The folder the file is in.
    QString folder() const;
    // Writes that failed since the file was opened, and the errno of the last of them.
    int writeFailures() const { return writeFailures_.load(); }
    int lastWriteError() const { return lastWriteError_.load(); }
    // Block reads that failed since the file was opened, and the errno of the last (0: the file
    // ended before the block).
    int readFailures() const { return readFailures_.load(); }
    int lastReadError() const { return lastReadError_.load(); }
    // Called on the reading thread after a restore that lost data; it must be cheap and may be
    // called from any thread at once. The main window registers one; null: none.
    using LossHandler = void (*)();
    static void setLossHandler(LossHandler handler) { lossHandler_.store(handler); }
    int freeHead() const;
    int tableSize() const;
    // Blocks on the free list, and blocks written since the file was opened (inspection).
    int freeBlockCount() const;
    std::uint64_t blocksWritten() const { return blocksWritten_.load(); }

private:
    // Makes the file at fileName_ or a free name of its form (which fileName_ then holds); 0, or
    // the system's reason.
    int open();
    static int blocksFor(unsigned int length) { return int((std::uint64_t(length) + kBlockSize - 1) / kBlockSize); }
    void punch(std::int64_t firstBlock, std::int64_t count);
    // Marks the blocks past a cut of the file as lost. Precondition: the mutex is held.
    void checkCut();
    // Logs how many block writes failed since the last save that succeeded, when more than the
    // first (which was logged itself) did.
    void reportFailuresInRow(int failures) const;

    std::deque<std::int32_t> next_;
    std::int32_t freeHead_ = -1;
    int fd_ = -1;
    bool named_ = false; // the name is still this file's
    std::atomic<std::uint64_t> blocksWritten_{0};
    std::atomic<int> writeFailures_{0};
    std::atomic<int> lastWriteError_{0};
    std::atomic<int> failuresInRow_{0}; // since the last whole save that succeeded; only the first is logged
    std::atomic<int> readFailures_{0};
    std::atomic<int> lastReadError_{0};
    std::atomic<int> readFailuresInRow_{0}; // since the last whole restore; only the first is logged
    static inline std::atomic<LossHandler> lossHandler_{nullptr};
    // Under the mutex: the end of what was written, and the blocks a cut took.
    std::int64_t writtenEnd_ = 0;
    std::vector<bool> lost_;
    QString fileName_;
    mutable QRecursiveMutex mutex_;
};

} // namespace Tavno::DataStorage
