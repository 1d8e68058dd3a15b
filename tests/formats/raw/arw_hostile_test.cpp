// Damaged Sony files: seeded corruption, truncation and forged sizes of a hand-built ARW; every
// entry point answers without crashing or hanging, and no heap request outgrows what the file
// justifies.

#include "../LargestAllocation.h"
#include "RawHostile.h"
#include "ArwFixtures.h"
#include "RawMakerEncoders.h"

#include "core/pixel/PixelPlane.h"
#include "colour/Profile.h"
#include "document/MetaData.h"
#include "formats/raw/readers/arw/FileFormatArw.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace ArwTest;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

QByteArray sample()
{
    const unsigned w = 96, h = 16;
    RawTest::Samples s(std::size_t(w) * h);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<unsigned short>(200 + (i * 37) % 3000);
    ArwLayout layout;
    layout.width = w;
    layout.height = h;
    layout.raw = RawTest::toQt(RawTest::PackRaw12R(s));
    layout.cfa = QByteArray("\x00\x01\x01\x02", 4);
    layout.sonyCurve = {8000, 10000, 12000, 16000};
    layout.maker = {{0xB021, 4, 1, u32of(5500, false)}, {0xB027, 4, 1, u32of(38, false)}};
    layout.minolta = {{0x0020, 7, 1, {}}, {0x0000, 7, 4, QByteArray("MLT0", 4)}};
    layout.a100 = {2000, 1000, 1500};
    layout.privateDir = true;
    layout.mrw = mrwBlock('I', mrwSub("\0PRD", prdData(false, 16, 96, 12, 89, 1), false) +
                                 mrwSub("\0WBG", wbgData(false, 1024, 500, 700, 1024), false));
    layout.sr2 = {2400, 1024, 1024, 1800};
    return buildArw(layout);
}

std::size_t exercise(const QByteArray& bytes)
{
    return RawHostile::exercise<FF::FileFormatArw>(bytes);
}

TEST(ArwHostile, whole_file_loads_and_every_cut_is_answered)
{
    const QByteArray file = sample();
    ASSERT_NO_FATAL_FAILURE(RawHostile::expectLoads<FF::FileFormatArw>(file));
    for (int n = 0; n < file.size(); n += 7)
        exercise(file.left(n));
}

TEST(ArwHostile, seeded_corruption_stays_within_what_the_file_justifies)
{
    const QByteArray file = sample();
    // The whole file's own largest request bounds every damaged copy's, with room for the
    // fixed tables (histograms of 65536 counts, curves) that any load makes.
    std::mt19937 rng(20261218);
    RawHostile::expectCorruptionBounded<FF::FileFormatArw>(file, rng, 400, 1u << 20);
}

TEST(ArwHostile, forged_frame_sizes_are_refused_as_damaged)
{
    // The last: one row of 100000 samples with data for part of it, while the plane keeps
    // 64 rows of them.
    struct Forged {
        unsigned w, h;
        int bytes;
    };
    for (const auto& [w, h, bytes] : {Forged{60000, 60000, 2304}, Forged{4000000000u, 2, 2304}, Forged{96, 3000000, 2304},
                                      Forged{100000, 1, 50000}}) {
        ArwLayout layout;
        layout.model = "DSC-X";
        layout.width = w;
        layout.height = h;
        layout.raw = QByteArray(bytes, '\x11');
        RawHostile::expectRefusedAsDamaged<FF::FileFormatArw>(buildArw(layout),
                                                              std::to_string(w) + "x" + std::to_string(h));
    }
}

TEST(ArwHostile, the_image_facts_refuse_a_depth_the_load_refuses)
{
    // A 12-bit frame of 96 x 16 stored whole, of models whose margins the facts know, with
    // the depth of an MRW block.
    struct Case {
        const char* name;
        QByteArray model;
        int bitDepth; // of the MRW block, -1: none
    };
    const Case cases[] = {
        {"NEX-7, 24 columns of margin", "NEX-7", -1},
        {"no margin", "DSC-X", -1},
        {"a 12-bit depth", "DSC-X", 12},
        {"a depth of 20 bits", "DSC-X", 20},
        {"a depth of 0 bits", "NEX-7", 0},
    };
    for (const Case& c : cases) {
        const unsigned w = 96, h = 16;
        RawTest::Samples s(std::size_t(w) * h);
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<unsigned short>(200 + (i * 37) % 3000);
        ArwLayout layout;
        layout.model = c.model;
        layout.width = w;
        layout.height = h;
        layout.raw = RawTest::toQt(RawTest::PackRaw12R(s));
        if (c.bitDepth >= 0) {
            layout.privateDir = true;
            layout.mrw = mrwBlock('I', mrwSub("\0PRD", prdData(false, h, w, char(c.bitDepth), 89, 1), false));
        }
        RawHostile::expectFactsAgreeWithLoad<FF::FileFormatArw>(buildArw(layout), c.name);
    }
}

TEST(ArwHostile, a_stated_height_that_wraps_with_the_rows_added_is_refused)
{
    // Without a height of its own the raw directory takes IFD0's and 8 rows more, which must
    // not wrap round to a few rows; the transposed frame adds 8 to its height for its width.
    struct Case {
        const char* model;
        long long ifd0Length; // -1: none
        unsigned subHeight;   // 0: none
    };
    for (const Case& c : {Case{"DSC-X", 0xFFFFFFFFll, 0}, Case{"DSC-X", 0xFFFFFFF8ll, 0},
                          Case{"DSLR-A100", 0xFFFFFFFCll, 0}, Case{"DSLR-A100", -1, 0xFFFFFFF8u},
                          Case{"DSLR-A100", -1, 0xFFFFFFFFu}}) {
        ArwLayout layout;
        layout.model = c.model;
        layout.width = 96;
        layout.height = c.subHeight;
        layout.ifd0Length = c.ifd0Length;
        layout.raw = QByteArray(2304, '\x11');
        RawHostile::expectRefusedAsDamaged<FF::FileFormatArw>(
            buildArw(layout), std::string(c.model) + ", " + std::to_string(c.ifd0Length) + ", " + std::to_string(c.subHeight));
    }
}

} // namespace
