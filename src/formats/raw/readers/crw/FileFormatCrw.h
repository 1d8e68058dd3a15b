#pragma once

#include "formats/raw/FileFormatRaw.h"

namespace Tavno::Document::FileFormat {

// Canon CRW: a CIFF heap ("HEAPCCDR"), or a headerless PowerShot raw file known by its size,
// read by CrwFileStruct. Four-colour sensors take their own read and demosaic; failed loads
// set the last error without a log line.
class FileFormatCRW : public FileFormatRaw {
public:
    FileFormatCRW();
    ~FileFormatCRW() override;
};

} // namespace Tavno::Document::FileFormat
