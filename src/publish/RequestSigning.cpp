#include "publish/RequestSigning.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace Tavno {
namespace Publish {

QByteArray hmacSha1(QByteArray key, QByteArray message)
{
    constexpr int kBlock = 64;
    if (key.size() > kBlock)
        key = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
    QByteArray inner(kBlock, char(0x36)), outer(kBlock, char(0x5C));
    for (int i = 0; i < key.size(); ++i) {
        inner[i] = char(inner.at(i) ^ key.at(i));
        outer[i] = char(outer.at(i) ^ key.at(i));
    }
    const QByteArray innerDigest = QCryptographicHash::hash(inner + message, QCryptographicHash::Sha1);
    return QCryptographicHash::hash(outer + innerDigest, QCryptographicHash::Sha1).toBase64();
}

QString UnescapeUtf8(const QString& text)
{
    static const QRegularExpression escape(QStringLiteral("(\\\\u[0-9a-fA-F]{4})"));
    QString out = text;
    int from = 0;
    for (;;) {
        const QRegularExpressionMatch match = escape.match(out, from);
        if (!match.hasMatch())
            return out;
        const int at = match.capturedStart(1);
        const ushort unit = ushort(out.midRef(at + 2, 4).toUInt(nullptr, 16));
        out.replace(at, 6, QChar(unit));
        from = at + 1;
    }
}

} // namespace Publish
} // namespace Tavno
