// The Olympus reader: construction, the metadata step, the maker note and its names.
#include "formats/raw/readers/orf/OrfFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/raw/RawMetaNodes.h"
#include "formats/raw/StreamState.h"
#include "formats/tags/ContainerIndex.h"

#include <QIODevice>

#include <cstring>
#include <utility>

namespace Tavno::Document::FileFormat {

namespace {

// Turns the directories of an Olympus raw file into a tree of named tags, and that tree into the
// numbers that decoding and colour development need. ReadMetaData leads: the base class walk fills
// the tree, with the maker note under TMP/MakerNote, and the values are then looked up by name.
// Names given to the tags are therefore the link between the two steps, and a changed name
// silently loses its value. The results stay in members (strips, borders, levels, codec flags), so
// ReadMetaData has to run before a codec is chosen or a row is read.
const std::pair<unsigned short, const char*> kMakerNames[] = {
#include "formats/raw/readers/orf/OrfMakerNames.inc"
};

bool present(const PDataNode& node)
{
    return !node.IsEmpty();
}

PDataNode nodeOf(const PContainerNode& c, const char* name)
{
    return c.GetDataNode(QByteArray(name));
}

// The bytes of a node that holds either one byte array or one number per byte.
QByteArray bytesOf(const PDataNode& node)
{
    // A single byte array is taken whole. Otherwise the numbers 0, 2 and 16 become three bytes,
    // each cut to its low 8 bits.
    if (node->values.size() == 1 && node->values[0].type() == QVariant::ByteArray)
        return node.GetByteArrayValue(0);
    QByteArray bytes;
    for (int i = 0; i < node->values.size(); ++i)
        bytes.append(char(node.GetIntValue(i)));
    return bytes;
}

// Every value of a black-level node, each cut to 16 bits.
std::vector<unsigned short> levelsOf(const PDataNode& node)
{
    std::vector<unsigned short> levels;
    for (int i = 0; i < node->values.size(); ++i)
        levels.push_back(static_cast<unsigned short>(node.GetUIntValue(i)));
    return levels;
}

// 2^bits - 1 in 16 bits; the shift count is taken modulo 32.
unsigned short fullScale(unsigned int bits)
{
    // 12 bits give 4096 - 1 = 4095 and 16 bits give 65535. The mask keeps the shift defined for a
    // depth taken from the file: 32 acts as 0 and gives 0.
    return static_cast<unsigned short>((1u << (bits & 31u)) - 1u);
}

} // namespace

OrfFileStruct::OrfFileStruct(QIODevice* device) : TagsFileStruct(device, 0x4949), CameraSensor()
{
    RequireTiffByteOrder(*this, device, "Can not create OrfFileStruct!");
}

OrfFileStruct::~OrfFileStruct() = default;

void OrfFileStruct::SetMakerNoteDescription(PDataNode node)
{
    const unsigned int id = node.GetAttribute(QByteArrayLiteral("Id")).toUInt();
    // The first row with the id wins, so the order of the table matters if an id stands in it
    // twice.
    for (const auto& [tag, name] : kMakerNames)
        if (tag == id) {
            node->name = QByteArray(name);
            return;
        }
    // The number is decimal: an id of 0x1234 without a row is named "Unknown (4660)".
    node->name = "Unknown (" + QByteArray::number(id) + ")";
}

void OrfFileStruct::ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int)
{
    const auto setOrder = [this](unsigned short o) { SetByteOrder(o); };
    // The note may switch the byte order for itself. The guard stands outside the try block, so it
    // spans the early returns and the exception path alike.
    StreamState<decltype(setOrder)> restore(*this, setOrder);
    try {
        unsigned char head[8] = {};
        unsigned long long pos = offset;
        const long long got = ReadBuffer(head, 8, pos);
        // A short read is accepted as long as the five compared bytes arrived; anything else is
        // not an Olympus note and adds nothing to the tree.
        if (got < 5 || std::memcmp(head, "OLYMP", 5) != 0)
            return;
        if (!Seek((unsigned long long)offset + 8u))
            return;
        // The two headers differ in where the entries start and what value offsets count from. For
        // a note at 1000, "OLYMP" has its entry count at 1008 and offsets that count from 0;
        // "OLYMPUS" has a byte-order mark at 1008, a skipped word, the count at 1012 and offsets
        // that count from 1000.
        int base = 0;
        if (got >= 7 && std::memcmp(head, "OLYMPUS", 7) == 0) {
            // Any mark but "II" reads big-endian.
            SetByteOrder(ReadWord() == 0x4949 ? 0x4949 : 0x4D4D);
            ReadWord();
            base = int(offset);
            // Outlives the note: ReadMetaData uses it for the white level, SetCodec to pick
            // Olympus coding, and ReadScanline to skip the prefix of a strip.
            NewMakerNoteHeader = true;
        }
        const unsigned short count = ReadWord();
        if (count == 0)
            return;
        PContainerNode maker = AttachedContainer(AttachedContainer(root, QByteArrayLiteral("TMP")), QByteArrayLiteral("MakerNote"));
        // Found by name as they are added: a note of many entries costs in proportion to its length.
        ContainerIndex entries(maker);
        for (unsigned int e = 0; e < count; ++e) {
            PDataNode node(new DataNode);
            GetTiffTag(node, base);
            SetMakerNoteDescription(node);
            // A sub-directory entry is not kept as a value; its Offset leads to the directory
            // itself. The base goes along because the values in there count from the same point as
            // those of the note. Each reader must come back to the current position, or the next
            // turn of the loop would read its entry from the wrong place.
            const unsigned int at = node.GetAttribute(QByteArrayLiteral("Offset")).toUInt();
            switch (node.GetAttribute(QByteArrayLiteral("Id")).toUInt()) {
            case 0x2010:
                ReadEquipmentTags(maker, at, base);
                break;
            case 0x2020:
                ReadCameraSettingsTags(maker, at, base);
                break;
            case 0x2030:
                ReadRawDevelopmentTags(maker, at, base);
                break;
            case 0x2031:
                ReadRawDevelopment2Tags(maker, at, base);
                break;
            case 0x2040:
                ReadImageProcessingTags(maker, at, base);
                break;
            case 0x2050:
                ReadFocusInfoTags(maker, at, base);
                break;
            case 0x3000:
                ReadRawInfoTags(maker, at, base);
                break;
            default:
                chargeWalk(entries.AddDataNode(node));
                break;
            }
        }
    } catch (const FileFormatError&) {
        // A damaged note keeps the entries read before the fault.
    }
}

void OrfFileStruct::ReadSubDirectory(PContainerNode parent, unsigned int offset, int base, const char* name,
                                     void (*describe)(PDataNode))
{
    // The caller is in the middle of its own entry list. The seek back stands after the try block,
    // so the list goes on at the right entry even when this directory breaks off.
    const unsigned long long back = Position();
    try {
        if (Seek(offset)) {
            const unsigned short count = ReadWord();
            // The container is created only for a directory with entries, so its absence tells
            // ReadMetaData to look elsewhere.
            if (count != 0) {
                PContainerNode c = AttachedContainer(parent, QByteArray(name));
                for (unsigned int e = 0; e < count; ++e) {
                    PDataNode node(new DataNode);
                    GetTiffTag(node, base);
                    describe(node);
                    c.AddNode(node);
                }
            }
        }
    } catch (const FileFormatError&) {
        // A damaged sub-directory keeps what was read; the rest of the note goes on.
    }
    Seek(back);
}

bool OrfFileStruct::ReadMetaData(PContainerNode root)
{
    // The walk has to finish first, since everything below reads from the tree it builds.
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    // Starting values for tags that may be missing: without BitsPerSample the file counts as
    // 12-bit, and without Orientation it stays upright.
    ColorCount = 3;
    Orientation = 1;
    BitsPerSample = 12;
    MosaicType = 5;
    CFARepeatPatternDIM[0] = CFARepeatPatternDIM[1] = 2;

    const PContainerNode ifd0 = root.FindContainer(QByteArrayLiteral("/TMP/IFD0"));
    if (ifd0.IsEmpty())
        return false;
    const auto entry = [&ifd0](const char* name) { return nodeOf(ifd0, name); };
    if (present(entry("PhotometricInterpretation")))
        Photometric = entry("PhotometricInterpretation").GetUIntValue(0);
    if (present(entry("Orientation")))
        Orientation = static_cast<unsigned short>(entry("Orientation").GetUIntValue(0));
    if (present(entry("Make")))
        Make = entry("Make").GetStringValue(0).section(QChar(0), 0, 0).trimmed();
    if (present(entry("Model"))) {
        // Text after the first zero character and blanks at the ends are cut before the key is
        // computed. A single trailing blank would change the CRC and miss the border cases further
        // down.
        Model = entry("Model").GetStringValue(0).section(QChar(0), 0, 0).trimmed();
        ModelIsXZ = Model.toLatin1().startsWith("XZ");
        ModelKey = Latin1Crc32(Model);
    }
    if (present(entry("ImageWidth")))
        RawWidth = entry("ImageWidth").GetUIntValue(0);
    // An odd height is rounded up so that rows pair into whole 2 x 2 cells: 3023 becomes 3024, and
    // 3024 stays.
    if (present(entry("ImageLength")))
        RawHeight = (entry("ImageLength").GetUIntValue(0) + 1u) & ~1u;
    // Without the tag the whole frame counts as one strip.
    RowsPerStrip = present(entry("RowsPerStrip")) ? entry("RowsPerStrip").GetUIntValue(0) : RawHeight;
    // The valid depth is narrowed step by step and the last source found wins: 12, then
    // BitsPerSample, then ValidBits of the maker note, then the depth from one of its
    // sub-directories.
    unsigned int validBits = 12;
    if (present(entry("BitsPerSample"))) {
        BitsPerSample = entry("BitsPerSample").GetUIntValue(0);
        validBits = BitsPerSample;
    }
    const PDataNode strips = entry("StripOffsets");
    if (present(strips)) {
        StripOffsets.clear();
        for (int i = 0; i < strips->values.size(); ++i)
            StripOffsets.push_back(strips.GetUIntValue(i));
        const PDataNode counts = entry("StripByteCounts");
        if (StripOffsets.size() == 1) {
            // Packed data stores 10 samples in 16 bytes, that is 15 bytes of 12-bit samples and
            // one filler. A frame of 4000 x 3000 then takes 19,200,000 bytes, and both sides of
            // the test come to 96,000,000.
            PackedRawData = counts.GetUIntValue(0) * 5u == RawHeight * RawWidth * 8u;
        } else if (present(counts)) {
            // The deficit scan divides by both: a file that makes either 0 cannot be measured.
            const unsigned int bytesPerRow = RowsPerStrip == 0 ? 0 : counts.GetUIntValue(0) / RowsPerStrip;
            if (bytesPerRow == 0)
                ThrowFormatError("Damaged file!");
            // Finds the first strip that holds fewer rows than the others. With 8 rows a strip and
            // a first strip of 16000 bytes, a row takes 2000; a later strip of 12000 bytes then
            // has 6 rows and a deficit of 2. The two-field readers use it to get from the first
            // field to the second.
            for (int i = 0; i < counts->values.size(); ++i) {
                const unsigned int rows = counts.GetUIntValue(i) / bytesPerRow;
                if (rows < RowsPerStrip) {
                    StripRowDeficit = RowsPerStrip - rows;
                    break;
                }
            }
        }
    }
    if (present(entry("ResolutionUnit")))
        ResolutionUnit = entry("ResolutionUnit").GetUIntValue(0);
    if (present(entry("XResolution")))
        XResolution = entry("XResolution").GetDoubleValue(0);
    if (present(entry("YResolution")))
        YResolution = entry("YResolution").GetDoubleValue(0);

    const PContainerNode exif = root.GetSubContainer(QByteArrayLiteral("EXIF"));
    if (!exif.IsEmpty()) {
        const PDataNode cfa = nodeOf(exif, "CFAPattern");
        if (present(cfa)) {
            const QByteArray codes = bytesOf(cfa);
            // Four bytes of repeat sizes and four colour codes are needed; a shorter value leaves
            // CFAPattern as it was.
            if (codes.size() >= 8) {
                // The 2 x 2 codes after the two repeat sizes, repeated down the 8 pattern rows.
                QByteArray pattern(16, '\0');
                for (int i = 0; i < 16; ++i)
                    pattern[i] = char(CfaRgb(static_cast<unsigned char>(codes[4 + (i & 3)])));
                CFAPattern = pattern;
            }
        }
        ReadExifShot(exif, *this);
    }

    unsigned int red = 0, blue = 0;
    const PContainerNode maker = root.FindContainer(QByteArrayLiteral("/TMP/MakerNote"));
    if (!maker.IsEmpty()) {
        if (present(nodeOf(maker, "ValidBits")))
            validBits = nodeOf(maker, "ValidBits").GetUIntValue(0);
        const PContainerNode processing = maker.GetSubContainer(QByteArrayLiteral("ImageProcessingTags"));
        const PContainerNode info = maker.GetSubContainer(QByteArrayLiteral("RawInfoTags"));
        // Takes balance, depth and black levels from one directory. Whatever is missing there
        // keeps the value found before.
        const auto levelsFrom = [&](const PContainerNode& dir, const char* levels, const char* bits) {
            const PDataNode rb = nodeOf(dir, levels);
            if (present(rb)) {
                red = rb.GetUIntValue(0);
                blue = rb.GetUIntValue(1);
            }
            if (present(nodeOf(dir, bits)))
                validBits = nodeOf(dir, bits).GetUIntValue(0);
            if (present(nodeOf(dir, "BlackLevel2")))
                BlackLevel = levelsOf(nodeOf(dir, "BlackLevel2"));
        };
        // RawInfoTags counts only when there is no ImageProcessingTags container at all, not when
        // that container merely lacks an entry.
        if (!processing.IsEmpty())
            levelsFrom(processing, "WB_RBLevels", "ValidBits");
        else if (!info.IsEmpty())
            levelsFrom(info, "WB_RBLevelsUsed", "ValidPixelDepth");
        // The note's own black level is a fallback and does not replace one found in a
        // sub-directory.
        if (BlackLevel.empty() && present(nodeOf(maker, "BlackLevel")))
            BlackLevel = levelsOf(nodeOf(maker, "BlackLevel"));
        if (red == 0 || blue == 0) {
            if (present(nodeOf(maker, "RedBalance")))
                red = nodeOf(maker, "RedBalance").GetUIntValue(0);
            if (present(nodeOf(maker, "BlueBalance")))
                blue = nodeOf(maker, "BlueBalance").GetUIntValue(0);
        }
        // A level of 256 stands for a gain of 1.0, so 448 gives 1.75. Both gains are set together
        // or not at all; with one of them still 0, WhiteBalance keeps its former values.
        if (red != 0 && blue != 0) {
            WhiteBalance[0] = float(red) / 256.0f;
            WhiteBalance[2] = float(blue) / 256.0f;
        }
        const PContainerNode equipment = maker.GetSubContainer(QByteArrayLiteral("EquipmentTags"));
        const PDataNode lens = equipment.IsEmpty() ? PDataNode() : nodeOf(equipment, "LensType");
        if (present(lens) && !lens->values.isEmpty()) {
            const QByteArray code = bytesOf(lens);
            // Bytes beyond the end of a short code read as 0. Byte 1 is not part of the lookup.
            const auto at = [&code](int i) { return i < code.size() ? static_cast<unsigned char>(code[i]) : 0u; };
            LensInfo = GetLensType(static_cast<unsigned char>(at(0)), static_cast<unsigned char>(at(2)),
                                   static_cast<unsigned char>(at(3)));
        }
    }

    // The full range is only the first guess. 16-bit storage under the "OLYMPUS" header or in
    // packed form carries fewer real bits, so 12 valid bits lower the level from 65535 to 4095.
    WhiteLevel = fullScale(BitsPerSample);
    if (BitsPerSample == 16) {
        if (NewMakerNoteHeader || PackedRawData)
            WhiteLevel = fullScale(validBits);
    } else {
        // Olympus coding is taken only for a stored depth of 16. If the flag stayed set,
        // ReadScanline would skip 7 bytes of real samples at the start of every 12-bit strip.
        NewMakerNoteHeader = false;
        if (PackedRawData || BitsPerSample == 12)
            WhiteLevel = fullScale(validBits);
    }

    // Some models have columns on the right that are not part of the picture. They are known by
    // the CRC of the trimmed model name.
    switch (ModelKey) {
    case 0x65C77944u:
        RightBorder = 4;
        break;
    case 0x7CDC4805u:
    case 0x8BC91868u:
    case 0xB8709EE2u:
        RightBorder = 24;
        break;
    default:
        break;
    }
    // The borders are 0 here, so the shift only copies; a missing pattern is left for the
    // readers to refuse, so that the facts and the metadata stay readable.
    if (!CFAPattern.isEmpty())
        MovingMosaic();
    Temperature1 = 2850.0;
    Temperature2 = 6500.0;
    // The neutral is the reciprocal of the gains: a red gain of 1.75 gives about 0.571.
    AsShotNeutral.assign(ColorCount, 1.0);
    for (unsigned int i = 0; i < ColorCount; ++i)
        AsShotNeutral[i] = 1.0 / double(WhiteBalance[i]);
    // Replaces a border chosen by model, so it has to stay behind the switch.
    if (PackedRawData)
        RightBorder = 20;
    // A strip counter that is already full makes the first ReadScanline open strip 0.
    // LoadThumbnail sets the same state to start over.
    StripIndex = 0;
    RowsInStrip = RowsPerStrip;
    // A margin wider than the frame would wrap the width into a huge plane.
    if ((unsigned long long)LeftBorder + RightBorder > RawWidth ||
        (unsigned long long)TopBorder + BottomBorder > RawHeight)
        ThrowFormatError("Damaged file!");
    // Margins as large as the frame pass the test above and give a size of 0 here, which
    // CheckFrame and GetImageInfo turn down.
    OutputHeight = RawHeight - TopBorder - BottomBorder;
    OutputWidth = RawWidth - LeftBorder - RightBorder;
    return true;
}

} // namespace Tavno::Document::FileFormat
