#pragma once

#include "formats/raw/FileFormatRaw.h"

namespace Tavno::Document::FileFormat {

// Olympus ORF: a TIFF-structured file marked "IIRO", "MMOR", "IIRS" or "MMSR", read by
// OrfFileStruct.
class FileFormatOrf : public FileFormatRaw {
public:
    FileFormatOrf();
    ~FileFormatOrf() override;
};

// The first four bytes only, peeked at position 0; a refusal sets lastError as the other RAW
// probes do.
bool CanLoadOrf(QIODevice* device, QString& lastError);

} // namespace Tavno::Document::FileFormat
