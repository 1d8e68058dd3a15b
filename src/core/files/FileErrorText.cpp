/*
 * Turns errno values into translated reasons and puts such a reason, with a path, into the
 * sentence shown when a file cannot be opened or saved. A number goes through a table of marked
 * English texts first and falls back on the C library's wording. The sentence builders take the
 * reason as finished text, so a caller can pass what SystemErrorText or NotRegularFileText
 * returns, or a text of its own. All lookups share one translation context, and nothing is kept
 * between calls.
 */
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
    // QT_TRANSLATE_NOOP only marks a literal for the translation tools and yields it unchanged;
    // the lookup happens in SystemErrorText. The literal is also the lookup key, so rewording one
    // here loses its existing translations until they are updated. Two labels of equal value would
    // not compile, which is why aliases are left out.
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
    // Also what open gives for a symbolic link as the last part of the path under O_NOFOLLOW, so
    // it need not mean a long chain of links.
    case ELOOP:
        return QT_TRANSLATE_NOOP("FileFormat", "Too many levels of symbolic links");
    case EIO:
        return QT_TRANSLATE_NOOP("FileFormat", "Input/output error");
    case EFBIG:
        return QT_TRANSLATE_NOOP("FileFormat", "File too large");
    // This limit is the process's own, while ENFILE is the limit of the whole system.
    case EMFILE:
        return QT_TRANSLATE_NOOP("FileFormat", "Too many open files");
    case ENFILE:
        return QT_TRANSLATE_NOOP("FileFormat", "Too many open files in system");
    case EBUSY:
        return QT_TRANSLATE_NOOP("FileFormat", "Device or resource busy");
    case ETXTBSY:
        return QT_TRANSLATE_NOOP("FileFormat", "Text file busy");
    // A rename gives this when the two paths lie on different file systems; the data must then be
    // copied instead.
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
    // What a share's server or the network under it answers.
    case ETIMEDOUT:
        return QT_TRANSLATE_NOOP("FileFormat", "Connection timed out");
    case ECONNREFUSED:
        return QT_TRANSLATE_NOOP("FileFormat", "Connection refused");
    case ECONNRESET:
        return QT_TRANSLATE_NOOP("FileFormat", "Connection reset by peer");
    case ECONNABORTED:
        return QT_TRANSLATE_NOOP("FileFormat", "Software caused connection abort");
    case EHOSTDOWN:
        return QT_TRANSLATE_NOOP("FileFormat", "Host is down");
    case EHOSTUNREACH:
        return QT_TRANSLATE_NOOP("FileFormat", "No route to host");
    case ENETDOWN:
        return QT_TRANSLATE_NOOP("FileFormat", "Network is down");
    case ENETUNREACH:
        return QT_TRANSLATE_NOOP("FileFormat", "Network is unreachable");
    case ENETRESET:
        return QT_TRANSLATE_NOOP("FileFormat", "Network dropped connection on reset");
    case EREMOTEIO:
        return QT_TRANSLATE_NOOP("FileFormat", "Remote I/O error");
    case EPROTO:
        return QT_TRANSLATE_NOOP("FileFormat", "Protocol error");
    case ENOBUFS:
        return QT_TRANSLATE_NOOP("FileFormat", "No buffer space available");
    case ENOLCK:
        return QT_TRANSLATE_NOOP("FileFormat", "No locks available");
    case EKEYEXPIRED:
        return QT_TRANSLATE_NOOP("FileFormat", "Key has expired");
    case ENOKEY:
        return QT_TRANSLATE_NOOP("FileFormat", "Required key not available");
    // A disk taken out, a damaged file system, a name it cannot hold.
    case ENOMEDIUM:
        return QT_TRANSLATE_NOOP("FileFormat", "No medium found");
    case ENODEV:
        return QT_TRANSLATE_NOOP("FileFormat", "No such device");
    case ENXIO:
        return QT_TRANSLATE_NOOP("FileFormat", "No such device or address");
    case EUCLEAN:
        return QT_TRANSLATE_NOOP("FileFormat", "Structure needs cleaning");
    case EBADMSG:
        return QT_TRANSLATE_NOOP("FileFormat", "Bad message");
    case ENODATA:
        return QT_TRANSLATE_NOOP("FileFormat", "No data available");
    case EILSEQ:
        return QT_TRANSLATE_NOOP("FileFormat", "Invalid or incomplete multibyte or wide character");
    case EOVERFLOW:
        return QT_TRANSLATE_NOOP("FileFormat", "Value too large for defined data type");
    case ENOTEMPTY:
        return QT_TRANSLATE_NOOP("FileFormat", "Directory not empty");
    // EWOULDBLOCK and ENOTSUP are the same values on this system.
    case EAGAIN:
        return QT_TRANSLATE_NOOP("FileFormat", "Resource temporarily unavailable");
    case EOPNOTSUPP:
        return QT_TRANSLATE_NOOP("FileFormat", "Operation not supported");
    case ENOSYS:
        return QT_TRANSLATE_NOOP("FileFormat", "Function not implemented");
    case ECANCELED:
        return QT_TRANSLATE_NOOP("FileFormat", "Operation canceled");
    case EINTR:
        return QT_TRANSLATE_NOOP("FileFormat", "Interrupted system call");
    case EINVAL:
        return QT_TRANSLATE_NOOP("FileFormat", "Invalid argument");
    case EBADF:
        return QT_TRANSLATE_NOOP("FileFormat", "Bad file descriptor");
    case EFAULT:
        return QT_TRANSLATE_NOOP("FileFormat", "Bad address");
    case EPIPE:
        return QT_TRANSLATE_NOOP("FileFormat", "Broken pipe");
    case ESPIPE:
        return QT_TRANSLATE_NOOP("FileFormat", "Illegal seek");
    case EDESTADDRREQ:
        return QT_TRANSLATE_NOOP("FileFormat", "Destination address required");
    // An address handed over that names no file on this machine: only local files are opened.
    case EPROTONOSUPPORT:
        return QT_TRANSLATE_NOOP("FileFormat", "Protocol not supported");
    case EREMOTE:
        return QT_TRANSLATE_NOOP("FileFormat", "Object is remote");
    default:
        // Null means only that the number is not in the table, not that there was no error; 0 ends
        // up here as well.
        return nullptr;
    }
}

} // namespace

// Takes the error as an argument and never reads errno, so the caller must save errno before
// another call can overwrite it.
QString SystemErrorText(int error)
{
    // Without a matching translation, translate returns the source text: ENOSPC then reads "No
    // space left on device".
    if (const char* reason = reasonOf(error))
        return QCoreApplication::translate("FileFormat", reason);
    // strerror answers in the C locale settings' language and encoding, not through Qt's
    // translations, hence the conversion from local 8-bit. The QString is a copy, so a later
    // strerror call cannot change it.
    return QString::fromLocal8Bit(std::strerror(error));
}

QString NotRegularFileText()
{
    // A reason found by looking at the file's type rather than from a failed call, so it has no
    // entry in the errno table.
    return QCoreApplication::translate("FileFormat", "Not a regular file");
}

QString SaveFailureText(const QString& path, const QString& reason)
{
    // Both values go in with one arg call, so markers inside the path are left alone. With chained
    // calls, a file named "a%2b" would have the reason put into its name. A translation has to
    // keep %1 and %2, but may swap them.
    return QCoreApplication::translate("FileFormat", "Could not save the file %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

QString OpenFailureText(const QString& path, const QString& reason)
{
    // The same single-pass filling as in SaveFailureText; the reason is inserted as it comes,
    // without being translated here.
    return QCoreApplication::translate("FileFormat", "Could not open the file %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace Tavno::Files
