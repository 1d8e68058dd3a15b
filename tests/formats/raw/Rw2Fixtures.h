#pragma once

// Small Panasonic RW2 files built by hand from the format's published layout: a TIFF-like
// header with 85 in place of 42, IFD0 with the Panasonic sensor tags and the strips, an EXIF
// directory, and the embedded JPEG as tag 46. Also an encoder of the Panasonic compressed rows.

#include "../TiffBytes.h"
#include "RawTestSupport.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace Rw2Test {

using TagsTest::TiffBytes;
using TagsTest::TiffEntry;

struct Rw2Layout {
    bool big = false;
    QByteArray make = "Panasonic";
    QByteArray model = "DMC-TEST1"; // empty: none (a model without built-in borders)
    int orientation = 1;            // 0: none
    unsigned sensorWidth = 0, sensorHeight = 0;
    long long leftBorder = -1, topBorder = -1; // -1: no tag
    long long imageWidth = -1, imageHeight = -1;
    std::vector<int> black = {};            // BlackLevelRed, Green, Blue (any of them may be left out as -1)
    std::vector<int> wb = {};               // WBRedLevel, Green, Blue
    long long bitsPerSample = 12;           // -1: no tag
    long long filters = 2;                  // -1: no tag
    long long compression = 34316;          // -1: no tag
    long long compressionParam = -1;        // -1: no tag
    unsigned rowsPerStrip = 0;              // 0: no tag
    std::vector<QByteArray> strips;
    bool stripOffsetsMinusOne = false;      // StripOffsets -1 and RawDataOffset the strip
    QByteArray jpeg;                        // tag 46 (none when empty)
};

// 16-bit words in the given order.
inline QByteArray words16(const RawTest::Samples& s, bool big)
{
    QByteArray b;
    for (unsigned short v : s) {
        const char lo = char(v & 0xFF), hi = char(v >> 8);
        b += big ? hi : lo;
        b += big ? lo : hi;
    }
    return b;
}

class Rw2Builder {
public:
    explicit Rw2Builder(const Rw2Layout& layout) : s(layout), t(layout.big) { }

    QByteArray build()
    {
        t.put16(2, 85);
        for (const QByteArray& strip : s.strips)
            stripAt.push_back(t.block(strip));
        const std::uint32_t exifAt = t.dir({t.rationals(0x829A, {{1, 60}}), t.rationals(0x829D, {{40, 10}}),
                                            t.rationals(0x920A, {{25, 1}})});
        std::vector<TiffEntry> e;
        // A value past 16 bits goes in a LONG, as a forged file may store it.
        auto add16 = [&](std::uint16_t tag, long long v) {
            if (v > 0xFFFF)
                e.push_back(t.longs(tag, {std::uint32_t(v)}));
            else if (v >= 0)
                e.push_back(t.shorts(tag, {std::uint16_t(v)}));
        };
        add16(2, s.sensorWidth);
        add16(3, s.sensorHeight);
        add16(4, s.topBorder);
        add16(5, s.leftBorder);
        add16(6, s.imageHeight);
        add16(7, s.imageWidth);
        add16(9, s.filters);
        add16(10, s.bitsPerSample);
        add16(11, s.compression);
        for (std::size_t i = 0; i < s.black.size(); ++i)
            add16(std::uint16_t(28 + i), s.black[i]);
        for (std::size_t i = 0; i < s.wb.size(); ++i)
            add16(std::uint16_t(36 + i), s.wb[i]);
        add16(45, s.compressionParam);
        if (!s.jpeg.isEmpty())
            e.push_back(t.bytes(46, 7, s.jpeg));
        e.push_back(t.ascii(271, s.make));
        if (!s.model.isEmpty())
            e.push_back(t.ascii(272, s.model));
        if (!stripAt.empty()) {
            if (s.stripOffsetsMinusOne)
                e.push_back(t.longs(273, {0xFFFFFFFFu}));
            else
                e.push_back(t.longsOf(273, stripAt));
        }
        if (s.orientation)
            e.push_back(t.shorts(274, {std::uint16_t(s.orientation)}));
        if (s.rowsPerStrip)
            e.push_back(t.longs(278, {s.rowsPerStrip}));
        if (s.stripOffsetsMinusOne && !stripAt.empty())
            e.push_back(t.longsOf(280, stripAt));
        e.push_back(t.longs(34665, {exifAt}));
        t.setFirst(t.dir(e));
        return t.data;
    }

    std::vector<std::uint32_t> stripAt;

private:
    Rw2Layout s;
    TiffBytes t;
};

inline QByteArray buildRw2(const Rw2Layout& layout)
{
    Rw2Builder b(layout);
    return b.build();
}

// Panasonic compressed rows (width a multiple of 14, samples of at least 128 whose neighbours
// of the same parity differ by less than 128): each block of 14 samples fills exactly one
// 16-byte chunk of a 16,384-byte block read backwards from bit 131072, with shift 0; the first
// sample of each parity coded as 8 + 4 bits, the others as 8-bit steps. With split, each
// block's bytes from split on come first in the file.
inline QByteArray encodePanasonic(const RawTest::Samples& s, unsigned width, unsigned split)
{
    constexpr unsigned kBlock = 0x4000;
    QByteArray out;
    std::vector<unsigned char> buf(kBlock + 1, 0);
    unsigned pos = 0;
    auto flush = [&] {
        out += QByteArray(reinterpret_cast<const char*>(buf.data()) + split, int(kBlock - split));
        out += QByteArray(reinterpret_cast<const char*>(buf.data()), int(split));
        std::fill(buf.begin(), buf.end(), 0);
    };
    auto put = [&](unsigned v, unsigned k) {
        if (pos == 0)
            pos = 0x20000;
        pos -= k;
        const unsigned byte = (pos >> 3) ^ 0x3FF0u;
        const unsigned w = v << (pos & 7u);
        buf[byte] |= static_cast<unsigned char>(w);
        buf[byte + 1] |= static_cast<unsigned char>(w >> 8);
        if (pos == 0)
            flush();
    };
    const std::size_t rows = s.size() / width;
    for (std::size_t r = 0; r < rows; ++r) {
        int last[2] = {0, 0};
        for (unsigned col = 0; col < width; ++col) {
            const unsigned i = col % 14;
            const unsigned p = i & 1;
            const unsigned v = s[r * width + col];
            if (i % 3 == 2)
                put(0, 2);
            if (i < 2) {
                put(v >> 4, 8);
                put(v & 15u, 4);
            } else {
                put(unsigned(int(v) - last[p] + 128), 8);
            }
            last[p] = int(v);
        }
    }
    if (pos != 0)
        flush();
    return out;
}

} // namespace Rw2Test
