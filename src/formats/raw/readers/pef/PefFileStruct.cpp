// The Pentax reader: construction, the metadata step, the "AOC" maker note and its names.
#include "formats/raw/readers/pef/PefFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/raw/RawMetaNodes.h"
#include "formats/raw/StreamState.h"
#include "formats/raw/RawMosaicRows.h"
#include "formats/tags/ContainerIndex.h"

#include <utility>

namespace Tavno::Document::FileFormat {

namespace {

// Fills the Pentax reader's state in two stages: the base class first walks the directories into a
// metadata tree, then ReadMetaData copies values from that tree into the fields used for decoding
// and development. ReadMakerNote stores its entries under /TMP/MakerNote with names from
// MakerTagName, and ReadMetaData finds them again by those names. The maker note must be evaluated
// before the borders, because its ModelID can replace the ModelKey that selects them. GetImageInfo
// runs the whole sequence on a tree of its own.
bool present(const PDataNode& node)
{
    return !node.IsEmpty();
}

// ReadMetaData looks up "WhitePoint", "BlackLevel", "HuffmanTable", "ModelID" and "LensType" by
// these names, so renaming one here silently loses its value.
const std::pair<unsigned short, const char*> kMakerNames[] = {
#include "formats/raw/readers/pef/PefMakerNames.inc"
};

struct Borders {
    // Holds maker ModelIDs and checksums of the model text side by side, so either kind of
    // ModelKey finds the row; unused slots are zero.
    unsigned int keys[6];
    // Mind the order: the last row's 0, 10, 32, 0 means 10 columns off the left and 32 off the
    // right.
    unsigned int top, left, right, bottom;
};

const Borders kBorders[] = {
    {{0x12AA2u, 0x4680EE37u}, 0, 0, 0, 2},
    {{0x12C1Eu, 0x12CFAu, 0x12D73u, 0x26A562DBu, 0x424061AAu, 0xA8BDBD37u}, 0, 0, 40, 8},
    {{0x12CD2u, 0xAAFB036Eu}, 0, 0, 176, 12},
    {{0x12DB8u, 0xAD1BDA31u}, 2, 0, 52, 12},
    {{0x12DFEu, 0x12E6Cu, 0x4B788630u, 0xABAD6F2Eu}, 0, 0, 44, 0},
    {{0x12E76u, 0x4315BB1Du}, 0, 10, 32, 0},
};

} // namespace

PefFileStruct::PefFileStruct(QIODevice* device) : TagsFileStruct(device, 0x4949), CameraSensor()
{
    RequireTiffByteOrder(*this, device, "Can not create PefFileStruct!");
}

PefFileStruct::~PefFileStruct() = default;

QByteArray PefFileStruct::MakerTagName(unsigned int id)
{
    for (const auto& [tag, name] : kMakerNames)
        if (tag == id)
            return QByteArray(name);
    return "Unknown (" + QByteArray::number(id) + ")";
}

void PefFileStruct::SetMakerNoteDescription(PDataNode node)
{
    node->name = MakerTagName(node.GetAttribute(QByteArrayLiteral("Id")).toUInt());
}

// The length argument is ignored; the note's own entry count decides how much is read.
void PefFileStruct::ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int)
{
    auto setOrder = [this](unsigned short o) { SetByteOrder(o); };
    // Declared outside the try block, so its scope covers the early returns and a caught fault as
    // well as a full read.
    StreamState<decltype(setOrder)> restore(*this, setOrder);
    try {
        unsigned char head[4] = {};
        unsigned long long pos = offset;
        if (ReadBuffer(head, 4, pos) != 4 || head[0] != 'A' || head[1] != 'O' || head[2] != 'C')
            return;
        // Four signature bytes come first, then the order word, the count and the entries: a note
        // at 1000 has them at 1004, 1006 and 1008. The wide sum cannot wrap for an offset near the
        // 32-bit limit.
        if (!Seek((unsigned long long)offset + 4u))
            return;
        // The order has to be set before the count is read, since it governs every later number.
        // "II" and "MM" read the same in either order.
        SetByteOrder(ReadWord());
        const unsigned short count = ReadWord();
        // Leaving before the container is made means ReadMetaData finds no maker note and skips
        // that part.
        if (count == 0)
            return;
        PContainerNode maker = AttachedContainer(AttachedContainer(root, QByteArrayLiteral("TMP")), QByteArrayLiteral("MakerNote"));
        // Found by name as they are added: a note of many entries costs in proportion to its length.
        ContainerIndex entries(maker);
        for (unsigned int e = 0; e < count; ++e) {
            PDataNode node(new DataNode);
            GetTiffTag(node, 0);
            // The name must be set before the node is added, because the index finds entries by
            // name.
            SetMakerNoteDescription(node);
            chargeWalk(entries.AddDataNode(node));
        }
    } catch (const FileFormatError&) {
        // A damaged maker note keeps the entries read before the fault.
    }
}

bool PefFileStruct::ReadMetaData(PContainerNode root)
{
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    ColorCount = 3;
    Orientation = 1;
    BitsPerSample = 12;
    // ReadScanline advances this index, so it is reset together with RowInStrip below for a new
    // pass over the strips.
    StripIndex = 0;
    MosaicType = 5;
    CFARepeatPatternDIM[0] = CFARepeatPatternDIM[1] = 2;

    const PContainerNode ifd0 = root.FindContainer(QByteArrayLiteral("/TMP/IFD0"));
    if (ifd0.IsEmpty())
        return false;
    auto node = [](const PContainerNode& c, const char* name) { return c.GetDataNode(QByteArray(name)); };

    ReadCameraIdentity(ifd0, *this);
    if (present(node(ifd0, "ImageWidth")))
        RawWidth = node(ifd0, "ImageWidth").GetUIntValue(0);
    if (present(node(ifd0, "ImageLength")))
        RawHeight = node(ifd0, "ImageLength").GetUIntValue(0);
    if (present(node(ifd0, "BitsPerSample")))
        BitsPerSample = node(ifd0, "BitsPerSample").GetUIntValue(0);
    // Without the tag the whole picture counts as one strip, so RawHeight has to be read first.
    RowsPerStrip = present(node(ifd0, "RowsPerStrip")) ? node(ifd0, "RowsPerStrip").GetUIntValue(0) : RawHeight;
    const PDataNode strips = node(ifd0, "StripOffsets");
    if (present(strips)) {
        StripOffsets.assign(std::size_t(strips->values.size()), 0u);
        for (int i = 0; i < strips->values.size(); ++i)
            StripOffsets[std::size_t(i)] = strips.GetUIntValue(i);
    }
    if (present(node(ifd0, "Compression")))
        Compression = node(ifd0, "Compression").GetUIntValue(0);
    if (present(node(ifd0, "ResolutionUnit")))
        ResolutionUnit = node(ifd0, "ResolutionUnit").GetUIntValue(0);
    if (present(node(ifd0, "XResolution")))
        XResolution = node(ifd0, "XResolution").GetDoubleValue(0);
    if (present(node(ifd0, "YResolution")))
        YResolution = node(ifd0, "YResolution").GetDoubleValue(0);

    const PContainerNode exif = root.GetSubContainer(QByteArrayLiteral("EXIF"));
    if (!exif.IsEmpty()) {
        ReadExifShot(exif, *this);
        const PDataNode cfa = node(exif, "CFAPattern");
        if (present(cfa)) {
            const QByteArray tag = NodeBytes(cfa, true);
            // Four leading bytes are skipped and the next four are the colours of the 2 x 2 cell.
            // They are repeated four times to fill 16 entries: pattern[9], with k = 2 and i = 1,
            // comes from tag[5]. A shorter tag leaves CFAPattern as it was.
            if (tag.size() >= 8) {
                QByteArray pattern(16, '\0');
                for (int k = 0; k < 4; ++k)
                    for (int i = 0; i < 4; ++i)
                        pattern[4 * k + i] = char(CfaRgb(static_cast<unsigned char>(tag[4 + i])));
                CFAPattern = pattern;
            }
        }
    }

    const PContainerNode maker = root.FindContainer(QByteArrayLiteral("/TMP/MakerNote"));
    if (!maker.IsEmpty()) {
        const PDataNode white = node(maker, "WhitePoint");
        if (present(white)) {
            // A zero level gives no ratio: that gain stays 1.
            const float w0 = float(white.GetUIntValue(0)), w1 = float(white.GetUIntValue(1));
            const float w2 = float(white.GetUIntValue(2)), w3 = float(white.GetUIntValue(3));
            // Levels 6000, 4000, 4000, 5000 give gains of 1.5 and 1.25. A zero numerator is
            // refused too, because the gain is inverted for AsShotNeutral below.
            if (w1 != 0.0f && w0 != 0.0f)
                WhiteBalance[0] = w0 / w1;
            if (w2 != 0.0f && w3 != 0.0f)
                WhiteBalance[2] = w3 / w2;
        }
        const PDataNode black = node(maker, "BlackLevel");
        if (present(black)) {
            // The first value fills all channels, and separate values replace it only if there are
            // enough for each: a lone 128 gives 128, 128, 128.
            BlackLevel.assign(ColorCount, static_cast<unsigned short>(black.GetUIntValue(0)));
            if (unsigned(black->values.size()) >= ColorCount)
                for (unsigned int i = 1; i < ColorCount; ++i)
                    BlackLevel[i] = static_cast<unsigned short>(black.GetUIntValue(int(i)));
        }
        const PDataNode table = node(maker, "HuffmanTable");
        if (present(table)) {
            const QByteArray bytes = NodeBytes(table, true);
            HuffmanTable.assign(bytes.constBegin(), bytes.constEnd());
        }
        if (present(node(maker, "ModelID")))
            ModelKey = node(maker, "ModelID").GetUIntValue(0);
        const PDataNode lens = node(maker, "LensType");
        if (present(lens)) {
            const QByteArray b = NodeBytes(lens, false);
            const unsigned int b0 = b.size() > 0 ? static_cast<unsigned char>(b[0]) : 0u;
            const unsigned int b1 = b.size() > 1 ? static_cast<unsigned char>(b[1]) : 0u;
            // Missing bytes count as 0. Bytes 3 and 17 give 0x0311, which the lens table lists as
            // 85 mm at 2.8.
            LensInfo = GetLensType((b0 << 8) + b1);
        }
    }

    // 12 bits give 4095 and 14 give 16383. The remainder keeps the shift below 32, beyond which it
    // would be undefined.
    WhiteLevel = static_cast<unsigned short>((1u << (BitsPerSample % 32u)) - 1u);
    for (const Borders& b : kBorders)
        for (unsigned int key : b.keys)
            if (key != 0 && key == ModelKey) {
                TopBorder = b.top;
                LeftBorder = b.left;
                RightBorder = b.right;
                BottomBorder = b.bottom;
            }
    // Borders that leave no picture, or a missing pattern, make no frame to develop.
    if ((unsigned long long)TopBorder + BottomBorder >= RawHeight ||
        (unsigned long long)LeftBorder + RightBorder >= RawWidth)
        ThrowFormatError("Damaged file!");
    MovingMosaic();
    Temperature1 = 2850.0;
    Temperature2 = 6500.0;
    AsShotNeutral.assign(ColorCount, 0.0);
    // The neutral is the reciprocal of the gain: 1.5 becomes about 0.667.
    for (unsigned int i = 0; i < ColorCount; ++i)
        AsShotNeutral[i] = 1.0 / double(WhiteBalance[i]);
    // The check above guarantees that these subtractions cannot wrap. With ModelKey 0x12CD2 a 4000
    // x 3000 frame becomes 3824 x 2988.
    ActiveHeight = RawHeight - TopBorder - BottomBorder;
    ActiveWidth = RawWidth - LeftBorder - RightBorder;
    // Marks the current strip as used up, so the first ReadScanline seeks to the first strip
    // offset.
    RowInStrip = RowsPerStrip;
    return true;
}

bool PefFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    // This tree is dropped on return; the fields set by ReadMetaData remain, and its "Damaged
    // file!" error passes through to the caller.
    PContainerNode root;
    if (!ReadMetaData(root))
        return false;
    SetMosaicImageInfo(info, *this, ActiveWidth, ActiveHeight);
    return ActiveWidth != 0 && ActiveHeight != 0;
}

} // namespace Tavno::Document::FileFormat
