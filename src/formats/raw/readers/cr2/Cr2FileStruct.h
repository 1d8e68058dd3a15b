#pragma once

#include "formats/raw/development/CameraSensor.h"
#include "formats/ImageInfoStruct.h"
#include "formats/tiff/TiffFileStruct.h"

#include <list>
#include <vector>

namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage

namespace Tavno::Document::FileFormat {

// Reader of Canon CR2 files: the TIFF directories with the Canon maker note read into the
// metadata tree and the development state, then the raw strip of the fourth directory (a
// lossless JPEG cut into vertical slices) decoded into the mosaic, or a small raw (luma and
// chroma blocks) into full colour; the embedded previews and the built-in colour matrices and
// lenses.
//
// One object serves one request on one thread. The maker note keeps what it read and never
// fails a load; the strip is refused with "Damaged file!" before anything is allocated when
// its slices, margins or components cannot be sound for the frame the file declares.
class Cr2FileStruct : public TiffFileStruct, public CameraSensor {
public:
    // Throws "Can not create Cr2FileStruct!" for a null device or a byte-order mark other
    // than "II" or "MM"; the TIFF base's own error passes through. The device is left at 0.
    explicit Cr2FileStruct(QIODevice* device);
    ~Cr2FileStruct() override;

    // The directory walk, then the development state read back from the tree; false without
    // a maker note or a fourth directory. Leaves the stream just after the strip's SOS.
    bool ReadMetaData(PContainerNode root) override;
    void ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int length) override;
    void SetMakerNoteDescription(PDataNode node) override;
    // The lossless JPEG header at the stream position; true when its SOS was reached.
    bool ReadHeader();

    std::list<Tavno::Detail::SizeT<int>> GetSizesOfImages(PContainerNode root);
    // The smallest embedded image (IFD2 never) whose longer side reaches size.
    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress);

    void SetCodec();
    bool ReadScanline(unsigned short* row, unsigned int count);
    // The visible mosaic into a new 16-bit RGB plane with Alpha (not written).
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    // A small raw (luma and chroma) into a new 16-bit RGB plane with Alpha (not written).
    void ReadImage15(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    // The full sensor frame and the strip's depth, from the directories alone.
    bool GetImageInfo(ImageInfoStruct& info);

    // The two XYZ-to-camera matrices of the model (2850 K and 6500 K) with the analog balance
    // folded in.
    void SetMatrix();
    // Minimum and maximum focal length and their maximum apertures; empty for unknown ids.
    static std::list<float> GetLensType(unsigned int id);

    int visibleWidth = 0;
    int visibleHeight = 0;
    unsigned int jpegPrecision = 0;
    unsigned int rawDataOffset = 0;
    int blackMaskLeft = 0;
    int blackMaskTop = 0;
    int blackMaskRight = 0;
    int blackMaskBottom = 0;
    std::vector<unsigned char> huffmanTables;
    std::vector<unsigned int> sliceWidths;
    unsigned int jpegHeight = 0;
    unsigned int jpegWidth = 0;
    unsigned int jpegComponents = 0;
    unsigned int jpegPredictor = 0;
    unsigned int srawMode = 0;

private:
    // Throws "Damaged file!" unless the slices, margins and components fit the frame.
    void CheckStrip(bool smallRaw);
    // Ends a reader's pass: black levels (only when none are known), white level, balance.
    void FinishLevels(const unsigned long long sums[3], const unsigned int counts[3], unsigned int rows);
    bool headerRead = false;
};

} // namespace Tavno::Document::FileFormat
