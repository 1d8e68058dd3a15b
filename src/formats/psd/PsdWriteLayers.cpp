// Writing the layer and mask information section: records, their tagged blocks and channel
// data, with lengths patched in place once their content is written.
#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdPackedRows.h"

#include "core/datachannel/DataChannel.h"
#include "formats/FileFormatError.h"
#include "formats/io/BaseCodec.h"

#include <algorithm>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// Writes the layer section from the records in layers. A length stands before the content it
// measures, so where the size is not known yet a zero goes out first and is patched by seeking
// back. Records precede the channel data yet carry its lengths, so they are written twice:
// WriteLayerStruct, WriteLayerData, which stores the lengths in the records, then WriteLayerStruct
// again over the same bytes. The block writers return their size in bytes and callers add these
// up, so a wrong return value would misplace whatever follows.
constexpr std::uint32_t k8BIM = 0x3842494Du;
constexpr std::uint32_t kPass = 0x70617373u;
constexpr std::uint32_t kNorm = 0x6E6F726Du;
constexpr std::uint32_t kNvrt = 0x6E767274u;

} // namespace

// Every writer checks its own bytes: a short write is a failed save, never a shifted file.
#define PSD_WRITE(call, bytes)                                                                              \
    do {                                                                                                    \
        if ((call) != (long long)(bytes))                                                                   \
            ThrowFormatError("Write error!");                                                               \
    } while (0)

// Writes the three parts in file order and returns whether the last seek, to the section's end,
// succeeded. The length leaves out its own field: a version 1 file without layers has parts of 4,
// 4 and 0, so the field holds 8.
bool PsdFileStruct::WriteLayerAndMaskInfo()
{
    const std::uint64_t p = Position();
    const std::uint64_t field = version == 2 ? 8 : 4;
    if (version == 2)
        PSD_WRITE(WriteLongLong(0), 8);
    else
        PSD_WRITE(WriteLong(0), 4);
    const std::uint64_t a = WriteLayerInfo();
    const std::uint64_t b = WriteGlobalLayerMaskInfo();
    const std::uint64_t c = WriteAdditionalLayerInfo();
    const std::uint64_t total = a + b + c;
    if (version != 2 && total > 0xFFFFFFFFull)
        ThrowFormatError("Write error!");
    Seek(p);
    if (version == 2)
        PSD_WRITE(WriteLongLong(total), 8);
    else
        PSD_WRITE(WriteLong(std::uint32_t(total)), 4);
    return Seek(p + field + total);
}

// Serves both the 8-bit layer info and the Lr16 and Lr32 blocks. The length field covers records,
// channel data and padding; the return value adds the field itself.
std::uint64_t PsdFileStruct::writeRecordsAndData(ePSDCompression compression)
{
    const std::uint64_t p = Position();
    const std::uint64_t s = version == 2 ? 8 : 4;
    if (version == 2)
        PSD_WRITE(WriteLongLong(0), 8);
    else
        PSD_WRITE(WriteLong(0), 4);
    const std::uint64_t r = WriteLayerStruct();
    std::uint64_t d = WriteLayerData(compression);
    // The padding counts towards the length: r = 120 and d = 51 leave a remainder of 3, so one
    // zero byte goes out and the field holds 172.
    while ((r + d) % 4) {
        PSD_WRITE(WriteBuffer(reinterpret_cast<const unsigned char*>("\0"), 1), 1);
        ++d;
    }
    if (version != 2 && r + d > 0xFFFFFFFFull)
        ThrowFormatError("Write error!");
    // Rewriting the field leaves the position at p + s, where the records begin, so the second
    // pass lands exactly on top of the first.
    Seek(p);
    if (version == 2)
        PSD_WRITE(WriteLongLong(r + d), 8);
    else
        PSD_WRITE(WriteLong(std::uint32_t(r + d)), 4);
    // The second pass writes the same number of bytes, now with the final channel lengths.
    if (WriteLayerStruct() != r)
        ThrowFormatError("Write error!");
    Seek(p + s + r + d);
    return s + r + d;
}

// Holds the layers of 8-bit documents only. At greater depths a zero length takes their place here
// and WriteAdditionalLayerInfo writes them.
std::uint64_t PsdFileStruct::WriteLayerInfo()
{
    if (bitDepth != 8 || layers.empty()) {
        if (version == 2)
            PSD_WRITE(WriteLongLong(0), 8);
        else
            PSD_WRITE(WriteLong(0), 4);
        return version == 2 ? 8 : 4;
    }
    return writeRecordsAndData(ePSDRle);
}

std::uint64_t PsdFileStruct::WriteGlobalLayerMaskInfo()
{
    PSD_WRITE(WriteLong(0), 4);
    return 4;
}

// Writes nothing and returns 0 for 8 bits or without layers. The 8 added at the end is signature
// and key; writeRecordsAndData already counts the length field.
std::uint64_t PsdFileStruct::WriteAdditionalLayerInfo()
{
    if (bitDepth <= 8 || layers.empty())
        return 0;
    PSD_WRITE(WriteLong(k8BIM), 4);
    PSD_WRITE(WriteLong(bitDepth == 32 ? 0x4C723332u : 0x4C723136u), 4); // "Lr32" / "Lr16"
    return 8 + writeRecordsAndData(ePSDZipPred);
}

// Runs twice over the same place, so its size must not depend on the channel lengths: each takes a
// fixed 8 or 4 bytes, whatever its value.
std::uint64_t PsdFileStruct::WriteLayerStruct()
{
    std::uint64_t total = 0;
    const int count = int(layers.size());
    // The count is a signed 16-bit field: the user is told the limit, not a write error.
    if (count > 32767)
        throw FileFormatError(FormatText("A document can hold at most %1 layers.").arg(32767));
    // A negative count tells readers that the merged image has a transparency channel: three
    // layers become -3, stored as 0xFFFD.
    PSD_WRITE(WriteWord(std::uint16_t(std::int16_t(mergedTransparency ? -count : count))), 2);
    total += 2;
    for (const PSDLayerStruct& record : layers) {
        for (int v : {record.rect.top, record.rect.left, record.rect.bottom, record.rect.right})
            PSD_WRITE(WriteLong(std::uint32_t(v)), 4);
        PSD_WRITE(WriteWord(std::uint16_t(record.channels.size())), 2);
        total += 18;
        for (const ChannelStruct& c : record.channels) {
            PSD_WRITE(WriteWord(std::uint16_t(c.id)), 2);
            if (version == 2) {
                PSD_WRITE(WriteLongLong(c.length), 8);
            } else {
                if (c.length > 0xFFFFFFFFull)
                    ThrowFormatError("Write error!");
                PSD_WRITE(WriteLong(std::uint32_t(c.length)), 4);
            }
            total += version == 2 ? 10 : 6;
        }
        PSD_WRITE(WriteLong(k8BIM), 4);
        const std::uint32_t key = SetBlendMode(record.blendMode);
        // The record itself gets normal in place of pass-through; WriteLayerTags puts the real key
        // into "lsct" when sectionType is neither 0 nor 3.
        PSD_WRITE(WriteLong(key == kPass ? kNorm : key), 4);
        // Clamped before the conversion and cut, not rounded: 0.5 gives 127.5 and is stored as
        // 127, 1.2 becomes 255 and a negative value 0.
        const float scaled = record.opacity * 255.0f;
        const unsigned char bytes[4] = {
            std::uint8_t(scaled > 255.0f ? 255 : (scaled > 0.0f ? int(scaled) : 0)), record.clipping, record.flags, 0};
        PSD_WRITE(WriteBuffer(bytes, 4), 4);
        total += 12;
        total += WriteExtraData(record);
    }
    return total;
}

// The order of mask, ranges and name is fixed, since these parts carry no key by which a reader
// could find them.
std::uint64_t PsdFileStruct::WriteExtraData(const PSDLayerStruct& record)
{
    const std::uint64_t p = Position();
    PSD_WRITE(WriteLong(0), 4);
    const std::uint64_t m = WriteLayerMaskData(record);
    const std::uint64_t b = WriteLayerBlendingRanges(record);
    const std::uint64_t n = WriteLayerName(record.name);
    const std::uint64_t t = WriteLayerTags(record);
    const std::uint64_t length = m + b + n + t;
    Seek(p);
    PSD_WRITE(WriteLong(std::uint32_t(length)), 4);
    Seek(p + 4 + length);
    return 4 + length;
}

// An empty rectangle is a zero length alone. Otherwise four edges of 4 bytes and the tail make 20,
// and the returned 24 includes the length field.
std::uint64_t PsdFileStruct::WriteLayerMaskData(const PSDLayerStruct& record)
{
    if (record.maskRect.isEmpty()) {
        PSD_WRITE(WriteLong(0), 4);
        return 4;
    }
    PSD_WRITE(WriteLong(20), 4);
    for (int v : {record.maskRect.top, record.maskRect.left, record.maskRect.bottom, record.maskRect.right})
        PSD_WRITE(WriteLong(std::uint32_t(v)), 4);
    const unsigned char tail[4] = {record.maskDefaultColor, record.maskFlags, 0, 0};
    PSD_WRITE(WriteBuffer(tail, 4), 4);
    return 24;
}

// The size is constant: the composite pair and four channel pairs of 8 bytes make 40. Missing
// channels get default ranges, and those past the fourth are left out.
std::uint64_t PsdFileStruct::WriteLayerBlendingRanges(const PSDLayerStruct& record)
{
    PSD_WRITE(WriteLong(40), 4);
    auto put = [&](const BlendingRanges& r) {
        PSD_WRITE(WriteBuffer(r.source, 4), 4);
        PSD_WRITE(WriteBuffer(r.destination, 4), 4);
    };
    put(record.compositeRange);
    const BlendingRanges neutral;
    for (std::size_t k = 0; k < 4; ++k)
        put(k < record.channelRanges.size() ? record.channelRanges[k] : neutral);
    return 44;
}

// The length byte, the name and zero padding together fill a multiple of 4: a name of 5 bytes
// makes 6, so two zeros follow. An empty name takes 4 bytes.
std::uint64_t PsdFileStruct::WriteLayerName(const QString& name)
{
    // At most 255 bytes, cut where a whole character ends; "luni" keeps the full name.
    QByteArray bytes = name.toLocal8Bit();
    if (bytes.size() > 255) {
        // Every character, and every surrogate pair, takes a byte at least: no start longer than
        // 510 units fits, so the walk begins there, whatever the length a file gave the name.
        QString cut = name.left(510);
        if (cut.at(cut.size() - 1).isHighSurrogate())
            cut.chop(1);
        // Each turn drops a whole character, both halves of a surrogate pair included, and encodes
        // again because the bytes per character depend on the local encoding.
        while (!cut.isEmpty() && cut.toLocal8Bit().size() > 255) {
            cut.chop(1);
            if (!cut.isEmpty() && cut.at(cut.size() - 1).isHighSurrogate())
                cut.chop(1);
        }
        bytes = cut.toLocal8Bit();
    }
    const unsigned char n = std::uint8_t(bytes.size());
    PSD_WRITE(WriteBuffer(&n, 1), 1);
    if (n)
        PSD_WRITE(WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), n), n);
    std::uint64_t size = 1 + std::uint64_t(n);
    const unsigned char zero = 0;
    while (size % 4) {
        PSD_WRITE(WriteBuffer(&zero, 1), 1);
        ++size;
    }
    return size;
}

std::uint64_t PsdFileStruct::WriteLayerTags(const PSDLayerStruct& record)
{
    std::uint64_t total = 0;
    auto head = [&](std::uint32_t key, std::uint32_t length) {
        PSD_WRITE(WriteLong(k8BIM), 4);
        PSD_WRITE(WriteLong(key), 4);
        PSD_WRITE(WriteLong(length), 4);
        // The body is counted in advance, so the code after a head call must write exactly length
        // bytes and leave total alone.
        total += 12 + length;
    };
    const std::uint32_t units = std::uint32_t(record.name.size());
    // A 4-byte count plus 2 bytes per UTF-16 unit, rounded up to a multiple of 4: three units need
    // 10, so luni is 12 and two zeros follow.
    const std::uint32_t luni = (4 + 2 * units + 3) & ~3u;
    head(0x6C756E69u, luni); // "luni"
    PSD_WRITE(WriteLong(units), 4);
    for (QChar ch : record.name)
        PSD_WRITE(WriteWord(ch.unicode()), 2);
    for (std::uint32_t k = 4 + 2 * units; k < luni; ++k)
        PSD_WRITE(WriteBuffer(reinterpret_cast<const unsigned char*>("\0"), 1), 1);
    if (record.adjustmentKey == kNvrt)
        head(kNvrt, 0);
    head(0x6C6E7372u, 4); // "lnsr"
    PSD_WRITE(WriteLong(record.nameSource), 4);
    head(0x6C796964u, 4); // "lyid"
    PSD_WRITE(WriteLong(record.layerId), 4);
    if (record.sectionType != 0) {
        // Type 3 carries the type alone; the others add signature and blend key, which makes 12
        // bytes.
        head(0x6C736374u, record.sectionType == 3 ? 4 : 12); // "lsct"
        PSD_WRITE(WriteLong(record.sectionType), 4);
        if (record.sectionType != 3) {
            PSD_WRITE(WriteLong(k8BIM), 4);
            PSD_WRITE(WriteLong(SetBlendMode(record.blendMode)), 4);
        }
    }
    head(0x6C737066u, 4); // "lspf"
    const std::uint32_t locks = record.lockFlags;
    // Bit 16 overrides the others and sets the top bit alone. Otherwise bits 1 and 4 change places
    // and 2 stays: locks of 3 give 4 | 2 = 6.
    const std::uint32_t protection = (locks & 16) ? 0x80000000u
                                                  : ((locks & 4) ? 1u : 0u) | ((locks & 2) ? 2u : 0u) |
                                                        ((locks & 1) ? 4u : 0u);
    PSD_WRITE(WriteLong(protection), 4);
    if (!record.blendRestrictions.empty()) {
        head(0x62727374u, std::uint32_t(4 * record.blendRestrictions.size())); // "brst"
        for (std::uint32_t n : record.blendRestrictions)
            PSD_WRITE(WriteLong(n), 4);
    }
    // The text body's size is known only after it is written, so head cannot be used: the length
    // is patched afterwards and total raised by hand.
    if (record.textContainer && !record.textContainer.IsEmpty()) {
        PSD_WRITE(WriteLong(k8BIM), 4);
        PSD_WRITE(WriteLong(0x54795368u), 4); // "TySh"
        const std::uint64_t at = Position();
        PSD_WRITE(WriteLong(0), 4);
        const std::uint64_t body = WriteLayerTextData(record);
        if (body > 0xFFFFFFFFu || !Seek(at))
            ThrowFormatError("Write error!");
        PSD_WRITE(WriteLong(std::uint32_t(body)), 4);
        if (!Seek(at + 4 + body))
            ThrowFormatError("Write error!");
        total += 12 + body;
    }
    return total;
}

// Writes a compression word, for RLE a table of packed row sizes, then the rows, and returns the
// size of it all. Inversion subtracts from full, so an 8-bit 40 becomes 215.
template <class T>
std::uint64_t PsdFileStruct::writeRows(const DataChannel& channel, T full, bool invert, ePSDCompression compression)
{
    const int w = channel.width();
    int h = channel.height();
    std::vector<T> row(static_cast<std::size_t>(std::max(w, 0)));
    std::vector<std::uint32_t> counts;
    const std::uint64_t countBytes = version == 2 ? 4 : 2;
    PSD_WRITE(WriteWord(std::uint16_t(compression)), 2);
    SetCodec(compression);
    std::uint64_t total = 2;
    const std::uint64_t table = Position();
    if (compression == ePSDRle) {
        // The row sizes come before the rows, so their room is reserved now and filled in at the
        // end: 100 rows take 200 bytes in version 1 and 400 in version 2.
        for (int y = 0; y < h; ++y)
            PSD_WRITE(countBytes == 4 ? WriteLong(0) : WriteWord(0), countBytes);
        total += countBytes * std::uint64_t(h);
    }
    if constexpr (sizeof(T) <= 2) {
        // This path feeds the same counts and total as the loop below, then sets h to 0 so that
        // the loop does not write the rows again.
        if (compression == ePSDRle && IsBigEndian()) {
            // The rows coded side by side, as the codec would code them one at a time.
            writePackedRows<T>(
                w, h,
                [&](int y0, int y1, T* band) {
                    getData(channel, Tavno::Detail::RectT<int>(0, y0, w, y1), band, unsigned(std::size_t(w) * sizeof(T)));
                    if (invert)
                        for (std::size_t i = 0, n = std::size_t(w) * std::size_t(y1 - y0); i < n; ++i)
                            band[i] = T(full - band[i]);
                },
                [&](const unsigned char* bytes, long long n) { PSD_WRITE(WriteBuffer(bytes, n), n); },
                [&](long long n) {
                    counts.push_back(std::uint32_t(n));
                    total += std::uint64_t(n);
                });
            h = 0; // every row is written
        }
    }
    for (int y = 0; y < h; ++y) {
        getData(channel, Tavno::Detail::RectT<int>(0, y, w, y + 1), row.data(), unsigned(std::size_t(w) * sizeof(T)));
        if (invert)
            for (T& v : row)
                v = T(full - v);
        const long long written = WriteEncoded(row.data(), unsigned(w));
        if (written < 0)
            ThrowFormatError("Write error!");
        counts.push_back(std::uint32_t(written));
        total += std::uint64_t(written);
    }
    // The deflate stream ends here; what it still held counts to this channel.
    const long long tail = GetCodec() ? GetCodec()->FlushData() : 0;
    total += std::uint64_t(std::max<long long>(tail, 0));
    if (compression == ePSDRle) {
        const std::uint64_t end = Position();
        Seek(table);
        for (std::uint32_t c : counts) {
            // A packed row above 65535 bytes does not fit the 2-byte entry, so the save fails
            // rather than storing a cut size.
            if (countBytes == 2 && c > 0xFFFF)
                ThrowFormatError("Write error!");
            PSD_WRITE(countBytes == 4 ? WriteLong(c) : WriteWord(std::uint16_t(c)), countBytes);
        }
        Seek(end);
    }
    return total;
}

// In CMYK the 8- and 16-bit colour channels are stored reversed, while alpha and mask go out
// unchanged.
std::uint64_t PsdFileStruct::writeChannel(const DataChannel& channel, std::uint32_t id, ePSDCompression compression)
{
    const bool invert = colorSpace == CS_CMYK && id != Alpha && id != Mask;
    switch (channel.type()) {
    case CT_UInt8:
        return writeRows<std::uint8_t>(channel, 255, invert, compression);
    case CT_UInt16:
        return writeRows<std::uint16_t>(channel, 65535, invert, compression);
    case CT_Float:
        return writeRows<float>(channel, 1.0f, false, compression);
    default:
        return 0;
    }
}

// Channel data follows the order of the records and their channel lists, because nothing in the
// data itself says which channel it belongs to.
std::uint64_t PsdFileStruct::WriteLayerData(ePSDCompression compression)
{
    std::uint64_t total = 0;
    for (PSDLayerStruct& record : layers)
        for (ChannelStruct& c : record.channels) {
            // A channel without data still gets an entry, a zero compression word with no rows,
            // hence the length of 2.
            if (!c.data) {
                PSD_WRITE(WriteWord(0), 2);
                c.length = 2;
                total += 2;
                continue;
            }
            const int type = c.data->type();
            if (type != CT_UInt8 && type != CT_UInt16 && type != CT_Float)
                continue;
            c.length = writeChannel(*c.data, c.channel, compression);
            total += c.length;
        }
    return total;
}

#undef PSD_WRITE

} // namespace Tavno::Document::FileFormat
