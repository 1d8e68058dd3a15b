#pragma once

#include <QString>

namespace Tavno {
namespace Publish {

// The scrambled form in which stores written before protected values held every sign-in value:
// UTF-8 bytes (to the first zero byte) XORed with one key byte, in standard Base64. No security
// rests on it; it is only read, to take such values over into protected storage.
QString EncryptXOR(const QString& text, unsigned char key);
// Latin-1 bytes to the first zero byte, Base64-decoded skipping every character outside the
// alphabet, XORed with the key, read as UTF-8 to the first zero byte.
QString DecryptXOR(const QString& text, unsigned char key);

} // namespace Publish
} // namespace Tavno
