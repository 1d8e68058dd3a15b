// Canon frames read by our CR2 and CRW readers against LibRaw (a test-only peer, used as a
// black box on the same hand-built files): where LibRaw identifies a fixture, the visible
// mosaic must equal LibRaw's unpacked raw frame at the same margins.
#include "Cr2Fixtures.h"
#include "CrwFixtures.h"
#include "RawMakerEncoders.h"

#include "core/pixel/PixelPlane.h"
#include "formats/raw/readers/cr2/Cr2FileStruct.h"
#include "formats/raw/readers/crw/CrwFileStruct.h"

#include "DevelopmentTestSupport.h"

#include <QBuffer>

#include <libraw/libraw.h>

#include <gtest/gtest.h>

#include <random>

namespace {

namespace DS = Tavno::DataStorage;
namespace FF = Tavno::Document::FileFormat;
using RawTest::Samples;

struct Peer {
    Samples raw;
    unsigned width = 0, height = 0;
    bool known = false;
};

Peer unpacked(const QByteArray& file)
{
    Peer p;
    LibRaw raw;
    if (raw.open_buffer(const_cast<char*>(file.constData()), std::size_t(file.size())) != LIBRAW_SUCCESS)
        return p;
    if (raw.unpack() != LIBRAW_SUCCESS || !raw.imgdata.rawdata.raw_image)
        return p;
    p.width = raw.imgdata.sizes.raw_width;
    p.height = raw.imgdata.sizes.raw_height;
    p.raw.assign(raw.imgdata.rawdata.raw_image, raw.imgdata.rawdata.raw_image + std::size_t(p.width) * p.height);
    p.known = true;
    return p;
}

Samples frameOf(unsigned w, unsigned h, unsigned lo, unsigned span, unsigned seed)
{
    Samples s(std::size_t(w) * h);
    std::mt19937 rng(seed);
    for (auto& v : s)
        v = static_cast<unsigned short>(lo + rng() % span);
    return s;
}

// Each visible pixel's sample (the one non-zero channel of a mosaic plane is its own colour;
// the sum of the three is the sample).
std::vector<unsigned> samplesOf(const DS::PixelPlane& plane)
{
    const std::vector<unsigned short> rgb = RawTest::readWords(plane, RawTest::rgbIds());
    std::vector<unsigned> out(rgb.size() / 3);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = unsigned(rgb[3 * i]) + rgb[3 * i + 1] + rgb[3 * i + 2];
    return out;
}

TEST(CanonLibRaw, cr2_mosaic_equals_libraw_unpacked_frame)
{
    // No wider than four times its height: LibRaw would take a wider frame as two rows in one.
    const unsigned w = 256, h = 96, left = 42, top = 4;
    const Samples frame = frameOf(w, h, 1500, 12000, 4);
    Cr2Test::Cr2Layout L;
    L.model = "Canon EOS 5D Mark II";
    L.maker = Cr2Test::sensorRecords(0x80000218, w, h, left + 10, top + 5, 0, 0);
    L.strip = Cr2Test::mosaicStrip(frame, w, h, {80, 80, 96});
    L.slices = {2, 80, 96};
    const QByteArray file = Cr2Test::buildCr2(L);
    const Peer peer = unpacked(file);
    if (!peer.known)
        GTEST_SKIP() << "LibRaw does not identify the fixture";
    ASSERT_EQ(peer.width, w);
    ASSERT_EQ(peer.height, h);
    // LibRaw decodes the slices into the same frame the file was made from.
    EXPECT_TRUE(peer.raw == frame);

    QByteArray data = file;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    FF::Cr2FileStruct reader(&buffer);
    FF::PContainerNode root;
    ASSERT_TRUE(reader.ReadMetaData(root));
    reader.SetCodec();
    DS::PixelPlane plane;
    reader.ReadImage(plane, nullptr);
    const std::vector<unsigned> ours = samplesOf(plane);
    const unsigned vw = unsigned(plane.width());
    for (unsigned y = 0; y < unsigned(plane.height()); ++y)
        for (unsigned x = 0; x < vw; ++x)
            ASSERT_EQ(ours[std::size_t(y) * vw + x], peer.raw[std::size_t(y + reader.TopBorder) * w + x + reader.LeftBorder])
                << x << "," << y;
}

TEST(CanonLibRaw, crw_mosaic_equals_libraw_unpacked_frame)
{
    const unsigned w = 128, h = 32;
    const Samples frame = frameOf(w, h, 100, 800, 5);
    CrwTest::CrwLayout L;
    L.raw = CrwTest::huffman10(frame, w);
    // Where the cameras put it (LibRaw reads the data from there).
    L.rawAt540 = true;
    L.model = "Canon PowerShot G2";
    L.exif = {{0x1834, CrwTest::longs({0x01500000})}, CrwTest::sensorInfo(w, h, 10, 6, std::uint16_t(w - 11))};
    L.withImageInfo = true;
    L.imageW = w - 16;
    L.imageH = h;
    const QByteArray file = CrwTest::buildCrw(L);
    const Peer peer = unpacked(file);
    if (!peer.known || peer.width != w || peer.height != h)
        GTEST_SKIP() << "LibRaw does not identify the fixture with its frame";
    EXPECT_TRUE(peer.raw == frame);

    QByteArray data = file;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    FF::CrwFileStruct reader(&buffer);
    FF::PContainerNode root;
    ASSERT_TRUE(reader.ReadMetaData(root));
    reader.SetCodec();
    DS::PixelPlane plane;
    reader.ReadImage(plane, nullptr);
    const std::vector<unsigned> ours = samplesOf(plane);
    const unsigned vw = unsigned(plane.width());
    for (unsigned y = 0; y < unsigned(plane.height()); ++y)
        for (unsigned x = 0; x < vw; ++x)
            ASSERT_EQ(ours[std::size_t(y) * vw + x], peer.raw[std::size_t(y + reader.TopBorder) * w + x + reader.LeftBorder]);
}

} // namespace
