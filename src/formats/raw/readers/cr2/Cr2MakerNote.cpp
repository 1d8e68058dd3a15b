// The Canon maker note: its directory, the records taken apart and the entries' names.
#include "formats/raw/readers/cr2/Cr2FileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/raw/RawMetaNodes.h"
#include "formats/tags/ContainerIndex.h"

#include <utility>

namespace Tavno::Document::FileFormat {

namespace {

// The names become node names in the tree, so changing one changes what a lookup must ask for.
// 0x00A9 and 0x4001 share a name and are told apart by their Id attribute. Tags that ReadMakerNote
// takes apart itself, such as 0x00E0, end up in containers named there and not through this table.
const std::pair<unsigned short, const char*> kCanonNames[] = {
    {0x0001, "CameraSettings"},
    {0x0002, "FocalLength"},
    {0x0003, "FlashInfo"},
    {0x0004, "ShotInfo"},
    {0x0005, "Panorama"},
    {0x0006, "ImageType"},
    {0x0007, "FirmwareVersion"},
    {0x0008, "FileNumber"},
    {0x0009, "OwnerName"},
    {0x000C, "SerialNumber"},
    {0x000D, "CameraInfo"},
    {0x000E, "FileLength"},
    {0x000F, "CustomFunctions"},
    {0x0010, "ModelID"},
    {0x0012, "CanonAFInfo"},
    {0x0013, "ThumbnailImageValidArea"},
    {0x0015, "SerialNumberFormat"},
    {0x001A, "SuperMacro"},
    {0x001C, "DateStampMode"},
    {0x001D, "MyColors"},
    {0x001E, "FirmwareRevision"},
    {0x0023, "Categories"},
    {0x0024, "FaceDetect1"},
    {0x0025, "FaceDetect2"},
    {0x0026, "CanonAFInfo2"},
    {0x0028, "ImageUniqueID"},
    {0x0029, "CameraWhiteBalance"},
    {0x0081, "RawDataOffset"},
    {0x0083, "OriginalDecisionDataOffset"},
    {0x0090, "CustomFunctions1D"},
    {0x0091, "PersonalFunctions"},
    {0x0092, "PersonalFunctionValues"},
    {0x0093, "CanonFileInfo"},
    {0x0094, "AFPointsInFocus1D"},
    {0x0095, "LensModel"},
    {0x0096, "SerialInfo"},
    {0x0097, "DustRemovalData"},
    {0x0099, "CustomFunctions2"},
    {0x00A0, "ProccessingInfo"},
    {0x00A1, "ToneCurveTable"},
    {0x00A2, "SharpnessTable"},
    {0x00A3, "SharpnessFreqTable"},
    {0x00A4, "WhiteBalanceTable"},
    {0x00A9, "ColorBalance"},
    {0x00AA, "MeasuredColor"},
    {0x00AE, "ColorTemperature"},
    {0x00B0, "CanonFlags"},
    {0x00B1, "ModifiedInfo"},
    {0x00B2, "ToneCurveMatching"},
    {0x00B3, "WhiteBalanceMatching"},
    {0x00B4, "ColorSpace"},
    {0x00B6, "PreviewImageInfo"},
    {0x00D0, "VRDOffset"},
    {0x00E0, "SensorInfo"},
    {0x1810, "ImageInfo"},
    {0x4001, "ColorBalance"},
    {0x4003, "ColorInfo"},
};

// Element i of an entry read one value per element; 0 past its end.
unsigned int element(const PDataNode& node, int i)
{
    return i < node->values.size() ? node.GetUIntValue(i) : 0u;
}

PDataNode derived(const char* name, unsigned int value)
{
    return PDataNode(QByteArray(name), QVariant(value));
}

// The entry's bytes when it was read as a byte string; other field types give none.
QByteArray entryBytes(const PDataNode& node)
{
    if (node->values.size() != 1 || node->values[0].type() != QVariant::ByteArray)
        return {};
    return node.GetByteArrayValue(0);
}

// Gives the position of the orientation byte inside the camera information record, which differs
// between models. With -1 no CameraOrientation node is made, and GetImageInfo stays with the
// orientation of IFD0.
int orientationIndex(unsigned int model, const PDataNode& firmware)
{
    switch (model) {
    case 0x80000169u:
    case 0x80000176u:
    case 0x80000190u:
    case 0x80000254u:
        return 48;
    case 0x80000213u:
        return 39;
    case 0x80000218u:
    case 0x80000252u:
    case 0x80000261u:
        return 49;
    // This model's record layout changed with its firmware, so the version text decides. Its dots
    // are removed and the last word is read as a number: a text ending in "2.0.3" gives 203 and
    // position 53, one ending in "3.7.5" gives 375 and position 49. A last word that is not a
    // number counts as 0 and gives 53; without a firmware entry the position is unknown.
    case 0x80000250u: {
        if (firmware.IsEmpty())
            return -1;
        QByteArray text = firmware.GetValue(0).toByteArray();
        const int nul = text.indexOf('\0');
        // Bytes after the terminating zero would otherwise become part of the last word and spoil
        // the number.
        if (nul >= 0)
            text.truncate(nul);
        text.replace(".", "");
        const QList<QByteArray> words = text.split(' ');
        bool ok = false;
        const unsigned int number = words.isEmpty() ? 0u : words.last().toUInt(&ok);
        return (ok ? number : 0u) >= 375u ? 49 : 53;
    }
    case 0x80000270u:
    case 0x80000281u:
        return 53;
    case 0x80000287u:
        return 54;
    case 0x80000286u:
    case 0x80000288u:
        return 56;
    case 0x80000302u:
        return 131;
    default:
        return -1;
    }
}

} // namespace

// Needs the Id attribute to be set already. An unlisted tag keeps its number in decimal, so 0x4002
// is named "Unknown (16386)".
void Cr2FileStruct::SetMakerNoteDescription(PDataNode node)
{
    const unsigned int id = node.GetAttribute(QByteArrayLiteral("Id")).toUInt();
    for (const auto& [tag, name] : kCanonNames)
        if (tag == id) {
            node->name = QByteArray(name);
            return;
        }
    node->name = "Unknown (" + QByteArray::number(id) + ")";
}

// Walks the note's directory once. Most entries go into the tree as they are, some records are
// reduced to the values used later, and two byte strings are regrouped into numbers. The length
// argument is not used; the entry count alone sets how far the walk goes.
void Cr2FileStruct::ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int)
{
    // The caller is in the middle of its own directory, so the position is restored at the end,
    // also after a format error.
    const unsigned long long back = Position();
    PDataNode firmware;
    PDataNode cameraInfo;
    unsigned int model = 0;
    try {
        Seek(offset);
        const unsigned short count = ReadWord();
        // An empty directory adds no MakerNote container, and GetImageInfo returns false when it
        // finds none.
        if (count != 0) {
            PContainerNode maker = AttachedContainer(AttachedContainer(root, QByteArrayLiteral("TMP")), QByteArrayLiteral("MakerNote"));
            // Found by name as they are added: a note of many entries costs in proportion to its length.
            ContainerIndex entries(maker);
            // 0x4949 is "II", little-endian. The flag is needed for entries kept as byte strings,
            // whose bytes are still in file order.
            const bool big = GetByteOrder() != 0x4949;
            for (unsigned int e = 0; e < count; ++e) {
                PDataNode node(new DataNode);
                GetTiffTag(node, 0);
                SetMakerNoteDescription(node);
                switch (node.GetAttribute(QByteArrayLiteral("Id")).toUInt()) {
                case 0x0001:
                    // Only element 22 of the record is kept; a shorter record gives 0.
                    AttachedContainer(maker, QByteArrayLiteral("CameraSettings")).AddNode(derived("LensType", element(node, 22)));
                    break;
                case 0x0004: {
                    PContainerNode shot = AttachedContainer(maker, QByteArrayLiteral("ShotInfo"));
                    shot.AddNode(derived("WhiteBalance", element(node, 7)));
                    shot.AddNode(derived("AutoRotate", element(node, 27)));
                    break;
                }
                case 0x0007:
                    // Kept for orientationIndex as well as stored, since the orientation can be
                    // looked up only when the walk is over.
                    firmware = node;
                    chargeWalk(entries.AddDataNode(node));
                    break;
                case 0x000D:
                    // Held back rather than stored: its layout depends on the model, whose tag
                    // 0x0010 is higher and comes later in a directory sorted by tag.
                    cameraInfo = node;
                    break;
                case 0x0010:
                    model = element(node, 0);
                    chargeWalk(entries.AddDataNode(node));
                    break;
                // The bytes are regrouped into 32-bit numbers in the file's byte order: 01 02 00
                // 00 is 513 in an "II" file and 16908288 in an "MM" file. Ten bytes give two
                // numbers and the last two bytes are dropped; an entry that is not a byte string
                // gives a node without values.
                case 0x0029: {
                    const QByteArray b = entryBytes(node);
                    const int w = b.size() / 4;
                    PDataNode rebuilt(new DataNode);
                    rebuilt->name = node->name;
                    // The attributes describe the rebuilt node, not the entry as stored: 41 is tag
                    // 0x0029, type 4 is TIFF's 32-bit LONG, and the length counts numbers instead
                    // of bytes.
                    rebuilt.SetAttribute(QByteArrayLiteral("Id"), 41);
                    rebuilt.SetAttribute(QByteArrayLiteral("Type"), 4);
                    rebuilt.SetAttribute(QByteArrayLiteral("Length"), w);
                    for (int i = 0; i < w; ++i) {
                        const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + 4 * i;
                        const unsigned int v = big ? (unsigned(p[0]) << 24 | unsigned(p[1]) << 16 | unsigned(p[2]) << 8 | p[3])
                                                   : (unsigned(p[3]) << 24 | unsigned(p[2]) << 16 | unsigned(p[1]) << 8 | p[0]);
                        rebuilt.AddValue(QVariant(v));
                    }
                    chargeWalk(entries.AddDataNode(rebuilt));
                    break;
                }
                case 0x00E0: {
                    PContainerNode sensor = AttachedContainer(maker, QByteArrayLiteral("SensorInfo"));
                    // Pairs of element index and node name. All ten nodes are made even from a
                    // short record, with 0 for what is missing, so a reader of the tree has to
                    // test the value and not just whether the node exists; GetImageInfo returns
                    // false for a width or height of 0.
                    static const std::pair<int, const char*> kSensor[] = {
                        {1, "SensorWidth"},          {2, "SensorHeight"},          {5, "SensorLeftBorder"},
                        {6, "SensorTopBorder"},      {7, "SensorRightBorder"},     {8, "SensorBottomBorder"},
                        {9, "BlackMaskLeftBorder"},  {10, "BlackMaskTopBorder"},   {11, "BlackMaskRightBorder"},
                        {12, "BlackMaskBottomBorder"}};
                    for (const auto& [i, name] : kSensor)
                        sensor.AddNode(derived(name, element(node, i)));
                    break;
                }
                case 0x4001:
                    // The entry is rebuilt only when it came as one byte string; in other forms
                    // its values are already separate and it is stored as it is. Pairs of bytes
                    // become 16-bit numbers, so 34 12 is 4660 in an "II" file, and an odd last
                    // byte is dropped.
                    if (node->values.size() == 1 && node->values[0].type() == QVariant::ByteArray) {
                        const QByteArray b = node.GetByteArrayValue(0);
                        const int h = b.size() / 2;
                        PDataNode rebuilt(new DataNode);
                        rebuilt->name = node->name;
                        rebuilt.SetAttribute(QByteArrayLiteral("Id"), 16385);
                        rebuilt.SetAttribute(QByteArrayLiteral("Type"), 3);
                        rebuilt.SetAttribute(QByteArrayLiteral("Length"), h);
                        for (int i = 0; i < h; ++i) {
                            const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + 2 * i;
                            rebuilt.AddValue(QVariant(int(big ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]))));
                        }
                        chargeWalk(entries.AddDataNode(rebuilt));
                    } else {
                        chargeWalk(entries.AddDataNode(node));
                    }
                    break;
                default:
                    chargeWalk(entries.AddDataNode(node));
                    break;
                }
            }
            // Waits until the walk is over, when model, firmware and record have all been seen in
            // whatever order they came. A format error during the walk skips this step, leaving
            // the tree without a camera orientation.
            if (model != 0 && !cameraInfo.IsEmpty()) {
                const QByteArray bytes = entryBytes(cameraInfo);
                PContainerNode info = AttachedContainer(maker, QByteArrayLiteral("CameraInfo"));
                const int index = orientationIndex(model, firmware);
                if (index >= 0) {
                    // The byte is read as signed and then widened, so 0xFF becomes 4294967295,
                    // which GetImageInfo ignores. A record too short for the index gives 0, which
                    // GetImageInfo takes as upright.
                    const unsigned int value =
                        bytes.size() > index ? unsigned(int(static_cast<signed char>(bytes[index]))) : 0u;
                    info.AddNode(derived("CameraOrientation", value));
                }
            }
        }
    } catch (const FileFormatError&) {
        // A damaged maker note keeps the entries read before the fault.
    }
    // Reached on the normal path and after a caught format error alike, so the caller's directory
    // walk goes on where it stopped.
    Seek(back);
}

} // namespace Tavno::Document::FileFormat
