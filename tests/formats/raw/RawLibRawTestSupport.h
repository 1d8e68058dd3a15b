#pragma once

// Shared by the comparisons of our camera readers with LibRaw (a test-only peer, used as a
// black box on the same hand-built files): the peer's unpacked raw data and our mosaic.

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/MetaDataNodes.h"

#include <QBuffer>

#include <libraw/libraw.h>

#include <algorithm>
#include <vector>

namespace RawLibRawTest {

namespace DS = Tavno::DataStorage;
namespace FF = Tavno::Document::FileFormat;

// One sample per pixel, row-major.
struct Mosaic {
    std::vector<unsigned> samples;
    unsigned width = 0, height = 0;
    unsigned visibleHeight = 0; // rows LibRaw stores
};

// LibRaw's unpacked raw data; empty when LibRaw refuses the file.
inline Mosaic librawUnpacked(const QByteArray& file)
{
    Mosaic p;
    LibRaw raw;
    if (raw.open_buffer(const_cast<char*>(file.constData()), std::size_t(file.size())) != LIBRAW_SUCCESS)
        return p;
    if (raw.unpack() != LIBRAW_SUCCESS || !raw.imgdata.rawdata.raw_image)
        return p;
    p.width = raw.imgdata.sizes.raw_width;
    p.height = raw.imgdata.sizes.raw_height;
    p.visibleHeight = raw.imgdata.sizes.height;
    p.samples.assign(raw.imgdata.rawdata.raw_image, raw.imgdata.rawdata.raw_image + std::size_t(p.width) * p.height);
    return p;
}

// Our mosaic: each pixel's sample, taken from the channel its pattern names.
template <class File>
Mosaic ourMosaic(const QByteArray& file)
{
    QByteArray data = file;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    File reader(&buffer);
    FF::PContainerNode root;
    Mosaic o;
    if (!reader.ReadMetaData(root))
        return o;
    reader.SetCodec();
    DS::PixelPlane plane;
    reader.ReadImage(plane, nullptr);
    o.width = unsigned(plane.width());
    o.height = unsigned(plane.height());
    std::vector<unsigned short> rgb(std::size_t(o.width) * o.height * 3);
    const DS::PixelFormat format(DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_UInt16);
    DS::getData(plane, plane.rect(), rgb.data(), unsigned(o.width * format.pixelSize()), format);
    for (unsigned y = 0; y < o.height; ++y)
        for (unsigned x = 0; x < o.width; ++x) {
            const int c = std::min(2, int(reader.CFAPattern[(y & 7) * 2 + (x & 1)]));
            o.samples.push_back(rgb[(std::size_t(y) * o.width + x) * 3 + c]);
        }
    return o;
}

} // namespace RawLibRawTest
