/*
 * Turns a path into a held flock, with the descriptor as its only state: fd_ stays -1 unless both
 * open and flock succeed.
 */
#include "core/files/FileChangeLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tavno::Files {

FileChangeLock::FileChangeLock(const QString& lockFile)
{
    QDir().mkpath(QFileInfo(lockFile).absolutePath());
    const QByteArray name = QFile::encodeName(lockFile);
    fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd_ < 0)
        return;
    int locked = -1;
    // A signal can interrupt the wait; only then is it tried again, other errors give up.
    while ((locked = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FileChangeLock::~FileChangeLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace Tavno::Files
