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

// Reader of Pentax PEF files: the TIFF directories with the "AOC" maker note read into the
// metadata tree and the development state, then the raw frame in IFD0's strips (plain 16-bit,
// packed 12-bit or Pentax Huffman samples), the JPEG previews of IFD1 and IFD2, and the
// built-in colour matrices, borders and lenses.
//
// One object serves one request on one thread. Sizes, offsets and counts come from the file:
// the maker note keeps what it read and never fails a load; the frame is refused with
// "Damaged file!" when its borders exceed it, its pattern is missing, its Huffman table is
// missing, or the stored data could not fill a quarter of it.
class PefFileStruct : public TagsFileStruct, public CameraSensor {
public:
    // Throws "Can not create PefFileStruct!" for a null device or a file that starts with
    // neither "II" nor "MM"; the device is left at 0.
    explicit PefFileStruct(QIODevice* device);
    ~PefFileStruct() override;

    // The directory walk, then the development state read back from the tree; false without
    // a usable IFD0.
    bool ReadMetaData(PContainerNode root) override;
    // The "AOC" note: its own byte order, value offsets counted from the file's start.
    void ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int length) override;
    void SetMakerNoteDescription(PDataNode node) override;
    bool GetImageInfo(ImageInfoStruct& info);

    // The row decoder of the stored samples, chosen by Compression.
    void SetCodec();
    // The next stored row of count samples through the strips; false when it cannot be read.
    bool ReadScanline(unsigned short* buffer, unsigned int count);
    // The active mosaic into a new 16-bit RGB plane with Alpha (not written), each sample in
    // the channel of its colour; black levels estimated when none are known, and the
    // automatic white balance.
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    // The previews' sizes, IFD2 first.
    std::list<Tavno::Detail::SizeT<int>> GetSizesOfImages(PContainerNode root);
    // IFD1's preview when its longer side reaches size, else IFD2's, decoded at the largest
    // reduction that keeps a side at least size.
    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress);

    // The camera's two XYZ-to-camera matrices (illuminants 2850 K and 6500 K).
    void SetMatrix();
    // Shortest and longest focal length and their maximum apertures; empty for unknown ids.
    static std::list<float> GetLensType(unsigned int id);
    // The maker-note name of a tag id; "Unknown (id)" for ids the note does not define.
    static QByteArray MakerTagName(unsigned int id);

    unsigned int ActiveWidth = 0;
    unsigned int ActiveHeight = 0;
    double XResolution = 72.0;
    double YResolution = 72.0;
    unsigned int ResolutionUnit = 2;
    unsigned int Compression = 0;
    std::vector<unsigned char> HuffmanTable;
    unsigned int StripIndex = 0;
    unsigned int RowsPerStrip = 0;
    unsigned int RowInStrip = 0;
    std::vector<unsigned int> StripOffsets;
};

} // namespace Tavno::Document::FileFormat
