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

// Qt words a failed open in English whatever the language in force (its errno texts are never
// translated), so the system is asked once more for the reason, which is given in ours.
QString openFailure(const QByteArray& name, const QFile& file)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return SystemErrorText(errno);
    // It opens now: whatever stood in the way went in between.
    ::close(fd);
    return file.errorString();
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
    if (!file.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = openFailure(name, file);
        return false;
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
