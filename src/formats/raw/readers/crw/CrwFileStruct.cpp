// The Canon CRW reader: construction, the CIFF heap walk, record reading and naming.
#include "formats/raw/readers/crw/CrwFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/raw/RawMetaNodes.h"

#include <QIODevice>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace Tavno::Document::FileFormat {

namespace {

// Walks the nested heaps of a CRW file and turns their records into metadata nodes. ReadIFD resets
// the walk state and enters readHeap, which finds the directory through the last four bytes of the
// heap and calls GetCiffTag once per entry. That decodes the entry, has SetDescription name it and
// loads its data; readHeap then keeps the node, splits it into named fields or recurses into a
// sub-heap. The directory is read at the stream position while record data is read at explicit
// positions, so the two must not disturb each other.
const std::pair<unsigned short, const char*> kCrwNames[] = {
    {0x0000, "NullRecord"},
    {0x0001, "FreeBytes"},
    {0x0032, "ColorInfo1"},
    {0x080A, "RawMakeModel"},
    {0x080B, "FirmwareVersion"},
    {0x080C, "ComponentVersion"},
    {0x080D, "ROMOperationMode"},
    {0x0810, "OwnerName"},
    {0x0815, "ImageType"},
    {0x0816, "OriginalFileName"},
    {0x0817, "ThumbnailFileName"},
    {0x100A, "TargetImageType"},
    {0x1010, "ShutterReleaseMethod"},
    {0x1011, "ShutterReleaseTiming"},
    {0x1016, "ReleaseSetting"},
    {0x101C, "BaseISO"},
    {0x1028, "FlashInfo"},
    {0x1029, "FocalLength"},
    {0x102A, "ShotInfo"},
    {0x102C, "ColorInfo2"},
    {0x102D, "CameraSettings"},
    {0x1030, "WhiteSample"},
    {0x1031, "SensorInfo"},
    {0x1033, "CustomFunctions"},
    {0x1038, "PictureInfo"},
    {0x1093, "FileInfo"},
    {0x10A9, "WhiteBalanceTable"},
    {0x10AE, "ColorTemperature"},
    {0x10B4, "ColorSpace"},
    {0x10B5, "RawJpgInfo"},
    {0x1803, "ImageFormat"},
    {0x1804, "RecordID"},
    {0x1806, "SelfTimerTime"},
    {0x1807, "TargetDistanceSetting"},
    {0x180B, "SerialNumber"},
    {0x180E, "TimeStamp"},
    {0x1810, "ImageInfo"},
    {0x1813, "FlashInfo"},
    {0x1814, "MeasuredEV"},
    {0x1817, "FileNumber"},
    {0x1818, "ExposureInfo"},
    {0x1834, "ModelID"},
    {0x1835, "DecoderTable"},
    {0x183B, "SerialNumberFormat"},
    {0x2005, "RawData"},
    {0x2007, "JpgFromRaw"},
    {0x2008, "ThumbnailImage"},
    {0x2804, "ImageDescription"},
    {0x2807, "CameraObject"},
    {0x3002, "ShootingRecord"},
    {0x3003, "MeasuredInfo"},
    {0x3004, "CameraSpecification"},
    {0x300A, "ImageProps"},
    {0x300B, "EXIF"},
};

// Exact file sizes in bytes, consulted only when the file starts with neither byte order mark; a
// file one byte longer or shorter is refused.
const long long kHeaderlessSizes[] = {5298000,  6553440,  6573120,  6653280,  7710960,  9219600,  9243240,
                                      10341600, 10383120, 12945240, 15467760, 15534576, 15636240, 18653760};

// A record shorter than expected yields 0 for the fields it lacks, so callers can ask for fixed
// indices without checking the length.
unsigned int value(const PDataNode& node, int i)
{
    return i < node->values.size() ? node.GetUIntValue(i) : 0u;
}

// Long records are stored as unsigned integers, so a float field has to be reinterpreted bit by
// bit: 0x3F800000 gives 1.0. A missing value has bits 0 and gives 0.0.
double floatBits(const PDataNode& node, int i)
{
    const unsigned int bits = value(node, i);
    float f;
    std::memcpy(&f, &bits, 4);
    return double(f);
}

// Bits 11 to 13 of the tag give the kind of data, returned as a type number: 0x102A & 0x3800 is
// 0x1000, hence 3 for 16-bit words, and 0x300A gives 13, a sub-heap. The two top bits play no
// part, so a record stored inline has the same type as one stored by offset.
int typeOf(unsigned int tag)
{
    switch (tag & 0x3800u) {
    case 0x0000:
        return 1;
    case 0x0800:
        return 2;
    case 0x1000:
        return 3;
    case 0x1800:
        return 4;
    case 0x2000:
        return 15;
    case 0x2800:
    case 0x3000:
        return 13;
    default:
        return 7;
    }
}

} // namespace

CrwFileStruct::CrwFileStruct(QIODevice* device) : BaseReadWrite(device, 0x4949), CameraSensor()
{
    if (!device)
        ThrowFormatError("Can not create CrwFileStruct!");
    Seek(0);
    // Both marks consist of two equal bytes, so this word reads the same in either byte order and
    // can be tested before the order is known.
    const unsigned short order = ReadWord();
    SetByteOrder(order);
    if (order != 0x4949 && order != 0x4D4D) {
        const long long size = device->size();
        if (std::find(std::begin(kHeaderlessSizes), std::end(kHeaderlessSizes), size) == std::end(kHeaderlessSizes))
            ThrowFormatError("Can not create CrwFileStruct!");
        // There is no mark to go by, so the word just passed to SetByteOrder is replaced by
        // little-endian.
        m_Headerless = true;
        SetByteOrder(0x4949);
    }
    Seek(0);
    // Multipliers of 1 leave the channels unscaled until a balance is set.
    for (float& m : WhiteBalance)
        m = 1.0f;
}

CrwFileStruct::~CrwFileStruct() = default;

// Needs Id and Length on the node already, with Length still in bytes (1 for an inline record),
// and adds the Type and the name. GetCiffTag therefore calls it before it converts Length to an
// element count.
void CrwFileStruct::SetDescription(PDataNode node)
{
    const unsigned int tag = node.GetAttribute(QByteArrayLiteral("Id")).toUInt() & 0xFFFFu;
    node.SetAttribute(QByteArrayLiteral("Type"), typeOf(tag));
    // Dropping the two top bits lets inline and offset records share one name: the inline tag
    // 0x5834 is looked up as 0x1834.
    const unsigned int key = tag & 0x3FFFu;
    // This tag has two meanings that only the length tells apart, which is why it is not in the
    // name table.
    if (key == 0x0805) {
        node->name = node.GetAttribute(QByteArrayLiteral("Length")).toUInt() == 32 ? QByteArrayLiteral("FileDescription")
                                                                                    : QByteArrayLiteral("UserComment");
        return;
    }
    for (const auto& [k, name] : kCrwNames)
        if (k == key) {
            node->name = QByteArray(name);
            return;
        }
    // The whole tag is shown, storage bits included and without padding: tag 0x5805 becomes
    // "Unknown (0x5805)" and tag 6 becomes "Unknown (0x6)".
    node->name = "Unknown (0x" + QByteArray::number(tag, 16) + ")";
}

// Consumes exactly ten bytes of the directory in either form, a tag word plus eight bytes, so that
// the next call starts on the next entry. The start argument is the beginning of the heap, from
// which record offsets count.
void CrwFileStruct::GetCiffTag(PDataNode node, int start)
{
    const unsigned int tag = ReadWord();
    node.SetAttribute(QByteArrayLiteral("Id"), int(tag));
    // With this bit set the eight bytes after the tag are the value itself. Each case reads what
    // its type needs and skips the rest, for example 2 + 6 for a word; the default case keeps no
    // value.
    if (tag & 0x4000u) {
        node.SetAttribute(QByteArrayLiteral("Length"), 1u);
        SetDescription(node);
        switch (tag & 0x3800u) {
        case 0x0000:
            node.AddValue(int(GetChar()));
            Skip(7);
            break;
        case 0x1000:
            node.AddValue(int(ReadWord()));
            Skip(6);
            break;
        case 0x1800:
            node.AddValue(ReadLong());
            Skip(4);
            break;
        default:
            Skip(8);
            break;
        }
        return;
    }
    const unsigned int length = ReadLong();
    node.SetAttribute(QByteArrayLiteral("Length"), length);
    SetDescription(node);
    const unsigned int offset = ReadLong();
    // Stored offsets are relative to the heap, so with start 26 and offset 1000 the data lies at
    // 1026. The check below widens this to 64 bits before adding the length, so that sum cannot
    // wrap.
    const unsigned int at = unsigned(start) + offset;
    node.SetAttribute(QByteArrayLiteral("Offset"), (unsigned long long)at);
    const int type = typeOf(tag);
    const unsigned long long size = Size();
    // Data that would run past the end of the file is refused before anything is made for it.
    const bool inside = (unsigned long long)at + length <= size;
    // The word and long loops pass this variable again and again and rely on each read moving it
    // forward.
    unsigned long long pos = at;
    switch (type) {
    case 1:
    case 7: {
        if (!inside || length > unsigned(INT_MAX))
            ThrowFormatError("Bad TIFF tag!");
        QByteArray bytes(int(length), '\0');
        if (ReadBuffer(reinterpret_cast<unsigned char*>(bytes.data()), length, pos) != (long long)length)
            ThrowFormatError("Bad TIFF tag!");
        node.AddValue(bytes);
        break;
    }
    case 2: {
        if (!inside || length > unsigned(INT_MAX))
            ThrowFormatError("Read error!");
        QByteArray bytes(int(length), '\0');
        if (ReadBuffer(reinterpret_cast<unsigned char*>(bytes.data()), length, pos) != (long long)length)
            ThrowFormatError("Read error!");
        // Each zero byte ends one string, so one record can hold several: "AB", 0, "CD", 0 gives
        // two values. Two zeros in a row give an empty string, and text after the last zero is
        // dropped.
        int from = 0;
        for (int i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\0') {
                node.AddValue(QString::fromLocal8Bit(bytes.constData() + from, i - from));
                from = i + 1;
            }
        break;
    }
    case 3:
        if (!inside)
            ThrowFormatError("Read error!");
        for (unsigned int i = 0; i < length / 2; ++i)
            node.AddValue(int(ReadWord(pos)));
        // Length changes here from bytes to elements: 7 bytes give 3 words, and the odd byte is
        // ignored.
        node.SetAttribute(QByteArrayLiteral("Length"), length / 2);
        break;
    case 4:
        if (!inside)
            ThrowFormatError("Read error!");
        for (unsigned int i = 0; i < length / 4; ++i)
            node.AddValue(ReadLong(pos));
        node.SetAttribute(QByteArrayLiteral("Length"), length / 4);
        break;
    // Types 13 and 15 load nothing: the node carries only the position and the length in bytes,
    // which is the form readHeap needs to enter a sub-heap.
    default:
        break;
    }
}

// Entry point of a walk. Nested heaps go through readHeap instead, because a call to this method
// would clear the path and refill the budget in the middle of the walk.
bool CrwFileStruct::ReadIFD(PContainerNode parent, const QByteArray& name, unsigned int start, unsigned int length)
{
    m_HeapPath.clear();
    m_RecordsLeft = kRecordBudget;
    return readHeap(parent, name, start, length);
}

// Returns false for a refused heap and true for an empty one, which adds no container. A bad
// record makes GetCiffTag throw, which ends the whole walk unless a caller catches it; nodes added
// before that stay in the tree.
bool CrwFileStruct::readHeap(PContainerNode parent, const QByteArray& name, unsigned int start, unsigned int length)
{
    // A heap already on the path would repeat the walk endlessly; nesting is bounded too.
    if (m_HeapPath.size() >= kMaxDepth || std::find(m_HeapPath.begin(), m_HeapPath.end(), std::make_pair(start, length)) != m_HeapPath.end())
        return false;
    const unsigned long long back = Position();
    // Runs on every way out, exceptions included. It puts the stream back where the caller was, so
    // the parent heap goes on with its next directory entry, and takes this heap off the path.
    struct Restore {
        CrwFileStruct& self;
        unsigned long long pos;
        ~Restore()
        {
            self.Seek(pos);
            self.m_HeapPath.pop_back();
        }
    };
    // Pushed before the guard exists, so the guard's pop always has its matching entry.
    m_HeapPath.emplace_back(start, length);
    Restore restore{*this, back};

    // The last four bytes hold the directory offset, relative to the heap. With start 26 and
    // length 1000 they lie at 1022; a stored 974 puts the directory at 1000, leaving room for the
    // count and two entries.
    Seek(start + length - 4u);
    const unsigned int directory = start + ReadLong();
    Seek(directory);
    const unsigned int count = ReadWord();
    // Comparing with the budget before the subtraction keeps the unsigned counter from wrapping.
    if (count > 100 || count > m_RecordsLeft)
        return false;
    m_RecordsLeft -= count;
    if (count == 0)
        return true;
    // Sub-heaps of the same name under one parent share a container, whose IFD attribute stays
    // that of the first.
    PContainerNode heap = parent.GetSubContainer(name);
    if (heap.IsEmpty()) {
        heap->name = name;
        heap.SetAttribute(QByteArrayLiteral("IFD"), directory);
        parent.AddNode(heap);
    }
    const bool big = IsBigEndian();
    for (unsigned int r = 0; r < count; ++r) {
        PDataNode node(new DataNode);
        GetCiffTag(node, int(start));
        const unsigned int key = node.GetAttribute(QByteArrayLiteral("Id")).toUInt() & 0x3FFFu;
        switch (key) {
        // The bytes are regrouped into 16-bit words in the file's byte order: 01 02 becomes 0x0201
        // in a little-endian file and 0x0102 in a big-endian one. A node without a byte array,
        // such as an inline record, is kept unchanged.
        case 0x0032:
            if (node->values.size() == 1 && node->values[0].type() == QVariant::ByteArray) {
                const QByteArray b = node.GetByteArrayValue(0);
                PDataNode words(new DataNode);
                words->name = QByteArrayLiteral("ColorInfo1");
                words.SetAttribute(QByteArrayLiteral("Id"), 50);
                words.SetAttribute(QByteArrayLiteral("Type"), 3);
                words.SetAttribute(QByteArrayLiteral("Length"), b.size() / 2);
                for (int i = 0; i + 1 < b.size(); i += 2) {
                    const unsigned int lo = static_cast<unsigned char>(b[i]), hi = static_cast<unsigned char>(b[i + 1]);
                    words.AddValue(int(big ? (lo << 8 | hi) : (hi << 8 | lo)));
                }
                heap.AddNode(words);
            } else {
                heap.AddNode(node);
            }
            break;
        // Both nodes are added even when a string is missing, with empty text in its place.
        case 0x080A:
            heap.AddNode(PDataNode(QByteArrayLiteral("Make"), node->values.size() > 0 ? node.GetStringValue(0) : QString()));
            heap.AddNode(PDataNode(QByteArrayLiteral("Model"), node->values.size() > 1 ? node.GetStringValue(1) : QString()));
            break;
        case 0x102A: {
            PContainerNode c = AttachedContainer(heap, QByteArrayLiteral("ShotInfo"));
            c.AddNode(PDataNode(QByteArrayLiteral("WhiteBalance"), value(node, 7)));
            c.AddNode(PDataNode(QByteArrayLiteral("AutoRotate"), value(node, 27)));
            break;
        }
        case 0x102D:
            AttachedContainer(heap, QByteArrayLiteral("CameraSettings")).AddNode(PDataNode(QByteArrayLiteral("LensType"), value(node, 22)));
            break;
        case 0x1031: {
            PContainerNode c = AttachedContainer(heap, QByteArrayLiteral("SensorInfo"));
            static const std::pair<int, const char*> kSensor[] = {
                {1, "SensorWidth"},         {2, "SensorHeight"},        {5, "SensorLeftBorder"},
                {6, "SensorTopBorder"},     {7, "SensorRightBorder"},   {8, "SensorBottomBorder"},
                {9, "BlackMaskLeftBorder"}, {10, "BlackMaskTopBorder"}, {11, "BlackMaskRightBorder"},
                {12, "BlackMaskBottomBorder"}};
            for (const auto& [i, n] : kSensor)
                c.AddNode(PDataNode(QByteArray(n), value(node, i)));
            break;
        }
        case 0x1810:
            ReadImageInfo(heap, node);
            break;
        case 0x1813: {
            PContainerNode c = AttachedContainer(heap, QByteArrayLiteral("FlashInfo"));
            c.AddNode(PDataNode(QByteArrayLiteral("FlashGuideNumber"), floatBits(node, 0)));
            c.AddNode(PDataNode(QByteArrayLiteral("FlashThreshold"), floatBits(node, 1)));
            break;
        }
        case 0x1818: {
            PContainerNode c = AttachedContainer(heap, QByteArrayLiteral("ExposureInfo"));
            c.AddNode(PDataNode(QByteArrayLiteral("ExposureCompensation"), floatBits(node, 0)));
            c.AddNode(PDataNode(QByteArrayLiteral("ShutterSpeedValue"), floatBits(node, 1)));
            c.AddNode(PDataNode(QByteArrayLiteral("ApertureValue"), floatBits(node, 2)));
            break;
        }
        default:
            // Records without a case of their own are kept as they are, except heaps, which are
            // entered with the absolute offset and byte length set by GetCiffTag.
            if (node.GetAttribute(QByteArrayLiteral("Type")).toInt() == 13) {
                // A refused sub-heap is left out; the walk of this heap goes on.
                readHeap(heap, node->name, node.GetAttribute(QByteArrayLiteral("Offset")).toUInt(),
                         node.GetAttribute(QByteArrayLiteral("Length")).toUInt());
            } else {
                heap.AddNode(node);
            }
            break;
        }
    }
    return true;
}

// Reads the file again at the record's Offset instead of using the node's values, because those
// are all unsigned longs while this layout mixes in a float and a signed number.
void CrwFileStruct::ReadImageInfo(PContainerNode heap, PDataNode record)
{
    PContainerNode info = AttachedContainer(heap, QByteArrayLiteral("ImageInfo"));
    unsigned long long pos = record.GetAttribute(QByteArrayLiteral("Offset")).toULongLong();
    // Every field takes four bytes and moves pos on, so the order of these lines is the layout of
    // the record: the aspect ratio comes from byte 8 and the rotation from byte 12.
    info.AddNode(PDataNode(QByteArrayLiteral("ImageWidth"), ReadLong(pos)));
    info.AddNode(PDataNode(QByteArrayLiteral("ImageHeight"), ReadLong(pos)));
    info.AddNode(PDataNode(QByteArrayLiteral("PixelAspectRatio"), ReadFloat(pos)));
    // The cast restores the sign: 0xFFFFFFA6 is -90.
    info.AddNode(PDataNode(QByteArrayLiteral("Rotation"), int(ReadLong(pos))));
    info.AddNode(PDataNode(QByteArrayLiteral("ComponentBitDepth"), ReadLong(pos)));
    info.AddNode(PDataNode(QByteArrayLiteral("ColorBitDepth"), ReadLong(pos)));
    info.AddNode(PDataNode(QByteArrayLiteral("ColorBW"), ReadLong(pos)));
}

} // namespace Tavno::Document::FileFormat
