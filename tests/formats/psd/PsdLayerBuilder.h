#pragma once

// Layer and mask information sections built byte by byte from the published layout: records,
// their tagged blocks, channel data and the additional layer information.

#include "PsdTestSupport.h"

#include <utility>

namespace PsdTest {

// A tagged block: "8BIM", key, 4-byte length, data (unpadded, as inside a record).
inline QByteArray tagged(const char* key, const QByteArray& data, const char* signature = "8BIM")
{
    QByteArray b(signature, 4);
    b.append(key, 4);
    be32(b, std::uint32_t(data.size()));
    b.append(data);
    return b;
}

inline QByteArray u32(std::uint32_t v)
{
    QByteArray b;
    be32(b, v);
    return b;
}

// One channel's stored data: raw compression word and the samples.
inline QByteArray rawChannel(const QByteArray& samples)
{
    QByteArray b;
    be16(b, 0);
    return b + samples;
}

struct LayerRecord {
    std::int32_t top = 0, left = 0, bottom = 0, right = 0;
    // Channel number and its stored data (compression word included); declared overrides the
    // data length when set.
    struct Entry {
        std::int16_t number;
        QByteArray data;
        std::int64_t declared = -1;
    };
    std::vector<Entry> channels;
    QByteArray key = "norm";
    std::uint8_t opacity = 255;
    std::uint8_t clipping = 0;
    std::uint8_t flags = 0;
    QByteArray signature = "8BIM";
    // Layer mask data after its length field.
    QByteArray mask;
    // Blending ranges data after its length field.
    QByteArray ranges;
    QByteArray name = "L";
    QByteArray blocks;
    // Overrides the extra data length when set.
    std::int64_t extraDeclared = -1;

    QByteArray extra() const
    {
        QByteArray e;
        be32(e, std::uint32_t(mask.size()));
        e.append(mask);
        be32(e, std::uint32_t(ranges.size()));
        e.append(ranges);
        QByteArray pascal;
        pascal.append(char(name.size()));
        pascal.append(name);
        while (pascal.size() % 4)
            pascal.append('\0');
        return e + pascal + blocks;
    }

    QByteArray bytes(int version) const
    {
        QByteArray b;
        be32(b, std::uint32_t(top));
        be32(b, std::uint32_t(left));
        be32(b, std::uint32_t(bottom));
        be32(b, std::uint32_t(right));
        be16(b, std::uint32_t(channels.size()));
        for (const Entry& c : channels) {
            be16(b, std::uint16_t(c.number));
            const std::uint64_t length = c.declared >= 0 ? std::uint64_t(c.declared) : std::uint64_t(c.data.size());
            if (version == 2)
                be64(b, length);
            else
                be32(b, std::uint32_t(length));
        }
        b.append(signature);
        b.append(key);
        b.append(char(opacity));
        b.append(char(clipping));
        b.append(char(flags));
        b.append('\0');
        const QByteArray e = extra();
        be32(b, extraDeclared >= 0 ? std::uint32_t(extraDeclared) : std::uint32_t(e.size()));
        return b + e;
    }
};

// The layer count, the records and their channel data (no length field).
inline QByteArray layerRecords(const std::vector<LayerRecord>& records, int version, int count = 0x10000)
{
    QByteArray b;
    be16(b, std::uint16_t(count == 0x10000 ? int(records.size()) : count));
    for (const LayerRecord& r : records)
        b.append(r.bytes(version));
    for (const LayerRecord& r : records)
        for (const LayerRecord::Entry& c : r.channels)
            b.append(c.data);
    return b;
}

// The section body (after its length field): layer info, an empty global mask, extra blocks.
inline QByteArray layerSection(const QByteArray& info, int version, const QByteArray& additional = QByteArray())
{
    QByteArray b;
    QByteArray padded = info;
    while (padded.size() % 2)
        padded.append('\0');
    if (version == 2)
        be64(b, std::uint64_t(padded.size()));
    else
        be32(b, std::uint32_t(padded.size()));
    b.append(padded);
    be32(b, 0);
    return b + additional;
}

// A 4 × 2 RGB 8-bit file around a layer section.
inline QByteArray layeredFile(const QByteArray& section, int version = 1, std::uint16_t depth = 8,
                              std::uint16_t mode = 3, std::uint16_t channels = 3)
{
    PsdBuilder b;
    b.version = std::uint16_t(version);
    b.width = 4;
    b.height = 2;
    b.depth = depth;
    b.mode = mode;
    b.channels = channels;
    b.layerSection = section;
    const int bytes = depth / 8;
    b.rows = rows8(channels, 4 * bytes, 2, [](int c, int x, int y) { return c * 40 + x * 3 + y; });
    return b.build();
}

// A file structure over the bytes with everything up to the layer section read.
struct LayeredPsd {
    ByteDevice device;
    FF::PsdFileStruct psd;
    FF::PContainerNode root;
    bool read = false;
    explicit LayeredPsd(const QByteArray& bytes) : device(bytes), psd(&device.buffer, 1)
    {
        psd.ReadFileHeader();
        psd.ReadColorModeData(26);
        psd.ReadImageResources(psd.imageResourcesOffset, root);
        read = psd.ReadLayerAndMaskInfo(psd.layerMaskOffset);
    }
};

} // namespace PsdTest
