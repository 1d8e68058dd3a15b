#pragma once

// Small Samsung SRW files built by hand from the format's published layout: TIFF directories in
// either byte order, the raw frame in IFD0's second sub-directory (strips, or a table of row
// positions in the private tags 40976 / 40977), the Samsung maker note (an IFD whose value
// offsets count from its own start), and JPEG previews in IFD0's first sub-directory and in
// IFD1's. Also the stored form of rows kept in pairs interleaved by column.

#include "../TiffBytes.h"
#include "RawMakerEncoders.h"
#include "RawTestSupport.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace SrwTest {

using TagsTest::TiffBytes;
using TagsTest::TiffEntry;

struct SrwLayout {
    bool big = false;
    QByteArray make = "SAMSUNG";
    QByteArray model = "NX TEST-1"; // empty: no Model entry
    int orientation = 1;            // 0: none
    unsigned width = 0, height = 0; // ImageWidth / ImageLength of the raw directory
    unsigned bitsPerSample = 12;    // 0: no entry
    unsigned compression = 32769;
    unsigned rowsPerStrip = 0; // 0: no entry
    std::vector<QByteArray> strips;
    QByteArray cfa = QByteArray("\x00\x01\x01\x02", 4); // raw directory CFAPattern (null: none)
    bool rowTable = false;                 // tags 40976 / 40977 with rowOffsets
    std::vector<std::uint32_t> rowOffsets; // from the first strip's start
    long long rowTableBytes = -1;          // 40977 (-1: four per row offset)
    bool exif = true;
    bool makerNote = true;
    std::vector<std::uint32_t> wbUncorrected, wbBlack;
    int lensType = -1;
    bool unknownNoteTag = false; // 0xA005
    bool emptyNote = false;      // a note of no entries
    QByteArray preview0, preview2; // IFD0 / SubIFD0 and IFD1 / SubIFD2 JPEGs
    bool rawLast = false; // one strip placed after every directory, so that a cut keeps them
};

// Plain 16-bit samples, little-endian whatever the file's mark.
inline QByteArray littleWords(const RawTest::Samples& s)
{
    QByteArray b;
    b.reserve(int(s.size() * 2));
    for (unsigned short v : s) {
        b += char(v & 0xFF);
        b += char(v >> 8);
    }
    return b;
}

// The stored rows of a frame whose rows (from an even row on) are kept in pairs: for the rows
// M0, M1 of a pair, A = M0[0], M1[0], M0[2], M1[2], ... and B = M0[1], M1[1], M0[3], M1[3], ...
// Rows before firstPair stay as they are.
inline RawTest::Samples interleavePairs(const RawTest::Samples& m, unsigned w, unsigned h, unsigned firstPair)
{
    RawTest::Samples out = m;
    for (unsigned y = firstPair; y + 1 < h; y += 2) {
        const unsigned short* m0 = &m[std::size_t(y) * w];
        const unsigned short* m1 = m0 + w;
        unsigned short* a = &out[std::size_t(y) * w];
        unsigned short* b = a + w;
        for (unsigned q = 0; q < w; ++q) {
            const unsigned even = q & ~1u;
            a[q] = q % 2 == 0 ? m0[q] : m1[even];
            b[q] = q % 2 == 0 ? (q + 1 < w ? m0[q + 1] : 0) : m1[q];
        }
    }
    return out;
}

class SrwBuilder {
public:
    explicit SrwBuilder(const SrwLayout& layout) : s(layout), t(layout.big) { }

    QByteArray build()
    {
        if (!s.rawLast)
            for (const QByteArray& strip : s.strips)
                stripAt.push_back(t.block(strip));
        else
            stripAt.assign(s.strips.size(), 0u);
        std::uint32_t tableAt = 0;
        if (s.rowTable) {
            QByteArray table;
            for (std::uint32_t v : s.rowOffsets)
                for (int k = 0; k < 4; ++k)
                    table += char((v >> (8 * k)) & 0xFF);
            tableAt = t.block(table);
        }

        std::vector<TiffEntry> raw;
        if (s.width)
            raw.push_back(t.longs(0x0100, {s.width}));
        if (s.height)
            raw.push_back(t.longs(0x0101, {s.height}));
        if (s.bitsPerSample)
            raw.push_back(t.shorts(0x0102, {std::uint16_t(s.bitsPerSample)}));
        raw.push_back(t.shorts(0x0103, {std::uint16_t(s.compression)}));
        int stripEntry = -1;
        if (!stripAt.empty()) {
            stripEntry = int(raw.size());
            raw.push_back(t.longsOf(0x0111, stripAt));
        }
        if (s.rowsPerStrip)
            raw.push_back(t.longs(0x0116, {s.rowsPerStrip}));
        std::vector<std::uint32_t> counts;
        for (const QByteArray& strip : s.strips)
            counts.push_back(std::uint32_t(strip.size()));
        if (!counts.empty())
            raw.push_back(t.longsOf(0x0117, counts));
        if (!s.cfa.isNull()) {
            raw.push_back(t.shorts(0x828D, {2, 2}));
            raw.push_back(t.bytes(0x828E, 1, s.cfa));
        }
        if (s.rowTable) {
            raw.push_back(t.longs(40976, {tableAt}));
            raw.push_back(t.longs(40977, {std::uint32_t(s.rowTableBytes >= 0 ? s.rowTableBytes : 4 * s.rowOffsets.size())}));
        }
        const std::uint32_t rawAt = t.dir(raw);
        const std::uint32_t sub0 = s.preview0.isEmpty() ? t.dir({t.longs(0x00FE, {1})}) : previewDir(s.preview0);

        std::uint32_t exifAt = 0;
        if (s.exif) {
            std::vector<TiffEntry> exif = {t.rationals(0x829A, {{1, 250}}), t.rationals(0x829D, {{40, 10}}),
                                           t.shorts(0x8827, {200}), t.rationals(0x9205, {{4, 1}}),
                                           t.rationals(0x920A, {{30, 1}})};
            if (s.makerNote)
                exif.push_back(t.bytes(0x927C, 7, makerNote()));
            exifAt = t.dir(exif);
        }

        std::uint32_t ifd1 = 0;
        if (!s.preview2.isEmpty()) {
            const std::uint32_t sub2 = previewDir(s.preview2);
            ifd1 = t.dir({t.longs(0x00FE, {1}), t.longs(0x014A, {sub2})});
        }

        std::vector<TiffEntry> ifd0;
        ifd0.push_back(t.longs(0x00FE, {1}));
        ifd0.push_back(t.ascii(0x010F, s.make));
        if (!s.model.isEmpty())
            ifd0.push_back(t.ascii(0x0110, s.model));
        if (s.orientation)
            ifd0.push_back(t.shorts(0x0112, {std::uint16_t(s.orientation)}));
        ifd0.push_back(t.rationals(0x011A, {{350, 1}}));
        ifd0.push_back(t.rationals(0x011B, {{300, 1}}));
        ifd0.push_back(t.shorts(0x0128, {2}));
        ifd0.push_back(t.longsOf(0x014A, {sub0, rawAt}));
        if (exifAt)
            ifd0.push_back(t.longs(0x8769, {exifAt}));
        t.setFirst(t.dir(ifd0, ifd1));
        if (s.rawLast && s.strips.size() == 1 && stripEntry >= 0) {
            stripAt[0] = t.block(s.strips[0]);
            t.put32(t.valueField(rawAt, stripEntry), stripAt[0]);
        }
        return t.data;
    }

    std::vector<std::uint32_t> stripAt;

private:
    std::uint32_t previewDir(const QByteArray& jpeg)
    {
        const std::uint32_t at = t.block(jpeg);
        return t.dir({t.shorts(0x0103, {6}), t.longs(0x0201, {at}), t.longs(0x0202, {std::uint32_t(jpeg.size())})});
    }

    struct NoteEntry {
        std::uint16_t tag, type;
        std::uint32_t count;
        QByteArray value;
    };

    QByteArray longsOf(const std::vector<std::uint32_t>& v) const
    {
        QByteArray b;
        for (std::uint32_t x : v)
            b += t.enc32(x);
        return b;
    }

    // Entry count first, no header; values over four bytes follow the directory at offsets
    // counted from the note's start.
    QByteArray makerNote() const
    {
        std::vector<NoteEntry> e;
        if (!s.emptyNote) {
            e.push_back({0x0001, 7, 4, QByteArray("0100")});
            if (s.lensType >= 0)
                e.push_back({0xA003, 3, 1, t.enc16(std::uint16_t(s.lensType))});
            if (s.unknownNoteTag)
                e.push_back({0xA005, 4, 1, t.enc32(7)});
            // A key of zeros: the levels are stored as they are (readers that take the key
            // off find the same values).
            if (!s.wbUncorrected.empty() || !s.wbBlack.empty())
                e.push_back({0xA020, 4, 11, longsOf(std::vector<std::uint32_t>(11, 0u))});
            if (!s.wbUncorrected.empty())
                e.push_back({0xA021, 4, std::uint32_t(s.wbUncorrected.size()), longsOf(s.wbUncorrected)});
            if (!s.wbBlack.empty())
                e.push_back({0xA028, 4, std::uint32_t(s.wbBlack.size()), longsOf(s.wbBlack)});
        }
        QByteArray note = t.enc16(std::uint16_t(e.size()));
        QByteArray values;
        const std::uint32_t valuesAt = 2u + 12u * std::uint32_t(e.size()) + 4u;
        for (const NoteEntry& n : e) {
            QByteArray field = n.value;
            if (field.size() > 4) {
                field = t.enc32(valuesAt + std::uint32_t(values.size()));
                values += n.value;
            } else {
                field += QByteArray(4 - field.size(), '\0');
            }
            note += t.enc16(n.tag) + t.enc16(n.type) + t.enc32(n.count) + field;
        }
        note += t.enc32(0);
        return note + values;
    }

    SrwLayout s;
    TiffBytes t;
};

inline QByteArray buildSrw(const SrwLayout& layout)
{
    SrwBuilder b(layout);
    return b.build();
}

// A frame of compression 32768: the mosaic m (w x h, active rows from firstPair on kept in
// pairs) coded row by row, with the table of row positions.
inline void setRowPairs(SrwLayout& layout, const RawTest::Samples& m, unsigned w, unsigned h, unsigned firstPair)
{
    std::vector<std::size_t> starts;
    const RawTest::Bytes data = RawTest::EncodeSamsung(interleavePairs(m, w, h, firstPair), w, h, &starts);
    layout.width = w;
    layout.height = h;
    layout.compression = 32770; // what the cameras write; the table makes it the row-pair form
    layout.strips = {RawTest::toQt(data)};
    layout.rowTable = true;
    layout.rowOffsets.assign(starts.begin(), starts.end());
}

} // namespace SrwTest
