#include "core/files/ReadCheckedFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <unistd.h>

namespace Tavno::Files {

int ReadCheckedFile::readErrorOf(const QIODevice* device)
{
    const auto* file = dynamic_cast<const ReadCheckedFile*>(device);
    return file ? file->readError() : 0;
}

void ReadCheckedFile::noteReadError(QIODevice* device, int error)
{
    if (auto* file = dynamic_cast<ReadCheckedFile*>(device))
        file->note(error);
}

void ReadCheckedFile::note(int error)
{
    int none = 0;
    readError_.compare_exchange_strong(none, error ? error : EIO, std::memory_order_acq_rel);
}

qint64 ReadCheckedFile::readData(char* data, qint64 maxSize)
{
    // QFile hands back the bytes before a failed read as if the file ended there, and forgets
    // the failure: the descriptor is read here, as QFile reads it, but no failure is lost.
    const int fd = handle();
    if (fd < 0) {
        errno = 0;
        const qint64 n = QFile::readData(data, maxSize);
        if (n < 0)
            note(errno);
        return n;
    }
    qint64 done = 0;
    while (done < maxSize) {
        const ssize_t n = ::read(fd, data + done, size_t(std::min<qint64>(maxSize - done, SSIZE_MAX)));
        if (n > 0) {
            done += n;
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            note(errno);
            return done > 0 ? done : -1;
        }
    }
    return done;
}

} // namespace Tavno::Files
