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

    // As the shared sequence; an accepted file too short for its header is "Damaged file!".
    bool LoadMetaInfo(QIODevice* dev, MetaDataRef& metaData) const override;
    bool GetImageInfo(QIODevice* dev, ImageInfoStruct& info) const override;
    bool LoadThumbnail(QIODevice* dev, QImage& image, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress) const override;
};

// The eight bytes "FUJIFILM" at offset 0, peeked (the device stays at 0); refusals set
// lastError as the other RAW probes do.
bool CanLoadRaf(QIODevice* device, QString& lastError);

} // namespace Tavno::Document::FileFormat
