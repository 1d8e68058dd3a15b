// Nikon frames read by our NEF reader against LibRaw (a test-only peer, used as a black box on
// the same hand-built files): where LibRaw recognises a file, its unpacked raw data over our
// visible window equals our mosaic.

#include "NefFixtures.h"
#include "RawLibRawTestSupport.h"

#include "formats/raw/readers/nef/NefFileStruct.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace NefTest;
namespace FF = Tavno::Document::FileFormat;
using RawLibRawTest::librawUnpacked;
using RawLibRawTest::Mosaic;
using RawTest::Samples;

// The same four start values go to the encoder and into the note's decode table. A decoder begins
// its predictions from the note, so the two must agree or the mosaic comes out shifted.
const unsigned short kPredictors[4] = {2048, 2048, 2048, 2048};

TEST(NefLibRaw, mosaic_equals_libraws_unpacked_data_over_the_visible_window)
{
    struct Case {
        const char* name;
        const char* model;
        unsigned w, h, bits;
        bool huffman, big;
    };
    // Counts the files LibRaw recognised, so that a run in which it skipped them can't pass as
    // agreement.
    int compared = 0;
    for (const Case& c : std::vector<Case>{{"packed 12-bit", "NIKON D70", 64, 32, 12, false, false},
                                           {"packed 12-bit, big-endian", "NIKON D200", 96, 24, 12, false, true},
                                           {"Huffman 12-bit", "NIKON D3", 64, 32, 12, true, false},
                                           {"Huffman 14-bit", "NIKON D800", 128, 16, 14, true, false}}) {
        Samples s(std::size_t(c.w) * c.h);
        // The seed comes from the frame size, so a failing case gives the same samples on the next
        // run.
        std::mt19937 rng(c.w * 7 + c.h);
        for (auto& v : s)
            v = static_cast<unsigned short>(rng() % (1u << c.bits));
        NefLayout l;
        l.big = c.big;
        l.model = c.model;
        l.note = {noteVersion("0210")};
        if (c.huffman) {
            // The tree must suit the depth: 5 for 14-bit samples, 2 for 12-bit ones.
            const unsigned tree = c.bits == 14 ? 5 : 2;
            l.subs = {rawImage(c.w, c.h, c.bits, 34713,
                               {RawTest::toQt(RawTest::EncodeNikon(s, c.w, c.h, tree, 0, kPredictors))})};
            l.note.push_back(noteDecodeTable(0x4630, kPredictors));
        } else {
            l.subs = {rawImage(c.w, c.h, 12, 1, {RawTest::toQt(RawTest::PackRaw12(s))})};
        }
        const QByteArray file = buildNef(l);
        const Mosaic peer = librawUnpacked(file);
        if (peer.samples.empty())
            continue;
        ++compared;
        const Mosaic ours = RawLibRawTest::ourMosaic<FF::NefFileStruct>(file);
        ASSERT_FALSE(ours.samples.empty()) << c.name;
        // QBuffer needs a non-const array, hence the copy of the const file.
        QByteArray data = file;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        // A second reader on the same bytes supplies the stored size and left border that the
        // window below is cut with.
        FF::NefFileStruct reader(&buffer);
        FF::PContainerNode root;
        ASSERT_TRUE(reader.ReadMetaData(root));
        EXPECT_EQ(reader.RawWidth, peer.width) << c.name;
        EXPECT_EQ(reader.RawHeight, peer.height) << c.name;
        // The peer's array holds full stored rows. Each row therefore starts at y times the peer's
        // width, and the left border is skipped before x counts; rows are taken from the top.
        std::vector<unsigned> window;
        for (unsigned y = 0; y < ours.height; ++y)
            for (unsigned x = 0; x < ours.width; ++x)
                window.push_back(peer.samples[std::size_t(y) * peer.width + reader.LeftBorder + x]);
        EXPECT_EQ(ours.samples, window) << c.name;
    }
    // Two of the four files must have been compared.
    EXPECT_GE(compared, 2) << "LibRaw recognised too few of the files";
}

} // namespace
