// Panasonic RW2: the probe, the sensor tags, the frame of each codec, the half-size reader,
// previews, matrices and the shared load sequence, on files built by hand from the published
// layout; the format's stated values, the row encoders written from the format's rules and
// one-thread runs as oracles.

#include "../FormatsTestSupport.h"
#include "../JpegTestSupport.h"
#include "DevelopmentTestSupport.h"
#include "RawLoadTestSupport.h"
#include "PefFixtures.h"
#include "RawMakerEncoders.h"
#include "Rw2Fixtures.h"

#include "core/tasks/TaskScheduler.h"
#include "document/MetaDataSection.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/readers/pef/FileFormatPef.h"
#include "formats/raw/readers/rw2/FileFormatRw2.h"
#include "formats/raw/readers/rw2/Rw2FileStruct.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace Rw2Test;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;
using RawTest::Samples;
using RawLoadTest::window;
using RawLoadTest::mosaicOf;
using RawLoadTest::Device;
using Read = RawLoadTest::MetaRead<FF::Rw2FileStruct>;
// A pointer to the shared template, instantiated for this reader, so that tests can write
// readMeta(bytes). What it returns is checked through ok first; the reader and the metadata root
// are used only after that.
const auto readMeta = &RawLoadTest::ReadMeta<FF::Rw2FileStruct>;
using RawLoadTest::metaValue;

class Rw2Test : public FormatsTest::FormatsTestBase { };

// Same-parity neighbours differ by less than 128, every sample at least 128.
Samples smoothSamples(unsigned w, unsigned h, unsigned seed)
{
    // Rows follow one another without padding, so sample (x, y) is at y * w + x. The product is
    // formed in size_t to keep it out of unsigned arithmetic.
    Samples s(std::size_t(w) * h);
    // The same seed gives the same frame on each run, so a test can call this twice and get equal
    // data.
    std::mt19937 rng(seed);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            s[std::size_t(y) * w + x] =
                static_cast<unsigned short>(600 + ((x / 2) * 5 + y * 3) % 100 + ((x & 1) ? 300 : 0) + rng() % 8);
    return s;
}

// Unpacked 12-bit samples: stored shifted to the top of their words.
Rw2Layout unpacked(unsigned w, unsigned h, const Samples& s, bool big = false)
{
    // The result is a starting point: tests overwrite single fields before building the file. The
    // flag big has to reach both the layout and words16, or the directory and the samples would
    // disagree on byte order.
    Rw2Layout layout;
    layout.big = big;
    layout.sensorWidth = w;
    layout.sensorHeight = h;
    Samples shifted(s);
    // A sample of 1006 becomes 16096, so the cast back to 16 bits loses nothing. Input above 4095
    // would lose its top bits here.
    for (unsigned short& v : shifted)
        v = static_cast<unsigned short>(v << 4);
    layout.strips = {words16(shifted, big)};
    return layout;
}

// ---------------------------------------------------------------- probe

TEST_F(Rw2Test, probe_reads_the_four_marker_bytes_only)
{
    const Samples s = smoothSamples(28, 8, 1);
    const QByteArray rw2 = buildRw2(unpacked(28, 8, s));
    PefTest::PefLayout pefLayout;
    pefLayout.width = 16;
    pefLayout.height = 8;
    pefLayout.strips = {PefTest::words16(Samples(128, 100), false)};
    const QByteArray pef = PefTest::buildPef(pefLayout);
    // The last two members are the answers expected from the RW2 and the PEF probe for the same
    // bytes. Running both over each row shows that neither claims the other's files.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool rw2, pef;
    };
    // The byte strings with zeros in them carry an explicit length, since a QByteArray made from a
    // plain literal ends at the first zero. The marker is the 16-bit value 0x0055 in the order the
    // file names: "U\0" after II, "\0U" after MM. That is why "MMU\0" is refused, and "IIU\x01",
    // which reads as 0x0155, as well.
    const Case cases[] = {
        {"RW2 II", rw2, true, false},
        {"RW2 MM", buildRw2(unpacked(28, 8, s, true)), true, false},
        {"four bytes", QByteArray("IIU\0", 4), true, false},
        {"MM 0 U", QByteArray("MM\0U", 4), true, false},
        {"PEF", pef, false, true},
        {"TIFF II", QByteArray("II*\0\x08\0\0\0", 8), false, false},
        {"TIFF MM", QByteArray("MM\0*\0\0\0\x08", 8), false, false},
        {"IIRO", QByteArray("IIRO\x08\0\0\0", 8), false, false},
        {"IIU 1", QByteArray("IIU\x01\x08\0\0\0", 8), false, false},
        {"MM U 0", QByteArray("MMU\0", 4), false, false},
        {"three bytes", QByteArray("IIU", 3), false, false},
        {"empty", QByteArray(), false, false},
    };
    for (const Case& c : cases)
        for (bool ours : {true, false}) {
            // Each probe gets a device of its own, so the position left by one cannot affect the
            // other.
            Device d(c.bytes);
            QString error;
            const bool got = ours ? FF::CanLoadRw2(&d.buffer, error) : FF::CanLoadPef(&d.buffer, error);
            EXPECT_EQ(got, ours ? c.rw2 : c.pef) << c.name << (ours ? " RW2" : " PEF");
            if (!got)
                EXPECT_EQ(error, QStringLiteral("Bad File Format")) << c.name;
            // After a hit the position must be back at 0, so that a loader can start from the same
            // device. Nothing is asked about the position after a refusal.
            if (ours && got)
                EXPECT_EQ(d.buffer.pos(), 0) << c.name;
        }
    // The four-byte file passes the probe; its load fails with a message.
    Device d(QByteArray("IIU\0", 4));
    FF::FileFormatRw2 format;
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
    EXPECT_FALSE(format.lastError.isEmpty());
    // The wording is left open, but the general read error is ruled out: the failure has to be
    // reported as something more specific.
    EXPECT_NE(format.lastError, QStringLiteral("Read error!"));
}

// ---------------------------------------------------------------- metadata

TEST_F(Rw2Test, sensor_tags_follow_the_stated_cases)
{
    const Samples s = smoothSamples(28, 8, 2);
    struct Pattern {
        long long filters;
        QByteArray cells;
    };
    // Cell codes are 0 for red, 1 for green and 2 for blue, listed row by row. The values 7 and -1
    // give the same cells as 2, which is the fallback.
    for (const Pattern& p : {Pattern{1, QByteArray("\x00\x01\x01\x02", 4)}, Pattern{2, QByteArray("\x01\x00\x02\x01", 4)},
                             Pattern{3, QByteArray("\x01\x02\x00\x01", 4)}, Pattern{4, QByteArray("\x02\x01\x01\x00", 4)},
                             Pattern{7, QByteArray("\x01\x00\x02\x01", 4)}, Pattern{-1, QByteArray("\x01\x00\x02\x01", 4)}}) {
        Rw2Layout layout = unpacked(28, 8, s);
        layout.filters = p.filters;
        Read r = readMeta(buildRw2(layout));
        ASSERT_TRUE(r.ok);
        // The reader repeats the 2x2 cell into 16 bytes, hence four copies of the four expected
        // ones.
        EXPECT_EQ(r.reader->CFAPattern, p.cells + p.cells + p.cells + p.cells) << p.filters;
    }
    {
        // Top border 1: G R / B G becomes B G / G R.
        Rw2Layout layout = unpacked(28, 8, s);
        // An odd top border starts the picture on the second sensor row, so the two rows of the
        // cell change places. One of the 8 rows is lost, leaving an active height of 7.
        layout.topBorder = 1;
        Read r = readMeta(buildRw2(layout));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.reader->CFAPattern.left(4), QByteArray("\x02\x01\x01\x00", 4));
        EXPECT_EQ(r.reader->ActiveHeight, 7u);
    }
    {
        Rw2Layout layout = unpacked(28, 8, s);
        // The reader adds 15 to each stored black level, so 0, 1, 2 come out as 15, 16, 17.
        layout.black = {0, 1, 2};
        // Levels are divided by green: 512 / 256 = 2 and 384 / 256 = 1.5. The neutral holds the
        // inverse, 256 / 512 = 0.5 and 256 / 384 = 0.6667.
        layout.wb = {512, 256, 384};
        layout.compressionParam = 4;
        layout.orientation = 6;
        Read r = readMeta(buildRw2(layout));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.reader->BlackLevel, (std::vector<unsigned short>{15, 16, 17}));
        EXPECT_EQ(r.reader->WhiteBalance[0], 2.0f);
        EXPECT_EQ(r.reader->WhiteBalance[2], 1.5f);
        EXPECT_DOUBLE_EQ(r.reader->AsShotNeutral[0], 0.5);
        EXPECT_NEAR(r.reader->AsShotNeutral[2], 0.6667, 1e-4);
        // The parameter is appended as a decimal digit: 34316 * 10 + 4 = 343164. The next block
        // has the other case, where the compression tag is not given.
        EXPECT_EQ(r.reader->Compression, 343164u);
        // The white level follows from the bit depth: 12 bits give 4095.
        EXPECT_EQ(r.reader->WhiteLevel, 4095);
        EXPECT_EQ(r.reader->Temperature1, 2850.0);
        FF::ImageInfoStruct info;
        Device d(buildRw2(layout));
        // GetImageInfo is called on a new reader without ReadMetaData before it, so it has to
        // gather what it needs by itself. Orientation 6 is a quarter turn, so the 28x8 picture is
        // reported as 8x28.
        FF::Rw2FileStruct fresh(&d.buffer);
        ASSERT_TRUE(fresh.GetImageInfo(info));
        EXPECT_EQ(info.width, 8u);
        EXPECT_EQ(info.height, 28u);
    }
    {
        Rw2Layout layout = unpacked(28, 8, s);
        // One absent level is enough to drop the whole list; the two that are present are not
        // kept.
        layout.black = {0, 1, -1};
        // Green is the divisor, so a zero there must leave the multipliers at 1 instead of
        // producing infinity.
        layout.wb = {512, 0, 384};
        layout.compression = -1;
        layout.compressionParam = 2;
        layout.bitsPerSample = -1;
        Read r = readMeta(buildRw2(layout));
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(r.reader->BlackLevel.empty());
        EXPECT_EQ(r.reader->WhiteBalance[0], 1.0f);
        EXPECT_EQ(r.reader->WhiteBalance[2], 1.0f);
        EXPECT_EQ(r.reader->Compression, 34318u); // the parameter alone adds to 34316
        EXPECT_EQ(r.reader->WhiteLevel, 0);
    }
    struct Geometry {
        unsigned width;
        long long left, imageWidth;
        unsigned right, active;
    };
    // The right border is what remains: 3724 - 8 - 3688 = 28. An image width of 4000 does not fit
    // after the left border, so the right border is 0 and the picture takes the remaining 3724 - 8
    // = 3716 columns. A left border of 5000 is cut to 3724 and leaves nothing.
    for (const Geometry& g : {Geometry{3724, 8, 3688, 28, 3688}, Geometry{3724, 8, 4000, 0, 3716},
                              Geometry{3724, 5000, -1, 0, 0}}) {
        Rw2Layout layout;
        layout.sensorWidth = g.width;
        layout.sensorHeight = 4;
        layout.leftBorder = g.left;
        layout.imageWidth = g.imageWidth;
        // Far too little data for a frame of this size, which is enough here because the loop
        // reads metadata and never decodes.
        layout.strips = {QByteArray(64, '\x10')};
        if (g.active == 0) {
            // A left border cut to the width leaves no picture: a damaged file.
            Device d(buildRw2(layout));
            FF::Rw2FileStruct reader(&d.buffer);
            FF::PContainerNode root;
            EXPECT_EQ(RawTest::formatErrorOf([&] { reader.ReadMetaData(root); }), "Damaged file!");
            // The border is set before the refusal is thrown, so the cut value can still be read
            // from the reader.
            EXPECT_EQ(reader.LeftBorder, g.width);
            continue;
        }
        Read r = readMeta(buildRw2(layout));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.reader->RightBorder, g.right) << g.imageWidth;
        EXPECT_EQ(r.reader->ActiveWidth, g.active) << g.imageWidth;
    }
    {
        Rw2Layout layout = unpacked(28, 8, s);
        layout.stripOffsetsMinusOne = true;
        // The builder is kept as a variable because the strip positions are compared with its
        // stripAt, which is meaningful only once build() has run.
        Rw2Builder b(layout);
        Read r = readMeta(b.build());
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.reader->StripOffsets, b.stripAt);
        EXPECT_EQ(r.root.FindContainer("/TMP/IFD0").GetDataNode("RawDataOffset").GetUIntValue(0), b.stripAt[0]);
        EXPECT_FALSE(r.root.FindContainer("/TMP/IFD0").GetDataNode("SensorWidth").IsEmpty());
    }
}

// ---------------------------------------------------------------- frames

TEST_F(Rw2Test, mosaic_of_each_codec_equals_the_generated_frame_inside_the_borders)
{
    struct Case {
        const char* name;
        long long compressionParam;
        bool big;
    };
    const unsigned w = 112, h = 20;
    // No parameter and parameter 5 both mean unpacked words; 2 is packed 12-bit, 3 and 4 are the
    // block codec. The MM rows check that byte order changes neither result.
    for (const Case& c : {Case{"unpacked", -1, false}, Case{"unpacked MM", 5, true}, Case{"packed", 2, false},
                          Case{"blocks", 3, false}, Case{"split blocks", 4, false}, Case{"split blocks MM", 4, true}}) {
        const Samples s = smoothSamples(w, h, 7);
        Rw2Layout layout = unpacked(w, h, s, c.big);
        layout.compressionParam = c.compressionParam;
        // The four borders are 4 left, 2 top, 112 - 4 - 100 = 8 right and 20 - 2 - 16 = 2 bottom.
        // As they are not zero, a frame cropped at the wrong place gives other samples or another
        // size.
        layout.leftBorder = 4;
        layout.topBorder = 2;
        layout.imageWidth = 100;
        layout.imageHeight = 16;
        // The packed and block encoders take the samples unshifted, and their strip replaces the
        // one from unpacked(). The filler bytes of 0xAB must be skipped in decoding, or the frame
        // would not match.
        if (c.compressionParam == 2)
            layout.strips = {RawTest::toQt(RawTest::WithFillers(RawTest::PackRaw12R(s), 0xAB))};
        else if (c.compressionParam == 3 || c.compressionParam == 4)
            layout.strips = {encodePanasonic(s, w, c.compressionParam == 4 ? 8200 : 0)};
        Read r = readMeta(buildRw2(layout));
        ASSERT_TRUE(r.ok) << c.name;
        // The codec depends on the tags, so this has to come after the metadata is read and before
        // ReadImage.
        r.reader->SetCodec();
        DS::PixelPlane plane;
        r.reader->ReadImage(plane, nullptr);
        ASSERT_EQ(plane.width(), 100) << c.name;
        ASSERT_EQ(plane.height(), 16) << c.name;
        // Comparing with the unshifted samples also shows that the reader undoes the shift by 4 of
        // unpacked words and leaves the black level in.
        EXPECT_EQ(mosaicOf(plane, r.reader->CFAPattern), window(s, w, 4, 2, 100, 16)) << c.name;
        EXPECT_EQ(r.reader->AutoNeutral.size(), 3u) << c.name;
    }
}

TEST_F(Rw2Test, half_size_cells_take_green_as_the_mean_of_the_two)
{
    struct Case {
        long long filters;
        unsigned short r, g, b;
    };
    // A = (10, 20), B = (30, 40).
    for (const Case& c : {Case{2, 20, 25, 30}, Case{1, 10, 25, 40}}) {
        Rw2Layout layout;
        layout.sensorWidth = 5;
        layout.sensorHeight = 3;
        layout.filters = c.filters;
        // With 16 bits the words are stored unshifted and must come back as they are, unlike the
        // 12-bit files from unpacked().
        layout.bitsPerSample = 16;
        // Rows of five: 10 20 11 21 12, then 30 40 31 41 32, then 50 to 54. The odd last column
        // and row have no partner and are dropped, so 5x3 gives 2x1 cells. With pattern 2 the
        // first cell is G 10, R 20, B 30, G 40, and green is (10 + 40) / 2 = 25. With pattern 1
        // the greens are 20 and 30, again 25, while red and blue become 10 and 40.
        layout.strips = {words16(Samples{10, 20, 11, 21, 12, 30, 40, 31, 41, 32, 50, 51, 52, 53, 54}, false)};
        Read r = readMeta(buildRw2(layout));
        ASSERT_TRUE(r.ok);
        r.reader->SetCodec();
        DS::PixelPlane plane;
        r.reader->ReadScaledImage(plane, nullptr);
        ASSERT_EQ(plane.width(), 2);
        ASSERT_EQ(plane.height(), 1);
        // Three words per pixel, so the first three belong to the left cell.
        const std::vector<unsigned short> rgb = RawTest::readWords(plane, RawTest::rgbIds());
        EXPECT_EQ(rgb[0], c.r) << c.filters;
        EXPECT_EQ(rgb[1], c.g) << c.filters;
        EXPECT_EQ(rgb[2], c.b) << c.filters;
    }
}

// ---------------------------------------------------------------- previews

TEST_F(Rw2Test, previews_reduce_the_jpeg_or_develop_the_raw_data_at_half_size)
{
    const Samples s = smoothSamples(28, 16, 3);
    Rw2Layout layout = unpacked(28, 16, s);
    layout.jpeg = JpegTest::cjpeg(JpegTest::photo(1920, 1080, 3, 5));
    Read r = readMeta(buildRw2(layout));
    ASSERT_TRUE(r.ok);
    struct Want {
        unsigned size;
        int w, h;
    };
    // The JPEG is halved as long as its longer side stays at least the requested size: 1920 / 8 =
    // 240 serves 160, as 120 would be too small, and 1920 / 4 = 480 serves 300.
    for (const Want& c : {Want{160, 240, 135}, Want{300, 480, 270}}) {
        DS::PixelPlane plane;
        ASSERT_TRUE(r.reader->LoadThumbnail(r.root, plane, c.size, nullptr));
        EXPECT_EQ(plane.width(), c.w) << c.size;
        EXPECT_EQ(plane.height(), c.h) << c.size;
    }
    ASSERT_EQ(r.reader->GetSizesOfImages(r.root).size(), 1u);
    EXPECT_EQ(r.reader->GetSizesOfImages(r.root).front().width, 1920);
    // An empty JPEG and one that cannot be decoded take the same path: a single size, half of
    // 28x16, developed from the raw data. The picture stays at 14x8 though 160 was asked for, so
    // it is not enlarged.
    for (const QByteArray& jpeg : {QByteArray(), QByteArray("not a JPEG at all")}) {
        Rw2Layout plain = unpacked(28, 16, s);
        plain.jpeg = jpeg;
        Read p = readMeta(buildRw2(plain));
        ASSERT_TRUE(p.ok);
        const auto sizes = p.reader->GetSizesOfImages(p.root);
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes.front().width, 14);
        EXPECT_EQ(sizes.front().height, 8);
        DS::PixelPlane plane;
        ASSERT_TRUE(p.reader->LoadThumbnail(p.root, plane, 160, nullptr));
        EXPECT_EQ(plane.width(), 14);
        EXPECT_EQ(plane.height(), 8);
        EXPECT_EQ(plane.colorChannelType(), DS::CT_UInt16);
    }
}

// ---------------------------------------------------------------- tables and the sequence

TEST_F(Rw2Test, matrices_by_key_and_an_independent_fallback_copy)
{
    Read r = readMeta(buildRw2(unpacked(28, 8, smoothSamples(28, 8, 4))));
    ASSERT_TRUE(r.ok);
    const double fallback[9] = {1.9627, -0.6108, -0.3414, -0.9788, 1.9161, 0.0335, 0.0287, -0.1407, 1.3492};
    // The key is set by hand after loading, so one file serves for several table entries. Key 0
    // has no entry and selects the fallback.
    r.reader->ModelKey = 0;
    r.reader->SetMatrix();
    // The first index is the column and the second the row, so the expected values are written row
    // by row.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(r.reader->ColorMatrix2(i % 3, i / 3), fallback[i]);
    // The fallback fills both matrices. Changing the first must not show in the second, which
    // would happen if they shared storage.
    r.reader->ColorMatrix1(0, 0) = 5.0;
    EXPECT_EQ(r.reader->ColorMatrix2(0, 0), fallback[0]);
    const double first[9] = {0.6763, -0.1919, -0.0863, -0.3868, 1.1515, 0.2684, -0.1216, 0.2387, 0.5879};
    // Two keys lead to the same matrices.
    for (unsigned key : {0x858C8EFFu, 0x3CB4EF95u}) {
        r.reader->ModelKey = key;
        r.reader->SetMatrix();
        EXPECT_EQ(r.reader->ColorMatrix1(0, 0), 0.6677);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(r.reader->ColorMatrix2(i % 3, i / 3), first[i]) << key;
    }
    r.reader->ModelKey = 0x6F790FE3u;
    r.reader->SetMatrix();
    EXPECT_EQ(r.reader->ColorMatrix1(2, 2), 0.4804);
}

TEST_F(Rw2Test, load_sequence_develops_with_its_hint_identity_and_refusals)
{
    // A flat grey whose levels match the white balance.
    const unsigned w = 56, h = 24;
    Samples s(std::size_t(w) * h);
    const QByteArray pattern("\x01\x00\x02\x01", 4);
    // Green cells get 1600 and the others 900. The stored black of 113 becomes 113 + 15 = 128,
    // which leaves 1472 and 772. Red and blue are then multiplied by 1472 / 772, which brings 772
    // up to 1472, the level of green. The pattern must match the one the layout writes, or the
    // picture would not be grey.
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            s[std::size_t(y) * w + x] = pattern[(y & 1) * 2 + (x & 1)] == 1 ? 1600 : 900;
    Rw2Layout layout = unpacked(w, h, s);
    layout.black = {113, 113, 113};
    layout.wb = {1472, 772, 1472};
    layout.orientation = 6;
    const QByteArray file = buildRw2(layout);
    {
        Device d(file);
        FF::FileFormatRw2 format;
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        QImage preview;
        ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, &preview, nullptr)) << format.lastError.toStdString();
        // Orientation 6 turns the 56x24 frame, so width and height change places here and in the
        // metadata below.
        EXPECT_EQ(plane.width(), int(h));
        EXPECT_EQ(plane.height(), int(w));
        const std::vector<unsigned short> rgba = RawTest::read<unsigned short>(
            plane, DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), DS::CT_UInt16);
        // The tolerance of 200 out of 65535, about 0.3 percent, allows for rounding in the colour
        // conversion; alpha has to be exactly opaque.
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            EXPECT_NEAR(rgba[i], rgba[i + 1], 200) << i;
            EXPECT_NEAR(rgba[i + 2], rgba[i + 1], 200) << i;
            EXPECT_EQ(rgba[i + 3], 65535);
        }
        EXPECT_EQ(metaValue(meta, "/TMP/FileHints", "FileFormat").toString(), QStringLiteral("RW2"));
        EXPECT_EQ(metaValue(meta, "/STD", "Width").toUInt(), h);
        EXPECT_DOUBLE_EQ(metaValue(meta, "/STD", "XResolution").toDouble(), 72.0);
        // The half-size development as preview, turned.
        EXPECT_FALSE(preview.isNull());
    }
    {
        Device d(file);
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(FF::FileFormatRw2().LoadMetaInfo(&d.buffer, meta));
        EXPECT_EQ(metaValue(meta, "/TMP/FileHints", "FileFormat").toString(), QStringLiteral("RW2"));
        EXPECT_EQ(metaValue(meta, "/STD", "Width").toUInt(), h);
    }
    auto load = [&](const QByteArray& bytes, int threads) {
        // The guard must live until the load has finished, so it is declared first.
        Tavno::Tasks::ScopedThreadCount guard(threads);
        Device d(bytes);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        EXPECT_TRUE(FF::FileFormatRw2().LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
        return RawTest::read<unsigned short>(plane, DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_UInt16);
    };
    // The strip from unpacked() is replaced by a compressed one of the same frame, which the fixed
    // seed guarantees. One thread and sixteen must agree to the last bit, so the result may not
    // depend on how the work is divided.
    Rw2Layout busy = unpacked(112, 40, smoothSamples(112, 40, 12));
    busy.compressionParam = 4;
    busy.strips = {encodePanasonic(smoothSamples(112, 40, 12), 112, 8200)};
    const QByteArray busyFile = buildRw2(busy);
    EXPECT_EQ(load(busyFile, 1), load(busyFile, 16));

    // Without BitsPerSample the white level is 0: the development refuses it.
    Rw2Layout noDepth = unpacked(w, h, s);
    noDepth.bitsPerSample = -1;
    Device d(buildRw2(noDepth));
    FF::FileFormatRw2 format;
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
    EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));

    RawLoadTest::expectRegisteredIdentity<FF::FileFormatRw2>(FF::eFileRw2, "rw2", "Panasonic raw format(*.rw2 *.raw)",
                                                              16, 8);
}

} // namespace
