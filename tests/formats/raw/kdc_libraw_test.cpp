// Kodak frames read by our KDC reader against LibRaw (a test-only peer, used as a black box on
// the same hand-built files): sizes and the mosaic must equal LibRaw's unpacked raw data.

#include "KdcFixtures.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/raw/KdcFileStruct.h"

#include <QBuffer>

#include <libraw/libraw.h>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace KdcTest;
namespace DS = Tavno::DataStorage;
namespace FF = Tavno::Document::FileFormat;
using RawTest::Samples;

struct Mosaic {
    std::vector<unsigned> samples;
    unsigned width = 0, height = 0;
};

Mosaic librawUnpacked(const QByteArray& file)
{
    Mosaic p;
    LibRaw raw;
    if (raw.open_buffer(const_cast<char*>(file.constData()), std::size_t(file.size())) != LIBRAW_SUCCESS)
        return p;
    if (raw.unpack() != LIBRAW_SUCCESS || !raw.imgdata.rawdata.raw_image)
        return p;
    p.width = raw.imgdata.sizes.raw_width;
    p.height = raw.imgdata.sizes.raw_height;
    p.samples.assign(raw.imgdata.rawdata.raw_image, raw.imgdata.rawdata.raw_image + std::size_t(p.width) * p.height);
    return p;
}

Mosaic ourMosaic(const QByteArray& file)
{
    QByteArray data = file;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    FF::KdcFileStruct reader(&buffer);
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

TEST(KdcLibRaw, mosaic_and_sizes_equal_libraws_unpacked_data)
{
    struct Case {
        unsigned w, h, rowsPerStrip;
        bool big;
    };
    for (const Case& c : std::vector<Case>{{64, 32, 0, false}, {128, 48, 0, true}, {96, 40, 40, false}}) {
        Samples s(std::size_t(c.w) * c.h);
        std::mt19937 rng(c.w * 7 + c.h);
        for (auto& v : s)
            v = static_cast<unsigned short>(rng() % 4096);
        KdcLayout layout;
        layout.big = c.big;
        layout.subs = {fullImage(s, c.w, c.h, c.rowsPerStrip)};
        const QByteArray file = buildKdc(layout);
        const Mosaic peer = librawUnpacked(file);
        ASSERT_FALSE(peer.samples.empty()) << c.w << "x" << c.h;
        const Mosaic ours = ourMosaic(file);
        EXPECT_EQ(ours.width, peer.width) << c.w << "x" << c.h;
        EXPECT_EQ(ours.height, peer.height) << c.w << "x" << c.h;
        EXPECT_EQ(ours.samples, peer.samples) << c.w << "x" << c.h;
    }
}

} // namespace
