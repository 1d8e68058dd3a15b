#pragma once

#include <QString>

namespace Tavno::Files {

// An exclusive lock (flock) on a lock file of its own, held from construction to destruction,
// around a read, change and write back of a shared file: two running copies changing the file
// at once would each write back what they had read and drop the other's change. The lock file
// and its folder are made when missing; where no lock file can be made, the change goes on
// unguarded. Waits for as long as another holder keeps the lock, so what runs under it must not
// block on anything else (a stat of a share that has stopped answering, say).
class FileChangeLock {
public:
    explicit FileChangeLock(const QString& lockFile);
    ~FileChangeLock();
    FileChangeLock(const FileChangeLock&) = delete;
    FileChangeLock& operator=(const FileChangeLock&) = delete;

    bool isLocked() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace Tavno::Files
