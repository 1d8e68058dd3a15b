#include "core/files/OpenRegularFile.h"

#include "core/files/FileErrorText.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tavno::Files {

namespace {

// The reason a file of this kind is not read.
QString refusal(mode_t mode)
{
    if (S_ISDIR(mode))
        return SystemErrorText(EISDIR);
    return NotRegularFileText();
}

// Why the system does not open the file: its errno, or 0 when it opens (the descriptor is
// closed again at once).
int openError(const QByteArray& name)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

} // namespace

bool OpenRegularFile(QFile& file, QString* reason)
{
    // The kind is looked at before the open, which is what would wait on a pipe. The file is
    // opened by its name all the same: readers look at the name (its ending) through the QFile,
    // and a QFile opened on a descriptor has none. A pipe swapped in between the look and the
    // open takes a program doing it on purpose in the user's own folder.
    const QByteArray name = QFile::encodeName(file.fileName());
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        if (reason)
            *reason = SystemErrorText(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        if (reason)
            *reason = refusal(st.st_mode);
        return false;
    }
    // Qt words a failed open in English whatever the language in force (its errno texts are never
    // translated), so the system is asked for the reason, which is given in ours. When the file
    // opens for the system, whatever stood in the way went in between: it is opened once more,
    // and should that fail too with nothing the system names, the user is told to try again.
    if (!file.open(QIODevice::ReadOnly)) {
        int error = openError(name);
        if (error == 0 && !file.open(QIODevice::ReadOnly))
            error = openError(name);
        if (!file.isOpen()) {
            if (reason)
                *reason = SystemErrorText(error != 0 ? error : EAGAIN);
            return false;
        }
    }
    // What was opened is what was looked at, or at least a regular file.
    struct stat opened {};
    if (::fstat(file.handle(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        file.close();
        if (reason)
            *reason = refusal(opened.st_mode);
        return false;
    }
    return true;
}

} // namespace Tavno::Files
