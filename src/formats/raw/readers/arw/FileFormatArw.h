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

// The content probes of the camera RAW formats; a refusal sets lastError ("Bad File Format",
// or "Can not open file" for a device that cannot be read). Each leaves the device where its
// last read ended.
bool CanLoadArw(QIODevice* device, QString& lastError);
// "II", 42, then "CR" 2 0 at offset 8; big-endian files are not CR2.
bool CanLoadCr2(QIODevice* device, QString& lastError);
// A CIFF heap ("HEAPCCDR" at 6 after a byte-order mark), or a header-less file of one of the
// sizes Canon PowerShot cameras write.
bool CanLoadCrw(QIODevice* device, QString& lastError);

} // namespace Tavno::Document::FileFormat
