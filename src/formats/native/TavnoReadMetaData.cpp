// The native reader's metadata blocks and colour records.
#include "formats/native/BlockFileStruct.h"

#include "colour/ColorExchange.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelFormat.h"
#include "document/MetaData.h"
#include "engine/StrokesMetaType.h"
#include "formats/FileFormatError.h"
#include "formats/native/TilesDump.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QVariant>

#include <algorithm>
#include <memory>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// Type codes of stored metadata values, found in the low 15 bits of the word after a value's name.
// The numbers are part of the file format, so changing one breaks existing files.
enum eValueCode : int {
    VC_Bool = 1,
    VC_Char = 2,
    VC_UChar = 3,
    VC_Short = 4,
    VC_UShort = 5,
    VC_Int = 6,
    VC_UInt = 7,
    VC_LongLong = 8,
    VC_ULongLong = 9,
    VC_Float = 10,
    VC_Double = 11,
    VC_OldChannel = 12,
    VC_ByteArray = 13,
    VC_String = 14,
    VC_Color = 15,
    VC_Channel = 16,
    // Byte arrays with zero bytes: u32 length, then the bytes.
    VC_Bytes = 18,
};

// The range test alone would miss 18, and 17 lies in the gap: 16 and 18 pass, 0 and 17 are
// refused.
bool knownCode(int code)
{
    return (code >= VC_Bool && code <= VC_Channel) || code == VC_Bytes;
}

} // namespace

// A section as it is read: values in reading order (a later value of a name replaces an
// earlier one, as in the node tree), subsections found by name through an index, so that a
// file of many values or sections costs time in proportion to its size.
struct MetaDataBuilder {
    QByteArray name;
    // May hold several values of one name; toNode() sorts that out.
    std::vector<PDataNode> values;
    // Owns the subsections. The objects stay where they are when the vector grows, which keeps the
    // raw pointers in the index valid.
    std::vector<std::unique_ptr<MetaDataBuilder>> sections;
    QHash<QByteArray, MetaDataBuilder*> index;

    bool empty() const { return values.empty() && sections.empty(); }

    // The node tree the document metadata is merged from: each name once, at the place of its
    // last value.
    PContainerNode toNode() const
    {
        PContainerNode node(name);
        QSet<QByteArray> seen;
        std::vector<PDataNode> kept;
        // Walks backwards so that the first hit of a name is its last value, then restores the
        // order. Values a=1, b=2, a=3 are kept as a=3, b=2 and reversed to b=2, a=3.
        for (auto it = values.rbegin(); it != values.rend(); ++it)
            if (!seen.contains((*it)->name)) {
                seen.insert((*it)->name);
                kept.push_back(*it);
            }
        std::reverse(kept.begin(), kept.end());
        node->dataNodes = std::move(kept);
        for (const auto& section : sections)
            node->containers.push_back(section->toNode());
        return node;
    }
};

namespace {

QVariant channelVariant(const DataChannel::shared_ptr_t& channel)
{
    Tavno::StrokesMetaTypeId();
    return QVariant::fromValue(channel);
}

} // namespace

// Reads a value block into a data node; false (node dropped) for an unknown code.
static bool readValueNode(BlockFileStruct& block, TilesDump& tiles, PDataNode& node, bool& any);

namespace {

// A stored colour component as the reader keeps it: a damaged file's NaN or infinity would
// reach every pixel the colour is drawn into (an effect's), so it becomes 0 or is limited.
float storedComponent(float v)
{
    constexpr float kLimit = 1.0e6f;
    // Only NaN differs from itself. The test has to come before the clamp, which would hand NaN
    // through unchanged.
    if (!(v == v))
        return 0.0f;
    return std::clamp(v, -kLimit, kLimit);
}

} // namespace

// A colour record is a length byte, a space byte and 32-bit floats. The length counts itself:
// opaque RGB takes 2 + 3 * 4 = 14 bytes, RGB with alpha 18. Damaged input throws, so the result is
// true whenever the call returns.
bool BlockFileStruct::ReadColor(ColorExchange& colour)
{
    // Taken before the length byte is read, because the length is measured from that byte.
    const std::uint64_t start = Position();
    const unsigned length = GetChar();
    if (start + length > Size())
        ThrowFormatError("Read beyond of file!");
    const int space = GetChar();
    if (space >= CS_Indexed)
        ThrowFormatError("Damaged file!");
    // A colour without a space is one value of one channel: the channel number, then a float, with
    // no alpha.
    if (space == CS_None) {
        const int channel = GetChar();
        // The number must be checked here, before it is cast to Channel below.
        if (channel < Alpha || channel > Extra)
            ThrowFormatError("Damaged file!");
        const float value = storedComponent(ReadFloat());
        const Channel list[2] = {Channel(channel), Channel(ChannelListEnd)};
        colour = ColorExchange(PixelFormat(list, CT_Float), Tavno::CMM::cProfile::ptr_t(), &value);
        return true;
    }
    const int n = space == CS_Gray ? 1 : space == CS_CMYK ? 4 : 3;
    // Room for the largest case, four CMYK components and an alpha.
    float values[5] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < n; ++i)
        values[i] = storedComponent(ReadFloat());
    // The length tells whether an alpha follows.
    if (Position() - start < length)
        values[n] = storedComponent(ReadFloat());
    else
        values[n] = 1.0f;
    colour = ColorExchange(PixelFormat(ChannelSet::standardChannels(space, true), CT_Float),
                           Tavno::CMM::cProfile::ptr_t(), values);
    return true;
}

// Reads the name, the type word, a count for lists, then the values one after another. An unknown
// code gives up before the first value, since the size of its values cannot be known.
static bool readValueNode(BlockFileStruct& block, TilesDump& tiles, PDataNode& node, bool& any)
{
    node->name = block.ReadByteArray();
    const unsigned word = block.ReadWord();
    // The top bit marks a list and says that a count word follows. 0x8006 followed by 3 means
    // three ints, while 0x0006 means a single int. A count of 0 still yields a node, without
    // values.
    const unsigned count = (word & 0x8000u) ? block.ReadWord() : 1u;
    const int code = int(word & 0x7FFFu);
    if (!knownCode(code))
        return false;
    for (unsigned i = 0; i < count; ++i) {
        switch (code) {
        case VC_Bool:
            node.AddValue(QVariant(block.GetChar() != 0));
            break;
        case VC_Char:
            // The cast through signed char keeps the sign: byte 0xFF becomes -1 here, but 255
            // under VC_UChar.
            node.AddValue(QVariant(int(static_cast<signed char>(block.GetChar()))));
            break;
        case VC_UChar:
            node.AddValue(QVariant(int(block.GetChar())));
            break;
        case VC_Short:
            // Sign-extended in the same way: 0xFFFE becomes -2, where VC_UShort gives 65534.
            node.AddValue(QVariant(int(static_cast<std::int16_t>(block.ReadWord()))));
            break;
        case VC_UShort:
            node.AddValue(QVariant(int(block.ReadWord())));
            break;
        case VC_Int:
            node.AddValue(QVariant(int(block.ReadLong())));
            break;
        case VC_UInt:
            node.AddValue(QVariant(uint(block.ReadLong())));
            break;
        case VC_LongLong:
            node.AddValue(QVariant(qlonglong(block.ReadLongLong())));
            break;
        case VC_ULongLong:
            node.AddValue(QVariant(qulonglong(block.ReadLongLong())));
            break;
        case VC_Float:
            node.AddValue(QVariant(block.ReadFloat()));
            break;
        case VC_Double:
            node.AddValue(QVariant(block.ReadDouble()));
            break;
        case VC_OldChannel:
        case VC_Channel: {
            // A new channel per element, so the elements of a list do not share one. Both channel
            // codes end in the same kind of value and differ only in how the stored data is read.
            DataChannel::shared_ptr_t channel(new DataChannel);
            if (code == VC_Channel)
                block.ReadDataChannel(tiles, *channel, nullptr);
            else
                block.ReadDataChannelOld(tiles, *channel, nullptr);
            node.AddValue(channelVariant(channel));
            break;
        }
        case VC_ByteArray:
            node.AddValue(QVariant(block.ReadByteArray()));
            break;
        case VC_Bytes: {
            const std::uint32_t length = block.ReadLong();
            // Checked before the array is allocated, so that a damaged length cannot request
            // memory for bytes the block does not have.
            if (length > block.Remaining())
                ThrowFormatError("Read beyond of file!");
            QByteArray bytes(int(length), Qt::Uninitialized);
            block.ReadBuffer(reinterpret_cast<unsigned char*>(bytes.data()), length);
            node.AddValue(QVariant(bytes));
            break;
        }
        case VC_String:
            node.AddValue(QVariant(block.ReadText()));
            break;
        case VC_Color: {
            ColorExchange colour;
            block.ReadColor(colour);
            node.AddValue(QVariant(colour.GetQColor(Tavno::CMM::cProfile::ptr_t())));
            break;
        }
        default:
            break;
        }
    }
    any = true;
    return true;
}

namespace {

// Declared ahead because sections and their entries read each other recursively.
bool readSectionInto(BlockFileStruct& block, TilesDump& tiles, MetaDataBuilder& parent);

// The entries of a section or metadata block after its name; whether anything was read.
bool readEntries(BlockFileStruct& block, TilesDump& tiles, MetaDataBuilder& target,
                 const std::vector<TableElement>& table, std::uint64_t base, bool skipEmpty)
{
    bool any = false;
    for (const TableElement& entry : table) {
        // Entries with other tags are passed over, so they do not stop the read.
        if (entry.tag != TAG_MetaDataValue && entry.tag != TAG_MetaDataSection)
            continue;
        if (skipEmpty && entry.size == 0)
            continue;
        // The entry is read through a view of its own, so a value given up halfway does not shift
        // the entries after it.
        std::unique_ptr<BlockFileStruct> view = block.OpenEntry(base, entry);
        if (entry.tag == TAG_MetaDataValue) {
            PDataNode node(new DataNode);
            bool read = false;
            if (readValueNode(*view, tiles, node, read)) {
                target.values.push_back(node);
                any = true;
            }
        } else {
            // The call stands left of the || on purpose: the other way round, sections after the
            // first successful read would be skipped.
            any = readSectionInto(*view, tiles, target) || any;
        }
    }
    return any;
}

bool readSectionInto(BlockFileStruct& block, TilesDump& tiles, MetaDataBuilder& parent)
{
    TilesDump::Nesting level(tiles);
    const std::vector<TableElement> table = block.ReadTable();
    // The table comes first because it locates the entries. The name sits at the start of the
    // block, and the position right after it is the base the entries are opened from.
    block.Seek(0);
    const QByteArray name = block.ReadByteArray();
    const std::uint64_t base = block.Position();
    // Two sections of one name under one parent become one.
    MetaDataBuilder* existing = parent.index.value(name, nullptr);
    // Reading straight into the earlier section appends the new values after its own, so they win
    // in toNode() when names repeat.
    if (existing)
        return readEntries(block, tiles, *existing, table, base, false);
    auto fresh = std::make_unique<MetaDataBuilder>();
    fresh->name = name;
    const bool any = readEntries(block, tiles, *fresh, table, base, false);
    // A section that yielded nothing is dropped and does not enter the index. The pointer must be
    // taken before the move, which leaves fresh null.
    if (!fresh->empty()) {
        parent.index.insert(name, fresh.get());
        parent.sections.push_back(std::move(fresh));
    }
    return any;
}

} // namespace

bool BlockFileStruct::ReadMetaData(TilesDump& tiles, Tavno::Document::shared_ptr<MetaData>& meta)
{
    TilesDump::Nesting level(tiles);
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    MetaDataBuilder root;
    root.name = ReadByteArray();
    const std::uint64_t base = Position();
    // When nothing could be read, meta is left untouched. Entries of size 0 are skipped at this
    // level only.
    if (!readEntries(*this, tiles, root, table, base, true))
        return false;
    NodeContainerToMetaData(meta, root.toNode());
    return true;
}

bool BlockFileStruct::ReadMetaDataSection(TilesDump& tiles, PContainerNode parent)
{
    // A nameless parent that receives the section, at most one here, so that the same recursive
    // reader can be used.
    MetaDataBuilder holder;
    const bool any = readSectionInto(*this, tiles, holder);
    for (const auto& section : holder.sections) {
        const PContainerNode node = section->toNode();
        PContainerNode existing = parent.GetSubContainer(node->name);
        if (existing.IsEmpty()) {
            parent.AddNode(node);
            continue;
        }
        // The parent already has a container of this name, so the contents are added to it one by
        // one instead of adding a second container.
        for (const PDataNode& value : node->dataNodes)
            existing.AddNode(value);
        for (const PContainerNode& sub : node->containers)
            existing.AddNode(sub);
    }
    return any;
}

bool BlockFileStruct::ReadMetaDataValue(TilesDump& tiles, PContainerNode parent)
{
    PDataNode node(new DataNode);
    bool any = false;
    // A value of unknown code leaves the parent as it was.
    if (!readValueNode(*this, tiles, node, any))
        return false;
    parent.AddNode(node);
    return true;
}

} // namespace Tavno::Document::FileFormat
