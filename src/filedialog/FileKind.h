#pragma once

#include <QString>

class QFileInfo;

namespace Tavno::Document::FileFormat {

// The Kind column's text of an entry: one translated phrase with the file's type in upper
// case for %1 ("PNG file", "PNG-Datei", "PNG ファイル"), "Folder" for a directory. Looked up at
// every call, so that the column follows a change of language.
QString FileKindText(const QFileInfo& info);

} // namespace Tavno::Document::FileFormat
