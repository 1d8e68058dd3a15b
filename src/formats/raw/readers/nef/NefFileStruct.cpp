// The Nikon reader: construction, the metadata step, the image facts and the curves.
#include "formats/raw/readers/nef/NefFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/raw/readers/nef/NikonCipher.h"
#include "formats/raw/RawMetaNodes.h"
#include "formats/raw/RawMosaicRows.h"
#include "processing/SplineFunc.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

namespace Tavno::Document::FileFormat {

namespace {

// Matched against ModelKey in ReadMetaData: a match switches to four colours and picks entries 333
// to 339 of "ColorBalanceA" for the gains.
constexpr unsigned int kFourColourKey = 0x497FDDFDu;
// Two bits per mosaic cell, lowest bits first, so each byte fills four cells: 0x61 gives 1, 0, 2,
// 1 and 0x94 below gives 0, 1, 1, 2. Used only when no pattern is left after the directory and the
// maker note are read.
constexpr unsigned int kPatternWord = 0x61616161u;
constexpr unsigned int kNrwPatternWord = 0x94949494u;

bool present(const PDataNode& node)
{
    return !node.IsEmpty();
}

PDataNode nodeOf(const PContainerNode& c, const char* name)
{
    return c.GetDataNode(QByteArray(name));
}

// The raw directory: the last SubIFD of IFD0 that holds a full-resolution image, no mask.
PContainerNode rawDirectory(const PContainerNode& ifd0)
{
    // Walked backwards, so the last SubIFD that qualifies wins over earlier ones.
    for (auto it = ifd0->containers.rbegin(); it != ifd0->containers.rend(); ++it) {
        const PContainerNode& c = *it;
        if (!c->name.startsWith("SubIFD"))
            continue;
        const PDataNode type = nodeOf(c, "NewSubfileType");
        // Bit 0 of NewSubfileType marks a reduced image and bit 2 a transparency mask: 0 and 2
        // pass, 1 and 4 do not. A SubIFD without the tag is passed over, not taken as full size.
        if (present(type) && (type.GetIntValue(0) & 5) == 0)
            return c;
    }
    return PContainerNode();
}

// Turns the capture editor's degrees into a TIFF orientation code. Any other angle, 0 included,
// keeps the orientation already known. ReadMetaData and GetImageInfo both use it, so they report
// the same orientation.
unsigned short orientationOfRotation(unsigned int rotation, unsigned short orientation)
{
    switch (rotation) {
    case 270:
        return 8;
    case 180:
        return 3;
    case 90:
        return 6;
    default:
        return orientation;
    }
}

// Reads big-endian whatever the file's byte order and checks no bounds: the caller makes sure that
// at + 1 lies inside the block. The casts keep bytes above 127 from turning negative.
unsigned int bigWord(const QByteArray& b, int at)
{
    return (unsigned(static_cast<unsigned char>(b[at])) << 8) | static_cast<unsigned char>(b[at + 1]);
}

// Where the deciphered levels of an 02xx block lie (red, green, blue, second green), as the
// published tables of the format have them: the D3/D300/D700 family and its successors store
// green, red, blue, green at a place of their own; the older bodies red, green, green, blue.
std::array<int, 4> enciphered02Levels(unsigned int version)
{
    // Takes the position of the first green and returns the order that WhiteBalance uses: 294
    // gives red 296, green 294, blue 298 and second green 300.
    const auto grbg = [](int at) { return std::array<int, 4>{at + 2, at, at + 4, at + 6}; };
    switch (version) {
    case 0x209: // D3, D3X, D300, D700
    case 0x212: // D300S
    case 0x214: // D3S
        return grbg(294);
    case 0x211: // D90, D5000
        return grbg(300);
    case 0x213: // D3000
        return {294, 296, 300, 298};
    case 0x215: // D3100
    case 0x216: // D7000, D5100
    case 0x217: // D4, D600, D800, D3200
        return grbg(288);
    default:
        // In storage order these are red 290, green 292, second green 294 and blue 296; the last
        // two change places to fit the order of WhiteBalance.
        return {290, 292, 296, 294};
    }
}

// The 2^bits tables need a depth the 16-bit samples can hold.
void requireTableDepth(unsigned int bits)
{
    // Both limits matter: the callers shift 1 by this depth to size a table, and 16 bits give the
    // largest one, 65536 entries.
    if (bits < 1 || bits > 16)
        ThrowFormatError("Damaged file!");
}

// The height scale of pixels xRes / yRes times as tall as wide: 1 for square or wider ones (and
// for a ratio that is no number). A ratio past float's range keeps float's largest value, which
// AdjustToScale refuses.
float heightScale(double xRes, double yRes)
{
    // The negated comparison also catches NaN, for which every comparison is false. The zero tests
    // keep the division defined. 300 by 150 gives 2, 150 by 300 gives 1.
    if (xRes == 0.0 || yRes == 0.0 || !(xRes / yRes > 1.0))
        return 1.0f;
    // The limit is applied while the ratio is still a double, because converting a double beyond
    // float's range is undefined.
    return float(std::min(xRes / yRes, double(std::numeric_limits<float>::max())));
}

} // namespace

// Takes the block by value, since deciphering changes its bytes and the metadata tree should keep
// the stored ones. Each path that finds nothing usable leaves WhiteBalance as it was.
void NefFileStruct::ReadColorBalance(QByteArray b, unsigned int serialKey, bool counted, unsigned int shutterCount)
{
    if (b.size() < 4)
        return;
    unsigned int v = 0;
    // Packs the four leading ASCII digits into one hexadecimal digit each, so "0205" becomes 0x205
    // and can be compared with the constants below.
    for (int i = 0; i < 4; ++i)
        v = (v << 4) + unsigned((static_cast<unsigned char>(b[i]) - '0') & 15);
    // Words at bytes (red, green, blue, fourth); a block too short for its words gives nothing
    // and is not read past.
    const auto take = [this, &b](const std::array<int, 4>& at) {
        // All four words or none: for {10, 12, 16, 14} the block needs at least 18 bytes, so a
        // short block cannot leave a mix of old and new gains.
        if (b.size() < *std::max_element(at.begin(), at.end()) + 2)
            return;
        // The words are fixed-point numbers with eight fraction bits: 0x0180 is 384, a gain of
        // 1.5.
        for (int i = 0; i < 4; ++i)
            WhiteBalance[i] = float(bigWord(b, at[i])) / 256.0f;
    };
    if (v == 0x100) {
        // The positions are listed as red, green, blue, fourth, so here blue, at 74, is stored
        // before the first green, at 76.
        take({72, 76, 74, 78});
    } else if (v == 0x102) {
        take({10, 12, 16, 14});
    } else if (v == 0x103) {
        take({20, 22, 24, 26});
    } else if (v >= 0x200 && v <= 0x2FF && v != 0x207) {
        // Enciphered; the keystream needs the shutter count.
        if (!counted)
            return;
        // This version has a layout of its own: red and blue are divided by a green each instead
        // of by 256. Words of 512 at 18 and 256 at 20 give a red gain of 2. The green gains stay
        // untouched.
        if (v == 0x205) {
            if (b.size() < 26)
                return;
            NikonDecipher(b, 4, 324, serialKey, shutterCount);
            const unsigned int g1 = bigWord(b, 20), g2 = bigWord(b, 22);
            // A zero green gives no gain.
            if (g1 != 0)
                WhiteBalance[0] = float(bigWord(b, 18)) / float(g1);
            if (g2 != 0)
                WhiteBalance[2] = float(bigWord(b, 24)) / float(g2);
        } else {
            // The start passed here, 284, lies below every position in enciphered02Levels, the
            // lowest of which is 288.
            NikonDecipher(b, 284, 324, serialKey, shutterCount);
            take(enciphered02Levels(v));
        }
    }
}

NefFileStruct::NefFileStruct(QIODevice* device) : TiffFileStruct(device), CameraSensor()
{
    // Comes before the byte order is read, so a device that is no TIFF file throws here and no
    // reader is built on it.
    RequireTiffByteOrder(*this, device, "Can not create NefFileStruct!");
    // A copy for the sensor data and the tone curve: ReadMetaData may change it for NRW data
    // without touching the order used for the directories.
    FileByteOrder = GetByteOrder();
    // Gains of 1 are neutral, so a channel for which the maker note gives no gain stays unscaled.
    std::fill(std::begin(WhiteBalance), std::end(WhiteBalance), 1.0f);
}

NefFileStruct::~NefFileStruct() = default;

// Meant to run once per object: DataByteCount, LensInfo and HuffmanTree are added to, not reset.
// The order counts too: depth and colour count come before the maker note, whose tables and black
// levels are sized by them, and the margins come before the output size.
bool NefFileStruct::ReadMetaData(PContainerNode root)
{
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    ColorCount = 3;
    MosaicType = 5;
    BitsPerSample = 12;

    const PContainerNode ifd0 = root.FindContainer(QByteArrayLiteral("/TMP/IFD0"));
    if (ifd0.IsEmpty())
        return false;
    ReadCameraIdentity(ifd0, *this);
    // Without a Model entry the file is read as three-colour, whatever ModelKey holds. ColorCount
    // is settled here because it sizes BlackLevel, AsShotNeutral and AnalogBalance further down.
    if (present(nodeOf(ifd0, "Model")) && ModelKey == kFourColourKey) {
        FourColors = true;
        ColorCount = 4;
    }
    const PContainerNode raw = rawDirectory(ifd0);
    if (raw.IsEmpty())
        return false;

    ReadRawGeometry(raw);
    const PDataNode strips = nodeOf(raw, "StripOffsets");
    if (present(strips)) {
        StripOffsets.clear();
        for (int i = 0; i < strips->values.size(); ++i)
            StripOffsets.push_back(strips.GetUIntValue(i));
    }
    const PDataNode counts = nodeOf(raw, "StripByteCounts");
    // The total over all strips, compared below with the size of an unpacked frame. A missing tag
    // leaves the loop at once.
    for (int i = 0; present(counts) && i < counts->values.size(); ++i)
        DataByteCount += counts.GetUIntValue(i);
    if (present(nodeOf(raw, "BitsPerSample")))
        BitsPerSample = nodeOf(raw, "BitsPerSample").GetUIntValue(0);
    // Without the tag the whole frame counts as one strip.
    RowsPerStrip = present(nodeOf(raw, "RowsPerStrip")) ? nodeOf(raw, "RowsPerStrip").GetUIntValue(0) : RawHeight;
    if (present(nodeOf(raw, "Compression")))
        Compression = static_cast<unsigned short>(nodeOf(raw, "Compression").GetUIntValue(0));
    const PDataNode dim = nodeOf(raw, "CFARepeatPatternDIM");
    if (present(dim) && dim->values.size() >= 2) {
        CFARepeatPatternDIM[0] = dim.GetUIntValue(0);
        CFARepeatPatternDIM[1] = dim.GetUIntValue(1);
    }
    const PDataNode cfa = nodeOf(raw, "CFAPattern");
    if (present(cfa)) {
        const QByteArray p = CfaPatternCodes(cfa);
        // An empty value cannot be repeated and counts as absent; cells after the last whole
        // copy stay 0.
        if (!FourColors) {
            if (!p.isEmpty())
                CFAPattern = RepeatedRgbPattern(p);
        } else if (!p.isEmpty()) {
            const int n = p.size();
            // At least 16 cells, or the full length of a longer pattern. Four stored codes fit
            // four times, eight fit twice.
            QByteArray pattern(std::max(16, n), '\0');
            const int reps = pattern.size() / n;
            const auto at = [&p](int i) { return i < p.size() ? int(static_cast<signed char>(p[i])) : 0; };
            // The two rows of the stored pattern exchanged.
            for (int g = 0; g < reps && 4 * g + 3 < pattern.size(); ++g) {
                // Stored codes a, b, c, d become c, d, a, b, each translated by CfaGcmy. A pattern
                // shorter than four codes reads as 0 where it ends.
                pattern[4 * g] = char(CfaGcmy(at(2)));
                pattern[4 * g + 1] = char(CfaGcmy(at(3)));
                pattern[4 * g + 2] = char(CfaGcmy(at(0)));
                pattern[4 * g + 3] = char(CfaGcmy(at(1)));
            }
            CFAPattern = pattern;
        }
    }
    // 12 bits give 4095 and 14 give 16383. The mask keeps the shift defined for a depth of 32 or
    // more, which a file may state. Set before the maker note, because the tone curve takes it as
    // its maximum.
    WhiteLevel = static_cast<unsigned short>((1u << (BitsPerSample & 31u)) - 1u);

    ReadExifShot(root.GetSubContainer(QByteArrayLiteral("EXIF")), *this);

    // Stays 0 without a maker note or its version entry, which sends the gains to AnalogBalance
    // below.
    unsigned int version = 0;
    unsigned int patternWord = kPatternWord;
    const PContainerNode maker = root.FindContainer(QByteArrayLiteral("/TMP/MakerNote"));
    if (!maker.IsEmpty()) {
        if (present(nodeOf(maker, "MakerNoteVersion")))
            version = nodeOf(maker, "MakerNoteVersion").GetUIntValue(0);
        const PDataNode quality = nodeOf(maker, "Quality");
        if (present(quality) && quality.GetByteArrayValue(0).startsWith("NRW")) {
            IsNrw = true;
            // Drops the pattern read from the raw directory, so that the NRW word fills it after
            // the maker note.
            CFAPattern.clear();
            patternWord = kNrwPatternWord;
        }
        const PDataNode rotation = nodeOf(maker.GetSubContainer(QByteArrayLiteral("CaptureEditorData")), "Rotation");
        if (present(rotation))
            Orientation = orientationOfRotation(rotation.GetUIntValue(0), Orientation);
        const PDataNode black = nodeOf(maker, "BlackLevel");
        if (present(black)) {
            // The first value serves all colours and is replaced only when there is one for each:
            // with three colours, two stored values still give three equal levels.
            BlackLevel.assign(ColorCount, static_cast<unsigned short>(black.GetUIntValue(0)));
            if (unsigned(black->values.size()) >= ColorCount)
                for (unsigned int i = 1; i < ColorCount; ++i)
                    BlackLevel[i] = static_cast<unsigned short>(black.GetUIntValue(int(i)));
        }
        if (present(nodeOf(maker, "ShutterCount")))
            ShutterCount = nodeOf(maker, "ShutterCount").GetUIntValue(0);
        // A speed already known wins; the maker note's second value only fills in for 0.
        if (ISO == 0 && present(nodeOf(maker, "ISO")))
            ISO = nodeOf(maker, "ISO").GetUIntValue(1);

        const PDataNode rb = nodeOf(maker, "WhiteBalanceRBCoefficients");
        const PDataNode balance = nodeOf(maker, "ColorBalance");
        if (present(rb)) {
            // Stored as red, blue and then a divisor for each: 2, 1.5, 1, 1 gives a red gain of 2
            // and a blue gain of 1.5. When this entry is present, "ColorBalance" is not consulted.
            const float v[4] = {float(rb.GetDoubleValue(0)), float(rb.GetDoubleValue(1)), float(rb.GetDoubleValue(2)),
                                float(rb.GetDoubleValue(3))};
            // A zero divisor gives no gain.
            if (v[2] != 0.0f && v[0] != 0.0f)
                WhiteBalance[0] = v[0] / v[2];
            if (v[3] != 0.0f && v[1] != 0.0f)
                WhiteBalance[2] = v[1] / v[3];
        } else if (present(balance)) {
            const PDataNode serial = nodeOf(maker, "SerialNumber");
            const PDataNode count = nodeOf(maker, "ShutterCount");
            // Presence of the shutter count is passed apart from its value, because 0 can be a
            // real count while a missing one rules out deciphering.
            ReadColorBalance(balance.GetByteArrayValue(0), present(serial) ? serial.GetUIntValue(0) : 0u,
                             present(count), present(count) ? count.GetUIntValue(0) : 0u);
        }

        const PDataNode balanceA = nodeOf(maker, "ColorBalanceA");
        // Read after the two entries above, so gains found here replace theirs.
        if (present(balanceA)) {
            const auto value = [&balanceA](int i) -> unsigned int {
                return i < balanceA->values.size() ? balanceA.GetUIntValue(i) : 0u;
            };
            if (IsNrw) {
                // The two middle values are summed and share one divisor: 256, 256, 256, 128 gives
                // a red gain of 2 and a blue gain of 1. A zero sum leaves the gains alone.
                const unsigned int sum = value(1) + value(2);
                if (sum != 0) {
                    WhiteBalance[0] = float(double(value(0)) * 4.0 / double(sum));
                    WhiteBalance[2] = float(double(value(3)) * 4.0 / double(sum));
                }
            } else if (ModelKey == kFourColourKey) {
                // Listed as red, green, blue, fourth: the first green is stored ahead of red. The
                // size test below asks for the highest index, 339, so no gain comes from a missing
                // value.
                const int at[4] = {335, 333, 337, 339};
                if (balanceA->values.size() > 339)
                    for (int i = 0; i < 4; ++i)
                        WhiteBalance[i] = float(value(at[i])) / 256.0f;
            } else if (balanceA->values.size() > 625) {
                WhiteBalance[0] = float(value(624)) / 256.0f;
                WhiteBalance[2] = float(value(625)) / 256.0f;
            }
        }

        const PDataNode table = nodeOf(maker, "DecodeTable");
        if (present(table)) {
            // Entries past the end read as 0, and the mask limits the stored sample count to
            // 65535, which bounds the allocations below.
            const auto value = [&table](int i) -> unsigned int {
                return i < table->values.size() ? table.GetUIntValue(i) & 0xFFFFu : 0u;
            };
            // Value 0 is the table's version, 1 to 4 are the starting predictors, 5 is the number
            // of samples, and the samples follow from 6.
            for (int i = 0; i < 4; ++i)
                VerticalPredictors[i] = static_cast<unsigned short>(value(i + 1));
            const unsigned int tableVersion = value(0);
            const unsigned int samples = value(5);
            // Three kinds of table: samples to be joined by a spline, with a split row at 281; no
            // samples, where each entry is its own index; and samples copied as they stand.
            if (tableVersion == 0x4420) {
                SplitRow = value(281);
                std::vector<unsigned short> points(samples);
                for (unsigned int i = 0; i < samples; ++i)
                    points[i] = static_cast<unsigned short>(value(int(6 + i)));
                BuildDecodeCurve(points.data(), samples);
            } else if (tableVersion == 0x4630) {
                requireTableDepth(BitsPerSample);
                DecodeCurve.resize(std::size_t(1) << BitsPerSample);
                for (std::size_t i = 0; i < DecodeCurve.size(); ++i)
                    DecodeCurve[i] = static_cast<unsigned short>(i);
            } else {
                DecodeCurve.assign(samples, 0);
                for (unsigned int i = 0; i < samples; ++i)
                    DecodeCurve[i] = static_cast<unsigned short>(value(int(6 + i)));
            }
            // Together with the 14-bit step below this gives 0, 2, 3 or 5: version 0x4630 at 14
            // bits ends at 5, version 0x4420 at 14 bits at 3.
            if ((tableVersion & 0xFF00u) == 0x4600u)
                HuffmanTree = 2;
            if (BitsPerSample == 14)
                HuffmanTree += 3;
        }

        const PDataNode tone = nodeOf(maker, "ToneCurve");
        if (present(tone)) {
            const QByteArray b = tone.GetByteArrayValue(0);
            // The samples start after 64 bytes, and byte 1 tells words (0x20) from single bytes
            // (0x10); another kind leaves CameraCurve alone. An odd last byte of a word curve is
            // dropped by the halved length.
            if (b.size() > 64) {
                const auto* data = reinterpret_cast<const unsigned char*>(b.constData()) + 64;
                const unsigned int length = unsigned(b.size() - 64);
                if (b[1] == 0x20)
                    BuildToneCurve(data, length / 2,
                                   FileByteOrder == 0x4949 ? CurveSamples::LittleWords : CurveSamples::BigWords,
                                   WhiteLevel);
                else if (b[1] == 0x10)
                    BuildToneCurve(data, length, CurveSamples::Bytes, 255);
            }
        }

        const PDataNode lens = nodeOf(maker, "LensInfo");
        for (int i = 0; present(lens) && i < lens->values.size(); ++i)
            LensInfo.push_back(float(lens.GetDoubleValue(i)));
    }

    // Follows the maker note, so the model's values have the last word over the black levels read
    // there, and precedes the margin check and the output size, which use the borders.
    ApplyModelCorrections();

    // Marked as compressed, yet exactly two bytes per pixel: 4000 by 3000 with 24,000,000 bytes is
    // plain data and is read as big-endian 16-bit samples. Comes after the tone curve, which needs
    // the file's own byte order and white level.
    if (IsNrw && Compression == 34713 && DataByteCount == RawWidth * RawHeight * 2u) {
        Compression = 1;
        FileByteOrder = 0x4D4D;
        BitsPerSample = 16;
        WhiteLevel = 65535;
    }
    // Empty when the directory gave no usable pattern or the NRW step cleared it; sixteen cells
    // are then unpacked from the 32-bit word.
    if (CFAPattern.isEmpty()) {
        CFAPattern.resize(16);
        for (int i = 0; i < 16; ++i)
            CFAPattern[i] = char((patternWord >> (2 * i)) & 3u);
    }
    Temperature1 = 2850.0;
    Temperature2 = 6500.0;
    AsShotNeutral.assign(ColorCount, 1.0);
    AnalogBalance.MakeUnit(Tavno::Detail::SizeT<int>{int(ColorCount), int(ColorCount)});
    // The gains go to one place only, so they are not applied twice: older notes put them on the
    // AnalogBalance diagonal and keep a neutral of 1.
    if (version < 101) {
        for (unsigned int i = 0; i < ColorCount && i < 4; ++i)
            AnalogBalance(int(i), int(i)) = WhiteBalance[i];
    } else {
        // Newer notes store the inverse as the neutral: a gain of 2 becomes 0.5. A gain of 0
        // cannot be inverted and leaves that channel at 1.
        for (unsigned int i = 0; i < ColorCount && i < 4; ++i)
            if (WhiteBalance[i] > 0.0f)
                AsShotNeutral[i] = 1.0 / double(WhiteBalance[i]);
    }
    if (FourColors)
        MosaicType = 1;
    if (const float scale = heightScale(xResolution, yResolution); scale != 1.0f)
        DefaultScaleV = scale;

    // Margins wider than the stored frame would wrap into a huge plane.
    if ((unsigned long long)LeftBorder + RightBorder > RawWidth ||
        (unsigned long long)TopBorder + BottomBorder > RawHeight)
        ThrowFormatError("Damaged file!");
    OutputWidth = RawWidth - LeftBorder - RightBorder;
    OutputHeight = RawHeight - TopBorder - BottomBorder;
    MovingMosaic();
    // A frame with no visible pixels or no strips still returns true: its metadata is usable, and
    // HasImageData tells the caller that there is no picture.
    if (OutputWidth != 0 && OutputHeight != 0 && !StripOffsets.empty()) {
        HasImageData = true;
        StripIndex = 0;
        RowsInStrip = RowsPerStrip;
    }
    return true;
}

// A missing tag keeps the member's present value. ReadMetaData and GetImageInfo share this step,
// so both start from the same stored size.
void NefFileStruct::ReadRawGeometry(const PContainerNode& raw)
{
    if (present(nodeOf(raw, "Orientation")))
        Orientation = static_cast<unsigned short>(nodeOf(raw, "Orientation").GetUIntValue(0));
    if (present(nodeOf(raw, "ImageWidth")))
        RawWidth = nodeOf(raw, "ImageWidth").GetUIntValue(0);
    if (present(nodeOf(raw, "ImageLength")))
        RawHeight = nodeOf(raw, "ImageLength").GetUIntValue(0);
    if (present(nodeOf(raw, "ResolutionUnit")))
        resolutionUnit = static_cast<unsigned short>(nodeOf(raw, "ResolutionUnit").GetUIntValue(0));
    if (present(nodeOf(raw, "XResolution")))
        xResolution = nodeOf(raw, "XResolution").GetDoubleValue(0);
    if (present(nodeOf(raw, "YResolution")))
        yResolution = nodeOf(raw, "YResolution").GetDoubleValue(0);
}

bool NefFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    // No size for a frame the load refuses before it reads, data too short for it among them:
    // its rule takes the whole metadata step, made on a reader of its own, whose tree the facts
    // below read too.
    PContainerNode root;
    {
        // A separate object keeps the full step's margins, counts and curves out of this one,
        // which derives its own below. A "Damaged file!" thrown inside is not caught here and
        // reaches the caller.
        NefFileStruct whole(GetDevice());
        if (!whole.ReadMetaData(root) || !whole.FrameFitsData())
            return false;
    }
    PContainerNode raw;
    const PContainerNode ifd0 = root.FindContainer(QByteArrayLiteral("/TMP/IFD0"));
    if (!ifd0.IsEmpty()) {
        ReadCameraIdentity(ifd0, *this);
        raw = rawDirectory(ifd0);
    }
    ReadRawGeometry(raw);
    ApplyModelMargins();
    // Margins the load refuses give no size.
    if ((unsigned long long)LeftBorder + RightBorder > RawWidth ||
        (unsigned long long)TopBorder + BottomBorder > RawHeight)
        return false;
    // Without a stored width OutputWidth stays 0, and the last line then returns false.
    if (present(nodeOf(raw, "ImageWidth")))
        OutputWidth = RawWidth - LeftBorder - RightBorder;
    const PDataNode rotation = root.FindContainer(QByteArrayLiteral("/TMP/MakerNote/CaptureEditorData"))
                                   .GetDataNode(QByteArrayLiteral("Rotation"));
    if (present(rotation))
        Orientation = orientationOfRotation(rotation.GetUIntValue(0), Orientation);
    // The height the load develops; none where it refuses the pixel aspect.
    unsigned int width = 0, height = 0;
    // The width keeps scale 1 and only the height is stretched: 2000 visible rows at 300 by 150
    // resolution are reported as about 4000.
    OutputHeight = ScaledSize(OutputWidth, RawHeight - TopBorder - BottomBorder, 1.0f,
                              heightScale(xResolution, yResolution), width, height)
                       ? height
                       : 0u;
    // The same default of 12 bits that ReadMetaData starts from.
    BitsPerSample = present(nodeOf(raw, "BitsPerSample")) ? nodeOf(raw, "BitsPerSample").GetUIntValue(0) : 12u;
    SetMosaicImageInfo(info, *this, OutputWidth, OutputHeight);
    return OutputWidth != 0 && OutputHeight != 0 && BitsPerSample != 0;
}

namespace {

// The spline through the rising samples into 2^bits entries scaled to scale.
void splineTable(std::vector<unsigned short>& table, unsigned int bits, unsigned int count, int scale,
                 const std::function<double(unsigned int)>& sample, double top)
{
    // No samples, no points: the table stays as it was.
    if (count == 0)
        return;
    // The callers check the depth first, so this shift stays between 2 and 65536.
    const unsigned int n = 1u << bits;
    std::vector<Tavno::Detail::PointT<float>> points;
    // Below any sample, so the first one becomes a point even when it is 0, and points.back()
    // further down has something to return.
    double last = -1.0;
    for (unsigned int i = 0; i < count; ++i) {
        const double v = sample(i);
        // Only samples above the last one kept become points: 0, 5, 5, 3, 9 keeps 0, 5 and 9, so
        // the curve's points never level off or fall.
        if (v > last) {
            points.emplace_back(float(double(i) / double(count)), float(v / top));
            last = v;
        }
    }
    // Positions are i / count, so four samples end at 0.75; the curve is closed at (1, 1). The
    // test avoids a second point at the same x if rounding already reached 1.
    if (points.back().x < 1.0f)
        points.emplace_back(1.0f, 1.0f);
    table.resize(n, 0);
    Tavno::GUI::SplineFunc(points, table, int(n), scale);
}

} // namespace

// Samples are divided by the largest value of the depth, so 4095 at 12 bits lands at the top of
// the curve. Without samples DecodeCurve is left as it was.
void NefFileStruct::BuildDecodeCurve(const unsigned short* samples, unsigned int count)
{
    requireTableDepth(BitsPerSample);
    const unsigned int n = 1u << BitsPerSample;
    splineTable(DecodeCurve, BitsPerSample, count, int(n), [samples](unsigned int i) { return double(samples[i]); },
                double(n - 1));
}

// count is in samples, not bytes: for either word kind data must hold twice as many bytes.
void NefFileStruct::BuildToneCurve(const unsigned char* data, unsigned int count, CurveSamples kind,
                                   unsigned short maximum)
{
    requireTableDepth(BitsPerSample);
    if (maximum == 0)
        return;
    // Brings both kinds to one 16-bit range: for bytes the factor is 257, so 128 becomes 32896 and
    // 255 becomes 65535. A maximum of 0 has already returned, as it cannot divide.
    const double scale = 65535.0 / double(maximum);
    splineTable(CameraCurve, BitsPerSample, count, 65536,
                [&](unsigned int i) {
                    unsigned int v = data[i];
                    if (kind == CurveSamples::LittleWords)
                        v = data[2 * i] | (unsigned(data[2 * i + 1]) << 8);
                    else if (kind == CurveSamples::BigWords)
                        v = (unsigned(data[2 * i]) << 8) | data[2 * i + 1];
                    return double(v) * scale;
                },
                65535.0);
}

} // namespace Tavno::Document::FileFormat
