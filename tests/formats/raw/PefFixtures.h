#pragma once

// Small Pentax PEF files built by hand from the format's published layout: TIFF directories in
// either byte order, the raw frame in IFD0's strips, the EXIF CFA pattern, the "AOC" maker note
// in its own byte order (value offsets counted from the file's start), and JPEG previews as
// IFD1 and IFD2.

#include "../TiffBytes.h"
#include "RawTestSupport.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace PefTest {

using TagsTest::TiffBytes;
using TagsTest::TiffEntry;

struct PefPreview {
    QByteArray jpeg;
};

struct PefLayout {
    bool big = false;     // the file's byte order
    bool noteBig = false; // the maker note's own byte order
    QByteArray make = "PENTAX Corporation";
    QByteArray model = "PENTAX TEST-1"; // empty: no Model entry (a model without built-in borders)
    int orientation = 1;             // 0: none
    unsigned width = 0;              // ImageWidth / ImageLength
    unsigned height = 0;
    unsigned bitsPerSample = 12; // 0: no entry
    unsigned compression = 1;
    unsigned rowsPerStrip = 0;  // 0: no entry
    std::vector<QByteArray> strips;
    QByteArray cfa = QByteArray("\x02\x00\x02\x00\x00\x01\x01\x02", 8); // EXIF CFAPattern (empty: none)
    bool exif = true;
    bool makerNote = true;
    QByteArray noteHead = QByteArray("AOC\0", 4);
    long long modelId = -1; // maker-note ModelID (-1: none)
    std::vector<std::uint16_t> whitePoint;
    std::vector<std::uint16_t> blackLevel;
    QByteArray huffmanTable;
    QByteArray lensType;
    std::vector<PefPreview> previews; // IFD1, IFD2, ...
    bool rawLast = false; // one strip placed after every directory, so that a cut keeps them
};

// Samples as plain 16-bit words in the given byte order.
inline QByteArray words16(const RawTest::Samples& s, bool big)
{
    QByteArray b;
    b.reserve(int(s.size() * 2));
    for (unsigned short v : s) {
        const char lo = char(v & 0xFF), hi = char(v >> 8);
        if (big) {
            b += hi;
            b += lo;
        } else {
            b += lo;
            b += hi;
        }
    }
    return b;
}

class PefBuilder {
public:
    explicit PefBuilder(const PefLayout& layout) : s(layout), t(layout.big), n(layout.noteBig) { }

    QByteArray build()
    {
        if (!s.rawLast)
            for (const QByteArray& strip : s.strips)
                stripAt.push_back(t.block(strip));
        else
            stripAt.assign(s.strips.size(), 0u);

        std::uint32_t exifAt = 0;
        if (s.exif) {
            std::vector<TiffEntry> exif = {t.rationals(0x829A, {{1, 125}}), t.rationals(0x829D, {{56, 10}}),
                                           t.shorts(0x8827, {400}), t.rationals(0x920A, {{35, 1}})};
            if (s.makerNote)
                exif.push_back(t.bytes(0x927C, 7, makerNote()));
            if (!s.cfa.isEmpty())
                exif.push_back(t.bytes(0xA302, 7, s.cfa));
            exifAt = t.dir(exif);
        }

        std::vector<std::uint32_t> previewDirs;
        for (const PefPreview& p : s.previews) {
            const std::uint32_t jpegAt = t.block(p.jpeg);
            previewDirs.push_back(
                t.dir({t.shorts(0x0103, {6}), t.longs(0x0201, {jpegAt}), t.longs(0x0202, {std::uint32_t(p.jpeg.size())})}));
        }
        for (std::size_t i = 0; i + 1 < previewDirs.size(); ++i)
            t.setNext(previewDirs[i], previewDirs[i + 1]);

        std::vector<TiffEntry> ifd0;
        if (s.width)
            ifd0.push_back(t.longs(0x0100, {s.width}));
        if (s.height)
            ifd0.push_back(t.longs(0x0101, {s.height}));
        if (s.bitsPerSample)
            ifd0.push_back(t.shorts(0x0102, {std::uint16_t(s.bitsPerSample)}));
        ifd0.push_back(t.shorts(0x0103, {std::uint16_t(s.compression)}));
        ifd0.push_back(t.ascii(0x010F, s.make));
        if (!s.model.isEmpty())
            ifd0.push_back(t.ascii(0x0110, s.model));
        int stripEntry = -1;
        if (!stripAt.empty()) {
            stripEntry = int(ifd0.size());
            ifd0.push_back(t.longsOf(0x0111, stripAt));
        }
        if (s.orientation)
            ifd0.push_back(t.shorts(0x0112, {std::uint16_t(s.orientation)}));
        if (s.rowsPerStrip)
            ifd0.push_back(t.longs(0x0116, {s.rowsPerStrip}));
        std::vector<std::uint32_t> counts;
        for (const QByteArray& strip : s.strips)
            counts.push_back(std::uint32_t(strip.size()));
        if (!counts.empty())
            ifd0.push_back(t.longsOf(0x0117, counts));
        ifd0.push_back(t.rationals(0x011A, {{300, 1}}));
        ifd0.push_back(t.rationals(0x011B, {{240, 1}}));
        ifd0.push_back(t.shorts(0x0128, {2}));
        if (exifAt)
            ifd0.push_back(t.longs(0x8769, {exifAt}));
        const std::uint32_t ifd0At = t.dir(ifd0, previewDirs.empty() ? 0 : previewDirs.front());
        t.setFirst(ifd0At);
        if (s.rawLast && s.strips.size() == 1 && stripEntry >= 0) {
            stripAt[0] = t.block(s.strips[0]);
            t.put32(t.valueField(ifd0At, stripEntry), stripAt[0]);
        }
        return t.data;
    }

    std::vector<std::uint32_t> stripAt;

private:
    struct NoteEntry {
        std::uint16_t tag, type;
        std::uint32_t count;
        QByteArray value;
    };
    NoteEntry entry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, const QByteArray& value)
    {
        return {tag, type, count, value};
    }
    QByteArray shortsOf(const std::vector<std::uint16_t>& v)
    {
        QByteArray b;
        for (std::uint16_t x : v)
            b += n.enc16(x);
        return b;
    }

    QByteArray makerNote()
    {
        std::vector<NoteEntry> entries;
        if (s.modelId >= 0)
            entries.push_back(entry(0x0005, 4, 1, n.enc32(std::uint32_t(s.modelId))));
        if (!s.lensType.isEmpty())
            entries.push_back(entry(0x003F, 1, std::uint32_t(s.lensType.size()), s.lensType));
        if (!s.blackLevel.empty())
            entries.push_back(entry(0x0200, 3, std::uint32_t(s.blackLevel.size()), shortsOf(s.blackLevel)));
        if (!s.whitePoint.empty())
            entries.push_back(entry(0x0201, 3, std::uint32_t(s.whitePoint.size()), shortsOf(s.whitePoint)));
        if (!s.huffmanTable.isEmpty())
            entries.push_back(entry(0x0220, 7, std::uint32_t(s.huffmanTable.size()), s.huffmanTable));
        // The note becomes the EXIF entry's block at the file's current end; values over four
        // bytes follow its directory, at positions counted from the file's start, as cameras
        // write them.
        const std::uint32_t noteAt = t.end();
        QByteArray note = s.noteHead + QByteArray(s.noteBig ? "MM" : "II", 2) + n.enc16(std::uint16_t(entries.size()));
        QByteArray values;
        const std::uint32_t valuesAt = noteAt + std::uint32_t(note.size()) + 12u * std::uint32_t(entries.size()) + 4u;
        for (const NoteEntry& e : entries) {
            QByteArray field = e.value;
            if (field.size() > 4) {
                field = n.enc32(valuesAt + std::uint32_t(values.size()));
                values += e.value;
                if (values.size() % 2)
                    values += '\0';
            } else {
                field += QByteArray(4 - field.size(), '\0');
            }
            note += n.enc16(e.tag) + n.enc16(e.type) + n.enc32(e.count) + field;
        }
        note += n.enc32(0);
        return note + values;
    }

    PefLayout s;
    TiffBytes t;
    TiffBytes n; // encodes in the note's order only
};

inline QByteArray buildPef(const PefLayout& layout)
{
    PefBuilder b(layout);
    return b.build();
}

} // namespace PefTest
