#include "core/files/DroppedFileUrl.h"

#include "core/files/LocalNameBytes.h"

#include <QByteArray>
#include <QChar>
#include <QFile>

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

bool DroppedPathIsExact(const QUrl& url)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return QtHoldsLocalName(bytes) && QFile::decodeName(bytes) == DroppedLocalPath(url);
}

} // namespace Tavno::Files
