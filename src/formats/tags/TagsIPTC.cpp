// IPTC-IIM records, read from and written to big-endian dataset blocks, and XMP packets kept
// as bytes. Record 1 (envelope) and record 2 (application) are read; names come from the
// dataset table, shared with the writer, which finds a name's dataset by its CRC-32.

#include "document/MetaData.h"
#include "formats/FileFormatError.h"
#include "formats/tags/Local8Bit.h"
#include "formats/tags/TagsFileStruct.h"
#include "formats/tags/TagsWalkScope.h"

#include <QBuffer>
#include <QHash>
#include <QDate>
#include <QTime>

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <iterator>

namespace Tavno::Document::FileFormat {

namespace {

struct IdName {
    unsigned int id;
    const char* name;
};

// IPTC-IIM datasets by (record << 16) | dataset, in id order.
const IdName kIptcDatasets[] = {
    {0x10000, "ModelVersion"}, // 1:00
    {0x10005, "Destination"}, // 1:05
    {0x10014, "FileFormat"}, // 1:20
    {0x10016, "FileFormatVersion"}, // 1:22
    {0x1001E, "ServiceIdentifier"}, // 1:30
    {0x10028, "EnvelopeNumber"}, // 1:40
    {0x10032, "ProductID"}, // 1:50
    {0x1003C, "EnvelopePriority"}, // 1:60
    {0x10046, "DateSent"}, // 1:70
    {0x10050, "TimeSent"}, // 1:80
    {0x1005A, "CodeCharacterSet"}, // 1:90
    {0x10064, "UNO"}, // 1:100
    {0x10078, "ARMIdentifier"}, // 1:120
    {0x1007A, "ARMVersion"}, // 1:122
    {0x20000, "RecordVersion"}, // 2:00
    {0x20003, "ObjectTypeReference"}, // 2:03
    {0x20004, "ObjectAttributeReference"}, // 2:04
    {0x20005, "ObjectName"}, // 2:05
    {0x20007, "EditStatus"}, // 2:07
    {0x20008, "EditorialUpdate"}, // 2:08
    {0x2000A, "Urgency"}, // 2:10
    {0x2000C, "SubjectReference"}, // 2:12
    {0x2000F, "Category"}, // 2:15
    {0x20014, "SupplementalCategory"}, // 2:20
    {0x20016, "FixtureIdentifier"}, // 2:22
    {0x20019, "Keywords"}, // 2:25
    {0x2001A, "ContentLocationCode"}, // 2:26
    {0x2001B, "ContentLocationName"}, // 2:27
    {0x2001E, "ReleaseDate"}, // 2:30
    {0x20023, "ReleaseTime"}, // 2:35
    {0x20025, "ExpirationDate"}, // 2:37
    {0x20026, "ExpirationTime"}, // 2:38
    {0x20028, "SpecialInstructions"}, // 2:40
    {0x2002A, "ActionAdvised"}, // 2:42
    {0x20037, "DateCreated"}, // 2:55
    {0x2003C, "TimeCreated"}, // 2:60
    {0x2003E, "DigitalCreationDate"}, // 2:62
    {0x2003F, "DigitalCreationTime"}, // 2:63
    {0x20041, "OriginatingProgram"}, // 2:65
    {0x20046, "ProgramVersion"}, // 2:70
    {0x2004B, "ObjectCycle"}, // 2:75
    {0x20050, "Creator"}, // 2:80
    {0x20055, "Creator's jobtitle"}, // 2:85
    {0x2005A, "City"}, // 2:90
    {0x2005C, "SubLocation"}, // 2:92
    {0x20064, "Country code"}, // 2:100
    {0x20065, "Country"}, // 2:101
    {0x20067, "OriginalTransmissionReference"}, // 2:103
    {0x20069, "Headline"}, // 2:105
    {0x2006E, "Credit"}, // 2:110
    {0x20073, "Source"}, // 2:115
    {0x20074, "CopyrightNotice"}, // 2:116
    {0x20076, "Contact"}, // 2:118
    {0x20078, "Caption"}, // 2:120
    {0x2007A, "Writer"}, // 2:122
    {0x2007D, "RasterizedCaption"}, // 2:125
    {0x20082, "ImageType"}, // 2:130
    {0x20083, "ImageOrientation"}, // 2:131
    {0x20087, "LanguageIdentifier"}, // 2:135
    {0x20096, "AudioType"}, // 2:150
    {0x20097, "AudioSamplingRate"}, // 2:151
    {0x20098, "AudioSamplingResolution"}, // 2:152
    {0x20099, "AudioDuration"}, // 2:153
    {0x2009A, "AudioOutcue"}, // 2:154
    {0x200C8, "ObjDataPreviewFileFormat"}, // 2:200
    {0x200C9, "ObjDataPreviewFileFormatVer"}, // 2:201
    {0x200CA, "ObjDataPreviewData"}, // 2:202
};

constexpr unsigned int kCodedCharacterSet = 0x1005A; // 1:90
const QByteArray& utf8Designation()
{
    static const QByteArray bytes("\x1B\x25\x47", 3); // ESC % G
    return bytes;
}

const char* datasetName(unsigned int id)
{
    const auto* last = std::end(kIptcDatasets);
    const auto* it = std::lower_bound(std::begin(kIptcDatasets), last, id,
                                      [](const IdName& e, unsigned int v) { return e.id < v; });
    return it != last && it->id == id ? it->name : nullptr;
}

bool isDate(unsigned int id)
{
    return id == 0x2001E || id == 0x20025 || id == 0x20037 || id == 0x2003E;
}

bool isTime(unsigned int id)
{
    return id == 0x20023 || id == 0x20026 || id == 0x2003C || id == 0x2003F;
}

// The text when it is a UTC offset as IPTC-IIM writes it after a time's six digits ("+0100",
// "-0530"); an empty text otherwise.
QString zoneOf(const QString& zone)
{
    if (zone.size() != 5)
        return QString();
    if (zone[0] != QLatin1Char('+') && zone[0] != QLatin1Char('-'))
        return QString();
    for (int i = 1; i < 5; ++i)
        if (zone[i] < QLatin1Char('0') || zone[i] > QLatin1Char('9'))
            return QString();
    if (zone.midRef(1, 2).toInt() > 23 || zone.midRef(3, 2).toInt() > 59)
        return QString();
    return zone;
}

// The entry beside a time dataset that keeps the offset it was read with: the time itself is
// a QTime, which holds none, and without it a saved time would name another instant.
QByteArray zoneName(const QByteArray& timeName)
{
    return timeName + "Offset";
}

unsigned long crcOf(const QByteArray& bytes)
{
    return crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
}

struct NameCrc {
    unsigned long crc;
    unsigned int id;
};

// Every dataset name but "CodeCharacterSet", which the writer puts first by its own rule.
const std::vector<NameCrc>& writerNames()
{
    static const std::vector<NameCrc> list = [] {
        std::vector<NameCrc> v;
        for (const IdName& e : kIptcDatasets)
            if (e.id != kCodedCharacterSet)
                v.push_back({crcOf(QByteArray(e.name)), e.id});
        return v;
    }();
    return list;
}

} // namespace

bool TagsFileStruct::Find8BIMSegment(QByteArray& data, unsigned short id)
{
    const unsigned int signature = ReadLong();
    const unsigned int expected = IsBigEndian() ? 0x3842494Du : 0x4D494238u; // "8BIM" as read
    if (signature != expected)
        return false;
    if (ReadWord() != id)
        return false;
    const unsigned int n = GetChar();
    // The name with its pad byte: the length byte and the name together have even length.
    const unsigned long long skip = (n % 2 == 0) ? n + 1 : n;
    if (Position() + skip > Size())
        ThrowFormatError("Read error!");
    Seek(Position() + skip);
    const unsigned int s = ReadLong();
    if (s == 0 || s == 0xFFFFFFFFu)
        return false;
    const unsigned long long here = Position();
    const unsigned long long left = here <= Size() ? Size() - here : 0;
    if (s > left)
        return false; // more than the stream holds: nothing is allocated
    const unsigned long long padded = ((unsigned long long)s + 1) & ~1ull;
    if (padded > (unsigned long long)INT_MAX)
        return false;
    data.resize(int(padded));
    if (data.size() != int(padded))
        return false;
    return ReadBuffer(reinterpret_cast<unsigned char*>(data.data()), (long long)padded) == (long long)padded;
}

bool TagsFileStruct::ReadIPTC(PContainerNode node)
{
    QByteArray data;
    if (!Find8BIMSegment(data, 0x0404))
        return false;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct block(&buffer, 0x4D4D);
    // The even-padded size: a pad byte is too short for a dataset and is ignored.
    return block.ParseIPTC(node, 0, unsigned(data.size()));
}

bool TagsFileStruct::ParseIPTC(PContainerNode node, unsigned int offset, unsigned int length)
{
    return parseIPTC(node, offset, length);
}

bool TagsFileStruct::parseIPTC(PContainerNode node, unsigned long long offset, unsigned long long length)
{
    PContainerNode iptc = node.GetSubContainer(QByteArrayLiteral("IPTC"));
    if (iptc.IsEmpty()) {
        iptc->name = QByteArrayLiteral("IPTC");
        node.AddNode(iptc);
    }
    const unsigned short order = byteOrder;
    const unsigned long long start = Position();
    struct Restore {
        TagsFileStruct& t;
        unsigned short order;
        unsigned long long start;
        ~Restore()
        {
            t.SetByteOrder(order);
            t.Seek(start);
        }
    } restore{*this, order, start};
    SetByteOrder(0x4D4D);
    WalkScope scope(*this);
    // The container's entries by dataset id, the first of an id as the container's own look-up
    // finds it: a block of many short records would otherwise compare each record with every
    // entry before it.
    QHash<unsigned int, PDataNode> byId;
    for (auto it = iptc->dataNodes.rbegin(); it != iptc->dataNodes.rend(); ++it) {
        const QVariant id = it->GetAttribute(QByteArrayLiteral("Id"));
        if (id.isValid())
            byId.insert(id.toUInt(), *it);
    }
    try {
        seekWithin(offset);
        // Asked once: a file answers each time with a system call.
        const unsigned long long size = Size();
        bool utf8 = false;
        unsigned long long r = length;
        while (r > 4) {
            const unsigned short w = ReadWord();
            const unsigned int d = GetChar();
            const unsigned short L = ReadWord();
            r -= 5;
            unsigned long long N = L;
            if (L & 0x8000) {
                // Extended dataset: the length is the n-byte number that follows.
                const unsigned int n = L & 0x7FFF;
                N = 0;
                for (unsigned int i = 0; i < n; ++i) {
                    const unsigned int b = GetChar();
                    N = N > (~0ull >> 8) ? ~0ull : (N << 8) | b; // wider than 64 bits: larger than r
                }
                r -= std::min<unsigned long long>(n, r);
            }
            const unsigned long long m = std::min(N, r);
            const unsigned long long here = Position();
            const unsigned long long left = here <= size ? size - here : 0;
            if (m > left)
                ThrowFormatError("Read error!"); // the stream ends inside the block
            chargeWalk(1 + m / 4);
            if (w != 0x1C01 && w != 0x1C02) {
                Seek(here + m);
                r -= m;
                continue;
            }
            chargeValueBytes(m);
            const unsigned int id = (unsigned int)(w & 0xFF) << 16 | d;
            const auto known = byId.constFind(id);
            PDataNode entry = known != byId.constEnd() ? known.value() : PDataNode();
            if (entry.IsEmpty()) {
                entry->name = datasetName(id) ? QByteArray(datasetName(id))
                                              : "Unknown (" + QByteArray::number(id) + ")";
                entry.SetAttribute(QByteArrayLiteral("Id"), id);
                iptc.AddNode(entry);
                byId.insert(id, entry);
            }
            if (d == 0) {
                // The version number: the first two bytes of the data, the rest skipped.
                unsigned int v = 0;
                for (unsigned long long i = 0; i < m; ++i) {
                    const unsigned int b = GetChar();
                    if (i < 2)
                        v = (v << 8) | b;
                }
                entry.AddValue(int(v));
            } else {
                QByteArray bytes(int(m), '\0');
                if (ReadBuffer(reinterpret_cast<unsigned char*>(bytes.data()), (long long)m) != (long long)m)
                    ThrowFormatError("Read error!");
                if (w == 0x1C01) {
                    if (id == kCodedCharacterSet) {
                        if (bytes == utf8Designation())
                            utf8 = true;
                        entry.AddValue(bytes);
                    }
                } else {
                    const int end = bytes.indexOf('\0');
                    if (end >= 0)
                        bytes.truncate(end);
                    entry.AddValue(utf8 ? QString::fromUtf8(bytes) : FromLocal8Bit(bytes));
                }
            }
            // The first occurrence decides, as it does for the time.
            if (isTime(id) && entry->values.size() == 1) {
                const QString zone = zoneOf(entry.GetValue(0).toString().mid(6));
                if (!zone.isEmpty())
                    iptc.AddNode(PDataNode(zoneName(entry->name), zone));
            }
            SetIPTCDescription(entry);
            r -= m;
        }
    } catch (const FileFormatError&) {
        return false;
    }
    return true;
}

void TagsFileStruct::SetIPTCDescription(PDataNode node)
{
    const unsigned int id = node.GetAttribute(QByteArrayLiteral("Id")).toUInt();
    const char* name = datasetName(id);
    node->name = name ? QByteArray(name) : "Unknown (" + QByteArray::number(id) + ")";
    if (isDate(id)) {
        node.SetAttribute(QByteArrayLiteral("Type"), 16);
        node.SetAttribute(QByteArrayLiteral("Length"), 1);
        const QVariant first = node.GetValue(0);
        // A value converted before stays: the first occurrence decides.
        node.SetValue(first.type() == QVariant::Date ? first.toDate()
                                                     : QDate::fromString(first.toString(), QStringLiteral("yyyyMMdd")));
    } else if (isTime(id)) {
        node.SetAttribute(QByteArrayLiteral("Type"), 17);
        node.SetAttribute(QByteArrayLiteral("Length"), 1);
        const QVariant first = node.GetValue(0);
        // The zone offset after the six digits is kept beside the node (parseIPTC).
        node.SetValue(first.type() == QVariant::Time
                          ? first.toTime()
                          : QTime::fromString(first.toString().left(6), QStringLiteral("HHmmss")));
    }
}

bool TagsFileStruct::ParseXMP(PContainerNode node, const unsigned char* data, unsigned int length)
{
    PContainerNode xmp = node.GetSubContainer(QByteArrayLiteral("XMP"));
    if (xmp.IsEmpty()) {
        xmp->name = QByteArrayLiteral("XMP");
        node.AddNode(xmp);
    }
    xmp.AddNode(PDataNode(QByteArrayLiteral("XMP"),
                          QByteArray(reinterpret_cast<const char*>(data), data ? int(std::min<unsigned int>(length, INT_MAX)) : 0)));
    return true;
}

bool GetIPTCId(const Tavno::Document::MetaDataSection::Entry& entry, unsigned int& id)
{
    const unsigned long crc = crcOf(entry.name);
    for (const NameCrc& n : writerNames())
        if (n.crc == crc) {
            id = n.id;
            return true;
        }
    return false;
}

namespace {

// One dataset: the standard form below 32768 bytes, the extended one (a four-byte length)
// from there on.
unsigned int writeDataset(BaseReadWrite& out, unsigned int id, const QByteArray& data)
{
    out.WriteWord(static_cast<unsigned short>(0x1C00 | ((id >> 16) & 0xFF)));
    out.PutChar(static_cast<unsigned char>(id & 0xFF));
    unsigned int written = 3;
    const unsigned int size = unsigned(data.size());
    if (size < 0x8000) {
        out.WriteWord(static_cast<unsigned short>(size));
        written += 2;
    } else {
        out.WriteWord(0x8004);
        out.WriteLong(size);
        written += 6;
    }
    out.WriteBuffer(reinterpret_cast<const unsigned char*>(data.constData()), size);
    return written + size;
}

// Without a 1:90 record every reader takes IPTC text as Latin-1, and so does ours unless the
// bytes happen to be valid UTF-8: text goes out as Latin-1 when those bytes read back as the
// same text, else the whole block as UTF-8 under ESC % G.
bool latin1ReadsBack(const QString& text)
{
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
        ascii = ascii && c.unicode() < 0x80;
    }
    if (ascii)
        return true;
    const QByteArray bytes = text.toLatin1();
    return !IsValidUtf8(bytes.constData(), bytes.size());
}

bool isText(const QVariant& value)
{
    const char* type = value.typeName();
    const QByteArray name = type ? QByteArray(type) : QByteArray();
    return name != "int" && name != "QDate" && name != "QTime";
}

bool needsUtf8(const Tavno::Document::MetaDataSection& section)
{
    for (const Tavno::Document::MetaDataSection::Entry& entry : section.Values()) {
        unsigned int id = 0;
        if (!GetIPTCId(entry, id) || !isText(entry.value))
            continue;
        const QVariantList values = entry.value.userType() == QMetaType::QVariantList ? entry.value.toList()
                                                                                     : QVariantList{entry.value};
        for (const QVariant& v : values)
            if (!latin1ReadsBack(v.toString()))
                return true;
    }
    return false;
}

QByteArray encodeText(const QString& text, bool utf8)
{
    return utf8 ? text.toUtf8() : text.toLatin1();
}

} // namespace

unsigned int TagsFileStruct::WriteIPTC(const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& meta)
{
    if (!meta)
        return 0;
    const unsigned short order = byteOrder;
    struct Restore {
        TagsFileStruct& t;
        unsigned short order;
        ~Restore() { t.SetByteOrder(order); }
    } restore{*this, order};
    SetByteOrder(0x4D4D);
    const Tavno::Document::shared_ptr<Tavno::Document::MetaDataSection>& section = meta->GetSection("IPTC");
    if (!section)
        return 0;
    try {
        unsigned int written = 0;
        const bool utf8 = (section->IsExistValue("CodeCharacterSet") &&
                           section->GetValue("CodeCharacterSet").toByteArray() == utf8Designation()) ||
                          needsUtf8(*section);
        if (utf8)
            written += writeDataset(*this, kCodedCharacterSet, utf8Designation());
        for (const Tavno::Document::MetaDataSection::Entry& entry : section->Values()) {
            unsigned int id = 0;
            if (!GetIPTCId(entry, id))
                continue;
            const char* type = entry.value.typeName();
            const QByteArray typeName = type ? QByteArray(type) : QByteArray();
            if (typeName == "QVariantList") {
                for (const QVariant& v : entry.value.toList())
                    written += writeDataset(*this, id, encodeText(v.toString(), utf8));
            } else if (typeName == "int") {
                const unsigned int v = unsigned(entry.value.toInt()) & 0xFFFF;
                QByteArray two(2, '\0');
                two[0] = char(v >> 8);
                two[1] = char(v & 0xFF);
                written += writeDataset(*this, id, two);
            } else if (typeName == "QDate") {
                written += writeDataset(*this, id, ToLocal8Bit(entry.value.toDate().toString(QStringLiteral("yyyyMMdd"))));
            } else if (typeName == "QTime") {
                // With the offset it was read with, +0000 when none was; an invalid time as no
                // data.
                const QTime t = entry.value.toTime();
                QString zone = zoneOf(section->GetValue(zoneName(entry.name).constData()).toString());
                if (zone.isEmpty())
                    zone = QStringLiteral("+0000");
                written += writeDataset(*this, id, t.isValid() ? ToLocal8Bit(t.toString(QStringLiteral("HHmmss")) + zone)
                                                               : QByteArray());
            } else {
                written += writeDataset(*this, id, encodeText(entry.value.toString(), utf8));
            }
        }
        return written;
    } catch (...) {
        return 0;
    }
}

} // namespace Tavno::Document::FileFormat
