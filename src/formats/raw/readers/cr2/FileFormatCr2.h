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

} // namespace Tavno::Document::FileFormat
