#pragma once

#include "formats/raw/development/CameraSensor.h"
#include "formats/ImageInfoStruct.h"
#include "formats/tags/TagsFileStruct.h"

#include <cstddef>
#include <list>
#include <vector>

namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage

namespace Tavno::Document::FileFormat {

// Reader of Sony ARW files: the TIFF directories with the Sony maker note, the private
// directory of tag 0xC634 with its enciphered SR2 block and the Minolta-style blocks, read into
// the metadata tree and the development state; then the raw frame (Huffman, 8-bit or packed
// 12-bit samples), the embedded JPEG previews and the built-in colour matrices and lenses.
//
// One object serves one request on one thread. Sizes, offsets and counts come from the file:
// the sub-structure readers keep what they read and never fail a load; the frame is refused
// with "Damaged file!" when its visible size or bit depth cannot be sound, or when the stored
// data could not fill a quarter of it.
class ArwFileStruct : public TagsFileStruct, public CameraSensor {
public:
    // Throws "Can not create ArwFileStruct!" for a null device or a file that starts with
    // neither "II" nor "MM"; the device is left at 0.
    explicit ArwFileStruct(QIODevice* device);
    ~ArwFileStruct() override;

    // The directory walk, then the development state read back from the tree; false without
    // IFD0 or without raw data.
    bool ReadMetaData(PContainerNode root) override;
    void ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int length) override;
    void SetMakerNoteDescription(PDataNode node) override;
    void ReadDNGPrivateData(PContainerNode container, unsigned int offset) override;
    // Names an entry of the Sony private directory (hides the DNG naming of the base).
    void SetDNGDescription(PDataNode node);
    void ReadSR2SubIFD(PContainerNode container, int offset, unsigned int length, unsigned int key);
    void ReadMRWInfo(PContainerNode container, unsigned int offset);
    void ReadMinoltaTags(PContainerNode container, unsigned int offset);

    // The row decoder of the stored samples.
    void SetCodec();
    // The next stored row; false when the raw data cannot be reached or ends.
    bool ReadScanline(unsigned short* row, unsigned int count);
    // The visible mosaic into a new 16-bit RGB plane with Alpha (not written), each sample in
    // the channel of its colour; black levels estimated when none are known, and the
    // automatic white balance.
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    // Size and depth from the directories alone, with its own per-model rules; false for a
    // depth the load refuses.
    bool GetImageInfo(ImageInfoStruct& info);
    // The first embedded JPEG, walking from the smallest, whose longer side reaches size.
    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress);

    // The camera's two XYZ-to-camera matrices (illuminants 2850 K and 6500 K).
    void SetMatrix();
    // Minimum and maximum focal length and their maximum apertures; empty for unknown ids.
    static std::list<float> GetLensType(unsigned int id);

    unsigned int visibleWidth = 0;
    unsigned int visibleHeight = 0;
    double xResolution = 72.0;
    double yResolution = 72.0;
    unsigned int resolutionUnit = 2;
    std::vector<unsigned short> sonyCurve;
    unsigned int storageMethod = 89;
    std::vector<unsigned int> stripOffsets;
    unsigned int rowsPerStrip = 0;
    unsigned int stripRow = 0;
    unsigned int nextStrip = 0;
};

// Sony's SR2 cipher: the data's whole 32-bit words XORed, byte by byte in big-endian order,
// with a key-seeded pad stream. Its own inverse; bytes after the last whole word stay.
void SonyDecipher(unsigned char* data, std::size_t length, unsigned int key);

} // namespace Tavno::Document::FileFormat
