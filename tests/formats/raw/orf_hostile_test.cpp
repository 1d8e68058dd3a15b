// Damaged Olympus files: seeded corruption, truncation and forged sizes of hand-built ORFs of
// every coding and field order; every entry point answers without crashing or hanging, and no
// heap request outgrows what the file justifies.

#include "../JpegTestSupport.h"
#include "../LargestAllocation.h"
#include "OrfFixtures.h"
#include "RawHostile.h"

#include "formats/raw/readers/orf/FileFormatOrf.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace OrfTest;
namespace FF = Tavno::Document::FileFormat;

RawTest::Samples samples(unsigned w, unsigned h)
{
    RawTest::Samples s(std::size_t(w) * h);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<unsigned short>(200 + (i * 37) % 3000);
    return s;
}

// One file of each coding, with a full maker note and an embedded preview.
std::vector<QByteArray> samplesFiles()
{
    const unsigned w = 60, h = 16;
    const QByteArray jpeg = JpegTest::cjpeg(JpegTest::photo(200, 150, 3, 2));
    std::vector<QByteArray> files;
    struct Kind {
        Coding coding;
        unsigned bits, photometric, rowsPerStrip;
        Header header;
    };
    for (const Kind& k : {Kind{Coding::Packed12, 12, 32803, 5, Header::Olympus},
                          Kind{Coding::Olympus, 16, 32803, 0, Header::Olympus},
                          Kind{Coding::Fillers, 16, 32803, 0, Header::Olymp},
                          Kind{Coding::Plain16, 16, 2, 4, Header::Olymp}}) {
        OrfLayout l;
        l.width = w, l.height = h, l.bitsPerSample = k.bits, l.photometric = k.photometric;
        l.rowsPerStrip = k.rowsPerStrip;
        l.header = k.header;
        const RawTest::Samples s = samples(w, h);
        l.strips = frameStrips(k.photometric == 2 ? twoFields(s, w, h) : s, w, h, k.coding, false, k.rowsPerStrip);
        l.maker = {NoteEntry::Shorts(0x1017, {400}), NoteEntry::Bytes(0x0100, jpeg),
                   NoteEntry::Dir(0x2010, {NoteEntry::Bytes(0x0201, QByteArray("\x00\x01\x05\x00\x00\x00", 6), 1)}),
                   NoteEntry::Dir(0x2040, {NoteEntry::Shorts(0x0100, {480, 400}), NoteEntry::Shorts(0x0611, {12})}),
                   NoteEntry::Dir(0x3000, {NoteEntry::Shorts(0x0600, {60, 60, 60, 60})})};
        files.push_back(buildOrf(l));
    }
    return files;
}

std::size_t exercise(const QByteArray& bytes)
{
    return RawHostile::exercise<FF::FileFormatOrf>(bytes, 32);
}

TEST(OrfHostile, whole_files_load_and_every_cut_is_answered)
{
    for (const QByteArray& file : samplesFiles()) {
        ASSERT_NO_FATAL_FAILURE(RawHostile::expectLoads<FF::FileFormatOrf>(file));
        for (int n = 0; n < file.size(); n += 7)
            exercise(file.left(n));
    }
}

TEST(OrfHostile, seeded_corruption_stays_within_what_the_file_justifies)
{
    // A 16-bit file justifies a tone curve of 65536 entries in its metadata (about 2 MB), which
    // a flipped header or bit depth can bring to any of the others.
    std::mt19937 rng(20261218);
    int k = 0;
    for (const QByteArray& file : samplesFiles())
        RawHostile::expectCorruptionBounded<FF::FileFormatOrf>(file, rng, 200, 1u << 22,
                                                               " file " + std::to_string(k++), 32);
}

TEST(OrfHostile, forged_frame_sizes_are_refused_as_damaged)
{
    struct Case {
        const char* name;
        unsigned width, height, bits, rowsPerStrip;
        int bytes;
    };
    // Frames of one row with data for less than a row, while the plane keeps 64 rows of them.
    const std::vector<Case> cases = {
        {"60000 x 60000", 60000, 60000, 12, 0, 2304},
        {"4e9 x 2", 4000000000u, 2, 16, 0, 2304},
        {"96 x 3e6", 96, 3000000, 12, 0, 2304},
        {"height wraps to 0", 96, 0xFFFFFFFFu, 12, 0, 2304},
        {"Olympus-coded 4e9 wide", 4000000000u, 2, 16, 0, 2304},
        {"100000 x 1 packed", 100000, 1, 12, 0, 100000},
        {"100000 x 1 Olympus-coded", 100000, 1, 16, 0, 50000},
    };
    for (const Case& c : cases) {
        OrfLayout l;
        l.width = c.width, l.height = c.height, l.bitsPerSample = c.bits, l.rowsPerStrip = c.rowsPerStrip;
        // 16-bit frames under the "OLYMPUS" header are Olympus-coded.
        l.header = Header::Olympus;
        l.strips = {QByteArray(c.bytes, '\x11')};
        RawHostile::expectRefusedAsDamaged<FF::FileFormatOrf>(buildOrf(l), c.name);
    }
}

} // namespace
