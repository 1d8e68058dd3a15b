#include "print/PdfTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tavno {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

PdfTarget::~PdfTarget()
{
    discard();
}

bool PdfTarget::open(const QString& target, QString& error)
{
    discard();
    m_Target = target;
    // Through a link to its file: the link stays a link.
    const QFileInfo info(target);
    m_Final = info.isSymLink() ? QFileInfo(info.symLinkTarget()).absoluteFilePath() : info.absoluteFilePath();
    const QFileInfo final(m_Final);
    const QString folder = final.absolutePath();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral(".%1.%2.part")
                                 .arg(final.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString path = QDir(folder).filePath(name);
        // The mode new files get here (the umask applies); an existing name is never reused.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            m_Temporary = path;
            return true;
        }
        if (errno != EEXIST) {
            error = reason(errno);
            return false;
        }
    }
    error = reason(EEXIST);
    return false;
}

bool PdfTarget::commit(QString& error)
{
    if (m_Temporary.isEmpty()) {
        error = reason(ENOENT);
        return false;
    }
    const QByteArray temporary = QFile::encodeName(m_Temporary);
    const QByteArray final = QFile::encodeName(m_Final);
    struct stat written {};
    if (::stat(temporary.constData(), &written) != 0 || written.st_size == 0) {
        error = written.st_size == 0 ? QCoreApplication::translate("PrintFilter", "nothing was written")
                                     : reason(errno);
        discard();
        return false;
    }
    // The replaced file's permissions stay.
    struct stat old {};
    if (::stat(final.constData(), &old) == 0 && ::chmod(temporary.constData(), old.st_mode & 07777) != 0) {
        error = reason(errno);
        discard();
        return false;
    }
    if (::rename(temporary.constData(), final.constData()) != 0) {
        error = reason(errno);
        discard();
        return false;
    }
    m_Temporary.clear();
    return true;
}

void PdfTarget::discard()
{
    if (m_Temporary.isEmpty())
        return;
    ::unlink(QFile::encodeName(m_Temporary).constData());
    m_Temporary.clear();
}

} // namespace Tavno
