#pragma once

#include <QString>

namespace Tavno::Document::FileFormat {

// The exception of every reader and writer of the format layer: one message, translated in
// the context "FileFormat" where it is thrown (zlib's own texts are passed on as they are).
// Thrown by value, caught by const reference; format entry points never let it out.
class FileFormatError {
public:
    explicit FileFormatError(const QString& message) : message(message) { }
    QString message;
};

// A message of the format layer, translated in the context "FileFormat" (with the
// disambiguation, when given).
QString FormatText(const char* text, const char* disambiguation = nullptr);

// Throws FileFormatError with the translated text.
[[noreturn]] void ThrowFormatError(const char* text);

} // namespace Tavno::Document::FileFormat
