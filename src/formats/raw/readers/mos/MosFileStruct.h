#pragma once

#include "formats/raw/development/CameraSensor.h"
#include "formats/ImageInfoStruct.h"
#include "formats/tags/TagsFileStruct.h"

#include <list>

namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage

namespace Tavno::Document::FileFormat {

// Reader of Leaf and Mamiya MOS files: a TIFF whose IFD0 holds the sensor data (plain 16-bit
// or Leaf lossless JPEG from the first tile offset), the Leaf maker note (tag 0x8606, a tree
// of "PKTS" records) and an XMP packet with the shot's EXIF properties.
//
// One object serves one request on one thread. Record sizes and nesting come from the file:
// a record that does not fit in its block or the file ends its sequence, nesting is limited,
// and the frame is refused with "Damaged file!" when the stored data could not fill a quarter
// of it. Unusable "neutrals" and "tones" are ignored.
class MosFileStruct : public TagsFileStruct, public CameraSensor {
public:
    // Throws "Can not create MosFileStruct!" for a null device or a file that starts with
    // neither "II" nor "MM"; the device is left at 0.
    explicit MosFileStruct(QIODevice* device);
    ~MosFileStruct() override;

    // The directory walk, the XMP properties, then the development state; leaves the stream
    // at the start of the sensor data.
    bool ReadMetaData(PContainerNode root) override;
    void ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int length) override;
    void SetDescription(PDataNode node) override;
    // A nested record sequence of size bytes at the current position; the stream ends at its
    // declared end.
    void ReadLeafIFD(PContainerNode container, unsigned int size, int depth = 1);
    // The EXIF properties of IFD0's XMP packet into the root's "EXIF" container. A packet with
    // declarations of its own or attributes whose comparison passes Files::CrowdedXmlTag's
    // 2^24 pairs is not read; one nested deeper than 256 elements, up to there; of one with
    // more than 4096 property texts, the first 4096.
    void ReadExif(PContainerNode root);

    void SetCodec();
    bool ReadScanline(unsigned short* row, unsigned int count);
    // The mosaic into a new 16-bit RGB plane with Alpha (not written); with RowsData the rows
    // come in pairs, top half downwards and bottom half upwards.
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    void SetMatrix();
    bool GetImageInfo(ImageInfoStruct& info);
    // The maker note's JPEG preview, whole.
    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress);
    // The preview's size turned to the sensor's aspect.
    std::list<Tavno::Detail::SizeT<int>> GetSizesOfImages(PContainerNode root);

    // The 16 pattern cells for a raw rotation and a pattern position (index modulo 4).
    static QByteArray PatternFor(unsigned int rawRotation, unsigned int position);
    // The row order of a paired read: row written at each read, in reading order.
    static std::vector<unsigned int> RowOrder(unsigned int height, unsigned int rowsData);

    unsigned int OutputWidth = 100;
    unsigned int OutputHeight = 100;
    double XResolution = 72.0;
    double YResolution = 72.0;
    unsigned int ResolutionUnit = 2;
    unsigned short Compression = 1;
    unsigned int RowsData = 0;

private:
    // A record's header at the current position; false when it is no record or its data
    // does not fit in limit bytes from its start or in the file.
    bool readRecordHeader(long long limit, QByteArray& name, unsigned int& size, unsigned long long& data);
    bool dataIsRecords(unsigned long long data, unsigned int size);
    QByteArray readBytes(unsigned long long data, unsigned int size);

    unsigned long long DataStart = 0;
};

} // namespace Tavno::Document::FileFormat
