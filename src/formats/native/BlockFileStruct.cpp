#include "formats/native/BlockFileStruct.h"

#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "formats/FileFormatError.h"
#include "formats/ProgressHelper.h"
#include "formats/native/TavnoZipCodec.h"
#include "formats/native/TilesDump.h"

#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

constexpr std::uint64_t kMaxSide = 0x7FFFFFFFu;

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    return a > ~std::uint64_t(0) - b ? ~std::uint64_t(0) : a + b;
}

unsigned elementSizeOf(int type)
{
    return type < 0 ? 1u << (-type - 1) : unsigned(type);
}

} // namespace

BlockFileStruct::BlockFileStruct(BaseReadWrite* parent, std::uint64_t start, std::uint64_t size)
    : BaseReadWrite(parent->GetDevice(), parent->GetByteOrder())
{
    const std::uint64_t parentSize = parent->Size();
    std::uint64_t parentStart = 0;
    if (auto* view = dynamic_cast<BlockFileStruct*>(parent)) {
        parentStart = view->absStart_;
        codecNumber_ = view->codecNumber_;
    }
    if (parentSize == 0)
        ThrowFormatError("Invalid block size!");
    // An entry beyond its parent's end becomes a view of the parent's last byte.
    const std::uint64_t clampedStart = std::min(parentSize - 1, start);
    size_ = std::min(parentSize - clampedStart, size);
    if (size_ == 0)
        ThrowFormatError("Invalid block size!");
    absStart_ = parentStart + clampedStart;
    // The parent's codec, bound to this view so that its reads stay inside it.
    SetCodec(Codecs::CreateTavnoCodec(codecNumber_, this));
    BaseReadWrite::Seek(absStart_);
}

BlockFileStruct::~BlockFileStruct() = default;

void BlockFileStruct::SetCodecNumber(int number)
{
    codecNumber_ = number;
    SetCodec(Codecs::CreateTavnoCodec(codecNumber_, this));
}

std::unique_ptr<BlockFileStruct> BlockFileStruct::OpenEntry(std::uint64_t base, const TableElement& entry)
{
    return std::make_unique<BlockFileStruct>(this, saturatingAdd(base, entry.offset), entry.size);
}

// ---- bounded stream ------------------------------------------------------------------------------

unsigned long long BlockFileStruct::Position()
{
    return BaseReadWrite::Position() - absStart_;
}

unsigned long long BlockFileStruct::Size()
{
    return size_;
}

bool BlockFileStruct::Seek(unsigned long long pos)
{
    if (pos >= size_)
        return false;
    return BaseReadWrite::Seek(absStart_ + pos);
}

std::uint64_t BlockFileStruct::Remaining()
{
    const std::uint64_t device = BaseReadWrite::Position();
    if (device < absStart_ || device - absStart_ >= size_)
        return 0;
    return size_ - (device - absStart_);
}

std::uint64_t BlockFileStruct::need(std::uint64_t n)
{
    const std::uint64_t device = BaseReadWrite::Position();
    if (device < absStart_ || device - absStart_ > size_ || size_ - (device - absStart_) < n)
        ThrowFormatError("Read beyond of file!");
    return device - absStart_;
}

unsigned char BlockFileStruct::GetChar()
{
    need(1);
    return BaseReadWrite::GetChar();
}

unsigned char BlockFileStruct::GetChar(unsigned long long& pos)
{
    return readValueAt<unsigned char>(pos);
}

template <class T>
T BlockFileStruct::readValueAt(unsigned long long& pos)
{
    if (pos > size_ || size_ - pos < sizeof(T))
        ThrowFormatError("Read beyond of file!");
    if constexpr (std::is_same_v<T, unsigned char>)
        return BaseReadWrite::GetChar(pos);
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return BaseReadWrite::ReadWord(pos);
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return BaseReadWrite::ReadLong(pos);
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return BaseReadWrite::ReadLongLong(pos);
    else if constexpr (std::is_same_v<T, float>)
        return BaseReadWrite::ReadFloat(pos);
    else
        return BaseReadWrite::ReadDouble(pos);
}

unsigned short BlockFileStruct::ReadWord()
{
    need(2);
    return BaseReadWrite::ReadWord();
}

unsigned short BlockFileStruct::ReadWord(unsigned long long& pos)
{
    return readValueAt<std::uint16_t>(pos);
}

unsigned int BlockFileStruct::ReadLong()
{
    need(4);
    return BaseReadWrite::ReadLong();
}

unsigned int BlockFileStruct::ReadLong(unsigned long long& pos)
{
    return readValueAt<std::uint32_t>(pos);
}

unsigned long long BlockFileStruct::ReadLongLong()
{
    need(8);
    return BaseReadWrite::ReadLongLong();
}

unsigned long long BlockFileStruct::ReadLongLong(unsigned long long& pos)
{
    return readValueAt<std::uint64_t>(pos);
}

float BlockFileStruct::ReadFloat()
{
    need(4);
    return BaseReadWrite::ReadFloat();
}

float BlockFileStruct::ReadFloat(unsigned long long& pos)
{
    return readValueAt<float>(pos);
}

double BlockFileStruct::ReadDouble()
{
    need(8);
    return BaseReadWrite::ReadDouble();
}

double BlockFileStruct::ReadDouble(unsigned long long& pos)
{
    return readValueAt<double>(pos);
}

long long BlockFileStruct::boundedElements(long long n, int size)
{
    if (n <= 0)
        return 0;
    const std::uint64_t fit = Remaining() / std::uint64_t(size);
    return (long long)std::min<std::uint64_t>(fit, std::uint64_t(n));
}

long long BlockFileStruct::ReadBuffer(unsigned char* data, long long n)
{
    const long long m = boundedElements(n, 1);
    return m > 0 ? BaseReadWrite::ReadBuffer(data, m) : 0;
}

long long BlockFileStruct::ReadBuffer(unsigned short* data, long long n)
{
    const long long m = boundedElements(n, 2);
    return m > 0 ? BaseReadWrite::ReadBuffer(data, m) : 0;
}

long long BlockFileStruct::ReadBuffer(unsigned int* data, long long n)
{
    const long long m = boundedElements(n, 4);
    return m > 0 ? BaseReadWrite::ReadBuffer(data, m) : 0;
}

long long BlockFileStruct::ReadBuffer(float* data, long long n)
{
    const long long m = boundedElements(n, 4);
    return m > 0 ? BaseReadWrite::ReadBuffer(data, m) : 0;
}

long long BlockFileStruct::ReadBuffer(double* data, long long n)
{
    const long long m = boundedElements(n, 8);
    return m > 0 ? BaseReadWrite::ReadBuffer(data, m) : 0;
}

long long BlockFileStruct::ReadBuffer(unsigned char* data, long long n, unsigned long long& pos)
{
    if (n <= 0 || pos >= size_)
        return 0;
    const long long m = (long long)std::min<std::uint64_t>(std::uint64_t(n), size_ - pos);
    return BaseReadWrite::ReadBuffer(data, m, pos);
}

// ---- container -----------------------------------------------------------------------------------

QByteArray BlockFileStruct::ReadByteArray()
{
    QByteArray bytes;
    for (;;) {
        const unsigned char c = GetChar();
        if (c == 0)
            return bytes;
        bytes.append(char(c));
    }
}

std::vector<TableElement> BlockFileStruct::ReadTable()
{
    const std::uint64_t length = size_;
    if (length < 4 || !Seek(length - 4))
        ThrowFormatError("Read beyond of file!");
    const std::uint32_t t = ReadLong();
    // A table length that does not fit leaves the position at the end: the next read fails.
    if (std::uint64_t(t) > length - 4 || !Seek(length - 4 - t))
        ThrowFormatError("Read beyond of file!");
    std::vector<TableElement> table;
    std::uint64_t offset = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    std::uint32_t r = t;
    while (r > 4) {
        unsigned char bytes[12];
        const std::uint32_t word = ReadLong();
        std::memcpy(bytes, &word, 4);
        std::uint64_t size;
        int n;
        if (word & 0x80000000u) {
            size = ReadLongLong();
            std::memcpy(bytes + 4, &size, 8);
            n = 12;
        } else {
            const std::uint32_t s32 = ReadLong();
            std::memcpy(bytes + 4, &s32, 4);
            size = s32;
            n = 8;
        }
        r -= std::uint32_t(n);
        crc = crc32(crc, bytes, uInt(n));
        table.push_back(TableElement{word & 0xFFFFFFu, offset, size});
        offset = saturatingAdd(offset, size);
    }
    const std::uint32_t stored = ReadLong();
    const std::uint32_t computed = table.empty() ? 0u : std::uint32_t(crc);
    if (stored != computed)
        ThrowFormatError("CRC error!");
    return table;
}

// ---- channels, planes and tiles -------------------------------------------------------------------

unsigned long long BlockFileStruct::ReadPackedLongLong()
{
    unsigned long long value = 0;
    for (int i = 0; i < 10; ++i) {
        const unsigned char b = GetChar();
        const unsigned long long group = b & 0x7Fu;
        if (i == 9 && group > 1)
            ThrowFormatError("Damaged file!");
        value |= group << (7 * i);
        if (!(b & 0x80))
            return value;
    }
    ThrowFormatError("Damaged file!");
}

unsigned int BlockFileStruct::ReadPackedLong()
{
    unsigned long long value = 0;
    for (int i = 0; i < 5; ++i) {
        const unsigned char b = GetChar();
        value |= (unsigned long long)(b & 0x7Fu) << (7 * i);
        if (!(b & 0x80)) {
            if (value > 0xFFFFFFFFull)
                ThrowFormatError("Damaged file!");
            return unsigned(value);
        }
    }
    ThrowFormatError("Damaged file!");
}

ChannelSet BlockFileStruct::ReadChannelSet()
{
    const std::uint32_t mask = ReadLong();
    ChannelSet set;
    for (int id = 0; id < kChannelIdCount; ++id)
        if (mask & (1u << id))
            set.add(id);
    return set;
}

void BlockFileStruct::readChannel(TilesDump& tiles, DataChannel& channel, bool withForm, ProgressData* progress)
{
    const std::uint64_t width = ReadLong();
    const std::uint64_t height = ReadLong();
    const int type = static_cast<signed char>(GetChar());
    if (type < CT_Double || type == 0)
        ThrowFormatError("Damaged file!");
    if (width > kMaxSide || height > kMaxSide)
        ThrowFormatError("Damaged file!");
    const unsigned e = elementSizeOf(type);
    const bool uniform = withForm ? GetChar() == 0x4D : Remaining() == e;
    const std::uint64_t count = TilesDump::SlotsOf(width, height);
    const Tavno::Detail::SizeT<int> size{int(width), int(height)};

    if (uniform) {
        // Slots cost memory without costing file bytes: they come out of the load's budget.
        tiles.TakeUniformSlots(count);
        ProgressHelper stage(progress, 1);
        unsigned char value[256] = {};
        switch (type) {
        case CT_UInt8:
            value[0] = GetChar();
            break;
        case CT_UInt16: {
            const std::uint16_t v = ReadWord();
            std::memcpy(value, &v, 2);
            break;
        }
        case CT_Float: {
            const float v = ReadFloat();
            std::memcpy(value, &v, 4);
            break;
        }
        case CT_Double: {
            const double v = ReadDouble();
            std::memcpy(value, &v, 8);
            break;
        }
        default:
            if (ReadBuffer(value, e) != (long long)e)
                ThrowFormatError("Read error!");
            if (IsBigEndian())
                std::reverse(value, value + e);
            break;
        }
        DataChannel fresh(size, type);
        fresh.fillRect(fresh.rect(), value);
        stage.NextStep();
        channel.swap(fresh);
        return;
    }
    // Every tile index takes at least one byte of the block.
    if (count > Remaining())
        ThrowFormatError("Damaged file!");
    std::vector<std::uint32_t> records(count);
    for (std::uint64_t k = 0; k < count; ++k)
        records[k] = ReadPackedLong();
    DataChannel fresh(size, type);
    tiles.ReadTiles(fresh, records, progress);
    channel.swap(fresh);
}

void BlockFileStruct::ReadDataChannel(TilesDump& tiles, DataChannel& channel, ProgressData* progress)
{
    readChannel(tiles, channel, true, progress);
}

void BlockFileStruct::ReadDataChannelOld(TilesDump& tiles, DataChannel& channel, ProgressData* progress)
{
    readChannel(tiles, channel, false, progress);
}

void BlockFileStruct::ReadPixelPlane(TilesDump& tiles, PixelPlane& plane, ProgressData* progress)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const std::uint32_t mask = ReadLong();
    const int count = __builtin_popcount(mask);
    if (count == 0 || count > 24)
        ThrowFormatError("Damaged file!");
    const std::uint64_t base = Position();
    const ProgressStage isolation(progress);
    PixelPlane fresh;
    std::size_t next = 0;
    bool sized = false;
    Tavno::Detail::SizeT<int> size;
    for (int id = 0; id < kChannelIdCount; ++id) {
        if (!(mask & (1u << id)))
            continue;
        while (next < table.size() && table[next].tag != TAG_DataChannel && table[next].tag != TAG_DataChannelOld)
            ++next;
        if (next >= table.size())
            ThrowFormatError("Damaged file!");
        const TableElement entry = table[next++];
        std::unique_ptr<BlockFileStruct> view = OpenEntry(base, entry);
        DataChannel channel;
        if (progress)
            progress->setComplexity(1.0 / count);
        if (entry.tag == TAG_DataChannel)
            view->ReadDataChannel(tiles, channel, progress);
        else
            view->ReadDataChannelOld(tiles, channel, progress);
        // The channels of a plane share one size.
        if (sized && channel.size() != size)
            ThrowFormatError("Damaged file!");
        sized = true;
        size = channel.size();
        fresh.addChannel(id, channel);
    }
    plane.swap(fresh);
}

Tavno::Detail::SizeT<int> BlockFileStruct::GetPixelPlaneSize()
{
    if (!Seek(4))
        ThrowFormatError("Read beyond of file!");
    const std::uint64_t width = ReadLong();
    const std::uint64_t height = ReadLong();
    if (width > kMaxSide || height > kMaxSide)
        ThrowFormatError("Damaged file!");
    return {int(width), int(height)};
}

void BlockFileStruct::ReadTiles(std::vector<long long>& positions, bool withCodec)
{
    Seek(0);
    if (withCodec) {
        const int codec = GetChar();
        // Unknown numbers keep the inherited codec, the predicting deflate.
        if (codec <= 3)
            SetCodecNumber(codec);
    }
    for (;;) {
        const std::uint64_t at = Position();
        positions.push_back((long long)at);
        const std::uint64_t length = ReadWord();
        if (!Seek(at + 2 + length))
            break;
    }
}

} // namespace Tavno::Document::FileFormat
