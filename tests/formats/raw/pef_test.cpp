// Pentax PEF: the probe, the metadata step, the maker note, the frame of each codec, previews,
// the colour and lens tables and the shared load sequence, on files built by hand from the
// published layout; exiftool, Python's zlib and the format's stated values as oracles.

#include "../FormatsTestSupport.h"
#include "../JpegTestSupport.h"
#include "ArwFixtures.h"
#include "DevelopmentTestSupport.h"
#include "RawLoadTestSupport.h"
#include "PefFixtures.h"
#include "RawMakerEncoders.h"

#include "core/tasks/TaskScheduler.h"
#include "document/MetaDataSection.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/readers/arw/FileFormatArw.h"
#include "formats/raw/readers/pef/FileFormatPef.h"
#include "formats/raw/readers/pef/PefFileStruct.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace PefTest;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;
using RawTest::Samples;
using RawLoadTest::window;
using RawTest::frameSamples;
using RawLoadTest::Device;
using Read = RawLoadTest::MetaRead<FF::PefFileStruct>;
// Pointer to the template instance for this reader, so a case can write readMeta(bytes) and get
// ok, root and reader back. The reader has then done its metadata step and no more; cases assert
// ok before they look at its fields or decode a frame with it.
const auto readMeta = &RawLoadTest::ReadMeta<FF::PefFileStruct>;
using RawLoadTest::metaValue;
using RawLoadTest::pythonCrc32;
using RawLoadTest::numbers;
using RawLoadTest::mosaicOf;
QJsonObject exiftoolJson(const QByteArray& bytes, const QStringList& args)
{
    return RawLoadTest::exiftoolJsonAs(bytes, args, "f.pef");
}

class PefTest : public FormatsTest::FormatsTestBase { };

// A plain 16-bit file of w x h samples in one strip.
PefLayout plain(unsigned w, unsigned h, const Samples& s, bool big = false)
{
    PefLayout layout;
    layout.big = big;
    layout.width = w;
    layout.height = h;
    // The words must be in the file's own byte order, so big goes both to the layout and to
    // words16. If one of them missed it, samples would come back byte-swapped: 100 (0x0064) as
    // 25600 (0x6400).
    layout.strips = {words16(s, big)};
    return layout;
}

// ---------------------------------------------------------------- probes

TEST_F(PefTest, probe_takes_pentax_files_with_a_maker_note_and_refuses_the_rest)
{
    const Samples s = frameSamples(16, 8, 100, 50, 1);
    PefLayout makerCase = plain(16, 8, s);
    makerCase.make = "PENTAX";
    PefLayout lower = plain(16, 8, s);
    lower.make = "Pentax Corporation";
    PefLayout inField = plain(16, 8, s);
    inField.make = "PEN"; // four bytes with its terminator: held in the entry itself
    PefLayout noNote = plain(16, 8, s);
    noNote.makerNote = false;
    PefLayout noExif = plain(16, 8, s);
    noExif.exif = false;
    ArwTest::ArwLayout sony;
    sony.width = 16;
    sony.height = 8;
    sony.raw = RawTest::toQt(RawTest::PackRaw12R(s));
    const QByteArray pef = buildPef(plain(16, 8, s));
    QByteArray truncatedDir = pef;
    // A TIFF directory ends in 12-byte entries and a 4-byte link, so 20 bytes take the link, the
    // last entry and 4 bytes of the one before. The entry count at the head then promises more
    // than the file holds.
    truncatedDir.truncate(int(pef.size()) - 20); // IFD0 is the last structure
    TagsTest::TiffBytes emptyIfd(false);
    emptyIfd.setFirst(emptyIfd.dir({}));
    TagsTest::TiffBytes tiff(false);
    // The make alone would pass here; the case shows that a Pentax make without an EXIF directory
    // is still refused.
    tiff.setFirst(tiff.dir({tiff.longs(0x0100, {16}), tiff.ascii(0x010F, "PENTAX")}));

    struct Case {
        const char* name;
        QByteArray bytes;
        bool pef;
        bool arw;
    };
    const Case cases[] = {
        {"PEF II", pef, true, false},
        {"PEF MM", buildPef(plain(16, 8, s, true)), true, false},
        {"Make exactly PENTAX", buildPef(makerCase), true, false},
        {"Make Pentax", buildPef(lower), false, false},
        {"Make in the entry", buildPef(inField), false, false},
        {"no maker note", buildPef(noNote), false, false},
        {"no EXIF", buildPef(noExif), false, false},
        {"Sony", ArwTest::buildArw(sony), false, true},
        {"TIFF without EXIF", tiff.data, false, false},
        {"IIRO", QByteArray("IIRO\x08\x00\x00\x00\x00\x00", 10), false, false},
        {"three bytes", QByteArray("II*", 3), false, false},
        {"empty", QByteArray(), false, false},
        {"empty IFD0", emptyIfd.data, false, false},
        {"cut directory", truncatedDir, false, false},
    };
    for (const Case& c : cases) {
        // Both probes run on the same bytes, so a file that belongs to one reader also shows that
        // the other refuses it. Each run gets a new Device, so a read position left by the first
        // probe cannot affect the second. The error text is checked on refusal alone.
        for (bool pefProbe : {true, false}) {
            Device d(c.bytes);
            QString error;
            const bool got = pefProbe ? FF::CanLoadPef(&d.buffer, error) : FF::CanLoadArw(&d.buffer, error);
            EXPECT_EQ(got, pefProbe ? c.pef : c.arw) << c.name << (pefProbe ? " PEF" : " ARW");
            if (!got)
                EXPECT_EQ(error, QStringLiteral("Bad File Format")) << c.name;
        }
    }
    // A device that cannot be opened, and none at all.
    QBuffer closed;
    closed.setData(QByteArray());
    // The preset text shows that a null device returns false and leaves the error as it was,
    // unlike a refused file, which sets "Bad File Format".
    QString error = QStringLiteral("earlier");
    EXPECT_FALSE(FF::CanLoadPef(nullptr, error));
    EXPECT_EQ(error, QStringLiteral("earlier"));
}

// ---------------------------------------------------------------- metadata

TEST_F(PefTest, metadata_step_follows_the_stated_cases)
{
    const Samples s = frameSamples(64, 8, 100, 50, 2);
    {
        PefLayout layout = plain(64, 8, s);
        // Gains are levels relative to green: 8192 / 4096 = 2 for red and 6144 / 4096 = 1.5 for
        // blue. The neutral is their reciprocal: 0.5, 1 and 0.6667. The levels are chosen so that
        // the gains are exact in float and can be compared with EXPECT_EQ.
        layout.whitePoint = {8192, 4096, 4096, 6144};
        // The white level follows from the depth: (1 << 14) - 1 = 16383.
        layout.bitsPerSample = 14;
        Read r = readMeta(buildPef(layout));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.reader->WhiteBalance[0], 2.0f);
        EXPECT_EQ(r.reader->WhiteBalance[1], 1.0f);
        EXPECT_EQ(r.reader->WhiteBalance[2], 1.5f);
        ASSERT_EQ(r.reader->AsShotNeutral.size(), 3u);
        EXPECT_DOUBLE_EQ(r.reader->AsShotNeutral[0], 0.5);
        EXPECT_DOUBLE_EQ(r.reader->AsShotNeutral[1], 1.0);
        EXPECT_NEAR(r.reader->AsShotNeutral[2], 0.6667, 1e-4);
        EXPECT_EQ(r.reader->WhiteLevel, 16383);
        // This layout sets no ModelID, so the key falls back to the CRC-32 of the model text,
        // which the fixture writes as "PENTAX TEST-1" by default. Python computes the expected
        // value, so the reader's own CRC code is not its own witness.
        EXPECT_EQ(r.reader->ModelKey, pythonCrc32("PENTAX TEST-1"));
        EXPECT_EQ(r.reader->RowsPerStrip, 8u); // no RowsPerStrip: one strip of the whole frame
        // The 2 x 2 pattern is repeated to 8 rows of 2 cells, 16 bytes in all. That is why later
        // tests look up a pixel's colour as pattern[(y & 7) * 2 + (x & 1)].
        EXPECT_EQ(r.reader->CFAPattern, QByteArray("\x00\x01\x01\x02\x00\x01\x01\x02\x00\x01\x01\x02\x00\x01\x01\x02", 16));
        EXPECT_DOUBLE_EQ(r.reader->XResolution, 300.0);
        EXPECT_EQ(r.reader->Temperature1, 2850.0);
        EXPECT_EQ(r.reader->Temperature2, 6500.0);
        EXPECT_TRUE(r.reader->BlackLevel.empty());
    }
    // A zero level leaves its gain at 1.
    {
        PefLayout layout = plain(64, 8, s);
        layout.whitePoint = {0, 4096, 4096, 6144};
        Read r = readMeta(buildPef(layout));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.reader->WhiteBalance[0], 1.0f);
        // A red gain of 0 / 4096 would make the red neutral 1 / 0, so the neutral has to come from
        // the gain after it was put back to 1.
        EXPECT_TRUE(std::isfinite(r.reader->AsShotNeutral[0]));
    }
    // Black levels: one value, fewer than three, four.
    struct Black {
        std::vector<std::uint16_t> given;
        std::vector<unsigned short> want;
    };
    // With fewer than three values the first one serves all three channels, so the 70 in {64, 70}
    // is ignored. With four, the first three are taken as they stand and the fourth is dropped:
    // {64, 65, 66, 67} gives {64, 65, 66}.
    for (const Black& b : {Black{{64}, {64, 64, 64}}, Black{{64, 70}, {64, 64, 64}},
                           Black{{64, 65, 66, 67}, {64, 65, 66}}}) {
        PefLayout layout = plain(64, 8, s);
        layout.blackLevel = b.given;
        Read r = readMeta(buildPef(layout));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.reader->BlackLevel, b.want) << b.given.size();
    }
    // Borders by key: the maker-note ModelID wins over the model text.
    struct Geometry {
        // -1 leaves the ModelID out of the note, so the model text has to supply the key. When the
        // text is empty as well, the key is 0 and the whole frame is active.
        long long modelId;
        QByteArray model;
        unsigned width, height;
        unsigned activeWidth, activeHeight, left, top;
    };
    // (The model text keys by its CRC-32, which Python's zlib computes.)
    for (const Geometry& g : {Geometry{0x12E76, "PENTAX K-x", 4950, 16, 4908, 16, 10, 0},
                              Geometry{-1, "PENTAX K-x", 96, 16, 52, 16, 0, 0},
                              Geometry{-1, "", 4950, 16, 4950, 16, 0, 0},
                              Geometry{0x12DB8, "", 96, 24, 44, 10, 0, 2},
                              Geometry{0x12AA2, "", 64, 16, 64, 14, 0, 0}}) {
        // The samples are all 100 because only the geometry from the metadata step is checked; the
        // frame is never decoded here.
        PefLayout layout = plain(g.width, g.height, Samples(std::size_t(g.width) * g.height, 100));
        layout.modelId = g.modelId;
        layout.model = g.model;
        Read r = readMeta(buildPef(layout));
        ASSERT_TRUE(r.ok) << g.modelId;
        // Right and bottom borders show through the active size. For 0x12E76, 4950 - 10 - 4908
        // leaves 32 columns off the right; for 0x12DB8, 24 - 2 - 10 leaves 12 rows off the bottom.
        // The first two cases share the text "PENTAX K-x" but differ in their borders (left 10
        // against left 0), which tells which key was used.
        EXPECT_EQ(r.reader->ActiveWidth, g.activeWidth) << g.modelId;
        EXPECT_EQ(r.reader->ActiveHeight, g.activeHeight) << g.modelId;
        EXPECT_EQ(r.reader->LeftBorder, g.left) << g.modelId;
        EXPECT_EQ(r.reader->TopBorder, g.top) << g.modelId;
        EXPECT_EQ(r.reader->ModelKey, g.modelId >= 0 ? unsigned(g.modelId) : (g.model.isEmpty() ? 0u : pythonCrc32(g.model)));
    }
    // Lens bytes.
    struct LensCase {
        // The first two bytes form the table key, high byte first: 03 11 becomes 0x0311. Bytes
        // after them, as in the four-byte case, change nothing, and a key that the table lacks,
        // such as 0x0312, leaves LensInfo empty.
        QByteArray bytes;
        std::list<float> want;
    };
    for (const LensCase& l : {LensCase{QByteArray("\x03\x11", 2), {85.0f, 85.0f, 2.8f, 2.8f}},
                              LensCase{QByteArray("\x03\x11\x00\x00", 4), {85.0f, 85.0f, 2.8f, 2.8f}},
                              LensCase{QByteArray("\x03\x12", 2), {}},
                              LensCase{QByteArray("\x07\x00", 2), {21.0f, 21.0f, 3.2f, 3.2f}}}) {
        PefLayout layout = plain(64, 8, s);
        layout.lensType = l.bytes;
        Read r = readMeta(buildPef(layout));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.reader->LensInfo, l.want) << l.bytes.toHex().toStdString();
    }
    // A note that is not "AOC": no maker-note container, and its values are not read.
    {
        PefLayout layout = plain(64, 8, s);
        layout.noteHead = QByteArray("XYZ\0", 4);
        // The ModelID and black level are written so that reading the note in spite of its head
        // would show: the key would become 0x12E76 instead of the CRC, and BlackLevel would hold
        // values.
        layout.modelId = 0x12E76;
        layout.blackLevel = {64};
        Read r = readMeta(buildPef(layout));
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(r.root.FindContainer("/TMP/MakerNote").IsEmpty());
        EXPECT_EQ(r.reader->ModelKey, pythonCrc32("PENTAX TEST-1"));
        EXPECT_TRUE(r.reader->BlackLevel.empty());
    }
    // Orientation 6 turns the reported size.
    {
        PefLayout layout = plain(64, 8, s);
        layout.orientation = 6;
        Device d(buildPef(layout));
        FF::PefFileStruct reader(&d.buffer);
        FF::ImageInfoStruct info;
        // Nothing but the constructor has run on this reader, so GetImageInfo must get the tags
        // itself. The 64 x 8 frame is reported as 8 x 64, and 12 is the depth the fixture writes
        // by default.
        ASSERT_TRUE(reader.GetImageInfo(info));
        EXPECT_EQ(info.width, 8u);
        EXPECT_EQ(info.height, 64u);
        EXPECT_EQ(info.bitsPerSample, 12u);
    }
}

// Names are not unique: 0x000B and 0x0033 are both PictureMode, 0x000F and 0x003C both
// AFPointsInFocus, so a name cannot be turned back into one id. An id outside the table is named
// with its decimal value: 0x0011 gives "Unknown (17)" and 0x0E01 "Unknown (3585)".
TEST_F(PefTest, maker_note_names_follow_the_tag_table)
{
    struct Name {
        unsigned id;
        const char* name;
    };
    for (const Name& n : {Name{0x0014, "ISO"}, Name{0x0015, "LightReading"}, Name{0x0037, "ColorSpace"},
                          Name{0x0038, "ImageAreaOffset"}, Name{0x0048, "AELock"}, Name{0x0049, "NoiseReduction"},
                          Name{0x000B, "PictureMode"}, Name{0x0033, "PictureMode"}, Name{0x000F, "AFPointsInFocus"},
                          Name{0x003C, "AFPointsInFocus"}, Name{0x0220, "HuffmanTable"}, Name{0x0E00, "PrintIM"},
                          Name{0x0011, "Unknown (17)"}, Name{0x0E01, "Unknown (3585)"}})
        EXPECT_EQ(FF::PefFileStruct::MakerTagName(n.id), QByteArray(n.name)) << n.id;
}

TEST_F(PefTest, maker_note_values_equal_exiftool_in_either_byte_order)
{
    for (bool noteBig : {false, true}) {
        PefLayout layout = plain(64, 8, frameSamples(64, 8, 100, 50, 3));
        // Only the note's byte order changes between the two rounds; the file's own order stays at
        // the fixture's default. One of the rounds therefore mixes the two orders, and the values
        // come out right only if the note is read in its own.
        layout.noteBig = noteBig;
        layout.modelId = 0x12E76;
        layout.whitePoint = {8192, 4096, 4096, 6144};
        layout.blackLevel = {512, 513, 514, 515};
        layout.lensType = QByteArray("\x03\x11", 2);
        const QByteArray file = buildPef(layout);
        Read r = readMeta(file);
        ASSERT_TRUE(r.ok);
        const QJsonObject tool = exiftoolJson(file, {QStringLiteral("-MakerNotes:all")});
        const FF::PContainerNode maker = r.root.FindContainer("/TMP/MakerNote");
        struct Pair {
            const char* ours;
            const char* theirs;
        };
        for (const Pair& p : {Pair{"ModelID", "PentaxModelID"}, Pair{"WhitePoint", "WhitePoint"},
                              Pair{"BlackLevel", "BlackPoint"}}) {
            const std::vector<double> expected = numbers(tool.value(QString::fromLatin1(p.theirs)));
            const FF::PDataNode node = maker.GetDataNode(QByteArray(p.ours));
            // Without this check an absent exiftool value would give an empty list and the
            // comparison loop below would pass without comparing anything. The size check after it
            // keeps the node's index within its values.
            ASSERT_FALSE(expected.empty()) << p.theirs << QJsonDocument(tool).toJson().toStdString();
            ASSERT_EQ(std::size_t(node->values.size()), expected.size()) << p.ours;
            for (std::size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(node.GetUIntValue(int(i)), unsigned(expected[i])) << p.ours << " " << i << " " << noteBig;
        }
        // The tool gives the lens as two numbers, 3 and 17 for the bytes 03 11. They are joined as
        // (3 << 8) + 17 = 785 = 0x0311 and looked up in the reader's table, so this checks how the
        // key is read, not the table's contents.
        const std::vector<double> lens = numbers(tool.value(QStringLiteral("LensType")));
        ASSERT_EQ(lens.size(), 2u) << QJsonDocument(tool).toJson().toStdString();
        EXPECT_EQ(r.reader->LensInfo, FF::PefFileStruct::GetLensType((unsigned(lens[0]) << 8) + unsigned(lens[1])));
    }
}

// ---------------------------------------------------------------- raw frames

TEST_F(PefTest, mosaic_of_each_codec_equals_the_generated_frame_inside_the_borders)
{
    struct Case {
        const char* name;
        bool big;
        bool noteBig;
        unsigned compression;
        long long modelId; // borders
        // 0 means one strip with the whole frame; the layout is then built without a
        // rows-per-strip value of its own.
        unsigned rowsPerStrip;
    };
    // The fixed seed gives the same Huffman table on each run, so a failure can be repeated.
    // Encoder and maker note share this one table.
    std::mt19937 rng(5);
    const RawTest::HuffTable table = RawTest::HuffTable::Random(13, rng);
    for (const Case& c : {Case{"plain II", false, false, 1, -1, 0}, Case{"plain MM", true, true, 1, -1, 0},
                          Case{"plain, three strips", false, false, 1, -1, 4},
                          Case{"other value read plain", true, false, 7, -1, 0},
                          Case{"packed 12", false, false, 32773, 0x12E76, 0},
                          Case{"packed 12 MM, strips", true, false, 32773, -1, 4},
                          Case{"Huffman", false, false, 65535, 0x12DB8, 0},
                          Case{"Huffman, note MM", false, true, 65535, -1, 0}}) {
        // The frame must be larger than the borders of the two keys used. 0x12E76 takes 42 columns
        // and 0x12DB8 takes 52 columns and 14 rows, so 70 x 24 and 60 x 10 remain active.
        const unsigned w = 112, h = 24;
        const Samples s = frameSamples(w, h, 150, 3000, 9);
        PefLayout layout;
        layout.big = c.big;
        layout.noteBig = c.noteBig;
        layout.width = w;
        layout.height = h;
        layout.compression = c.compression;
        layout.modelId = c.modelId;
        layout.rowsPerStrip = c.rowsPerStrip;
        const unsigned rows = c.rowsPerStrip ? c.rowsPerStrip : h;
        // The height must be a multiple of rows: the slice below runs to y0 + rows without a clamp
        // and would pass the end of the samples otherwise. With 4 rows per strip, 24 rows make six
        // strips.
        for (unsigned y0 = 0; y0 < h; y0 += rows) {
            const Samples part(s.begin() + std::ptrdiff_t(y0) * w, s.begin() + std::ptrdiff_t(y0 + rows) * w);
            // Huffman and packed rows are byte streams, encoded alike for II and MM files. Plain
            // words alone depend on the file's byte order, so only words16 is given c.big. The
            // plain branch also serves compression 7, a value with no codec of its own.
            if (c.compression == 65535)
                layout.strips.push_back(RawTest::toQt(RawTest::EncodePairRows(part, w, rows, table)));
            else if (c.compression == 32773)
                layout.strips.push_back(RawTest::toQt(RawTest::PackRaw12(part)));
            else
                layout.strips.push_back(words16(part, c.big));
        }
        // The decoder gets its table from the maker note and not from the strip, so it must be
        // stored beside the data; a 65535 file without it is refused as damaged.
        if (c.compression == 65535)
            layout.huffmanTable = RawTest::toQt(RawTest::PentaxTableBytes(table));
        Read r = readMeta(buildPef(layout));
        ASSERT_TRUE(r.ok) << c.name;
        // The tests drive the reader by hand, in this order: the metadata step, SetCodec, then
        // ReadImage into an empty plane. The size, borders, compression and table all come from
        // the first step.
        r.reader->SetCodec();
        DS::PixelPlane plane;
        r.reader->ReadImage(plane, nullptr);
        const unsigned left = r.reader->LeftBorder, top = r.reader->TopBorder;
        const unsigned vw = r.reader->ActiveWidth, vh = r.reader->ActiveHeight;
        ASSERT_EQ(plane.width(), int(vw)) << c.name;
        ASSERT_EQ(plane.height(), int(vh)) << c.name;
        // The plane holds three channels per pixel, so it is folded back to one sample per pixel
        // through the pattern before it is compared with the same window of the generated frame.
        // The pattern is taken from the reader after ReadImage, when it belongs to the first
        // active pixel.
        EXPECT_EQ(mosaicOf(plane, r.reader->CFAPattern), window(s, w, left, top, vw, vh)) << c.name;
        // No case here writes a black level, and the metadata step leaves the list empty then. By
        // the end of ReadImage it must have three entries, so later steps can index it by channel.
        EXPECT_EQ(r.reader->BlackLevel.size(), 3u) << c.name;
        EXPECT_EQ(r.reader->AutoNeutral.size(), 3u) << c.name;
    }
}

TEST_F(PefTest, border_shifts_the_pattern_to_the_first_active_pixel)
{
    // Key 0x12DB8: top border 2; the file's pattern R G / G B.
    const unsigned w = 96, h = 24;
    Samples s(std::size_t(w) * h);
    const char codes[4] = {0, 1, 1, 2};
    // The position term makes the samples of one colour all different, so a wrong offset shows in
    // the value and not just in the channel. The largest sample is 3000 + 2303 = 5303, well within
    // 16 bits.
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            s[std::size_t(y) * w + x] = static_cast<unsigned short>(1000 * (codes[(y & 1) * 2 + (x & 1)] + 1) + y * w + x);
    PefLayout layout = plain(w, h, s);
    layout.modelId = 0x12DB8;
    Read r = readMeta(buildPef(layout));
    ASSERT_TRUE(r.ok);
    r.reader->SetCodec();
    DS::PixelPlane plane;
    r.reader->ReadImage(plane, nullptr);
    const std::vector<unsigned short> rgb = RawTest::readWords(plane, RawTest::rgbIds());
    // Pixel (0, 0) is raw (0, 2), a red sample; its colour the shifted pattern's cell 0.
    EXPECT_EQ(int(r.reader->CFAPattern.at(0)), 0);
    // Raw row 2, column 0 holds 1000 * 1 + 2 * 96 + 0 = 1192; a reader that ignored the border
    // would give 1000. Two rows are a full period of the pattern, so the first active pixel is red
    // again and the other two channels are zero.
    EXPECT_EQ(rgb[0], s[2 * w]);
    EXPECT_EQ(rgb[1], 0);
    EXPECT_EQ(rgb[2], 0);
}

TEST_F(PefTest, cut_raw_data_keeps_the_rows_it_holds)
{
    const unsigned w = 64, h = 32;
    const Samples s = frameSamples(w, h, 150, 3000, 11);
    PefLayout layout = plain(w, h, s);
    // The strip must be the last thing in the file, so that cutting the end loses samples and
    // leaves the directories and the maker note whole.
    layout.rawLast = true;
    // The builder is used directly because the cut needs stripAt, the strip's offset in the file,
    // which is read after build() has laid the file out.
    PefBuilder b(layout);
    const QByteArray file = b.build();
    // Keep 20 whole rows and half of the next.
    const int keep = int(b.stripAt[0]) + int(w) * 2 * 20 + int(w);
    Read r = readMeta(file.left(keep));
    ASSERT_TRUE(r.ok);
    r.reader->SetCodec();
    DS::PixelPlane plane;
    r.reader->ReadImage(plane, nullptr);
    ASSERT_EQ(plane.height(), int(h));
    const std::vector<unsigned short> rgb = RawTest::readWords(plane, RawTest::rgbIds());
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            // A pixel has its sample in one channel and zeros in the other two, so the sum is the
            // sample whatever its colour. It also catches a stray value in a channel that should
            // be empty.
            const unsigned sum = unsigned(rgb[i * 3]) + rgb[i * 3 + 1] + rgb[i * 3 + 2];
            ASSERT_EQ(sum, y < 20 ? unsigned(s[i]) : 0u) << x << "," << y;
        }
    EXPECT_EQ(r.reader->AutoNeutral.size(), 3u);
}

TEST_F(PefTest, unusable_frames_are_damaged_files)
{
    const Samples s = frameSamples(64, 8, 100, 50, 4);
    PefLayout borders = plain(40, 8, Samples(320, 100));
    borders.modelId = 0x12CD2; // right border 176 > 40
    PefLayout noPattern = plain(64, 8, s);
    // The EXIF pattern value is four bytes of size and then one code per cell, 4 + 2 * 2 = 8
    // bytes, so these seven are one cell short.
    noPattern.cfa = QByteArray("\x02\x00\x02\x00\x00\x01\x01", 7);
    PefLayout noTable = plain(64, 8, s);
    // The compression asks for the Huffman codec, but the note has no table to build it from.
    noTable.compression = 65535;
    for (const PefLayout& l : {borders, noPattern, noTable}) {
        Device d(buildPef(l));
        // These cases go through the format and not the bare reader, since the result that matters
        // is what a caller sees: false, with the text in lastError. A new format for each case
        // keeps an earlier error from standing in for a later one.
        FF::FileFormatPef format;
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
        EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));
    }
}

// ---------------------------------------------------------------- previews

QByteArray jpegOf(int w, int h)
{
    return JpegTest::cjpeg(JpegTest::photo(w, h, 3, unsigned(w)));
}

TEST_F(PefTest, previews_are_chosen_by_size_and_reduced_by_powers_of_two)
{
    PefLayout layout = plain(64, 8, frameSamples(64, 8, 100, 50, 6));
    layout.previews = {{jpegOf(160, 120)}, {jpegOf(96, 64)}};
    Read r = readMeta(buildPef(layout));
    ASSERT_TRUE(r.ok);
    // For 60, IFD1 is halved once: 160 x 120 becomes 80 x 60. Another halving would give 40 x 30,
    // below the size asked for.
    struct Want {
        unsigned size;
        int w, h;
    };
    // 160 takes IFD1 at 1/1; 161 goes to IFD2 though it is smaller.
    for (const Want& c : {Want{160, 160, 120}, Want{161, 96, 64}, Want{60, 80, 60}}) {
        DS::PixelPlane plane;
        ASSERT_TRUE(r.reader->LoadThumbnail(r.root, plane, c.size, nullptr)) << c.size;
        EXPECT_EQ(plane.width(), c.w) << c.size;
        EXPECT_EQ(plane.height(), c.h) << c.size;
    }
    const auto sizes = r.reader->GetSizesOfImages(r.root);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes.front().width, 96);
    EXPECT_EQ(sizes.back().width, 160);

    // A large IFD2 alone: 3008 x 2008 at 300 comes at 1/8.
    PefLayout big = plain(64, 8, frameSamples(64, 8, 100, 50, 7));
    // Bytes that do not decode as a JPEG in IFD1 must not end the search; the request still
    // reaches IFD2.
    big.previews = {{QByteArray("not a jpeg")}, {jpegOf(3008, 2008)}};
    Read rb = readMeta(buildPef(big));
    ASSERT_TRUE(rb.ok);
    DS::PixelPlane plane;
    ASSERT_TRUE(rb.reader->LoadThumbnail(rb.root, plane, 300, nullptr));
    // 3008 / 8 = 376 and 2008 / 8 = 251. The long side still covers the 300 asked for, and 1/8 is
    // the strongest of the reductions tried here.
    EXPECT_EQ(plane.width(), 376);
    EXPECT_EQ(plane.height(), 251);
    // Through the format: the sizes, IFD2 first.
    {
        Device d(buildPef(layout));
        const auto listed = FF::FileFormatPef().GetThumbnailSizes(&d.buffer);
        ASSERT_EQ(listed.size(), 2u);
        EXPECT_EQ(listed.front().height, 64);
        EXPECT_EQ(listed.back().height, 120);
    }
    // No preview: false.
    Read none = readMeta(buildPef(plain(64, 8, frameSamples(64, 8, 100, 50, 8))));
    DS::PixelPlane empty;
    EXPECT_FALSE(none.reader->LoadThumbnail(none.root, empty, 160, nullptr));
}

// ---------------------------------------------------------------- tables

TEST_F(PefTest, matrices_by_either_key_and_an_independent_fallback_copy)
{
    Read r = readMeta(buildPef(plain(64, 8, frameSamples(64, 8, 100, 50, 9))));
    ASSERT_TRUE(r.ok);
    // The expected numbers are written out here instead of being taken from the reader, so a
    // changed entry in its table makes the test fail.
    const double fallback[9] = {1.9627, -0.6108, -0.3414, -0.9788, 1.9161, 0.0335, 0.0287, -0.1407, 1.3492};
    const double second[9] = {1.0371, -0.2333, -0.1206, -0.8688, 1.6231, 0.2602, -0.1230, 0.1116, 1.1282};
    r.reader->ModelKey = 0;
    // Key 0 is not in the table, so both matrices must take the fallback.
    r.reader->SetMatrix();
    for (int i = 0; i < 9; ++i) {
        // The arrays are listed row by row while the matrix takes the column first: i = 5 is
        // column 2, row 1. Swapping the two arguments would compare against the transposed matrix.
        EXPECT_EQ(r.reader->ColorMatrix1(i % 3, i / 3), fallback[i]);
        EXPECT_EQ(r.reader->ColorMatrix2(i % 3, i / 3), fallback[i]);
    }
    // Both matrices were filled from the same fallback. Writing to one and finding the other
    // unchanged shows that they do not share storage.
    r.reader->ColorMatrix1(0, 0) = 7.0;
    EXPECT_EQ(r.reader->ColorMatrix2(0, 0), fallback[0]);
    for (unsigned key : {0x12AA2u, 0x4680EE37u}) {
        r.reader->ModelKey = key;
        // The second call must give the same result as the first, so that setting the matrices
        // again neither builds on the earlier values nor alters the table they come from.
        r.reader->SetMatrix();
        r.reader->SetMatrix();
        EXPECT_EQ(r.reader->ColorMatrix1(0, 0), 1.6492) << key;
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(r.reader->ColorMatrix2(i % 3, i / 3), second[i]) << key;
    }
    EXPECT_EQ(FF::PefFileStruct::GetLensType(0x0315), (std::list<float>{80.0f, 200.0f, 4.7f, 5.6f}));
    EXPECT_EQ(FF::PefFileStruct::GetLensType(0x1508), (std::list<float>{3.8f, 5.9f, 3.7f, 4.0f}));
    EXPECT_TRUE(FF::PefFileStruct::GetLensType(0x0312).empty());
}

// ---------------------------------------------------------------- the load sequence

// A flat grey frame whose white point matches the camera's neutral.
QByteArray greyFile(unsigned w, unsigned h, int orientation = 1)
{
    Samples s(std::size_t(w) * h);
    const QByteArray pattern = RawTest::rggb();
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            // Green is 1600 and the rest 900. Less the black of 128 these are 1472 and 772, and
            // 772 * 1472 / 772 = 1472 makes the channels equal. This needs rggb() to agree with
            // the pattern the layout writes by default, or the levels would land on the wrong
            // colours.
            const int c = pattern[(y & 7) * 2 + (x & 1)];
            s[std::size_t(y) * w + x] = static_cast<unsigned short>(c == 1 ? 1600 : 900);
        }
    PefLayout layout = plain(w, h, s);
    layout.orientation = orientation;
    layout.blackLevel = {128};
    // Red and blue gains that bring 900 - 128 up to 1600 - 128.
    layout.whitePoint = {1472, 772, 772, 1472};
    layout.previews = {{jpegOf(160, 120)}};
    return buildPef(layout);
}

using Spy = RawLoadTest::ProgressSpy;

TEST_F(PefTest, developed_grey_is_neutral_with_hints_progress_shares_and_a_preview)
{
    // Orientation 6 turns the frame by a quarter, so the 88 x 24 raw frame has to come out as 24 x
    // 88.
    Device d(greyFile(88, 24, 6));
    FF::FileFormatPef format;
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    QImage preview;
    Spy spy;
    ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, &preview, &spy)) << format.lastError.toStdString();
    EXPECT_EQ(plane.colorChannelType(), DS::CT_UInt16);
    EXPECT_EQ(plane.width(), 24);
    EXPECT_EQ(plane.height(), 88);
    EXPECT_EQ(profile.get(), DS::ManagerCMM_Profile()->GetDefault(DS::CS_RGB).get());
    const std::vector<unsigned short> rgba = RawTest::read<unsigned short>(
        plane, DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), DS::CT_UInt16);
    // Interpolation, colour conversion and rounding may part the channels a little, so they are
    // compared within 200 of 65535, about 0.3 percent. The brightness itself is not checked, only
    // that no colour stands out.
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        EXPECT_NEAR(rgba[i], rgba[i + 1], 200) << i;
        EXPECT_NEAR(rgba[i + 2], rgba[i + 1], 200) << i;
        EXPECT_EQ(rgba[i + 3], 65535);
    }
    EXPECT_EQ(metaValue(meta, "/TMP/FileHints", "FileFormat").toString(), QStringLiteral("PEF"));
    EXPECT_EQ(metaValue(meta, "/STD", "Width").toUInt(), 24u);
    EXPECT_EQ(metaValue(meta, "/STD", "Height").toUInt(), 88u);
    EXPECT_EQ(metaValue(meta, "/STD", "ResolutionUnit").toUInt(), 2u);
    // The default load keeps neither the raw plane nor the tone curve; both belong to the
    // KeepRawData load tested further down.
    EXPECT_FALSE(metaValue(meta, "/TMP/FILTER_Raw", "rawData").isValid());
    EXPECT_FALSE(metaValue(meta, "/TMP/FILTER_Raw", "ToneCurve").isValid());
    // The development parameters a later development needs are written all the same.
    for (const char* key : {"Temperature1", "Temperature2", "ColorTempAuto", "TintAuto", "ColorMatrix1", "ColorMatrix2"})
        EXPECT_TRUE(metaValue(meta, "/TMP/FILTER_Raw", key).isValid()) << key;
    // The preview comes turned as the image.
    EXPECT_EQ(preview.width(), 120);
    EXPECT_EQ(preview.height(), 160);
    // The stages end at the running sums of their shares: 0.44, 0.03, 0.03, 0.47, 0.03.
    EXPECT_EQ(spy.isolationDepth(), 0);
    // An empty list would count as sorted, so it has to be ruled out before the order is checked.
    // Equal neighbours are allowed; a step back is not.
    ASSERT_FALSE(spy.seen.empty());
    EXPECT_TRUE(std::is_sorted(spy.seen.begin(), spy.seen.end()));
    for (double end : {0.44, 0.47, 0.50, 0.97, 1.0}) {
        // The stage ends are sums of fractions such as 0.44 + 0.03, which are not exact in binary,
        // so they are matched within 1e-6.
        const bool reached = std::any_of(spy.seen.begin(), spy.seen.end(), [&](double v) { return std::fabs(v - end) < 1e-6; });
        EXPECT_TRUE(reached) << end;
    }
    for (double v : spy.seen)
        EXPECT_LE(v, 1.0 + 1e-9);
}

TEST_F(PefTest, registry_builds_the_pentax_format_with_its_identity)
{
    RawLoadTest::expectRegisteredIdentity<FF::FileFormatPef>(FF::eFilePef, "pef", "Pentax raw format(*.pef)", 14, 0);
}

TEST_F(PefTest, kept_raw_data_cancellation_logging_and_the_undeveloped_load)
{
    FF::FileFormatPef format;
    // This flag makes LoadPlane store the undeveloped plane and the tone curve in the metadata.
    // The same format object also serves the cancel and LoadRawData parts below, so both run with
    // the flag set.
    format.loadCapabilities = FF::LoadCapabilityFlags(FF::KeepRawData);
    {
        Device d(greyFile(88, 24));
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
        const QVariant raw = metaValue(meta, "/TMP/FILTER_Raw", "rawData");
        ASSERT_TRUE(raw.canConvert<DS::PixelPlane>());
        const DS::PixelPlane kept = raw.value<DS::PixelPlane>();
        EXPECT_EQ(kept.colorChannelType(), DS::CT_Float);
        for (float a : RawTest::read<float>(kept, DS::ChannelSet(1, DS::Alpha), DS::CT_Float))
            ASSERT_EQ(a, 1.0f);
        for (const char* key : {"ToneCurve", "Temperature1", "Temperature2", "ColorTempAuto", "TintAuto",
                                "ColorMatrix1", "ColorMatrix2"})
            EXPECT_TRUE(metaValue(meta, "/TMP/FILTER_Raw", key).isValid()) << key;
    }
    RawLoadTest::expectCancelLoggedAndIsolationClosed(format, greyFile(88, 64), 64, "FileFormatPef");
    {
        Device d(greyFile(88, 24, 6));
        DS::PixelPlane plane;
        // The profile passed in is the test's own and not the default, so a replacement by
        // LoadRawData would show in the pointer comparison. LoadPlane, by contrast, fills an empty
        // profile with the default RGB one.
        FF::ProfileRef profile = FormatsTest::ownRgbProfile();
        const FF::ProfileRef before = profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadRawData(&d.buffer, plane, profile, meta, nullptr));
        EXPECT_EQ(profile.get(), before.get());
        EXPECT_EQ(plane.colorChannelType(), DS::CT_Float);
        // The undeveloped plane is not turned: in spite of orientation 6 it stays 88 x 24, and the
        // size in /STD agrees with the plane.
        EXPECT_EQ(plane.width(), 88);
        EXPECT_EQ(plane.height(), 24);
        EXPECT_EQ(metaValue(meta, "/STD", "Width").toUInt(), 88u);
        EXPECT_EQ(metaValue(meta, "/STD", "Height").toUInt(), 24u);
        EXPECT_TRUE(metaValue(meta, "/TMP/FILTER_Raw", "ColorMatrix1").isValid());
    }
    {
        Device d(greyFile(88, 24, 6));
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(FF::FileFormatPef().LoadMetaInfo(&d.buffer, meta));
        // Reading the metadata alone reports the size after turning, 24 x 88, as the developed
        // load does and unlike LoadRawData above.
        EXPECT_EQ(metaValue(meta, "/STD", "Width").toUInt(), 24u);
        EXPECT_EQ(metaValue(meta, "/STD", "Height").toUInt(), 88u);
        EXPECT_FALSE(metaValue(meta, "/TMP/FILTER_Raw", "ToneCurve").isValid());
    }
}

TEST_F(PefTest, undeveloped_mosaic_is_the_linearised_generated_frame)
{
    // Black 128, 12-bit white: each sample becomes (v - 128) / 4095 in its own channel.
    const unsigned w = 32, h = 8;
    const Samples s = frameSamples(w, h, 300, 3000, 12);
    PefLayout layout = plain(w, h, s);
    layout.blackLevel = {128};
    Device d(buildPef(layout));
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    ASSERT_TRUE(FF::FileFormatPef().LoadRawData(&d.buffer, plane, profile, meta, nullptr));
    const std::vector<float> rgb =
        RawTest::read<float>(plane, DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_Float);
    const QByteArray pattern = RawTest::rggb();
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            const int c = pattern[(y & 7) * 2 + (x & 1)];
            // The divisor is the white level itself, not white less black. A sample of 300 gives
            // 172 / 4095 = 0.0420, and a full 4095 would give 0.9688 and not 1. The tolerance
            // leaves room for float rounding and is far below one raw step, 1 / 4095.
            EXPECT_NEAR(rgb[i * 3 + c], (float(s[i]) - 128.0f) / 4095.0f, 1e-5f) << x << "," << y;
        }
}

TEST_F(PefTest, developed_planes_are_the_same_on_one_and_many_threads)
{
    std::mt19937 rng(8);
    const RawTest::HuffTable table = RawTest::HuffTable::Random(13, rng);
    const Samples s = frameSamples(136, 40, 200, 3000, 15);
    PefLayout layout = plain(136, 40, s);
    layout.compression = 65535;
    // plain() has already put 16-bit words in the layout; this assignment replaces them, so the
    // file holds the Huffman strip alone.
    layout.strips = {RawTest::toQt(RawTest::EncodePairRows(s, 136, 40, table))};
    layout.huffmanTable = RawTest::toQt(RawTest::PentaxTableBytes(table));
    const QByteArray file = buildPef(layout);
    auto load = [&](int threads) { return RawLoadTest::developedWith<FF::FileFormatPef>(file, threads); };
    const auto one = load(1);
    // Two failed loads would both be empty and compare equal, so the first result has to hold
    // data. The comparison with 16 threads is then exact, with no tolerance.
    EXPECT_FALSE(one.empty());
    EXPECT_EQ(one, load(16));
}

} // namespace
