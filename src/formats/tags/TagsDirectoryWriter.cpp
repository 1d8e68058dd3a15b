// Directory writing: one directory with its sub-directories as a self-contained block whose
// offsets count from the output's position 0, assembled in two scratch streams (entries and
// data area) and written to the output in one piece. Only names with a writer record are
// written, plus a node tree's JPEG thumbnail and the "EXIF", "GPS" and "SubIFD..." pointers.
// Entries go out in ascending tag order, values and blocks on word boundaries and ASCII with
// its closing zero byte, as strict readers of TIFF and EXIF require.

#include "document/MetaDataSection.h"
#include "formats/tags/Local8Bit.h"
#include "formats/tags/Rational.h"
#include "formats/tags/TagsFileStruct.h"
#include "formats/tags/ExifValueOrder.h"
#include "formats/tags/WallClockDateTime.h"

#include <QBuffer>
#include <QDateTime>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <iterator>
#include <limits>

namespace Tavno::Document::FileFormat {

namespace {

const char* const kDateTimeFormat = "yyyy:MM:dd HH:mm:ss";
const char* const kUnknownDateTime = "    :  :     :  :  ";

// A stream over a buffer of its own, in the byte order of the stream it is made for.
class ScratchStream {
public:
    explicit ScratchStream(unsigned short order) : stream_(&buffer_, order) { buffer_.open(QIODevice::ReadWrite); }
    TagsFileStruct& stream() { return stream_; }

private:
    QBuffer buffer_;
    TagsFileStruct stream_;
};

// The text of a value: a byte string ends at its first zero byte.
QString textOf(const QVariant& v)
{
    if (v.type() == QVariant::ByteArray) {
        const QByteArray bytes = v.toByteArray();
        const int end = bytes.indexOf('\0');
        return FromLocal8Bit(end < 0 ? bytes : bytes.left(end));
    }
    return v.toString();
}

QDateTime dateTimeOf(const QVariant& v)
{
    if (v.type() == QVariant::String || v.type() == QVariant::ByteArray) {
        const QDateTime dt = ExifDateTime(textOf(v));
        if (dt.isValid())
            return dt;
    }
    return v.toDateTime();
}

const TAG* findRecord(const QByteArray& name, const TAG* table, unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i)
        if (name == table[i].name)
            return &table[i];
    return nullptr;
}

// What both forms of ValueToTag share: the value is the source's only or first value, each
// holds every value. A node without values keeps the record's count, which WriteTag fills
// with zeros; an entry always counts its values (countEach).
bool fillEntry(const TAG& r, const QVariant& value, const QVector<QVariant>& each, bool countEach, PDataNode entry)
{
    entry->values.clear();
    entry.SetAttribute(QByteArrayLiteral("Id"), int(r.id));
    entry->name = r.name;
    entry.SetAttribute(QByteArrayLiteral("Length"), r.count);
    entry.SetAttribute(QByteArrayLiteral("Type"), int(r.types));

    auto setBytes = [&](int type, const QByteArray& bytes) {
        entry.SetAttribute(QByteArrayLiteral("Type"), type);
        entry.AddValue(bytes);
        entry.SetAttribute(QByteArrayLiteral("Length"), unsigned(bytes.size()));
    };
    auto setEach = [&](int type, auto convert) {
        entry.SetAttribute(QByteArrayLiteral("Type"), type);
        for (const QVariant& v : each)
            entry.AddValue(convert(v));
        if (countEach || !each.isEmpty())
            entry.SetAttribute(QByteArrayLiteral("Length"), unsigned(each.size()));
    };
    auto asUInt = [](const QVariant& v) { return QVariant(v.toUInt()); };
    auto asInt = [](const QVariant& v) { return QVariant(v.toInt()); };
    auto asDouble = [](const QVariant& v) { return QVariant(v.toDouble()); };

    switch (r.types) {
    case 0x0002:
        setBytes(1, value.toByteArray());
        break;
    case 0x0004:
        // With its terminating zero byte, counted, as TIFF has ASCII values.
        setBytes(2, ToLocal8Bit(textOf(value)) + '\0');
        break;
    case 0x0008:
    case 0x000A:
        setEach(3, asUInt);
        break;
    case 0x0010:
    case 0x0018:
        setEach(4, asUInt);
        break;
    case 0x0020:
        setEach(5, asDouble);
        break;
    case 0x0040:
        setBytes(6, value.toByteArray());
        break;
    case 0x0080:
        setBytes(7, value.toByteArray());
        break;
    case 0x0100:
        setEach(8, asInt);
        break;
    case 0x0200:
        setEach(9, asInt);
        break;
    case 0x0400:
        setEach(10, asDouble);
        break;
    case 0x0800:
        setEach(11, asDouble);
        break;
    case 0x1000:
        setEach(12, asDouble);
        break;
    case 0x2000:
        setEach(13, asUInt);
        break;
    case 0x4000: {
        // EXIF date text with its closing zero byte: 19 characters, count 20. A date that did
        // not read (damaged in its file), or whose year has not four digits, goes as EXIF's
        // unknown date, blanks between the colons: an empty text is no date to any reader.
        const QDateTime dt = dateTimeOf(value);
        const bool known = dt.isValid() && dt.date().year() >= 1 && dt.date().year() <= 9999;
        entry.SetAttribute(QByteArrayLiteral("Type"), 2);
        entry.AddValue(known ? ToLocal8Bit(dt.toString(QLatin1String(kDateTimeFormat))) : QByteArray(kUnknownDateTime));
        entry.SetAttribute(QByteArrayLiteral("Length"), 20u);
        break;
    }
    default:
        return false;
    }
    return true;
}

float toFloat(double v)
{
    if (std::isnan(v))
        return std::numeric_limits<float>::quiet_NaN();
    if (v > double(FLT_MAX))
        return std::numeric_limits<float>::infinity();
    if (v < -double(FLT_MAX))
        return -std::numeric_limits<float>::infinity();
    return float(v);
}

void writeRational(BaseReadWrite& out, double v)
{
    const Rational r = FloatToRational<double>(v);
    out.WriteLong(static_cast<unsigned int>(r.numerator));
    out.WriteLong(static_cast<unsigned int>(r.denominator));
}

// Value i of an entry in the type's encoding (a value past the end counts as 0).
void writeTagValue(BaseReadWrite& out, const PDataNode& entry, int type, unsigned int i)
{
    const int index = i > unsigned(INT_MAX) ? INT_MAX : int(i);
    switch (type) {
    case 3:
        out.WriteWord(static_cast<unsigned short>(entry.GetUIntValue(index)));
        break;
    case 8:
        out.WriteWord(static_cast<unsigned short>(entry.GetIntValue(index)));
        break;
    case 9:
        out.WriteLong(static_cast<unsigned int>(entry.GetIntValue(index)));
        break;
    case 5: {
        const double v = entry.GetDoubleValue(index);
        writeRational(out, v > 0.0 ? v : 0.0); // no negative RATIONAL: 0 / 1
        break;
    }
    case 10:
        writeRational(out, entry.GetDoubleValue(index));
        break;
    case 11:
        out.WriteFloat(toFloat(entry.GetDoubleValue(index)));
        break;
    case 12:
        out.WriteDouble(entry.GetDoubleValue(index));
        break;
    default: // LONG, IFD
        out.WriteLong(entry.GetUIntValue(index));
        break;
    }
}

bool isByteType(int type)
{
    return type == 1 || type == 2 || type == 6 || type == 7;
}

// Bytes 0 .. c-1 of a byte entry: of its first value taken as bytes, zeros past its end; a
// non-byte first value of BYTE, ASCII or UNDEFINED gives each value's low byte.
QByteArray entryBytes(const PDataNode& entry, int type, unsigned int c)
{
    const QVariant first = entry.GetValue(0);
    QByteArray bytes;
    if (type == 6 || first.type() == QVariant::ByteArray) {
        bytes = first.toByteArray();
        if (unsigned(bytes.size()) > c)
            bytes.truncate(int(c));
    } else {
        for (unsigned int i = 0; i < c && i < unsigned(entry->values.size()); ++i)
            bytes.append(char(entry.GetUIntValue(int(i)) & 0xFF));
    }
    return bytes;
}

int subDirectoryTag(const QByteArray& name)
{
    if (name == "EXIF")
        return 34665;
    if (name == "GPS")
        return 34853;
    if (name.startsWith("SubIFD"))
        return 330;
    return 0;
}

// Values and directories start on a word boundary, as TIFF has them.
void alignToWord(BaseReadWrite& s)
{
    s.Seek(s.Size());
    if (s.Size() & 1)
        s.PutChar(0);
}

unsigned int readLongAt(BaseReadWrite& s, unsigned int pos)
{
    unsigned long long p = pos;
    return s.ReadLong(p);
}

void writeLongAt(BaseReadWrite& s, unsigned int pos, unsigned int v)
{
    s.Seek(pos);
    s.WriteLong(v);
}

constexpr unsigned int kEntriesStart = 2;
constexpr unsigned int kEntrySize = 12;

// The n entries after the count put in ascending tag order, as TIFF has a directory (equal
// tags keep their order); for each entry as written, the place it moved to.
std::vector<unsigned int> sortEntries(TagsFileStruct& entries, unsigned int n)
{
    std::vector<unsigned int> order(n);
    std::vector<unsigned short> tags(n);
    for (unsigned int i = 0; i < n; ++i) {
        order[i] = i;
        unsigned long long at = kEntriesStart + kEntrySize * i;
        tags[i] = entries.ReadWord(at);
    }
    std::stable_sort(order.begin(), order.end(), [&](unsigned int a, unsigned int b) { return tags[a] < tags[b]; });
    std::vector<unsigned int> moved(n);
    const QByteArray before = static_cast<QBuffer*>(entries.GetDevice())->data();
    QByteArray after = before;
    for (unsigned int k = 0; k < n; ++k) {
        moved[order[k]] = k;
        std::copy_n(before.constData() + kEntriesStart + kEntrySize * order[k], kEntrySize,
                    after.data() + kEntriesStart + kEntrySize * k);
    }
    entries.Seek(0);
    entries.WriteBuffer(reinterpret_cast<const unsigned char*>(after.constData()), after.size());
    return moved;
}

// Steps 4 and 5 of both forms: count, next offset, offsets moved to the block's place in out.
unsigned int finishBlock(BaseReadWrite& out, TagsFileStruct& entries, TagsFileStruct& data, unsigned int n,
                         const std::vector<unsigned int>& entryPositions,
                         const std::vector<unsigned int>& dataPositions, std::vector<unsigned int>& offsets,
                         unsigned int nextIfd)
{
    if (n == 0)
        return 0;
    const unsigned int B = static_cast<unsigned int>(out.Size());
    const std::vector<unsigned int> moved = sortEntries(entries, n);
    entries.Seek(0);
    entries.WriteWord(static_cast<unsigned short>(n));
    entries.Seek(entries.Size());
    entries.WriteLong(nextIfd);
    // The directory after this one starts on a word boundary too.
    alignToWord(data);
    const unsigned int E = static_cast<unsigned int>(entries.Size());
    std::vector<unsigned int> places;
    for (unsigned int at : entryPositions)
        places.push_back(kEntriesStart + kEntrySize * moved[(at - kEntriesStart) / kEntrySize] +
                         (at - kEntriesStart) % kEntrySize);
    // Listed in the order the entries now stand.
    std::sort(places.begin(), places.end());
    for (unsigned int p : places) {
        writeLongAt(entries, p, readLongAt(entries, p) + E + B);
        offsets.push_back(p + B);
    }
    for (unsigned int q : dataPositions) {
        writeLongAt(data, q, readLongAt(data, q) + E + B);
        offsets.push_back(q + E + B);
    }
    QByteArray block = static_cast<QBuffer*>(entries.GetDevice())->data();
    block += static_cast<QBuffer*>(data.GetDevice())->data();
    out.WriteBuffer(reinterpret_cast<const unsigned char*>(block.constData()), block.size());
    return n;
}

// A directory pointer read as a plain value (an EXIF directory that lists an Exif or GPS
// pointer) holds an offset into its source's layout: written, it would lead a reader into
// this block at random. Pointers come from sub-directories only.
bool isDirectoryPointer(const PDataNode& entry)
{
    const int id = entry.GetAttribute(QByteArrayLiteral("Id")).toInt();
    return id == 0x8769 || id == 0x8825 || id == 0xA005;
}

// The entry of a node or section value whose name a writer record holds, the tables searched
// in their order.
template <class Source>
bool recordedEntry(const Source& source, PDataNode entry)
{
    const bool recorded =
        TagsFileStruct::ValueToTag(source, entry, IFDtags, unsigned(std::size(IFDtags))) ||
        TagsFileStruct::ValueToTag(source, entry, EXIFtags, unsigned(std::size(EXIFtags))) ||
        TagsFileStruct::ValueToTag(source, entry, InteroperabilityIFDtags, unsigned(std::size(InteroperabilityIFDtags)));
    return recorded && !isDirectoryPointer(entry);
}

} // namespace

bool TagsFileStruct::ValueToTag(const PDataNode& source, PDataNode entry, const TAG* table, unsigned int count)
{
    const TAG* r = findRecord(source->name, table, count);
    return r && fillEntry(*r, source.GetValue(0), source->values, false, entry);
}

bool TagsFileStruct::ValueToTag(const Tavno::Document::MetaDataSection::Entry& source, PDataNode entry,
                                const TAG* table, unsigned int count)
{
    const TAG* r = findRecord(source.name, table, count);
    if (!r)
        return false;
    QVector<QVariant> each;
    const char* type = source.value.typeName();
    if (type && qstrcmp(type, "QVariantList") == 0) {
        const QVariantList list = source.value.toList();
        each = QVector<QVariant>(list.begin(), list.end());
    } else {
        each.append(source.value);
    }
    return fillEntry(*r, source.value, each, true, entry);
}

unsigned int TagsFileStruct::WriteTag(PDataNode entry, BaseReadWrite& entries, BaseReadWrite& data)
{
    const unsigned int c = entry.GetAttribute(QByteArrayLiteral("Length")).toUInt();
    const int id = entry.GetAttribute(QByteArrayLiteral("Id")).toInt();
    const int type = entry.GetAttribute(QByteArrayLiteral("Type")).toInt();

    entries.Seek(entries.Size());
    entries.WriteWord(static_cast<unsigned short>(id & 0xFFFF));
    entries.WriteWord(static_cast<unsigned short>(type));
    entries.WriteLong(c);

    unsigned int size;
    unsigned int limit;
    if (isByteType(type)) {
        size = 1;
        limit = 4;
    } else if (type == 3 || type == 8) {
        size = 2;
        limit = 2;
    } else if (type == 5 || type == 10 || type == 12) {
        size = 8;
        limit = 0; // always out of line
    } else {
        size = 4;
        limit = 1;
    }

    if (limit != 0 && c <= limit) {
        if (size == 1) {
            // Value 0 always, values 1 to 3 below the count; unused bytes are zero.
            const QByteArray bytes = entryBytes(entry, type, std::max(c, 1u));
            QByteArray field(4, '\0');
            for (int i = 0; i < 4 && i < bytes.size(); ++i)
                field[i] = bytes.at(i);
            entries.WriteBuffer(reinterpret_cast<const unsigned char*>(field.constData()), 4);
        } else if (size == 2) {
            writeTagValue(entries, entry, type, 0);
            if (c == 2)
                writeTagValue(entries, entry, type, 1);
            else
                entries.WriteWord(0);
        } else {
            writeTagValue(entries, entry, type, 0);
        }
        return 0;
    }

    const unsigned int P = static_cast<unsigned int>(entries.Size());
    alignToWord(data);
    entries.WriteLong(static_cast<unsigned int>(data.Size()));
    if (size == 1) {
        QByteArray bytes = entryBytes(entry, type, c);
        if (type == 7 && !data.IsBigEndian() && HasExifValueOrder(unsigned(id)))
            bytes = SwapExifValueOrder(unsigned(id), bytes, true);
        if (unsigned(bytes.size()) < c)
            bytes.append(QByteArray(int(c - unsigned(bytes.size())), '\0'));
        data.WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    } else {
        for (unsigned int i = 0; i < c; ++i)
            writeTagValue(data, entry, type, i);
    }
    return P;
}

unsigned int TagsFileStruct::WriteIfdTag(const QByteArray& name, BaseReadWrite& subDirectory,
                                         const std::vector<unsigned int>& subOffsets, BaseReadWrite& entries,
                                         BaseReadWrite& data, std::vector<unsigned int>& dataOffsets)
{
    const int tag = subDirectoryTag(name);
    if (tag == 0)
        return 0;
    entries.Seek(entries.Size());
    entries.WriteWord(static_cast<unsigned short>(tag));
    entries.WriteWord(4); // LONG, also for SubIFDs
    entries.WriteLong(1);
    const unsigned int P = static_cast<unsigned int>(entries.Size());
    alignToWord(data);
    const unsigned int D = static_cast<unsigned int>(data.Size());
    entries.WriteLong(D);
    for (unsigned int s : subOffsets) {
        writeLongAt(subDirectory, s, readLongAt(subDirectory, s) + D);
        dataOffsets.push_back(s + D);
    }
    data.Seek(data.Size());
    subDirectory.Seek(0);
    const QByteArray block = subDirectory.ReadAll();
    data.WriteBuffer(reinterpret_cast<const unsigned char*>(block.constData()), block.size());
    return P;
}

unsigned int TagsFileStruct::SaveTiffIfd(const PContainerNode& container, BaseReadWrite& out,
                                         std::vector<unsigned int>& offsets, unsigned int nextIfd)
{
    ScratchStream entryScratch(out.GetByteOrder());
    ScratchStream dataScratch(out.GetByteOrder());
    TagsFileStruct& entries = entryScratch.stream();
    TagsFileStruct& data = dataScratch.stream();
    entries.WriteWord(0); // the count, written at the end
    std::vector<unsigned int> entryPositions;
    std::vector<unsigned int> dataPositions;
    unsigned int n = 0;

    for (const PDataNode& node : container->dataNodes) {
        PDataNode entry(new DataNode);
        if (recordedEntry(node, entry)) {
            if (const unsigned int p = WriteTag(entry, entries, data))
                entryPositions.push_back(p);
            ++n;
        } else if (node->name == "JPEGInterchangeFormatArray") {
            const QByteArray jpeg = node.GetByteArrayValue(0);
            alignToWord(data);
            entryPositions.push_back(static_cast<unsigned int>(entries.Size()) + 8);
            PDataNode pointer(new DataNode);
            pointer->name = QByteArrayLiteral("JPEGInterchangeFormat");
            pointer.SetAttribute(QByteArrayLiteral("Id"), 0x0201);
            pointer.SetAttribute(QByteArrayLiteral("Type"), 4);
            pointer.SetAttribute(QByteArrayLiteral("Length"), 1u);
            pointer.SetValue(static_cast<unsigned int>(data.Size()));
            WriteTag(pointer, entries, data);
            pointer->name = QByteArrayLiteral("JPEGInterchangeFormatLength");
            pointer.SetAttribute(QByteArrayLiteral("Id"), 0x0202);
            pointer.SetValue(static_cast<unsigned int>(jpeg.size()));
            WriteTag(pointer, entries, data);
            data.Seek(data.Size());
            data.WriteBuffer(reinterpret_cast<const unsigned char*>(jpeg.constData()), jpeg.size());
            n += 2;
        } else if (node->name == "Compression" &&
                   !container.GetDataNode(QByteArrayLiteral("JPEGInterchangeFormatArray")).IsEmpty()) {
            // A JPEG thumbnail's directory must say how its image is compressed, though
            // Compression has no record among the tables of the image directories.
            PDataNode compression(new DataNode);
            compression->name = QByteArrayLiteral("Compression");
            compression.SetAttribute(QByteArrayLiteral("Id"), 0x0103);
            compression.SetAttribute(QByteArrayLiteral("Type"), 3);
            compression.SetAttribute(QByteArrayLiteral("Length"), 1u);
            compression.SetValue(node.GetUIntValue(0));
            WriteTag(compression, entries, data);
            ++n;
        }
    }
    for (const PContainerNode& sub : container->containers) {
        // A name without a pointer tag would be dropped after writing: it is not written.
        if (subDirectoryTag(sub->name) == 0)
            continue;
        ScratchStream subScratch(out.GetByteOrder());
        std::vector<unsigned int> subOffsets;
        if (SaveTiffIfd(sub, subScratch.stream(), subOffsets, 0) > 0) {
            if (const unsigned int p =
                    WriteIfdTag(sub->name, subScratch.stream(), subOffsets, entries, data, dataPositions)) {
                entryPositions.push_back(p);
                ++n;
            }
        }
    }
    return finishBlock(out, entries, data, n, entryPositions, dataPositions, offsets, nextIfd);
}

unsigned int TagsFileStruct::SaveTiffIfd(const Tavno::Document::shared_ptr<Tavno::Document::MetaDataSection>& section,
                                         BaseReadWrite& out, std::vector<unsigned int>& offsets, unsigned int nextIfd)
{
    if (!section)
        return 0;
    ScratchStream entryScratch(out.GetByteOrder());
    ScratchStream dataScratch(out.GetByteOrder());
    TagsFileStruct& entries = entryScratch.stream();
    TagsFileStruct& data = dataScratch.stream();
    entries.WriteWord(0);
    std::vector<unsigned int> entryPositions;
    std::vector<unsigned int> dataPositions;
    unsigned int n = 0;

    for (const Tavno::Document::MetaDataSection::Entry& value : section->Values()) {
        PDataNode entry(new DataNode);
        if (recordedEntry(value, entry)) {
            if (const unsigned int p = WriteTag(entry, entries, data))
                entryPositions.push_back(p);
            ++n;
        }
    }
    for (const Tavno::Document::shared_ptr<Tavno::Document::MetaDataSection>& sub : section->Subsections()) {
        if (!sub || subDirectoryTag(sub->Name()) == 0)
            continue;
        ScratchStream subScratch(out.GetByteOrder());
        std::vector<unsigned int> subOffsets;
        if (SaveTiffIfd(sub, subScratch.stream(), subOffsets, 0) > 0) {
            if (const unsigned int p =
                    WriteIfdTag(sub->Name(), subScratch.stream(), subOffsets, entries, data, dataPositions)) {
                entryPositions.push_back(p);
                ++n;
            }
        }
    }
    return finishBlock(out, entries, data, n, entryPositions, dataPositions, offsets, nextIfd);
}

} // namespace Tavno::Document::FileFormat
