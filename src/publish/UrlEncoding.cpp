/*
 * Percent-encodes request text through QUrl; the result is plain ASCII, so reading it as Latin-1
 * loses nothing.
 */
#include "publish/UrlEncoding.h"

#include <QUrl>

namespace Tavno {
namespace Publish {

// Encode once only: a "%" already present becomes "%25".
QString EncodeValue(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString EncodePath(const QString& path)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(path, QByteArrayLiteral("/")));
}

} // namespace Publish
} // namespace Tavno
