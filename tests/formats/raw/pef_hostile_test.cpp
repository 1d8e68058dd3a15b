// Damaged Pentax files: seeded corruption, truncation and forged sizes of a hand-built PEF;
// every entry point answers without crashing or hanging, and no heap request outgrows what
// the file justifies.

#include "../LargestAllocation.h"
#include "RawHostile.h"
#include "PefFixtures.h"
#include "RawMakerEncoders.h"

#include "colour/Profile.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "formats/raw/readers/pef/FileFormatPef.h"
#include "formats/raw/readers/pef/PefFileStruct.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace PefTest;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

// A Huffman-coded file in two strips with a full maker note, or a plain one.
QByteArray sample(bool huffman)
{
    const unsigned w = 96, h = 16;
    RawTest::Samples s(std::size_t(w) * h);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<unsigned short>(200 + (i * 37) % 3000);
    PefLayout layout;
    layout.width = w;
    layout.height = h;
    layout.modelId = 0x12E76;
    layout.whitePoint = {8192, 4096, 4096, 6144};
    layout.blackLevel = {64, 64, 64, 64};
    layout.lensType = QByteArray("\x03\x11", 2);
    if (huffman) {
        std::mt19937 rng(3);
        const RawTest::HuffTable table = RawTest::HuffTable::Random(13, rng);
        layout.compression = 65535;
        layout.rowsPerStrip = 8;
        for (unsigned y0 = 0; y0 < h; y0 += 8) {
            const RawTest::Samples part(s.begin() + std::ptrdiff_t(y0) * w, s.begin() + std::ptrdiff_t(y0 + 8) * w);
            layout.strips.push_back(RawTest::toQt(RawTest::EncodePairRows(part, w, 8, table)));
        }
        layout.huffmanTable = RawTest::toQt(RawTest::PentaxTableBytes(table));
    } else {
        layout.strips = {words16(s, false)};
    }
    return buildPef(layout);
}

std::size_t exercise(const QByteArray& bytes)
{
    return RawHostile::exercise<FF::FileFormatPef>(bytes);
}

TEST(PefHostile, whole_files_load_and_every_cut_is_answered)
{
    for (bool huffman : {false, true}) {
        const QByteArray file = sample(huffman);
        ASSERT_NO_FATAL_FAILURE(RawHostile::expectLoads<FF::FileFormatPef>(file));
        for (int n = 0; n < file.size(); n += 5)
            exercise(file.left(n));
    }
}

TEST(PefHostile, seeded_corruption_stays_within_what_the_file_justifies)
{
    for (bool huffman : {false, true}) {
        const QByteArray file = sample(huffman);
        // The whole file's own largest request bounds every damaged copy's, with room for the
        // fixed tables that a load of any 16-bit file makes (histograms of 65536 counts, and a
        // 65536-entry tone curve kept as metadata values, 2 MB at most).
        std::mt19937 rng(huffman ? 61 : 16);
        RawHostile::expectCorruptionBounded<FF::FileFormatPef>(file, rng, 300, 1u << 22,
                                                               huffman ? " Huffman" : " plain");
    }
}

TEST(PefHostile, forged_frame_sizes_and_strips_are_refused_as_damaged)
{
    struct Forged {
        unsigned w, h, rowsPerStrip, compression;
        int bytes;
    };
    // The last two: one row of 100000 samples with data for part of it, while the plane
    // keeps 64 rows of them.
    for (const Forged& f : {Forged{60000, 60000, 0, 1, 2304}, Forged{4000000000u, 2, 0, 1, 2304},
                            Forged{96, 3000000, 0, 32773, 2304}, Forged{96, 3000000, 1, 65535, 2304},
                            Forged{100000, 1, 0, 1, 50000}, Forged{100000, 1, 0, 65535, 50000}}) {
        PefLayout layout;
        layout.width = f.w;
        layout.height = f.h;
        layout.compression = f.compression;
        layout.rowsPerStrip = f.rowsPerStrip;
        layout.strips = {QByteArray(f.bytes, '\x11')};
        if (f.compression == 65535) {
            std::mt19937 rng(4);
            layout.huffmanTable = RawTest::toQt(RawTest::PentaxTableBytes(RawTest::HuffTable::Random(13, rng)));
        }
        RawHostile::expectRefusedAsDamaged<FF::FileFormatPef>(buildPef(layout),
                                                              std::to_string(f.w) + "x" + std::to_string(f.h));
    }
}

// A Huffman-coded frame at a bit a sample: the table's shortest code is the difference 0.
QByteArray coded(unsigned w, unsigned h)
{
    const unsigned char counts[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2};
    const unsigned char symbols[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const RawTest::HuffTable table = RawTest::HuffTable::FromCounts(counts, symbols);
    RawTest::Samples s(std::size_t(w) * h);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<unsigned short>(i & 1 ? 2000 : 1000);
    PefLayout layout;
    layout.width = w;
    layout.height = h;
    layout.compression = 65535;
    layout.huffmanTable = RawTest::toQt(RawTest::PentaxTableBytes(table));
    layout.strips = {RawTest::toQt(RawTest::EncodePairRows(s, w, h, table))};
    return buildPef(layout);
}

TEST(PefHostile, short_wide_frames_need_data_for_whole_tile_rows)
{
    // One whole row of a million samples at a bit each, 125 KB: its plane keeps 64 rows.
    RawHostile::expectRefusedAsDamaged<FF::FileFormatPef>(coded(1000000, 1), "a row of 1e6 coded samples");

    // Frames of 32 rows and more read as before, and so do short plain ones stored whole.
    ASSERT_NO_FATAL_FAILURE(RawHostile::expectLoads<FF::FileFormatPef>(coded(70000, 32)));
    PefLayout plain;
    plain.width = 70000;
    plain.height = 16;
    plain.strips = {words16(RawTest::Samples(std::size_t(70000) * 16, 700), false)};
    ASSERT_NO_FATAL_FAILURE(RawHostile::expectLoads<FF::FileFormatPef>(buildPef(plain)));
}

TEST(PefHostile, a_few_wide_rows_ask_for_no_more_than_their_data)
{
    // Rows of 60000 samples, 7.5 KB a coded one: the row store's band of 64 of them would be
    // 7.7 MB in one request.
    for (unsigned rows : {1u, 4u}) {
        const QByteArray file = coded(60000, rows);
        ASSERT_NO_FATAL_FAILURE(RawHostile::expectLoads<FF::FileFormatPef>(file));
        const std::size_t largest = exercise(file);
        if (LargestAllocation::tracking())
            EXPECT_LT(largest, std::size_t(1) << 22) << rows << " rows of " << file.size() << " bytes";
    }
}

TEST(PefHostile, a_strip_list_shorter_than_the_rows_ends_the_frame)
{
    // Four rows per strip but one strip for sixteen rows: the frame keeps its first four rows.
    const unsigned w = 32, h = 16;
    RawTest::Samples s(std::size_t(w) * h, 500);
    PefLayout layout;
    layout.width = w;
    layout.height = h;
    layout.rowsPerStrip = 4;
    layout.strips = {words16(s, false)};
    QByteArray data = buildPef(layout);
    QBuffer b(&data);
    b.open(QIODevice::ReadOnly);
    FF::PefFileStruct reader(&b);
    FF::PContainerNode root;
    ASSERT_TRUE(reader.ReadMetaData(root));
    reader.SetCodec();
    DS::PixelPlane plane;
    reader.ReadImage(plane, nullptr);
    ASSERT_EQ(plane.height(), int(h));
    EXPECT_EQ(reader.StripIndex, 1u);
    std::vector<unsigned short> rgb(std::size_t(w) * h * 3);
    const DS::PixelFormat format(DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_UInt16);
    DS::getData(plane, plane.rect(), rgb.data(), unsigned(w * format.pixelSize()), format);
    for (unsigned y = 0; y < h; ++y) {
        unsigned sum = 0;
        for (unsigned k = 0; k < w * 3; ++k)
            sum += rgb[std::size_t(y) * w * 3 + k];
        EXPECT_EQ(sum, y < 4 ? 500u * w : 0u) << "row " << y;
    }
    std::vector<unsigned short> buffer(w);
    EXPECT_FALSE(reader.ReadScanline(buffer.data(), w)); // the list stays spent
}

} // namespace
