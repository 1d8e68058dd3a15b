#pragma once

// Small Olympus ORF files built by hand from the format's published layout: a TIFF structure
// marked "IIRO" (or "MMOR", "IIRS", "MMSR") whose IFD0 holds the frame in strips, an EXIF
// directory with the CFA pattern and a maker note with the "OLYMP" or "OLYMPUS" header, its
// main directory and its sub-directories (equipment, image processing, raw information).

#include "../TiffBytes.h"
#include "RawMakerEncoders.h"
#include "RawTestSupport.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace OrfTest {

using TagsTest::TiffBytes;
using TagsTest::TiffEntry;

// One maker-note entry: shorts (type 3), bytes (type 7 or 1) or a sub-directory (type 13).
struct NoteEntry {
    std::uint16_t tag = 0;
    std::uint16_t type = 3;
    std::vector<std::uint16_t> shorts;
    QByteArray bytes;
    std::vector<NoteEntry> sub;

    static NoteEntry Shorts(std::uint16_t tag, std::vector<std::uint16_t> v)
    {
        NoteEntry e;
        e.tag = tag;
        e.shorts = std::move(v);
        return e;
    }
    // UNDEFINED (7) or BYTE (1).
    static NoteEntry Bytes(std::uint16_t tag, const QByteArray& b, std::uint16_t type = 7)
    {
        NoteEntry e;
        e.tag = tag;
        e.type = type;
        e.bytes = b;
        return e;
    }
    static NoteEntry Dir(std::uint16_t tag, std::vector<NoteEntry> entries)
    {
        NoteEntry e;
        e.tag = tag;
        e.type = 13;
        e.sub = std::move(entries);
        return e;
    }
};

enum class Header { None, Olymp, Olympus };

struct OrfLayout {
    QByteArray magic = "IIRO"; // "II"/"MM" byte order from its first two bytes
    QByteArray make = "OLYMPUS IMAGING CORP.";
    QByteArray model = "E-M5"; // empty: none
    int orientation = 1;       // 0: none
    unsigned width = 0, height = 0;
    unsigned bitsPerSample = 12; // 0: no entry
    unsigned photometric = 32803;
    unsigned rowsPerStrip = 0; // 0: no entry
    std::vector<QByteArray> strips;
    // StripByteCounts as stored; empty: the strips' sizes.
    std::vector<std::uint32_t> byteCounts;
    QByteArray cfa = QByteArray("\x00\x02\x00\x02\x00\x01\x01\x02", 8); // EXIF CFAPattern; empty: none
    Header header = Header::Olympus;
    char noteOrder = 0; // "OLYMPUS" note: 'I' or 'M' (0: the file's order)
    std::vector<NoteEntry> maker;
    bool resolution = true;
};

class OrfBuilder {
public:
    explicit OrfBuilder(const OrfLayout& layout) : s(layout), t(layout.magic.startsWith("MM")) { }

    QByteArray build()
    {
        std::vector<std::uint32_t> offsets, counts;
        for (const QByteArray& strip : s.strips) {
            offsets.push_back(t.block(strip));
            counts.push_back(std::uint32_t(strip.size()));
        }
        if (!s.byteCounts.empty())
            counts = s.byteCounts;

        std::vector<TiffEntry> exif = {t.rationals(0x829A, {{1, 125}}), t.rationals(0x829D, {{56, 10}}),
                                       t.shorts(0x8827, {200}), t.rationals(0x920A, {{35, 1}})};
        if (!s.cfa.isEmpty())
            exif.push_back(t.bytes(0xA302, 7, s.cfa));
        if (s.header != Header::None) {
            const std::uint32_t at = t.end();
            const QByteArray note = makerNote(at);
            t.block(note);
            exif.push_back(t.raw(0x927C, 7, std::uint32_t(note.size()), at));
        }
        std::sort(exif.begin(), exif.end(), [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
        const std::uint32_t exifAt = t.dir(exif);

        std::vector<TiffEntry> ifd0;
        ifd0.push_back(t.longs(0x00FE, {0}));
        if (s.width)
            ifd0.push_back(t.longs(0x0100, {s.width}));
        if (s.height)
            ifd0.push_back(t.longs(0x0101, {s.height}));
        if (s.bitsPerSample)
            ifd0.push_back(t.shorts(0x0102, {std::uint16_t(s.bitsPerSample)}));
        ifd0.push_back(t.shorts(0x0103, {1}));
        ifd0.push_back(t.shorts(0x0106, {std::uint16_t(s.photometric)}));
        ifd0.push_back(t.ascii(0x010F, s.make));
        if (!s.model.isEmpty())
            ifd0.push_back(t.ascii(0x0110, s.model));
        if (!offsets.empty())
            ifd0.push_back(t.longsOf(0x0111, offsets));
        if (s.orientation)
            ifd0.push_back(t.shorts(0x0112, {std::uint16_t(s.orientation)}));
        ifd0.push_back(t.shorts(0x0115, {1}));
        if (s.rowsPerStrip)
            ifd0.push_back(t.longs(0x0116, {s.rowsPerStrip}));
        if (!counts.empty())
            ifd0.push_back(t.longsOf(0x0117, counts));
        if (s.resolution) {
            ifd0.push_back(t.rationals(0x011A, {{300, 1}}));
            ifd0.push_back(t.rationals(0x011B, {{150, 1}}));
            ifd0.push_back(t.shorts(0x0128, {3}));
        }
        ifd0.push_back(t.longs(0x8769, {exifAt}));
        t.setFirst(t.dir(ifd0));
        t.data.replace(0, 4, s.magic);
        return t.data;
    }

private:
    // The note at file offset at: header, main directory, then the values and sub-directories.
    // "OLYMPUS" offsets count from the note's first byte, "OLYMP" ones from the file's.
    QByteArray makerNote(std::uint32_t at)
    {
        const bool big = s.header == Header::Olympus && s.noteOrder ? s.noteOrder == 'M' : t.big();
        TiffBytes n(big);
        n.data.clear();
        if (s.header == Header::Olympus)
            n.data = QByteArray("OLYMPUS\0", 8) + QByteArray(2, big ? 'M' : 'I') + n.enc16(3);
        else
            n.data = QByteArray("OLYMP\0\x01\x00", 8);
        const std::uint32_t base = s.header == Header::Olympus ? 0 : at;
        writeDir(n, s.maker, base);
        return n.data;
    }

    // A directory at the end of the note, its out-of-line values after it; its stored offset.
    static std::uint32_t writeDir(TiffBytes& n, const std::vector<NoteEntry>& entries, std::uint32_t base)
    {
        const std::uint32_t dirAt = n.end();
        n.data += QByteArray(int(2 + 12 * entries.size() + 4), '\0');
        n.put16(dirAt, std::uint16_t(entries.size()));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const NoteEntry& e = entries[i];
            const std::uint32_t slot = dirAt + 2 + 12 * std::uint32_t(i);
            QByteArray value;
            std::uint32_t count = 0;
            if (e.type == 3) {
                for (std::uint16_t v : e.shorts)
                    value += n.enc16(v);
                count = std::uint32_t(e.shorts.size());
            } else if (e.type == 7 || e.type == 1) {
                value = e.bytes;
                count = std::uint32_t(e.bytes.size());
            }
            QByteArray field(4, '\0');
            if (e.type == 13) {
                count = 1;
                field = n.enc32(writeDir(n, e.sub, base));
            } else if (value.size() <= 4) {
                field = value + QByteArray(4 - value.size(), '\0');
            } else {
                field = n.enc32(n.block(value) + base);
            }
            n.data.replace(int(slot), 12, n.enc16(e.tag) + n.enc16(e.type) + n.enc32(count) + field);
        }
        return dirAt + base;
    }

    OrfLayout s;
    TiffBytes t;
};

inline QByteArray buildOrf(const OrfLayout& layout)
{
    return OrfBuilder(layout).build();
}

// How a frame's samples are stored.
enum class Coding { Packed12, Packed12Words, Fillers, Olympus, Plain16 };

// The samples of a w x h frame stored as one strip, or as strips of rowsPerStrip rows.
inline std::vector<QByteArray> frameStrips(const RawTest::Samples& s, unsigned w, unsigned h, Coding coding,
                                           bool big = false, unsigned rowsPerStrip = 0)
{
    const auto encode = [&](const RawTest::Samples& part, unsigned rows) {
        switch (coding) {
        case Coding::Packed12:
            return RawTest::toQt(RawTest::PackRaw12(part));
        case Coding::Packed12Words:
            return RawTest::toQt(RawTest::PackWords12(part, true));
        case Coding::Fillers:
            return RawTest::toQt(RawTest::WithFillers(RawTest::PackRaw12R(part), 0xEE));
        case Coding::Olympus:
            return QByteArray(7, '\x55') + RawTest::toQt(RawTest::EncodeOlympus(part, w, rows));
        case Coding::Plain16:
        default: {
            QByteArray b;
            for (unsigned short v : part) {
                b.append(char(big ? v >> 8 : v & 0xFF));
                b.append(char(big ? v & 0xFF : v >> 8));
            }
            return b;
        }
        }
    };
    std::vector<QByteArray> strips;
    const unsigned per = rowsPerStrip ? rowsPerStrip : h;
    for (unsigned y = 0; y < h; y += per) {
        const unsigned rows = std::min(per, h - y);
        RawTest::Samples part(s.begin() + std::ptrdiff_t(std::size_t(y) * w),
                              s.begin() + std::ptrdiff_t(std::size_t(y + rows) * w));
        strips.push_back(encode(part, rows));
    }
    return strips;
}

// The rows of a frame in two-field order: all even rows, then all odd rows.
inline RawTest::Samples twoFields(const RawTest::Samples& s, unsigned w, unsigned h)
{
    RawTest::Samples out;
    for (unsigned start = 0; start < 2; ++start)
        for (unsigned y = start; y < h; y += 2)
            out.insert(out.end(), s.begin() + std::ptrdiff_t(std::size_t(y) * w),
                       s.begin() + std::ptrdiff_t(std::size_t(y + 1) * w));
    return out;
}

} // namespace OrfTest
