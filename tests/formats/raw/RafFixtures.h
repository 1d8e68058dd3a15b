#pragma once

// Small Fujifilm RAF files built by hand from the format's published layout: the big-endian
// header, an embedded JPEG preview (cjpeg, with Make, Model, Orientation and an IFD1 thumbnail
// written by exiftool), the flat Fuji directory of big-endian records, and one or two raw data
// areas, each either bare samples or a small TIFF structure whose "FujiIFD" describes them.

#include "RawMakerEncoders.h"
#include "RawTestSupport.h"

#include <QByteArray>

#include <cstdint>
#include <random>
#include <vector>

namespace RafTest {

inline QByteArray be16(unsigned v)
{
    const char b[2] = {char((v >> 8) & 0xFF), char(v & 0xFF)};
    return QByteArray(b, 2);
}
inline QByteArray be32(unsigned v)
{
    return be16(v >> 16) + be16(v & 0xFFFF);
}
inline QByteArray le16(unsigned v)
{
    const char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    return QByteArray(b, 2);
}
inline QByteArray le32(unsigned v)
{
    return le16(v & 0xFFFF) + le16(v >> 16);
}

// One Fuji directory record: id, then the value bytes as stored (the length is their size
// unless given).
struct Record {
    unsigned id;
    QByteArray value;
    int length = -1;
};

inline Record words(unsigned id, std::initializer_list<unsigned> values)
{
    QByteArray v;
    for (unsigned x : values)
        v += be16(x);
    return {id, v};
}

inline Record bytes(unsigned id, const QByteArray& value)
{
    return {id, value};
}

// "RawImageSize2": four little-endian u32.
inline Record size2(unsigned a0, unsigned a1, unsigned a2, unsigned a3 = 0)
{
    return {0xC000, le32(a0) + le32(a1) + le32(a2) + le32(a3)};
}

// A raw data area.
struct Area {
    bool tiff = false; // a TIFF structure with "FujiIFD" before the samples
    unsigned width = 0, height = 0, bits = 16;
    int packed = -1; // the "Packed" entry (-1: none)
    std::vector<unsigned> black, whiteBalance;
    QByteArray samples; // already encoded
};

struct RafLayout {
    QByteArray jpeg;
    unsigned jpegOffset = 148;
    unsigned directoryOffset2 = 0; // header field at 120 (when jpegOffset > 120)
    std::vector<Record> records;
    int countOverride = -1;
    std::vector<Area> areas;
};

// The file and where its parts went.
struct RafFile {
    QByteArray bytes;
    unsigned directory = 0;
    std::vector<unsigned> areas;
};

inline QByteArray tiffArea(const Area& a)
{
    // "II", 42, IFD0 at 8 with one "FujiIFD" entry (type 13), the FujiIFD after it.
    struct E {
        unsigned tag, type, count;
        QByteArray value; // little-endian, any size
    };
    std::vector<E> e;
    e.push_back({0xF001, 4, 1, le32(a.width)});
    e.push_back({0xF002, 4, 1, le32(a.height)});
    e.push_back({0xF003, 4, 1, le32(a.bits)});
    if (a.packed >= 0)
        e.push_back({0xF006, 4, 1, le32(unsigned(a.packed))});
    e.push_back({0xF007, 4, 1, QByteArray()}); // patched below
    e.push_back({0xF008, 4, 1, le32(unsigned(a.samples.size()))});
    if (!a.black.empty()) {
        QByteArray v;
        for (unsigned b : a.black)
            v += le16(b);
        e.push_back({0xF00A, 3, unsigned(a.black.size()), v});
    }
    if (!a.whiteBalance.empty()) {
        QByteArray v;
        for (unsigned b : a.whiteBalance)
            v += le16(b);
        e.push_back({0xF00E, 3, unsigned(a.whiteBalance.size()), v});
    }
    const unsigned fuji = 8 + 2 + 12 + 4;
    const unsigned blocks = fuji + 2 + 12 * unsigned(e.size()) + 4;
    unsigned blockEnd = blocks;
    for (const E& x : e)
        if (x.value.size() > 4)
            blockEnd += unsigned(x.value.size()) + (x.value.size() & 1);
    const unsigned dataAt = blockEnd;
    QByteArray out("II", 2);
    out += le16(42) + le32(8);
    out += le16(1) + le16(0xF000) + le16(13) + le32(1) + le32(fuji) + le32(0);
    out += le16(unsigned(e.size()));
    QByteArray block;
    for (E& x : e) {
        if (x.tag == 0xF007)
            x.value = le32(dataAt);
        out += le16(x.tag) + le16(x.type) + le32(x.count);
        if (x.value.size() <= 4) {
            out += x.value + QByteArray(4 - x.value.size(), '\0');
        } else {
            out += le32(blocks + unsigned(block.size()));
            block += x.value;
            if (block.size() & 1)
                block += '\0';
        }
    }
    out += le32(0);
    out += block;
    out += a.samples;
    return out;
}

inline RafFile buildRaf(const RafLayout& layout)
{
    RafFile f;
    QByteArray b(int(layout.jpegOffset), '\0');
    b.replace(0, 8, "FUJIFILM");
    b.replace(8, 8, "0201FF12");
    b += layout.jpeg;
    f.directory = unsigned(b.size());
    b += be32(layout.countOverride >= 0 ? unsigned(layout.countOverride) : unsigned(layout.records.size()));
    for (const Record& r : layout.records) {
        b += be16(r.id) + be16(r.length >= 0 ? unsigned(r.length) : unsigned(r.value.size()));
        b += r.value;
    }
    for (const Area& a : layout.areas) {
        while (b.size() % 4)
            b += '\0';
        f.areas.push_back(unsigned(b.size()));
        b += a.tiff ? tiffArea(a) : a.samples;
    }
    auto put = [&](int at, unsigned v) { b.replace(at, 4, be32(v)); };
    put(84, layout.jpegOffset);
    put(88, unsigned(layout.jpeg.size()));
    put(92, f.directory);
    put(100, f.areas.empty() ? 0u : f.areas[0]);
    if (layout.jpegOffset > 131) {
        put(120, layout.directoryOffset2);
        put(128, f.areas.size() > 1 ? f.areas[1] : 0u);
    }
    f.bytes = b;
    return f;
}

// The byte order of bare samples: big-endian when "MM" occurs in the first 32 bytes of the
// preview.
inline bool bareSamplesBigEndian(const QByteArray& jpeg)
{
    return jpeg.left(32).contains("MM");
}

inline QByteArray encode16(const RawTest::Samples& s, bool big)
{
    QByteArray out;
    out.reserve(int(s.size() * 2));
    for (unsigned short v : s)
        out += big ? be16(v) : le16(v);
    return out;
}

inline RawTest::Samples sampleFrame(unsigned w, unsigned h, unsigned seed, unsigned lo = 200, unsigned span = 3000)
{
    RawTest::Samples s(std::size_t(w) * h);
    std::mt19937 rng(seed);
    for (auto& v : s)
        v = static_cast<unsigned short>(lo + rng() % span);
    return s;
}

} // namespace RafTest
