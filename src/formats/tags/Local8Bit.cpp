/*
 * Validates bytes as UTF-8 one sequence at a time, and lets that verdict choose how metadata text
 * is decoded.
 */
#include "formats/tags/Local8Bit.h"

namespace Tavno::Document::FileFormat {

bool IsValidUtf8(const char* data, int size)
{
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    int i = 0;
    while (i < size) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        unsigned int cp;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Checked before the continuation bytes are read, so a sequence cut short at the end never
        // reads past size.
        if (size - i - 1 < extra)
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Lead bytes from 0xC2 already exclude two-byte overlongs; longer ones show only in cp. E0
        // 80 80 gives cp 0, below 0x800, and is refused.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

QString FromLocal8Bit(const QByteArray& bytes)
{
    if (IsValidUtf8(bytes.constData(), bytes.size()))
        return QString::fromUtf8(bytes.constData(), bytes.size());
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

QByteArray ToLocal8Bit(const QString& text)
{
    return text.toUtf8();
}

} // namespace Tavno::Document::FileFormat
