#pragma once

#include "formats/raw/FileFormatRaw.h"

namespace Tavno::Document::FileFormat {

// Nikon NEF and NRW: a TIFF file whose IFD0 names the maker "NIKON" and whose EXIF directory
// holds a maker note, read by NefFileStruct.
class FileFormatNef : public FileFormatRaw {
public:
    FileFormatNef();
    ~FileFormatNef() override;
};

// The five bytes at the Make entry's value offset are "NIKON" and the EXIF directory has a
// maker note; a refusal sets lastError as the other RAW probes do.
bool CanLoadNef(QIODevice* device, QString& lastError);

} // namespace Tavno::Document::FileFormat
