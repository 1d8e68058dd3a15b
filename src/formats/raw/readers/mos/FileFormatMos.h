#pragma once

#include "formats/raw/FileFormatRaw.h"

namespace Tavno::Document::FileFormat {

// Leaf and Mamiya MOS: a TIFF file whose IFD0 holds the Leaf maker note, read by
// MosFileStruct.
class FileFormatMos : public FileFormatRaw {
public:
    FileFormatMos();
    ~FileFormatMos() override;
};

// "II" or "MM", 42, and an IFD0 entry of tag 0x8606.
bool CanLoadMos(QIODevice* device, QString& lastError);

} // namespace Tavno::Document::FileFormat
