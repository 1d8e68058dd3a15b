#pragma once

#include "formats/raw/FileFormatRaw.h"

namespace Tavno::Document::FileFormat {

// Fujifilm RAF: a file that starts with "FUJIFILM", read by RafFileStruct. The diagonal and
// EXR sensors develop through their own demosaics and a 45-degree turn, the 6 x 6 sensors
// through theirs, the others as Bayer mosaics.
class FileFormatRaf : public FileFormatRaw {
public:
    FileFormatRaf();
    ~FileFormatRaf() override;
};

// The eight bytes "FUJIFILM" at offset 0, peeked (the device stays at 0); refusals set
// lastError as the other RAW probes do.
bool CanLoadRaf(QIODevice* device, QString& lastError);

} // namespace Tavno::Document::FileFormat
