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

// The code unit of the four hexadecimal digits at in[at], -1 when fewer stand there.
int hexUnit(const QChar* in, int at, int n)
{
    if (n - at < 4)
        return -1;
    int unit = 0;
    for (int k = 0; k < 4; ++k) {
        const int digit = hexValue(in[at + k]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// The character of a one-letter escape of JSON, -1 for any other letter.
int simpleEscape(ushort letter)
{
    switch (letter) {
    case '"': return '"';
    case '\\': return '\\';
    case '/': return '/';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return -1;
    }
}

} // namespace

QString UnescapeUtf8(const QString& text)
{
    // One pass, left to right, as a JSON reader reads a string: each backslash opens one
    // escape and the escape's characters are consumed with it, so the character after an
    // escaped backslash is never read as the start of another escape. What is no escape (an
    // unknown letter, fewer than four hex digits, a backslash that ends the text) stays as it
    // stands. Each character is looked at a bounded number of times.
    const int n = text.size();
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString out;
    out.reserve(n);
    const QChar* in = text.constData();
    int i = 0;
    while (i < n) {
        if (in[i] != QLatin1Char('\\') || i + 1 == n) {
            out.append(in[i]);
            ++i;
            continue;
        }
        const ushort e = in[i + 1].unicode();
        const int simple = simpleEscape(e);
        if (simple >= 0) {
            out.append(QChar(ushort(simple)));
            i += 2;
            continue;
        }
        const int unit = e == 'u' ? hexUnit(in, i + 2, n) : -1;
        if (unit < 0) {
            out.append(in[i]);
            ++i;
            continue;
        }
        i += 6;
        if (QChar::isLowSurrogate(uint(unit))) {
            out.append(QChar(QChar::ReplacementCharacter));
            continue;
        }
        if (QChar::isHighSurrogate(uint(unit))) {
            // Only a pair makes a character; a half alone is no text.
            const int low = i + 1 < n && in[i] == QLatin1Char('\\') && in[i + 1] == QLatin1Char('u')
                                ? hexUnit(in, i + 2, n)
                                : -1;
            if (low < 0 || !QChar::isLowSurrogate(uint(low))) {
                out.append(QChar(QChar::ReplacementCharacter));
                continue;
            }
            out.append(QChar(ushort(unit)));
            out.append(QChar(ushort(low)));
            i += 6;
            continue;
        }
        out.append(QChar(ushort(unit)));
    }
    return out;
}

} // namespace Publish
} // namespace Tavno
