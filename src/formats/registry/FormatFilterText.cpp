#include "formats/registry/FormatFilterText.h"

#include "formats/FileFormatError.h"

namespace Tavno::Document::FileFormat {

namespace {

// The descriptions of the registered formats that are words rather than a format's own name.
const char* const kTranslatedDescriptions[] = {
    QT_TRANSLATE_NOOP("FileFormat", "TAVNO Document"),
    QT_TRANSLATE_NOOP("FileFormat", "Canon raw format"),
    QT_TRANSLATE_NOOP("FileFormat", "Panasonic raw format"),
    QT_TRANSLATE_NOOP("FileFormat", "Olympus raw format"),
    QT_TRANSLATE_NOOP("FileFormat", "Nikon raw format"),
    QT_TRANSLATE_NOOP("FileFormat", "Sony raw format"),
    QT_TRANSLATE_NOOP("FileFormat", "Samsung raw format"),
    QT_TRANSLATE_NOOP("FileFormat", "Pentax raw format"),
    QT_TRANSLATE_NOOP("FileFormat", "Fujifilm raw format"),
    QT_TRANSLATE_NOOP("FileFormat", "Kodak raw format"),
    QT_TRANSLATE_NOOP("FileFormat", "Mamiya RAW format"),
};

} // namespace

QString FormatFilterText(const QString& filter)
{
    const int open = filter.indexOf(QLatin1Char('('));
    if (open <= 0)
        return filter;
    // The RAW filters have no blank before "(": the text between stays as it is.
    int end = open;
    while (end > 0 && filter.at(end - 1).isSpace())
        --end;
    const QString description = filter.left(end);
    for (const char* known : kTranslatedDescriptions)
        if (description == QLatin1String(known))
            return FormatText(known) + filter.mid(end);
    return filter;
}

} // namespace Tavno::Document::FileFormat
