/*
 * Walks the tag directories of a TIFF-structured stream and turns their entries into a tree of
 * containers and data nodes. ReadMetaData reads the header and hands the first directory offset to
 * ReadIFD, which follows the chain of directories, has GetTiffTag decode one entry at a time, and
 * calls itself for sub-directories. The byte order set from the header governs the reads that
 * follow, so it must be set first. The walk_ state is shared by the nested calls and caps
 * directories, work units and value bytes. Format errors travel as exceptions up to the nearest
 * ReadIFD, which restores the stream position and returns false.
 */
#include "formats/tags/TagsFileStruct.h"

#include "formats/io/ByteSwap.h"
#include "formats/FileFormatError.h"
#include "formats/tags/ContainerIndex.h"
#include "formats/tags/TagsWalkScope.h"
#include "formats/tags/ExifValueOrder.h"

#include <QIODevice>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace Tavno::Document::FileFormat {

namespace {

// Tags whose value field is one 32-bit offset whatever their type says.
constexpr unsigned short kTagIPTC = 33723;
constexpr unsigned short kTagDNGPrivateData = 50740;
constexpr unsigned short kTagSony1 = 29217;
constexpr unsigned short kTagSony2 = 29264;
constexpr unsigned short kTagMakerNote = 37500;

// Indexed by the entry's type, so GetTiffTag must reject types of 14 and above before the lookup.
// Type 3 with a count of 10, for example, gives 10 * 2 = 20 bytes.
constexpr unsigned int kBytesPerValue[14] = {4, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};

// Positions of the walk are 32-bit sums of offset and base.
unsigned int at32(unsigned int offset, int base)
{
    // A negative base works through unsigned wrap-around: offset 100 with base -20 gives 80.
    return offset + static_cast<unsigned int>(base);
}

// Copies through memcpy because p may be unaligned within the block. On a little-endian host the
// big-endian bytes 01 02 load as 0x0201 and are swapped to 0x0102.
template <class T>
T load(const unsigned char* p, bool bigEndian)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return bigEndian ? swapBytes(v) : v;
}

// Keeps rationals with a zero denominator from becoming NaN: 0/0 gives 0, 5/0 gives infinity and
// -5/0 gives minus infinity.
double quotient(double n, double d)
{
    if (d == 0.0)
        return n == 0.0 ? 0.0 : (n > 0.0 ? std::numeric_limits<double>::infinity()
                                         : -std::numeric_limits<double>::infinity());
    return n / d;
}

} // namespace

TagsFileStruct::~TagsFileStruct() = default;

void TagsFileStruct::chargeWalk(unsigned long long units)
{
    if (walk_.depth == 0)
        return; // a call outside any walk is bounded by its own entry
    // The sum is raised before the test and not rolled back on a throw. Once the limit is passed,
    // later charges in the same walk throw too, so the outer directories also stop, even though
    // the inner ReadIFD has caught the first error.
    walk_.units += units;
    if (walk_.units > walk_.unitLimit)
        ThrowFormatError("Bad TIFF tag!");
}

void TagsFileStruct::chargeValueBytes(unsigned long long bytes)
{
    if (walk_.depth == 0)
        return;
    walk_.valueBytes += bytes;
    if (walk_.valueBytes > walk_.valueByteLimit)
        ThrowFormatError("Bad TIFF tag!");
}

// Throws instead of returning a result, so in ReadIFD a directory pointer past the end of the
// stream lands in the catch block.
void TagsFileStruct::seekWithin(unsigned long long position)
{
    // Checked first: a buffer refuses such a seek only after warning about it.
    if (position > Size() || !Seek(position))
        ThrowFormatError("Seek error!");
}

// Refuses by returning false, not by throwing: ReadIFD then leaves its loop and still reports
// success. The same directory may be reached from several places, up to kMaxReadsPerDirectory
// times, but not while it is still open. The counters rise only for a directory that is let in.
bool TagsFileStruct::mayEnterDirectory(unsigned long long position)
{
    for (unsigned long long p : walk_.open)
        if (p == position)
            return false;
    if (walk_.directories >= kMaxWalkDirectories)
        return false;
    int& reads = walk_.reads[position];
    if (reads >= kMaxReadsPerDirectory)
        return false;
    ++reads;
    ++walk_.directories;
    chargeWalk(1);
    return true;
}

unsigned short TagsFileStruct::ReadFormat()
{
    if (device && !device->isSequential())
        device->seek(0);
    const unsigned short order = ReadWord();
    // Any word other than 0x4949 selects big-endian. The raw word is returned, so a caller can
    // still tell a real 0x4D4D from something else.
    SetByteOrder(order == 0x4949 ? 0x4949 : 0x4D4D);
    return order;
}

bool TagsFileStruct::ReadMetaData(PContainerNode root)
{
    try {
        if (device && !device->isSequential())
            device->seek(0);
        // Two equal bytes read the same in either order.
        const unsigned short order = ReadWord();
        SetByteOrder(order == 0x4949 ? 0x4949 : 0x4D4D);
        ReadWord(); // 42, not tested
        PContainerNode tmp = root.GetSubContainer(QByteArrayLiteral("TMP"));
        if (tmp.IsEmpty()) {
            tmp->name = QByteArrayLiteral("TMP");
            root.AddNode(tmp);
        }
        const unsigned int first = ReadLong();
        // The result is not used: ReadIFD catches its own format errors, so a true return here
        // means that the header was read, not that every directory was.
        ReadIFD(root, tmp, first, QByteArrayLiteral("IFD"), 0);
        return true;
    } catch (const FileFormatError&) {
        return false;
    }
}

void TagsFileStruct::ReadMakerNote(PContainerNode, unsigned int, unsigned int)
{ }

void TagsFileStruct::ReadDNGPrivateData(PContainerNode, unsigned int)
{ }

// Reads the directory at offset and those chained to it into containers below parent; base is
// added to each offset to get a stream position. On return the stream is put back where it was,
// which lets the entry loop call this method halfway through a directory. Nodes added before an
// error stay in the tree.
bool TagsFileStruct::ReadIFD(PContainerNode root, PContainerNode parent, unsigned int offset, const QByteArray& name,
                             int base)
{
    const unsigned long long start = Position();
    WalkScope scope(*this);
    try {
        // Tested inside the try block, so that too deep a nesting ends only this branch, with
        // false, instead of throwing into the caller's directory.
        if (scope.TooDeep())
            ThrowFormatError("Read error!");
        // Catches a chain that loops within this call, such as A to B and back to A. Loops through
        // sub-directories are caught by mayEnterDirectory, as each nested call has its own set.
        std::unordered_set<unsigned int> visited;
        // Sub-directory names are numbered from the count of containers already in parent. With 2
        // there, a tag 330 entry holding three offsets yields SubIFD2, SubIFD3 and SubIFD4, and
        // the next one is SubIFD5.
        int counter = int(parent->containers.size());
        int index = 0;
        ContainerIndex siblings(parent);
        for (;;) {
            // The header takes 8 bytes (order word, 42, first offset), so no directory can start
            // before 8. The offset 0 that closes a chain ends the loop here as well.
            if (offset < 8 || !visited.insert(offset).second)
                break;
            const unsigned int position = at32(offset, base);
            if (!mayEnterDirectory(position))
                break; // a pointer back into an open directory ends this branch
            OpenDirectory open(*this, position);
            seekWithin(position);
            const unsigned short count = ReadWord();
            if (count != 0) {
                QByteArray containerName = name;
                PContainerNode container = siblings.SubContainer(containerName);
                // Only the name "IFD" gets a number, and an empty directory uses none up: a chain
                // of three whose second has no entries gives IFD0 and IFD1. With other names, a
                // later directory of the chain finds the first one's container and adds its
                // entries there.
                if (container.IsEmpty() && name == "IFD") {
                    containerName = name + QByteArray::number(index++);
                    container = siblings.SubContainer(containerName);
                }
                if (container.IsEmpty()) {
                    container->name = containerName;
                    container.SetAttribute(QByteArrayLiteral("IFD"), offset);
                    siblings.AddContainer(container);
                }
                ContainerIndex entries(container);
                // Position and length come from two separate entries, 513 and 514, so the JPEG can
                // be read only after the whole entry loop.
                unsigned int jpegPosition = 0;
                unsigned int jpegLength = 0;
                for (unsigned int e = 0; e < count; ++e) {
                    PDataNode node(new DataNode);
                    GetTiffTag(node, base);
                    SetDescription(node);
                    const unsigned int id = node.GetAttribute(QByteArrayLiteral("Id")).toUInt();
                    const unsigned int value0 = node.GetUIntValue(0);
                    // Entries that lead to other data are followed and not stored as nodes
                    // themselves. Tags 513 and 514 and the plain entries in the default branch are
                    // stored. Results of the nested ReadIFD calls are ignored, so a damaged
                    // sub-directory does not stop its parent.
                    switch (id) {
                    case 330: { // SubIFDs
                        const int n = node->values.size();
                        for (int i = 0; i < n; ++i)
                            ReadIFD(root, container, node.GetUIntValue(i), "SubIFD" + QByteArray::number(counter + i),
                                    base);
                        counter += n;
                        break;
                    }
                    case 513:
                        jpegPosition = at32(value0, base);
                        node.SetAttribute(QByteArrayLiteral("Offset"), jpegPosition);
                        chargeWalk(entries.AddDataNode(node));
                        break;
                    case 514:
                        jpegLength = value0;
                        chargeWalk(entries.AddDataNode(node));
                        break;
                    case 33424:
                        ReadIFD(root, container, value0, QByteArrayLiteral("KodakDCRPrivateIFD"), base);
                        break;
                    case kTagIPTC: {
                        // Held in 64 bits so that the multiplication below cannot overflow. A type
                        // 4 entry with a count of 25 means 100 bytes.
                        unsigned long long length = node.GetAttribute(QByteArrayLiteral("Length")).toUInt();
                        if (node.GetAttribute(QByteArrayLiteral("Type")).toInt() == 4)
                            length *= 4; // a count of four-byte units
                        parseIPTC(root, node.GetAttribute(QByteArrayLiteral("Offset")).toULongLong(), length);
                        break;
                    }
                    case 34310:
                        ReadMakerNote(root, node.GetAttribute(QByteArrayLiteral("Offset")).toUInt(),
                                      node.GetAttribute(QByteArrayLiteral("Length")).toUInt());
                        break;
                    case 34665:
                        ReadEXIF(root, value0);
                        break;
                    case 34853:
                        ReadGPS(root, value0);
                        break;
                    case kTagDNGPrivateData:
                        ReadDNGPrivateData(container, value0);
                        break;
                    case 51071:
                        ReadTavnoIFD(container, value0);
                        break;
                    case 65024:
                        ReadIFD(root, container, value0, QByteArrayLiteral("KodakKDCPrivateIFD"), base);
                        break;
                    default:
                        // An unlisted tag of type 13 is also taken as a pointer to a
                        // sub-directory; only its first value is followed.
                        if (node.GetAttribute(QByteArrayLiteral("Type")).toInt() == 13) {
                            ReadIFD(root, container, value0, "SubIFD" + QByteArray::number(counter), base);
                            ++counter;
                        } else {
                            chargeWalk(entries.AddDataNode(node));
                        }
                        break;
                    }
                }
                // A length beyond the whole stream is no JPEG of this file.
                if (jpegPosition != 0 && jpegLength != 0 && jpegLength <= Size() && jpegLength <= unsigned(INT_MAX)) {
                    // Bytes the stream cannot supply stay zero.
                    chargeWalk(jpegLength / 4);
                    // Both charges precede the allocation, so a walk over its limits throws before
                    // the buffer exists.
                    chargeValueBytes(jpegLength);
                    QByteArray bytes(int(jpegLength), '\0');
                    unsigned long long pos = jpegPosition;
                    if (pos < Size())
                        ReadBuffer(reinterpret_cast<unsigned char*>(bytes.data()), jpegLength, pos);
                    PDataNode jpeg(new DataNode);
                    jpeg->name = QByteArrayLiteral("JPEGInterchangeFormatArray");
                    jpeg.SetAttribute(QByteArrayLiteral("Type"), 0);
                    jpeg.AddValue(bytes);
                    chargeWalk(entries.AddDataNode(jpeg));
                }
            }
            // The next offset lies right after the entries: a directory at 8 with 3 entries has it
            // at 8 + 2 + 3 * 12 = 46. Whatever the entry loop calls must therefore leave the
            // stream just behind the current entry.
            offset = ReadLong();
        }
    } catch (const FileFormatError&) {
        Seek(start);
        return false;
    }
    Seek(start);
    return true;
}

// Decodes one 12-byte entry: tag, type, count, then four bytes holding either the value or its
// offset. Value gets the stored number, while the Offset attribute has base added. Throws on an
// unknown type or on data the stream cannot supply.
void TagsFileStruct::GetTiffTag(PDataNode node, int base)
{
    const unsigned short tag = ReadWord();
    const unsigned short type = ReadWord();
    if (type >= 14)
        ThrowFormatError("Bad TIFF tag!");
    const unsigned int count = ReadLong();
    chargeWalk(kEntryUnits);
    // The entry's own twelve bytes count as read: a directory listed again and again would
    // otherwise build its nodes anew each time from bytes the file holds once.
    chargeValueBytes(12);
    node.SetAttribute(QByteArrayLiteral("Id"), int(tag));
    node.SetAttribute(QByteArrayLiteral("Type"), int(type));
    node.SetAttribute(QByteArrayLiteral("Length"), count == 0 ? 1u : count);
    // A count of 0 is treated as 1, so the node gets a value and the size below is never zero.
    const unsigned int n = count == 0 ? 1u : count;

    const bool offsetOnly = (tag == kTagIPTC && type == 4) || tag == kTagDNGPrivateData || tag == kTagSony1 ||
                            tag == kTagSony2 || tag == kTagMakerNote;
    if (offsetOnly) {
        const unsigned int v = ReadLong();
        node.AddValue(v);
        node.SetAttribute(QByteArrayLiteral("Offset"), at32(v, base));
        return;
    }

    const bool big = IsBigEndian();
    const unsigned int size = kBytesPerValue[type];
    // Computed in 64 bits, since a 32-bit count times 8 would overflow. Two shorts make 4 bytes
    // and fit the entry; three make 6 and are stored elsewhere.
    const unsigned long long total = (unsigned long long)n * size;

    if (type == 0 || (type != 5 && type != 10 && type != 12 && total <= 4)) {
        // The value lies in the entry's own field.
        switch (type) {
        case 1:
        case 2:
        case 7: {
            QByteArray field(4, '\0');
            // What was read is kept whole, whatever the count: with a count of 2 the node holds
            // four bytes while Length says 2. A short read shortens the value instead of throwing,
            // unlike type 6 below.
            const long long got = ReadBuffer(reinterpret_cast<unsigned char*>(field.data()), 4);
            field.resize(got > 0 ? int(got) : 0);
            node.AddValue(field);
            break;
        }
        case 6: {
            QByteArray field(4, '\0');
            if (ReadBuffer(reinterpret_cast<unsigned char*>(field.data()), 4) != 4)
                ThrowFormatError("Bad TIFF tag!");
            field.truncate(int(n));
            node.AddValue(field);
            break;
        }
        case 3:
        case 8: {
            const unsigned short a = ReadWord();
            // Read even when the count is 1, since the whole four-byte field must be consumed for
            // the next entry to line up.
            const unsigned short b = ReadWord();
            node.AddValue(type == 3 ? int(a) : int(short(a)));
            if (n == 2)
                node.AddValue(type == 3 ? int(b) : int(short(b)));
            break;
        }
        case 4:
        case 13: {
            const unsigned int v = ReadLong();
            node.AddValue(v);
            node.SetAttribute(QByteArrayLiteral("Offset"), at32(v, base));
            break;
        }
        case 9:
            node.AddValue(int(ReadLong()));
            break;
        case 11:
            node.AddValue(ReadFloat());
            break;
        default: // 0: the field as one number
            node.AddValue(ReadLong());
            break;
        }
        return;
    }

    // Out of the entry: checked against what the stream holds before anything is allocated.
    const unsigned int offset = ReadLong();
    unsigned long long pos = at32(offset, base);
    const unsigned long long streamSize = Size();
    // With a stream of 1000 bytes and a position of 990, 10 bytes are left, so six shorts (12
    // bytes) are refused. A position past the end leaves 0, which avoids an unsigned underflow.
    const unsigned long long left = pos <= streamSize ? streamSize - pos : 0;
    if (total > left || total > (unsigned long long)INT_MAX)
        ThrowFormatError("Bad TIFF tag!");
    const bool byteBlock = type == 1 || type == 2 || type == 6 || type == 7;
    // A byte block becomes a single value and is charged by size, a quarter unit per byte; other
    // types create one variant per value and are charged by count.
    chargeWalk(byteBlock ? total / 4 : n);
    chargeValueBytes(total);

    QByteArray block(int(total), '\0');
    auto* data = reinterpret_cast<unsigned char*>(block.data());
    // Saved before the read, so the Offset attribute does not depend on what ReadBuffer does with
    // pos.
    const unsigned long long blockPos = pos;
    if ((unsigned long long)ReadBuffer(data, (long long)total, pos) != total)
        ThrowFormatError(byteBlock ? "Bad TIFF tag!" : "Read error!");

    if (byteBlock) {
        // Byte blocks skip the per-value swapping of load, so tags with a value order of their own
        // are converted here when the file is little-endian.
        if (type == 7 && !big && HasExifValueOrder(tag))
            block = SwapExifValueOrder(tag, block, false);
        node.AddValue(block);
        if (type != 6)
            node.SetAttribute(QByteArrayLiteral("Offset"), blockPos);
        return;
    }
    // Filled in place: appending one variant at a time costs more than the decoding.
    QVector<QVariant>& values = node->values;
    const int first = values.size();
    // The cast is sound because total, which is at least n, was checked against INT_MAX above.
    values.resize(first + int(n));
    QVariant* out = values.data() + first;
    for (unsigned int i = 0; i < n; ++i) {
        const unsigned char* p = data + (unsigned long long)i * size;
        switch (type) {
        case 3:
            out[i] = QVariant(int(load<std::uint16_t>(p, big)));
            break;
        case 8:
            // Narrowing to 16 signed bits first restores the sign: 0xFFFE becomes -2, not 65534.
            out[i] = QVariant(int(std::int16_t(load<std::uint16_t>(p, big))));
            break;
        case 9:
            out[i] = QVariant(int(std::int32_t(load<std::uint32_t>(p, big))));
            break;
        case 5:
            // Numerator first, denominator four bytes on: 300 and 10 give 30.0. Type 10 does the
            // same with signed halves.
            out[i] = QVariant(quotient(double(load<std::uint32_t>(p, big)), double(load<std::uint32_t>(p + 4, big))));
            break;
        case 10:
            out[i] = QVariant(quotient(double(std::int32_t(load<std::uint32_t>(p, big))),
                                       double(std::int32_t(load<std::uint32_t>(p + 4, big)))));
            break;
        case 11:
            out[i] = QVariant(load<float>(p, big));
            break;
        case 12:
            out[i] = QVariant(load<double>(p, big));
            break;
        default: // LONG, IFD
            // Stays unsigned, so offsets above INT_MAX keep their value.
            out[i] = QVariant(load<std::uint32_t>(p, big));
            break;
        }
    }
}

} // namespace Tavno::Document::FileFormat
