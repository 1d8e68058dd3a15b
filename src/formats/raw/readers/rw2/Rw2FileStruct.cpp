// The Panasonic reader: construction, the metadata step and the names of the sensor tags.
#include "formats/raw/readers/rw2/Rw2FileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/raw/RawMetaNodes.h"
#include "formats/raw/RawMosaicRows.h"

#include <algorithm>

namespace Tavno::Document::FileFormat {

namespace {

// Turns the Panasonic tags of IFD0 into the state from which the frame is read and developed.
// SetDescription gives the tags their names, and ReadMetaData finds them again by those names, so
// the table and the lookups must agree. ReadMetaData works in a fixed order: raw size, borders
// from the tags, corrections by ModelKey, the check that a picture remains, then the active size
// and the strip cursor. GetImageInfo runs the same step and reports the resulting size.
bool present(const PDataNode& node)
{
    return !node.IsEmpty();
}

struct Borders {
    // Places not listed are zero and skipped by the lookup, so a ModelKey of 0 matches no entry.
    unsigned int keys[5];
    int left, right, top, bottom; // -1: as the tags gave it
};

// A 0 is a real border and replaces the tag's value; only a negative number leaves that value
// alone.
const Borders kBorders[] = {
    {{0x858C8EFFu}, 0, 152, 0, 0},
    {{0x8EB4A507u}, 0, -1, 0, 0},
    {{0xB44D9D1Bu}, 0, 126, 0, 3},
    {{0xB530C037u}, 0, 8, 0, 0},
    {{0xB554ACF2u, 0xCFA92483u, 0x6CEF2BCAu}, 0, 208, 0, 0},
    {{0xB60B2342u}, 0, 196, 0, 0},
    {{0xBF246821u, 0xD5D74AA0u, 0x4CDE1B1Au}, 0, 192, 0, 0},
    {{0xBFC3D00Cu, 0xC8C4E09Au}, 0, 72, 0, 0},
    {{0xCB7CD707u, 0xD73506FAu, 0x56A07539u, 0x5D985EC1u}, 0, 128, 0, 0},
    {{0xCF4E9CAEu, 0xD2BA8EB9u, 0x46B46E87u, 0x4BB3DF03u, 0x51CDB120u}, 0, 42, 0, 0},
    {{0xCFA43EEEu}, 4, 30, 0, 0},
    {{0x0608CA2Du}, 3, 15, 0, 3},
    {{0x10D030A4u}, 3, 39, 0, 2},
    {{0x2140FD82u}, 0, 182, 0, 0},
    {{0x314E5772u}, 0, 11, 0, 0},
    {{0x3CB4EF95u}, 0, 169, 0, 0},
    {{0x4792D4D8u}, 0, 57, 0, 0},
    {{0x4AE18166u}, 0, 28, 0, 0},
    {{0x50526DABu}, 0, 17, 0, 0},
    {{0x5647CD14u}, 0, 210, 0, 0},
    {{0x56B2F368u}, 0, 16, 0, 0},
    {{0x5E89E599u}, 0, 42, 0, 2},
    {{0x60BAC42Bu}, 0, 32, 0, 0},
    {{0x67D70032u}, 0, -2, 0, 0}, // right border by the raw width
    {{0x6CBF871Bu}, 9, 31, 0, 0},
    {{0x6CBFF4BEu}, -1, -1, 0, -1},
    {{0x6F790FE3u}, 0, 56, 0, 6},
};

// ReadMetaData asks for these exact strings; a name changed here alone makes its tag look absent
// there. RowsPerStrip and StripOffsets are not listed and rely on the names given by the base
// class.
const std::pair<unsigned short, const char*> kNames[] = {
    {1, "Version"},          {2, "SensorWidth"},     {3, "SensorHeight"},     {4, "SensorTopBorder"},
    {5, "SensorLeftBorder"}, {6, "ImageHeight"},     {7, "ImageWidth"},       {9, "Filters"},
    {10, "BitsPerSample"},   {11, "Compression"},    {17, "RedBalance"},      {18, "BlueBalance"},
    {23, "ISO"},             {28, "BlackLevelRed"},  {29, "BlackLevelGreen"}, {30, "BlackLevelBlue"},
    {36, "WBRedLevel"},      {37, "WBGreenLevel"},   {38, "WBBlueLevel"},     {45, "CompressionParam"},
    {46, "JpgFromRaw"},      {280, "RawDataOffset"},
};

} // namespace

Rw2FileStruct::Rw2FileStruct(QIODevice* device) : TagsFileStruct(device, 0x4949), CameraSensor()
{
    RequireTiffByteOrder(*this, device, "Can not create Rw2FileStruct!");
}

Rw2FileStruct::~Rw2FileStruct() = default;

void Rw2FileStruct::SetDescription(PDataNode node)
{
    // A missing or unreadable Id becomes 0, which the table does not hold, so the node goes to the
    // base class.
    const unsigned int id = node.GetAttribute(QByteArrayLiteral("Id")).toUInt();
    for (const auto& [tag, name] : kNames)
        if (tag == id) {
            node->name = QByteArray(name);
            return;
        }
    TagsFileStruct::SetDescription(node);
}

bool Rw2FileStruct::ReadMetaData(PContainerNode root)
{
    // The walk has to come first, since everything below reads the tree it fills.
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    ColorCount = 3;
    Orientation = 1;
    MosaicType = 5;
    CFARepeatPatternDIM[0] = CFARepeatPatternDIM[1] = 2;

    const PContainerNode ifd0 = root.FindContainer(QByteArrayLiteral("/TMP/IFD0"));
    if (ifd0.IsEmpty())
        return false;
    auto node = [](const PContainerNode& c, const char* name) { return c.GetDataNode(QByteArray(name)); };
    auto has = [&](const char* name) { return present(node(ifd0, name)); };
    auto value = [&](const char* name) { return node(ifd0, name).GetUIntValue(0); };

    ReadCameraIdentity(ifd0, *this);
    if (has("SensorWidth"))
        RawWidth = value("SensorWidth");
    if (has("SensorHeight"))
        RawHeight = value("SensorHeight");
    // The raw size is already known here, and the limit keeps a damaged border from exceeding it.
    if (has("SensorLeftBorder"))
        LeftBorder = std::min(value("SensorLeftBorder"), RawWidth);
    if (has("SensorTopBorder"))
        TopBorder = std::min(value("SensorTopBorder"), RawHeight);
    // Computed in signed 64 bits so that an oversized image gives 0 and not a wrapped border: raw
    // 4000, left 8 and image 3900 give 92, while image 4000 would give -8 and becomes 0.
    if (has("ImageWidth"))
        RightBorder = unsigned(std::max(0ll, (long long)RawWidth - LeftBorder - value("ImageWidth")));
    if (has("ImageHeight"))
        BottomBorder = unsigned(std::max(0ll, (long long)RawHeight - TopBorder - value("ImageHeight")));
    // Taken only when all three tags exist; a tag value of 128 is stored as 143. Otherwise
    // BlackLevel stays as it was, and ReadScaledImage estimates it if it is empty.
    if (has("BlackLevelRed") && has("BlackLevelGreen") && has("BlackLevelBlue"))
        BlackLevel = {static_cast<unsigned short>(15u + value("BlackLevelRed")),
                      static_cast<unsigned short>(15u + value("BlackLevelGreen")),
                      static_cast<unsigned short>(15u + value("BlackLevelBlue"))};
    const unsigned int red = has("WBRedLevel") ? value("WBRedLevel") : 1u;
    const unsigned int green = has("WBGreenLevel") ? value("WBGreenLevel") : 1u;
    const unsigned int blue = has("WBBlueLevel") ? value("WBBlueLevel") : 1u;
    if (has("BitsPerSample"))
        BitsPerSample = value("BitsPerSample");
    if (has("ISO"))
        ISO = value("ISO");
    const unsigned int filters = has("Filters") ? value("Filters") : 2u;
    // The tag and its parameter form one number for SetCodec: 34316 with parameter 4 becomes
    // 343164.
    if (has("Compression"))
        Compression = value("Compression") * 10u;
    if (has("CompressionParam"))
        Compression += value("CompressionParam");
    // Without the tag the whole raw frame counts as one strip.
    RowsPerStrip = has("RowsPerStrip") ? value("RowsPerStrip") : RawHeight;
    const PDataNode strips = node(ifd0, "StripOffsets");
    const PDataNode rawOffset = node(ifd0, "RawDataOffset");
    // A first strip offset of -1 counts as absent, and RawDataOffset takes its place.
    const PDataNode& source = present(strips) && strips.GetIntValue(0) != -1 ? strips : rawOffset;
    if (present(source)) {
        StripOffsets.assign(std::size_t(source->values.size()), 0u);
        for (int i = 0; i < source->values.size(); ++i)
            StripOffsets[std::size_t(i)] = source.GetUIntValue(i);
    }

    const PContainerNode exif = root.GetSubContainer(QByteArrayLiteral("EXIF"));
    if (!exif.IsEmpty()) {
        if (present(node(exif, "ExposureTime")))
            ExposureTime = float(node(exif, "ExposureTime").GetDoubleValue(0));
        if (present(node(exif, "FNumber")))
            FNumber = float(node(exif, "FNumber").GetDoubleValue(0));
        if (present(node(exif, "FocalLength")))
            FocalLength = float(node(exif, "FocalLength").GetDoubleValue(0));
        if (present(node(exif, "MaxApertureValue")))
            ApertureValue = float(node(exif, "MaxApertureValue").GetDoubleValue(0));
        // Read after MaxApertureValue, so ApertureValue wins when both are present.
        if (present(node(exif, "ApertureValue")))
            ApertureValue = float(node(exif, "ApertureValue").GetDoubleValue(0));
    }

    // A filter value other than 1, 3 or 4, the default 2 included, takes the last word.
    const unsigned int word = filters == 1 ? 0x94949494u
                              : filters == 3 ? 0x49494949u
                              : filters == 4 ? 0x16161616u
                                             : 0x61616161u;
    QByteArray pattern(16, '\0');
    // Unpacks sixteen 2-bit channel codes from the low end; the byte 0x94, binary 10010100, yields
    // 0, 1, 1, 2.
    for (int i = 0; i < 16; ++i)
        pattern[i] = char((word >> (2 * i)) & 3u);
    CFAPattern = pattern;

    // Red and blue become gains relative to green, so 512 against 256 gives 2.0. A zero level is
    // skipped, since it would divide by zero here or in AsShotNeutral below.
    if (green != 0) {
        if (red != 0)
            WhiteBalance[0] = float(red) / float(green);
        if (blue != 0)
            WhiteBalance[2] = float(blue) / float(green);
    }
    // 12 bits give 4095; the remainder keeps the shift defined for a damaged bit count.
    WhiteLevel = static_cast<unsigned short>((1u << (BitsPerSample % 32u)) - 1u);

    // Runs after the tags so that the built-in borders override them for a known model.
    for (const Borders& b : kBorders)
        for (unsigned int key : b.keys)
            if (key != 0 && key == ModelKey) {
                if (b.left >= 0)
                    LeftBorder = unsigned(b.left);
                if (b.top >= 0)
                    TopBorder = unsigned(b.top);
                if (b.bottom >= 0)
                    BottomBorder = unsigned(b.bottom);
                if (b.right >= 0) {
                    RightBorder = unsigned(b.right);
                } else if (b.right == -2) {
                    // A raw width other than these three keeps the border from the tags.
                    if (RawWidth == 4060)
                        RightBorder = 78;
                    else if (RawWidth == 3836)
                        RightBorder = 42;
                    else if (RawWidth == 3724)
                        RightBorder = 57;
                }
            }
    // Borders that leave no picture make no frame to develop.
    if ((unsigned long long)TopBorder + BottomBorder >= RawHeight ||
        (unsigned long long)LeftBorder + RightBorder >= RawWidth)
        ThrowFormatError("Damaged file!");
    MovingMosaic();
    Temperature1 = 2850.0;
    Temperature2 = 6500.0;
    AsShotNeutral.assign(ColorCount, 0.0);
    // The neutral is the inverse of the gain: 2.0 becomes 0.5.
    for (unsigned int i = 0; i < ColorCount; ++i)
        AsShotNeutral[i] = 1.0 / double(WhiteBalance[i]);
    // These unsigned differences rely on the border check above; without it they could wrap to
    // huge sizes.
    ActiveHeight = RawHeight - TopBorder - BottomBorder;
    ActiveWidth = RawWidth - LeftBorder - RightBorder;
    StripIndex = 0;
    // A full row count makes the first ReadScanline open strip 0.
    RowInStrip = RowsPerStrip;
    return true;
}

// A frame refused for its borders leaves as an exception, not as false; info is filled only after
// the metadata step succeeds.
bool Rw2FileStruct::GetImageInfo(ImageInfoStruct& info)
{
    PContainerNode root;
    if (!ReadMetaData(root))
        return false;
    SetMosaicImageInfo(info, *this, ActiveWidth, ActiveHeight);
    return ActiveWidth != 0 && ActiveHeight != 0;
}

} // namespace Tavno::Document::FileFormat
