#pragma once

#include "formats/raw/FileFormatRaw.h"

namespace Tavno::Document::FileFormat {

// Samsung SRW: a TIFF file whose IFD0 names the maker "SAMSUNG" and whose EXIF directory holds
// a maker note, read by SrwFileStruct.
class FileFormatSRW : public FileFormatRaw {
public:
    FileFormatSRW();
    ~FileFormatSRW() override;
};

// The seven bytes at the Make entry's value offset are "SAMSUNG" and the EXIF directory has a
// maker note; a refusal sets lastError as the other RAW probes do.
bool CanLoadSrw(QIODevice* device, QString& lastError);

} // namespace Tavno::Document::FileFormat
