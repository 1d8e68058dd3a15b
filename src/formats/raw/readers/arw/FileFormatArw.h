#pragma once

#include "formats/raw/FileFormatRaw.h"

namespace Tavno::Document::FileFormat {

// Sony ARW: a TIFF file whose IFD0 names the maker "SONY" and whose EXIF directory holds a
// maker note, read by ArwFileStruct.
class FileFormatArw : public FileFormatRaw {
public:
    FileFormatArw();
    ~FileFormatArw() override;
};

// IFD0 names the maker "SONY"; a refusal sets lastError as the other RAW probes do.
bool CanLoadArw(QIODevice* device, QString& lastError);

} // namespace Tavno::Document::FileFormat
