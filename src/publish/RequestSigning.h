#pragma once

#include <QByteArray>
#include <QString>

namespace Tavno {
namespace Publish {

// HMAC-SHA1 (RFC 2104) of the message under the key, as 28 characters of standard Base64.
QByteArray hmacSha1(QByteArray key, QByteArray message);

// The escapes of a JSON string decoded, left to right: \\ \" \/ \b \f \n \r \t and \u with four
// hexadecimal digits (a surrogate pair in two escapes is one character, a lone half becomes
// U+FFFD). The character after an escaped backslash is plain text; a backslash that opens no
// escape stays as it stands.
QString UnescapeUtf8(const QString& text);

} // namespace Publish
} // namespace Tavno
