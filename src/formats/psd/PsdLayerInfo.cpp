// The layer and mask information section: layer records, their channel data, the global layer
// mask and the additional layer information, with the code tables of channel numbers and
// blend-mode keys. Every length is checked against the part of the section that holds it.
#include "formats/psd/PsdFileStruct.h"

#include "core/datachannel/DataChannel.h"
#include "formats/FileFormatError.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// Packs four characters with the first in the highest byte, so "8BIM" becomes 0x3842494D, the same
// value a big-endian 32-bit read of those bytes gives. The array reference of size 5 accepts a
// four-letter literal plus its terminator, and the casts to uint8_t keep a character above 127
// from spreading its sign into the other bytes.
constexpr std::uint32_t fourCC(const char (&k)[5])
{
    return (std::uint32_t(std::uint8_t(k[0])) << 24) | (std::uint32_t(std::uint8_t(k[1])) << 16) |
           (std::uint32_t(std::uint8_t(k[2])) << 8) | std::uint32_t(std::uint8_t(k[3]));
}

constexpr std::uint32_t k8BIM = fourCC("8BIM");
constexpr std::uint32_t k8B64 = fourCC("8B64");

struct KeyMode {
    std::uint32_t key;
    std::uint32_t mode;
};

// Reading direction. Several keys may share a mode: "lbrn" and "idiv" both give 12, and keys such
// as "dkCl" or "vLit" fold into 2, the same mode as "norm".
constexpr KeyMode kKeyModes[] = {
    {fourCC("pass"), 1},  {fourCC("norm"), 2},  {fourCC("diss"), 3},  {fourCC("dark"), 10}, {fourCC("mul "), 11},
    {fourCC("idiv"), 12}, {fourCC("lbrn"), 12}, {fourCC("dkCl"), 2},  {fourCC("lite"), 20}, {fourCC("scrn"), 21},
    {fourCC("div "), 22}, {fourCC("lddg"), 23}, {fourCC("lgCl"), 2},  {fourCC("over"), 30}, {fourCC("sLit"), 31},
    {fourCC("hLit"), 32}, {fourCC("vLit"), 2},  {fourCC("lLit"), 2},  {fourCC("pLit"), 2},  {fourCC("hMix"), 2},
    {fourCC("diff"), 40}, {fourCC("smud"), 41}, {fourCC("fsub"), 42}, {fourCC("fdiv"), 43},
};

// Writing direction, with one key per mode so that the lookup has a single answer. The trip is
// therefore not lossless: a layer read with "lbrn" has mode 12 and is given the key "idiv".
constexpr KeyMode kModeKeys[] = {
    {fourCC("pass"), 1},  {fourCC("norm"), 2},  {fourCC("diss"), 3},  {fourCC("dark"), 10}, {fourCC("mul "), 11},
    {fourCC("idiv"), 12}, {fourCC("lite"), 20}, {fourCC("scrn"), 21}, {fourCC("div "), 22}, {fourCC("lddg"), 23},
    {fourCC("over"), 30}, {fourCC("sLit"), 31}, {fourCC("hLit"), 32}, {fourCC("diff"), 40}, {fourCC("smud"), 41},
    {fourCC("fsub"), 42}, {fourCC("fdiv"), 43},
};

// A layer record holding a block with one of these keys gets that key in adjustmentKey; the data
// of the block is not read here.
constexpr std::uint32_t kAdjustmentKeys[] = {
    fourCC("nvrt"), fourCC("levl"), fourCC("curv"), fourCC("brit"), fourCC("blnc"), fourCC("blwh"), fourCC("expA"),
    fourCC("grdm"), fourCC("hue "), fourCC("hue2"), fourCC("mixr"), fourCC("phfl"), fourCC("post"), fourCC("selc"),
    fourCC("thrs"), fourCC("vibA"), fourCC("SoCo"), fourCC("GdFl"), fourCC("PtFl"),
};

// Keys whose block length is 8 bytes in a PSB file.
constexpr std::uint32_t kLongKeys[] = {
    fourCC("LMsk"), fourCC("Lr16"), fourCC("Lr32"), fourCC("Layr"), fourCC("Mt16"), fourCC("Mt32"), fourCC("Mtrn"),
    fourCC("Alph"), fourCC("FMsk"), fourCC("lnk2"), fourCC("FEid"), fourCC("FXid"), fourCC("PxSD"),
};

template <std::size_t N>
bool contains(const std::uint32_t (&keys)[N], std::uint32_t key)
{
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// Makes the four values ascend by lowering from the right: {10, 40, 30, 255} becomes {10, 30, 30,
// 255}. The order of the steps matters, since each one compares with a neighbour that has already
// been lowered.
void fixHalf(std::uint8_t (&v)[4])
{
    v[2] = std::min(v[2], v[3]);
    v[1] = std::min(v[1], v[2]);
    v[0] = std::min(v[0], v[1]);
}

} // namespace

// Maps a channel number of the file to a Channel. The negative numbers -1 and -2 mean the same in
// all four supported colour spaces, while numbers from 0 up index the colour components, so 3 is
// Black in CMYK but unknown in RGB. Channel(0) stands for "not known", and ReadLayerData passes
// over the data of such channels.
Channel PsdFileStruct::GetChannelId(std::int16_t number) const
{
    if (colorSpace != CS_Gray && colorSpace != CS_RGB && colorSpace != CS_CMYK && colorSpace != CS_Lab)
        return Channel(0);
    if (number == -2)
        return Mask;
    if (number == -1)
        return Alpha;
    switch (colorSpace) {
    case CS_Gray:
        return number == 0 ? Gray : Channel(0);
    case CS_RGB: {
        static const Channel rgb[] = {Red, Green, Blue};
        return number >= 0 && number < 3 ? rgb[number] : Channel(0);
    }
    case CS_CMYK: {
        static const Channel cmyk[] = {Cyan, Magenta, Yellow, Black};
        return number >= 0 && number < 4 ? cmyk[number] : Channel(0);
    }
    // The check at the top leaves CS_Lab as the one colour space that can arrive here.
    default: {
        static const Channel lab[] = {L, A, B};
        return number >= 0 && number < 3 ? lab[number] : Channel(0);
    }
    }
}

// An unknown key gives 2, the mode of "norm", so a layer with an unfamiliar blend mode still
// loads.
std::uint32_t PsdFileStruct::GetBlendMode(std::uint32_t key)
{
    for (const KeyMode& k : kKeyModes)
        if (k.key == key)
            return k.mode;
    return 2;
}

std::uint32_t PsdFileStruct::SetBlendMode(std::uint32_t mode)
{
    for (const KeyMode& k : kModeKeys)
        if (k.mode == mode)
            return k.key;
    return fourCC("norm");
}

// Reads the section whose length field stands at offset. The scan for merged transparency runs
// first as a separate pass with its own error handling, so its result survives even when the full
// read fails; it moves the read position, hence the Seek afterwards. Returns false for an empty
// section or a format error. Records already added to layers before an error stay there.
bool PsdFileStruct::ReadLayerAndMaskInfo(unsigned long long offset)
{
    ScanMergedTransparency(offset);
    try {
        if (!Seek(offset))
            ThrowFormatError("Read error!");
        const std::uint64_t field = version == 2 ? 8 : 4;
        const std::uint64_t length = version == 2 ? ReadLongLong() : ReadLong();
        const std::uint64_t size = Size();
        // Set before any layer is parsed, so damage inside the section does not lose the place of
        // the image data. With offset 100 in a PSD file and length 50 it is 100 + 4 + 50 = 154. A
        // length larger than the whole file gives size + 1, a position past its end.
        imageDataOffset = length > size ? size + 1 : offset + field + length;
        if (length == 0)
            return false;
        // Nothing past the section, nor past the device.
        const std::uint64_t end = std::min<std::uint64_t>(size, offset + field + std::min(length, size));
        const std::uint64_t a = ReadLayerInfo(end);
        // a counts from just behind the section's length field. With fewer than 4 bytes left there
        // is no room for the length of the global mask info, and the section ends here without
        // being an error.
        if (a >= length || length - a < 4)
            return true;
        // The position comes from the declared length, because the layer reading may have stopped
        // anywhere.
        if (!Seek(offset + field + a))
            ThrowFormatError("Read error!");
        const std::uint64_t b = ReadGlobalLayerMaskInfo(end);
        // The walk's size never wraps: a section too short for its parts has no more blocks.
        if (a + b < length && offset + field + a + b < end) {
            if (!Seek(offset + field + a + b))
                ThrowFormatError("Read error!");
            ReadAdditionalLayerInfo(std::min<std::uint64_t>(length - a - b, end - (offset + field + a + b)));
        }
        return true;
    } catch (const FileFormatError&) {
        // A throw from inside ReadChannel skips the reset in ReadLayerData, so the limit is
        // cleared here; otherwise it would still be in force for later reads.
        channelEnd_ = 0;
        return false;
    }
}

// Reads one layer info part: length field, records, then channel data. The result is the declared
// size including the length field, not the amount actually read, so the caller can find the next
// part even after damaged records.
std::uint64_t PsdFileStruct::ReadLayerInfo(std::uint64_t end)
{
    const std::uint64_t start = Position();
    const std::uint64_t field = version == 2 ? 8 : 4;
    const std::uint64_t n = version == 2 ? ReadLongLong() : ReadLong();
    if (n == 0)
        return field;
    const std::uint64_t body = start + field;
    // The declared length is cut to the section: with end 1000 and body 900, n = 200 gives 1000
    // and n = 50 gives 950.
    const std::uint64_t limit = n > end - std::min<std::uint64_t>(end, body) ? end : body + n;
    // Remembers where the new records begin, so that ReadLayerData does not touch layers added by
    // an earlier call.
    const std::size_t first = layers.size();
    const std::uint64_t r = ReadLayerStruct(limit);
    // r is the size of the records, so the channel data starts at body + r. After a damaged record
    // that place is unknown, and no pixels are read.
    if (!damagedRecords && r < limit - std::min<std::uint64_t>(limit, body)) {
        if (!Seek(body + r))
            ThrowFormatError("Read error!");
        ReadLayerData(first, limit);
    }
    return field + n;
}

// Takes 8 bytes, four for the source and four for the destination, and puts each group into
// ascending order.
void PsdFileStruct::readRanges(BlendingRanges& ranges)
{
    if (ReadBuffer(ranges.source, 4) != 4 || ReadBuffer(ranges.destination, 4) != 4)
        ThrowFormatError("Read error!");
    fixHalf(ranges.source);
    fixHalf(ranges.destination);
}

// Reads the layer count and the records from the current position and appends them to layers. The
// result is the number of bytes the records take, counted from the layer count on, which is where
// the channel data begins. Running past end throws; a wrong signature instead sets damagedRecords
// and returns, dropping the current record but keeping those before it.
std::uint64_t PsdFileStruct::ReadLayerStruct(std::uint64_t end)
{
    const std::uint64_t field = version == 2 ? 8 : 4;
    // Testing at > end first keeps the subtraction from wrapping, and comparing with the remainder
    // avoids an overflowing at + bytes.
    auto need = [&](std::uint64_t bytes) {
        const std::uint64_t at = Position();
        if (at > end || bytes > end - at)
            ThrowFormatError("Read error!");
    };
    need(2);
    // The count may be negative; here its size alone matters, and ScanMergedTransparency looks at
    // the sign. Widening to int before abs makes -32768 a valid 32768.
    const int count = std::abs(int(std::int16_t(ReadWord())));
    std::uint64_t total = 2;
    for (int i = 0; i < count; ++i) {
        PSDLayerStruct record;
        // The index serves as the id unless a "lyid" block replaces it later.
        record.layerId = std::uint32_t(i);
        // Four 32-bit edges and the 16-bit channel count: 4 * 4 + 2 = 18 bytes.
        need(18);
        const std::int32_t top = std::int32_t(ReadLong());
        const std::int32_t left = std::int32_t(ReadLong());
        const std::int32_t bottom = std::int32_t(ReadLong());
        const std::int32_t right = std::int32_t(ReadLong());
        record.rect = Tavno::Detail::RectT<int>(left, top, right, bottom);
        record.offset = Tavno::Detail::PointT<int>(left, top);
        const unsigned channelCount = ReadWord();
        total += 18;
        // Checked before the reserve, so a channel count the section cannot hold fails before
        // memory is taken for it. Each entry is a 2-byte number plus a length of 4 bytes, or 8 in
        // a PSB file.
        need(std::uint64_t(channelCount) * (2 + field));
        record.channels.reserve(channelCount);
        bool alpha = false;
        for (unsigned c = 0; c < channelCount; ++c) {
            ChannelStruct entry;
            entry.id = std::int16_t(ReadWord());
            entry.channel = std::uint32_t(GetChannelId(entry.id));
            entry.length = version == 2 ? ReadLongLong() : ReadLong();
            alpha = alpha || entry.channel == Alpha;
            total += 2 + field;
            // Entries with an unknown channel are kept too, because their lengths are needed to
            // locate the data of the channels after them.
            record.channels.push_back(entry);
        }
        // A record without an alpha channel is treated as the background layer. Its stored short
        // name is ignored further down, but a "luni" block can still replace this name, and "lspf"
        // the lock flags.
        if (!alpha) {
            record.lockFlags = 5;
            record.name = QCoreApplication::translate("Document", "Background");
        }
        need(16);
        if (ReadLong() != k8BIM) {
            damagedRecords = true;
            return total;
        }
        record.blendMode = GetBlendMode(ReadLong());
        unsigned char bytes[4];
        ReadBuffer(bytes, 4);
        record.opacity = float(bytes[0]) / 255.0f;
        record.clipping = bytes[1];
        record.flags = bytes[2];
        // Both bits must be set to leave nameSource alone. A "lnsr" block read later overrides the
        // value chosen here.
        if (!(bytes[2] & 8) || !(bytes[2] & 16))
            record.nameSource = fourCC("layr");
        if (bytes[2] & 1)
            record.lockFlags |= 4;
        // The sense is inverted: a clear bit in the file sets the state flag. The mask flags below
        // are treated the same way.
        if (!(bytes[2] & 2))
            record.stateFlags |= 1;
        const std::uint64_t extraLength = ReadLong();
        total += 16 + extraLength;
        need(extraLength);
        const std::uint64_t extraEnd = Position() + extraLength;
        // A tighter limit than need: the parts below must stay inside this record's extra data,
        // not merely inside the section.
        auto inExtra = [&](std::uint64_t bytes) {
            const std::uint64_t at = Position();
            if (at > extraEnd || bytes > extraEnd - at)
                ThrowFormatError("Read error!");
        };

        inExtra(4);
        const std::uint64_t maskLength = ReadLong();
        if (maskLength != 0) {
            // The part used here is four edges and two single bytes, 4 * 4 + 2 = 18. A longer
            // block, say 20 bytes, has its remaining 2 skipped.
            if (maskLength < 18)
                ThrowFormatError("Read error!");
            inExtra(maskLength);
            const std::int32_t mt = std::int32_t(ReadLong());
            const std::int32_t ml = std::int32_t(ReadLong());
            const std::int32_t mb = std::int32_t(ReadLong());
            const std::int32_t mr = std::int32_t(ReadLong());
            record.maskRect = Tavno::Detail::RectT<int>(ml, mt, mr, mb);
            ReadBuffer(&record.maskDefaultColor, 1);
            ReadBuffer(&record.maskFlags, 1);
            if (!(record.maskFlags & 1))
                record.stateFlags |= 2;
            Skip((long long)(maskLength - 18));
        }

        inExtra(4);
        const std::uint64_t rangesLength = ReadLong();
        inExtra(rangesLength);
        // Too short for even one pair of ranges, so the bytes are passed over and compositeRange
        // keeps its initial value.
        if (rangesLength < 8) {
            Skip((long long)rangesLength);
        } else {
            readRanges(record.compositeRange);
            if (rangesLength % 8 == 0) {
                // The first 8 bytes were the composite pair and the rest are channel pairs: a
                // length of 40 gives 40 / 8 - 1 = 4.
                const std::size_t n = std::size_t(rangesLength / 8 - 1);
                if (n > 4)
                    record.channelRanges.resize(n);
                for (std::size_t k = 0; k < n; ++k)
                    readRanges(record.channelRanges[k]);
            } else {
                Skip((long long)(rangesLength - 8));
            }
        }

        // The name stays inside the extra data; a longer one is cut there.
        inExtra(1);
        unsigned char nameLength = 0;
        ReadBuffer(&nameLength, 1);
        // The length byte and the name together fill a multiple of 4 bytes. A 3-letter name gives
        // (3 + 4) & ~3 = 4, so 3 bytes follow the length byte; a 4-letter name gives 8, so 7
        // follow, 3 of them padding.
        const std::uint64_t padded = (std::uint64_t(nameLength) + 4) & ~std::uint64_t(3);
        const std::uint64_t avail = std::min<std::uint64_t>(padded - 1, extraEnd - Position());
        const QByteArray nameBytes = Read((long long)avail);
        if (alpha)
            record.name = QString::fromLocal8Bit(nameBytes.left(nameLength));

        readRecordBlocks(record, extraEnd);
        // The next record starts where this one's extra data ends, whatever its blocks held.
        if (!Seek(extraEnd))
            ThrowFormatError("Read error!");
        layers.push_back(record);
    }
    return total;
}

// Walks the tagged blocks at the end of a record's extra data and lets them refine what the fixed
// fields gave. Twelve bytes are the signature, key and length of a block. A foreign signature or
// an overlong block ends the walk quietly, since the caller seeks to the end of the extra data
// anyway. Lengths are used as they stand, without the rounding to 4 that ReadAdditionalLayerInfo
// applies.
void PsdFileStruct::readRecordBlocks(PSDLayerStruct& record, std::uint64_t end)
{
    while (Position() <= end && end - Position() >= 12) {
        if (ReadLong() != k8BIM)
            return;
        const std::uint32_t key = ReadLong();
        const std::uint64_t length = ReadLong();
        const std::uint64_t start = Position();
        // A block past the extra data ends the walk.
        if (length > end - start)
            return;
        if (key == fourCC("luni")) {
            if (length >= 4) {
                // The stated number of UTF-16 units is cut to what the block can hold: a length of
                // 10 leaves (10 - 4) / 2 = 3 units. A count of zero keeps the name found earlier.
                const std::uint64_t units = std::min<std::uint64_t>(ReadLong(), (length - 4) / 2);
                if (units > 0) {
                    std::vector<unsigned short> text(static_cast<std::size_t>(units));
                    if (ReadBuffer(text.data(), (long long)units) != (long long)units)
                        ThrowFormatError("Read error!");
                    record.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(text.data()), int(units));
                }
            }
        } else if (key == fourCC("lyid")) {
            if (length >= 4) {
                const std::uint32_t id = ReadLong();
                // The stored id is taken only when selectedLayerIds has entries; otherwise the
                // record keeps its index as id.
                if (!selectedLayerIds.empty())
                    record.layerId = id;
            }
        } else if (key == fourCC("lnsr")) {
            if (length >= 4)
                record.nameSource = ReadLong();
        } else if (key == fourCC("lspf")) {
            if (length >= 4) {
                const std::uint32_t v = ReadLong();
                // The top bit wins over the others and gives 16 alone. Otherwise the three low
                // bits are mirrored, so v = 3 becomes 4 | 2 = 6. Both cases replace flags set
                // earlier, while v = 0 leaves them unchanged.
                if (v & 0x80000000u)
                    record.lockFlags = 16;
                else if (v != 0)
                    record.lockFlags = ((v & 1) ? 4u : 0u) | ((v & 2) ? 2u : 0u) | ((v & 4) ? 1u : 0u);
            }
        } else if (key == fourCC("lsct")) {
            if (length >= 4)
                record.sectionType = ReadLong();
            // The longer form carries a signature and a blend key after the type, and that key
            // overrides the blend mode of the record. The length test must come first, as the read
            // after it moves the position.
            if (length >= 12 && ReadLong() == k8BIM)
                record.blendMode = GetBlendMode(ReadLong());
        } else if (key == fourCC("brst")) {
            for (std::uint64_t k = 0; k < length / 4; ++k)
                record.blendRestrictions.insert(ReadLong());
        } else if (contains(kAdjustmentKeys, key)) {
            record.adjustmentKey = key;
        } else if (key == fourCC("TySh")) {
            // Content past the declared length throws: the section is damaged.
            ReadLayerTextData(record, std::uint32_t(length));
        }
        // Every other key is passed over by its length.
        if (!Seek(start + length))
            ThrowFormatError("Read error!");
    }
}

// Creates and fills the channels of the records from index first on. Channel data lies back to
// back in record order, then channel order, so each start is the sum of the declared lengths
// before it. The current position must be the start of the first channel's data. Seeking to each
// start keeps one channel's decoding from shifting the next.
std::uint64_t PsdFileStruct::ReadLayerData(std::size_t first, std::uint64_t end)
{
    const std::uint64_t start = Position();
    std::uint64_t sum = 0;
    for (std::size_t r = first; r < layers.size(); ++r) {
        PSDLayerStruct& record = layers[r];
        for (ChannelStruct& c : record.channels) {
            const std::uint64_t at = start + sum;
            // Saturate: declared lengths may add up to more than 64 bits hold.
            sum = c.length > ~std::uint64_t(0) - sum ? ~std::uint64_t(0) - start : sum + c.length;
            if (c.channel == 0)
                continue;
            // The bytes of this channel that lie before end; a truncated channel is read as far as
            // it goes.
            const std::uint64_t held = at >= end ? 0 : std::min<std::uint64_t>(c.length, end - at);
            // A mask has its own rectangle. If that is empty although more than 2 bytes are stored
            // for the mask, the layer's rectangle is used instead.
            const Tavno::Detail::RectT<int>& box =
                c.channel == Mask && !(c.length > 2 && record.maskRect.isEmpty()) ? record.maskRect : record.rect;
            // Computed in 64 bits, because edges near the two ends of the 32-bit range would
            // overflow an int.
            const std::int64_t w = std::int64_t(box.right) - std::int64_t(box.left);
            const std::int64_t h = std::int64_t(box.bottom) - std::int64_t(box.top);
            // A negative side, an oversized side or more pixels than the bytes held can give:
            // the channel holds no pixels.
            const bool usable = w >= 0 && h >= 0 && w <= std::int64_t(kMaxSide) && h <= std::int64_t(kMaxSide) &&
                                std::uint64_t(w) * std::uint64_t(h) <= kMaxExpansion * held;
            const Tavno::Detail::SizeT<int> size = usable ? Tavno::Detail::SizeT<int>(int(w), int(h))
                                                          : Tavno::Detail::SizeT<int>(0, 0);
            // Allocated even when nothing is read below, so each known channel reached by the loop
            // has a data object, possibly of size 0 by 0.
            c.data = DataChannel::shared_ptr_t(new DataChannel(size, channelType));
            if (!usable || held < 2 || size.width == 0 || size.height == 0)
                continue;
            if (!Seek(at))
                continue;
            // Holds the end of this channel's bytes while ReadChannel runs and is cleared right
            // after it.
            channelEnd_ = at + held;
            ReadChannel(*c.data, Channel(c.channel));
            channelEnd_ = 0;
        }
    }
    return sum;
}

// Reads just the length and returns the size of the part with its 4-byte field; the content is
// left for the caller to seek over. 0xFFFFFFFB is the largest length to which 4 can be added in 32
// bits, so larger ones give 0xFFFFFFFF instead of wrapping to a small number.
std::uint32_t PsdFileStruct::ReadGlobalLayerMaskInfo(std::uint64_t end)
{
    const std::uint64_t at = Position();
    if (at > end || end - at < 4)
        ThrowFormatError("Read error!");
    const std::uint32_t length = ReadLong();
    return length > 0xFFFFFFFBu ? 0xFFFFFFFFu : 4 + length;
}

// Walks the blocks that follow the global mask info and reads further layers from "Lr16" and
// "Lr32". The result is the number of bytes accounted for, which can exceed what was present when
// the last block is cut short.
std::uint64_t PsdFileStruct::ReadAdditionalLayerInfo(std::uint64_t size)
{
    const std::uint64_t begin = Position();
    const std::uint64_t end = std::min<std::uint64_t>(Size(), begin + size);
    std::uint64_t consumed = 0;
    while (consumed < size) {
        if (begin + consumed + 12 > end)
            return consumed;
        const std::uint32_t signature = ReadLong();
        if (signature != k8BIM && signature != k8B64)
            return consumed + 4;
        const std::uint32_t key = ReadLong();
        std::uint64_t length;
        if (version == 2 && contains(kLongKeys, key)) {
            length = ReadLongLong();
            consumed += 16;
        } else {
            length = ReadLong();
            consumed += 12;
        }
        const std::uint64_t start = Position();
        // Tested before the rounding below, so that adding 3 to a huge length cannot wrap to a
        // small one.
        if (length > end - std::min<std::uint64_t>(end, start))
            return consumed + length;
        // Blocks here are padded to 4 bytes: a length of 13 takes 16.
        length = (length + 3) & ~std::uint64_t(3);
        consumed += length;
        const std::uint64_t blockEnd = std::min<std::uint64_t>(end, start + length);
        // These blocks start directly with the layer count, without a length field of their own,
        // so the records are read here and not through ReadLayerInfo.
        if (key == fourCC("Lr16") || key == fourCC("Lr32")) {
            const std::size_t first = layers.size();
            const std::uint64_t r = ReadLayerStruct(blockEnd);
            if (!damagedRecords) {
                if (!Seek(start + r))
                    ThrowFormatError("Read error!");
                ReadLayerData(first, blockEnd);
            }
        }
        if (blockEnd >= end)
            return consumed;
        if (!Seek(blockEnd))
            ThrowFormatError("Read error!");
    }
    return consumed;
}

// Sets mergedTransparency without building any layers. Two things count as evidence: a negative
// layer count, in the main layer info or in an "Lr16" or "Lr32" block, and the presence of an
// "Mtrn", "Mt16" or "Mt32" block. The flag is never cleared here, and any part that does not fit
// ends the scan.
void PsdFileStruct::ScanMergedTransparency(unsigned long long offset)
{
    try {
        const std::uint64_t field = version == 2 ? 8 : 4;
        const std::uint64_t size = Size();
        if (offset > size || !Seek(offset))
            return;
        const std::uint64_t length = version == 2 ? ReadLongLong() : ReadLong();
        const std::uint64_t start = offset + field;
        const std::uint64_t end = std::min<std::uint64_t>(size, start + std::min<std::uint64_t>(length, size));
        // Reads a layer count as signed 16 bits, so 0xFFFD is -3 and sets the flag. A part too
        // short to hold a count is ignored. The read position moves, which is why the steps after
        // a call seek again.
        auto countAt = [&](std::uint64_t at, std::uint64_t bytes) {
            if (bytes >= 2 && at + 2 <= end && Seek(at) && std::int16_t(ReadWord()) < 0)
                mergedTransparency = true;
        };
        // The layer info: its length, then the layer count.
        if (start + field > end || !Seek(start))
            return;
        const std::uint64_t info = version == 2 ? ReadLongLong() : ReadLong();
        countAt(start + field, info);
        if (info > end - (start + field))
            return;
        // The global layer mask info: a 32-bit length and its data.
        std::uint64_t at = start + field + info;
        if (at + 4 > end || !Seek(at))
            return;
        const std::uint64_t mask = ReadLong();
        if (mask > end - (at + 4))
            return;
        // The additional layer information blocks.
        for (at += 4 + mask; at + 12 <= end;) {
            if (!Seek(at))
                return;
            const std::uint32_t signature = ReadLong();
            if (signature != k8BIM && signature != k8B64)
                return;
            const std::uint32_t key = ReadLong();
            const bool wide = version == 2 && contains(kLongKeys, key);
            // The loop guarantees 12 bytes, but a block with an 8-byte length has a 16-byte
            // header.
            if (wide && at + 16 > end)
                return;
            const std::uint64_t data = at + (wide ? 16 : 12);
            const std::uint64_t n = wide ? ReadLongLong() : ReadLong();
            if (key == fourCC("Mtrn") || key == fourCC("Mt16") || key == fourCC("Mt32"))
                mergedTransparency = true;
            else if (key == fourCC("Lr16") || key == fourCC("Lr32"))
                countAt(data, n);
            // With n known to fit, the rounding below cannot wrap. It may still carry at up to 3
            // bytes past end, and the loop condition then stops the walk.
            if (n > end - data)
                return;
            at = data + ((n + 3) & ~std::uint64_t(3));
        }
    } catch (const FileFormatError&) {
        // A damaged block ends the walk; what was counted stays.
    }
}

} // namespace Tavno::Document::FileFormat
