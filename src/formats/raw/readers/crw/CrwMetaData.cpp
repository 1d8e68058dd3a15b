// The Canon CRW reader: the development state read back from the heap's tree, headerless
// files by their size, border corrections and white-balance tables.
#include "formats/raw/readers/crw/CrwFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/raw/CanonLensTypes.h"
#include "formats/raw/RawMetaNodes.h"

#include <QIODevice>

#include <algorithm>

namespace Tavno::Document::FileFormat {

namespace {

// Turns a CRW file into the state that decoding starts from: model, raw size, borders, white
// balance, sample depth and mosaic pattern. ReadMetaData takes one of two paths. A headerless file
// is matched by its byte count against a table of fixed rows; otherwise the heap is read into a
// node tree and the values are picked out of it. There, later sources overwrite earlier ones, so
// the order of the steps decides the result, and HasLowbits probes the raw data only once its
// offset is final. Both paths then meet to derive the neutral, the white level and the image size.
struct Headerless {
    long long size;
    const char* model;
    unsigned int width, height;
    int top, left, right, bottom; // -1: not set
    float m0, m2;                 // 0: not set
};

// No two rows may share a size: the loop in ReadMetaData does not stop at a match, so a later row
// would overwrite an earlier one. CanLoadCrw holds the same sizes in a list of its own, and a new
// row needs its size added there too.
const Headerless kHeaderless[] = {
    {5298000, "Canon PowerShot SD300", 2400, 1766, 12, 12, 44, -1, 0, 0},
    {6553440, "Canon PowerShot A460", 2664, 1968, 4, 4, 44, -1, 0, 0},
    {6573120, "Canon PowerShot A610", 2672, 1968, 8, 12, 44, -1, 1.8f, 1.5f},
    {6653280, "Canon PowerShot A530", 2672, 1992, 6, 10, 42, -1, 0, 0},
    {7710960, "Canon PowerShot S3 IS", 2888, 2136, 8, 44, 4, -1, 1.58f, 1.7186f},
    {9219600, "Canon PowerShot A620", 3152, 2340, 12, 36, 4, -1, 1.5f, 1.9f},
    {9243240, "Canon PowerShot A470", 3152, 2346, 6, 12, 44, -1, 0, 0},
    {10341600, "Canon PowerShot A720", 3336, 2480, 5, 6, 32, 3, 1.9f, 2.0f},
    {10383120, "Canon PowerShot A630", 3344, 2484, 6, 12, 44, -1, 0, 0},
    {12945240, "Canon PowerShot A640", 3736, 2772, 6, 12, 52, 6, 2.3f, 1.5f},
    {15467760, "Canon PowerShot SX110 IS", 3720, 2772, 12, 6, 30, -1, 0, 0},
    {15534576, "Canon PowerShot SX120 IS", 3728, 2778, 18, 16, 48, -1, 0, 0},
    {15636240, "Canon PowerShot A650", 4104, 3048, 12, 48, 24, 12, 1.5f, 2.5f},
    {18653760, "Canon PowerShot SX20 IS", 4080, 3048, 12, 24, 24, -1, 0, 0},
};

// Corrections to the sensor borders stored in the file, chosen by ModelKey: a, b and c are
// subtracted on the left, top and right, while d is the bottom margin itself.
struct BorderFix {
    unsigned int key;
    int a, b, c, d; // d -1: bottom not set
};

const BorderFix kBorders[] = {
    {0x01100000, 20, 8, 21, 2},  {0x01110000, 20, 8, 21, 2},  {0x01120000, 20, 6, 21, 2},
    {0x01140000, 8, 6, 9, 2},    {0x01190000, 20, 8, 21, 2},  {0x01210000, 20, 8, 21, 2},
    {0x01290000, 12, 8, 13, 3},  {0x01310000, 12, 8, 13, 3},  {0x01370000, 12, 12, 13, 6},
    {0x01380000, 20, 12, 21, 4}, {0x01390000, 12, 8, 13, 2},  {0x01400000, 20, 12, 21, 4},
    {0x03010000, 24, 13, 17, -1}, {0x04040000, 20, 7, 21, 3},
};
const BorderFix kDefaultBorders = {0, 8, 4, 9, -1};

unsigned int crcOf(const QString& text)
{
    return Latin1Crc32(text);
}

bool present(const PDataNode& node)
{
    return !node.IsEmpty();
}

// Reads past the end of the list as 0, so a caller's test for a non-zero divisor also covers a
// list that is too short. The node itself must be present, as its values are reached without a
// check.
unsigned int at(const PDataNode& node, long long i)
{
    return i >= 0 && i < node->values.size() ? node.GetUIntValue(int(i)) : 0u;
}

float ratio(unsigned int num, unsigned int den)
{
    return float(num) / float(den);
}

} // namespace

// Decides between 12 and 10 bits from the bytes at m_RawDataOffset. An FF followed by a non-zero
// byte gives true at once; if each FF met is followed by 00 the answer is false; with no FF at all
// it stays true. So 12 FF 00 34 gives false, and a later FF 41 within the scan turns that into
// true.
bool CrwFileStruct::HasLowbits()
{
    Seek(m_RawDataOffset);
    bool result = true;
    for (int i = 0; i < 16384; ++i) {
        if (GetChar() == 0xFF) {
            if (GetChar() != 0) {
                result = true;
                break;
            }
            result = false;
        }
    }
    return result;
}

// Returns false only when the heap cannot be read; a missing node leaves its field as it was.
bool CrwFileStruct::ReadMetaData(PContainerNode root)
{
    m_RawDataOffset = 0;
    ColorCount = 3;
    MosaicType = 5;
    CFARepeatPatternDIM[0] = CFARepeatPatternDIM[1] = 2;
    // Sixteen mosaic cells of two bits each, lowest bits first. 0x94 is 10 01 01 00 in binary,
    // which reads as 0, 1, 1, 2 and fills the 2 x 2 pattern; the byte is repeated to fill all 16
    // cells.
    unsigned int patternWord = 0x94949494u;

    if (m_Headerless) {
        const long long size = device ? device->size() : 0;
        for (const Headerless& h : kHeaderless) {
            if (h.size != size)
                continue;
            Make = QStringLiteral("Canon");
            Model = QString::fromLatin1(h.model);
            RawWidth = h.width;
            RawHeight = h.height;
            TopBorder = unsigned(h.top);
            LeftBorder = unsigned(h.left);
            RightBorder = unsigned(h.right);
            if (h.bottom >= 0)
                BottomBorder = unsigned(h.bottom);
            if (h.m0 != 0.0f) {
                WhiteBalance[0] = h.m0;
                WhiteBalance[2] = h.m2;
                m_AutoWhiteBalance = false;
            }
        }
        ModelKey = crcOf(Model);
        BitsPerSample = 10;
        CFAPattern = QByteArray(16, '\0');
        for (int k = 0; k < 16; ++k)
            CFAPattern[k] = char((patternWord >> (2 * k)) & 3u);
    } else {
        Seek(0);
        // The byte order has to be set before the first ReadLong, which gets the start of the
        // heap; the heap then runs from there to the end of the file.
        SetByteOrder(ReadWord());
        const unsigned int header = ReadLong();
        const unsigned long long size = Size();
        if (!ReadIFD(root, QByteArrayLiteral("TMP"), header, unsigned(size - header)))
            return false;

        const PContainerNode tmp = root.GetSubContainer(QByteArrayLiteral("TMP"));
        const PContainerNode props = tmp.GetSubContainer(QByteArrayLiteral("ImageProps"));
        const PContainerNode exif = props.GetSubContainer(QByteArrayLiteral("EXIF"));
        if (!tmp.IsEmpty()) {
            const PDataNode raw = tmp.GetDataNode(QByteArrayLiteral("RawData"));
            if (present(raw))
                m_RawDataOffset = raw.GetAttribute(QByteArrayLiteral("Offset")).toUInt();
        }
        if (!tmp.IsEmpty() && !props.IsEmpty()) {
            const PContainerNode info = props.GetSubContainer(QByteArrayLiteral("ImageInfo"));
            const PDataNode w = info.GetDataNode(QByteArrayLiteral("ImageWidth"));
            const PDataNode h = info.GetDataNode(QByteArrayLiteral("ImageHeight"));
            const PDataNode rotation = info.GetDataNode(QByteArrayLiteral("Rotation"));
            if (present(w))
                RawWidth = w.GetUIntValue(0) + 16u;
            if (present(h))
                RawHeight = h.GetUIntValue(0);
            if (present(rotation)) {
                const unsigned int r = rotation.GetUIntValue(0);
                Orientation = r == 90 ? 6 : r == 180 ? 3 : r == 270 ? 8 : 1;
            }
            const PContainerNode camera = props.GetSubContainer(QByteArrayLiteral("CameraObject"));
            if (!camera.IsEmpty()) {
                if (present(camera.GetDataNode(QByteArrayLiteral("Make"))))
                    Make = camera.GetDataNode(QByteArrayLiteral("Make")).GetStringValue(0).trimmed();
                if (present(camera.GetDataNode(QByteArrayLiteral("Model")))) {
                    Model = camera.GetDataNode(QByteArrayLiteral("Model")).GetStringValue(0).trimmed();
                    ModelKey = crcOf(Model);
                }
                const PDataNode iso =
                    camera.GetSubContainer(QByteArrayLiteral("CameraSpecification")).GetDataNode(QByteArrayLiteral("BaseISO"));
                if (present(iso))
                    ISO = iso.GetUIntValue(0);
            }
        }
        if (!tmp.IsEmpty() && !props.IsEmpty() && !exif.IsEmpty()) {
            auto node = [&](const char* name) { return exif.GetDataNode(QByteArray(name)); };
            // Replaces the checksum of the model name, and has to be read before the borders are
            // looked up, as the keys of kBorders are compared with it.
            if (present(node("ModelID")))
                ModelKey = node("ModelID").GetUIntValue(0);
            if (present(node("FocalLength")))
                FocalLength = float(node("FocalLength").GetDoubleValue(0));
            if (present(node("ColorTemperature")))
                ColorTempAsShot = static_cast<unsigned short>(node("ColorTemperature").GetUIntValue(0));
            // The white balance setting, used below as an index into the tables; a missing node
            // counts as setting 0.
            unsigned int w = 0;
            const PDataNode wb = exif.GetSubContainer(QByteArrayLiteral("ShotInfo")).GetDataNode(QByteArrayLiteral("WhiteBalance"));
            if (present(wb))
                w = wb.GetUIntValue(0);
            const PDataNode lens =
                exif.GetSubContainer(QByteArrayLiteral("CameraSettings")).GetDataNode(QByteArrayLiteral("LensType"));
            if (present(lens))
                LensInfo = canonLensType(lens.GetUIntValue(0));
            // The third value is added to the raw data offset, and a shorter list adds 0. This
            // must come before HasLowbits, which reads at that offset.
            if (present(node("DecoderTable"))) {
                m_DecoderTable = node("DecoderTable").GetUIntValue(0);
                m_RawDataOffset += at(node("DecoderTable"), 2);
            }
            const PContainerNode sensor = exif.GetSubContainer(QByteArrayLiteral("SensorInfo"));
            if (!sensor.IsEmpty()) {
                const BorderFix* fix = &kDefaultBorders;
                for (const BorderFix& f : kBorders)
                    if (f.key == ModelKey)
                        fix = &f;
                auto s = [&](const char* name) { return sensor.GetDataNode(QByteArray(name)); };
                if (present(s("SensorWidth"))) {
                    RawWidth = s("SensorWidth").GetUIntValue(0);
                    // The stored right border is a column counted from the left and is turned into
                    // a margin: with a width of 3152, a stored 3111 and the default correction of
                    // 9, the margin is 3152 - 3111 - 9 = 32. Signed arithmetic lets max stop a
                    // negative result at 0.
                    if (present(s("SensorRightBorder")))
                        RightBorder = unsigned(std::max(0, int(RawWidth) - int(s("SensorRightBorder").GetUIntValue(0)) - fix->c));
                }
                if (present(s("SensorHeight")))
                    RawHeight = s("SensorHeight").GetUIntValue(0);
                if (present(s("SensorLeftBorder")))
                    LeftBorder = unsigned(std::max(0, int(s("SensorLeftBorder").GetUIntValue(0)) - fix->a));
                if (present(s("SensorTopBorder")))
                    TopBorder = unsigned(std::max(0, int(s("SensorTopBorder").GetUIntValue(0)) - fix->b));
                if (fix->d >= 0)
                    BottomBorder = unsigned(fix->d);
            }

            // Camera white balance: each source that yields values overrides the earlier ones.
            const PDataNode info2 = node("ColorInfo2");
            const bool hasInfo2 = present(info2);
            if (hasInfo2) {
                // The first value tells two layouts apart. Up to 512, the multipliers are value 51
                // over 50 and value 52 over 53; above it the sensor has four colours, and values
                // 61 to 63 are all taken relative to value 60.
                if (at(info2, 0) <= 512) {
                    if (at(info2, 50) != 0 && at(info2, 53) != 0) {
                        WhiteBalance[0] = ratio(at(info2, 51), at(info2, 50));
                        WhiteBalance[2] = ratio(at(info2, 52), at(info2, 53));
                        m_AutoWhiteBalance = false;
                    }
                } else {
                    FourColors = true;
                    // The quarter turns set above, 6 and 8, are dropped for these sensors, while
                    // the half turn 3 is kept.
                    if (Orientation >= 5)
                        Orientation = 1;
                    if (at(info2, 60) != 0) {
                        WhiteBalance[0] = ratio(at(info2, 62), at(info2, 60));
                        WhiteBalance[2] = ratio(at(info2, 63), at(info2, 60));
                        WhiteBalance[3] = ratio(at(info2, 61), at(info2, 60));
                        m_AutoWhiteBalance = false;
                    }
                    patternWord = 0x78787878u;
                }
            }
            const PDataNode info1 = node("ColorInfo1");
            if (present(info1)) {
                if (info1->values.size() == 384) {
                    // Stored as reciprocals scaled by 1024, so 512 gives a multiplier of 2. The
                    // last two are crossed: value 39 goes to multiplier 2 and value 38 to
                    // multiplier 3. A zero leaves its multiplier alone.
                    if (at(info1, 36) != 0)
                        WhiteBalance[0] = ratio(1024, at(info1, 36));
                    if (at(info1, 37) != 0)
                        WhiteBalance[1] = ratio(1024, at(info1, 37));
                    if (at(info1, 39) != 0)
                        WhiteBalance[2] = ratio(1024, at(info1, 39));
                    if (at(info1, 38) != 0)
                        WhiteBalance[3] = ratio(1024, at(info1, 38));
                    m_AutoWhiteBalance = false;
                } else if (!hasInfo2 && w < 18) {
                    // An index beyond the tables has no group: this source gives nothing.
                    unsigned int masks[2] = {0, 0};
                    int g;
                    if (at(info1, 0) == 0x410) {
                        // In this form the group values are stored XORed with two alternating
                        // masks; otherwise the masks stay 0 and the XOR changes nothing.
                        masks[0] = 0x410;
                        masks[1] = 0x45F3;
                        // The code of '0' is 48, so subtracting 46 gives the digit plus 2, and ':'
                        // gives 12. Setting 0 thus takes group 2, values 48 to 51. In the other
                        // form below, 48 is subtracted and the digit is the group itself.
                        g = Model.contains(QLatin1String("Pro1")) ? "012346000000000000"[w] - 46
                                                                   : "01345:000000006008"[w] - 46;
                    } else {
                        g = "323457000000006000"[w] - 48;
                    }
                    unsigned int u[4];
                    for (int i = 0; i < 4; ++i)
                        u[i] = at(info1, 40 + 4 * g + i) ^ masks[i % 2];
                    // The first and last of the four are the divisors here, whereas the table
                    // further down has them in the middle.
                    if (u[0] != 0 && u[3] != 0) {
                        WhiteBalance[0] = ratio(u[1], u[0]);
                        WhiteBalance[2] = ratio(u[2], u[3]);
                        m_AutoWhiteBalance = false;
                    }
                }
            }
            const PDataNode table = node("WhiteBalanceTable");
            if (present(table)) {
                long long index = w;
                bool usable = true;
                // A list of more than 33 values is indexed through the string: setting 2 reads
                // '3', so group 3, values 13 to 16, as the list's first value is skipped. A
                // shorter list takes the setting as it is; a group past its end reads as zeros and
                // is rejected below.
                if (table->values.size() > 33) {
                    if (w < 10)
                        index = "0134567028"[w] - 48;
                    else
                        usable = false;
                }
                if (usable) {
                    unsigned int u[4];
                    for (int i = 0; i < 4; ++i)
                        u[i] = at(table, 4 * index + 1 + i);
                    if (u[1] != 0 && u[2] != 0) {
                        WhiteBalance[0] = ratio(u[0], u[1]);
                        WhiteBalance[2] = ratio(u[3], u[2]);
                        m_AutoWhiteBalance = false;
                    }
                }
            }
        }

        BitsPerSample = HasLowbits() ? 12 : 10;
        // Comes after the probe and the colour information, because it replaces both the depth and
        // the pattern they chose. The dimensions 8 and 2 use all 16 cells of the word; its lowest
        // byte, 0x27, reads as 3, 1, 2, 0.
        if (Model == QLatin1String("Canon PowerShot Pro70")) {
            FourColors = true;
            BitsPerSample = 10;
            CFARepeatPatternDIM[0] = 8;
            CFARepeatPatternDIM[1] = 2;
            patternWord = 0x2D878D27u;
        }
        CFAPattern = QByteArray(16, '\0');
        for (int k = 0; k < 16; ++k)
            CFAPattern[k] = char((patternWord >> (2 * k)) & 3u);
        MovingMosaic();
    }

    Temperature1 = 2850.0;
    Temperature2 = 6500.0;
    // Two places above can set FourColors, so the count is settled only here, before it sizes the
    // neutral.
    if (FourColors) {
        ColorCount = 4;
        MosaicType = 1;
    }
    // The neutral is the reciprocal of the multipliers: the 1.8 and 1.5 of the PowerShot A610
    // become about 0.556 and 0.667.
    AsShotNeutral.assign(ColorCount, 0.0);
    for (unsigned int i = 0; i < ColorCount; ++i)
        AsShotNeutral[i] = 1.0 / double(WhiteBalance[i]);
    WhiteLevel = static_cast<unsigned short>((1u << BitsPerSample) - 1u);
    // For the PowerShot A720 this gives 2480 - 5 - 3 = 2472 rows and 3336 - 6 - 32 = 3298 columns.
    m_Height = RawHeight - TopBorder - BottomBorder;
    m_Width = RawWidth - LeftBorder - RightBorder;
    return true;
}

} // namespace Tavno::Document::FileFormat
