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

// Reader of Fujifilm RAF files: the RAF header pointing at an embedded JPEG preview (whose EXIF
// block carries the camera metadata), the flat Fuji directory and one or two raw data areas
// (samples, or a small TIFF structure describing them); then the mosaic in one of five sensor
// layouts (Bayer, two staggered diagonal ones, EXR and 6 x 6), the previews and the built-in
// colour matrices.
//
// One object serves one request on one thread. Sizes and offsets come from the file: a mosaic
// whose size cannot be sound (borders wider than the frame, more samples than the file could
// hold) is refused with "Damaged file!" before anything is allocated.
class RafFileStruct : public TagsFileStruct, public CameraSensor {
public:
    // Throws "Can not create RafFileStruct!" for a null device; the device is left at 0. The
    // stream is big-endian; no byte-order mark is read.
    explicit RafFileStruct(QIODevice* device);
    ~RafFileStruct() override;

    // The header fields and the byte order of the samples; false (position kept) when the file
    // is too short for them.
    bool ReadHeader();

    // The raw data TIFF structures, the preview's EXIF block and the Fuji directory into the
    // tree, then the sensor geometry and layout; false when the preview cannot be read.
    bool ReadMetaData(PContainerNode root) override;
    // The Fuji directory at offset into "/TMP/MakerNote" (length unused).
    void ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int length) override;
    void SetMakerNoteDescription(PDataNode node) override;
    void SetDescription(PDataNode node) override;
    // One Fuji directory record at the current position; the next starts 4 + length bytes on.
    void GetTag(PDataNode node, int unused);

    std::list<Tavno::Detail::SizeT<int>> GetSizesOfImages(PContainerNode root);
    // The EXIF thumbnail when it reaches size, else the embedded preview, decoded at the
    // largest power-of-two reduction that keeps a side at size.
    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress);
    // The developed size LoadMetaInfo predicts; false without metadata or mosaic.
    bool GetImageInfo(ImageInfoStruct& info);

    void SetCodec();
    // The next raw row of the current frame, moving to the next frame when one is exhausted;
    // false at the end of the data or after the last frame.
    bool ReadScanline(unsigned short* buffer, unsigned int count);
    // The five mosaic readers: a new 16-bit RGB plane with Alpha (not written) of
    // ActiveWidth x ActiveHeight, each sample in the channel of its colour, the histograms,
    // estimated black levels when the file gave none, and the automatic white balance. A file
    // that ends early keeps the rows read.
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    void ReadFujiImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    void ReadFujiImage2(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    void ReadFujiImageEXR(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    void ReadFujiImage6x6(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);

    // The camera's two XYZ-to-camera matrices by ModelKey (illuminants 2850 K and 6500 K).
    void SetMatrix();

    // The predicted developed size (before the orientation turn); 0 where the pixel aspect
    // scales the mosaic past what a load makes, or where the stored data cannot hold it.
    unsigned int PredictedWidth() const;
    unsigned int PredictedHeight() const;

    unsigned int ActiveWidth = 64;
    unsigned int ActiveHeight = 64;
    double XResolution = 72.0;
    double YResolution = 72.0;
    unsigned int ResolutionUnit = 2;
    unsigned int FrameIndex = 0;
    unsigned int RowsPerFrame = 0;
    unsigned int RowInFrame = 0;
    std::vector<unsigned int> FrameOffsets;
    unsigned int JpegOffset = 0;
    unsigned int JpegLength = 0;
    unsigned int DirectoryOffset = 0;
    unsigned int DirectoryOffset2 = 0;
    unsigned int RawDataOffset = 0;
    unsigned int RawDataOffset2 = 0;
    unsigned short RawByteOrder = 0x4949;
    bool FujiLayoutBit7 = false;
    bool DiagonalLayout = false;
    bool HasPacked = false;
    bool QuarterTurn = false;
    bool Packed = true;
    // Set by ReadMetaData: the stored data can hold the mosaic the load reads (it refuses it
    // otherwise).
    bool DataHoldsMosaic = true;

private:
    template <class Place>
    void ReadMosaic(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress, int kind,
                    Place place);
    void CheckMosaic(unsigned int rawRowsPerPlaneRow, unsigned int passes);
    bool MosaicFitsData(unsigned int rawRowsPerPlaneRow, unsigned int passes);
    void EstimateLevels(unsigned long long samples);
};

} // namespace Tavno::Document::FileFormat
