#pragma once

// Small Nikon NEF and NRW files built by hand from the format's published layout: IFD0 with the
// maker "NIKON CORPORATION", SubIFDs for previews and the sensor data (plain, packed 12-bit or
// Huffman-coded), and an EXIF maker note, either with the "Nikon" header and its own byte
// order (offsets from its embedded TIFF header) or as a bare directory (offsets from the
// file's start).

#include "../TiffBytes.h"
#include "RawMakerEncoders.h"
#include "RawTestSupport.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <vector>

namespace NefTest {

using TagsTest::TiffBytes;
using TagsTest::TiffEntry;

// A maker-note entry made in the note's own byte order.
using NoteEntry = std::function<TiffEntry(TiffBytes&)>;

struct SubImage {
    int newSubfileType = 0; // -1: no entry
    unsigned width = 0;
    unsigned height = 0;
    unsigned bitsPerSample = 12; // 0: no entry
    unsigned compression = 1;
    std::vector<QByteArray> strips; // their offsets form StripOffsets
    unsigned rowsPerStrip = 0;      // 0: no entry
    QByteArray cfa = QByteArray("\x00\x01\x01\x02", 4); // empty: none
    int orientation = 0;                                 // 0: none
    std::pair<std::uint32_t, std::uint32_t> xres{0, 0};  // 0: none
    std::pair<std::uint32_t, std::uint32_t> yres{0, 0};
    std::uint16_t resolutionType = 5; // 10: SRATIONAL, the values' bits read as signed
    bool rgbPreview = false; // 8-bit RGB strip (photometric 2, three samples)
};

struct NefLayout {
    bool big = false;
    QByteArray make = "NIKON CORPORATION";
    QByteArray model = "NIKON TEST"; // empty: none
    int orientation = 1;             // 0: none
    std::vector<SubImage> subs;
    bool exif = true;
    bool makerNote = true;
    bool nikonHeader = true;
    char noteOrder = 0; // 'I' or 'M'; 0: the file's
    std::vector<NoteEntry> note;
    std::uint32_t noteNext = 0; // the note directory's next offset (relative to its base)
};

class NefBuilder {
public:
    explicit NefBuilder(const NefLayout& layout) : s(layout), t(layout.big) { }

    QByteArray build()
    {
        std::vector<std::uint32_t> subDirs;
        for (const SubImage& sub : s.subs)
            subDirs.push_back(subDirectory(sub));

        std::uint32_t exifAt = 0;
        if (s.exif) {
            std::vector<TiffEntry> exif = {t.rationals(0x829A, {{1, 250}}), t.rationals(0x829D, {{80, 10}}),
                                           t.shorts(0x8827, {400}), t.rationals(0x920A, {{50, 1}})};
            if (s.makerNote)
                exif.push_back(makerNoteEntry());
            exifAt = t.dir(exif);
        }

        std::vector<TiffEntry> ifd0;
        ifd0.push_back(t.longs(0x00FE, {1}));
        ifd0.push_back(t.ascii(0x010F, s.make));
        if (!s.model.isEmpty())
            ifd0.push_back(t.ascii(0x0110, s.model));
        if (s.orientation)
            ifd0.push_back(t.shorts(0x0112, {std::uint16_t(s.orientation)}));
        if (!subDirs.empty())
            ifd0.push_back(t.longsOf(0x014A, subDirs, 13));
        if (exifAt)
            ifd0.push_back(t.longs(0x8769, {exifAt}));
        t.setFirst(t.dir(ifd0));
        return t.data;
    }

private:
    std::uint32_t subDirectory(const SubImage& sub)
    {
        std::vector<std::uint32_t> offsets;
        for (const QByteArray& strip : sub.strips)
            offsets.push_back(t.block(strip));
        std::vector<TiffEntry> e;
        if (sub.newSubfileType >= 0)
            e.push_back(t.longs(0x00FE, {std::uint32_t(sub.newSubfileType)}));
        e.push_back(t.longs(0x0100, {sub.width}));
        e.push_back(t.longs(0x0101, {sub.height}));
        if (sub.rgbPreview)
            e.push_back(t.shorts(0x0102, {8, 8, 8}));
        else if (sub.bitsPerSample)
            e.push_back(t.shorts(0x0102, {std::uint16_t(sub.bitsPerSample)}));
        e.push_back(t.shorts(0x0103, {std::uint16_t(sub.compression)}));
        e.push_back(t.shorts(0x0106, {std::uint16_t(sub.rgbPreview ? 2 : 32803)}));
        if (!offsets.empty())
            e.push_back(t.longsOf(0x0111, offsets));
        if (sub.orientation)
            e.push_back(t.shorts(0x0112, {std::uint16_t(sub.orientation)}));
        e.push_back(t.shorts(0x0115, {std::uint16_t(sub.rgbPreview ? 3 : 1)}));
        if (sub.rowsPerStrip)
            e.push_back(t.longs(0x0116, {sub.rowsPerStrip}));
        if (!offsets.empty()) {
            std::vector<std::uint32_t> counts;
            for (const QByteArray& strip : sub.strips)
                counts.push_back(std::uint32_t(strip.size()));
            e.push_back(t.longsOf(0x0117, counts));
        }
        if (sub.xres.second)
            e.push_back(t.rationals(0x011A, {sub.xres}, sub.resolutionType));
        if (sub.yres.second)
            e.push_back(t.rationals(0x011B, {sub.yres}, sub.resolutionType));
        if (sub.xres.second || sub.yres.second)
            e.push_back(t.shorts(0x0128, {2}));
        if (!sub.rgbPreview && !sub.cfa.isEmpty()) {
            e.push_back(t.shorts(0x828D, {2, 2}));
            e.push_back(t.bytes(0x828E, 1, sub.cfa));
        }
        return t.dir(e);
    }

    TiffEntry makerNoteEntry()
    {
        const bool big = s.noteOrder ? s.noteOrder == 'M' : s.big;
        if (s.nikonHeader) {
            // The directory right after the embedded header (readers that take the first
            // directory as at 8 find it there), the entries' blocks after it.
            TiffBytes n(big);
            const int dirSize = 2 + 12 * int(s.note.size()) + 4;
            n.data.append(QByteArray(dirSize, '\0'));
            std::vector<TiffEntry> entries;
            for (const NoteEntry& make : s.note)
                entries.push_back(make(n));
            TiffBytes scratch(big);
            const std::uint32_t at = scratch.dir(entries, s.noteNext);
            n.data.replace(8, dirSize, scratch.data.mid(int(at)));
            n.setFirst(8);
            const QByteArray note = QByteArray("Nikon\0\x02\x10\0\0", 10) + n.data;
            return t.bytes(0x927C, 7, note);
        }
        // A bare directory: offsets count from the file's start, in the file's order.
        std::vector<TiffEntry> entries;
        for (const NoteEntry& make : s.note)
            entries.push_back(make(t));
        const std::uint32_t at = t.dir(entries, s.noteNext);
        return t.raw(0x927C, 7, t.end() - at, at);
    }

    NefLayout s;
    TiffBytes t;
};

inline QByteArray buildNef(const NefLayout& layout)
{
    return NefBuilder(layout).build();
}

// ---- sensor data ----

inline QByteArray plainWords(const RawTest::Samples& s, bool big)
{
    QByteArray b;
    b.reserve(int(s.size() * 2));
    for (unsigned short v : s) {
        const char lo = char(v & 0xFF), hi = char(v >> 8);
        b.append(big ? hi : lo);
        b.append(big ? lo : hi);
    }
    return b;
}

// The rows of w x h samples in strips of rowsPerStrip rows (0: one strip), each encoded.
inline std::vector<QByteArray> strips(const RawTest::Samples& s, unsigned w, unsigned h, unsigned rowsPerStrip,
                                      const std::function<QByteArray(const RawTest::Samples&)>& encode)
{
    std::vector<QByteArray> out;
    const unsigned per = rowsPerStrip ? rowsPerStrip : h;
    for (unsigned y = 0; y < h; y += per) {
        const unsigned rows = std::min(per, h - y);
        const RawTest::Samples part(s.begin() + std::ptrdiff_t(std::size_t(y) * w),
                                    s.begin() + std::ptrdiff_t(std::size_t(y + rows) * w));
        out.push_back(encode(part));
    }
    return out;
}

inline SubImage rawImage(unsigned w, unsigned h, unsigned bits, unsigned compression, std::vector<QByteArray> data,
                         unsigned rowsPerStrip = 0)
{
    SubImage sub;
    sub.width = w;
    sub.height = h;
    sub.bitsPerSample = bits;
    sub.compression = compression;
    sub.strips = std::move(data);
    sub.rowsPerStrip = rowsPerStrip;
    return sub;
}

// A reduced-resolution RGB image of w x h, all pixels one colour.
inline SubImage rgbPreview(unsigned w, unsigned h, unsigned char r, unsigned char g, unsigned char b)
{
    SubImage sub;
    sub.newSubfileType = 1;
    sub.width = w;
    sub.height = h;
    sub.rgbPreview = true;
    QByteArray pixels;
    for (unsigned i = 0; i < w * h; ++i)
        pixels.append(char(r)).append(char(g)).append(char(b));
    sub.strips = {pixels};
    return sub;
}

// ---- maker-note entries ----

inline NoteEntry noteBytes(std::uint16_t tag, std::uint16_t type, const QByteArray& value)
{
    return [=](TiffBytes& n) { return n.bytes(tag, type, value); };
}

inline NoteEntry noteShorts(std::uint16_t tag, std::vector<std::uint16_t> v)
{
    return [=](TiffBytes& n) {
        QByteArray b;
        for (std::uint16_t x : v)
            b += n.enc16(x);
        return n.bytes(tag, 3, b, std::uint32_t(v.size()));
    };
}

inline NoteEntry noteLong(std::uint16_t tag, std::uint32_t v)
{
    return [=](TiffBytes& n) { return n.longs(tag, {v}); };
}

inline NoteEntry noteVersion(const char* digits)
{
    return noteBytes(0x0001, 7, QByteArray(digits, 4));
}

// The decode table: version bytes, four predictors and the curve in the note's order.
inline NoteEntry noteDecodeTable(std::uint16_t version, const unsigned short predictors[4],
                                 std::vector<std::uint16_t> curve = {}, std::uint16_t split = 0)
{
    const std::vector<std::uint16_t> p(predictors, predictors + 4);
    return [=](TiffBytes& n) {
        QByteArray b;
        b.append(char(version >> 8)).append(char(version & 0xFF));
        for (std::uint16_t x : p)
            b += n.enc16(x);
        b += n.enc16(std::uint16_t(curve.size()));
        for (std::uint16_t x : curve)
            b += n.enc16(x);
        if (split) {
            while (b.size() < 2 * 281)
                b += n.enc16(0);
            b += n.enc16(split);
        }
        return n.bytes(0x0096, 7, b);
    };
}

} // namespace NefTest
