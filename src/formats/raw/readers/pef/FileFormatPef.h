#pragma once

#include "formats/raw/FileFormatRaw.h"

namespace Tavno::Document::FileFormat {

// Pentax PEF: a TIFF file whose IFD0 names the maker "PENTAX" and whose EXIF directory holds a
// maker note, read by PefFileStruct.
class FileFormatPef : public FileFormatRaw {
public:
    FileFormatPef();
    ~FileFormatPef() override;
};

// The six bytes at the Make entry's value offset are "PENTAX" and the EXIF directory has a
// maker note; a refusal sets lastError as the other RAW probes do.
bool CanLoadPef(QIODevice* device, QString& lastError);

} // namespace Tavno::Document::FileFormat
