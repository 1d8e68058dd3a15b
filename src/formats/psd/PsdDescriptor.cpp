// Descriptor structures and the type-tool block of text layers: read into node trees and
// written back from them. Every length and count read here is checked against the end of the
// block that holds it before anything is allocated or read; "Objc" nesting is bounded.
#include "formats/psd/PsdFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/psd/EngineDataText.h"
#include "formats/tags/ContainerIndex.h"

#include <vector>

namespace Tavno::Document::FileFormat {

namespace {

constexpr std::uint32_t fourCC(const char (&k)[5])
{
    return (std::uint32_t(std::uint8_t(k[0])) << 24) | (std::uint32_t(std::uint8_t(k[1])) << 16) |
           (std::uint32_t(std::uint8_t(k[2])) << 8) | std::uint32_t(std::uint8_t(k[3]));
}

constexpr std::uint32_t kObjc = fourCC("Objc");
constexpr std::uint32_t kTEXT = fourCC("TEXT");
constexpr std::uint32_t kBool = fourCC("bool");
constexpr std::uint32_t kDoub = fourCC("doub");
constexpr std::uint32_t kEnum = fourCC("enum");
constexpr std::uint32_t kLong = fourCC("long");
constexpr std::uint32_t kTdta = fourCC("tdta");
// The items a descriptor's repeated keys may move, for each item it has.
constexpr std::uint64_t kMovesPerItem = 64;

QByteArray padded(QByteArray name)
{
    while (name.size() < 4)
        name.append(' ');
    return name;
}

} // namespace

#define PSD_WRITE(call, bytes)                                                                              \
    do {                                                                                                    \
        if ((call) != (long long)(bytes))                                                                   \
            ThrowFormatError("Write error!");                                                               \
    } while (0)

void PsdFileStruct::needInBlock(std::uint64_t bytes)
{
    const std::uint64_t end = blockEnd_ ? blockEnd_ : Size();
    const std::uint64_t at = Position();
    if (at > end || bytes > end - at)
        ThrowFormatError("Damaged file!");
}

QByteArray PsdFileStruct::readId()
{
    needInBlock(4);
    const std::uint32_t length = ReadLong();
    if (length == 0) {
        needInBlock(4);
        return Read(4);
    }
    needInBlock(length);
    QByteArray id = Read(length);
    if (id.size() != int(length))
        ThrowFormatError("Read error!");
    id.replace('\0', QByteArray());
    return id;
}

QString PsdFileStruct::readUnits()
{
    needInBlock(4);
    const std::uint32_t n = ReadLong();
    needInBlock(std::uint64_t(n) * 2);
    std::vector<unsigned short> units(n);
    if (n && ReadBuffer(units.data(), (long long)n) != (long long)n)
        ThrowFormatError("Read error!");
    QString text;
    text.reserve(int(n));
    for (unsigned short u : units)
        if (u != 0)
            text.append(QChar(u));
    return text;
}

void PsdFileStruct::ReadDescriptor(PContainerNode parent) { readDescriptor(parent, 1); }

void PsdFileStruct::readDescriptor(PContainerNode parent, int depth)
{
    if (depth > kMaxDescriptorDepth)
        ThrowFormatError("Damaged file!");
    readUnits();
    PContainerNode descriptor(readId());
    // What was read before an error stays in the tree.
    parent.AddNode(descriptor);
    needInBlock(4);
    const std::uint32_t count = ReadLong();
    // Items are found by key as they are added: a descriptor of many items costs in proportion
    // to its length. A key given again replaces the earlier item, which moves those after it.
    ContainerIndex items(descriptor);
    std::uint64_t moved = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto charge = [&moved, i](std::size_t m) {
            moved += m;
            if (moved > kMovesPerItem * (std::uint64_t(i) + 1))
                ThrowFormatError("Damaged file!");
        };
        const QByteArray key = readId();
        needInBlock(4);
        const std::uint32_t type = ReadLong();
        switch (type) {
        case kObjc: {
            PContainerNode item(key);
            readDescriptor(item, depth + 1);
            charge(items.AddContainer(item));
            break;
        }
        case kTEXT:
            charge(items.AddDataNode(PDataNode(key, readUnits())));
            break;
        case kBool:
            needInBlock(1);
            charge(items.AddDataNode(PDataNode(key, int(GetChar()))));
            break;
        case kDoub:
            needInBlock(8);
            charge(items.AddDataNode(PDataNode(key, ReadDouble())));
            break;
        case kLong:
            needInBlock(4);
            charge(items.AddDataNode(PDataNode(key, ReadLong())));
            break;
        case kEnum: {
            PContainerNode item(key);
            ReadEnum(item);
            charge(items.AddContainer(item));
            break;
        }
        case kTdta: {
            // The text's tree, read apart and then added as an item.
            PContainerNode tree;
            ReadRawData(key, tree);
            for (const PContainerNode& c : tree->containers)
                charge(items.AddContainer(c));
            break;
        }
        default:
            // Nothing of an unknown value is read; the next item follows the type code.
            break;
        }
    }
}

void PsdFileStruct::ReadEnum(PContainerNode container)
{
    const QByteArray type = readId();
    const QByteArray value = readId();
    container.AddNode(PDataNode(type, value));
}

void PsdFileStruct::ReadRawData(const QByteArray& key, PContainerNode container)
{
    needInBlock(4);
    const std::uint32_t length = ReadLong();
    const std::uint64_t start = Position();
    needInBlock(length);
    {
        EPSParser parser(this, length);
        parser.GetTree(key, container);
    }
    if (!Seek(start + length))
        ThrowFormatError("Read error!");
}

std::uint64_t PsdFileStruct::writeKey(const QByteArray& name)
{
    const QByteArray key = padded(name);
    if (key.size() == 4)
        PSD_WRITE(WriteLong(0), 4);
    else
        PSD_WRITE(WriteLong(std::uint32_t(key.size())), 4);
    PSD_WRITE(WriteBuffer(reinterpret_cast<const unsigned char*>(key.constData()), key.size()), key.size());
    return 4 + std::uint64_t(key.size());
}

std::uint64_t PsdFileStruct::WriteDescriptor(const PContainerNode& container)
{
    std::uint64_t total = 0;
    PSD_WRITE(WriteLong(1), 4);
    PSD_WRITE(WriteWord(0), 2);
    total += 6;
    const QByteArray id = padded(container->name);
    if (id.size() == 4) {
        total += writeKey(id);
    } else {
        // A longer class id carries a terminating zero that its length counts.
        PSD_WRITE(WriteLong(std::uint32_t(id.size() + 1)), 4);
        PSD_WRITE(WriteBuffer(reinterpret_cast<const unsigned char*>(id.constData()), id.size()), id.size());
        PSD_WRITE(PutChar(0) ? 1 : 0, 1);
        total += 4 + std::uint64_t(id.size()) + 1;
    }
    PSD_WRITE(WriteLong(std::uint32_t(container->dataNodes.size() + container->containers.size())), 4);
    total += 4;
    for (const PDataNode& d : container->dataNodes) {
        total += writeKey(d->name);
        const std::uint32_t type = d.GetAttribute("Type").toUInt();
        PSD_WRITE(WriteLong(type), 4);
        total += 4;
        switch (type) {
        case kTEXT: {
            const QString text = d.GetStringValue(0);
            PSD_WRITE(WriteLong(std::uint32_t(text.size() + 1)), 4);
            for (QChar ch : text)
                PSD_WRITE(WriteWord(ch.unicode()), 2);
            PSD_WRITE(WriteWord(0), 2);
            total += 4 + 2 * (std::uint64_t(text.size()) + 1);
            break;
        }
        case kBool:
            PSD_WRITE(PutChar(std::uint8_t(d.GetUIntValue(0) & 0xFF)) ? 1 : 0, 1);
            total += 1;
            break;
        case kDoub:
            PSD_WRITE(WriteDouble(d.GetDoubleValue(0)), 8);
            total += 8;
            break;
        case kLong:
            PSD_WRITE(WriteLong(d.GetUIntValue(0)), 4);
            total += 4;
            break;
        default:
            break;
        }
    }
    for (const PContainerNode& c : container->containers) {
        total += writeKey(c->name);
        const std::uint32_t type = c.GetAttribute("Type").toUInt();
        PSD_WRITE(WriteLong(type), 4);
        total += 4;
        if (type == kObjc)
            total += WriteDescriptor(c.GetSubContainer(0));
        else if (type == kEnum)
            total += WriteEnum(c);
        else if (type == kTdta)
            total += WriteRawData(c);
    }
    return total;
}

std::uint64_t PsdFileStruct::WriteEnum(const PContainerNode& container)
{
    const PDataNode node = container.GetDataNode(0);
    return writeKey(node->name) + writeKey(node.GetByteArrayValue(0));
}

std::uint64_t PsdFileStruct::WriteRawData(const PContainerNode& container)
{
    const std::uint64_t at = Position();
    PSD_WRITE(WriteLong(0), 4);
    PSD_WRITE(WriteBuffer(reinterpret_cast<const unsigned char*>("\n\n"), 2), 2);
    EPSGenerator generator(this);
    const std::uint64_t text = 2 + std::uint64_t(generator.WriteRootContainer(container));
    if (!Seek(at))
        ThrowFormatError("Write error!");
    PSD_WRITE(WriteLong(std::uint32_t(text)), 4);
    if (!Seek(at + 4 + text))
        ThrowFormatError("Write error!");
    return 4 + text;
}

void PsdFileStruct::ReadLayerTextData(PSDLayerStruct record, std::uint32_t length)
{
    const std::uint64_t start = Position();
    const std::uint64_t saved = blockEnd_;
    blockEnd_ = start + length;
    struct Restore {
        std::uint64_t& end;
        std::uint64_t value;
        ~Restore() { end = value; }
    } restore{blockEnd_, saved};

    PContainerNode tree = record.textContainer;
    tree->name = QByteArray::number(record.layerId);
    needInBlock(2 + 48 + 6);
    ReadWord();
    PDataNode transform;
    transform->name = "Transform";
    for (int i = 0; i < 6; ++i)
        transform.AddValue(ReadDouble());
    tree.AddNode(transform);
    ReadWord();
    ReadLong();
    ReadDescriptor(tree);
    needInBlock(6);
    ReadWord();
    ReadLong();
    ReadDescriptor(tree);
    needInBlock(16);
    PDataNode rectangle;
    rectangle->name = "Rectangle";
    for (int i = 0; i < 4; ++i)
        rectangle.AddValue(QVariant::fromValue(ReadFloat()));
    tree.AddNode(rectangle);
    const std::uint64_t at = Position();
    if (at > start + length)
        ThrowFormatError("Damaged file!");
    if (!Seek(start + length))
        ThrowFormatError("Read error!");
}

std::uint64_t PsdFileStruct::WriteLayerTextData(const PSDLayerStruct& record)
{
    const PContainerNode& tree = record.textContainer;
    if (!tree || tree.IsEmpty())
        return 0;
    std::uint64_t total = 0;
    PSD_WRITE(WriteWord(1), 2);
    total += 2;
    const PDataNode transform = tree.GetDataNode(QByteArray("Transform"));
    for (int i = 0; i < transform->values.size(); ++i) {
        PSD_WRITE(WriteDouble(transform.GetDoubleValue(i)), 8);
        total += 8;
    }
    PSD_WRITE(WriteWord(50), 2);
    PSD_WRITE(WriteLong(16), 4);
    total += 6;
    const PContainerNode text = tree.GetSubContainer(QByteArray("TxLr"));
    if (!text.IsEmpty())
        total += WriteDescriptor(text);
    PSD_WRITE(WriteWord(1), 2);
    PSD_WRITE(WriteLong(16), 4);
    total += 6;
    const PContainerNode warp = tree.GetSubContainer(QByteArray("warp"));
    if (!warp.IsEmpty())
        total += WriteDescriptor(warp);
    const PDataNode rectangle = tree.GetDataNode(QByteArray("Rectangle"));
    for (int i = 0; i < rectangle->values.size(); ++i) {
        PSD_WRITE(WriteFloat(float(rectangle.GetDoubleValue(i))), 4);
        total += 4;
    }
    if (total % 2) {
        PSD_WRITE(PutChar(0) ? 1 : 0, 1);
        ++total;
    }
    return total;
}

} // namespace Tavno::Document::FileFormat
