// The Fujifilm reader: header, Fuji directory, metadata and sensor geometry, previews.
#include "formats/raw/readers/raf/RafFileStruct.h"

#include "core/pixel/PixelPlane.h"
#include "formats/FileFormatError.h"
#include "formats/codecs/JpegFileStruct.h"
#include "formats/raw/RawMetaNodes.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <climits>

namespace Tavno::Document::FileFormat {

namespace {

// Compared with the Latin1Crc32 of the trimmed model name. The same value is a case in
// ReadMetaData's per-model white balance switch.
constexpr unsigned int kQuarterTurnKey = 0x7398358Au;

bool present(const PDataNode& node)
{
    return !node.IsEmpty();
}

PDataNode entry(const PContainerNode& c, const char* name)
{
    return c.GetDataNode(QByteArray(name));
}

// Restores the stream's position on every way out.
class PositionGuard {
public:
    explicit PositionGuard(BaseReadWrite& s) : s_(s), pos_(s.Position()) { }
    ~PositionGuard() { s_.Seek(pos_); }

private:
    BaseReadWrite& s_;
    unsigned long long pos_;
};

// Runs its action on every way out (the stream's byte order is set by its owner only).
template <class F>
struct Finally {
    F action;
    ~Finally() { action(); }
};
// This deduction guide lets a bare lambda in braces initialise Finally without naming its type, as
// an aggregate has no constructor to deduce from.
template <class F>
Finally(F) -> Finally<F>;

// Halves the reduction from 8 until one side still reaches size, or until 1. For 1600 x 1200 and
// size 300, 8 gives 200 x 150, which is too small, and 4 gives 400 x 300, so 4 is returned. An
// image smaller than size gets 1, and size 0 gets 8.
unsigned int jpegScale(unsigned int width, unsigned int height, unsigned int size)
{
    unsigned int s = 8;
    while (s > 1 && width / s < size && height / s < size)
        s /= 2;
    return s;
}

} // namespace

RafFileStruct::RafFileStruct(QIODevice* device) : TagsFileStruct(device, 0x4D4D), CameraSensor()
{
    if (!device)
        ThrowFormatError("Can not create RafFileStruct!");
    Seek(0);
}

RafFileStruct::~RafFileStruct() = default;

// Reads big-endian 32-bit fields from offset 84 on. ReadMetaData depends on the offsets stored
// here, so this must run first. Both ways out put the stream back where it was.
bool RafFileStruct::ReadHeader()
{
    const unsigned long long back = Position();
    try {
        if (!Seek(84))
            ThrowFormatError("Read error!");
        JpegOffset = ReadLong();
        JpegLength = ReadLong();
        DirectoryOffset = ReadLong();
        // The word at 96 is not kept, but it must be consumed so that the next read lands on
        // offset 100.
        ReadLong();
        RawDataOffset = ReadLong();
        // A second set of offsets fits at 120 only if the JPEG starts beyond that point. Otherwise
        // RawDataOffset2 is not touched here, and its default of 0 means there is no second area.
        if (JpegOffset > 120) {
            if (!Seek(120))
                ThrowFormatError("Read error!");
            DirectoryOffset2 = ReadLong();
            ReadLong();
            RawDataOffset2 = ReadLong();
        }
        // Looks for the big-endian mark "MM" of the EXIF block near the start of the JPEG. Without
        // it RawByteOrder keeps its value, by default 0x4949. The test i + 1 < got also copes with
        // a short or failed read.
        if (Seek(JpegOffset)) {
            unsigned char bytes[32] = {};
            const long long got = ReadBuffer(bytes, 32);
            for (long long i = 0; i + 1 < got; ++i)
                if (bytes[i] == 'M' && bytes[i + 1] == 'M') {
                    RawByteOrder = 0x4D4D;
                    break;
                }
        }
    } catch (...) {
        Seek(back);
        return false;
    }
    Seek(back);
    return true;
}

void RafFileStruct::ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int)
{
    PositionGuard guard(*this);
    if (!Seek(offset))
        return;
    const unsigned int count = ReadLong();
    // An empty count or one of 256 and more is taken as no directory. The method then returns
    // without an error, and ReadMetaData goes on without maker note values.
    if (count == 0 || count >= 256)
        return;
    PContainerNode maker = AttachedContainer(AttachedContainer(root, QByteArrayLiteral("TMP")), QByteArrayLiteral("MakerNote"));
    for (unsigned int i = 0; i < count; ++i) {
        PDataNode node(new DataNode);
        GetTag(node, 0);
        SetMakerNoteDescription(node);
        // Records may repeat an id: each stays, in file order.
        maker->dataNodes.push_back(node);
    }
}

// A record is a 16-bit id, a 16-bit length and that many bytes of data. Each case must consume the
// whole length, because ReadMakerNote reads the next record from wherever this one stops.
void RafFileStruct::GetTag(PDataNode node, int)
{
    const unsigned short id = ReadWord();
    const unsigned short length = ReadWord();
    node.SetAttribute(QByteArrayLiteral("Id"), int(id));
    node.SetAttribute(QByteArrayLiteral("Length"), int(length));
    auto skip = [&](long long n) {
        if (!Skip(n))
            ThrowFormatError("Read error!");
    };
    switch (id) {
    case 0x0100:
    case 0x0110:
    case 0x0111:
    case 0x0112:
    case 0x0113:
    case 0x0121:
    case 0x0141: {
        node.AddValue(int(ReadWord()));
        node.AddValue(int(ReadWord()));
        // Computed in signed 64 bits, so a stated length of 2 gives -2 rather than a huge unsigned
        // count.
        skip((long long)length - 4);
        break;
    }
    case 0x1005:
        node.AddValue(int(ReadWord()));
        skip((long long)length - 2);
        break;
    case 0x2FF0:
        for (int i = 0; i < 4; ++i)
            node.AddValue(int(ReadWord()));
        skip((long long)length - 8);
        break;
    case 0xC000: {
        {
            // These values are little-endian inside a big-endian directory. The order is switched
            // for the four reads only, and the inner scope restores it before the skip, even if a
            // read throws.
            const unsigned short previous = GetByteOrder();
            Finally restore{[&] { SetByteOrder(previous); }};
            SetByteOrder(0x4949);
            for (int i = 0; i < 4; ++i)
                node.AddValue(ReadLong());
        }
        skip((long long)length - 16);
        break;
    }
    case 0x0130:
    case 0x0131: {
        QByteArray bytes(int(length), '\0');
        // A zero length is not read at all and stores an empty array, a case ReadMetaData tests
        // for in both the layout and the pattern. A block cut short by the end of the file throws.
        const long long got = length ? ReadBuffer(reinterpret_cast<unsigned char*>(bytes.data()), length) : 0;
        if (got != (long long)length)
            ThrowFormatError("Bad tag!");
        node.SetValue(bytes);
        break;
    }
    default:
        skip(length);
        break;
    }
}

// ReadMetaData looks records up by these names, so renaming one here silently disables its use
// there. Other ids get a decimal name: 0x0110 becomes "Unknown (272)", although GetTag does store
// its values.
void RafFileStruct::SetMakerNoteDescription(PDataNode node)
{
    const unsigned int id = node.GetAttribute(QByteArrayLiteral("Id")).toUInt();
    const char* name = nullptr;
    switch (id) {
    case 0x0100: name = "RawImageFullSize"; break;
    case 0x0121: name = "RawImageSize"; break;
    case 0x0130: name = "FujiLayout"; break;
    case 0x0131: name = "CFAPattern"; break;
    case 0x1005: name = "ColorTemperature"; break;
    case 0x1034: name = "EXRMode"; break;
    case 0x2FF0: name = "WB_GRGBLevels"; break;
    case 0xC000: name = "RawImageSize2"; break;
    default: break;
    }
    node->name = name ? QByteArray(name) : "Unknown (" + QByteArray::number(id) + ")";
}

// Names the Fuji-specific tags of the raw data TIFF structure and leaves the others to the base
// class. ReadMetaData searches SubIFD0 and SubIFD1 for several of these names.
void RafFileStruct::SetDescription(PDataNode node)
{
    const unsigned int id = node.GetAttribute(QByteArrayLiteral("Id")).toUInt();
    const char* name = nullptr;
    switch (id) {
    case 0xF000: name = "FujiIFD"; break;
    case 0xF001: name = "ImageWidth"; break;
    case 0xF002: name = "ImageHeight"; break;
    case 0xF003: name = "BitsPerSample"; break;
    case 0xF006: name = "Packed"; break;
    case 0xF007: name = "ImageOffset"; break;
    case 0xF008: name = "ImageLength"; break;
    case 0xF00A: name = "BlackLevel"; break;
    case 0xF00E: name = "WhiteBalance"; break;
    default: TagsFileStruct::SetDescription(node); return;
    }
    node->name = QByteArray(name);
}

// First fills the tree from the raw areas, the preview and the Fuji directory, then derives the
// geometry from it. Later sources override earlier ones: TIFF tags, then maker note, then the
// per-model switch. White level, neutral values and active size are computed only after their
// inputs are final.
bool RafFileStruct::ReadMetaData(PContainerNode root)
{
    BitsPerSample = 14;
    ColorCount = 3;
    MosaicType = 5;
    CFARepeatPatternDIM[0] = CFARepeatPatternDIM[1] = 2;

    // A raw data area that begins with a byte-order mark holds a TIFF structure whose offsets
    // count from the area's start.
    auto readArea = [&](unsigned int position) {
        PositionGuard guard(*this);
        if (!Seek(position))
            return;
        const unsigned short mark = ReadWord();
        // An area without a mark holds samples directly. It adds nothing to the tree, and the
        // offset from the header stays in use.
        if (mark != 0x4949 && mark != 0x4D4D)
            return;
        const unsigned short previous = GetByteOrder();
        Finally restore{[&] { SetByteOrder(previous); }};
        SetByteOrder(mark);
        // Replaces the order ReadHeader derived from the JPEG, whichever mark this area carries.
        RawByteOrder = 0x4949;
        ReadWord();
        PContainerNode tmp = AttachedContainer(root, QByteArrayLiteral("TMP"));
        const unsigned int ifd = ReadLong();
        ReadIFD(root, tmp, ifd, QByteArrayLiteral("IFD"), int(position));
    };
    readArea(RawDataOffset);
    if (RawDataOffset2 != 0)
        readArea(RawDataOffset2);

    {
        JpegFileStruct jpeg(this, JpegOffset);
        if (jpeg.ReadHeader(true, true) != 1)
            return false;
        if (!jpeg.ReadMetaData(root))
            return false;
    }
    ReadMakerNote(root, DirectoryOffset, 0);

    const PContainerNode ifd0 = root.FindContainer(QByteArrayLiteral("/TMP/IFD0"));
    if (!ifd0.IsEmpty()) {
        if (present(entry(ifd0, "Orientation")))
            Orientation = static_cast<unsigned short>(entry(ifd0, "Orientation").GetUIntValue(0));
        if (present(entry(ifd0, "Make")))
            Make = entry(ifd0, "Make").GetStringValue(0).trimmed();
        if (present(entry(ifd0, "Model"))) {
            Model = entry(ifd0, "Model").GetStringValue(0).trimmed();
            ModelKey = Latin1Crc32(Model);
            QuarterTurn = ModelKey == kQuarterTurnKey;
        }
        if (present(entry(ifd0, "ResolutionUnit")))
            ResolutionUnit = entry(ifd0, "ResolutionUnit").GetUIntValue(0);
        if (present(entry(ifd0, "XResolution")))
            XResolution = entry(ifd0, "XResolution").GetDoubleValue(0);
        if (present(entry(ifd0, "YResolution")))
            YResolution = entry(ifd0, "YResolution").GetDoubleValue(0);
        // These sizes are provisional: a RawImageFullSize record in the maker note replaces
        // RawWidth and RawHeight further down.
        const PContainerNode sub = ifd0.GetSubContainer(QByteArrayLiteral("SubIFD0"));
        if (!sub.IsEmpty()) {
            if (present(entry(sub, "ImageWidth")))
                RawWidth = entry(sub, "ImageWidth").GetUIntValue(0);
            if (present(entry(sub, "ImageHeight")))
                RawHeight = entry(sub, "ImageHeight").GetUIntValue(0);
            if (present(entry(sub, "BitsPerSample")))
                BitsPerSample = entry(sub, "BitsPerSample").GetUIntValue(0);
            if (present(entry(sub, "Packed"))) {
                // Tells a value stated by the file from the default true of Packed.
                HasPacked = true;
                Packed = entry(sub, "Packed").GetUIntValue(0) != 0;
            }
            // The position comes from the node's "Offset" attribute, not from its value, and
            // replaces the area offset that ReadHeader stored.
            if (present(entry(sub, "ImageOffset")))
                RawDataOffset = entry(sub, "ImageOffset").GetAttribute(QByteArrayLiteral("Offset")).toUInt();
            const PDataNode wb = entry(sub, "WhiteBalance");
            if (present(wb) && wb->values.size() >= 3) {
                const unsigned int a0 = wb.GetUIntValue(0), a1 = wb.GetUIntValue(1), a2 = wb.GetUIntValue(2);
                // The first value is the divisor: 300, 600, 450 give factors 2.0 and 1.5. All
                // three must be non-zero, since a zero would divide here or in the neutral values
                // below. WhiteBalance[1] is not touched.
                if (a0 && a1 && a2) {
                    WhiteBalance[0] = float(a1) / float(a0);
                    WhiteBalance[2] = float(a2) / float(a0);
                }
            }
            const PDataNode black = entry(sub, "BlackLevel");
            if (present(black)) {
                BlackLevel.clear();
                for (int i = 0; i < black->values.size(); ++i)
                    BlackLevel.push_back(static_cast<unsigned short>(black.GetUIntValue(i)));
            }
        }
        const PContainerNode sub1 = ifd0.GetSubContainer(QByteArrayLiteral("SubIFD1"));
        // A non-zero second offset is what later selects the EXR layout on a sensor that is not
        // diagonal.
        if (!sub1.IsEmpty() && present(entry(sub1, "ImageOffset")))
            RawDataOffset2 = entry(sub1, "ImageOffset").GetAttribute(QByteArrayLiteral("Offset")).toUInt();
    }

    const PContainerNode exif = root.GetSubContainer(QByteArrayLiteral("EXIF"));
    ReadExifShot(exif, *this);

    // Fallback colour pattern of sixteen 2-bit cells, lowest bits first. The layout and the model
    // may replace it, but it is used only when the file gives no CFAPattern.
    unsigned int word = 0x94949494u;
    const PContainerNode maker = root.FindContainer(QByteArrayLiteral("/TMP/MakerNote"));
    if (!maker.IsEmpty()) {
        const PDataNode layout = entry(maker, "FujiLayout");
        if (present(layout)) {
            const QByteArray b = layout.GetByteArrayValue(0);
            const unsigned char b0 = b.isEmpty() ? 0 : static_cast<unsigned char>(b.at(0));
            // Bit 3 clear means diagonal, bits 2 and 3 both set mean 6 x 6, and bit 3 alone means
            // neither. So 0x80 is diagonal with bit 7, 0x0C is 6 x 6 and 0x08 is neither. An empty
            // value counts as diagonal without bit 7.
            DiagonalLayout = b.isEmpty() || (b0 & 0x08) == 0;
            Pattern6x6 = !b.isEmpty() && (b0 & 0x0C) == 0x0C;
            if (DiagonalLayout) {
                FujiLayoutBit7 = (b0 >> 7) != 0;
                word = 0x46644664u;
                if (!FujiLayoutBit7)
                    CFALayout = 2;
            }
        }
        const PDataNode cfa = entry(maker, "CFAPattern");
        if (present(cfa)) {
            const QByteArray b = cfa.GetByteArrayValue(0);
            const int n = b.size();
            // An empty value cannot be repeated: it is ignored. Cells after the last whole copy
            // are 0.
            if (n > 0) {
                // The stored cells are written in reverse order and repeated to fill at least 16.
                // Four bytes give 16 / 4 = 4 copies, and 36 bytes give a single copy of 36 cells.
                const int total = std::max(16, n);
                QByteArray pattern(total, '\0');
                const int copies = total / n;
                int at = 0;
                for (int q = 0; q < copies; ++q)
                    for (int i = n - 1; i >= 0; --i)
                        pattern[at++] = char(CfaRgb(static_cast<unsigned char>(b.at(i))));
                CFAPattern = pattern;
            }
        }
        const PDataNode full = entry(maker, "RawImageFullSize");
        if (present(full)) {
            // The record states the height first and the width second.
            RawHeight = full.GetUIntValue(0);
            RawWidth = full.GetUIntValue(1);
        }
        // In 64 bits: the stated sizes are 32-bit values, and one larger than the frame, however
        // large, leaves no border.
        auto borders = [&](long long h, long long w, bool rightOnly) {
            // Splits the surplus evenly between the two sides: a frame 3000 high with a stated
            // 2990 gets 5 rows on top and 5 below. An odd surplus of 11 also gives 5 and 5, and
            // the spare row stays in the picture. With rightOnly the whole horizontal surplus goes
            // to the right and LeftBorder is left as it was.
            const long long d = (long long)RawHeight - h;
            TopBorder = BottomBorder = d > 0 ? unsigned(d / 2) : 0u;
            const long long e = (long long)RawWidth - w;
            if (rightOnly)
                RightBorder = e > 0 ? unsigned(e) : 0u;
            else
                LeftBorder = RightBorder = e > 0 ? unsigned(e / 2) : 0u;
        };
        const PDataNode size = entry(maker, "RawImageSize");
        const PDataNode size2 = entry(maker, "RawImageSize2");
        if (present(size)) {
            const long long a0 = size.GetUIntValue(0), a1 = size.GetUIntValue(1);
            long long h = a0, w = a1;
            // Tested before bit 7, so this model keeps its own formula when both hold. Stated
            // values 1000 and 3000 become h = 1500 and w = 2000. The depth of 12 must be set
            // before WhiteLevel is derived from it.
            if (QuarterTurn) {
                h = a1 / 2;
                w = 2 * a0;
                BitsPerSample = 12;
            } else if (FujiLayoutBit7) {
                // Converts the stated size to raw rows and columns: 2000 and 3000 become h = 4000
                // and w = 1500. The active size below reverses this, halving the height and
                // doubling the width.
                h = 2 * a0;
                w = a1 / 2;
            }
            borders(h, w, false);
        } else if (present(size2) && size2->values.size() >= 3) {
            const unsigned int a0 = size2.GetUIntValue(0), a1 = size2.GetUIntValue(1), a2 = size2.GetUIntValue(2);
            // A first value above 10000 is not taken as a width; width and height are then the
            // second and third values. Otherwise they are the first and second.
            if (a0 > 10000u)
                borders(a2, a1, true);
            else
                borders(a1, a0, Pattern6x6);
        }
        const PDataNode levels = entry(maker, "WB_GRGBLevels");
        if (present(levels) && levels->values.size() >= 4) {
            const unsigned int g = levels.GetUIntValue(0), r = levels.GetUIntValue(1), g2 = levels.GetUIntValue(2),
                               b = levels.GetUIntValue(3);
            // Replaces the factors taken from the TIFF structure. Each colour is divided by its
            // own green: 300, 600, 300, 450 give 2.0 and 1.5. A zero green keeps the earlier
            // factors.
            if (g && g2) {
                WhiteBalance[0] = float(r) / float(g);
                WhiteBalance[2] = float(b) / float(g2);
            }
        }
    }
    // A depth the 16-bit white level cannot express is no sound file.
    if (BitsPerSample == 0 || BitsPerSample > 16)
        ThrowFormatError("Damaged file!");
    // A depth of 14 gives 16383, and 16 gives 65535, the largest value the type holds.
    WhiteLevel = static_cast<unsigned short>((1u << BitsPerSample) - 1u);

    // Comes after the maker note so that the borders set here replace the computed ones, and
    // before AsShotNeutral so that the scaled factors reach it. The word values still give way to
    // a pattern from the file.
    switch (ModelKey) {
    case 0x92E413BCu:
    case 0x5DB42419u:
    case 0x7398358Au:
    case 0x44AF1558u:
        WhiteBalance[0] *= 0.9009f;
        WhiteBalance[2] *= 0.884955f;
        break;
    case 0x9B58AC89u:
    case 0xA152CDF9u:
    case 0xD4FE33EDu:
    case 0xD52C5157u:
    case 0xE99E1A5Du:
    case 0xE224A33Cu:
        LeftBorder = 34;
        RightBorder = 32;
        break;
    case 0x11FDAA5Du:
    case 0x8F993FFEu:
    case 0x5AB1C722u:
        LeftBorder = 4;
        RightBorder = 52;
        break;
    case 0x5BBEC64Du:
        RightBorder = 64;
        word = 0x16161616u;
        break;
    case 0xDF20234Fu:
    case 0x15CCF982u:
    case 0x6A134EA3u:
    case 0x7D6A9104u:
        word = 0x16161616u;
        break;
    case 0xE9FF7807u:
        word = 0x61616161u;
        break;
    default:
        break;
    }
    if (CFAPattern.isEmpty()) {
        CFAPattern = QByteArray(16, '\0');
        // Cell i takes bits 2i and 2i + 1. The low byte 0x94 of the default word unpacks to 0, 1,
        // 1, 2.
        for (int i = 0; i < 16; ++i)
            CFAPattern[i] = char((word >> (2 * i)) & 3u);
    }
    Temperature1 = 2850.0;
    Temperature2 = 6500.0;
    AsShotNeutral.assign(ColorCount, 0.0);
    for (unsigned int i = 0; i < ColorCount; ++i)
        AsShotNeutral[i] = 1.0 / double(WhiteBalance[i]);
    PatternEXR = !DiagonalLayout && RawDataOffset2 != 0;
    if (PatternEXR || DiagonalLayout) {
        // The scales are 1 / √2 and √2. Their product is 1, so the predicted size keeps the pixel
        // count while the aspect changes.
        DefaultScaleH = 0.70710677f;
        DefaultScaleV = 1.4142135f;
    }
    if (Pattern6x6) {
        MosaicType = 4;
        CFARepeatPatternDIM[0] = CFARepeatPatternDIM[1] = 6;
    } else if (DiagonalLayout) {
        MosaicType = 2;
        CFARepeatPatternDIM[0] = 2;
        CFARepeatPatternDIM[1] = 4;
    }
    // Margins as wide as the frame (per-model ones can be, in a damaged file) leave no picture:
    // refused rather than wrapped into a huge size.
    if ((unsigned long long)TopBorder + BottomBorder >= RawHeight ||
        (unsigned long long)LeftBorder + RightBorder >= RawWidth)
        ThrowFormatError("Damaged file!");
    // The check above guarantees that neither subtraction wraps and that both results are at least
    // 1.
    const unsigned long long h = RawHeight - TopBorder - BottomBorder;
    const unsigned long long w = RawWidth - LeftBorder - RightBorder;
    // A side past what a plane holds is none (0): the image facts, the metadata and the load
    // refuse it alike, where doubling it in 32 bits wrapped to a small, wrong size.
    const auto side = [](unsigned long long v) { return v > unsigned(INT_MAX) ? 0u : unsigned(v); };
    // The result is 1 or 2, never 4: bit 7 is set only for a diagonal layout, and PatternEXR
    // requires a layout that is not diagonal.
    const unsigned long long across = (FujiLayoutBit7 ? 2 : 1) * (PatternEXR ? 2 : 1);
    ActiveHeight = side(FujiLayoutBit7 ? h / 2 : h);
    ActiveWidth = side(across * w);
    MovingMosaic();
    // Must follow the tag lookups, which may have replaced both area offsets. EXR lists two
    // frames, and its MosaicType 3 overrides the 4 of a 6 x 6 layout.
    FrameOffsets.assign(1, RawDataOffset);
    if (PatternEXR) {
        MosaicType = 3;
        FrameOffsets.push_back(RawDataOffset2);
    }
    FrameIndex = 0;
    RowsPerFrame = RowInFrame = RawHeight;
    // The rows and passes of the mosaic reader the load picks for this layout.
    DataHoldsMosaic = MosaicFitsData(DiagonalLayout && FujiLayoutBit7 ? 2 : 1, PatternEXR ? 2 : 1);
    return true;
}

unsigned int RafFileStruct::PredictedWidth() const
{
    unsigned int w = 0, h = 0;
    if (!DataHoldsMosaic || !ScaledSize(ActiveWidth, ActiveHeight, DefaultScaleH, DefaultScaleV, w, h))
        return 0;
    // The sides swap for the model that RafReader::DeMosaic rotates after the 45-degree turn.
    // PredictedHeight makes the matching swap, so change both together.
    return QuarterTurn ? h : w;
}

unsigned int RafFileStruct::PredictedHeight() const
{
    unsigned int w = 0, h = 0;
    if (!DataHoldsMosaic || !ScaledSize(ActiveWidth, ActiveHeight, DefaultScaleH, DefaultScaleV, w, h))
        return 0;
    return QuarterTurn ? w : h;
}

// Needs ReadHeader first, then reads the metadata into a tree of its own that is dropped on
// return. A size refused by the predictions arrives as 0 and gives false, although info has been
// filled by then.
bool RafFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    PContainerNode root;
    if (!ReadMetaData(root))
        return false;
    unsigned int w = PredictedWidth(), h = PredictedHeight();
    // Orientations 5 to 8 exchange rows and columns, so the reported sides are swapped.
    if (Orientation >= 5)
        std::swap(w, h);
    info.width = w;
    info.height = h;
    info.bitsPerSample = BitsPerSample;
    info.samplesPerPixel = 1;
    info.colorSpace = 2;
    return ActiveWidth != 0 && ActiveHeight != 0 && w != 0 && h != 0;
}

std::list<Tavno::Detail::SizeT<int>> RafFileStruct::GetSizesOfImages(PContainerNode root)
{
    JpegFileStruct jpeg(this, JpegOffset);
    if (jpeg.ReadHeader(false, false) != 1)
        return {};
    return jpeg.GetSizesOfImages(root);
}

// Expects ReadMetaData to have run on this object with the same root: the EXIF thumbnail is found
// in the tree, and Orientation is passed to the decoder.
bool RafFileStruct::LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                                  Tavno::DataStorage::ProgressData* progress)
{
    const PDataNode exif =
        root.FindContainer(QByteArrayLiteral("/TMP/IFD1")).GetDataNode(QByteArrayLiteral("JPEGInterchangeFormatArray"));
    if (present(exif)) {
        QByteArray bytes = exif.GetByteArrayValue(0);
        // QBuffer works on bytes itself, without a copy, so the array must outlive both the buffer
        // and the JPEG reader.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct small(&buffer, false);
        // The longer side decides: a 160 x 120 thumbnail serves size 160, but size 256 falls
        // through to the embedded preview.
        if (small.ReadHeader(true, false) == 1 && std::max(small.Width(), small.Height()) >= size) {
            small.ReadScaledImage(plane, jpegScale(small.Width(), small.Height(), size), false, Orientation, progress);
            return true;
        }
    }
    JpegFileStruct preview(this, JpegOffset);
    if (preview.ReadHeader(true, false) != 1)
        return false;
    // The preview is used even when it is smaller than size; jpegScale then returns 1 and it is
    // decoded unreduced.
    preview.ReadScaledImage(plane, jpegScale(preview.Width(), preview.Height(), size), false, Orientation, progress);
    return true;
}

} // namespace Tavno::Document::FileFormat
