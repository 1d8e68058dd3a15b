#pragma once

#include <QByteArray>
#include <QString>

namespace Tavno::Document::FileFormat {

// The "local 8-bit" text of metadata, the same on every machine whatever its locale: bytes
// that are valid UTF-8 read as UTF-8, any other bytes as Latin-1; text is written as UTF-8.
QString FromLocal8Bit(const QByteArray& bytes);
QByteArray ToLocal8Bit(const QString& text);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above
// U+10FFFF).
bool IsValidUtf8(const char* data, int size);

} // namespace Tavno::Document::FileFormat
