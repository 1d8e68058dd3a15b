// Damaged Panasonic files: seeded corruption, truncation and forged sizes of a hand-built RW2;
// every entry point answers without crashing or hanging, and no heap request outgrows what the
// file justifies.

#include "../LargestAllocation.h"
#include "RawHostile.h"
#include "RawMakerEncoders.h"
#include "Rw2Fixtures.h"

#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "formats/raw/readers/rw2/FileFormatRw2.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace Rw2Test;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

QByteArray sample(bool compressed)
{
    const unsigned w = 112, h = 16;
    RawTest::Samples s(std::size_t(w) * h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            s[std::size_t(y) * w + x] = static_cast<unsigned short>(600 + ((x / 2) * 5 + y * 3) % 100 + ((x & 1) ? 300 : 0));
    Rw2Layout layout;
    layout.sensorWidth = w;
    layout.sensorHeight = h;
    layout.leftBorder = 2;
    layout.imageWidth = 100;
    layout.black = {100, 100, 100};
    layout.wb = {500, 256, 400};
    if (compressed) {
        layout.compressionParam = 4;
        layout.strips = {encodePanasonic(s, w, 8200)};
    } else {
        RawTest::Samples shifted(s);
        for (unsigned short& v : shifted)
            v = static_cast<unsigned short>(v << 4);
        layout.rowsPerStrip = 4;
        for (unsigned y0 = 0; y0 < h; y0 += 4)
            layout.strips.push_back(words16(
                RawTest::Samples(shifted.begin() + std::ptrdiff_t(y0) * w, shifted.begin() + std::ptrdiff_t(y0 + 4) * w),
                false));
    }
    return buildRw2(layout);
}

std::size_t exercise(const QByteArray& bytes)
{
    return RawHostile::exercise<FF::FileFormatRw2>(bytes);
}

TEST(Rw2Hostile, whole_files_load_and_every_cut_is_answered)
{
    for (bool compressed : {false, true}) {
        const QByteArray file = sample(compressed);
        ASSERT_NO_FATAL_FAILURE(RawHostile::expectLoads<FF::FileFormatRw2>(file));
        for (int n = 0; n < file.size(); n += compressed ? 97 : 13)
            exercise(file.left(n));
    }
}

TEST(Rw2Hostile, seeded_corruption_stays_within_what_the_file_justifies)
{
    for (bool compressed : {false, true}) {
        const QByteArray file = sample(compressed);
        // Room for the fixed tables any 16-bit load makes (histograms, a 65536-entry curve
        // kept as metadata values, the compressed codec's 16 KB block).
        const std::size_t own = exercise(file);
        const std::size_t limit = std::max<std::size_t>(own * 4, 1u << 22);
        std::mt19937 rng(compressed ? 2 : 22);
        for (int round = 0; round < 200; ++round) {
            QByteArray damaged = file;
            const int flips = 1 + int(rng() % 6);
            for (int k = 0; k < flips; ++k) {
                // The directories sit at the end: aim half of the damage there.
                const unsigned span = rng() & 1 ? 400u : unsigned(damaged.size());
                const int at = int(damaged.size()) - 1 - int(rng() % std::min<unsigned>(span, unsigned(damaged.size())));
                damaged[at] = char(rng() & 1 ? rng() : (rng() & 1 ? 0xFF : 0x00));
            }
            const std::size_t largest = exercise(damaged);
            if (LargestAllocation::tracking())
                EXPECT_LE(largest, limit) << "round " << round << (compressed ? " compressed" : " unpacked");
        }
    }
}

TEST(Rw2Hostile, forged_sizes_and_missing_strips_are_refused_as_damaged)
{
    struct Forged {
        unsigned w, h;
        long long param;
        bool strips;
        int bytes;
    };
    // The last: one row of 100000 samples with data for part of it, while the plane keeps
    // 64 rows of them.
    for (const Forged& f : {Forged{60000, 60000, -1, true, 2304}, Forged{65535, 3, 4, true, 2304},
                            Forged{112, 60000, 2, true, 2304}, Forged{112, 16, -1, false, 2304},
                            Forged{100000, 1, -1, true, 50000}}) {
        Rw2Layout layout;
        layout.sensorWidth = f.w;
        layout.sensorHeight = f.h;
        layout.compressionParam = f.param;
        if (f.strips)
            layout.strips = {QByteArray(f.bytes, '\x11')};
        RawHostile::expectRefusedAsDamaged<FF::FileFormatRw2>(buildRw2(layout),
                                                              std::to_string(f.w) + "x" + std::to_string(f.h));
    }
}

} // namespace
