#pragma once

#include <QByteArray>
#include <QString>

namespace Tavno {
namespace Publish {

// HMAC-SHA1 (RFC 2104) of the message under the key, as 28 characters of standard Base64.
QByteArray hmacSha1(QByteArray key, QByteArray message);

// Every backslash, "u" and four hexadecimal digits becomes the one UTF-16 code unit they name;
// nothing else is decoded, and a decoded character never starts another escape.
QString UnescapeUtf8(const QString& text);

} // namespace Publish
} // namespace Tavno
