/*
 * Builds the container level of a native file: signature, size tables, channel blocks, pixel
 * planes and the tile store. Control runs from WritePixelPlane to one of the two channel writers;
 * the tiled one leaves only tile indices in its block and collects the tiles themselves through
 * registerTile. WriteTiles then codes the collected tiles in index order, so it has to come after
 * the last block that refers to tiles. Parents build their tables from the returned byte counts,
 * so a count must match exactly what was written.
 */
#include "formats/native/TavnoFileStruct.h"

#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/FileFormatError.h"
#include "formats/ProgressHelper.h"
#include "formats/native/RecordStreams.h"
#include "formats/native/TileLocker.h"
#include "formats/native/TilesDump.h"

#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

const char kTavnoSignature[8] = {'T', 'a', 'v', 'n', 'o', '\r', '\n', '\0'};

namespace {

// Must equal the 64 by 64 tile of the lossy codec, which transforms a row only at this count and
// otherwise falls back to the inherited coding.
constexpr int kTileElements = 4096;
// Records coded per round of the tile store: bounds the memory of coded records in flight
// (at most 32 KiB each) independently of the thread count.
constexpr std::size_t kRecordsPerRound = 512;
// Each range handed to a worker builds its own codec and scratch buffer, so grouping records
// spreads that cost over them.
constexpr std::int64_t kRecordsPerBlock = 8;

// Seven bits per byte, lowest first, with bit 7 set on all bytes but the last: 300 becomes AC 02.
// Zero still takes one byte, and a 64-bit value takes at most ten.
void appendPacked(std::vector<unsigned char>& out, unsigned long long v)
{
    while (v >= 0x80) {
        out.push_back(static_cast<unsigned char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<unsigned char>(v));
}

void appendLE(std::vector<unsigned char>& out, std::uint64_t v, int bytes)
{
    // Shifting puts the low byte first whatever the host order. Bits above the requested width are
    // dropped, and the width must not exceed 8.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// One record of the tile store: u16 length, then the uniform value or the coded tile.
void codeRecord(const TileRef& tile, Codecs::BaseCodec& codec, std::vector<unsigned char>& scratch,
                std::vector<unsigned char>& out)
{
    const unsigned e = tile->elementSize();
    // A uniform tile skips the codec: a float tile of one value takes 6 bytes, 2 for the length
    // and 4 for the value. The element size must fit the 256-byte buffer.
    if (tile->monotoneState() != 0) {
        unsigned char value[256] = {};
        tile->getMonotoneValue(value);
        appendLE(out, e, 2);
        // The host is little-endian: the value's bytes are its file form.
        out.insert(out.end(), value, value + e);
        return;
    }
    // The codec writes into this same vector through its sink. It is reused from record to record,
    // so without clearing the previous tile's bytes would lead the next record.
    scratch.clear();
    {
        TileLocker lock(tile);
        switch (e) {
        case 1:
            codec.EncodeRow(static_cast<const unsigned char*>(lock.data()), kTileElements);
            break;
        case 2:
            codec.EncodeRow(static_cast<const unsigned short*>(lock.data()), kTileElements);
            break;
        case 4:
            codec.EncodeRow(static_cast<const float*>(lock.data()), kTileElements);
            break;
        case 8:
            codec.EncodeRow(static_cast<const double*>(lock.data()), kTileElements);
            break;
        default:
            // Elements of other sizes have no coded form: an empty record.
            break;
        }
    }
    // The length field has 16 bits; a longer record would store a truncated length, and the
    // records after it could no longer be found.
    if (scratch.size() > 65535)
        ThrowFormatError("Write error!");
    appendLE(out, scratch.size(), 2);
    out.insert(out.end(), scratch.begin(), scratch.end());
}

} // namespace

TavnoFileStruct::TavnoFileStruct(QIODevice* device) : BaseReadWrite(device, 0x4949)
{
    // Data coded before WriteTiles goes through this codec; WriteTiles then installs the one
    // chosen for the tiles.
    SetCodec(Codecs::CreateTavnoCodec(eCodecZipPred, this));
}

TavnoFileStruct::~TavnoFileStruct() = default;

std::uint64_t TavnoFileStruct::here()
{
    return Position();
}

std::uint64_t TavnoFileStruct::WriteSignature()
{
    return std::uint64_t(WriteBuffer(reinterpret_cast<const unsigned char*>(kTavnoSignature), 8));
}

bool TavnoFileStruct::ReadSignature()
{
    // A failed seek or a device with fewer than 8 bytes gives false rather than an exception.
    if (!Seek(0))
        return false;
    unsigned char head[8];
    return ReadBuffer(head, 8) == 8 && std::memcmp(head, kTavnoSignature, 8) == 0;
}

std::uint64_t TavnoFileStruct::WriteTagsTable(const TagsTable& entries)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(entries.size() * 12 + 8);
    for (const auto& [tag, size] : entries) {
        // A small size makes an 8-byte entry. From 2^32 on, bit 31 of the tag announces a 64-bit
        // size and a 12-byte entry; the tag is masked to 24 bits so that it can't set that flag
        // itself.
        if (size < (std::uint64_t(1) << 32)) {
            appendLE(bytes, tag & 0xFFFFFFu, 4);
            appendLE(bytes, size, 4);
        } else {
            appendLE(bytes, (tag & 0xFFFFFFu) | 0x80000000u, 4);
            appendLE(bytes, size, 8);
        }
    }
    // Taken before the trailer is appended, so the CRC covers the entries alone. The stored length
    // counts entries and CRC but not itself: two short entries give n = 16, a stored length of 20
    // and a return value of 24. An empty table still takes 8 bytes.
    const std::uint32_t n = std::uint32_t(bytes.size());
    const std::uint32_t crc = n ? std::uint32_t(crc32(0L, bytes.data(), uInt(n))) : 0u;
    appendLE(bytes, crc, 4);
    appendLE(bytes, n + 4, 4);
    WriteBuffer(bytes.data(), (long long)bytes.size());
    return bytes.size();
}

std::uint64_t TavnoFileStruct::WriteByteArray(const QByteArray& bytes)
{
    WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    PutChar(0);
    return std::uint64_t(bytes.size()) + 1;
}

std::uint64_t TavnoFileStruct::WritePackedLong(unsigned int value)
{
    return WritePackedLongLong(value);
}

std::uint64_t TavnoFileStruct::WritePackedLongLong(unsigned long long value)
{
    std::vector<unsigned char> bytes;
    appendPacked(bytes, value);
    WriteBuffer(bytes.data(), (long long)bytes.size());
    return bytes.size();
}

std::uint64_t TavnoFileStruct::WriteChannelSet(const ChannelSet& channels)
{
    std::uint32_t mask = 0;
    // Bit number equals channel id, so ids must stay below 32.
    for (int id = 0; id < kChannelIdCount; ++id)
        if (channels.contains(id))
            mask |= 1u << id;
    return std::uint64_t(WriteLong(mask));
}

std::uint32_t TavnoFileStruct::registerTile(const TileRef& tile)
{
    // Channels that share a tile get the same index, so its data is stored once.
    const auto found = tileIndex_.find(tile.get());
    if (found != tileIndex_.end())
        return found->second;
    // The index is the tile's position in tiles_, which is also its record number in the store.
    // Reordering or removing elements of tiles_ would break indices already written.
    const std::uint32_t index = std::uint32_t(tiles_.size());
    tileIndex_.emplace(tile.get(), index);
    tiles_.push_back(tile);
    return index;
}

std::uint64_t TavnoFileStruct::WriteDataChannel(const DataChannel& channel)
{
    const int count = channel.tileCount();
    if (count <= 0)
        return 0;
    std::vector<unsigned char> bytes;
    appendLE(bytes, std::uint32_t(channel.width()), 4);
    appendLE(bytes, std::uint32_t(channel.height()), 4);
    // Type and form bytes end a 10-byte header. The form byte is 0 here and 0x4D in the uniform
    // layout, which is what tells the two apart.
    bytes.push_back(static_cast<unsigned char>(static_cast<signed char>(channel.type())));
    bytes.push_back(0);
    // The slot is taken under the channel's lock (and settled when it was just found uniform)
    // by sharing it into a one-tile probe: the channel may be read by others meanwhile.
    DataChannel probe(Tavno::Detail::SizeT<int>(1, 1), channel.type());
    for (int k = 0; k < count; ++k) {
        probe.tileCopy(0, channel, k);
        // Registering the settled tile rather than the channel's slot lets codeRecord see that it
        // is uniform and store just the value. The probe's slot is overwritten in the next round,
        // but the registry keeps its own reference.
        const TileRef tile = probe.coalesced(0);
        appendPacked(bytes, registerTile(tile));
    }
    WriteBuffer(bytes.data(), (long long)bytes.size());
    return bytes.size();
}

// Only tile 0 is read, so the caller must already know that the whole channel holds one value;
// WritePixelPlane checks this with isMonotone.
std::uint64_t TavnoFileStruct::WriteMonotoneDataChannel(const DataChannel& channel)
{
    if (channel.tileCount() <= 0)
        return 0;
    std::uint64_t n = WriteLong(std::uint32_t(channel.width()));
    n += WriteLong(std::uint32_t(channel.height()));
    PutChar(static_cast<unsigned char>(static_cast<signed char>(channel.type())));
    PutChar(0x4D);
    // Counts the type and form bytes by hand. A float channel adds up to 14 bytes: 4 + 4 + 2 + 4.
    n += 2;
    unsigned char value[256] = {};
    channel.getTileMonotoneValue(0, value);
    switch (channel.type()) {
    case CT_UInt8:
        PutChar(value[0]);
        n += 1;
        break;
    case CT_UInt16: {
        std::uint16_t v;
        // Copying avoids reading the byte buffer through a pointer of another type, which aliasing
        // and alignment rules forbid.
        std::memcpy(&v, value, 2);
        n += WriteWord(v);
        break;
    }
    case CT_Float: {
        float v;
        std::memcpy(&v, value, 4);
        n += WriteFloat(v);
        break;
    }
    case CT_Double: {
        double v;
        std::memcpy(&v, value, 8);
        n += WriteDouble(v);
        break;
    }
    default:
        break;
    }
    return n;
}

std::uint64_t TavnoFileStruct::WritePixelPlane(const PixelPlane& plane)
{
    const ChannelSet channels = plane.channelSet(CF_Color | CF_AlphaMask | CF_User);
    // A plane without channels or without area has no stored form.
    if (channels.isEmpty() || plane.width() < 1 || plane.height() < 1)
        return 0;
    std::uint64_t n = WriteChannelSet(channels);
    TagsTable entries;
    for (int id : channels) {
        const DataChannel* channel = plane.channelReadOnly(id);
        if (!channel)
            continue;
        unsigned char value[256];
        // The slots the reader takes for the channel in the uniform form.
        const std::uint64_t cost = TilesDump::SlotsOf(std::uint64_t(channel->width()), std::uint64_t(channel->height()));
        // Compared by subtraction so that a huge cost can't overflow a sum; this needs
        // uniformSlots_ to be no larger than the budget. With 10 slots left, a cost of 10 still
        // fits and 11 goes to the tiled form. Only channels that take the uniform form are
        // charged.
        const bool uniform = channel->isMonotone(value) && cost <= TilesDump::kUniformTileBudget - uniformSlots_;
        if (uniform)
            uniformSlots_ += cost;
        const std::uint64_t size = uniform ? WriteMonotoneDataChannel(*channel) : WriteDataChannel(*channel);
        if (size) {
            entries.emplace_back(TAG_DataChannel, size);
            n += size;
        }
    }
    // The table's own bytes are included, so the parent's entry spans the whole plane block.
    return n + WriteTagsTable(entries);
}

std::uint64_t TavnoFileStruct::WriteImage(const PixelPlane& plane)
{
    return WritePixelPlane(plane);
}

std::uint64_t TavnoFileStruct::WriteTiles(eCodecType codec, ProgressData* progress)
{
    // A value outside the enumeration's range falls back to eCodecZipPred. The same number goes
    // into the codec byte, the stream and the workers' codecs, so the stored byte names the coding
    // really used.
    const int number = codec >= eCodecNone && codec <= eCodecLossy ? int(codec) : int(eCodecZipPred);
    SetCodec(Codecs::CreateTavnoCodec(number, this));
    PutChar(static_cast<unsigned char>(number));
    std::uint64_t n = 1;

    // The step count is an int, so the tile count is capped at its maximum.
    ProgressHelper stage(progress, int(std::min<std::size_t>(tiles_.size(), 0x7FFFFFFF)));
    Tavno::Tasks::ParallelProgress steps(progress);
    std::vector<std::vector<unsigned char>> records;
    // 1200 tiles run as rounds of 512, 512 and 176.
    for (std::size_t first = 0; first < tiles_.size(); first += kRecordsPerRound) {
        const std::size_t count = std::min(kRecordsPerRound, tiles_.size() - first);
        // Each record has a vector of its own before the workers start, so they fill different
        // elements without a lock and the outer vector never grows under them.
        records.assign(count, {});
        Tavno::Tasks::parallelFor(0, std::int64_t(count), kRecordsPerBlock, [&](std::int64_t b, std::int64_t e) {
            std::vector<unsigned char> scratch;
            RecordSink sink(&scratch);
            // Codecs hold work buffers, so one can't be shared between ranges that run at the same
            // time.
            boost::shared_ptr<Codecs::BaseCodec> coder = Codecs::CreateTavnoCodec(number, &sink);
            for (std::int64_t r = b; r < e; ++r) {
                if (steps.cancelled())
                    ThrowFormatError("Canceled by user");
                codeRecord(tiles_[first + std::size_t(r)], *coder, scratch, records[std::size_t(r)]);
                steps.step();
            }
        });
        steps.finish();
        // Writing waits until the round is coded and runs in index order, because a record's
        // position in the store is its only number.
        for (const std::vector<unsigned char>& record : records) {
            WriteBuffer(record.data(), (long long)record.size());
            n += record.size();
        }
    }
    // Also reached when no tile was registered and the loop never ran.
    steps.finish();
    return n;
}

} // namespace Tavno::Document::FileFormat
