// Pentax frames read by our PEF reader against LibRaw (a test-only peer, used as a black box
// on the same hand-built files): where LibRaw takes a fixture, the active mosaic must equal
// its unpacked raw data.

#include "PefFixtures.h"
#include "RawLibRawTestSupport.h"
#include "RawMakerEncoders.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/raw/readers/pef/PefFileStruct.h"

#include <QBuffer>

#include <libraw/libraw.h>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace PefTest;
namespace DS = Tavno::DataStorage;
namespace FF = Tavno::Document::FileFormat;
using RawTest::Samples;
using RawTest::frameSamples;
using RawLibRawTest::librawUnpacked;
using RawLibRawTest::Mosaic;
const auto ourMosaic = &RawLibRawTest::ourMosaic<FF::PefFileStruct>;

// Packed 12-bit rows. (Compression 1 is not compared: the format stores it as plain 16-bit
// words, which the peer reads as packed 12-bit data; nor is 65535, whose table the peer reads
// with a 12-bit lookup of its own that refuses this table layout.)
TEST(PefLibRaw, packed_frame_equals_libraw_over_the_active_area)
{
    const unsigned w = 128, h = 32;
    for (bool big : {false, true}) {
        const Samples s = frameSamples(w, h, 150, 3000, big ? 2 : 1);
        PefLayout layout;
        layout.big = big;
        layout.width = w;
        layout.height = h;
        layout.compression = 32773;
        layout.strips = {RawTest::toQt(RawTest::PackRaw12(s))};
        const QByteArray file = buildPef(layout);
        const Mosaic peer = librawUnpacked(file);
        ASSERT_FALSE(peer.samples.empty()) << "LibRaw refused the file";
        const Mosaic ours = ourMosaic(file);
        ASSERT_EQ(ours.width, w);
        ASSERT_EQ(ours.height, h);
        ASSERT_GE(peer.width, ours.width);
        ASSERT_GE(peer.height, ours.height);
        for (unsigned y = 0; y < ours.height; ++y)
            for (unsigned x = 0; x < ours.width; ++x)
                ASSERT_EQ(ours.samples[std::size_t(y) * ours.width + x], peer.samples[std::size_t(y) * peer.width + x])
                    << (big ? "MM" : "II") << " at " << x << "," << y;
    }
}

} // namespace
