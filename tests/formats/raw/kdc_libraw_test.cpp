// Kodak frames read by our KDC reader against LibRaw (a test-only peer, used as a black box on
// the same hand-built files): sizes and the mosaic must equal LibRaw's unpacked raw data.

#include "KdcFixtures.h"
#include "RawLibRawTestSupport.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/raw/readers/kdc/KdcFileStruct.h"

#include <QBuffer>

#include <libraw/libraw.h>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace KdcTest;
namespace DS = Tavno::DataStorage;
namespace FF = Tavno::Document::FileFormat;
using RawTest::Samples;
using RawLibRawTest::librawUnpacked;
using RawLibRawTest::Mosaic;
const auto ourMosaic = &RawLibRawTest::ourMosaic<FF::KdcFileStruct>;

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
