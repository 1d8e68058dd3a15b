#pragma once

// Small Kodak KDC files built by hand from the format's published layout: IFD0 with the Kodak
// private directory (tag 0xFE00) and a JPEG preview, SubIFDs whose full-resolution one holds
// 12-bit big-endian packed strips, and an EXIF maker note with a camera-information directory.

#include "../TiffBytes.h"
#include "RawMakerEncoders.h"
#include "RawTestSupport.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace KdcTest {

using TagsTest::TiffBytes;
using TagsTest::TiffEntry;

struct SubImage {
    int newSubfileType = 0; // -1: no entry
    unsigned width = 0;     // 0: no entry
    unsigned height = 0;
    unsigned bitsPerSample = 12; // 0: no entry
    // The packed strips, stored in this order; their offsets form StripOffsets.
    std::vector<QByteArray> strips;
    bool stripOffsets = true;
    unsigned rowsPerStrip = 0; // 0: no entry
    QByteArray cfa;            // CFAPattern codes (Kodak tag 0xFD09 in the SubIFD); empty: none
    // A Kodak ImageOffset entry (0xFD04) of this many longs whose value 16 points at the
    // given data less 64; 0: none.
    int imageOffsetValues = 0;
    QByteArray imageOffsetData;
};

struct KdcLayout {
    bool big = false;
    QByteArray make = "EASTMAN KODAK COMPANY";
    QByteArray model = "KODAK P712 ZOOM DIGITAL CAMERA"; // empty: none
    int orientation = 1;                                 // 0: none
    std::vector<std::uint16_t> wbLevels;                 // WB_RGBLevels (0xFA12); empty: none
    unsigned sensorWidth = 0;                            // 0xFA13 / 0xFA14; 0: none
    unsigned sensorHeight = 0;
    bool privateIfd = true;
    // Further private-directory entries of 16-bit values.
    std::vector<std::pair<std::uint16_t, std::vector<std::uint16_t>>> kodakShorts;
    std::vector<SubImage> subs;
    QByteArray preview; // IFD0 JPEG (0x201 / 0x202); empty: none
    bool exif = true;
    bool makerNote = true;
    char makerOrder = 0; // 'I' or 'M': the note starts with that byte-order mark
    // Maker note entries: 0xFF00 points at the camera information; the others are shorts.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> maker;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> cameraInfo; // empty: no 0xFF00 entry
};

class KdcBuilder {
public:
    explicit KdcBuilder(const KdcLayout& layout) : s(layout), t(layout.big) { }

    QByteArray build()
    {
        std::vector<std::uint32_t> subDirs;
        for (const SubImage& sub : s.subs) {
            std::vector<std::uint32_t> offsets;
            for (const QByteArray& strip : sub.strips)
                offsets.push_back(t.block(strip));
            std::uint32_t imageOffsetAt = 0;
            if (sub.imageOffsetValues)
                imageOffsetAt = t.block(sub.imageOffsetData);
            std::vector<TiffEntry> e;
            if (sub.newSubfileType >= 0)
                e.push_back(t.longs(0x00FE, {std::uint32_t(sub.newSubfileType)}));
            if (sub.width)
                e.push_back(t.longs(0x0100, {sub.width}));
            if (sub.height)
                e.push_back(t.longs(0x0101, {sub.height}));
            if (sub.bitsPerSample)
                e.push_back(t.shorts(0x0102, {std::uint16_t(sub.bitsPerSample)}));
            e.push_back(t.shorts(0x0103, {1}));
            if (sub.stripOffsets && !offsets.empty())
                e.push_back(t.longsOf(0x0111, offsets));
            if (sub.rowsPerStrip)
                e.push_back(t.longs(0x0116, {sub.rowsPerStrip}));
            if (!offsets.empty()) {
                std::vector<std::uint32_t> counts;
                for (const QByteArray& strip : sub.strips)
                    counts.push_back(std::uint32_t(strip.size()));
                e.push_back(t.longsOf(0x0117, counts));
            }
            if (sub.imageOffsetValues) {
                std::vector<std::uint32_t> v(std::size_t(sub.imageOffsetValues), 0);
                if (sub.imageOffsetValues > 16)
                    v[16] = imageOffsetAt - 64;
                e.push_back(t.longsOf(0xFD04, v));
            }
            if (!sub.cfa.isEmpty()) {
                e.push_back(t.shorts(0xFD08, {2, 2}));
                e.push_back(t.bytes(0xFD09, 1, sub.cfa));
            }
            subDirs.push_back(t.dir(e));
        }

        std::uint32_t kodakAt = 0;
        if (s.privateIfd) {
            std::vector<TiffEntry> k;
            k.push_back(t.ascii(0xFA00, "KCK12345"));
            if (!s.wbLevels.empty())
                k.push_back(t.bytes(0xFA12, 3, enc16s(s.wbLevels), std::uint32_t(s.wbLevels.size())));
            if (s.sensorWidth) {
                k.push_back(t.shorts(0xFA13, {std::uint16_t(s.sensorWidth)}));
                k.push_back(t.shorts(0xFA14, {std::uint16_t(s.sensorHeight)}));
            }
            for (const auto& [tag, v] : s.kodakShorts)
                k.push_back(t.bytes(tag, 3, enc16s(v), std::uint32_t(v.size())));
            kodakAt = t.dir(k);
        }

        std::uint32_t exifAt = 0;
        if (s.exif) {
            std::vector<TiffEntry> exif = {t.rationals(0x829A, {{1, 125}}), t.rationals(0x829D, {{56, 10}}),
                                           t.shorts(0x8827, {200}), t.rationals(0x920A, {{35, 1}})};
            if (s.makerNote)
                exif.push_back(t.bytes(0x927C, 7, makerNote()));
            exifAt = t.dir(exif);
        }

        std::uint32_t previewAt = s.preview.isEmpty() ? 0 : t.block(s.preview);

        std::vector<TiffEntry> ifd0;
        ifd0.push_back(t.longs(0x00FE, {1}));
        ifd0.push_back(t.ascii(0x010F, s.make));
        if (!s.model.isEmpty())
            ifd0.push_back(t.ascii(0x0110, s.model));
        if (s.orientation)
            ifd0.push_back(t.shorts(0x0112, {std::uint16_t(s.orientation)}));
        ifd0.push_back(t.rationals(0x011A, {{300, 1}}));
        ifd0.push_back(t.rationals(0x011B, {{150, 1}}));
        ifd0.push_back(t.shorts(0x0128, {2}));
        if (!subDirs.empty())
            ifd0.push_back(t.longsOf(0x014A, subDirs, 13));
        if (previewAt) {
            ifd0.push_back(t.longs(0x0201, {previewAt}));
            ifd0.push_back(t.longs(0x0202, {std::uint32_t(s.preview.size())}));
        }
        if (exifAt)
            ifd0.push_back(t.longs(0x8769, {exifAt}));
        if (kodakAt)
            ifd0.push_back(t.longs(0xFE00, {kodakAt}, 13));
        t.setFirst(t.dir(ifd0));
        return t.data;
    }

private:
    QByteArray enc16s(const std::vector<std::uint16_t>& v) const
    {
        QByteArray b;
        for (std::uint16_t x : v)
            b += t.enc16(x);
        return b;
    }

    // The note's entries are in its own byte order; values fit in the field.
    QByteArray makerNote()
    {
        const bool big = s.makerOrder ? s.makerOrder == 'M' : s.big;
        TiffBytes n(big);
        auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t field) {
            return n.enc16(tag) + n.enc16(type) + n.enc32(count) + n.enc32(field);
        };
        auto shortField = [&](std::uint16_t v) {
            const QByteArray b = n.enc16(v) + QByteArray(2, '\0');
            return b;
        };
        // Camera information first, at an absolute offset, in the note's order.
        std::uint32_t infoAt = 0;
        if (!s.cameraInfo.empty()) {
            QByteArray info = n.enc16(std::uint16_t(s.cameraInfo.size()));
            for (const auto& [tag, v] : s.cameraInfo)
                info += n.enc16(tag) + n.enc16(3) + n.enc32(1) + shortField(v);
            info += n.enc32(0);
            infoAt = t.block(info);
        }
        QByteArray note;
        if (s.makerOrder)
            note += QByteArray(2, s.makerOrder);
        const int count = int(s.maker.size()) + (infoAt ? 1 : 0);
        note += n.enc16(std::uint16_t(count));
        for (const auto& [tag, v] : s.maker)
            note += n.enc16(tag) + n.enc16(3) + n.enc32(1) + shortField(v);
        if (infoAt)
            note += entry(0xFF00, 13, 1, infoAt);
        note += n.enc32(0);
        return note;
    }

    KdcLayout s;
    TiffBytes t;
};

inline QByteArray buildKdc(const KdcLayout& layout)
{
    return KdcBuilder(layout).build();
}

// A full-resolution SubIFD of w x h samples, packed 12-bit big-endian in strips of
// rowsPerStrip rows (0: one strip and no RowsPerStrip entry), a 2 x 2 pattern.
inline SubImage fullImage(const RawTest::Samples& s, unsigned w, unsigned h, unsigned rowsPerStrip,
                          const QByteArray& cfa = QByteArray("\x00\x01\x01\x02", 4))
{
    SubImage sub;
    sub.width = w;
    sub.height = h;
    sub.rowsPerStrip = rowsPerStrip;
    sub.cfa = cfa;
    const unsigned per = rowsPerStrip ? rowsPerStrip : h;
    for (unsigned y = 0; y < h; y += per) {
        const unsigned rows = std::min(per, h - y);
        RawTest::Samples part(s.begin() + std::ptrdiff_t(std::size_t(y) * w),
                              s.begin() + std::ptrdiff_t(std::size_t(y + rows) * w));
        sub.strips.push_back(RawTest::toQt(RawTest::PackRaw12(part)));
    }
    return sub;
}

} // namespace KdcTest
