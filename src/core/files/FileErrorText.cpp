#include "core/files/FileErrorText.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <cstring>

namespace Tavno::Files {

namespace {

// The English texts are the C library's own, so an untranslated run reads as the system does.
const char* reasonOf(int error)
{
    switch (error) {
    case ENOSPC:
        return QT_TRANSLATE_NOOP("FileFormat", "No space left on device");
    case EDQUOT:
        return QT_TRANSLATE_NOOP("FileFormat", "Disk quota exceeded");
    case EACCES:
        return QT_TRANSLATE_NOOP("FileFormat", "Permission denied");
    case EPERM:
        return QT_TRANSLATE_NOOP("FileFormat", "Operation not permitted");
    case EROFS:
        return QT_TRANSLATE_NOOP("FileFormat", "Read-only file system");
    case EISDIR:
        return QT_TRANSLATE_NOOP("FileFormat", "Is a directory");
    case ENOTDIR:
        return QT_TRANSLATE_NOOP("FileFormat", "Not a directory");
    case ENOENT:
        return QT_TRANSLATE_NOOP("FileFormat", "No such file or directory");
    case ENAMETOOLONG:
        return QT_TRANSLATE_NOOP("FileFormat", "File name too long");
    case ELOOP:
        return QT_TRANSLATE_NOOP("FileFormat", "Too many levels of symbolic links");
    case EIO:
        return QT_TRANSLATE_NOOP("FileFormat", "Input/output error");
    case EFBIG:
        return QT_TRANSLATE_NOOP("FileFormat", "File too large");
    case EMFILE:
        return QT_TRANSLATE_NOOP("FileFormat", "Too many open files");
    case ENFILE:
        return QT_TRANSLATE_NOOP("FileFormat", "Too many open files in system");
    case EBUSY:
        return QT_TRANSLATE_NOOP("FileFormat", "Device or resource busy");
    case ETXTBSY:
        return QT_TRANSLATE_NOOP("FileFormat", "Text file busy");
    case EXDEV:
        return QT_TRANSLATE_NOOP("FileFormat", "Invalid cross-device link");
    case ENOMEM:
        return QT_TRANSLATE_NOOP("FileFormat", "Cannot allocate memory");
    case EEXIST:
        return QT_TRANSLATE_NOOP("FileFormat", "File exists");
    case EMLINK:
        return QT_TRANSLATE_NOOP("FileFormat", "Too many links");
    // A share whose server is gone (a FUSE disk's program that died), and a network file
    // system's file that changed on the server.
    case ENOTCONN:
        return QT_TRANSLATE_NOOP("FileFormat", "Transport endpoint is not connected");
    case ESTALE:
        return QT_TRANSLATE_NOOP("FileFormat", "Stale file handle");
    default:
        return nullptr;
    }
}

} // namespace

QString SystemErrorText(int error)
{
    if (const char* reason = reasonOf(error))
        return QCoreApplication::translate("FileFormat", reason);
    return QString::fromLocal8Bit(std::strerror(error));
}

QString NotRegularFileText()
{
    return QCoreApplication::translate("FileFormat", "Not a regular file");
}

QString SaveFailureText(const QString& path, const QString& reason)
{
    return QCoreApplication::translate("FileFormat", "Could not save the file %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

QString OpenFailureText(const QString& path, const QString& reason)
{
    return QCoreApplication::translate("FileFormat", "Could not open the file %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace Tavno::Files
