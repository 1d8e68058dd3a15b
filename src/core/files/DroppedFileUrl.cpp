#include "core/files/DroppedFileUrl.h"

#include <QChar>

namespace Tavno::Files {

QString DroppedLocalPath(const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("file") || url.hasQuery() || url.hasFragment())
        return QString();
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return QString();
    // The path alone: QUrl::toLocalFile would put any host in front of it. Only a slash starts
    // an absolute path here; QDir also takes ":" for the program's own resources.
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return QString();
    return path;
}

} // namespace Tavno::Files
