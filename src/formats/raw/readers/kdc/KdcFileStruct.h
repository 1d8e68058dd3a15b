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

// Reader of Kodak KDC files: a TIFF whose IFD0 holds the Kodak private directory (tag 0xFE00)
// and a JPEG preview, whose first full-resolution SubIFD holds the 12-bit mosaic in strips,
// and whose maker note holds a camera-information directory.
//
// One object serves one request on one thread. Sizes, offsets and counts come from the file:
// the maker-note readers keep what they read and never fail a load; the frame is refused with
// "Damaged file!" when its size, pattern or depth cannot be sound, or when the stored data
// could not fill a quarter of it.
class KdcFileStruct : public TagsFileStruct, public CameraSensor {
public:
    // Throws "Can not create KdcFileStruct!" for a null device or a file that starts with
    // neither "II" nor "MM"; the device is left at 0.
    explicit KdcFileStruct(QIODevice* device);
    ~KdcFileStruct() override;

    // The directory walk, then the development state read back from the tree; false when no
    // SubIFD holds a full-resolution image.
    bool ReadMetaData(PContainerNode root) override;
    void ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int length) override;
    void SetMakerNoteDescription(PDataNode node) override;
    void SetDescription(PDataNode node) override;
    static void SetCameraInfoDescription(PDataNode node);
    void ReadCameraInfo(PContainerNode makerNote, unsigned int offset);

    void SetCodec();
    // The next stored row; false when the strips run out or the data ends.
    bool ReadScanline(unsigned short* row, unsigned int count);
    // The visible mosaic into a new 16-bit RGB plane with Alpha (not written), each sample in
    // the channel of its colour, and the automatic white balance.
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    // XYZ-to-camera matrices for 2850 K and 6500 K.
    void SetMatrix();
    bool GetImageInfo(ImageInfoStruct& info);
    // The IFD0 JPEG preview (or its own EXIF thumbnail), reduced by the decoder to no less
    // than size on its longer side; never enlarged.
    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress);
    std::list<Tavno::Detail::SizeT<int>> GetSizesOfImages(PContainerNode root);

    // The libjpeg divisor (8, 4, 2 or 1) for a preview of width x height asked at size:
    // halved while both reduced sides stay below size; 0 when size exceeds the preview.
    static unsigned int PreviewDivisor(unsigned int width, unsigned int height, unsigned int size);

    unsigned int OutputWidth = 64;
    unsigned int OutputHeight = 64;
    double XResolution = 72.0;
    double YResolution = 72.0;
    unsigned int ResolutionUnit = 2;
    unsigned int StripIndex = 0;
    unsigned int RowsPerStrip = 0;
    unsigned int RowsInStrip = 0;
    std::vector<unsigned int> StripOffsets;
};

} // namespace Tavno::Document::FileFormat
