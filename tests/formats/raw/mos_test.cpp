// Leaf / Mamiya MOS: the probe, the "PKTS" maker note and its value rules, the XMP properties,
// the pattern, rotation, balance and curve taken from the records, the mosaic in both row
// orders and both storages, previews and the load sequence, on files built by hand from the
// published layout; the stated worked examples, Python's zlib, cjpeg and the lossless JPEG test
// encoder as oracles.

#include "../FormatsTestSupport.h"
#include "../JpegTestSupport.h"
#include "../RasterTestSupport.h"
#include "DevelopmentTestSupport.h"
#include "RawLoadTestSupport.h"
#include "MosFixtures.h"
#include "TimeZone.h"

#include "core/tasks/TaskScheduler.h"
#include "document/MetaDataSection.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/readers/mos/FileFormatMos.h"
#include "formats/raw/readers/mos/MosFileStruct.h"
#include "formats/raw/RegisterRawFormats.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

#include <random>

namespace {

using namespace MosTest;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;
using RawTest::Samples;
using RawLoadTest::mosaicOf;
using RawLoadTest::Device;
using Read = RawLoadTest::MetaRead<FF::MosFileStruct>;
// A pointer to the template's instance for this reader, so the tests below can call it with the
// file's bytes alone.
const auto readMeta = &RawLoadTest::ReadMeta<FF::MosFileStruct>;
using RawLoadTest::metaValue;

class MosTest : public FormatsTest::FormatsTestBase { };

// Gives the same frame for the same seed on each platform, since the sequence of mt19937 is fixed
// by the standard; a library distribution here would not promise that. The bound top is exclusive
// and must not be 0: with 4096 the samples are 0 to 4095, and with the default they cover all 16
// bits, so the cast drops nothing.
Samples frameSamples(unsigned w, unsigned h, unsigned seed, unsigned top = 65536)
{
    Samples s(std::size_t(w) * h);
    std::mt19937 rng(seed);
    for (auto& v : s)
        v = static_cast<unsigned short>(rng() % top);
    return s;
}

// The byte order goes to the layout, the samples and the maker note separately, because each is
// encoded on its own; a test that swaps in its own data or note has to encode it in the same
// order. The note holds the camera profile alone, and several tests replace it whole.
MosLayout plainFile(const Samples& s, unsigned w, unsigned h, bool big = true, const Profile& profile = {})
{
    MosLayout layout;
    layout.big = big;
    layout.width = w;
    layout.height = h;
    layout.data = plainSamples(s, big);
    layout.makerNote = cameraProfile(big, profile);
    return layout;
}

// Pattern cells as "R G / G B" text.
std::string patternText(const QByteArray& p)
{
    // The mask keeps an index within the four bytes of the literal: a cell of 3 picks the
    // terminating zero instead of reading past it, and the comparison with the expected text then
    // fails.
    const char* names = "RGB";
    std::string out;
    // Reads the first four cells alone, two to a row: 0 1 1 2 gives "R G / G B".
    for (int k = 0; k < 4; ++k) {
        out += names[int(p[k]) & 3];
        out += k == 1 ? " / " : (k == 3 ? "" : " ");
    }
    return out;
}

// Serves as an outside oracle for the model key. The bytes travel as a command-line argument,
// decoded as Latin-1 here and encoded back in the script, so plain ASCII serials arrive unchanged
// but a zero byte could not be passed. If Python does not start or print a number, the result is
// 0.
unsigned pythonCrc32(const QByteArray& bytes)
{
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"), QStringLiteral("import sys,zlib;print(zlib.crc32(sys.argv[1].encode('latin-1')))"),
             QString::fromLatin1(bytes)});
    p.waitForFinished(20000);
    // Parsed as 64 bits first, since a CRC can exceed the range of an int.
    return unsigned(p.readAllStandardOutput().trimmed().toULongLong());
}

// ---------------------------------------------------------------- probe

TEST_F(MosTest, probe_takes_an_ifd0_with_the_leaf_note_and_refuses_the_rest)
{
    const Samples s = frameSamples(8, 8, 1);
    // A valid directory with an image width but no maker note, so a refusal rests on the note and
    // not on a broken TIFF structure.
    TiffBytes plain(true);
    plain.setFirst(plain.dir({plain.shorts(0x0100, {8})}));
    TiffBytes empty(false);
    empty.setFirst(empty.dir({}));
    const QByteArray mos = buildMos(plainFile(s, 8, 8));
    struct Case {
        const char* name;
        QByteArray bytes;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"big-endian file", mos, true},
        {"little-endian file", buildMos(plainFile(s, 8, 8, false)), true},
        {"plain TIFF", plain.data, false},
        {"empty IFD0", empty.data, false},
        {"cut IFD0", mos.left(mos.size() - 20), false},
    };
    for (const Case& c : cases) {
        // A new device and format for each case, so that neither the read position nor the error
        // text of an earlier refusal carries over.
        Device d(c.bytes);
        FF::FileFormatMos format;
        EXPECT_EQ(format.CanLoadFile(&d.buffer), c.accepted) << c.name;
        // The probe reports through two channels, and both are checked: a refusal sets the error
        // text, an acceptance leaves it empty.
        EXPECT_EQ(format.lastError, c.accepted ? QString() : QStringLiteral("Bad File Format")) << c.name;
    }
}

// ---------------------------------------------------------------- maker note

TEST_F(MosTest, maker_note_records_follow_their_value_rules)
{
    const bool big = true;
    // An eight-byte value: the integer 1 in four bytes, then four filler bytes. Expecting 1 shows
    // that the integer comes from the first four, and the records behind it show that the whole
    // declared length is stepped over.
    QByteArray rows = record(big, "Rows_data", TiffBytes(big).enc32(1) + QByteArray(4, '\x7F'));
    // One record for each rule inside a block: neutrals as floats, lines of whole numbers as
    // integers, text as bytes, and a block within the block. The lookups further down use the
    // names without the part up to the underscore, so Pfx_neutrals is found as neutrals, while
    // records at the top of the note keep their full names.
    QByteArray nested = record(big, "Pfx_neutrals", "1.5e3\n2") + record(big, "ints", "12\n-3") +
        record(big, "Pfx_text", "Leaf\n7") + record(big, "Pfx_trail", "3\n") +
        record(big, "Deep", record(big, "A_inner", "5"));
    // Both Info records are expected as whole numbers, one for each line, and a line that is no
    // number counts as 0: "10\n20\nx" gives 10, 20, 0.
    QByteArray note = record(big, "CaptInfo", "10\n20\nx") + record(big, "infoLast", "4") +
        record(big, "green_plane", QByteArray(12, '\1')) + rows + record(big, "Top_block", nested) +
        record(big, "JPEG_preview_data", "abc");
    MosLayout layout = plainFile(frameSamples(8, 8, 2), 8, 8);
    // Replaces the camera profile that plainFile put there, so the container holds these records
    // and nothing else.
    layout.makerNote = note;
    Read r = readMeta(buildMos(layout));
    ASSERT_TRUE(r.ok);
    const FF::PContainerNode maker = r.root.FindContainer("/TMP/MakerNote");
    // Copies a node's values into a vector, which can be compared with a braced list and so checks
    // count, order and content at once.
    auto values = [](const FF::PDataNode& n) {
        std::vector<QVariant> v(n->values.begin(), n->values.end());
        return v;
    };
    EXPECT_EQ(values(maker.GetDataNode(QByteArrayLiteral("CaptInfo"))),
              (std::vector<QVariant>{10, 20, 0}));
    EXPECT_EQ(values(maker.GetDataNode(QByteArrayLiteral("infoLast"))), (std::vector<QVariant>{4}));
    // For a plane record the reader keeps no bytes: the value list stays empty and just the
    // length, 12, is noted as an attribute.
    const FF::PDataNode plane = maker.GetDataNode(QByteArrayLiteral("green_plane"));
    EXPECT_TRUE(plane->values.isEmpty());
    EXPECT_EQ(plane.GetAttribute(QByteArrayLiteral("Length")).toUInt(), 12u);
    EXPECT_EQ(maker.GetDataNode(QByteArrayLiteral("Rows_data")).GetUIntValue(0), 1u);
    // The value is kept twice, as a node in the tree and as a field of the reader.
    EXPECT_EQ(r.reader->RowsData, 1u);
    // The record after an 8-byte Rows_data is still found.
    const FF::PContainerNode block = maker.GetSubContainer(QByteArrayLiteral("Top_block"));
    ASSERT_FALSE(block.IsEmpty());
    const FF::PDataNode floats = block.GetDataNode(QByteArrayLiteral("neutrals"));
    // Stops the test if the count is wrong, before the two values are read by index.
    ASSERT_EQ(floats->values.size(), 2);
    EXPECT_FLOAT_EQ(floats.GetValue(0).toFloat(), 1500.0f);
    EXPECT_FLOAT_EQ(floats.GetValue(1).toFloat(), 2.0f);
    EXPECT_EQ(values(block.GetDataNode(QByteArrayLiteral("ints"))), (std::vector<QVariant>{12, -3}));
    // A first line that is no number makes the record text, and the 7 after it stays bytes as
    // well. CaptInfo above, which also mixes both, is read as numbers because of its name.
    EXPECT_EQ(values(block.GetDataNode(QByteArrayLiteral("text"))),
              (std::vector<QVariant>{QByteArray("Leaf"), QByteArray("7")}));
    // The newline at the end opens one more, empty line, which reads as 0; "3\n" is therefore two
    // values.
    EXPECT_EQ(values(block.GetDataNode(QByteArrayLiteral("trail"))), (std::vector<QVariant>{3, 0}));
    EXPECT_EQ(block.GetSubContainer(QByteArrayLiteral("Deep")).GetDataNode(QByteArrayLiteral("inner")).GetIntValue(0), 5);
    EXPECT_EQ(maker.GetDataNode(QByteArrayLiteral("JPEG_preview_data")).GetByteArrayValue(0), QByteArray("abc"));

    // In a little-endian file the tag is the bytes S T K P: records written "PKTS" are none.
    MosLayout ii = plainFile(frameSamples(8, 8, 2), 8, 8, false);
    ii.makerNote = record(true, "CaptInfo", "1");
    Read r2 = readMeta(buildMos(ii));
    // A note in which no record is recognised is not an error: the metadata still loads and the
    // container is just empty.
    ASSERT_TRUE(r2.ok);
    EXPECT_TRUE(r2.root.FindContainer("/TMP/MakerNote").IsEmpty());
    ii.makerNote = record(false, "CaptInfo", "1");
    Read r3 = readMeta(buildMos(ii));
    EXPECT_EQ(r3.root.FindContainer("/TMP/MakerNote").GetDataNode(QByteArrayLiteral("CaptInfo")).GetIntValue(0), 1);
}

TEST_F(MosTest, nesting_and_sizes_beyond_the_block_end_the_sequence)
{
    // Blocks nested far deeper than any camera writes, and a record claiming more than its
    // block: what was read stays and the reader returns.
    QByteArray deep = record(true, "X_leaf", "9");
    // Each round wraps the whole sequence so far in one more record, which leaves the leaf 200
    // blocks down.
    for (int i = 0; i < 200; ++i)
        deep = record(true, "X_level", deep);
    // The order matters. Info follows the deep block and must still be found, so giving up on the
    // nesting may not end the outer sequence. The record "liar" declares 2^30 bytes, far more than
    // the note has, and that does end it: "after" is well formed but must not appear.
    QByteArray note = record(true, "first", "1") + deep + record(true, "Info", "2") +
        record(true, "liar", "3", 1 << 30) + record(true, "after", "4");
    MosLayout layout = plainFile(frameSamples(8, 8, 3), 8, 8);
    layout.makerNote = note;
    Read r = readMeta(buildMos(layout));
    ASSERT_TRUE(r.ok);
    const FF::PContainerNode maker = r.root.FindContainer("/TMP/MakerNote");
    // At the top of the note a digit under a plain name stays bytes, whereas Info on the next line
    // becomes a number.
    EXPECT_EQ(maker.GetDataNode(QByteArrayLiteral("first")).GetByteArrayValue(0), QByteArray("1"));
    EXPECT_EQ(maker.GetDataNode(QByteArrayLiteral("Info")).GetIntValue(0), 2);
    EXPECT_TRUE(maker.GetDataNode(QByteArrayLiteral("after")).IsEmpty());
}

TEST_F(MosTest, record_values_equal_exiftool)
{
    Profile p;
    p.serial = "L1234567";
    p.mosaic = {0, 0, 1, 0};
    p.rawRotation = 90;
    p.shotRotation = 180;
    p.neutrals = {1000, 2000, 1000, 1500};
    MosLayout layout = plainFile(frameSamples(8, 8, 12), 8, 8, true, p);
    // Appended to the profile, not put in its place, so that one file has records both at the top
    // level and inside camera_profile.
    layout.makerNote += record(true, "CaptProf_number_of_planes", "1") +
        record(true, "NeutObj_neutrals", "0\n1000\n1200\n1000\n900");
    const QByteArray file = buildMos(layout);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.mos"));
    JpegTest::writeFile(path, file);
    QProcess tool;
    tool.start(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-n"), QStringLiteral("-G1"), QStringLiteral("-u"), path});
    tool.waitForFinished(60000);
    const QJsonArray all = QJsonDocument::fromJson(tool.readAllStandardOutput()).array();
    // Without the tool, or when its output is not a JSON array, there is nothing to compare with,
    // and the test is skipped instead of failed.
    if (all.isEmpty())
        GTEST_SKIP() << "exiftool gave no answer";
    const QJsonObject theirs = all.at(0).toObject();
    Read r = readMeta(file);
    ASSERT_TRUE(r.ok);
    const FF::PContainerNode maker = r.root.FindContainer("/TMP/MakerNote");
    const FF::PContainerNode capture = maker.FindContainer("camera_profile/capture_profile");
    const FF::PContainerNode image = maker.FindContainer("camera_profile/image_profile");
    // exiftool's names of the records and where this reader keeps them.
    const std::vector<std::pair<const char*, FF::PDataNode>> ours = {
        {"NeutObjNeutrals", maker.GetDataNode(QByteArrayLiteral("NeutObj_neutrals"))},
        {"CaptureSerial", capture.GetDataNode(QByteArrayLiteral("serial_number"))},
        {"MosaicPattern", capture.GetDataNode(QByteArrayLiteral("mosaic_pattern"))},
        {"RawDataRotation", capture.GetDataNode(QByteArrayLiteral("raw_data_rotation"))},
        {"RotationAngle", image.GetDataNode(QByteArrayLiteral("rotation_angle"))},
    };
    int compared = 0;
    for (const auto& [name, node] : ours) {
        // The -G1 option puts the group in front of each tag name, hence the prefix.
        const QJsonValue v = theirs.value(QStringLiteral("Leaf:") + QLatin1String(name));
        // A tag absent from the tool's answer is passed over here, but the count after the loop
        // then falls short and fails the test.
        if (v.isUndefined())
            continue;
        ASSERT_FALSE(node.IsEmpty()) << name;
        // Both sides are brought to one line of text: values are joined with blanks, and
        // simplified() folds newlines and repeated blanks, so only the content counts and not how
        // either side separates the numbers.
        QStringList mine;
        for (int i = 0; i < node->values.size(); ++i) {
            const QVariant value = node.GetValue(i);
            mine << (value.type() == QVariant::ByteArray ? QString::fromLatin1(value.toByteArray().trimmed())
                                                         : value.toString());
        }
        // QString::number prints a double with six significant digits: 180 stays 180, but 1234567
        // would become 1.23457e+06. A record holding one longer number would not match this way.
        const QString text = v.isDouble() ? QString::number(v.toDouble()) : v.toString();
        EXPECT_EQ(mine.join(QLatin1Char(' ')).simplified(), text.simplified()) << name;
        ++compared;
    }
    // All five records must really have been compared; otherwise the tool's whole answer is
    // printed to show which one is absent.
    EXPECT_EQ(compared, 5) << QJsonDocument(theirs).toJson().toStdString();
}

// ---------------------------------------------------------------- development state

TEST_F(MosTest, pattern_rotation_balance_and_curve_follow_the_stated_examples)
{
    const Samples s = frameSamples(8, 8, 4);
    struct PatternCase {
        std::vector<double> mosaic;
        long long raw, shot;
        const char* pattern;
        int orientation;
    };
    // The rows fit two rules. The place of the 1 in the mosaic record is the cell of red, counted
    // row by row, with an empty record meaning the first cell; the raw rotation then turns the
    // cells clockwise. So {0, 0, 1, 0} has red at the lower left, and 90 degrees bring it to the
    // upper left. The orientation follows shot minus raw: 90 gives 6, 180 gives 3, 450 - 180 = 270
    // gives 8, and 0 or the negative 0 - 90 gives 1.
    const std::vector<PatternCase> patterns = {
        {{0, 0, 1, 0}, 0, 0, "G B / R G", 1},
        {{0, 0, 1, 0}, 90, 90, "R G / G B", 1},
        {{}, -1, -1, "R G / G B", 1},
        {{0, 1}, 0, 90, "G R / B G", 6},
        {{0, 0, 0, 1}, 0, 180, "B G / G R", 3},
        {{}, 90, 0, "G R / B G", 1},
        {{}, 180, 450, "B G / G R", 8},
        // Raw rotation past the table wraps around it.
        {{0, 0, 1, 0}, 450, 450, "R G / G B", 1},
    };
    for (const PatternCase& c : patterns) {
        Profile p;
        p.mosaic = c.mosaic;
        p.rawRotation = c.raw;
        p.shotRotation = c.shot;
        Read r = readMeta(buildMos(plainFile(s, 8, 8, true, p)));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(patternText(r.reader->CFAPattern), c.pattern) << c.raw << " " << c.shot;
        // The two-by-two cell repeats down the pattern, which lets other code index it by more
        // than two rows.
        EXPECT_EQ(r.reader->CFAPattern.mid(4, 4), r.reader->CFAPattern.left(4));
        EXPECT_EQ(r.reader->Orientation, c.orientation) << c.raw << " " << c.shot;
    }

    Profile p;
    // The expected gains equal the first number over the three that follow: 1000/2000 = 0.5 for
    // red, 1000/1000 = 1 for green and 1000/1500 = 0.6667 for blue. The as-shot neutrals are their
    // reciprocals, 2 and 1.5.
    p.neutrals = {1000, 2000, 1000, 1500};
    // Pairs of input and output. The last input, 4095, sets the white level, and the curve gets
    // one entry for each input from 0 to 4095, so 4096 in all.
    p.tones = {0, 0, 4095, 65535};
    Read r = readMeta(buildMos(plainFile(s, 8, 8, true, p)));
    ASSERT_TRUE(r.ok);
    EXPECT_FLOAT_EQ(r.reader->WhiteBalance[0], 0.5f);
    EXPECT_FLOAT_EQ(r.reader->WhiteBalance[1], 1.0f);
    EXPECT_NEAR(r.reader->WhiteBalance[2], 0.6667f, 1e-4);
    EXPECT_NEAR(r.reader->AsShotNeutral[0], 2.0, 1e-9);
    EXPECT_NEAR(r.reader->AsShotNeutral[2], 1.5, 1e-6);
    EXPECT_EQ(r.reader->WhiteLevel, 4095);
    // A curve of two points is the straight line between its ends, first to last entry.
    ASSERT_EQ(r.reader->CameraCurve.size(), 4096u);
    // Entry 97 should be 97 / 4095 * 65535 = 1552.36; the tolerance of one half allows for
    // rounding to whole numbers. Steps of 97 do not land on entry 4095, which is why the last one
    // is checked separately.
    for (std::size_t i = 0; i < 4096; i += 97)
        EXPECT_NEAR(r.reader->CameraCurve[i], double(i) / 4095.0 * 65535.0, 0.5) << i;
    EXPECT_EQ(r.reader->CameraCurve.back(), 65535);
    EXPECT_EQ(r.reader->Make, QStringLiteral("Leaf"));

    // Unusable values are ignored.
    struct Unusable {
        std::vector<double> neutrals;
        std::vector<double> tones;
    };
    // The neutrals fail by having three numbers instead of four, or a 0 among them. The tone
    // curves fail by ending at input 0, by ending at output 0, or by an input of 70000, beyond 16
    // bits.
    for (const Unusable& u : std::vector<Unusable>{{{1000, 2000, 1000}, {0, 0, 0, 65535}},
                                                   {{1000, 0, 1000, 1500}, {0, 0, 4095, 0}},
                                                   {{1000, 2000, 1000, 0}, {0, 0, 70000, 65535}}}) {
        Profile bad;
        bad.neutrals = u.neutrals;
        bad.tones = u.tones;
        MosLayout layout = plainFile(s, 8, 8, true, bad);
        // With the curve refused, the white level has to come from the sample depth: 2^12 - 1 =
        // 4095.
        layout.bitsPerSample = 12;
        Read rb = readMeta(buildMos(layout));
        ASSERT_TRUE(rb.ok);
        EXPECT_FLOAT_EQ(rb.reader->WhiteBalance[0], 1.0f);
        EXPECT_FLOAT_EQ(rb.reader->WhiteBalance[2], 1.0f);
        EXPECT_TRUE(rb.reader->CameraCurve.empty());
        EXPECT_EQ(rb.reader->WhiteLevel, 4095);
    }
    MosLayout noBits = plainFile(s, 8, 8);
    // With no usable depth and no curve, the white level falls back to the full 16-bit range.
    noBits.bitsPerSample = 0;
    EXPECT_EQ(readMeta(buildMos(noBits)).reader->WhiteLevel, 65535);
}

TEST_F(MosTest, serial_number_keys_the_model_and_matrices)
{
    const Samples s = frameSamples(8, 8, 5);
    // An ordinary serial, one shorter than the five characters that are hashed, and one made of
    // digits with leading zeros.
    for (const QByteArray& serial : {QByteArray("L1234567"), QByteArray("AB"), QByteArray("007654321")}) {
        Profile p;
        p.serial = serial;
        Read r = readMeta(buildMos(plainFile(s, 8, 8, true, p)));
        ASSERT_TRUE(r.ok);
        // Digits only are an integer value: keyed on its decimal digits without leading zeros.
        const QByteArray keyed = serial.startsWith('0') ? QByteArray::number(serial.toLongLong()) : serial;
        EXPECT_EQ(r.reader->ModelKey, pythonCrc32(keyed.left(5))) << serial.constData();
        // None of these keys has a model name assigned, so the name stays empty even though a key
        // was computed.
        EXPECT_TRUE(r.reader->Model.isEmpty());
    }
    // A file whose key matches no special entry gets the general pair of matrices.
    Read r = readMeta(buildMos(plainFile(s, 8, 8)));
    r.reader->SetMatrix();
    const double other1[9] = {1.1681, -0.4928, -0.0648, -0.5013, 1.3274, 0.1891, -0.0444, 0.1358, 0.9125};
    const double other2[9] = {1.0332, -0.3234, -0.1168, -0.6111, 1.4639, 0.152, -0.1352, 0.2647, 0.8331};
    for (int i = 0; i < 9; ++i) {
        // The tables are written row by row and the first index runs along a row: i = 1 is read at
        // (1, 0) and is the second number of the first row.
        EXPECT_DOUBLE_EQ(r.reader->ColorMatrix1(i % 3, i / 3), other1[i]);
        EXPECT_DOUBLE_EQ(r.reader->ColorMatrix2(i % 3, i / 3), other2[i]);
    }
    // Sets a known key by hand, as no serial for it is at hand here. The second call must replace
    // both matrices that the first one left in the reader.
    r.reader->ModelKey = 0xB8402CF2u;
    r.reader->SetMatrix();
    const double afi1[9] = {0.7268, 0.0203, -0.0374, -0.5082, 1.2246, 0.3217, -0.1095, 0.2769, 0.6512};
    const double afi2[9] = {0.7691, -0.0108, -0.0339, -0.6185, 1.3627, 0.2833, -0.2046, 0.3899, 0.5952};
    for (int i = 0; i < 9; ++i) {
        EXPECT_DOUBLE_EQ(r.reader->ColorMatrix1(i % 3, i / 3), afi1[i]);
        EXPECT_DOUBLE_EQ(r.reader->ColorMatrix2(i % 3, i / 3), afi2[i]);
    }
}

TEST_F(MosTest, xmp_exif_properties_become_typed_values)
{
    MosLayout layout = plainFile(frameSamples(8, 8, 6), 8, 8);
    layout.xmp = xmpPacket("<exif:ExposureTime>1/125</exif:ExposureTime>"
                           "<exif:FNumber>28/10</exif:FNumber>"
                           "<exif:ISOSpeedRatings><rdf:Seq><rdf:li>100</rdf:li></rdf:Seq></exif:ISOSpeedRatings>"
                           "<exif:DateTimeOriginal>2012-06-01T10:20:30</exif:DateTimeOriginal>"
                           "<exif:MaxApertureValue>3</exif:MaxApertureValue>"
                           "<exif:ApertureValue>4/1</exif:ApertureValue>"
                           "<exif:Flash><tiff:Make>Other</tiff:Make></exif:Flash>"
                           "<tiff:Model>Ignored</tiff:Model>"
                           "<exif:UserComment>Studio 2e</exif:UserComment>");
    Read r = readMeta(buildMos(layout));
    ASSERT_TRUE(r.ok);
    const FF::PContainerNode exif = r.root.GetSubContainer(QByteArrayLiteral("EXIF"));
    EXPECT_FLOAT_EQ(exif.GetDataNode(QByteArrayLiteral("ExposureTime")).GetValue(0).toFloat(), 0.008f);
    EXPECT_FLOAT_EQ(exif.GetDataNode(QByteArrayLiteral("FNumber")).GetValue(0).toFloat(), 2.8f);
    // The list wrapper around the number leaves no trace: one item becomes one plain integer.
    EXPECT_EQ(exif.GetDataNode(QByteArrayLiteral("ISOSpeedRatings")).GetValue(0), QVariant(100));
    EXPECT_EQ(exif.GetDataNode(QByteArrayLiteral("DateTimeOriginal")).GetValue(0).toDateTime(),
              QDateTime(QDate(2012, 6, 1), QTime(10, 20, 30)));
    EXPECT_EQ(exif.GetDataNode(QByteArrayLiteral("UserComment")).GetStringValue(0), QStringLiteral("Studio 2e"));
    // Elements of another prefix are not properties, also inside an open one.
    EXPECT_EQ(exif.GetDataNode(QByteArrayLiteral("Flash")).GetStringValue(0), QStringLiteral("Other"));
    EXPECT_TRUE(exif.GetDataNode(QByteArrayLiteral("Model")).IsEmpty());
    EXPECT_TRUE(exif.GetDataNode(QByteArrayLiteral("Make")).IsEmpty());
    EXPECT_FLOAT_EQ(r.reader->ExposureTime, 0.008f);
    EXPECT_FLOAT_EQ(r.reader->FNumber, 2.8f);
    EXPECT_EQ(r.reader->ISO, 100u);
    // Two aperture properties are present, 3 and 4/1; the field must follow ApertureValue and not
    // the maximum.
    EXPECT_FLOAT_EQ(r.reader->ApertureValue, 4.0f);
}

// The packet's rationals are floats of any size: a whole-number field holds each within its
// range (the cast beyond it is undefined; x86 made 1e30 an ISO of 0 and -5 one of 4294967291).
TEST_F(MosTest, xmp_rationals_beyond_a_whole_number_field_are_held_to_its_range)
{
    struct Case {
        const char* text;
        unsigned iso;
    };
    // 1e20/1e-20 is 1e40, more than a float can hold, so infinity of either sign has to be held as
    // well. 8589934592/2 is 4294967296, one past the largest 32-bit value. The last case, 1600/2,
    // shows that an ordinary quotient passes unchanged.
    for (const Case& c : {Case{"1e30/1", 4294967295u}, Case{"-5/1", 0u}, Case{"1e20/1e-20", 4294967295u},
                          Case{"-1e20/1e-20", 0u}, Case{"8589934592/2", 4294967295u}, Case{"1600/2", 800u}}) {
        MosLayout layout = plainFile(frameSamples(8, 8, 6), 8, 8);
        layout.xmp = xmpPacket(QByteArray("<exif:ISOSpeedRatings><rdf:Seq><rdf:li>") + c.text +
                               "</rdf:li></rdf:Seq></exif:ISOSpeedRatings>");
        Read r = readMeta(buildMos(layout));
        ASSERT_TRUE(r.ok) << c.text;
        EXPECT_EQ(r.reader->ISO, c.iso) << c.text;
    }
}

// Each property searches the container for its name: 200,000 of them took 50 seconds.
TEST_F(MosTest, xmp_packet_of_many_properties_gives_its_first_4096)
{
    MosLayout layout = plainFile(frameSamples(8, 8, 6), 8, 8);
    QByteArray body;
    // Each name is different, so the limit is reached by count and not by one property replacing
    // another.
    for (int i = 0; i < 5000; ++i)
        body += "<exif:P" + QByteArray::number(i) + ">1</exif:P" + QByteArray::number(i) + ">";
    layout.xmp = xmpPacket(body);
    Read r = readMeta(buildMos(layout));
    ASSERT_TRUE(r.ok);
    const FF::PContainerNode exif = r.root.GetSubContainer(QByteArrayLiteral("EXIF"));
    // Numbering starts at 0, so P4095 is the 4096th property and the last one kept; P4096 is the
    // first left out. Reaching the limit does not make the load fail.
    EXPECT_EQ(exif.GetDataNode(QByteArrayLiteral("P4095")).GetValue(0), QVariant(1));
    EXPECT_TRUE(exif.GetDataNode(QByteArrayLiteral("P4096")).IsEmpty());
    EXPECT_EQ(exif->dataNodes.size(), 4096u);
}

// Each attribute is compared with all before it in its element: a million took hours.
TEST_F(MosTest, xmp_packet_of_too_many_attributes_is_not_read)
{
    MosLayout layout = plainFile(frameSamples(8, 8, 6), 8, 8);
    QByteArray crowded = "<tiff:Extra";
    // XML forbids the same attribute twice in an element, so each gets its own name; the packet is
    // then well formed and is turned down for the number of attributes alone.
    for (int i = 0; i < 5794; ++i)
        crowded += " tiff:a" + QByteArray::number(i) + "=''";
    // FNumber stands after the crowded element and is valid by itself: its absence shows that
    // reading stopped there, and did not merely skip the attributes.
    layout.xmp = xmpPacket(crowded + "/><exif:FNumber>28/10</exif:FNumber>");
    Read r = readMeta(buildMos(layout));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.root.GetSubContainer(QByteArrayLiteral("EXIF")).GetDataNode(QByteArrayLiteral("FNumber")).IsEmpty());
    EXPECT_FLOAT_EQ(r.reader->FNumber, 0.0f);
}

// A capture time without an offset that the local zone skips keeps its fields; one with an
// offset keeps the offset.
TEST_F(MosTest, xmp_capture_times_keep_their_fields_where_the_local_zone_skips_them)
{
    // Must be set before the file is read and last until the comparisons are done. In this zone
    // the clocks go from 02:00 straight to 03:00 on the morning used below, so 02:30 does not
    // exist there.
    TestSupport::TimeZone zone("Europe/Berlin");
    MosLayout layout = plainFile(frameSamples(8, 8, 6), 8, 8);
    layout.xmp = xmpPacket("<exif:DateTimeOriginal>2021-03-28T02:30:00</exif:DateTimeOriginal>"
                           "<exif:DateTimeDigitized>2021-03-28T02:30:00+05:30</exif:DateTimeDigitized>");
    Read r = readMeta(buildMos(layout));
    ASSERT_TRUE(r.ok);
    const FF::PContainerNode exif = r.root.GetSubContainer(QByteArrayLiteral("EXIF"));
    const QDateTime original = exif.GetDataNode(QByteArrayLiteral("DateTimeOriginal")).GetValue(0).toDateTime();
    ASSERT_TRUE(original.isValid());
    // Compared as text, because a local QDateTime built here for comparison would fall into the
    // same gap.
    EXPECT_EQ(original.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), QStringLiteral("2021-03-28T02:30:00"));
    const QDateTime digitized = exif.GetDataNode(QByteArrayLiteral("DateTimeDigitized")).GetValue(0).toDateTime();
    // The offset is in seconds: 5 * 3600 + 1800 = 19800. Equality of QDateTime compares instants,
    // here 21:00 UTC on the day before.
    EXPECT_EQ(digitized, QDateTime(QDate(2021, 3, 28), QTime(2, 30), Qt::OffsetFromUTC, 5 * 3600 + 1800));
}

// ---------------------------------------------------------------- sensor data

TEST_F(MosTest, paired_rows_are_read_in_the_stated_order)
{
    using Rows = std::vector<unsigned>;
    // The expected lists take one row from the top and one from the bottom in turn, for height >>
    // n pairs: 7 >> 1 = 3 pairs leave out the middle row 3, and 8 >> 2 = 2 pairs stop after four
    // rows. With 0 the rows come in plain order. A shift by 32, the width of the type, is
    // undefined in C++, so that value gives no rows.
    EXPECT_EQ(FF::MosFileStruct::RowOrder(6, 1), (Rows{0, 5, 1, 4, 2, 3}));
    EXPECT_EQ(FF::MosFileStruct::RowOrder(7, 1), (Rows{0, 6, 1, 5, 2, 4}));
    EXPECT_EQ(FF::MosFileStruct::RowOrder(8, 2), (Rows{0, 7, 1, 6}));
    EXPECT_EQ(FF::MosFileStruct::RowOrder(6, 0), (Rows{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(FF::MosFileStruct::RowOrder(6, 32).empty());

    // A frame stored in that order comes out top to bottom; the unread middle row of an odd
    // height stays 0.
    const unsigned w = 10, h = 7;
    const Samples s = frameSamples(w, h, 7);
    Samples stored;
    // Builds the stored data from the same function the reader is tested with, which is why its
    // results are pinned against literal lists first. Six of the seven rows are written, while the
    // layout still declares height 7.
    for (unsigned y : FF::MosFileStruct::RowOrder(h, 1))
        stored.insert(stored.end(), s.begin() + std::ptrdiff_t(y * w), s.begin() + std::ptrdiff_t((y + 1) * w));
    MosLayout layout = plainFile(s, w, h);
    layout.data = plainSamples(stored, true);
    // This note has no camera profile, so the row order is the one thing it tells the reader.
    layout.makerNote = record(true, "Rows_data", TiffBytes(true).enc32(1));
    Read r = readMeta(buildMos(layout));
    ASSERT_TRUE(r.ok);
    // Has to come after the metadata is read and before ReadImage, here and in the tests below.
    r.reader->SetCodec();
    DS::PixelPlane plane;
    r.reader->ReadImage(plane, nullptr);
    std::vector<unsigned> expected(s.begin(), s.end());
    // Row 3 of 7 is the one never stored: entries 30 to 39 at a width of 10.
    std::fill(expected.begin() + 3 * w, expected.begin() + 4 * w, 0u);
    EXPECT_EQ(mosaicOf(plane, r.reader->CFAPattern), expected);
}

TEST_F(MosTest, mosaic_of_each_storage_equals_the_generated_samples)
{
    const unsigned w = 16, h = 12;
    const Samples s = frameSamples(w, h, 8);
    struct Case {
        const char* name;
        MosLayout layout;
    };
    std::vector<Case> cases = {{"plain, big-endian", plainFile(s, w, h)}, {"plain, little-endian", plainFile(s, w, h, false)}};
    for (unsigned compression : {7u, 99u}) {
        RawTest::LosslessOptions o;
        // Two neighbouring samples of a row form one JPEG pixel with two components, so a row of
        // 16 samples is coded as 8 pixels.
        o.width = w / 2, o.height = h, o.frameComponents = 2, o.tableCount = 2;
        // The interval is counted in those pixels, so a restart falls at the end of each row and
        // prediction starts afresh on the next.
        o.writeDri = true, o.restartInterval = w / 2;
        MosLayout jpeg = plainFile(s, w, h);
        jpeg.compression = compression;
        jpeg.data = RawTest::toQt(RawTest::EncodeLosslessJpeg(s, o));
        cases.push_back({compression == 7 ? "Leaf JPEG, 7" : "Leaf JPEG, 99", jpeg});
    }
    for (const Case& c : cases) {
        Read r = readMeta(buildMos(c.layout));
        ASSERT_TRUE(r.ok) << c.name;
        r.reader->SetCodec();
        DS::PixelPlane plane;
        r.reader->ReadImage(plane, nullptr);
        EXPECT_EQ(mosaicOf(plane, r.reader->CFAPattern), std::vector<unsigned>(s.begin(), s.end())) << c.name;
        // Black levels are the histograms' 1/256 points: at least the smallest sample of each
        // colour, never above the largest.
        ASSERT_EQ(r.reader->BlackLevel.size(), 3u) << c.name;
        // Start values turned inside out, so that the first sample of each colour replaces both.
        unsigned lo[3] = {65535, 65535, 65535}, hi[3] = {0, 0, 0};
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                // The pattern is read as eight rows of two cells: y = 9, x = 3 gives (9 & 7) * 2 +
                // 1 = cell 3.
                const int k = r.reader->CFAPattern[int((y & 7) * 2 + (x & 1))];
                lo[k] = std::min<unsigned>(lo[k], s[y * w + x]);
                hi[k] = std::max<unsigned>(hi[k], s[y * w + x]);
            }
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(r.reader->BlackLevel[std::size_t(k)], lo[k]) << c.name << " colour " << k;
            EXPECT_LE(r.reader->BlackLevel[std::size_t(k)], hi[k]) << c.name << " colour " << k;
        }
    }
    // Without TileOffsets the data starts at 0: the header's bytes come first.
    MosLayout noTiles = plainFile(s, w, h);
    noTiles.tileOffsets = false;
    const QByteArray file = buildMos(noTiles);
    Read r = readMeta(file);
    ASSERT_TRUE(r.ok);
    r.reader->SetCodec();
    DS::PixelPlane plane;
    r.reader->ReadImage(plane, nullptr);
    const std::vector<unsigned> got = mosaicOf(plane, r.reader->CFAPattern);
    ASSERT_FALSE(got.empty());
    // A big-endian TIFF begins with the letters MM, so the first sample must come out as 0x4D4D.
    EXPECT_EQ(got[0], (unsigned(static_cast<unsigned char>(file[0])) << 8) | static_cast<unsigned char>(file[1]));
}

// ---------------------------------------------------------------- previews and loads

TEST_F(MosTest, preview_is_whole_and_its_size_turns_to_the_sensor)
{
    // A frame taller than wide, with a preview wider than tall further down, so that a turn of the
    // reported size can be seen.
    const Samples s = frameSamples(40, 52, 9);
    MosLayout layout = plainFile(s, 40, 52);
    const QByteArray jpeg = JpegTest::cjpeg(JpegTest::photo(64, 48, 3, 4));
    layout.makerNote = record(true, "JPEG_preview_data", jpeg);
    const QByteArray file = buildMos(layout);
    Read r = readMeta(file);
    ASSERT_TRUE(r.ok);
    const auto sizes = r.reader->GetSizesOfImages(r.root);
    ASSERT_EQ(sizes.size(), 1u);
    // Only the listed size is turned, from 64 x 48 to 48 x 64; the pixels loaded below keep the
    // preview's own width of 64.
    EXPECT_EQ(sizes.front().width, 48);
    EXPECT_EQ(sizes.front().height, 64);
    DS::PixelPlane plane;
    ASSERT_TRUE(r.reader->LoadThumbnail(r.root, plane, 16, nullptr));
    // The request was for 16, yet the reader hands over the whole preview; the size asked for does
    // not scale it at this level.
    EXPECT_EQ(plane.width(), 64);
    // Held against djpeg's decoding by signal-to-noise ratio instead of byte by byte, which leaves
    // room for small rounding differences between decoders.
    EXPECT_GT(JpegTest::psnr(JpegTest::imageOf(plane, DS::CS_RGB), JpegTest::djpeg(jpeg)), 45.0);
    // Asked larger than the preview, also past an int: still true, the image stays its size.
    for (const unsigned size : {500u, 0x80000000u, 0xFFFFFFFFu}) {
        Device d(file);
        QImage image;
        ASSERT_TRUE(FF::FileFormatMos().LoadThumbnail(&d.buffer, image, size, nullptr)) << size;
        EXPECT_EQ(image.width(), 64) << size;
    }
    // The note of plainFile has a camera profile but no preview record: the load answers false and
    // the list of sizes is empty.
    Read none = readMeta(buildMos(plainFile(s, 40, 52)));
    DS::PixelPlane nothing;
    EXPECT_FALSE(none.reader->LoadThumbnail(none.root, nothing, 16, nullptr));
    EXPECT_TRUE(none.reader->GetSizesOfImages(none.root).empty());
}

TEST_F(MosTest, loads_hint_turn_keep_cancel_and_agree_across_threads)
{
    FF::RegisterRawFormats();
    std::unique_ptr<FF::FileFormatBase> mos(FF::CreateFormat(FF::eFileMos));
    ASSERT_TRUE(dynamic_cast<FF::FileFormatMos*>(mos.get()));
    EXPECT_STREQ(mos->SupportedExtensions(), "Mamiya RAW format(*.mos)");
    EXPECT_EQ(int(mos->FileFormatType()), 18);
    EXPECT_EQ(int(mos->BaseCaps()), 8);
    // Clears the catalogue's entry for this format once it has been checked; the loads below
    // construct FileFormatMos directly and do not need it.
    FF::SetFormatCreator(FF::eFileMos, nullptr);

    const unsigned w = 40, h = 24;
    Profile p;
    // Shot 90 minus raw 0 asks for a quarter turn, so a developed image has its sides swapped, 24
    // x 40 instead of 40 x 24. The blocks below tell turned from unturned results by this.
    p.shotRotation = 90;
    p.rawRotation = 0;
    p.neutrals = {1000, 2000, 1000, 1500};
    const QByteArray file = buildMos(plainFile(frameSamples(w, h, 10, 4096), w, h, true, p));
    FF::FileFormatMos format;
    {
        Device d(file);
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadMetaInfo(&d.buffer, meta));
        // Reading the metadata alone already reports the width after the turn, while LoadRawData
        // below reports the sensor's own.
        EXPECT_EQ(metaValue(meta, "/STD", "Width").toUInt(), h);
        EXPECT_EQ(metaValue(meta, "/TMP/FileHints", "FileFormat").toString(), QStringLiteral("MOS"));
        // The curve and the colour matrix are not handed on by a load of the metadata alone.
        EXPECT_FALSE(metaValue(meta, "/TMP/FILTER_Raw", "ToneCurve").isValid());
        EXPECT_FALSE(metaValue(meta, "/TMP/FILTER_Raw", "CameraToPCS").isValid());
    }
    {
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadRawData(&d.buffer, plane, profile, meta, nullptr));
        EXPECT_EQ(plane.width(), int(w));
        EXPECT_EQ(metaValue(meta, "/STD", "Width").toUInt(), w);
        // Cells 0 1 1 2 are R G / G B, matching a raw rotation of 0 with no mosaic record.
        EXPECT_EQ(metaValue(meta, "/TMP/FILTER_Raw", "CFAPattern").toByteArray().left(4), QByteArray("\x00\x01\x01\x02", 4));
    }
    // Set on the object shared by these blocks, after the metadata and raw loads, so among the
    // checks here it applies to the LoadPlane call that follows.
    format.loadCapabilities = FF::LoadCapabilityFlags(FF::KeepRawData);
    {
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
        EXPECT_EQ(plane.width(), int(h));
        EXPECT_EQ(plane.height(), int(w));
        EXPECT_TRUE(metaValue(meta, "/TMP/FILTER_Raw", "rawData").canConvert<DS::PixelPlane>());
    }
    {
        // A format of its own, without the flag set above and with no earlier error text.
        FF::FileFormatMos cancelled;
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        RawTest::CancelAfter cancel(3);
        // Has to exist before the load, or the message would be logged uncaught.
        RasterTest::MessageCapture capture;
        EXPECT_FALSE(cancelled.LoadPlane(&d.buffer, plane, profile, meta, nullptr, &cancel));
        EXPECT_EQ(cancelled.lastError, QStringLiteral("Canceled by user"));
        // One cancellation must give exactly one message; stopping here on a wrong count also
        // keeps first() from running on an empty list.
        ASSERT_EQ(capture.critical.size(), 1);
        EXPECT_EQ(capture.critical.first().trimmed(),
                  QStringLiteral("FileFormatMos::LoadPlane() : exception caught Canceled by user"));
    }
    {
        Device d(file);
        FF::ImageInfoStruct info;
        ASSERT_TRUE(FF::FileFormatMos().GetImageInfo(&d.buffer, info));
        // The sizes are swapped, so this short query takes the turn into account too.
        EXPECT_EQ(info.width, h);
        EXPECT_EQ(info.height, w);
        EXPECT_EQ(info.bitsPerSample, 16u);
        EXPECT_EQ(info.samplesPerPixel, 1u);
    }
    auto load = [&](int threads) { return RawLoadTest::developedWith<FF::FileFormatMos>(file, threads); };
    const auto one = load(1);
    // Two failed loads would compare equal as well, so the result of one thread must first be
    // shown to hold something.
    EXPECT_FALSE(one.empty());
    EXPECT_EQ(one, load(16));
}

} // namespace
