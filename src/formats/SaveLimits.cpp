#include "formats/SaveLimits.h"

#include "formats/FileFormatError.h"

namespace Tavno::Document::FileFormat {

void ThrowFileTooLarge(const char* format)
{
    throw FileFormatError(
        FormatText("A %1 file can be at most 4 GB large, and this picture needs more.").arg(QLatin1String(format)));
}

void ThrowSideTooLong(const char* format, unsigned int side)
{
    throw FileFormatError(
        FormatText("A %1 file can hold pictures of at most %2 pixels a side.").arg(QLatin1String(format)).arg(side));
}

} // namespace Tavno::Document::FileFormat
