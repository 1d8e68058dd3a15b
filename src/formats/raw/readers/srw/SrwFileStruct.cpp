// The Samsung reader: construction, the metadata step, the maker note and its names.
#include "formats/raw/readers/srw/SrwFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/raw/RawMetaNodes.h"
#include "formats/raw/RawMosaicRows.h"
#include "formats/tags/ContainerIndex.h"

#include <algorithm>
#include <utility>

namespace Tavno::Document::FileFormat {

namespace {

bool present(const PDataNode& node)
{
    return !node.IsEmpty();
}

// ReadMetaData looks entries up by these texts (WB_RGGBLevelsUncorrected, WB_RGGBLevelsBlack,
// LensType), so renaming one here without changing the lookup there silently drops the white
// balance or the lens.
const std::pair<unsigned short, const char*> kMakerNames[] = {
    {0x0001, "MakerNoteVersion"},
    {0x0043, "CameraTemperature"},
    {0xA001, "FirmwareName"},
    {0xA003, "LensType"},
    {0xA004, "LensFirmware"},
    {0xA010, "SensorAreas"},
    {0xA011, "ColorSpace"},
    {0xA012, "SmartRange"},
    {0xA013, "ExposureCompensation"},
    {0xA014, "ISO"},
    {0xA018, "ExposureTime"},
    {0xA019, "FNumber"},
    {0xA01A, "FocalLengthIn35mmFormat"},
    {0xA020, "EncryptionKey"},
    {0xA021, "WB_RGGBLevelsUncorrected"},
    {0xA022, "WB_RGGBLevelsAuto"},
    {0xA023, "WB_RGGBLevelsIlluminator1"},
    {0xA024, "WB_RGGBLevelsIlluminator2"},
    {0xA028, "WB_RGGBLevelsBlack"},
    {0xA030, "ColorMatrix"},
    {0xA031, "ColorMatrixSRGB"},
    {0xA032, "ColorMatrixAdobeRGB"},
    {0xA040, "ToneCurve1"},
    {0xA041, "ToneCurve2"},
    {0xA042, "ToneCurve3"},
    {0xA043, "ToneCurve4"},
};

// Per-model geometry; a zero leaves the field at 0 (the format has no border tags).
struct ModelValues {
    // CRC-32 values compared with ModelKey. Slots a row leaves out are 0, which is why the
    // matching loop skips zero keys.
    unsigned int keys[4];
    unsigned int left, right, top, bottom;
    unsigned int compression; // 0: as the file says
    unsigned short whiteLevel; // 0: from BitsPerSample
};

// The camera whose raw width decides between two geometries.
constexpr unsigned int kTwoGeometries = 0xAAAC415Fu;

// A match replaces the four borders together, zeros included. A row with borders 46, 58, 2, 56
// takes 104 columns off the width; its top border of 2 is raised to 4 later in ReadMetaData, so 60
// rows go.
const ModelValues kModels[] = {
    {{0x867964A6u, 0xEA92DA86u, 0xF0EA6BEEu}, 0, 10, 0, 18, 0, 0},
    {{0x0B259D50u}, 0, 0, 0, 18, 0, 0},
    {{0x9DEEB8CFu}, 0, 107, 4, 18, 0, 0},
    {{0xAFA38892u, 0xD8A4B804u, 0xF36EBF80u}, 8, 8, 4, 0, 0, 0},
    {{0xB399FA35u}, 92, 28, 36, 20, 0, 0},
    {{0xE8333098u, 0xF389EBC7u}, 46, 58, 2, 56, 32771, 0},
    {{0xF12801D9u}, 46, 58, 2, 56, 32769, 4095},
    {{0x199032BEu}, 46, 58, 2, 24, 32771, 0},
    {{0x05AC4120u}, 0, 56, 14, 24, 0, 4095},
};

// The same number selects SamsungCodec in SetCodec and ReadImage2 in SrwReader, so the three
// places must change together.
constexpr unsigned int kRowPairs = 32768;

} // namespace

SrwFileStruct::SrwFileStruct(QIODevice* device) : TagsFileStruct(device, 0x4949), CameraSensor()
{
    RequireTiffByteOrder(*this, device, "Can not create SrwFileStruct!");
}

SrwFileStruct::~SrwFileStruct() = default;

QByteArray SrwFileStruct::MakerTagName(unsigned int id)
{
    for (const auto& [tag, name] : kMakerNames)
        if (tag == id)
            return QByteArray(name);
    // The id is written in decimal: tag 0xA002 becomes "Unknown (40962)".
    return "Unknown (" + QByteArray::number(id) + ")";
}

void SrwFileStruct::SetMakerNoteDescription(PDataNode node)
{
    node->name = MakerTagName(node.GetAttribute(QByteArrayLiteral("Id")).toUInt());
}

void SrwFileStruct::ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int)
{
    // The directory walk that calls this goes on from its own place in the file, so the position
    // is kept here and put back at the end, also after a format error.
    const unsigned long long back = Position();
    try {
        // Checked first: a buffer refuses a seek past its end only after warning about it.
        if (offset < Size() && Seek(offset)) {
            const unsigned short count = ReadWord();
            if (count != 0) {
                // Created after the count is known to be non-zero, so an empty note leaves no
                // MakerNote container and ReadMetaData skips its white balance and lens steps.
                PContainerNode maker =
                    AttachedContainer(AttachedContainer(root, QByteArrayLiteral("TMP")), QByteArrayLiteral("MakerNote"));
                // Found by name as they are added: a note of many entries costs in proportion to its length.
                ContainerIndex entries(maker);
                for (unsigned int e = 0; e < count; ++e) {
                    PDataNode node(new DataNode);
                    GetTiffTag(node, int(offset));
                    // The name has to be set before the node goes into the index, which finds
                    // entries by name.
                    SetMakerNoteDescription(node);
                    chargeWalk(entries.AddDataNode(node));
                }
            }
        }
    } catch (const FileFormatError&) {
        // A damaged maker note keeps the entries read before the fault.
    }
    Seek(back);
}

bool SrwFileStruct::ReadMetaData(PContainerNode root)
{
    // The base walk fills the tree that the rest of this method reads back, so nothing below can
    // run before it.
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    // Starting values for files that lack the tags; BitsPerSample is replaced below when the raw
    // directory has its own.
    ColorCount = 3;
    Orientation = 1;
    BitsPerSample = 12;
    MosaicType = 5;
    CFARepeatPatternDIM[0] = CFARepeatPatternDIM[1] = 2;

    const PContainerNode ifd0 = root.FindContainer(QByteArrayLiteral("/TMP/IFD0"));
    if (ifd0.IsEmpty())
        return false;
    auto node = [](const PContainerNode& c, const char* name) { return c.GetDataNode(QByteArray(name)); };

    ReadCameraIdentity(ifd0, *this);
    if (present(node(ifd0, "ResolutionUnit")))
        ResolutionUnit = node(ifd0, "ResolutionUnit").GetUIntValue(0);
    if (present(node(ifd0, "XResolution")))
        XResolution = node(ifd0, "XResolution").GetDoubleValue(0);
    if (present(node(ifd0, "YResolution")))
        YResolution = node(ifd0, "YResolution").GetDoubleValue(0);

    const PContainerNode raw = ifd0.GetSubContainer(QByteArrayLiteral("SubIFD1"));
    if (!raw.IsEmpty()) {
        if (present(node(raw, "ImageWidth")))
            RawWidth = node(raw, "ImageWidth").GetUIntValue(0);
        if (present(node(raw, "ImageLength")))
            RawHeight = node(raw, "ImageLength").GetUIntValue(0);
        if (present(node(raw, "BitsPerSample")))
            BitsPerSample = node(raw, "BitsPerSample").GetUIntValue(0);
        const PDataNode strips = node(raw, "StripOffsets");
        if (present(strips)) {
            StripOffsets.assign(std::size_t(strips->values.size()), 0u);
            for (int i = 0; i < strips->values.size(); ++i)
                StripOffsets[std::size_t(i)] = strips.GetUIntValue(i);
        }
        // Without the tag the whole frame counts as one strip. RawHeight must therefore be read
        // before this line.
        RowsPerStrip = present(node(raw, "RowsPerStrip")) ? node(raw, "RowsPerStrip").GetUIntValue(0) : RawHeight;
        const PDataNode cfa = node(raw, "CFAPattern");
        if (present(cfa)) {
            // An empty pattern counts as absent; bytes after the last whole copy stay 0.
            const QByteArray tag = NodeBytes(cfa, true);
            if (!tag.isEmpty()) {
                // The pattern has at least 16 entries. A 4-byte tag is copied four times; a 3-byte
                // tag five times, which fills 15 entries and leaves the last at 0; a 36-byte tag
                // makes a 36-byte pattern with one copy.
                QByteArray pattern(std::max(16, int(tag.size())), '\0');
                const int copies = int(pattern.size()) / int(tag.size());
                for (int k = 0; k < copies; ++k)
                    for (int i = 0; i < tag.size(); ++i)
                        pattern[k * int(tag.size()) + i] = char(CfaRgb(static_cast<unsigned char>(tag[i])));
                CFAPattern = pattern;
            }
        }
        if (present(node(raw, "Compression")))
            Compression = node(raw, "Compression").GetUIntValue(0);
        // The private tags of the row table: its file position and its length in bytes.
        const PDataNode table = node(raw, "Unknown (40976)");
        if (present(table)) {
            // A file with a row table takes the built-in pattern set further down, even when the
            // table itself turns out to be unusable.
            CFAPattern.clear();
            const unsigned int at = table.GetUIntValue(0);
            const PDataNode length = node(raw, "Unknown (40977)");
            if (at != 0 && present(length) && length.GetUIntValue(0) / 4 != 0) {
                // No more entries than the file holds after the table's start.
                const unsigned long long size = Size();
                // Counted in 4-byte entries. With a file of 1000 bytes and a table at 900 there is
                // room for 25, so a stated length of 400 bytes (100 entries) is cut to 25. A start
                // past the end gives 0 instead of a wrapped difference.
                const unsigned long long room = at < size ? (size - at) / 4 : 0;
                const std::size_t entries = std::size_t(std::min<unsigned long long>(length.GetUIntValue(0) / 4, room));
                // Table entries count from the first strip's offset, which must be taken before
                // StripOffsets is overwritten with the table.
                const unsigned int base = StripOffsets.empty() ? 0u : StripOffsets.front();
                std::vector<unsigned char> bytes(entries * 4);
                unsigned long long pos = at;
                const long long got = entries ? ReadBuffer(bytes.data(), bytes.size(), pos) : 0;
                // A short read keeps whole entries: 10 bytes give 2.
                const std::size_t read = got > 0 ? std::size_t(got) / 4 : 0;
                StripOffsets.assign(read, 0u);
                for (std::size_t i = 0; i < read; ++i) {
                    const unsigned char* b = &bytes[i * 4];
                    // The bytes are joined low byte first whatever the file's byte order mark.
                    // Bytes 10 02 00 00 (hex) give 528, and with a base of 1000 the row starts at
                    // 1528.
                    StripOffsets[i] = (unsigned(b[0]) | unsigned(b[1]) << 8 | unsigned(b[2]) << 16 | unsigned(b[3]) << 24) + base;
                }
                // With one row to a strip, ReadScanline seeks to a table entry and resets the
                // codec for every row.
                RowsPerStrip = 1;
                // Replaces the value of the Compression tag, so this must come after that tag is
                // read. A model row with its own compression can still override it below.
                Compression = kRowPairs;
            }
        }
    }

    ReadExifShot(root.GetSubContainer(QByteArrayLiteral("EXIF")), *this);

    const PContainerNode maker = root.FindContainer(QByteArrayLiteral("/TMP/MakerNote"));
    if (!maker.IsEmpty()) {
        const PDataNode levels = node(maker, "WB_RGGBLevelsUncorrected");
        if (present(levels)) {
            // Signed 64-bit values let a level below its black go negative, where unsigned ones
            // would wrap to a huge gain.
            long long v[4];
            for (int i = 0; i < 4; ++i)
                v[i] = (long long)levels.GetUIntValue(i);
            const PDataNode black = node(maker, "WB_RGGBLevelsBlack");
            if (present(black))
                for (int i = 0; i < 4; ++i)
                    v[i] -= (long long)black.GetUIntValue(i);
            // A level at or under its black gives no ratio: the gains stay 1.
            if (v[0] > 0 && v[1] > 0 && v[2] > 0 && v[3] > 0) {
                // Red is divided by the first green and blue by the second. Levels 5000, 3000,
                // 3000, 4200 with blacks of 200 become 4800, 2800, 2800, 4000, giving gains of
                // about 1.71 and 1.43.
                WhiteBalance[0] = float(static_cast<int>(v[0])) / float(static_cast<int>(v[1]));
                WhiteBalance[2] = float(static_cast<int>(v[3])) / float(static_cast<int>(v[2]));
            }
        }
        if (present(node(maker, "LensType")))
            LensInfo = GetLensType(node(maker, "LensType").GetUIntValue(0));
    }

    // 12 bits give 4095 and 14 give 16383. The remainder keeps the shift below 32, where it is
    // defined; a depth of 32 gives a white level of 0.
    WhiteLevel = static_cast<unsigned short>((1u << (BitsPerSample % 32u)) - 1u);
    // This key has no row in kModels, so the loop below leaves these borders alone.
    if (ModelKey == kTwoGeometries) {
        if (RawWidth < 3689) {
            RightBorder = 8;
            TopBorder = 2;
            BottomBorder = 20;
        } else {
            if (RawHeight < 2750)
                ThrowFormatError("Damaged file!");
            // Leaves 3668 columns before any left border. The width is at least 3689 here and the
            // height at least 2750, so neither subtraction can wrap.
            RightBorder = RawWidth - 3668;
            TopBorder = 10;
            BottomBorder = RawHeight - 2750;
        }
    }
    for (const ModelValues& m : kModels)
        for (unsigned int key : m.keys)
            if (key != 0 && key == ModelKey) {
                LeftBorder = m.left;
                RightBorder = m.right;
                TopBorder = m.top;
                BottomBorder = m.bottom;
                // Wins over both the file's tag and the value set for a row table.
                if (m.compression)
                    Compression = m.compression;
                if (m.whiteLevel)
                    WhiteLevel = m.whiteLevel;
            }
    // Raises the border to the next even number above it: 0 becomes 2, 3 becomes 4 and 4 becomes
    // 6. An even top border keeps the two-row colour pattern in step.
    TopBorder = (TopBorder + 2u) & ~1u;
    if (CFAPattern.isEmpty()) {
        QByteArray pattern(16, '\0');
        // Takes two bits at a time from the low end. The byte 0x61 yields 1, 0, 2, 1, and the four
        // equal bytes repeat that to fill 16 entries.
        for (int i = 0; i < 16; ++i)
            pattern[i] = char((0x61616161u >> (2 * i)) & 3u);
        CFAPattern = pattern;
    }
    // The illuminants of the two matrices that SetMatrix chooses, in the same order.
    Temperature1 = 2850.0;
    Temperature2 = 6500.0;
    AsShotNeutral.assign(ColorCount, 0.0);
    // The neutral is the reciprocal of the gains (a gain of 2 gives 0.5), so the white balance
    // must be final by now.
    for (unsigned int i = 0; i < ColorCount; ++i)
        AsShotNeutral[i] = 1.0 / double(WhiteBalance[i]);
    // Borders that leave no picture make no frame to develop.
    if ((unsigned long long)TopBorder + BottomBorder >= RawHeight ||
        (unsigned long long)LeftBorder + RightBorder >= RawWidth)
        ThrowFormatError("Damaged file!");
    // The check above makes sure that these subtractions cannot wrap and that both sizes are at
    // least 1.
    ActiveHeight = RawHeight - TopBorder - BottomBorder;
    ActiveWidth = RawWidth - LeftBorder - RightBorder;
    MovingMosaic();
    StripIndex = 0;
    // A full strip count makes the first ReadScanline call open strip 0, seek to it and reset the
    // codec.
    RowInStrip = RowsPerStrip;
    return true;
}

bool SrwFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    // The tree is local and goes away on return; the sizes reported come from the fields that
    // ReadMetaData sets.
    PContainerNode root;
    if (!ReadMetaData(root))
        return false;
    SetMosaicImageInfo(info, *this, ActiveWidth, ActiveHeight);
    return ActiveWidth != 0 && ActiveHeight != 0;
}

} // namespace Tavno::Document::FileFormat
