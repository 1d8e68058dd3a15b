// Olympus frames read by our ORF reader against LibRaw (a test-only peer, used as a black box
// on the same hand-built files): sizes and the mosaic must equal LibRaw's unpacked raw data.

#include "OrfFixtures.h"
#include "RawLibRawTestSupport.h"

#include "formats/raw/readers/orf/OrfFileStruct.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace OrfTest;
namespace FF = Tavno::Document::FileFormat;
using RawTest::Samples;
using RawLibRawTest::librawUnpacked;
using RawLibRawTest::Mosaic;
const auto ourMosaic = &RawLibRawTest::ourMosaic<FF::OrfFileStruct>;

// The codings both readers take alike. LibRaw reads every 16-bit Olympus strip as
// Olympus-coded and every one-strip 12-bit frame as packed words, where this reader follows the
// maker-note header and the model; those fixtures are compared with their samples elsewhere.
TEST(OrfLibRaw, mosaic_and_sizes_equal_libraws_unpacked_data)
{
    struct Case {
        const char* name;
        Coding coding;
        unsigned bits;
        QByteArray model;
        bool big;
    };
    const std::vector<Case> cases = {
        {"Olympus-coded", Coding::Olympus, 16, "E-M5", false},
        {"Olympus-coded, MM", Coding::Olympus, 16, "E-M5", true},
        {"XZ 12-bit words", Coding::Packed12Words, 12, "XZ-1", false},
        {"packed with fillers", Coding::Fillers, 16, "E-500", false},
    };
    // Rows of whole 15-byte groups: LibRaw counts the fillers from each row's start.
    const unsigned w = 100, h = 40;
    for (const Case& c : cases) {
        Samples s(std::size_t(w) * h);
        std::mt19937 rng(w * 7 + h + unsigned(c.coding));
        for (auto& v : s)
            v = static_cast<unsigned short>(rng() % 4096);
        OrfLayout l;
        l.magic = c.big ? "MMOR" : "IIRO";
        l.width = w, l.height = h, l.bitsPerSample = c.bits, l.model = c.model;
        l.strips = frameStrips(s, w, h, c.coding, c.big);
        const QByteArray file = buildOrf(l);
        const Mosaic peer = librawUnpacked(file);
        ASSERT_FALSE(peer.samples.empty()) << c.name;
        const Mosaic ours = ourMosaic(file);
        // LibRaw keeps the 20 right columns of packed data that this reader cuts.
        ASSERT_EQ(peer.width, w) << c.name;
        EXPECT_EQ(ours.height, peer.height) << c.name;
        ASSERT_LE(ours.width, peer.width) << c.name;
        std::vector<unsigned> window;
        for (unsigned y = 0; y < peer.height; ++y)
            for (unsigned x = 0; x < ours.width; ++x)
                window.push_back(peer.samples[std::size_t(y) * peer.width + x]);
        EXPECT_EQ(ours.samples, window) << c.name;
        EXPECT_EQ(ours.width, c.coding == Coding::Fillers ? w - 20 : w) << c.name;
    }
}

} // namespace
