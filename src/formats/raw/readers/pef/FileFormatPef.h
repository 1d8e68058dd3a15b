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

// The TIFF probe the camera formats with a maker name share: the first make.size() bytes at
// the value offset of IFD0's Make entry equal make (whatever its type and count, so a value
// held in the entry's own field never matches), and the EXIF directory lists a MakerNote.
bool ProbeTiffMaker(QIODevice* device, QString& lastError, const QByteArray& make);

} // namespace Tavno::Document::FileFormat
