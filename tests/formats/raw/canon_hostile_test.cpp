// Damaged Canon files: seeded corruption, truncation and forged sizes of hand-built CR2 and
// CRW files; every entry point answers without crashing or hanging, and no heap request
// outgrows what the file justifies.

#include "../LargestAllocation.h"
#include "RawHostile.h"
#include "Cr2Fixtures.h"
#include "CrwFixtures.h"
#include "RawMakerEncoders.h"

#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "formats/raw/readers/cr2/FileFormatCr2.h"
#include "formats/raw/readers/crw/CrwFileStruct.h"
#include "formats/raw/readers/crw/FileFormatCrw.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <random>

namespace {

namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;
using RawHostile::exercise;

RawTest::Samples frame(unsigned w, unsigned h, unsigned seed)
{
    RawTest::Samples s(std::size_t(w) * h);
    std::mt19937 rng(seed);
    for (auto& v : s)
        v = static_cast<unsigned short>(300 + rng() % 700);
    return s;
}

QByteArray cr2Sample()
{
    const unsigned w = 96, h = 16;
    Cr2Test::Cr2Layout L;
    L.maker = Cr2Test::sensorRecords(0x80000281, w, h, 12, 2, 2, 0);
    L.maker.push_back(Cr2Test::shortRecord(0x0004, 30, {{7, 5}}));
    L.maker.push_back({0x000D, 7, 60, QByteArray(60, '\x01')});
    L.strip = Cr2Test::mosaicStrip(frame(w, h, 1), w, h, {48, 48});
    L.slices = {1, 48, 48};
    return Cr2Test::buildCr2(L);
}

QByteArray crwSample()
{
    const unsigned w = 64, h = 16;
    CrwTest::CrwLayout L;
    L.raw = CrwTest::huffman10(frame(w, h, 2), w);
    L.exif = {{0x1834, CrwTest::longs({0x01500000})}, CrwTest::sensorInfo(std::uint16_t(w), std::uint16_t(h), 10, 6, 51),
              {0x102A, CrwTest::words({0, 0, 0, 0, 0, 0, 0, 3})}, {0x10A9, CrwTest::words(std::vector<std::uint16_t>(40, 700))}};
    L.withImageInfo = true;
    L.imageW = w - 16;
    L.imageH = h;
    return CrwTest::buildCrw(L);
}


template <class Format>
void corrupt(const QByteArray& file, unsigned seed)
{
    // Room for the fixed tables (histograms of 65536 counts, curves) that any load makes.
    std::mt19937 rng(seed);
    RawHostile::expectCorruptionBounded<Format>(file, rng, 300, 1u << 20);
}

TEST(CanonHostile, whole_files_load_and_every_cut_is_answered)
{
    const QByteArray cr2 = cr2Sample(), crw = crwSample();
    for (const auto& [file, isCr2] : std::vector<std::pair<QByteArray, bool>>{{cr2, true}, {crw, false}}) {
        QByteArray data = file;
        QBuffer b(&data);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        if (isCr2) {
            FF::FileFormatCr2 format;
            ASSERT_TRUE(format.LoadPlane(&b, plane, profile, meta, nullptr, nullptr)) << format.lastError.toStdString();
        } else {
            FF::FileFormatCRW format;
            ASSERT_TRUE(format.LoadPlane(&b, plane, profile, meta, nullptr, nullptr)) << format.lastError.toStdString();
        }
    }
    for (int n = 0; n < cr2.size(); n += 13)
        exercise<FF::FileFormatCr2>(cr2.left(n));
    for (int n = 0; n < crw.size(); n += 211)
        exercise<FF::FileFormatCRW>(crw.left(n));
}

TEST(CanonHostile, seeded_corruption_of_cr2_stays_within_what_the_file_justifies)
{
    corrupt<FF::FileFormatCr2>(cr2Sample(), 20261218);
}

TEST(CanonHostile, seeded_corruption_of_crw_stays_within_what_the_file_justifies)
{
    corrupt<FF::FileFormatCRW>(crwSample(), 20261219);
}

TEST(CanonHostile, forged_frame_sizes_are_refused_as_damaged)
{
    for (const auto& [w, h] : std::vector<std::pair<unsigned, unsigned>>{{60000, 60000}, {96, 60000}}) {
        Cr2Test::Cr2Layout L;
        L.maker = Cr2Test::sensorRecords(0x01234567, w, h, 0, 0, 0, 0);
        Cr2Test::StripHeader sh;
        sh.lines = h;
        sh.samplesField = w / 2;
        sh.dhtBodies = {QByteArray(1, '\0') + QByteArray("\x01", 1) + QByteArray(15, '\0') + QByteArray(1, '\0')};
        L.strip = Cr2Test::stripHeader(sh) + QByteArray(512, '\0');
        RawHostile::expectRefusedAsDamaged<FF::FileFormatCr2>(Cr2Test::buildCr2(L),
                                                              std::to_string(w) + "x" + std::to_string(h));
    }
    // Slices far narrower than the frame they claim to fill: the frame's width is not paid
    // for by the data either.
    for (const auto& slices : std::vector<std::vector<std::uint16_t>>{{1, 2, 2}, {200, 0, 4}}) {
        const unsigned w = 6000, h = 4000;
        Cr2Test::Cr2Layout L;
        L.maker = Cr2Test::sensorRecords(0x01234567, w, h, 0, 0, 0, 0);
        Cr2Test::StripHeader sh;
        sh.lines = h;
        sh.samplesField = 2;
        sh.dhtBodies = {QByteArray(1, '\0') + QByteArray("\x01", 1) + QByteArray(15, '\0') + QByteArray(1, '\0')};
        L.strip = Cr2Test::stripHeader(sh) + QByteArray(20000, '\0');
        L.slices = slices;
        RawHostile::expectRefusedAsDamaged<FF::FileFormatCr2>(Cr2Test::buildCr2(L),
                                                              "slices of " + std::to_string(slices[1]) + " in 6000x4000");
    }
    // The last: one row of 100000 samples with data for a fraction of the rows the plane keeps,
    // 64 of them, at a bit a sample.
    struct Forged {
        std::uint32_t w, h;
        int bytes;
    };
    for (const auto& [w, h, bytes] : {Forged{65535, 65535, 0}, Forged{4000000000u, 4, 0}, Forged{100000, 1, 50000}}) {
        CrwTest::CrwLayout L;
        L.raw = CrwTest::huffman10(frame(64, 4, 3), 64) + QByteArray(bytes, '\0');
        L.withImageInfo = true;
        L.imageW = w;
        L.imageH = h;
        RawHostile::expectRefusedAsDamaged<FF::FileFormatCRW>(CrwTest::buildCrw(L),
                                                              std::to_string(w) + "x" + std::to_string(h));
    }
}

TEST(CanonHostile, sibling_heaps_sharing_children_cannot_multiply_the_walk)
{
    // One directory of 100 sub-heap records, found again from every heap whose end lies in a
    // tail of zero directory offsets: record i spans the heap less 4 i bytes, so each level
    // offers new (start, length) pairs and an unbounded walk would visit 100 x 99 x ... heaps.
    const int L = 2 + 100 * 10 + 101 * 4;
    QByteArray heap = CrwTest::enc16(100, false);
    for (int i = 1; i <= 100; ++i)
        heap += CrwTest::enc16(0x300A, false) + CrwTest::enc32(std::uint32_t(L - 4 * i), false) +
                CrwTest::enc32(0, false);
    heap += QByteArray(101 * 4, '\0');
    QByteArray file = QByteArray("II", 2) + CrwTest::enc32(26, false) + QByteArray("HEAPCCDR", 8) + QByteArray(12, '\0');
    file += heap;
    QBuffer b(&file);
    b.open(QIODevice::ReadOnly);
    FF::CrwFileStruct reader(&b);
    FF::PContainerNode container;
    EXPECT_TRUE(reader.ReadIFD(container, "TMP", 26, unsigned(L)));
    EXPECT_FALSE(container.GetSubContainer("TMP").GetSubContainer("ImageProps").IsEmpty());
}

} // namespace
