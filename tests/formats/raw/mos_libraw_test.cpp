// Leaf frames read by our MOS reader against LibRaw (a test-only peer, used as a black box on
// the same hand-built files): sizes and the mosaic must equal LibRaw's unpacked raw data.

#include "MosFixtures.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/raw/MosFileStruct.h"

#include <QBuffer>

#include <libraw/libraw.h>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace MosTest;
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
    FF::MosFileStruct reader(&buffer);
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

TEST(MosLibRaw, mosaic_and_sizes_equal_libraws_unpacked_data)
{
    const unsigned w = 64, h = 48;
    Samples s(std::size_t(w) * h);
    std::mt19937 rng(5);
    for (auto& v : s)
        v = static_cast<unsigned short>(rng() % 65536);
    MosLayout plain;
    plain.width = w;
    plain.height = h;
    plain.data = plainSamples(s, true);
    // One plane: LibRaw then reads the pattern from the records.
    plain.makerNote = record(true, "CaptProf_number_of_planes", "1") + record(true, "NeutObj_neutrals", "0\n1000\n1000\n1000\n1000");
    RawTest::LosslessOptions o;
    o.width = w / 2, o.height = h, o.frameComponents = 2, o.tableCount = 2;
    o.writeDri = true, o.restartInterval = w / 2;
    MosLayout jpeg = plain;
    jpeg.compression = 99;
    jpeg.data = RawTest::toQt(RawTest::EncodeLosslessJpeg(s, o));
    for (const MosLayout& layout : {plain, jpeg}) {
        const QByteArray file = buildMos(layout);
        const Mosaic peer = librawUnpacked(file);
        ASSERT_FALSE(peer.samples.empty()) << layout.compression;
        const Mosaic ours = ourMosaic(file);
        EXPECT_EQ(ours.width, peer.width) << layout.compression;
        EXPECT_EQ(ours.height, peer.height) << layout.compression;
        EXPECT_EQ(ours.samples, peer.samples) << layout.compression;
    }
}

} // namespace
