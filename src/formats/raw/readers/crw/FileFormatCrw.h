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

// A CIFF heap ("HEAPCCDR" at 6 after a byte-order mark), or a header-less file of one of the
// sizes Canon PowerShot cameras write; a refusal sets lastError as the other RAW probes do.
bool CanLoadCrw(QIODevice* device, QString& lastError);

} // namespace Tavno::Document::FileFormat
