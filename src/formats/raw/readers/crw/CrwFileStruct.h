#pragma once

#include "formats/io/BaseReadWrite.h"
#include "formats/raw/development/CameraSensor.h"
#include "formats/ImageInfoStruct.h"
#include "formats/MetaDataNodes.h"

#include <list>
#include <utility>
#include <vector>

namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage

namespace Tavno::Document::FileFormat {

// Reader of Canon CRW files: the CIFF heap (a directory at the end of each heap, records that
// may be heaps themselves) walked into the metadata tree and read back into the development
// state, then the sensor data (Huffman-coded 10 or 12 bits, or packed 10 bits) as a Bayer or
// four-colour mosaic at full or half size, the embedded JPEG previews and the built-in colour
// matrices. Headerless raw files of some PowerShot cameras are known by their size alone.
//
// One object serves one request on one thread. Heaps are walked at most kMaxDepth deep and
// never twice on one path, with a budget of records per walk; record data is checked against the file before it is allocated;
// the reads refuse with "Damaged file!" a frame whose borders leave no image or whose size
// the stored data cannot justify.
class CrwFileStruct : public BaseReadWrite, public CameraSensor {
public:
    // Throws "Can not create CrwFileStruct!" for a null device, or one that starts with
    // neither "II" nor "MM" and has none of the headerless sizes. The device is left at 0.
    explicit CrwFileStruct(QIODevice* device);
    ~CrwFileStruct() override;

    virtual bool ReadMetaData(PContainerNode root);
    // Walks the heap at start into the container name of parent; false when its directory
    // is refused (more than 100 records, a heap already on the path, or too deep).
    bool ReadIFD(PContainerNode parent, const QByteArray& name, unsigned int start, unsigned int length);
    void GetCiffTag(PDataNode node, int start);
    void SetDescription(PDataNode node);
    void ReadImageInfo(PContainerNode heap, PDataNode record);
    // True unless every 0xFF byte among the first 16384 of the raw data is followed by 0.
    bool HasLowbits();

    void SetMatrix();
    void SetCodec();
    bool ReadScanline(unsigned short* row, unsigned int count);
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    void ReadGCMYImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    void ReadScaledImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    void ReadScaledGCMYImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    bool GetImageInfo(ImageInfoStruct& info);
    std::list<Tavno::Detail::SizeT<int>> GetSizesOfImages(PContainerNode root);
    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress);

    static constexpr unsigned int kMaxDepth = 16;
    // Records one walk may read in all: sibling heaps that share children cannot multiply it.
    static constexpr unsigned int kRecordBudget = 1u << 16;

    unsigned int m_Width = 64;
    unsigned int m_Height = 64;
    unsigned int m_RawDataOffset = 0;
    double m_XResolution = 72.0;
    double m_YResolution = 72.0;
    unsigned int m_ResolutionUnit = 2;
    unsigned int m_DecoderTable = 0;
    bool m_Headerless = false;
    bool m_AutoWhiteBalance = true;

private:
    bool readHeap(PContainerNode parent, const QByteArray& name, unsigned int start, unsigned int length);
    // Throws "Damaged file!" unless the frame's borders leave an image and the stored data
    // can hold the rows a read asks for.
    void CheckFrame();
    // The minima, the automatic balance and, for four colours, the measured multipliers.
    void Statistics(const unsigned int expected[4], unsigned int channels, bool fourColours);
    // The heaps (start, length) on the path of the walk.
    std::vector<std::pair<unsigned int, unsigned int>> m_HeapPath;
    unsigned int m_RecordsLeft = kRecordBudget;
};

} // namespace Tavno::Document::FileFormat
