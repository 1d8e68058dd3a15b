/*
 * Converts values to and from their scrambled text. XOR with the same key undoes itself, so both
 * directions share xorWith and differ in order: cut, XOR and encode one way, decode, XOR and cut
 * the other.
 */
#include "publish/LegacyScramble.h"

#include <QByteArray>

namespace Tavno {
namespace Publish {

namespace {
QByteArray toFirstZero(QByteArray bytes)
{
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return bytes;
}

void xorWith(QByteArray& bytes, unsigned char key)
{
    for (char& b : bytes)
        b = char((unsigned char)b ^ key);
}

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

QString EncryptXOR(const QString& text, unsigned char key)
{
    QByteArray bytes = toFirstZero(text.toUtf8());
    xorWith(bytes, key);
    return QString::fromLatin1(bytes.toBase64());
}

QString DecryptXOR(const QString& text, unsigned char key)
{
    const QByteArray in = toFirstZero(text.toLatin1());
    QByteArray bytes;
    unsigned bits = 0;
    int count = 0;
    for (char c : in) {
        const int v = base64Value(c);
        if (v < 0)
            continue; // padding and foreign characters are skipped
        // Six bits enter per character and a byte leaves once eight are held: in QQ== the two
        // values of 16 make 1040, 1040 >> 4 is 65, and the last four bits are dropped.
        bits = (bits << 6) | unsigned(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.append(char((bits >> count) & 0xFF));
        }
    }
    xorWith(bytes, key);
    // The cut must follow the XOR, because a zero among the scrambled bytes stands for a text byte
    // equal to the key.
    return QString::fromUtf8(toFirstZero(bytes));
}

} // namespace Publish
} // namespace Tavno
