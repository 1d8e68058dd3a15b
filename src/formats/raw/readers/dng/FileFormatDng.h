#pragma once

#include "formats/raw/FileFormatRaw.h"

namespace Tavno::Document::FileFormat {

// Adobe DNG: a TIFF file whose first directory carries DNGVersion, read by DngFileStruct.
// The full and raw loads follow the DNG order of steps (linearisation table of the file,
// white balance only with a colour matrix, the demosaic of the mosaic type, default scale);
// previews and image information go through the shared sequence.
class FileFormatDng : public FileFormatRaw {
public:
    FileFormatDng();
    ~FileFormatDng() override;

    bool LoadPlane(QIODevice* dev, Tavno::DataStorage::PixelPlane& plane, ProfileRef& profile, MetaDataRef& metaData,
                   QImage* thumbnail, Tavno::DataStorage::ProgressData* progress) const override;
    bool LoadMetaInfo(QIODevice* dev, MetaDataRef& metaData) const override;
    bool LoadRawData(QIODevice* dev, Tavno::DataStorage::PixelPlane& plane, ProfileRef& profile, MetaDataRef& metaData,
                     Tavno::DataStorage::ProgressData* progress) const override;
};

// A TIFF header ("II" or "MM", 42) whose first directory holds DNGVersion; refusals set
// lastError ("Bad File Format", or the read error of a file cut inside the header).
bool CanLoadDng(QIODevice* device, QString& lastError);

} // namespace Tavno::Document::FileFormat
