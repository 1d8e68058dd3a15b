#include "formats/FileFormatError.h"

#include <QCoreApplication>

namespace Tavno::Document::FileFormat {

QString FormatText(const char* text)
{
    return QCoreApplication::translate("FileFormat", text);
}

void ThrowFormatError(const char* text)
{
    throw FileFormatError(FormatText(text));
}

} // namespace Tavno::Document::FileFormat
