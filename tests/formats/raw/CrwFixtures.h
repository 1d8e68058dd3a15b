#pragma once

// Small Canon CRW files built by hand from the CIFF layout: a 26-byte header ("II" or "MM",
// header length, "HEAPCCDR"), then heaps whose record data comes first and whose directory
// (count, 10-byte records, then the directory's offset) ends them; sub-heaps nest as record
// data. Raw data comes from the test encoders (CRW Huffman, packed 10-bit words).

#include "RawMakerEncoders.h"
#include "RawTestSupport.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace CrwTest {

struct Heap;

struct Record {
    std::uint16_t tag;
    QByteArray data;             // data in the heap
    std::shared_ptr<Heap> heap = nullptr; // a sub-heap as the data
    bool inRecord = false;       // data is the 8 bytes of `data` held in the record
    long long forcedLength = -1; // a length field other than the data's
    long long forcedOffset = -1; // an offset field other than the data's (relative to the heap)
};

struct Heap {
    std::vector<Record> records;
    int forcedCount = -1;
};

inline QByteArray enc16(std::uint16_t v, bool big)
{
    QByteArray b(2, '\0');
    b[big ? 1 : 0] = char(v & 0xFF);
    b[big ? 0 : 1] = char(v >> 8);
    return b;
}

inline QByteArray enc32(std::uint32_t v, bool big)
{
    QByteArray b(4, '\0');
    for (int k = 0; k < 4; ++k)
        b[big ? 3 - k : k] = char((v >> (8 * k)) & 0xFF);
    return b;
}

inline QByteArray words(const std::vector<std::uint16_t>& v, bool big = false)
{
    QByteArray b;
    for (std::uint16_t x : v)
        b += enc16(x, big);
    return b;
}

inline QByteArray longs(const std::vector<std::uint32_t>& v, bool big = false)
{
    QByteArray b;
    for (std::uint32_t x : v)
        b += enc32(x, big);
    return b;
}

// The heap's bytes: record data (each padded to an even length), the directory, its offset.
inline QByteArray heapBytes(const Heap& h, bool big)
{
    QByteArray data;
    std::vector<std::uint32_t> offsets, lengths;
    for (const Record& r : h.records) {
        const QByteArray bytes = r.heap ? heapBytes(*r.heap, big) : r.data;
        offsets.push_back(std::uint32_t(data.size()));
        lengths.push_back(std::uint32_t(bytes.size()));
        if (!r.inRecord) {
            data += bytes;
            if (data.size() % 2)
                data += '\0';
        }
    }
    const std::uint32_t dir = std::uint32_t(data.size());
    QByteArray out = data;
    out += enc16(std::uint16_t(h.forcedCount >= 0 ? h.forcedCount : int(h.records.size())), big);
    for (std::size_t i = 0; i < h.records.size(); ++i) {
        const Record& r = h.records[i];
        out += enc16(r.tag, big);
        if (r.inRecord) {
            out += (r.data + QByteArray(8, '\0')).left(8);
        } else {
            out += enc32(r.forcedLength >= 0 ? std::uint32_t(r.forcedLength) : lengths[i], big);
            out += enc32(r.forcedOffset >= 0 ? std::uint32_t(r.forcedOffset) : offsets[i], big);
        }
    }
    out += enc32(dir, big);
    return out;
}

inline QByteArray crwFile(const Heap& root, bool big = false)
{
    QByteArray out(big ? "MM" : "II", 2);
    out += enc32(26, big);
    out += QByteArray("HEAPCCDR", 8);
    out += QByteArray(12, '\0');
    return out + heapBytes(root, big);
}

inline std::shared_ptr<Heap> heap(std::vector<Record> records)
{
    auto h = std::make_shared<Heap>();
    h->records = std::move(records);
    return h;
}

inline Record sub(std::uint16_t tag, std::vector<Record> records)
{
    Record r{tag, {}, heap(std::move(records))};
    return r;
}

inline QByteArray imageInfo(std::uint32_t w, std::uint32_t h, std::int32_t rotation, bool big = false)
{
    return longs({w, h, 0x3F800000u, std::uint32_t(rotation), 10, 10, 0}, big);
}

// A sensor-information record: width, height and the borders at their word indices.
inline Record sensorInfo(std::uint16_t w, std::uint16_t h, std::uint16_t left, std::uint16_t top, std::uint16_t right,
                         int count = 17)
{
    std::vector<std::uint16_t> v(std::size_t(count), 0);
    const std::pair<int, std::uint16_t> set[] = {{0, std::uint16_t(count * 2)}, {1, w}, {2, h}, {5, left}, {6, top}, {7, right}};
    for (const auto& [i, x] : set)
        if (i < count)
            v[std::size_t(i)] = x;
    return {0x1031, words(v)};
}

// A file of a frame: the raw data first in the root heap (so the low-bits test reads it),
// then "ImageProps" with the camera object and the EXIF heap given.
struct CrwLayout {
    bool big = false;
    QByteArray raw;
    std::vector<Record> exif;
    QByteArray make = "Canon", model = "Canon PowerShot G2";
    std::vector<Record> rootExtra;
    bool withImageInfo = false;
    std::uint32_t imageW = 0, imageH = 0;
    std::int32_t rotation = 0;
    bool rawLast = false; // the raw data as the last record data, just before the directory
    bool rawAt540 = false; // free bytes before the raw data, which then starts at offset 540
};

inline QByteArray buildCrw(const CrwLayout& L)
{
    std::vector<Record> props;
    if (L.withImageInfo)
        props.push_back({0x1810, imageInfo(L.imageW, L.imageH, L.rotation, L.big)});
    props.push_back(sub(0x2807, {{0x080A, L.make + '\0' + L.model + '\0'}}));
    props.push_back(sub(0x300B, L.exif));
    std::vector<Record> root = {{0x2005, L.raw}, sub(0x300A, props)};
    if (L.rawLast)
        std::swap(root[0], root[1]);
    if (L.rawAt540)
        root.insert(root.begin(), Record{0x0001, QByteArray(514, '\0')});
    for (const Record& r : L.rootExtra)
        root.push_back(r);
    Heap h;
    h.records = root;
    return crwFile(h, L.big);
}

// 10-bit Huffman data, padded so that the low-bits test finds only stuffed 0xFF bytes.
inline QByteArray huffman10(const RawTest::Samples& frame, unsigned width, unsigned table = 0)
{
    QByteArray coded = RawTest::toQt(RawTest::EncodeCrw(frame, width, table, false));
    return coded + QByteArray(std::max(0, 17000 - int(coded.size())), '\0');
}

} // namespace CrwTest
