#pragma once

#include <QString>

namespace Tavno::Document::FileFormat {

// What a type list shows for a format's filter text: its description in the language in force
// (context "FileFormat"), its patterns as they are. The filter text itself stays the key by
// which a chosen entry is mapped back to its format; names that are the formats' own names
// (Portable Network Graphics, Adobe Digital Negative …) read the same in every language.
QString FormatFilterText(const QString& filter);

} // namespace Tavno::Document::FileFormat
