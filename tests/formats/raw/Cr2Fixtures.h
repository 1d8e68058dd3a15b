#pragma once

// Small Canon CR2 files built by hand from the format's published layout: a little-endian TIFF
// header with "CR" 2 0 at offset 8, four directories (IFD0 a JPEG preview, IFD1 a JPEG
// thumbnail, IFD2 an uncompressed RGB image, IFD3 the raw strip), the EXIF directory with the
// Canon maker note, and the raw strip as a lossless JPEG made by the test encoder.

#include "../TiffBytes.h"
#include "RawMakerEncoders.h"
#include "RawTestSupport.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace Cr2Test {

using TagsTest::TiffBytes;
using TagsTest::TiffEntry;

// A maker-note entry given by its value bytes in file order (placed in the field or a block).
struct MakerEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    QByteArray value;
};

inline QByteArray le16s(const std::vector<std::uint16_t>& v, bool big = false)
{
    QByteArray b;
    for (std::uint16_t x : v) {
        const char lo = char(x & 0xFF), hi = char(x >> 8);
        b += big ? hi : lo;
        b += big ? lo : hi;
    }
    return b;
}

inline QByteArray le32s(const std::vector<std::uint32_t>& v, bool big = false)
{
    QByteArray b;
    for (std::uint32_t x : v)
        for (int k = 0; k < 4; ++k)
            b += char(big ? (x >> (24 - 8 * k)) & 0xFF : (x >> (8 * k)) & 0xFF);
    return b;
}

// SHORT array of n elements with the given values at their indices.
inline MakerEntry shortRecord(std::uint16_t tag, unsigned n, const std::vector<std::pair<unsigned, std::uint16_t>>& set,
                              bool big = false)
{
    std::vector<std::uint16_t> v(n, 0);
    for (const auto& [i, x] : set)
        v[i] = x;
    return {tag, 3, n, le16s(v, big)};
}

// The lossless JPEG header of the raw strip, segment by segment (all big-endian).
struct StripHeader {
    unsigned precision = 14;
    unsigned lines = 0;
    unsigned samplesField = 0; // samples per line as stored (doubled for precision 15)
    unsigned components = 2;   // Nf
    unsigned sampling = 0x11;  // first component's H x 16 + V
    unsigned predictor = 1;
    unsigned pointTransform = 0;
    std::vector<QByteArray> dhtBodies; // one DHT segment each, in order
    QByteArray before;                 // whole segments placed after SOI (e.g. an APPn)
    int sofLength = -1;                // forced SOF3 length field
};

inline QByteArray segment(std::uint16_t marker, const QByteArray& body, int forcedLength = -1)
{
    const unsigned L = forcedLength >= 0 ? unsigned(forcedLength) : unsigned(body.size() + 2);
    QByteArray s;
    s += char(marker >> 8);
    s += char(marker & 0xFF);
    s += char((L >> 8) & 0xFF);
    s += char(L & 0xFF);
    return s + body;
}

inline QByteArray stripHeader(const StripHeader& h)
{
    QByteArray out("\xFF\xD8", 2);
    out += h.before;
    for (const QByteArray& d : h.dhtBodies)
        out += segment(0xFFC4, d);
    QByteArray sof;
    sof += char(h.precision);
    sof += char(h.lines >> 8);
    sof += char(h.lines & 0xFF);
    sof += char(h.samplesField >> 8);
    sof += char(h.samplesField & 0xFF);
    sof += char(h.components);
    for (unsigned c = 0; c < h.components; ++c) {
        sof += char(c + 1);
        sof += char(c == 0 ? h.sampling : 0x11);
        sof += char(0);
    }
    out += segment(0xFFC3, sof, h.sofLength);
    QByteArray sos;
    sos += char(h.components);
    for (unsigned c = 0; c < h.components; ++c) {
        sos += char(c + 1);
        sos += char(c == 0 ? 0x00 : 0x10);
    }
    sos += char(h.predictor);
    sos += char(0);
    sos += char(h.pointTransform & 0x0F);
    out += segment(0xFFDA, sos);
    return out;
}

struct Cr2Layout {
    bool big = false; // byte order of the whole file (CR2 files are "II"; "MM" reaches the reader only)
    QByteArray make = "Canon";
    QByteArray model = "Canon EOS Test";
    unsigned orientation = 1;
    unsigned resolutionUnit = 2;
    // Maker note entries in directory order.
    std::vector<MakerEntry> maker;
    // IFD0 JPEG preview and its size; IFD1 JPEG thumbnail (JPEGInterchangeFormat) and size.
    QByteArray preview;
    unsigned previewW = 0, previewH = 0;
    QByteArray thumbnail;
    // IFD2 uncompressed RGB image.
    unsigned ifd2W = 4, ifd2H = 4;
    // IFD3: compression, strip (header + entropy-coded data), slices (count, width, last).
    unsigned compression = 6;
    QByteArray strip;
    std::vector<std::uint16_t> slices;
    bool withIfd3 = true;
    bool withExif = true;
};

inline QByteArray buildCr2(const Cr2Layout& L)
{
    TiffBytes t(L.big);
    // CR2 signature and the (unused) raw IFD offset.
    t.block(QByteArray("CR\x02\x00", 4) + QByteArray(4, '\0'));

    // Blocks first: preview, thumbnail, IFD2 pixels; the strip goes last, so that cutting
    // the file cuts the strip.
    const std::uint32_t previewAt = L.preview.isEmpty() ? 0 : t.block(L.preview);
    const std::uint32_t thumbAt = L.thumbnail.isEmpty() ? 0 : t.block(L.thumbnail);
    const std::uint32_t ifd2At = t.block(QByteArray(int(L.ifd2W * L.ifd2H * 3), '\x40'));

    // Maker note directory.
    std::vector<TiffEntry> makerEntries;
    for (const MakerEntry& e : L.maker)
        makerEntries.push_back(t.bytes(e.tag, e.type, e.value, e.count));
    const std::uint32_t makerAt = t.dir(makerEntries);
    const std::uint32_t makerLength = t.end() - makerAt;

    std::uint32_t exifAt = 0;
    if (L.withExif) {
        std::vector<TiffEntry> exif = {
            t.rationals(0x829A, {{1, 125}}),
            t.rationals(0x829D, {{56, 10}}),
            t.shorts(0x8827, {400}),
            t.rationals(0x9202, {{50, 10}}),
            t.rationals(0x9205, {{40, 10}}),
            t.rationals(0x920A, {{500, 10}}),
            t.raw(0x927C, 7, makerLength, makerAt),
        };
        exifAt = t.dir(exif);
    }

    const std::uint32_t thumbDir = [&] {
        std::vector<TiffEntry> e = {t.longs(0x0201, {thumbAt}), t.longs(0x0202, {std::uint32_t(L.thumbnail.size())})};
        return t.dir(e);
    }();
    const std::uint32_t ifd2 = [&] {
        std::vector<TiffEntry> e = {t.shorts(0x0100, {std::uint16_t(L.ifd2W)}),
                                    t.shorts(0x0101, {std::uint16_t(L.ifd2H)}),
                                    t.shorts(0x0102, {8, 8, 8}),
                                    t.shorts(0x0103, {1}),
                                    t.shorts(0x0106, {2}),
                                    t.longs(0x0111, {ifd2At}),
                                    t.shorts(0x0115, {3}),
                                    t.shorts(0x0116, {std::uint16_t(L.ifd2H)}),
                                    t.longs(0x0117, {L.ifd2W * L.ifd2H * 3})};
        return t.dir(e);
    }();
    std::uint32_t ifd3 = 0;
    if (L.withIfd3) {
        std::vector<TiffEntry> e = {t.shorts(0x0103, {std::uint16_t(L.compression)}), t.longs(0x0111, {0}),
                                    t.longs(0x0117, {std::uint32_t(L.strip.size())})};
        if (!L.slices.empty()) {
            QByteArray b;
            for (std::uint16_t v : L.slices)
                b += t.enc16(v);
            e.push_back(t.bytes(0xC640, 3, b, std::uint32_t(L.slices.size())));
        }
        ifd3 = t.dir(e);
    }
    std::vector<TiffEntry> e0 = {t.shorts(0x0100, {std::uint16_t(L.previewW)}),
                                 t.shorts(0x0101, {std::uint16_t(L.previewH)}),
                                 t.shorts(0x0102, {8, 8, 8}),
                                 t.shorts(0x0103, {6}),
                                 t.ascii(0x010F, L.make),
                                 t.ascii(0x0110, L.model),
                                 t.longs(0x0111, {previewAt}),
                                 t.shorts(0x0112, {std::uint16_t(L.orientation)}),
                                 t.longs(0x0117, {std::uint32_t(L.preview.size())}),
                                 t.rationals(0x011A, {{300, 1}}),
                                 t.rationals(0x011B, {{300, 1}}),
                                 t.shorts(0x0128, {std::uint16_t(L.resolutionUnit)})};
    if (L.withExif)
        e0.push_back(t.longs(0x8769, {exifAt}));
    const std::uint32_t ifd0 = t.dir(e0);
    t.setFirst(ifd0);
    t.setNext(ifd0, thumbDir);
    t.setNext(thumbDir, ifd2);
    if (ifd3)
        t.setNext(ifd2, ifd3);
    const std::uint32_t stripAt = t.block(L.strip);
    if (ifd3)
        t.put32(t.valueField(ifd3, 1), stripAt);
    return t.data;
}

// The frame (height rows of width samples) in the order the strip holds it: every row of
// slice 0, then every row of slice 1 ...
inline RawTest::Samples sliceOrder(const RawTest::Samples& frame, unsigned width, unsigned height,
                                   const std::vector<unsigned>& sliceWidths)
{
    RawTest::Samples out;
    out.reserve(frame.size());
    unsigned c0 = 0;
    for (unsigned n : sliceWidths) {
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < n; ++x)
                out.push_back(frame[std::size_t(y) * width + c0 + x]);
        c0 += n;
    }
    return out;
}

// A mosaic strip: header and data of the frame cut into the slices, two samples per JPEG
// group (lines of width / 2 groups).
inline QByteArray mosaicStrip(const RawTest::Samples& frame, unsigned width, unsigned height,
                              const std::vector<unsigned>& sliceWidths, unsigned precision = 14,
                              unsigned pointTransform = 0, unsigned seed = 7)
{
    const RawTest::Samples stream = sliceOrder(frame, width, height, sliceWidths);
    const RawTest::Cr2Data coded =
        RawTest::EncodeCr2(stream, width / 2, height, 2, 0, 1u << (precision - pointTransform - 1), seed);
    StripHeader h;
    h.precision = precision;
    h.lines = height;
    h.samplesField = width / 2;
    h.components = 2;
    h.pointTransform = pointTransform;
    // The second table's class-and-id byte names table 1, as JPEG readers that go by the id
    // expect (the encoder writes 0 for both).
    QByteArray dht = RawTest::toQt(coded.dht);
    int first = 0;
    for (int k = 1; k <= 16; ++k)
        first += static_cast<unsigned char>(dht[k]);
    if (dht.size() > 17 + first)
        dht[17 + first] = '\x01';
    h.dhtBodies = {dht};
    return stripHeader(h) + RawTest::toQt(coded.stream);
}

// The maker-note records of a frame: model id, sensor frame and borders (right and bottom
// given as margins), masked area.
inline std::vector<MakerEntry> sensorRecords(std::uint32_t modelId, unsigned width, unsigned height, int left, int top,
                                             unsigned marginRight, unsigned marginBottom,
                                             std::vector<std::uint16_t> blackMask = {0, 0, 0, 0})
{
    std::vector<MakerEntry> m;
    m.push_back({0x0010, 4, 1, le32s({modelId})});
    m.push_back(shortRecord(0x00E0, 17,
                            {{0, 34},
                             {1, std::uint16_t(width)},
                             {2, std::uint16_t(height)},
                             {5, std::uint16_t(left)},
                             {6, std::uint16_t(top)},
                             {7, std::uint16_t(width - marginRight - 1)},
                             {8, std::uint16_t(height - marginBottom - 1)},
                             {9, blackMask[0]},
                             {10, blackMask[1]},
                             {11, blackMask[2]},
                             {12, blackMask[3]}}));
    return m;
}

} // namespace Cr2Test
