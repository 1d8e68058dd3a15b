// Damaged DNG files: every entry point on cut and corrupted copies of files of each layout,
// under the watch of the largest heap request, and forged sizes refused before they allocate.

#include "DngTestSupport.h"
#include "RawHostile.h"

#include "formats/raw/readers/dng/FileFormatDng.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <list>

namespace {

using namespace DngTest;

// Builds DNG files in memory, forges or damages them, and checks that the reader either loads them
// or refuses them as damaged without large heap requests. samples() gives one sound file per
// storage layout, which the first two tests cut and corrupt; the later tests each forge one
// property, such as a size, a scale, a sample depth or an opcode list, and several set a sound
// neighbour beside it that must still load. The RawHostile helpers do the checking and take the
// reader as a template argument. Seeds are fixed, so a failure comes back with the same bytes.
struct Sample {
    const char* name;
    QByteArray bytes;
};

std::vector<Sample> samples()
{
    std::vector<Sample> out;
    {
        DngLayout l = BayerLayout(48, 32, 16, 1);
        l.rowsPerStrip = 8;
        // Top, left, bottom, right: 28 rows of 44 samples remain of the 32 x 48 stored, while the
        // strips of 8 rows still start at stored row 0.
        l.activeArea = {2, 2, 30, 46};
        l.deltaH = {10, -20, 30};
        l.deltaV = {5, 5};
        // Five entries against 16-bit samples: nearly every random sample lies past the table's
        // end, so the limit of the lookup is exercised along with the table.
        l.linearization = {0, 1000, 5000, 20000, 65535};
        OpcodeListBytes::Polynomial p;
        p.planes = 3;
        p.coefficients = {0.0, 1.1};
        l.opcodeLists[0] = OpcodeListBytes().map(p).bytes();
        l.opcodeLists[1] = OpcodeListBytes().map(p).bytes();
        l.opcodeLists[2] = OpcodeListBytes().map(p).bytes();
        out.push_back({"16-bit strips", WriteFile(l, RawTest::RandomSamples(48 * 32, 16, 1))});
    }
    {
        DngLayout l = BayerLayout(64, 64, 16, 7);
        l.tileWidth = l.tileLength = 32;
        l.rawInSubIfd = true;
        out.push_back({"lossless tiles behind a preview", WriteFile(l, RawTest::RandomSamples(64 * 64, 14, 2))});
    }
    {
        DngLayout l = BayerLayout(32, 16, 12, 1);
        l.rowsPerStrip = 4;
        out.push_back({"12-bit strips", WriteFile(l, RawTest::RandomSamples(32 * 16, 12, 3))});
    }
    {
        DngLayout l = BayerLayout(32, 16, 16, 32773);
        // Without matrix, neutral and pattern, and with the photometric value below, the file
        // reads as a single colour. Leaving out the pattern alone would make it a damaged file.
        l.colorMatrix1.clear();
        l.asShotNeutral.clear();
        l.cfaPattern.clear();
        l.photometric = 34892;
        out.push_back({"monochrome PackBits", WriteFile(l, RawTest::RandomSamples(32 * 16, 16, 4))});
    }
    return out;
}

TEST(DngHostile, whole_files_load_and_every_cut_is_answered)
{
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.name);
        ASSERT_NO_FATAL_FAILURE(RawHostile::expectLoads<Tavno::Document::FileFormat::FileFormatDng>(s.bytes));
        // 7 shares no factor with the 12 bytes of a TIFF directory entry, so successive cuts fall
        // at every offset inside an entry. n = 0 is the empty file.
        for (int n = 0; n < s.bytes.size(); n += 7)
            RawHostile::exercise<Tavno::Document::FileFormat::FileFormatDng>(s.bytes.left(n));
    }
}

// The generators are seeded 7, 8, 9 and 10 in the order of samples(). A sample inserted in the
// middle shifts the seeds of those after it, and with them the corruptions tried.
TEST(DngHostile, seeded_corruption_stays_within_what_the_file_justifies)
{
    unsigned seed = 7;
    for (const Sample& s : samples()) {
        // Room for the fixed tables of any 16-bit load: histograms and the tone curve.
        std::mt19937 rng(seed++);
        RawHostile::expectCorruptionBounded<Tavno::Document::FileFormat::FileFormatDng>(s.bytes, rng, 200, 1u << 23,
                                                                                         s.name);
    }
}

TEST(DngHostile, forged_sizes_are_refused_as_damaged)
{
    struct Forged {
        unsigned w, h, tile;
    };
    // At 16 bits the first frame would need 7.2 GB and the second 24 MB. The third is small, but
    // one of its tiles would take 8.6 GB. Each has 2048 bytes of data, so both the frame and the
    // tile have to be weighed against the file.
    for (const Forged& f : {Forged{60000, 60000, 0}, Forged{4000000, 3, 0}, Forged{64, 64, 65536}}) {
        DngLayout l = BayerLayout(f.w, f.h, 16, 1);
        l.tileWidth = l.tileLength = f.tile;
        QTemporaryDir dir;
        const QByteArray file = RawTest::toQt(
            RawTest::WriteDng(dir.filePath(QStringLiteral("f.dng")).toStdString(), l, {Bytes(2048, 0x11)}));
        // An empty array means that the writer failed. It would be refused too, and so pass for
        // the refusal wanted here.
        ASSERT_FALSE(file.isEmpty());
        RawHostile::expectRefusedAsDamaged<Tavno::Document::FileFormat::FileFormatDng>(
            file, std::to_string(f.w) + "x" + std::to_string(f.h));
    }
}

TEST(DngHostile, short_wide_frames_need_data_for_whole_tile_rows)
{
    // Two rows of a million samples in PackBits runs of 63 samples and 1: 156 KB, while the
    // plane's tiles keep 64 rows of them.
    const unsigned w = 1000000;
    DngLayout l = BayerLayout(w, 2, 16, 32773);
    l.rowsPerStrip = 2;
    Bytes runs;
    // 0x83 is -125 as a signed byte, which PackBits reads as 126 copies of 0x11, or 63 samples;
    // 0x01 announces two literal bytes, one sample more. Five bytes give 64 samples, and 31,250
    // such groups fill both rows.
    for (unsigned i = 0; i < w * 2 / 64; ++i)
        runs.insert(runs.end(), {0x83, 0x11, 0x01, 0x22, 0x22});
    QTemporaryDir dir;
    const QByteArray file =
        RawTest::toQt(RawTest::WriteDng(dir.filePath(QStringLiteral("runs.dng")).toStdString(), l, {runs}));
    ASSERT_FALSE(file.isEmpty());
    RawHostile::expectRefusedAsDamaged<Tavno::Document::FileFormat::FileFormatDng>(file, "PackBits runs");
    QByteArray data = file;
    QBuffer buffer(&data);
    Tavno::Document::FileFormat::FileFormatDng format;
    QImage preview;
    EXPECT_FALSE(format.LoadThumbnail(&buffer, preview, 160, nullptr));
    EXPECT_TRUE(preview.isNull());

    // Two rows stored plainly, wider than the plane's free size in whole tile rows, still load.
    DngLayout plain = BayerLayout(100000, 2, 16, 1);
    plain.rowsPerStrip = 2;
    ASSERT_NO_FATAL_FAILURE(RawHostile::expectLoads<Tavno::Document::FileFormat::FileFormatDng>(
        WriteFile(plain, RawTest::RandomSamples(100000 * 2, 16, 9))));
}

TEST(DngHostile, a_pixel_aspect_scale_needs_data_for_the_plane_it_makes)
{
    // A frame of 256 x 256 equal samples in PackBits runs, 3 KB, scaled 16 times each way: a
    // plane of 4096 x 4096.
    DngLayout l = BayerLayout(256, 256, 16, 32773);
    l.rowsPerStrip = 256;
    l.defaultScale[0] = 16.0f;
    l.defaultScale[1] = 16.0f;
    Bytes runs;
    // 0x81 is -127, so 128 copies of 0x11, or 64 samples. 1,024 such pairs cover the 65,536
    // samples in 2,048 bytes.
    for (unsigned i = 0; i < 256 * 256 / 64; ++i)
        runs.insert(runs.end(), {0x81, 0x11});
    QTemporaryDir dir;
    const QByteArray forged =
        RawTest::toQt(RawTest::WriteDng(dir.filePath(QStringLiteral("scaled.dng")).toStdString(), l, {runs}));
    ASSERT_FALSE(forged.isEmpty());
    ASSERT_LT(forged.size(), 8192);
    RawHostile::expectRefusedAsDamaged<Tavno::Document::FileFormat::FileFormatDng>(forged, "scale 16 x 16");

    // Twice as wide on plainly stored samples, past the plane's free size, still loads.
    DngLayout plain = BayerLayout(1100, 2048, 16, 1);
    // 1100 x 2048 words are 4.5 MB of stored data, enough to carry the plane of 2200 x 2048 made
    // from them.
    plain.rowsPerStrip = 256;
    plain.defaultScale[0] = 2.0f;
    plain.defaultScale[1] = 1.0f;
    QByteArray data = WriteFile(plain, RawTest::RandomSamples(1100 * 2048, 16, 11));
    QBuffer buffer(&data);
    Tavno::Document::FileFormat::FileFormatDng format;
    Tavno::DataStorage::PixelPlane plane;
    Tavno::Document::FileFormat::ProfileRef profile;
    Tavno::Document::FileFormat::MetaDataRef meta(new Tavno::Document::MetaData);
    ASSERT_TRUE(format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr)) << format.lastError.toStdString();
    EXPECT_EQ(plane.width(), 2200);
    EXPECT_EQ(plane.height(), 2048);
}

// The DefaultScale entry (written as two rationals) made two doubles of the scales.
QByteArray withDoubleScales(QByteArray file, double h, double v)
{
    // Tag 0xC61E, type 5 (rational), count 2, little-endian. The length is given because the
    // pattern contains zero bytes, at which a C string would end.
    const int at = file.indexOf(QByteArray("\x1E\xC6\x05\x00\x02\x00\x00\x00", 8));
    if (at < 0)
        return QByteArray();
    // Type 12 is DOUBLE. Two rationals and two doubles both take 16 bytes, so the values are
    // overwritten where they lie and no offset moves. Doubles can also hold NaN and infinity,
    // which a rational has no plain form for.
    file[at + 2] = '\x0C';
    const int offset = int(qFromLittleEndian<quint32>(file.constData() + at + 8));
    const double values[2] = {h, v};
    for (int i = 0; i < 2; ++i) {
        quint64 bits = 0;
        std::memcpy(&bits, &values[i], 8);
        const quint64 stored = qToLittleEndian(bits);
        file.replace(offset + 8 * i, 8, QByteArray(reinterpret_cast<const char*>(&stored), 8));
    }
    return file;
}

TEST(DngHostile, the_image_facts_refuse_a_pixel_aspect_the_load_refuses_and_agree_with_it_otherwise)
{
    namespace FF = Tavno::Document::FileFormat;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double h, v;
        bool loads;
    };
    for (const Case& c : {Case{2.0, 1.0, true}, Case{1.0, 0.5, true}, Case{nan, 1.0, false}, Case{1.0, -2.0, false},
                          Case{1e30, 1.0, false}, Case{1.0, inf, false}, Case{17.0, 1.0, false},
                          Case{1.0, 1e-9, false}}) {
        const std::string what = std::to_string(c.h) + " x " + std::to_string(c.v);
        SCOPED_TRACE(what);
        DngLayout l = BayerLayout(32, 16, 16, 1);
        // A stand-by value that makes the writer store the entry; withDoubleScales overwrites both
        // numbers.
        l.defaultScale[0] = 3.0f;
        l.defaultScale[1] = 3.0f;
        const QByteArray file = withDoubleScales(WriteFile(l, RawTest::RandomSamples(32 * 16, 16, 5)), c.h, c.v);
        ASSERT_FALSE(file.isEmpty());
        FF::FileFormatDng format;
        QByteArray data = file;
        QBuffer buffer(&data);
        FF::ImageInfoStruct info;
        const bool told = format.GetImageInfo(&buffer, info);
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        const bool described = format.LoadMetaInfo(&buffer, meta);
        const std::list<Tavno::Detail::SizeT<int>> sizes = format.GetThumbnailSizes(&buffer);
        for (const Tavno::Detail::SizeT<int>& s : sizes) {
            EXPECT_GT(s.width, 0);
            EXPECT_GT(s.height, 0);
        }
        if (!c.loads) {
            RawHostile::expectRefusedAsDamaged<FF::FileFormatDng>(file, what);
            EXPECT_FALSE(told);
            EXPECT_FALSE(described);
            // Only the embedded images are listed: this file has none.
            EXPECT_TRUE(sizes.empty());
            continue;
        }
        Tavno::DataStorage::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef loadedMeta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadPlane(&buffer, plane, profile, loadedMeta, nullptr, nullptr))
            << format.lastError.toStdString();
        ASSERT_TRUE(told);
        EXPECT_TRUE(described);
        EXPECT_EQ(info.width, std::uint32_t(plane.width()));
        EXPECT_EQ(info.height, std::uint32_t(plane.height()));
        ASSERT_EQ(sizes.size(), 1u);
        // The one size listed is that of the raw data at half size: 32 x 16 at a scale of 2 x 1
        // loads as 64 x 16 and is listed as 32 x 8.
        EXPECT_EQ(sizes.front().width, plane.width() / 2);
        EXPECT_EQ(sizes.front().height, plane.height() / 2);
    }
}

TEST(DngHostile, uncompressed_samples_narrower_than_8_or_wider_than_16_bits_are_refused)
{
    namespace FF = Tavno::Document::FileFormat;
    // 7 and 17 lie right beside the accepted range, the others further out on both sides.
    for (unsigned bits : {1u, 4u, 7u, 17u, 24u, 32u}) {
        const std::string what = std::to_string(bits) + " bits";
        SCOPED_TRACE(what);
        DngLayout l = BayerLayout(32, 16, bits, 1);
        l.whiteLevel = {255u};
        QTemporaryDir dir;
        // Room for every sample at 32 bits: only the width can refuse it.
        const QByteArray file = RawTest::toQt(
            RawTest::WriteDng(dir.filePath(QStringLiteral("b.dng")).toStdString(), l, {Bytes(32 * 16 * 4, 0x5A)}));
        ASSERT_FALSE(file.isEmpty());
        RawHostile::expectRefusedAsDamaged<FF::FileFormatDng>(file, what);
        RawHostile::expectFactsAgreeWithLoad<FF::FileFormatDng>(file, what);
    }
}

TEST(DngHostile, an_analog_balance_of_more_colours_than_a_sensor_has_is_refused)
{
    // A balance of n values made matrices of n x n in every entry point and, beside a colour
    // matrix, multiplied them: the work grows with the cube of the count (2000 values, 17 KB,
    // took 7.5 s). 700 values make matrices of 3.9 MB.
    struct Case {
        unsigned values;
        bool colourMatrix;
    };
    for (const Case& c : {Case{5, true}, Case{700, true}, Case{700, false}}) {
        DngLayout l = BayerLayout(32, 16, 16, 1);
        l.analogBalance.assign(c.values, 1.0f);
        if (!c.colourMatrix)
            l.colorMatrix1.clear();
        const QByteArray file = WriteFile(l, RawTest::RandomSamples(32 * 16, 16, 4));
        const std::string what = std::to_string(c.values) + (c.colourMatrix ? " values" : " values alone");
        RawHostile::expectRefusedAsDamaged<Tavno::Document::FileFormat::FileFormatDng>(file, what);
        // All entry points together may request less than 4,194,304 bytes, hardly more than one
        // 700 x 700 matrix of doubles (3,920,000), so the count has to be refused before such
        // matrices are made.
        const LargestAllocation::Cost cost =
            LargestAllocation::costOf([&] { RawHostile::exercise<Tavno::Document::FileFormat::FileFormatDng>(file); });
        if (LargestAllocation::tracking())
            EXPECT_LT(cost.requestedBytes, std::size_t(1) << 22) << what;
    }
    // One value a colour still loads.
    DngLayout l = BayerLayout(32, 16, 16, 1);
    l.analogBalance = {1.0f, 1.0f, 1.0f};
    ASSERT_NO_FATAL_FAILURE(RawHostile::expectLoads<Tavno::Document::FileFormat::FileFormatDng>(
        WriteFile(l, RawTest::RandomSamples(32 * 16, 16, 4))));
}

TEST(DngHostile, opcode_lists_that_would_map_each_sample_hundreds_of_times_are_refused)
{
    // Each polynomial maps the three colours of every pixel once per coefficient: the work of
    // a list grows with its length times the plane, and a file holds both.
    struct Case {
        const char* name;
        unsigned polynomials, degree;
        bool loads;
    };
    // Per sample that makes 300 coefficients, 301 and 4 x 9 = 36: many short polynomials and a
    // single long one are refused alike.
    for (const Case& c : {Case{"300 polynomials", 300, 0, false}, Case{"degree 300", 1, 300, false},
                          Case{"four of degree 8", 4, 8, true}}) {
        DngLayout l = BayerLayout(64, 64, 16, 1);
        OpcodeListBytes list;
        for (unsigned k = 0; k < c.polynomials; ++k) {
            OpcodeListBytes::Polynomial p;
            p.planes = 3;
            p.coefficients.assign(c.degree + 1, 0.0);
            // The map is the constant 1 at degree 0 and y = x otherwise. The numbers themselves
            // are sound, so the amount of work is the reason left to refuse the list.
            p.coefficients[c.degree == 0 ? 0 : 1] = 1.0;
            list.map(p);
        }
        l.opcodeLists[1] = list.bytes();
        const QByteArray file = WriteFile(l, RawTest::RandomSamples(64 * 64, 16, 12));
        if (c.loads)
            ASSERT_NO_FATAL_FAILURE(RawHostile::expectLoads<Tavno::Document::FileFormat::FileFormatDng>(file)) << c.name;
        else
            RawHostile::expectRefusedAsDamaged<Tavno::Document::FileFormat::FileFormatDng>(file, c.name);
    }
}

} // namespace
