// Sony frames read by our ARW reader against LibRaw (a test-only peer, used as a black box on
// the same hand-built files): the visible mosaic must equal LibRaw's unpacked raw data.

#include "ArwFixtures.h"
#include "RawLibRawTestSupport.h"
#include "RawMakerEncoders.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/raw/readers/arw/ArwFileStruct.h"

#include <QBuffer>

#include <libraw/libraw.h>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace ArwTest;
namespace DS = Tavno::DataStorage;
namespace FF = Tavno::Document::FileFormat;
using RawTest::Samples;
using RawTest::frameSamples;
using RawLibRawTest::librawUnpacked;
using RawLibRawTest::Mosaic;
const auto ourMosaic = &RawLibRawTest::ourMosaic<FF::ArwFileStruct>;

TEST(ArwLibRaw, packed_and_eight_bit_frames_equal_libraw_over_the_visible_area)
{
    const unsigned w = 128, h = 32;
    for (bool eight : {false, true}) {
        ArwLayout layout;
        layout.width = w;
        layout.height = h;
        if (eight) {
            layout.raw = encodeSony8(frameSamples(w, h, 300, 100, 21), w, h);
            layout.stripByteCounts = (long long)w * h;
        } else {
            layout.raw = RawTest::toQt(RawTest::PackRaw12R(frameSamples(w, h, 150, 3000, 22)));
        }
        const QByteArray file = buildArw(layout);
        const Mosaic peer = librawUnpacked(file);
        ASSERT_FALSE(peer.samples.empty()) << "LibRaw refused the file";
        const Mosaic ours = ourMosaic(file);
        ASSERT_EQ(ours.width, w - 24); // NEX-7
        ASSERT_GE(peer.width, ours.width);
        ASSERT_GE(peer.height, ours.height);
        // LibRaw keeps the 8-bit curve one bit wider than the 12-bit scale we deliver.
        const unsigned scale = eight ? 2 : 1;
        for (unsigned y = 0; y < ours.height; ++y)
            for (unsigned x = 0; x < ours.width; ++x)
                ASSERT_EQ(ours.samples[std::size_t(y) * ours.width + x] * scale,
                          peer.samples[std::size_t(y) * peer.width + x])
                    << (eight ? "8-bit" : "12-bit") << " at " << x << "," << y;
    }
}

TEST(ArwLibRaw, huffman_frame_equals_libraw_turned_back)
{
    // The A100 stores its frame turned: our lines are LibRaw's columns, from the right; LibRaw
    // keeps the first rows of its columns (its visible height).
    ArwLayout layout;
    layout.model = "DSLR-A100";
    layout.width = 40;
    layout.height = 24;
    const unsigned lineLength = layout.height + 8, lines = layout.width;
    layout.raw = RawTest::toQt(RawTest::EncodeSony(frameSamples(lineLength, lines, 100, 3500, 23), lineLength, lines));
    const QByteArray file = buildArw(layout);
    const Mosaic peer = librawUnpacked(file);
    ASSERT_FALSE(peer.samples.empty()) << "LibRaw refused the file";
    const Mosaic ours = ourMosaic(file);
    ASSERT_EQ(ours.width, lineLength);
    ASSERT_EQ(ours.height, lines);
    ASSERT_EQ(peer.width, lines);
    ASSERT_GT(peer.visibleHeight, lineLength / 2);
    for (unsigned y = 0; y < ours.height; ++y)
        for (unsigned x = 0; x < std::min(ours.width, peer.visibleHeight); ++x)
            ASSERT_EQ(ours.samples[std::size_t(y) * ours.width + x], peer.samples[std::size_t(x) * peer.width + (lines - 1 - y)])
                << "at " << x << "," << y;
}

} // namespace
