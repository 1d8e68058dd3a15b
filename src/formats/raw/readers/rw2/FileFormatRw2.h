#pragma once

#include "formats/raw/FileFormatRaw.h"

namespace Tavno::Document::FileFormat {

// Panasonic RW2 (also ".raw"): a TIFF-like file marked "IIU" 0 or "MM" 0 "U", read by
// Rw2FileStruct.
class FileFormatRw2 : public FileFormatRaw {
public:
    FileFormatRw2();
    ~FileFormatRw2() override;
};

// The first four bytes only: "IIU" 0 or "MM" 0 "U"; a refusal sets lastError as the other RAW
// probes do. The device is left at 0.
bool CanLoadRw2(QIODevice* device, QString& lastError);

} // namespace Tavno::Document::FileFormat
