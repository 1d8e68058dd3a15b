/*
 * Looks up message texts in a single translation context, and ThrowFormatError wraps the result of
 * that lookup in the exception.
 */
#include "formats/FileFormatError.h"

#include <QCoreApplication>

namespace Tavno::Document::FileFormat {

QString FormatText(const char* text, const char* disambiguation)
{
    return QCoreApplication::translate("FileFormat", text, disambiguation);
}

void ThrowFormatError(const char* text)
{
    throw FileFormatError(FormatText(text));
}

} // namespace Tavno::Document::FileFormat
