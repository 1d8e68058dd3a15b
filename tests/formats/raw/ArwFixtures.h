#pragma once

// Small Sony ARW files built by hand from the format's published layout: TIFF directories in
// either byte order, the raw frame in a SubIFD strip, the EXIF maker note (with its Minolta
// directory), the private directory of tag 0xC634 with an MRW block and an SR2 block enciphered
// here, and JPEG previews as further IFDs.

#include "../TiffBytes.h"
#include "RawTestSupport.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace ArwTest {

using TagsTest::TiffBytes;
using TagsTest::TiffEntry;

// An entry whose value bytes are given in file order (placed in the field or in a block).
struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    QByteArray value;
};

struct Preview {
    QByteArray jpeg;
    int width = 0; // 0: no ImageWidth / ImageLength entries
    int height = 0;
    int orientation = 0; // 0: none
};

struct ArwLayout {
    bool big = false;
    QByteArray make = "SONY";
    QByteArray model = "NEX-7"; // empty: no Model entry
    int orientation = 1;         // 0: none
    long long ifd0Width = -1;    // -1: none
    long long ifd0Length = -1;
    bool subIfd = true;
    unsigned width = 0; // SubIFD0 ImageWidth / ImageLength (0: none)
    unsigned height = 0;
    unsigned bitsPerSample = 12; // the SubIFD0 BitsPerSample entry (0: none)
    QByteArray raw;
    bool stripOffsets = true;
    long long stripByteCounts = -1; // -1: the raw size
    QByteArray cfa;                 // SubIFD0 CFAPattern codes (empty: none)
    std::vector<std::uint16_t> sonyCurve;
    bool exif = true;
    bool makerNote = true;
    bool makerHeader = true;
    std::vector<Entry> maker;
    // The Minolta directory of maker-note entry 0xB028 (none when empty), and the big-endian
    // A100 white balance at its 0x0020 entry's data + 150 (none when empty).
    std::vector<Entry> minolta;
    std::vector<std::uint16_t> a100;
    bool privateDir = false;
    std::vector<Entry> priv;
    QByteArray mrw;                  // the MRW block (none when empty)
    std::vector<std::uint16_t> sr2; // WB_RGGBLevels of an SR2 block (none when empty)
    std::uint32_t sr2Key = 0x1234567u;
    std::vector<Preview> previews;
};

// The published SR2 cipher, written here on its own: a pad of 127 words seeded from the key,
// each data word XORed in big-endian byte order with the next pad word.
inline void sr2Cipher(QByteArray& data, std::uint32_t key)
{
    std::uint32_t pad[128] = {};
    for (int p = 0; p < 4; ++p) {
        key = key * 48828125u + 1u;
        pad[p] = key;
    }
    pad[3] = (pad[3] << 1) | ((pad[0] ^ pad[2]) >> 31);
    for (int p = 4; p < 127; ++p)
        pad[p] = ((pad[p - 4] ^ pad[p - 2]) << 1) | ((pad[p - 3] ^ pad[p - 1]) >> 31);
    std::uint32_t p = 127;
    for (int i = 0; i + 4 <= data.size(); i += 4) {
        ++p;
        pad[(p - 1) & 127] = pad[p & 127] ^ pad[(p + 64) & 127];
        const std::uint32_t v = pad[(p - 1) & 127];
        for (int k = 0; k < 4; ++k)
            data[i + k] = char(static_cast<unsigned char>(data[i + k]) ^ static_cast<unsigned char>(v >> (24 - 8 * k)));
    }
}

inline QByteArray u16be(std::uint16_t v)
{
    return QByteArray(1, char(v >> 8)) + QByteArray(1, char(v & 0xFF));
}

inline QByteArray u16le(std::uint16_t v)
{
    return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8));
}

inline QByteArray u32of(std::uint32_t v, bool big)
{
    QByteArray b(4, '\0');
    for (int k = 0; k < 4; ++k)
        b[big ? 3 - k : k] = char((v >> (8 * k)) & 0xFF);
    return b;
}

// An MRW information block: signature, order byte, total, then the blocks as given.
inline QByteArray mrwBlock(char order, const QByteArray& blocks, long long total = -1)
{
    const bool big = order != 'I';
    return QByteArray("\0MR", 3) + QByteArray(1, order) + u32of(std::uint32_t(total < 0 ? blocks.size() : total), big) +
        blocks;
}

inline QByteArray mrwSub(const char id[4], const QByteArray& data, bool big, long long length = -1)
{
    return QByteArray(id, 4) + u32of(std::uint32_t(length < 0 ? data.size() : length), big) + data;
}

// PRD data: firmware, sensor height and width, image height and width, raw depth, bit depth,
// storage method, one unused byte, Bayer pattern (plus padding up to length).
inline QByteArray prdData(bool big, std::uint16_t sh, std::uint16_t sw, unsigned char bitDepth, unsigned char storage,
                          unsigned char bayer, int length = 24)
{
    auto w = [&](std::uint16_t v) { return big ? u16be(v) : u16le(v); };
    QByteArray d = QByteArray("21810002", 8) + w(sh) + w(sw) + w(sh) + w(sw);
    d += char(12);
    d += char(bitDepth);
    d += char(storage);
    d += char(0);
    d += char(bayer);
    d.resize(length);
    return d;
}

inline QByteArray wbgData(bool big, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d, int length = 16)
{
    auto w = [&](std::uint16_t v) { return big ? u16be(v) : u16le(v); };
    QByteArray data = QByteArray("\x01\x02\x03\x04", 4) + w(a) + w(b) + w(c) + w(d);
    data.resize(length);
    return data;
}

class ArwBuilder {
public:
    explicit ArwBuilder(const ArwLayout& layout) : s(layout), t(layout.big) { }

    TiffEntry entry(const Entry& e) { return t.bytes(e.tag, e.type, e.value, e.count); }
    QByteArray enc16s(const std::vector<std::uint16_t>& v)
    {
        QByteArray b;
        for (std::uint16_t x : v)
            b += t.enc16(x);
        return b;
    }

    QByteArray build()
    {
        // The raw frame first, right after the header.
        const std::uint32_t rawAt = s.raw.isEmpty() ? 0 : t.block(s.raw);
        rawOffset = rawAt;

        std::uint32_t exifAt = 0;
        if (s.exif) {
            std::vector<TiffEntry> exif = {t.rationals(0x829A, {{1, 125}}), t.rationals(0x829D, {{56, 10}}),
                                           t.shorts(0x8827, {400}), t.rationals(0x920A, {{35, 1}})};
            if (s.makerNote)
                exif.push_back(t.bytes(0x927C, 7, makerNote()));
            exifAt = t.dir(exif);
        }

        std::uint32_t privAt = 0;
        if (s.privateDir)
            privAt = privateDirectory();

        std::uint32_t subAt = 0;
        if (s.subIfd) {
            std::vector<TiffEntry> sub;
            if (s.width)
                sub.push_back(t.longs(0x0100, {s.width}));
            if (s.height)
                sub.push_back(t.longs(0x0101, {s.height}));
            if (s.bitsPerSample)
                sub.push_back(t.shorts(0x0102, {std::uint16_t(s.bitsPerSample)}));
            sub.push_back(t.shorts(0x0103, {32767}));
            if (s.stripOffsets)
                sub.push_back(t.longs(0x0111, {rawAt}));
            sub.push_back(
                t.longs(0x0117, {std::uint32_t(s.stripByteCounts < 0 ? s.raw.size() : s.stripByteCounts)}));
            if (!s.sonyCurve.empty())
                sub.push_back(t.bytes(0x7010, 3, enc16s(s.sonyCurve), std::uint32_t(s.sonyCurve.size())));
            if (!s.cfa.isEmpty()) {
                sub.push_back(t.shorts(0x828D, {2, 2}));
                sub.push_back(t.bytes(0x828E, 1, s.cfa));
            }
            subAt = t.dir(sub);
        }

        std::vector<std::uint32_t> previewDirs;
        for (const Preview& p : s.previews) {
            const std::uint32_t jpegAt = t.block(p.jpeg);
            std::vector<TiffEntry> e;
            e.push_back(t.longs(0x00FE, {1}));
            if (p.width) {
                e.push_back(t.longs(0x0100, {std::uint32_t(p.width)}));
                e.push_back(t.longs(0x0101, {std::uint32_t(p.height)}));
            }
            e.push_back(t.shorts(0x0103, {6}));
            if (p.orientation)
                e.push_back(t.shorts(0x0112, {std::uint16_t(p.orientation)}));
            e.push_back(t.longs(0x0201, {jpegAt}));
            e.push_back(t.longs(0x0202, {std::uint32_t(p.jpeg.size())}));
            previewDirs.push_back(t.dir(e));
        }
        for (std::size_t i = 0; i + 1 < previewDirs.size(); ++i)
            t.setNext(previewDirs[i], previewDirs[i + 1]);

        std::vector<TiffEntry> ifd0;
        if (s.ifd0Width >= 0)
            ifd0.push_back(t.longs(0x0100, {std::uint32_t(s.ifd0Width)}));
        if (s.ifd0Length >= 0)
            ifd0.push_back(t.longs(0x0101, {std::uint32_t(s.ifd0Length)}));
        ifd0.push_back(t.ascii(0x010F, s.make));
        if (!s.model.isEmpty())
            ifd0.push_back(t.ascii(0x0110, s.model));
        if (s.orientation)
            ifd0.push_back(t.shorts(0x0112, {std::uint16_t(s.orientation)}));
        ifd0.push_back(t.rationals(0x011A, {{300, 1}}));
        ifd0.push_back(t.rationals(0x011B, {{240, 1}}));
        ifd0.push_back(t.shorts(0x0128, {3}));
        if (subAt)
            ifd0.push_back(t.longs(0x014A, {subAt}));
        if (exifAt)
            ifd0.push_back(t.longs(0x8769, {exifAt}));
        if (privAt)
            ifd0.push_back({0xC634, 1, 4, t.enc32(privAt)});
        const std::uint32_t ifd0At = t.dir(ifd0, previewDirs.empty() ? 0 : previewDirs.front());
        t.setFirst(ifd0At);
        return t.data;
    }

    std::uint32_t rawOffset = 0;

private:
    QByteArray makerNote()
    {
        // The maker note's entries hold absolute positions: their blocks are placed first.
        std::vector<TiffEntry> entries;
        for (const Entry& e : s.maker)
            entries.push_back(entry(e));
        if (!s.minolta.empty()) {
            std::vector<TiffEntry> m;
            for (const Entry& e : s.minolta) {
                if (e.tag == 0x0020 && !s.a100.empty()) {
                    QByteArray block(150, '\0');
                    for (std::uint16_t v : s.a100)
                        block += u16be(v);
                    block += QByteArray(8, '\0');
                    m.push_back({e.tag, 7, std::uint32_t(block.size()), t.enc32(t.block(block))});
                } else {
                    m.push_back(entry(e));
                }
            }
            entries.push_back(t.raw(0xB028, 4, 1, t.dir(m)));
        }
        // The note's own bytes become the EXIF entry's value block; its entries point at blocks
        // placed before it.
        QByteArray note;
        if (s.makerHeader)
            note += QByteArray("SONY DSC \0\0\0", 12);
        note += t.enc16(std::uint16_t(entries.size()));
        for (const TiffEntry& e : entries)
            note += t.enc16(e.tag) + t.enc16(e.type) + t.enc32(e.count) + e.field;
        note += t.enc32(0);
        return note;
    }

    std::uint32_t privateDirectory()
    {
        std::vector<TiffEntry> e;
        for (const Entry& x : s.priv)
            e.push_back(entry(x));
        if (!s.mrw.isEmpty())
            e.push_back(t.raw(0x7250, 4, 1, t.block(s.mrw)));
        if (!s.sr2.empty()) {
            // A little-endian directory whose offsets are file positions.
            const std::uint32_t at = t.end();
            // One entry (tag, type 3, count 4, the offset of its eight bytes), no next directory.
            QByteArray block = u16le(1) + u16le(0x7313) + u16le(3) + u32of(4, false) + u32of(at + 2 + 12 + 4, false) +
                u32of(0, false);
            for (std::uint16_t v : s.sr2)
                block += u16le(v);
            sr2Cipher(block, s.sr2Key);
            t.block(block);
            e.push_back(t.raw(0x7200, 4, 1, at));
            e.push_back(t.raw(0x7201, 4, 1, std::uint32_t(block.size())));
            e.push_back(t.raw(0x7221, 4, 1, s.sr2Key));
        }
        return t.dir(e);
    }

    ArwLayout s;
    TiffBytes t;
};

inline QByteArray buildArw(const ArwLayout& layout)
{
    ArwBuilder b(layout);
    return b.build();
}

// Sony 8-bit rows with the identity curve: blocks of 16 samples at every second column whose
// spread stays under 128, so each sample is coded exactly.
inline QByteArray encodeSony8(const RawTest::Samples& s, unsigned width, unsigned height)
{
    RawTest::LsbWriter w;
    for (unsigned row = 0; row < height; ++row) {
        const unsigned short* r = &s[std::size_t(row) * width];
        for (int col = 0; col < int(width) - 30; col += (col & 1) ? 31 : 1) {
            int mx = 0, mn = 0;
            for (int i = 1; i < 16; ++i) {
                if (r[col + 2 * i] > r[col + 2 * mx])
                    mx = i;
                if (r[col + 2 * i] < r[col + 2 * mn])
                    mn = i;
            }
            if (mx == mn)
                mx = mn == 0 ? 1 : 0;
            w.Put(r[col + 2 * mx], 11);
            w.Put(r[col + 2 * mn], 11);
            w.Put(unsigned(mx), 4);
            w.Put(unsigned(mn), 4);
            for (int i = 0; i < 16; ++i)
                if (i != mx && i != mn)
                    w.Put(unsigned(r[col + 2 * i] - r[col + 2 * mn]), 7);
        }
    }
    w.Flush();
    return RawTest::toQt(w.out);
}

} // namespace ArwTest
