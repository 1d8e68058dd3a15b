// Leaf frames read by our MOS reader against LibRaw (a test-only peer, used as a black box on
// the same hand-built files): sizes and the mosaic must equal LibRaw's unpacked raw data.

#include "MosFixtures.h"
#include "RawLibRawTestSupport.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/raw/readers/mos/MosFileStruct.h"

#include <QBuffer>

#include <libraw/libraw.h>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace MosTest;
namespace DS = Tavno::DataStorage;
namespace FF = Tavno::Document::FileFormat;
using RawTest::Samples;
using RawLibRawTest::librawUnpacked;
using RawLibRawTest::Mosaic;
const auto ourMosaic = &RawLibRawTest::ourMosaic<FF::MosFileStruct>;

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
