#pragma once

#include "formats/raw/development/CameraSensor.h"
#include "formats/ImageInfoStruct.h"
#include "formats/tags/TagsFileStruct.h"

#include <list>
#include <vector>

namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage

namespace Tavno::Document::FileFormat {

// Reader of Panasonic RW2 files: IFD0 with the Panasonic sensor tags (size, borders, black and
// white-balance levels, pattern, compression) read into the metadata tree and the development
// state, then the raw frame in strips (Panasonic compressed, packed or unpacked rows), the
// embedded JPEG ("JpgFromRaw") or a half-size development as preview, and the built-in colour
// matrices and borders. The maker note is not read.
//
// One object serves one request on one thread. Sizes and offsets come from the file: the frame
// is refused with "Damaged file!" when its borders exceed it, it has no strip, or the stored
// data could not fill a quarter of it.
class Rw2FileStruct : public TagsFileStruct, public CameraSensor {
public:
    // Throws "Can not create Rw2FileStruct!" for a null device or a file that starts with
    // neither "II" nor "MM"; the device is left at 0.
    explicit Rw2FileStruct(QIODevice* device);
    ~Rw2FileStruct() override;

    // The directory walk, then the development state read back from IFD0; false without a
    // usable IFD0.
    bool ReadMetaData(PContainerNode root) override;
    // Names the Panasonic tags of IFD0; other ids get the standard names.
    void SetDescription(PDataNode node) override;
    bool GetImageInfo(ImageInfoStruct& info);

    // The row decoder chosen by Compression (10 x tag + parameter).
    void SetCodec();
    // The next stored row through the strips; false when it cannot be read.
    bool ReadScanline(unsigned short* buffer, unsigned int count);
    // The active mosaic into a new 16-bit RGB plane with Alpha (not written).
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    // Half size, one RGB pixel per 2 x 2 cell (green the mean of the cell's two), no Alpha.
    void ReadScaledImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    // The JPEG preview's size, or half the active size when there is none.
    std::list<Tavno::Detail::SizeT<int>> GetSizesOfImages(PContainerNode root);
    // The JPEG reduced by a power of two that keeps a side at least size; without a readable
    // one, the half-size development of the raw data.
    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress);

    // The camera's two XYZ-to-camera matrices (illuminants 2850 K and 6500 K).
    void SetMatrix();

    unsigned int ActiveWidth = 64;
    unsigned int ActiveHeight = 64;
    double XResolution = 72.0;
    double YResolution = 72.0;
    unsigned int ResolutionUnit = 2;
    unsigned int Compression = 34316;
    unsigned int StripIndex = 0;
    unsigned int RowsPerStrip = 0;
    unsigned int RowInStrip = 0;
    std::vector<unsigned int> StripOffsets;

private:
    // Refuses a frame the stored data cannot fill a quarter of, and one without strips.
    void CheckFrame(unsigned int rowsNeeded);
};

} // namespace Tavno::Document::FileFormat
