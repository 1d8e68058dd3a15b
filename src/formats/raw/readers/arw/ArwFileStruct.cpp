// The Sony reader: construction, the metadata step, the private directory and the SR2 block.
#include "formats/raw/readers/arw/ArwFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/raw/RawMetaNodes.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <climits>

namespace Tavno::Document::FileFormat {

namespace {

constexpr unsigned int kPatternRGGB = 0x94949494u;
constexpr unsigned int kPatternGBRG = 0x49494949u;

bool present(const PDataNode& node)
{
    return !node.IsEmpty();
}

QByteArray patternFromWord(unsigned int word)
{
    QByteArray p(16, '\0');
    for (int i = 0; i < 16; ++i)
        p[i] = char((word >> (2 * i)) & 3u);
    return p;
}

unsigned short remapForTransposed(unsigned short o)
{
    static const unsigned short kMap[9] = {0, 6, 7, 8, 5, 2, 3, 4, 1};
    return o >= 1 && o <= 8 ? kMap[o] : o;
}

// Restores a stream's position (and the caller's byte order) on every way out.
class PositionGuard {
public:
    PositionGuard(BaseReadWrite& s, unsigned long long pos) : s_(s), pos_(pos) { }
    ~PositionGuard() { s_.Seek(pos_); }

private:
    BaseReadWrite& s_;
    unsigned long long pos_;
};

} // namespace

void SonyDecipher(unsigned char* data, std::size_t length, unsigned int key)
{
    unsigned int pad[128];
    for (int p = 0; p < 4; ++p)
        pad[p] = key = key * 48828125u + 1u;
    pad[3] = pad[3] << 1 | (pad[0] ^ pad[2]) >> 31;
    for (int p = 4; p < 127; ++p)
        pad[p] = (pad[p - 4] ^ pad[p - 2]) << 1 | (pad[p - 3] ^ pad[p - 1]) >> 31;
    pad[127] = 0;
    const std::size_t words = length / 4;
    unsigned int p = 127;
    for (std::size_t i = 0; i < words; ++i) {
        ++p;
        const unsigned int v = pad[(p - 1) & 127u] = pad[p & 127u] ^ pad[(p + 64) & 127u];
        unsigned char* w = data + 4 * i;
        w[0] ^= static_cast<unsigned char>(v >> 24);
        w[1] ^= static_cast<unsigned char>(v >> 16);
        w[2] ^= static_cast<unsigned char>(v >> 8);
        w[3] ^= static_cast<unsigned char>(v);
    }
}

ArwFileStruct::ArwFileStruct(QIODevice* device) : TagsFileStruct(device, 0x4949), CameraSensor()
{
    RequireTiffByteOrder(*this, device, "Can not create ArwFileStruct!");
}

ArwFileStruct::~ArwFileStruct() = default;

bool ArwFileStruct::ReadMetaData(PContainerNode root)
{
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    ColorCount = 3;
    visibleWidth = visibleHeight = 0;
    BitsPerSample = 12;
    MosaicType = 5;
    CFARepeatPatternDIM[0] = CFARepeatPatternDIM[1] = 2;
    unsigned long long rawOffset = 0;

    const PContainerNode ifd0 = root.FindContainer(QByteArrayLiteral("/TMP/IFD0"));
    if (ifd0.IsEmpty())
        return false;
    auto node = [](const PContainerNode& c, const char* name) { return c.GetDataNode(QByteArray(name)); };
    auto readResolution = [&](const PContainerNode& c) {
        if (present(node(c, "ResolutionUnit")))
            resolutionUnit = node(c, "ResolutionUnit").GetUIntValue(0);
        if (present(node(c, "XResolution")))
            xResolution = node(c, "XResolution").GetDoubleValue(0);
        if (present(node(c, "YResolution")))
            yResolution = node(c, "YResolution").GetDoubleValue(0);
    };

    ReadCameraIdentity(ifd0, *this);
    readResolution(ifd0);
    if (present(node(ifd0, "ImageWidth")))
        RawWidth = node(ifd0, "ImageWidth").GetUIntValue(0);
    // A stated size whose sum would wrap is no sound size.
    const auto plusEight = [](unsigned int v) {
        if (v > UINT_MAX - 8u)
            ThrowFormatError("Damaged file!");
        return v + 8u;
    };
    if (present(node(ifd0, "ImageLength")))
        RawHeight = plusEight(node(ifd0, "ImageLength").GetUIntValue(0));

    const PContainerNode sub = ifd0.GetSubContainer(QByteArrayLiteral("SubIFD0"));
    if (!sub.IsEmpty()) {
        rawOffset = sub.GetAttribute(QByteArrayLiteral("IFD")).toULongLong();
        if (present(node(sub, "StripOffsets")))
            rawOffset = node(sub, "StripOffsets").GetUIntValue(0);
        readResolution(sub);
        if (present(node(sub, "ImageWidth")))
            RawWidth = node(sub, "ImageWidth").GetUIntValue(0);
        if (present(node(sub, "ImageLength")))
            RawHeight = node(sub, "ImageLength").GetUIntValue(0);
        const PDataNode counts = node(sub, "StripByteCounts");
        if (present(counts) && (unsigned long long)counts.GetUIntValue(0) == (unsigned long long)RawHeight * RawWidth)
            BitsPerSample = 8;
        const PDataNode dim = node(sub, "CFARepeatPatternDIM");
        if (present(dim) && dim->values.size() >= 2) {
            CFARepeatPatternDIM[0] = dim.GetUIntValue(0);
            CFARepeatPatternDIM[1] = dim.GetUIntValue(1);
        }
        const PDataNode cfa = node(sub, "CFAPattern");
        if (present(cfa)) {
            // An empty value cannot be repeated: it is ignored. Cells after the last whole copy
            // stay 0.
            const QByteArray pattern = RepeatedRgbPattern(CfaPatternCodes(cfa));
            if (!pattern.isEmpty())
                CFAPattern = pattern;
        }
        const PDataNode curve = node(sub, "SonyCurve");
        if (present(curve) && curve->values.size() > 3) {
            sonyCurve.clear();
            sonyCurve.push_back(0);
            for (int i = 0; i < 4; ++i)
                sonyCurve.push_back(static_cast<unsigned short>((curve.GetUIntValue(i) >> 2) & 0xFFFu));
            sonyCurve.push_back(4095);
        }
    }

    const PContainerNode exif = root.GetSubContainer(QByteArrayLiteral("EXIF"));
    ReadExifShot(exif, *this);
    if (present(node(exif, "Gamma")))
        Gamma = node(exif, "Gamma").GetDoubleValue(0);

    const PContainerNode maker = root.FindContainer(QByteArrayLiteral("/TMP/MakerNote"));
    if (present(node(maker, "ColorTemperature")))
        ColorTempAsShot = static_cast<unsigned short>(node(maker, "ColorTemperature").GetUIntValue(0));
    const PDataNode a100 = maker.GetSubContainer(QByteArrayLiteral("MinoltaTags")).GetDataNode(QByteArrayLiteral("WBInfoA100"));
    if (present(a100) && a100.GetUIntValue(1) != 0) {
        WhiteBalance[0] = float(a100.GetUIntValue(0)) / float(a100.GetUIntValue(1));
        WhiteBalance[2] = float(a100.GetUIntValue(2)) / float(a100.GetUIntValue(1));
    }
    if (!maker.IsEmpty() && present(node(maker, "LensType")))
        LensInfo = GetLensType(node(maker, "LensType").GetUIntValue(0));

    unsigned int patternWord = kPatternRGGB;
    unsigned int bitDepth = 12;
    const PContainerNode priv = ifd0.GetSubContainer(QByteArrayLiteral("DNGPrivateData"));
    const PContainerNode mrw = priv.GetSubContainer(QByteArrayLiteral("MRWInfo"));
    if (!priv.IsEmpty() && !mrw.IsEmpty()) {
        storageMethod = 82;
        const PDataNode wb = node(mrw, "WB_GBRGLevels");
        if (present(wb)) {
            if (wb.GetUIntValue(1) == 1024 && wb.GetUIntValue(2) == 1024) {
                WhiteBalance[0] = float(wb.GetUIntValue(0)) / 1024.0f;
                WhiteBalance[2] = float(wb.GetUIntValue(3)) / 1024.0f;
            } else if (wb.GetUIntValue(0) == 1024 && wb.GetUIntValue(3) == 1024) {
                WhiteBalance[0] = float(wb.GetUIntValue(1)) / 1024.0f;
                WhiteBalance[2] = float(wb.GetUIntValue(2)) / 1024.0f;
            }
        }
        if (present(node(mrw, "BitDepth")))
            bitDepth = node(mrw, "BitDepth").GetUIntValue(0);
        if (present(node(mrw, "StorageMethod")))
            storageMethod = node(mrw, "StorageMethod").GetUIntValue(0);
        if (present(node(mrw, "BayerPattern")) && node(mrw, "BayerPattern").GetUIntValue(0) == 4) {
            CFAPattern.clear();
            patternWord = kPatternGBRG;
        }
    }
    if (!priv.IsEmpty()) {
        const PDataNode rggb = priv.GetSubContainer(QByteArrayLiteral("SR2SubIFD")).GetDataNode(QByteArrayLiteral("WB_RGGBLevels"));
        if (present(rggb) && rggb.GetUIntValue(1) != 0) {
            WhiteBalance[0] = float(rggb.GetUIntValue(0)) / float(rggb.GetUIntValue(1));
            WhiteBalance[2] = float(rggb.GetUIntValue(3)) / float(rggb.GetUIntValue(1));
        }
    }

    if (rawOffset == 0)
        return false;

    switch (ModelKey) {
    case 0xA6BD8C8Fu:
    case 0x2AC6FC68u:
    case 0x897AFC1Cu:
    case 0x17F00D29u:
        RightBorder = 16;
        break;
    case 0x771339D2u:
        RightBorder = 24;
        break;
    case 0xE2EEE8B5u:
        RightBorder = 26;
        break;
    case 0xC647DD5Eu:
    case 0xE32C8282u:
    case 0xF1992D6Cu:
    case 0xD51E525Bu:
    case 0x3A38D375u:
        RightBorder = 32;
        break;
    case 0xE498B823u:
        RightBorder = 10;
        break;
    case 0xBAFC5964u:
        storageMethod = 82;
        break;
    default:
        break;
    }

    if (storageMethod == 82) {
        const unsigned int oldWidth = RawWidth;
        RawWidth = plusEight(RawHeight);
        RawHeight = oldWidth;
        BlackLevel.assign(ColorCount, 0);
        CFAPattern.clear();
        Orientation = remapForTransposed(Orientation);
        patternWord = kPatternGBRG;
    } else {
        switch (ModelKey) {
        case 0x897AFC1Cu:
            BlackLevel.assign(ColorCount, 400);
            break;
        case 0xE053F992u:
        case 0x4BCF3044u:
        case 0x3CC800D2u:
            break; // estimated from the mosaic
        default:
            BlackLevel.assign(ColorCount, BitsPerSample == 8 ? 256 : 128);
            break;
        }
    }

    // A depth the 16-bit white level cannot express is no sound file.
    if (bitDepth == 0 || bitDepth > 16)
        ThrowFormatError("Damaged file!");
    WhiteLevel = static_cast<unsigned short>((1u << bitDepth) - 1u);
    if (CFAPattern.isEmpty())
        CFAPattern = patternFromWord(patternWord);
    Temperature1 = 2850.0;
    Temperature2 = 6500.0;
    AsShotNeutral.assign(ColorCount, 0.0);
    for (unsigned int i = 0; i < ColorCount; ++i)
        AsShotNeutral[i] = 1.0 / double(WhiteBalance[i]);

    // A frame no wider or taller than its margins has no picture.
    if ((unsigned long long)TopBorder + BottomBorder >= RawHeight ||
        (unsigned long long)LeftBorder + RightBorder >= RawWidth)
        ThrowFormatError("Damaged file!");
    visibleHeight = RawHeight - TopBorder - BottomBorder;
    visibleWidth = RawWidth - LeftBorder - RightBorder;

    if (rawOffset > UINT_MAX)
        return false;
    stripOffsets.push_back(static_cast<unsigned int>(rawOffset));
    rowsPerStrip = RawHeight;
    stripRow = RawHeight;
    nextStrip = 0;
    return true;
}

void ArwFileStruct::SetDNGDescription(PDataNode node)
{
    const unsigned int id = node.GetAttribute(QByteArrayLiteral("Id")).toUInt();
    switch (id) {
    case 0x7200:
        node->name = QByteArrayLiteral("SR2SubIFDOffset");
        break;
    case 0x7201:
        node->name = QByteArrayLiteral("SR2SubIFDLength");
        break;
    case 0x7221:
        node->name = QByteArrayLiteral("SR2SubIFDKey");
        break;
    case 0x7240:
        node->name = QByteArrayLiteral("IDC_IFD");
        break;
    case 0x7241:
        node->name = QByteArrayLiteral("IDC2_IFD");
        break;
    case 0x7250:
        node->name = QByteArrayLiteral("MRWInfo");
        break;
    default:
        node->name = "Unknown (" + QByteArray::number(id) + ")";
        break;
    }
}

void ArwFileStruct::ReadDNGPrivateData(PContainerNode container, unsigned int offset)
{
    const unsigned long long start = Position();
    PositionGuard restore(*this, start);
    try {
        if (!Seek(offset))
            ThrowFormatError("Seek error!");
        const unsigned short count = ReadWord();
        if (count == 0)
            return;
        PContainerNode priv = AttachedContainer(container, QByteArrayLiteral("DNGPrivateData"));
        int sr2Offset = 0;
        unsigned int sr2Length = 0;
        unsigned int sr2Key = 0;
        for (unsigned int e = 0; e < count; ++e) {
            PDataNode node(new DataNode);
            GetTiffTag(node, 0);
            SetDNGDescription(node);
            switch (node.GetAttribute(QByteArrayLiteral("Id")).toUInt()) {
            case 0x7200:
                sr2Offset = int(node.GetUIntValue(0));
                break;
            case 0x7201:
                sr2Length = node.GetUIntValue(0);
                break;
            case 0x7221:
                sr2Key = node.GetUIntValue(0);
                break;
            case 0x7250: {
                const unsigned long long here = Position();
                ReadMRWInfo(priv, node.GetUIntValue(0));
                Seek(here);
                break;
            }
            default:
                priv.AddNode(node);
                break;
            }
        }
        if (sr2Offset != 0 && sr2Length != 0)
            ReadSR2SubIFD(priv, sr2Offset, sr2Length, sr2Key);
    } catch (const FileFormatError&) {
        // A damaged private directory keeps what was read.
    }
}

void ArwFileStruct::ReadSR2SubIFD(PContainerNode container, int offset, unsigned int length, unsigned int key)
{
    // The block must lie inside the file before anything is allocated for it.
    const unsigned long long size = Size();
    if (offset < 0 || (unsigned long long)unsigned(offset) + length > size || length > unsigned(INT_MAX))
        return;
    QByteArray block(int(length), '\0');
    unsigned long long pos = unsigned(offset);
    if ((unsigned long long)ReadBuffer(reinterpret_cast<unsigned char*>(block.data()), length, pos) != length)
        return;
    SonyDecipher(reinterpret_cast<unsigned char*>(block.data()), block.size(), key);

    QBuffer buffer(&block);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct inner(&buffer, 0x4949);
    try {
        const unsigned short count = inner.ReadWord();
        if (count == 0)
            return;
        PContainerNode sr2 = AttachedContainer(container, QByteArrayLiteral("SR2SubIFD"));
        for (unsigned int e = 0; e < count; ++e) {
            PDataNode node(new DataNode);
            inner.GetTiffTag(node, -offset);
            if (node.GetAttribute(QByteArrayLiteral("Id")).toUInt() == 0x7313) {
                node->name = QByteArrayLiteral("WB_RGGBLevels");
                sr2.AddNode(node);
            }
        }
    } catch (const FileFormatError&) {
        // A block that does not read as a directory gives what it held before the fault.
    }
}

} // namespace Tavno::Document::FileFormat
