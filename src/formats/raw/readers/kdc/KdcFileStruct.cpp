// The Kodak reader: construction, the metadata step, tag names and the maker note.
#include "formats/raw/readers/kdc/KdcFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/raw/RawMetaNodes.h"
#include "formats/raw/ScopeExit.h"
#include "formats/tags/ContainerIndex.h"

#include <QIODevice>

#include <algorithm>
#include <utility>

namespace Tavno::Document::FileFormat {

namespace {

// Turns the tag tree of a Kodak file into development state and names the Kodak tags in that tree.
// ReadMetaData lets the base class walk the file first, then looks nodes up by names that
// SetDescription assigns, so a Kodak name changed in one must change in the other. ReadMakerNote
// collects the maker note and passes its camera-information entry to ReadCameraInfo; both put
// position and byte order back when they leave. The sizes, strip list and pattern left in members
// are what the image methods work from, so ReadMetaData has to run before them.
bool present(const PDataNode& node)
{
    return !node.IsEmpty();
}

PDataNode nodeOf(const PContainerNode& c, const char* name)
{
    return c.GetDataNode(QByteArray(name));
}

QByteArray unknownName(unsigned int id)
{
    // The id is written in decimal, so 0xFF01 becomes "Unknown (65281)". Different ids keep
    // different names, which matters where entries are found by name.
    return "Unknown (" + QByteArray::number(id) + ")";
}

} // namespace

// 0x4949 is "II", the little-endian TIFF mark; its two bytes are equal, so it reads the same in
// either byte order.
KdcFileStruct::KdcFileStruct(QIODevice* device) : TagsFileStruct(device, 0x4949), CameraSensor()
{
    RequireTiffByteOrder(*this, device, "Can not create KdcFileStruct!");
}

KdcFileStruct::~KdcFileStruct() = default;

bool KdcFileStruct::ReadMetaData(PContainerNode root)
{
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    // These defaults stand wherever the file lacks the tag. 4095 is the largest 12-bit value, and
    // ColorCount sizes BlackLevel, AsShotNeutral and the rows of the colour matrices. RowsPerStrip
    // 0 means "not given" and is resolved near the end.
    Orientation = 1;
    BitsPerSample = 12;
    RowsPerStrip = 0;
    WhiteLevel = 4095;
    StripIndex = 0;
    ColorCount = 3;
    MosaicType = 5;
    CFARepeatPatternDIM[0] = CFARepeatPatternDIM[1] = 2;

    const PContainerNode ifd0 = root.FindContainer(QByteArrayLiteral("/TMP/IFD0"));
    if (!ifd0.IsEmpty()) {
        ReadCameraIdentity(ifd0, *this);
        if (present(nodeOf(ifd0, "ResolutionUnit")))
            ResolutionUnit = nodeOf(ifd0, "ResolutionUnit").GetUIntValue(0);
        if (present(nodeOf(ifd0, "XResolution")))
            XResolution = nodeOf(ifd0, "XResolution").GetDoubleValue(0);
        if (present(nodeOf(ifd0, "YResolution")))
            YResolution = nodeOf(ifd0, "YResolution").GetDoubleValue(0);

        const PContainerNode kodak = ifd0.GetSubContainer(QByteArrayLiteral("KodakKDCPrivateIFD"));
        if (!kodak.IsEmpty()) {
            // The sensor size is only a first value: ImageWidth and ImageLength of the raw SubIFD
            // replace it further down when they are present.
            if (present(nodeOf(kodak, "SensorWidth")))
                RawWidth = nodeOf(kodak, "SensorWidth").GetUIntValue(0);
            if (present(nodeOf(kodak, "SensorHeight")))
                RawHeight = nodeOf(kodak, "SensorHeight").GetUIntValue(0);
            const PDataNode levels = nodeOf(kodak, "WB_RGBLevels");
            if (present(levels)) {
                const unsigned int r = levels.GetUIntValue(0), g = levels.GetUIntValue(1), b = levels.GetUIntValue(2);
                // A zero green would divide by zero, and a zero red or blue would give a gain of 0
                // whose reciprocal is taken for AsShotNeutral. Levels 512, 256, 384 give gains of
                // 2.0 for red and 1.5 for blue; green is the reference and is not written.
                if (r != 0 && g != 0 && b != 0) {
                    WhiteBalance[0] = float(r) / float(g);
                    WhiteBalance[2] = float(b) / float(g);
                }
            }
        }

        // The first SubIFD that holds neither a reduced image nor a transparency mask.
        PContainerNode raw;
        for (const PContainerNode& c : ifd0->containers) {
            if (!c->name.startsWith("SubIFD"))
                continue;
            const PDataNode type = nodeOf(c, "NewSubfileType");
            // Bit 0 marks a reduced image and bit 2 a mask, hence the 5: types 0 and 2 are
            // accepted, 1 and 4 are passed over. A SubIFD without the tag is passed over as well.
            if (present(type) && (type.GetIntValue(0) & 5) == 0) {
                raw = c;
                break;
            }
        }
        if (raw.IsEmpty())
            return false;

        if (present(nodeOf(raw, "ImageWidth")))
            RawWidth = nodeOf(raw, "ImageWidth").GetUIntValue(0);
        if (present(nodeOf(raw, "ImageLength")))
            RawHeight = nodeOf(raw, "ImageLength").GetUIntValue(0);
        if (present(nodeOf(raw, "BitsPerSample")))
            BitsPerSample = nodeOf(raw, "BitsPerSample").GetUIntValue(0);
        const PDataNode strips = nodeOf(raw, "StripOffsets");
        if (present(strips)) {
            // The list is a member, so it is emptied before the offsets of this file are added.
            StripOffsets.clear();
            for (int i = 0; i < strips->values.size(); ++i)
                StripOffsets.push_back(strips.GetUIntValue(i));
            if (present(nodeOf(raw, "RowsPerStrip")))
                RowsPerStrip = nodeOf(raw, "RowsPerStrip").GetUIntValue(0);
        }
        // This offset is appended, so one from StripOffsets stays in front, and ReadImage measures
        // the stored data from the front entry. When it is the only offset, RowsPerStrip is still
        // 0 here and the whole frame becomes one strip.
        if (present(nodeOf(raw, "ImageOffset")))
            StripOffsets.push_back(nodeOf(raw, "ImageOffset").GetUIntValue(16) + 64u);
        const PDataNode cfa = nodeOf(raw, "CFAPattern");
        if (present(cfa)) {
            // An empty value cannot be repeated and counts as absent.
            const QByteArray pattern = RepeatedRgbPattern(CfaPatternCodes(cfa));
            if (!pattern.isEmpty())
                CFAPattern = pattern;
        }
    }

    const PContainerNode exif = root.GetSubContainer(QByteArrayLiteral("EXIF"));
    ReadExifShot(exif, *this);

    Temperature1 = 2850.0;
    Temperature2 = 6500.0;
    BlackLevel.assign(ColorCount, 0);
    AsShotNeutral.assign(ColorCount, 1.0);
    // The neutral is the reciprocal of the gain: a red gain of 2.0 gives 0.5. It has to follow the
    // white balance step above.
    for (unsigned int i = 0; i < ColorCount; ++i)
        AsShotNeutral[i] = 1.0 / double(WhiteBalance[i]);

    // Without a strip height the frame counts as a single strip, so a RawHeight of 2000 gives 2000
    // rows. This must precede the copy into RowsInStrip.
    if (RowsPerStrip == 0)
        RowsPerStrip = RawHeight;
    // The margins stay 0 here, so the sizes cannot wrap.
    OutputHeight = RawHeight - TopBorder - BottomBorder;
    OutputWidth = RawWidth - LeftBorder - RightBorder;
    RowsInStrip = RowsPerStrip;
    return true;
}

void KdcFileStruct::SetDescription(PDataNode node)
{
    // Some values come under two ids, for example 0xF900 and 0xFA13 for the sensor width; one
    // shared name lets ReadMetaData find either. Ids outside this list go to the base class, which
    // returns before the rename below.
    const unsigned int id = node.GetAttribute(QByteArrayLiteral("Id")).toUInt();
    const char* name = nullptr;
    switch (id) {
    case 0xF900:
    case 0xFA13:
        name = "SensorWidth";
        break;
    case 0xF901:
    case 0xFA14:
        name = "SensorHeight";
        break;
    case 0xF902:
    case 0xFA15:
        name = "BayerPattern";
        break;
    case 0xF903:
    case 0xFA16:
        name = "SensorFullWidth";
        break;
    case 0xF904:
    case 0xFA17:
        name = "SensorFullHeight";
        break;
    case 0xF907:
        name = "KodakImageWidth";
        break;
    case 0xF908:
        name = "KodakImageHeight";
        break;
    case 0xFA00:
        name = "SerialNumber";
        break;
    case 0xFA0D:
        name = "WhiteBalance";
        break;
    case 0xFA12:
        name = "WB_RGBLevels";
        break;
    case 0xFA25:
        name = "WB_RGBLevelsAuto";
        break;
    case 0xFA27:
        name = "WB_RGBLevelsTungsten";
        break;
    case 0xFA28:
        name = "WB_RGBLevelsFluorescent";
        break;
    case 0xFA29:
        name = "WB_RGBLevelsDaylight";
        break;
    case 0xFA2A:
        name = "WB_RGBLevelsShade";
        break;
    case 0xFD04:
        name = "ImageOffset";
        break;
    case 0xFD08:
        name = "CFARepeatPatternDIM";
        break;
    case 0xFD09:
        name = "CFAPattern";
        break;
    default:
        TagsFileStruct::SetDescription(node);
        return;
    }
    node->name = QByteArray(name);
}

void KdcFileStruct::SetMakerNoteDescription(PDataNode node)
{
    // ReadMakerNote recognises the camera-information entry by its id, not by the name given here.
    const unsigned int id = node.GetAttribute(QByteArrayLiteral("Id")).toUInt();
    node->name = id == 0xFF00 ? QByteArrayLiteral("CameraInfo") : unknownName(id);
}

void KdcFileStruct::SetCameraInfoDescription(PDataNode node)
{
    // This table is separate from SetDescription because the same id can differ: 0xFA00 is
    // KodakInfoType here but SerialNumber there, and the serial number here is 0xFA04. Unlisted
    // ids get the "Unknown" form and do not reach the base class.
    const unsigned int id = node.GetAttribute(QByteArrayLiteral("Id")).toUInt();
    switch (id) {
    case 0xF900:
        node->name = QByteArrayLiteral("SensorWidth");
        break;
    case 0xF901:
        node->name = QByteArrayLiteral("SensorHeight");
        break;
    case 0xF902:
        node->name = QByteArrayLiteral("BayerPattern");
        break;
    case 0xF903:
        node->name = QByteArrayLiteral("SensorFullWidth");
        break;
    case 0xF904:
        node->name = QByteArrayLiteral("SensorFullHeight");
        break;
    case 0xF907:
        node->name = QByteArrayLiteral("KodakImageWidth");
        break;
    case 0xF908:
        node->name = QByteArrayLiteral("KodakImageHeight");
        break;
    case 0xFA00:
        node->name = QByteArrayLiteral("KodakInfoType");
        break;
    case 0xFA04:
        node->name = QByteArrayLiteral("SerialNumber");
        break;
    case 0xFF05:
        node->name = QByteArrayLiteral("WhiteBalance");
        break;
    default:
        node->name = unknownName(id);
        break;
    }
}

void KdcFileStruct::ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int)
{
    const unsigned long long back = Position();
    const unsigned short order = GetByteOrder();
    // The guard sits outside the try block, so early returns and a caught error alike give the
    // caller back its position and byte order.
    ScopeExit restore([&] {
        SetByteOrder(order);
        Seek(back);
    });
    try {
        if (!Seek(offset))
            return;
        unsigned short count = ReadWord();
        // The note may open with its own byte-order mark. Both marks consist of two equal bytes,
        // so they are recognised whatever the current order; the entry count is then the next
        // word, read in the new order.
        if (count == 0x4949 || count == 0x4D4D) {
            SetByteOrder(count);
            count = ReadWord();
        }
        if (count == 0)
            return;
        // Reached only with a non-zero count, so an empty note adds nothing to the tree.
        PContainerNode maker = AttachedContainer(AttachedContainer(root, QByteArrayLiteral("TMP")), QByteArrayLiteral("MakerNote"));
        // Found by name as they are added: a note of many entries costs in proportion to its length.
        ContainerIndex entries(maker);
        for (unsigned int e = 0; e < count; ++e) {
            PDataNode node(new DataNode);
            GetTiffTag(node, 0);
            SetMakerNoteDescription(node);
            if (node.GetAttribute(QByteArrayLiteral("Id")).toUInt() == 0xFF00) {
                // The entry's value is the offset of a nested directory, and the entry itself is
                // not stored. The position after it is kept so that the loop goes on with the next
                // entry.
                const unsigned long long here = Position();
                ReadCameraInfo(maker, node.GetUIntValue(0));
                Seek(here);
            } else {
                chargeWalk(entries.AddDataNode(node));
            }
        }
    } catch (const FileFormatError&) {
        // A damaged note keeps what was read.
    }
}

void KdcFileStruct::ReadCameraInfo(PContainerNode makerNote, unsigned int offset)
{
    const unsigned long long back = Position();
    const unsigned short order = GetByteOrder();
    ScopeExit restore([&] {
        SetByteOrder(order);
        Seek(back);
    });
    // Errors are caught here so that a damaged nested directory does not end the entry loop of
    // ReadMakerNote.
    try {
        if (!Seek(offset))
            return;
        // No byte-order mark is looked for: the count is read in the order that ReadMakerNote has
        // set.
        const unsigned short count = ReadWord();
        if (count == 0)
            return;
        PContainerNode info = AttachedContainer(makerNote, QByteArrayLiteral("CameraInfo"));
        for (unsigned int e = 0; e < count; ++e) {
            PDataNode node(new DataNode);
            GetTiffTag(node, 0);
            SetCameraInfoDescription(node);
            info.AddNode(node);
        }
    } catch (const FileFormatError&) {
        // A damaged directory keeps what was read.
    }
}

} // namespace Tavno::Document::FileFormat
