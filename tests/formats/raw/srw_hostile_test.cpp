// Damaged Samsung files: seeded corruption, truncation and forged sizes of hand-built SRWs
// (rows in pairs through a row table, Huffman strips, blocks); every entry point answers
// without crashing or hanging, and no heap request outgrows what the file justifies.

#include "../LargestAllocation.h"
#include "RawHostile.h"
#include "RawMakerEncoders.h"
#include "SrwFixtures.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/raw/readers/srw/FileFormatSrw.h"
#include "formats/raw/readers/srw/SrwFileStruct.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace SrwTest;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

enum class Kind { Pairs, Huffman, Blocks };

// A file of each stored form with a full maker note.
QByteArray sample(Kind kind)
{
    const unsigned w = 96, h = 16;
    RawTest::Samples s(std::size_t(w) * h);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<unsigned short>(200 + (i * 37) % 3000);
    SrwLayout layout;
    layout.width = w;
    layout.height = h;
    layout.wbUncorrected = {1500, 1024, 1024, 1800};
    layout.wbBlack = {64, 64, 64, 64};
    layout.lensType = 6;
    if (kind == Kind::Pairs) {
        setRowPairs(layout, s, w, h, 2);
    } else if (kind == Kind::Huffman) {
        layout.compression = 32772;
        layout.strips = {RawTest::toQt(RawTest::EncodePairRows(s, w, h, RawTest::SamsungTable()))};
    } else {
        layout.compression = 32773;
        layout.rowsPerStrip = 8;
        for (unsigned y0 = 0; y0 < h; y0 += 8) {
            const RawTest::Samples part(s.begin() + std::ptrdiff_t(y0) * w, s.begin() + std::ptrdiff_t(y0 + 8) * w);
            layout.strips.push_back(RawTest::toQt(RawTest::EncodeSamsung5(part, w, 8, 512)));
        }
    }
    return buildSrw(layout);
}

const char* name(Kind k)
{
    return k == Kind::Pairs ? " pairs" : (k == Kind::Huffman ? " Huffman" : " blocks");
}

TEST(SrwHostile, whole_files_load_and_every_cut_is_answered)
{
    for (Kind kind : {Kind::Pairs, Kind::Huffman, Kind::Blocks}) {
        const QByteArray file = sample(kind);
        ASSERT_NO_FATAL_FAILURE(RawHostile::expectLoads<FF::FileFormatSRW>(file)) << name(kind);
        for (int n = 0; n < file.size(); n += 5)
            RawHostile::exercise<FF::FileFormatSRW>(file.left(n));
    }
}

TEST(SrwHostile, seeded_corruption_stays_within_what_the_file_justifies)
{
    for (Kind kind : {Kind::Pairs, Kind::Huffman, Kind::Blocks}) {
        // The whole file's own largest request bounds every damaged copy's, with room for the
        // fixed tables of any 16-bit load (65536-count histograms, a 65536-entry tone curve).
        std::mt19937 rng(kind == Kind::Pairs ? 61 : (kind == Kind::Huffman ? 62 : 63));
        RawHostile::expectCorruptionBounded<FF::FileFormatSRW>(sample(kind), rng, 300, 1u << 22, name(kind));
    }
}

TEST(SrwHostile, forged_frame_sizes_and_row_tables_are_refused_as_damaged)
{
    struct Forged {
        unsigned w, h, compression;
        long long tableBytes; // -1: no row table
        int bytes;
    };
    // The last: eight rows of 100000 samples with data for two of them, while the plane keeps
    // 64 rows.
    for (const Forged& f : {Forged{60000, 60000, 32769, -1, 2304}, Forged{4000000000u, 8, 32769, -1, 2304},
                            Forged{96, 3000000, 32770, -1, 2304}, Forged{96, 3000000, 32772, -1, 2304},
                            Forged{30000, 30000, 32770, 4000000000ll, 2304}, Forged{96, 8, 32770, 4000000000ll, 2304},
                            Forged{100000, 8, 32769, -1, 400000}}) {
        SrwLayout layout;
        layout.width = f.w;
        layout.height = f.h;
        layout.compression = f.compression;
        layout.strips = {QByteArray(f.bytes, '\x11')};
        if (f.tableBytes >= 0) {
            // A table claiming four billion bytes: it cannot hold more rows than the file.
            layout.rowTable = true;
            layout.rowOffsets = {0, 0};
            layout.rowTableBytes = f.tableBytes;
        }
        const std::string what = std::to_string(f.w) + "x" + std::to_string(f.h);
        if (f.h == 8 && f.tableBytes >= 0) {
            // A small frame whose rows point at the start of the data: it reads, within bounds.
            LargestAllocation::reset();
            RawHostile::exercise<FF::FileFormatSRW>(buildSrw(layout));
            if (LargestAllocation::tracking())
                EXPECT_LT(LargestAllocation::largest(), std::size_t(1) << 22) << what;
            continue;
        }
        RawHostile::expectRefusedAsDamaged<FF::FileFormatSRW>(buildSrw(layout), what);
    }
}

TEST(SrwHostile, a_strip_list_shorter_than_the_rows_ends_the_frame)
{
    // Four rows per strip but one strip for sixteen rows: the frame keeps the two active rows
    // after the top border of the first strip, and the list stays spent.
    const unsigned w = 32, h = 16;
    RawTest::Samples s(std::size_t(w) * h, 500);
    SrwLayout layout;
    layout.width = w;
    layout.height = h;
    layout.rowsPerStrip = 4;
    layout.strips = {littleWords(s)};
    QByteArray data = buildSrw(layout);
    QBuffer b(&data);
    b.open(QIODevice::ReadOnly);
    FF::SrwFileStruct reader(&b);
    FF::PContainerNode root;
    ASSERT_TRUE(reader.ReadMetaData(root));
    reader.SetCodec();
    DS::PixelPlane plane;
    reader.ReadImage(plane, nullptr);
    ASSERT_EQ(plane.height(), int(h - 2));
    EXPECT_EQ(reader.StripIndex, 1u);
    std::vector<unsigned short> rgb(std::size_t(w) * (h - 2) * 3);
    const DS::PixelFormat format(DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_UInt16);
    DS::getData(plane, plane.rect(), rgb.data(), unsigned(w * format.pixelSize()), format);
    for (unsigned y = 0; y < h - 2; ++y) {
        unsigned sum = 0;
        for (unsigned k = 0; k < w * 3; ++k)
            sum += rgb[std::size_t(y) * w * 3 + k];
        EXPECT_EQ(sum, y < 2 ? 500u * w : 0u) << "row " << y;
    }
    std::vector<unsigned short> buffer(w);
    EXPECT_FALSE(reader.ReadScanline(buffer.data(), w));
}

} // namespace
