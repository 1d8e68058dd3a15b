#pragma once

#include "formats/raw/FileFormatRaw.h"

namespace Tavno::Document::FileFormat {

// Canon CR2: a little-endian TIFF file with "CR" 2 0 at offset 8, read by Cr2FileStruct; a
// small raw is delivered in full colour and not demosaiced.
class FileFormatCr2 : public FileFormatRaw {
public:
    FileFormatCr2();
    ~FileFormatCr2() override;
};

// "II", 42, then "CR" 2 0 at offset 8; big-endian files are not CR2. A refusal sets lastError as
// every RAW probe does.
bool CanLoadCr2(QIODevice* device, QString& lastError);

} // namespace Tavno::Document::FileFormat
