#include "app/shell/LaunchArgument.h"

#include "core/files/DroppedFileUrl.h"
#include "core/files/LocalNameBytes.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>

namespace Tavno {

namespace {

// "scheme:/", the start of every URL a desktop hands over; a plain path has no scheme.
bool looksLikeUrl(const QByteArray& argument)
{
    const int colon = argument.indexOf(':');
    if (colon < 1 || argument.size() <= colon + 1 || argument.at(colon + 1) != '/')
        return false;
    for (int i = 0; i < colon; ++i) {
        const char c = argument.at(i);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return false;
    }
    return true;
}

} // namespace

LaunchArgument launchArgument(const QByteArray& argument)
{
    const QString name = QFile::decodeName(argument);
    // An existing file is opened by its name, whatever that looks like.
    if (!looksLikeUrl(argument) || QFileInfo::exists(name)) {
        const QString full = name.isEmpty() ? name : QFileInfo(name).absoluteFilePath();
        // A name Qt cannot hold (Latin-1 bytes on a UTF-8 system) would open another file.
        return {full, Files::QtHoldsLocalName(argument) ? 0 : EILSEQ};
    }
    const QUrl url = QUrl::fromEncoded(argument);
    const QString shown = QString::fromUtf8(argument);
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return {shown, EPROTONOSUPPORT};
    const QString path = Files::DroppedLocalPath(url);
    if (path.isEmpty()) {
        const QString host = url.host();
        const bool remote = !host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0;
        return {shown, remote ? EREMOTE : EINVAL};
    }
    // An escaped name that is not in the system's encoding names no file Qt can open.
    return {path, Files::DroppedPathIsExact(url) ? 0 : EILSEQ};
}

} // namespace Tavno
