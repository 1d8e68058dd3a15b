// The Leaf reader: construction, the "PKTS" maker note, the XMP properties and the metadata
// step.
#include "formats/raw/readers/mos/MosFileStruct.h"

#include "core/files/XmlDocumentText.h"

#include "core/geometry/Point.h"
#include "formats/FileFormatError.h"
#include "formats/raw/RawMetaNodes.h"
#include "formats/tags/ContainerIndex.h"
#include "formats/tags/WallClockDateTime.h"
#include "processing/SplineFunc.h"

#include <QChar>
#include <QDateTime>
#include <QIODevice>
#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace Tavno::Document::FileFormat {

namespace {

// Turns a MOS file's directories, maker note and XMP packet into the state from which the sensor
// data is developed. ReadMetaData drives this: the base class's directory walk comes first,
// ReadExif then reads the packet found in IFD0, and the collected tree is copied into the sensor
// fields. The maker note is a tree of records, walked by ReadMakerNote at the top and ReadLeafIFD
// below it. SetMatrix comes later, because it needs the ModelKey and ColorCount set by
// ReadMetaData. The stream position is shared state, so the order of seeks and reads matters
// throughout.
constexpr unsigned int kRecordTag = 0x504B5453u;
// Tag, a skipped word, a 40-byte name and the data size: 4 + 4 + 40 + 4 = 52. Both record walks
// also subtract this number from the space left, so it must agree with the reads in
// readRecordHeader.
constexpr unsigned int kRecordHeader = 52;
// Nested blocks deeper than this are not followed.
constexpr int kMaxDepth = 16;
// An XMP packet's properties lie some levels down; the XML reader keeps every open element,
// some hundred bytes each, so the walk ends at elements nested deeper than this.
constexpr int kMaxXmpDepth = 256;
// The EXIF schema has some dozens of properties; the tree keeps no more than this many of a packet.
constexpr int kMaxXmpProperties = 4096;
// Pairs of attributes of one element the XML reader may compare, over all elements: it
// compares each attribute with all before it, and a million in one took hours.
constexpr qint64 kMaxXmpAttributePairs = qint64(1) << 24;

bool present(const PDataNode& node)
{
    return !node.IsEmpty();
}

// Decides whether a value is kept as text or parsed as numbers. A lower-case e is let through so
// that "1.5e-3" still counts as a number, while "Leaf" is text at its first letter. A capital E
// counts as a letter, and empty input gives false.
bool hasLetterOtherThanE(const QByteArray& bytes)
{
    for (char ch : bytes) {
        const QChar c = QChar::fromLatin1(ch);
        if (c.isLetter() && c != QLatin1Char('e'))
            return true;
    }
    return false;
}

struct CameraRow {
    // CRC-32 of the first five bytes of the serial number, as ReadMetaData computes it; 0 marks
    // the fallback row.
    unsigned int key;
    const char* model;
    // Three rows of three, row after row; SetMatrix copies m1 into ColorMatrix1 and m2 into
    // ColorMatrix2.
    double m1[9];
    double m2[9];
};

const CameraRow kCameras[] = {
    {0x7639F7B0u, "Aptus-II 5",
     {0.7802, 0.1101, -0.1088, -0.6967, 1.4323, 0.2904, -0.1577, 0.3366, 0.5866},
     {0.7914, 0.1414, -0.119, -0.8777, 1.6582, 0.228, -0.2811, 0.4605, 0.5562}},
    {0x13975883u, "Aptus-II 8",
     {0.6104, 0.1669, -0.1038, -0.5212, 1.2267, 0.3343, -0.0863, 0.253, 0.6352},
     {0.6355, 0.1085, -0.014, -0.6929, 1.4061, 0.3176, -0.2008, 0.3771, 0.6117}},
    {0x155C9A68u, "Aptus-II 10",
     {0.7282, 0.1991, -0.1238, -0.5212, 1.2267, 0.3343, -0.0864, 0.2535, 0.6365},
     {0.7527, 0.1285, -0.0166, -0.6929, 1.4061, 0.3176, -0.1995, 0.3747, 0.6077}},
    {0x3037C5B4u, "Aptus-II 10R",
     {0.6586, 0.18, -0.112, -0.5212, 1.2267, 0.3343, -0.0753, 0.2209, 0.5548},
     {0.7167, 0.1224, -0.0158, -0.6929, 1.4061, 0.3176, -0.1826, 0.3429, 0.5562}},
    {0x1A8DA1E7u, "Aptus-II 12",
     {0.6924, 0.1893, -0.1177, -0.5212, 1.2267, 0.3343, -0.072, 0.211, 0.5299},
     {0.7361, 0.1257, -0.0163, -0.6929, 1.4061, 0.3176, -0.1695, 0.3182, 0.5162}},
    {0xA3F89DCFu, "Aptus 22",
     {0.8035, 0.1309, -0.1134, -0.6259, 1.3352, 0.3252, -0.1977, 0.4003, 0.6417},
     {0.8236, 0.1746, -0.1314, -0.8251, 1.5953, 0.2428, -0.3673, 0.5786, 0.5771}},
    {0xB8402CF2u, "AFi-II 7",
     {0.7268, 0.0203, -0.0374, -0.5082, 1.2246, 0.3217, -0.1095, 0.2769, 0.6512},
     {0.7691, -0.0108, -0.0339, -0.6185, 1.3627, 0.2833, -0.2046, 0.3899, 0.5952}},
};

// Used when no key matches. Its key of 0 tells ReadMetaData to leave Model as it is, while
// SetMatrix still gets usable numbers from it.
const CameraRow kOtherCamera = {0, "",
                                {1.1681, -0.4928, -0.0648, -0.5013, 1.3274, 0.1891, -0.0444, 0.1358, 0.9125},
                                {1.0332, -0.3234, -0.1168, -0.6111, 1.4639, 0.152, -0.1352, 0.2647, 0.8331}};

// The result refers to one of the static rows, so it stays valid for the whole run and the caller
// need not test for a miss.
const CameraRow& cameraOf(unsigned int key)
{
    for (const CameraRow& row : kCameras)
        if (row.key == key)
            return row;
    return kOtherCamera;
}

// One byte holds four cells of two bits, lowest bits first, which is how PatternFor unpacks them.
// The order of the bytes matters, since a quarter turn moves the index on by one.
const unsigned char kPatterns[4] = {0x94, 0x61, 0x16, 0x49};

} // namespace

MosFileStruct::MosFileStruct(QIODevice* device) : TagsFileStruct(device, 0x4949), CameraSensor()
{
    RequireTiffByteOrder(*this, device, "Can not create MosFileStruct!");
}

MosFileStruct::~MosFileStruct() = default;

// 34310 is 0x8606 in decimal, the tag that CanLoadMos probes for. An Id that is absent or no
// number converts to 0 and so goes to the base class.
void MosFileStruct::SetDescription(PDataNode node)
{
    if (node.GetAttribute(QByteArrayLiteral("Id")).toUInt() == 34310)
        node->name = QByteArrayLiteral("LeafMakerNote");
    else
        TagsFileStruct::SetDescription(node);
}

bool MosFileStruct::readRecordHeader(long long limit, QByteArray& name, unsigned int& size,
                                     unsigned long long& data)
{
    const unsigned long long start = Position();
    const unsigned long long fileSize = Size();
    // The limit is tested before anything is read; this also keeps the later subtraction limit -
    // kRecordHeader from going below zero.
    if (limit < (long long)kRecordHeader || start + kRecordHeader > fileSize)
        return false;
    if (ReadLong() != kRecordTag)
        return false;
    // This word is read just to step over it; the name begins after it.
    ReadLong();
    char field[40];
    if (ReadBuffer(reinterpret_cast<unsigned char*>(field), 40) != 40)
        return false;
    // The name ends at its first zero byte, or fills the 40 bytes with no terminator, which
    // qstrnlen allows for.
    name = QByteArray(field, int(qstrnlen(field, 40)));
    size = ReadLong();
    data = start + kRecordHeader;
    // Data beyond its block or the file is no record of this file.
    return (unsigned long long)size <= (unsigned long long)limit - kRecordHeader && data + size <= fileSize;
}

// Tells a nested block from plain data by its first word. The stream is put back at data in the
// case of four bytes or more, because ReadLeafIFD starts reading at the current position.
bool MosFileStruct::dataIsRecords(unsigned long long data, unsigned int size)
{
    if (size < 4)
        return false;
    Seek(data);
    const bool nested = ReadLong() == kRecordTag;
    Seek(data);
    return nested;
}

// Reads at the given place, so the caller's position does not matter. A size of 0 gives an empty
// array without a read; a short read throws, which ends the walk that asked for it.
QByteArray MosFileStruct::readBytes(unsigned long long data, unsigned int size)
{
    QByteArray bytes(int(size), '\0');
    unsigned long long pos = data;
    if (size != 0 && (unsigned long long)ReadBuffer(reinterpret_cast<unsigned char*>(bytes.data()), size, pos) != size)
        ThrowFormatError("Read error!");
    return bytes;
}

// Walks the top level of the note and files its records under /TMP/MakerNote with their full
// names. How a record is stored depends on its name first and on its data last, so the order of
// the branches matters. The caller's position is restored at the end, also after a damaged note.
void MosFileStruct::ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int length)
{
    const unsigned long long back = Position();
    PContainerNode maker = AttachedContainer(AttachedContainer(root, QByteArrayLiteral("TMP")), QByteArrayLiteral("MakerNote"));
    // Found by name as they are added: a note of many records costs in proportion to its length.
    ContainerIndex records(maker);
    try {
        if (!Seek(offset))
            ThrowFormatError("Seek error!");
        // Through int, a length above 2^31 - 1 becomes negative and the loop does not start.
        long long remaining = (long long)(int)length;
        while (remaining > 0) {
            QByteArray name;
            unsigned int size = 0;
            unsigned long long data = 0;
            if (!readRecordHeader(remaining, name, size, data))
                break;
            if (name.contains("info") || name.contains("Info")) {
                PDataNode node(name, QVariant());
                node->values.clear();
                // One number per line: "12\n34" gives 12 and 34. A line that is no number gives 0,
                // and so does the empty piece after a final newline.
                for (const QByteArray& line : readBytes(data, size).split('\n'))
                    node.AddValue(line.trimmed().toInt());
                chargeWalk(records.AddDataNode(node));
            } else if (name.contains("_plane")) {
                PDataNode node(name, QVariant());
                node->values.clear();
                // Just the place and length of the plane are kept, so its data is not loaded into
                // the tree.
                node.SetAttribute(QByteArrayLiteral("Offset"), data);
                node.SetAttribute(QByteArrayLiteral("Length"), size);
                chargeWalk(records.AddDataNode(node));
            } else if (name == "Rows_data") {
                // With fewer than four bytes there is no whole number to read, and 0 stands for
                // rows in plain order.
                Seek(data);
                chargeWalk(records.AddDataNode(PDataNode(name, size >= 4 ? ReadLong() : 0u)));
            } else if (dataIsRecords(data, size)) {
                // dataIsRecords has left the stream at the start of the data, where the nested
                // walk has to begin.
                ReadLeafIFD(records.AttachedContainer(name), size);
            } else {
                chargeWalk(records.AddDataNode(PDataNode(name, readBytes(data, size))));
            }
            // Each record uses up its header as well as its data: with 200 bytes left, a record of
            // 48 bytes leaves 200 - 48 - 52 = 100.
            remaining -= (long long)size + kRecordHeader;
            // The branches leave the stream in different places, so the next header is found from
            // the record's own bounds.
            if (!Seek(data + size))
                break;
        }
    } catch (const FileFormatError&) {
        // A damaged note keeps what was read.
    }
    Seek(back);
}

// Calls itself for nested blocks with depth one higher. Past the depth limit the content is
// skipped, yet the stream still moves to the end of the block, so the records after it can be
// read.
void MosFileStruct::ReadLeafIFD(PContainerNode container, unsigned int size, int depth)
{
    if (size == 0)
        return;
    const unsigned long long start = Position();
    ContainerIndex records(container);
    try {
        if (depth <= kMaxDepth) {
            long long remaining = size;
            while (remaining > 0) {
                QByteArray name;
                unsigned int length = 0;
                unsigned long long data = 0;
                if (!readRecordHeader(remaining, name, length, data))
                    break;
                // The part up to and including the first underscore is dropped: "Ab_serial_number"
                // becomes "serial_number", the form ReadMetaData looks up. A name without an
                // underscore stays whole. The top level does not cut its names.
                const int cut = name.indexOf('_');
                if (cut >= 0)
                    name = name.mid(cut + 1);
                if (dataIsRecords(data, length)) {
                    ReadLeafIFD(records.AttachedContainer(name), length, depth + 1);
                } else {
                    const QByteArray bytes = readBytes(data, length);
                    PDataNode node(name, QVariant());
                    node->values.clear();
                    const QList<QByteArray> lines = bytes.split('\n');
                    // The type is chosen once for the whole record, not per line: a letter makes
                    // every line text, else a point makes every line a float, else they are
                    // integers. "1\n2.5" therefore gives two floats, 1 and 2.5.
                    if (hasLetterOtherThanE(bytes)) {
                        for (const QByteArray& line : lines)
                            node.AddValue(line);
                    } else if (bytes.contains('.')) {
                        for (const QByteArray& line : lines)
                            node.AddValue(line.trimmed().toFloat());
                    } else {
                        for (const QByteArray& line : lines)
                            node.AddValue(line.trimmed().toInt());
                    }
                    chargeWalk(records.AddDataNode(node));
                }
                remaining -= (long long)length + kRecordHeader;
                if (!Seek(data + length))
                    break;
            }
        }
    } catch (const FileFormatError&) {
        // A damaged block keeps what was read; the stream still ends at its declared end.
    }
    Seek(start + size);
}

// Reads the packet as a stream of tokens and adds one node for each non-blank text inside an exif
// element. It needs IFD0 in the tree, so it runs after the directory walk. The EXIF container is
// attached before the packet is looked for, so it is there even when nothing is read.
void MosFileStruct::ReadExif(PContainerNode root)
{
    ContainerIndex exif(AttachedContainer(root, QByteArrayLiteral("EXIF")));
    const PContainerNode ifd0 = root.FindContainer(QByteArrayLiteral("/TMP/IFD0"));
    const PDataNode packet = ifd0.GetDataNode(QByteArrayLiteral("XMLPacket"));
    if (ifd0.IsEmpty() || !present(packet))
        return;
    // The reader is given the decoded text so that it reads what was measured.
    QString document;
    if (!Tavno::Files::DecodeXmlDocument(packet.GetByteArrayValue(0), document) ||
        Tavno::Files::CrowdedXmlTag(document, kMaxXmpAttributePairs) >= 0)
        return;
    QXmlStreamReader xml(document);
    // The reader has its own hold on the text by now, so this one is given up before the walk.
    document.clear();
    QByteArray property;
    bool open = false;
    int depth = 0;
    int properties = 0;
    while (!xml.atEnd() && properties < kMaxXmpProperties) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid)
            break;
        // Declared entities and attribute defaults are expanded at every use: a packet of
        // kilobytes made gigabytes of text. XMP declares none.
        if (token == QXmlStreamReader::DTD && xml.text().contains(QLatin1Char('[')))
            break;
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > kMaxXmpDepth)
                break;
            // While a property is open, elements inside it do not replace its name. The text of a
            // list item within exif:ISOSpeedRatings is thus stored as ISOSpeedRatings.
            if (!open && xml.prefix() == QLatin1String("exif")) {
                property = xml.name().toLatin1();
                open = true;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            // The end tag of an inner element such as rdf:li does not close the property, so later
            // items of the same list still belong to it.
            if (open && xml.qualifiedName().startsWith(QLatin1String("exif"))) {
                open = false;
                property.clear();
            }
        } else if (token == QXmlStreamReader::Characters && open) {
            const QString text = xml.text().toString().trimmed();
            // Line breaks and indentation between tags also arrive as characters; without this
            // they would become nodes and use up the property limit.
            if (text.isEmpty())
                continue;
            PDataNode node(property, QVariant());
            node->values.clear();
            if (property == "DateTimeOriginal" || property == "DateTimeDigitized") {
                node.AddValue(IsoDateTime(text));
            } else if (hasLetterOtherThanE(text.toLatin1())) {
                node.AddValue(text);
            } else if (text.contains(QLatin1Char('/'))) {
                // Several rationals may stand in one text: "28/10 1/4" gives 2.8 and 0.25. A piece
                // without a slash is taken as a plain number.
                for (const QString& piece : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    const int slash = piece.indexOf(QLatin1Char('/'));
                    if (slash < 0) {
                        node.AddValue(piece.toFloat());
                        continue;
                    }
                    const float den = piece.mid(slash + 1).toFloat();
                    // A zero divisor gives 0, never an infinity for the development.
                    node.AddValue(den != 0.0f ? piece.left(slash).toFloat() / den : 0.0f);
                }
            } else {
                for (const QString& piece : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    node.AddValue(piece.toInt());
            }
            exif.AddDataNode(node);
            ++properties;
        }
    }
}

QByteArray MosFileStruct::PatternFor(unsigned int rawRotation, unsigned int position)
{
    // A quarter turn and one step of position have the same effect, and the sum wraps at four:
    // rotation 90 with position 3 gives (1 + 3) % 4 = 0.
    const unsigned char cell = kPatterns[(rawRotation / 90u + position) % 4u];
    QByteArray pattern(16, '\0');
    for (int k = 0; k < 16; ++k)
        pattern[k] = char((cell >> (2 * (k % 4))) & 3u);
    return pattern;
}

// Sets defaults first and then lets IFD0, the maker note and the EXIF properties replace them in
// that order. Values that are absent leave the default or earlier value in place. False comes back
// just when the base walk fails, and then the sensor fields are not touched here.
bool MosFileStruct::ReadMetaData(PContainerNode root)
{
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    ReadExif(root);
    ColorCount = 3;
    Orientation = 1;
    BitsPerSample = 16;
    Make = QStringLiteral("Leaf");
    WhiteLevel = 65535;
    RowsData = 0;
    CFARepeatPatternDIM[0] = CFARepeatPatternDIM[1] = 2;
    MosaicType = 5;
    DataStart = 0;

    const PContainerNode ifd0 = root.FindContainer(QByteArrayLiteral("/TMP/IFD0"));
    if (!ifd0.IsEmpty()) {
        const PDataNode bits = ifd0.GetDataNode(QByteArrayLiteral("BitsPerSample"));
        if (present(bits)) {
            BitsPerSample = bits.GetUIntValue(0);
            // A depth the 16-bit white level cannot express leaves it 0, which the development
            // refuses.
            WhiteLevel = BitsPerSample >= 1 && BitsPerSample <= 16
                ? static_cast<unsigned short>((1u << BitsPerSample) - 1u)
                : 0;
        }
        if (present(ifd0.GetDataNode(QByteArrayLiteral("ImageWidth"))))
            RawWidth = ifd0.GetDataNode(QByteArrayLiteral("ImageWidth")).GetUIntValue(0);
        if (present(ifd0.GetDataNode(QByteArrayLiteral("ImageLength"))))
            RawHeight = ifd0.GetDataNode(QByteArrayLiteral("ImageLength")).GetUIntValue(0);
        if (present(ifd0.GetDataNode(QByteArrayLiteral("TileOffsets"))))
            DataStart = ifd0.GetDataNode(QByteArrayLiteral("TileOffsets")).GetUIntValue(0);
        if (present(ifd0.GetDataNode(QByteArrayLiteral("Compression"))))
            Compression = static_cast<unsigned short>(ifd0.GetDataNode(QByteArrayLiteral("Compression")).GetUIntValue(0));
    }

    unsigned int rawRotation = 0, shotRotation = 0, position = 0;
    const PContainerNode maker = root.FindContainer(QByteArrayLiteral("/TMP/MakerNote"));
    if (!maker.IsEmpty()) {
        if (present(maker.GetDataNode(QByteArrayLiteral("Rows_data"))))
            RowsData = maker.GetDataNode(QByteArrayLiteral("Rows_data")).GetUIntValue(0);
        const PContainerNode camera = maker.GetSubContainer(QByteArrayLiteral("camera_profile"));
        const PContainerNode capture = camera.GetSubContainer(QByteArrayLiteral("capture_profile"));
        if (!camera.IsEmpty() && !capture.IsEmpty()) {
            const PDataNode serial = capture.GetDataNode(QByteArrayLiteral("serial_number"));
            if (present(serial)) {
                const QVariant v = serial.GetValue(0);
                // ReadLeafIFD stores a serial with letters as bytes and one of digits as a number,
                // hence the two conversions. Five characters are enough for the table's keys; a
                // shorter serial is hashed as it is.
                const QByteArray bytes =
                    (v.type() == QVariant::ByteArray ? v.toByteArray() : v.toString().toLatin1()).left(5);
                ModelKey = static_cast<unsigned int>(
                    crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
                const CameraRow& row = cameraOf(ModelKey);
                if (row.key != 0)
                    Model = QString::fromLatin1(row.model);
            }
            const PDataNode mosaic = capture.GetDataNode(QByteArrayLiteral("mosaic_pattern"));
            // Reorders the cell index from reading order to the order around the 2x2 square, in
            // which a quarter turn is one step: 0, 1, 2, 3 become 0, 1, 3, 2. When several entries
            // are 1, the last one counts.
            for (int p = 0; p < mosaic->values.size(); ++p)
                if (mosaic.GetIntValue(p) == 1)
                    position = unsigned(p) ^ (unsigned(p) >> 1);
            if (present(capture.GetDataNode(QByteArrayLiteral("raw_data_rotation"))))
                rawRotation = capture.GetDataNode(QByteArrayLiteral("raw_data_rotation")).GetUIntValue(0);
        }
        const PContainerNode image = camera.GetSubContainer(QByteArrayLiteral("image_profile"));
        if (!camera.IsEmpty() && !image.IsEmpty()) {
            const PContainerNode shoot = image.GetSubContainer(QByteArrayLiteral("shoot_setup"));
            const PContainerNode setup = shoot.GetSubContainer(QByteArrayLiteral("capture_setup"));
            if (!shoot.IsEmpty() && !setup.IsEmpty()) {
                const PDataNode neutrals =
                    setup.GetSubContainer(QByteArrayLiteral("neutals")).GetDataNode(QByteArrayLiteral("neutrals"));
                // Under four values or a zero divisor: no usable balance.
                if (present(neutrals) && neutrals->values.size() >= 4) {
                    // The four values are two fractions: 4, 2, 3, 2 give 2.0 for entry 0 and 1.5
                    // for entry 2. Entry 1 is not changed.
                    const float a = float(neutrals.GetDoubleValue(0)), b = float(neutrals.GetDoubleValue(1));
                    const float c = float(neutrals.GetDoubleValue(2)), d = float(neutrals.GetDoubleValue(3));
                    const float r = b != 0.0f ? a / b : 0.0f, bl = d != 0.0f ? c / d : 0.0f;
                    // Both must be usable or neither is taken, because AsShotNeutral later divides
                    // by these entries.
                    if (std::isfinite(r) && std::isfinite(bl) && r > 0.0f && bl > 0.0f) {
                        WhiteBalance[0] = r;
                        WhiteBalance[2] = bl;
                    }
                }
                const PDataNode tones =
                    setup.GetSubContainer(QByteArrayLiteral("tone_curve")).GetDataNode(QByteArrayLiteral("tones"));
                const int n = present(tones) ? tones->values.size() : 0;
                if (n >= 2) {
                    // The list holds x and y in turn, and its last pair is taken as the top of
                    // both axes.
                    const double xmax = tones.GetDoubleValue(n - 2), ymax = tones.GetDoubleValue(n - 1);
                    // A last point at 0 or past the 16-bit range gives no curve.
                    if (xmax >= 1.0 && ymax > 0.0 && xmax <= 65535.0 && std::isfinite(ymax)) {
                        std::vector<Tavno::Detail::PointT<float>> points;
                        // Points are scaled by the last pair. If that is (4095, 255), the point
                        // (819, 51) becomes (0.2, 0.2).
                        for (int i = 0; i + 1 < n; i += 2)
                            points.push_back({float(tones.GetDoubleValue(i) / xmax),
                                              float(tones.GetDoubleValue(i + 1) / ymax)});
                        const unsigned int top = static_cast<unsigned int>(xmax);
                        // One entry for each level from 0 to top, so a last x of 4095 needs 4096
                        // entries. The upper bound of 65535 keeps the table small and lets top fit
                        // the 16-bit white level.
                        std::vector<unsigned short> curve(std::size_t(top) + 1, 0);
                        Tavno::GUI::SplineFunc(points, curve, int(top) + 1, 65536);
                        CameraCurve = curve;
                        WhiteLevel = static_cast<unsigned short>(top);
                    }
                }
            }
            if (present(image.GetDataNode(QByteArrayLiteral("rotation_angle"))))
                shotRotation = image.GetDataNode(QByteArrayLiteral("rotation_angle")).GetUIntValue(0);
        }
    }

    // Picks up the container filled by ReadExif above, now as the source for the exposure fields.
    const PContainerNode exif = root.GetSubContainer(QByteArrayLiteral("EXIF"));
    // The packet's rationals are floats of any size: a cast of one beyond a whole-number
    // field's type is undefined, so it is held to the type's range first (NaN: 0).
    auto number = [&](const char* name, auto& field) {
        using T = std::decay_t<decltype(field)>;
        // A property that is absent leaves its field alone, so a field keeps its earlier value.
        const PDataNode node = exif.GetDataNode(QByteArray(name));
        if (!present(node))
            return;
        const double v = node.GetDoubleValue(0);
        if constexpr (std::is_integral_v<T>)
            field = std::isnan(v) ? T(0)
                                  : T(std::clamp(v, double(std::numeric_limits<T>::lowest()),
                                                 double(std::numeric_limits<T>::max())));
        else
            field = T(v);
    };
    number("ExposureTime", ExposureTime);
    number("FNumber", FNumber);
    number("FocalLength", FocalLength);
    number("ISOSpeedRatings", ISO);
    // Both names fill the same field, and ApertureValue comes second so that it wins when the
    // packet has both.
    number("MaxApertureValue", ApertureValue);
    number("ApertureValue", ApertureValue);
    number("Gamma", Gamma);

    // Maps the turn of the shot against the sensor to a TIFF orientation: 90 - 0 gives 6, and 180
    // - 90 gives 6 as well. Differences not listed keep the 1 set above.
    switch (shotRotation - rawRotation) {
    case 270:
        Orientation = 8;
        break;
    case 180:
        Orientation = 3;
        break;
    case 90:
        Orientation = 6;
        break;
    default:
        break;
    }
    CFAPattern = PatternFor(rawRotation, position);
    Temperature1 = 2850.0;
    Temperature2 = 6500.0;
    AsShotNeutral.assign(ColorCount, 1.0);
    // The neutral is the inverse of the balance: an entry of 2.0 gives 0.5. This has to follow the
    // reading of the neutrals.
    for (unsigned int i = 0; i < ColorCount; ++i)
        AsShotNeutral[i] = 1.0 / double(WhiteBalance[i]);
    // The margins stay 0 here, so the sizes cannot wrap.
    OutputHeight = RawHeight - TopBorder - BottomBorder;
    OutputWidth = RawWidth - LeftBorder - RightBorder;
    // ReadImage does not seek by itself, so this position must survive until the first row is
    // read.
    Seek(DataStart);
    return true;
}

// Fills both matrices from the row of the camera found by ModelKey. Run before ReadMetaData, it
// would have no key from the serial number to go by.
void MosFileStruct::SetMatrix()
{
    const int rows = int(ColorCount);
    ColorMatrix1.resize(Tavno::Detail::SizeT<int>{3, rows});
    ColorMatrix2.resize(Tavno::Detail::SizeT<int>{3, rows});
    const CameraRow& row = cameraOf(ModelKey);
    for (int r = 0; r < std::min(rows, 3); ++r)
        for (int c = 0; c < 3; ++c) {
            // The column is the first index of the matrix, while the table is stored row by row: r
            // = 1, c = 2 reads entry 5 and writes (2, 1).
            ColorMatrix1(c, r) = row.m1[r * 3 + c];
            ColorMatrix2(c, r) = row.m2[r * 3 + c];
        }
}

} // namespace Tavno::Document::FileFormat
