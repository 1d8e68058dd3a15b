#pragma once

// Helpers of the PSD tests: files built byte by byte from the published layout (header, colour
// mode data, resource blocks, layer section length, planar image data raw or PackBits), and
// planes read back as flat arrays.

#include "../RasterTestSupport.h"

#include "core/pixel/PixelPlane.h"
#include "formats/psd/FileFormatPSD.h"
#include "formats/psd/PsdFileStruct.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <vector>

namespace PsdTest {

using namespace RasterTest;

inline void be16(QByteArray& b, std::uint32_t v)
{
    b.append(char((v >> 8) & 0xFF));
    b.append(char(v & 0xFF));
}

inline void be32(QByteArray& b, std::uint32_t v)
{
    be16(b, v >> 16);
    be16(b, v & 0xFFFF);
}

inline void be64(QByteArray& b, std::uint64_t v)
{
    be32(b, std::uint32_t(v >> 32));
    be32(b, std::uint32_t(v));
}

inline std::uint32_t rd32(const QByteArray& b, int at)
{
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

inline std::uint16_t rd16(const QByteArray& b, int at)
{
    return std::uint16_t((std::uint32_t(std::uint8_t(b[at])) << 8) | std::uint32_t(std::uint8_t(b[at + 1])));
}

// One image resource block: "8BIM", id, Pascal name padded to even, data length, data padded
// to even.
inline QByteArray resourceBlock(std::uint16_t id, const QByteArray& data, const QByteArray& name = QByteArray(),
                                std::uint32_t declared = 0xFFFFFFFEu)
{
    QByteArray b("8BIM");
    be16(b, id);
    b.append(char(name.size()));
    b.append(name);
    if ((1 + name.size()) % 2)
        b.append('\0');
    be32(b, declared == 0xFFFFFFFEu ? std::uint32_t(data.size()) : declared);
    b.append(data);
    if (data.size() % 2)
        b.append('\0');
    return b;
}

// PackBits of one row of bytes: runs of three or more equal bytes as repeats, the rest as
// literals of at most 128.
inline QByteArray packBits(const QByteArray& row)
{
    QByteArray out;
    int i = 0;
    const int n = row.size();
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 3) {
            out.append(char(257 - run));
            out.append(row[i]);
            i += run;
            continue;
        }
        int start = i;
        int len = 0;
        while (i < n && len < 128) {
            int r = 1;
            while (i + r < n && r < 3 && row[i + r] == row[i])
                ++r;
            if (r >= 3)
                break;
            ++i;
            ++len;
        }
        out.append(char(len - 1));
        out.append(row.mid(start, len));
    }
    return out;
}

// A whole file from its parts. Channel data are the planar rows of every channel in file order
// (each row already in its stored form: packed bits, big-endian words or floats).
struct PsdBuilder {
    std::uint16_t version = 1;
    std::uint16_t channels = 3;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint16_t depth = 8;
    std::uint16_t mode = 3;
    QByteArray colorMode;
    QByteArray resources;
    QByteArray layerSection;
    // rows[c][y]: stored bytes of row y of channel c.
    std::vector<std::vector<QByteArray>> rows;
    std::uint16_t compression = 0;

    QByteArray build() const
    {
        QByteArray b("8BPS");
        be16(b, version);
        b.append(QByteArray(6, '\0'));
        be16(b, channels);
        be32(b, height);
        be32(b, width);
        be16(b, depth);
        be16(b, mode);
        be32(b, std::uint32_t(colorMode.size()));
        b.append(colorMode);
        be32(b, std::uint32_t(resources.size()));
        b.append(resources);
        if (version == 2)
            be64(b, std::uint64_t(layerSection.size()));
        else
            be32(b, std::uint32_t(layerSection.size()));
        b.append(layerSection);
        be16(b, compression);
        if (compression == 1) {
            QByteArray data;
            for (const auto& channel : rows)
                for (const QByteArray& row : channel) {
                    const QByteArray packed = packBits(row);
                    if (version == 2)
                        be32(b, std::uint32_t(packed.size()));
                    else
                        be16(b, std::uint32_t(packed.size()));
                    data.append(packed);
                }
            b.append(data);
        } else {
            for (const auto& channel : rows)
                for (const QByteArray& row : channel)
                    b.append(row);
        }
        return b;
    }
};

// 8-bit planar rows from a function of (channel, x, y).
template <class F>
std::vector<std::vector<QByteArray>> rows8(int channels, int w, int h, F value)
{
    std::vector<std::vector<QByteArray>> out(static_cast<std::size_t>(channels));
    for (int c = 0; c < channels; ++c)
        for (int y = 0; y < h; ++y) {
            QByteArray row(w, '\0');
            for (int x = 0; x < w; ++x)
                row[x] = char(value(c, x, y));
            out[std::size_t(c)].push_back(row);
        }
    return out;
}

// One channel of a plane as a flat array of its elements.
template <class T>
std::vector<T> channelOf(const DS::PixelPlane& plane, int id)
{
    std::vector<T> out(static_cast<std::size_t>(plane.width()) * static_cast<std::size_t>(plane.height()));
    const DS::DataChannel* c = plane.channelReadOnly(id);
    if (c && !out.empty())
        DS::getData(*c, plane.rect(), out.data(), unsigned(std::size_t(plane.width()) * sizeof(T)));
    return out;
}

// A read-only buffer over a copy of the bytes, open.
struct ByteDevice {
    QByteArray bytes;
    QBuffer buffer;
    explicit ByteDevice(const QByteArray& b) : bytes(b), buffer(&bytes) { buffer.open(QIODevice::ReadOnly); }
};

// A file structure over the bytes with the sections before the merged image read.
struct OpenedPsd {
    ByteDevice device;
    FF::PsdFileStruct psd;
    FF::PContainerNode root;
    explicit OpenedPsd(const QByteArray& bytes) : device(bytes), psd(&device.buffer, 1)
    {
        psd.ReadFileHeader();
        psd.ReadColorModeData(26);
        psd.ReadImageResources(psd.imageResourcesOffset, root);
        psd.SkipLayerAndMaskInfo(psd.layerMaskOffset);
    }
};

// Python with the Debian modules (psd-tools, numpy, PIL).
inline QString python()
{
    return QStringLiteral("/usr/bin/python3");
}

} // namespace PsdTest
