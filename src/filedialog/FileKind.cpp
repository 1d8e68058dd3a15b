/*
 * Picks the phrase for an entry in a fixed order: directory, link without a target, then suffix.
 */
#include "filedialog/FileKind.h"

#include "formats/FileFormatError.h"

#include <QFileInfo>

namespace Tavno::Document::FileFormat {

QString FileKindText(const QFileInfo& info)
{
    if (info.isDir())
        return FormatText("Folder");
    if (info.isSymLink() && !info.exists())
        return FormatText("Broken link");
    // Only the part after the last dot counts: "a.tar.gz" gives "GZ file".
    const QString suffix = info.suffix();
    if (suffix.isEmpty())
        return FormatText("File");
    return FormatText("%1 file").arg(suffix.toUpper());
}

} // namespace Tavno::Document::FileFormat
