#pragma once

#include "formats/raw/development/CameraSensor.h"
#include "formats/ImageInfoStruct.h"
#include "formats/tags/TagsFileStruct.h"

#include <functional>
#include <list>
#include <vector>

namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage

namespace Tavno::Document::FileFormat {

// Reader of Samsung SRW files: the TIFF directories with the Samsung maker note (an IFD whose
// value offsets count from the note's start) read into the metadata tree and the development
// state, then the raw frame of IFD0's second sub-directory in strips or through its table of
// row positions (plain 16-bit, packed 12-bit or one of the Samsung codecs), the JPEG previews
// of the sub-directories, and the built-in colour matrices, borders and lenses.
//
// One object serves one request on one thread. Sizes, offsets and counts come from the file:
// the maker note keeps what it read and never fails a load; the row table is bounded by the
// file's size; the frame is refused with "Damaged file!" when its borders exceed it, its top
// border cannot be read, or the stored data could not fill a quarter of it.
class SrwFileStruct : public TagsFileStruct, public CameraSensor {
public:
    // Throws "Can not create SrwFileStruct!" for a null device or a file that starts with
    // neither "II" nor "MM"; the device is left at 0.
    explicit SrwFileStruct(QIODevice* device);
    ~SrwFileStruct() override;

    // The directory walk, then the development state read back from the tree; false without
    // a usable IFD0.
    bool ReadMetaData(PContainerNode root) override;
    // The note starts with its entry count; value offsets count from its start.
    void ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int length) override;
    void SetMakerNoteDescription(PDataNode node) override;
    bool GetImageInfo(ImageInfoStruct& info);

    // The row decoder chosen by Compression; throws "Unsupported compression: %1" for others.
    void SetCodec();
    // The next stored row of count samples through the strips (each started afresh); false
    // when it cannot be read.
    bool ReadScanline(unsigned short* buffer, unsigned int count);
    // The active mosaic of rows stored one after the other into a new 16-bit RGB plane with
    // Alpha (not written), each sample in the channel of its colour; black levels estimated,
    // and the automatic white balance.
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    // The same for rows stored in pairs interleaved by column (files with a row table).
    void ReadImage2(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    // The previews' sizes, IFD0's sub-directory first.
    std::list<Tavno::Detail::SizeT<int>> GetSizesOfImages(PContainerNode root);
    // IFD1's preview when its longer side reaches size, else IFD0's, decoded at the largest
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
    unsigned int StripIndex = 0;
    unsigned int RowsPerStrip = 0;
    unsigned int RowInStrip = 0;
    std::vector<unsigned int> StripOffsets;

private:
    // Refuses a frame the stored data cannot fill a quarter of.
    void CheckFrame();
    // The active window through readRow (rows of RawWidth samples), little-endian; the top
    // border must read; black levels and the automatic white balance from the histograms.
    void ReadFrame(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress,
                   const std::function<bool(unsigned short* row, unsigned int count)>& readRow);
};

} // namespace Tavno::Document::FileFormat
