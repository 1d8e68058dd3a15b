#include "publish/RequestSigning.h"

#include <QCryptographicHash>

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

namespace {

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

QString UnescapeUtf8(const QString& text)
{
    // One pass, left to right: the leftmost escape at or after the scan point is the next one,
    // and the scan goes on after it in the source, so a decoded character never opens another
    // escape. Each character is looked at a bounded number of times (a reply of a million
    // escapes takes as long as reading it).
    const int n = text.size();
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString out;
    out.reserve(n);
    const QChar* in = text.constData();
    int i = 0;
    while (i < n) {
        if (in[i] == QLatin1Char('\\') && i + 5 < n && in[i + 1] == QLatin1Char('u')) {
            int unit = 0;
            int k = 2;
            for (; k < 6; ++k) {
                const int digit = hexValue(in[i + k]);
                if (digit < 0)
                    break;
                unit = unit * 16 + digit;
            }
            if (k == 6) {
                out.append(QChar(ushort(unit)));
                i += 6;
                continue;
            }
        }
        out.append(in[i]);
        ++i;
    }
    return out;
}

} // namespace Publish
} // namespace Tavno
