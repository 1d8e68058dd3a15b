#pragma once

#include "formats/raw/FileFormatRaw.h"

namespace Tavno::Document::FileFormat {

// Kodak KDC: a TIFF file whose IFD0 holds the Kodak private directory, read by KdcFileStruct.
class FileFormatKdc : public FileFormatRaw {
public:
    FileFormatKdc();
    ~FileFormatKdc() override;
};

// "II" or "MM", 42, and an IFD0 entry of tag 0xFE00 anywhere among its entries; a refusal
// sets lastError as the other RAW probes do.
bool CanLoadKdc(QIODevice* device, QString& lastError);

} // namespace Tavno::Document::FileFormat
