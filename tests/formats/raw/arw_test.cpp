// Sony ARW: the probes, the metadata step, the Sony and Minolta structures, the raw frame of
// each storage, image information, previews, the colour tables and the shared load sequence,
// on files built by hand from the published layout; exiftool and Python's zlib as oracles.

#include "../FormatsTestSupport.h"
#include "../JpegTestSupport.h"
#include "ArwFixtures.h"
#include "DevelopmentTestSupport.h"
#include "RawLoadTestSupport.h"
#include "RawMakerEncoders.h"

#include "core/tasks/TaskScheduler.h"
#include "document/MetaDataSection.h"
#include "document/DocumentData.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/readers/arw/ArwFileStruct.h"
#include "formats/raw/readers/arw/FileFormatArw.h"
#include "formats/raw/readers/cr2/FileFormatCr2.h"
#include "formats/raw/readers/crw/FileFormatCrw.h"
#include "formats/raw/RegisterRawFormats.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ArwTest;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;
using RawTest::Samples;
using RawTest::frameSamples;
using RawLoadTest::mosaicOf;
using RawLoadTest::Device;
using Read = RawLoadTest::MetaRead<FF::ArwFileStruct>;
// A pointer to the template instance for this reader, called below like a plain function. Its
// result holds the reader, the metadata root and an ok flag. The reader keeps the fields it has
// read even when ok is false, and the tests rely on that.
const auto readMeta = &RawLoadTest::ReadMeta<FF::ArwFileStruct>;
using RawLoadTest::metaValue;
using RawLoadTest::pythonCrc32;
using RawLoadTest::numbers;
QJsonObject exiftoolJson(const QByteArray& bytes, const QStringList& args)
{
    return RawLoadTest::exiftoolJsonAs(bytes, args, "f.arw");
}

class ArwTest : public FormatsTest::FormatsTestBase { };

QByteArray toBytes(const RawTest::Bytes& b)
{
    return RawTest::toQt(b);
}

// Takes the top left vw x vh samples of rows that are w samples long, so the margin it drops lies
// at the right and bottom. vw must not exceed w, or a row would run on into the next one. With w =
// 96 and vw = 72, samples 72 to 95 of a row are left out.
std::vector<unsigned> cropped(const Samples& s, unsigned w, unsigned vw, unsigned vh)
{
    std::vector<unsigned> out;
    for (unsigned y = 0; y < vh; ++y)
        for (unsigned x = 0; x < vw; ++x)
            out.push_back(s[std::size_t(y) * w + x]);
    return out;
}

// A 12-bit NEX-7 file of w x h stored samples.
ArwLayout twelveBit(unsigned w, unsigned h, const Samples& s, bool big = false)
{
    // The model is left at the fixture's NEX-7, whose 24 columns of margin come off the width.
    // Tests that want the full stored width set another model such as DSC-X.
    ArwLayout layout;
    layout.big = big;
    layout.width = w;
    layout.height = h;
    // The bytes come from s alone, while w and h are merely what the file states. A test may
    // therefore state a height of 0 or a wider frame than its data. Two samples pack into three
    // bytes, so 64 x 8 samples make 768 bytes.
    layout.raw = toBytes(RawTest::PackRaw12R(s));
    return layout;
}

// ---------------------------------------------------------------- probes

TEST_F(ArwTest, probe_takes_sony_files_with_a_maker_note_and_refuses_the_rest)
{
    struct Case {
        const char* name;
        QByteArray make;
        bool exif, makerNote;
        bool accepted;
    };
    // The maker is matched on its first four bytes and by case. The name alone is not enough: the
    // EXIF directory and its maker note entry must both be there.
    const Case cases[] = {
        {"SONYX continues the four bytes", "SONYX", true, true, true},
        {"case matters", "Sony", true, true, false},
        {"no EXIF", "SONY", false, false, false},
        {"EXIF without 37500", "SONY", true, false, false},
        {"another maker", "Canon", true, true, false},
    };
    for (const Case& c : cases) {
        for (bool big : {false, true}) {
            ArwLayout layout = twelveBit(64, 8, frameSamples(64, 8, 200, 100, 1), big);
            layout.make = c.make;
            layout.exif = c.exif;
            layout.makerNote = c.makerNote;
            Device d(buildArw(layout));
            QString error;
            EXPECT_EQ(FF::CanLoadArw(&d.buffer, error), c.accepted) << c.name << big;
            if (!c.accepted)
                EXPECT_EQ(error, QStringLiteral("Bad File Format")) << c.name;
        }
    }
    // An IFD0 whose entry count runs past the end: refused, no exception.
    QByteArray cut = buildArw(twelveBit(64, 8, frameSamples(64, 8, 200, 100, 1)));
    // Reads the IFD0 offset from the little-endian header. The top byte at position 7 is left out
    // because the file is far smaller than 16 MB.
    const quint32 ifd0 = quint32(uchar(cut[4])) | quint32(uchar(cut[5])) << 8 | quint32(uchar(cut[6])) << 16;
    // The two bytes make an entry count of 0x7FFF, or 32767. At 12 bytes an entry that needs
    // 393204 bytes, while the cut below leaves 38 after the count, room for three whole entries.
    cut[int(ifd0)] = char(0xFF);
    cut[int(ifd0) + 1] = char(0x7F);
    cut.truncate(int(ifd0) + 40);
    Device d(cut);
    QString error;
    EXPECT_FALSE(FF::CanLoadArw(&d.buffer, error));
    EXPECT_EQ(error, QStringLiteral("Bad File Format"));
    // A device that cannot be opened.
    QFile missing(QStringLiteral("/nonexistent/dir/x.arw"));
    QString openError;
    EXPECT_FALSE(FF::CanLoadArw(&missing, openError));
    EXPECT_EQ(openError, QStringLiteral("Can not open file"));
    // A null device is refused as well. The text is not checked here, since openError still holds
    // the message of the call before.
    EXPECT_FALSE(FF::CanLoadArw(nullptr, openError));
}

TEST_F(ArwTest, canon_probes_read_the_cr2_marker_and_the_crw_heap_or_size)
{
    QString e;
    // The literal is split before CR because C is a hex digit and would be taken into the escape
    // \x00. The length is given since the header contains zero bytes, at which a plain conversion
    // would stop.
    QByteArray cr2("II\x2A\x00\x10\x00\x00\x00" "CR\x02\x00", 12);
    cr2.append(QByteArray(100, '\0'));
    Device little(cr2);
    EXPECT_TRUE(FF::CanLoadCr2(&little.buffer, e));
    QByteArray mm = cr2;
    // Replaces the byte order mark and the magic number but leaves the CR marker where it was, so
    // the marker does not save a big-endian file.
    mm.replace(0, 4, QByteArray("MM\x00\x2A", 4));
    Device big(mm);
    EXPECT_FALSE(FF::CanLoadCr2(&big.buffer, e));
    EXPECT_EQ(e, QStringLiteral("Bad File Format"));
    QByteArray noMarker = cr2;
    // Byte 10 is the 2 that follows CR. The rest of the header stays valid, so the refusal rests
    // on this one byte.
    noMarker[10] = 3;
    Device other(noMarker);
    EXPECT_FALSE(FF::CanLoadCr2(&other.buffer, e));

    QByteArray heap("II\x1A\x00\x00\x00HEAPCCDR", 14);
    heap.append(QByteArray(64, '\0'));
    Device ciff(heap);
    EXPECT_TRUE(FF::CanLoadCrw(&ciff.buffer, e));
    QByteArray damaged = heap;
    // Offset 6 is the first letter of HEAP. The file is 78 bytes long, so it cannot be accepted by
    // its size either.
    damaged[6] = 'X';
    Device bad(damaged);
    // Earlier refusals left the same text in e. Clearing it makes sure the message checked next
    // was set by this call.
    e.clear();
    EXPECT_FALSE(FF::CanLoadCrw(&bad.buffer, e));
    EXPECT_EQ(e, QStringLiteral("Bad File Format"));
    // A file filled with one byte has no header to recognise, so it is its exact length of 5298000
    // bytes that gets it accepted. One byte more is refused below.
    Device sized(QByteArray(5298000, '\x5A'));
    EXPECT_TRUE(FF::CanLoadCrw(&sized.buffer, e));
    Device offByOne(QByteArray(5298001, '\x5A'));
    EXPECT_FALSE(FF::CanLoadCrw(&offByOne.buffer, e));
}

// ---------------------------------------------------------------- metadata step

TEST_F(ArwTest, metadata_step_follows_the_stated_cases)
{
    const Samples s = frameSamples(64, 8, 200, 100, 2);
    {
        // Raw data from StripOffsets, or from the SubIFD0 directory itself without it.
        ArwLayout layout = twelveBit(64, 8, s);
        Read r = readMeta(buildArw(layout));
        ASSERT_TRUE(r.ok);
        // Builds the same layout a second time to learn where the builder placed the raw data. The
        // comparison needs both builds to lay the file out alike, so the layout must not change
        // between them.
        ArwBuilder b(layout);
        b.build();
        EXPECT_EQ(r.reader->stripOffsets, std::vector<unsigned>{b.rawOffset});
        layout.stripOffsets = false;
        Read n = readMeta(buildArw(layout));
        ASSERT_TRUE(n.ok);
        // Without strip offsets the reader falls back to the position of the directory itself,
        // which the metadata tree keeps in the IFD attribute of SubIFD0.
        EXPECT_EQ(n.reader->stripOffsets.front(),
                  n.root.FindContainer("/TMP/IFD0/SubIFD0").GetAttribute("IFD").toUInt());
        // With no raw directory the step answers false rather than throwing. The camera fields
        // read before that point stay filled in, as the model and the exposure time show.
        layout.subIfd = false;
        Read none = readMeta(buildArw(layout));
        EXPECT_FALSE(none.ok);
        EXPECT_EQ(none.reader->Model, QStringLiteral("NEX-7"));
        EXPECT_FLOAT_EQ(none.reader->ExposureTime, 1.0f / 125.0f);
    }
    {
        // IFD0 ImageLength + 8 without one in SubIFD0.
        ArwLayout layout = twelveBit(64, 0, s);
        // A model without a margin or a geometry of its own, so that the height is decided by IFD0
        // alone: 2000 + 8 = 2008. The file holds just 512 samples, which this step accepts because
        // it does not compare the frame with the data.
        layout.model = "X";
        layout.ifd0Length = 2000;
        Read r = readMeta(buildArw(layout));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.reader->RawHeight, 2008u);
    }
    {
        // " NEX-7 " trimmed: its key, margin 24, 6024 columns give 6000.
        ArwLayout layout = twelveBit(6024, 2, frameSamples(6024, 2, 200, 100, 3));
        layout.model = " NEX-7 ";
        Read r = readMeta(buildArw(layout));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.reader->ModelKey, 0x771339D2u);
        EXPECT_EQ(r.reader->ModelKey, pythonCrc32(" NEX-7 "));
        EXPECT_EQ(r.reader->visibleWidth, 6000u);
        // One black level for each of red, green and blue. At 12 bits it is 128, against 256 in
        // the 8-bit case further down.
        EXPECT_EQ(r.reader->BlackLevel, (std::vector<unsigned short>{128, 128, 128}));
        EXPECT_EQ(r.reader->WhiteLevel, 4095);
        // These keys are compared with the Python checksum directly and no file is read for them.
        // They pin down the constants by which the reader's tables are looked up.
        const std::pair<const char*, unsigned> keys[] = {
            {"SLT-A99V", 0x17F00D29u}, {"ILCE-5100", 0xE2EEE8B5u}, {"ILCE-QX1", 0xD51E525Bu}, {"DSLR-A100", 0xBAFC5964u}};
        for (const auto& [model, key] : keys)
            EXPECT_EQ(pythonCrc32(model), key) << model;
    }
    {
        // StripByteCounts = w x h: 8 bits, black 256.
        ArwLayout layout = twelveBit(64, 8, s);
        layout.model = "DSC-X";
        // The stated count is what selects the storage: 512 bytes for 512 samples means one byte a
        // sample. The data behind it is still packed at 12 bits, which does not matter as nothing
        // is decoded here.
        layout.stripByteCounts = 64 * 8;
        Read r = readMeta(buildArw(layout));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.reader->BitsPerSample, 8u);
        EXPECT_EQ(r.reader->BlackLevel, (std::vector<unsigned short>{256, 256, 256}));
    }
    {
        // SonyCurve knots; three values leave none.
        ArwLayout layout = twelveBit(64, 8, s);
        layout.sonyCurve = {8000, 10000, 12000, 16000};
        // Each stored value is divided by four, so 8000 becomes 2000 and 10000 becomes 2500. A 0
        // in front and 4095 at the end close the curve, which makes six knots from four values.
        // Anything short of four values gives no curve at all.
        EXPECT_EQ(readMeta(buildArw(layout)).reader->sonyCurve,
                  (std::vector<unsigned short>{0, 2000, 2500, 3000, 4000, 4095}));
        layout.sonyCurve = {8000, 10000, 12000};
        EXPECT_TRUE(readMeta(buildArw(layout)).reader->sonyCurve.empty());
    }
    {
        // WB_GBRGLevels: both pair layouts, and one that changes nothing.
        struct Wb {
            std::uint16_t v[4];
            float red, blue;
        };
        // In the first row green stands outside, so red is 500 / 1024 and blue 700 / 1024. In the
        // second green stands inside, so red is the first value over the second and blue the
        // fourth over the third. In the last row the gains stay at 1.
        for (const Wb& w : {Wb{{1024, 500, 700, 1024}, 500.0f / 1024, 700.0f / 1024},
                            Wb{{600, 1024, 1024, 800}, 600.0f / 1024, 800.0f / 1024}, Wb{{1000, 1000, 1000, 1000}, 1, 1}}) {
            ArwLayout layout = twelveBit(64, 8, s);
            layout.model = "DSC-X";
            layout.privateDir = true;
            layout.mrw = mrwBlock('M', mrwSub("\0WBG", wbgData(true, w.v[0], w.v[1], w.v[2], w.v[3]), true));
            Read r = readMeta(buildArw(layout));
            ASSERT_TRUE(r.ok);
            EXPECT_FLOAT_EQ(r.reader->WhiteBalance[0], w.red);
            EXPECT_FLOAT_EQ(r.reader->WhiteBalance[2], w.blue);
            EXPECT_FLOAT_EQ(r.reader->WhiteBalance[1], 1.0f);
            // The neutral is the inverse of the gain: a red gain of 500 / 1024 gives 2.048.
            EXPECT_DOUBLE_EQ(r.reader->AsShotNeutral[0], 1.0 / double(w.red));
        }
    }
    {
        // Storage 82 on 3872 x 2608: transposed frame, black 0, GBRG, orientation 1 -> 6.
        ArwLayout layout;
        layout.model = "DSLR-A100";
        layout.width = 3872;
        layout.height = 2608;
        // 64 bytes stand in for a frame of ten million samples, because the metadata step does not
        // touch the raw data.
        layout.raw = QByteArray(64, '\0');
        Read r = readMeta(buildArw(layout));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.reader->storageMethod, 82u);
        // The stored lines run along the picture's height with 8 samples more, 2608 + 8 = 2616,
        // and there are as many lines as the picture has columns, 3872. Width and height are
        // therefore exchanged, and orientation 6 turns the picture upright again.
        EXPECT_EQ(r.reader->RawWidth, 2616u);
        EXPECT_EQ(r.reader->RawHeight, 3872u);
        EXPECT_EQ(r.reader->BlackLevel, (std::vector<unsigned short>{0, 0, 0}));
        EXPECT_EQ(r.reader->CFAPattern, RawTest::bayerPattern(1, 2, 0, 1));
        EXPECT_EQ(r.reader->Orientation, 6);
    }
    {
        // BayerPattern 4 replaces the file's CFAPattern by GBRG; 1 keeps it.
        for (int bayer : {4, 1}) {
            ArwLayout layout = twelveBit(64, 8, s);
            layout.cfa = QByteArray("\x00\x01\x01\x02", 4);
            // The private directory has to be switched on, as it is where the Minolta block hangs.
            // Without it the pattern of the file would stay in both rounds.
            layout.privateDir = true;
            layout.mrw = mrwBlock('I', mrwSub("\0PRD", prdData(false, 8, 64, 12, 89, char(bayer)), false));
            Read r = readMeta(buildArw(layout));
            ASSERT_TRUE(r.ok);
            EXPECT_EQ(r.reader->CFAPattern, bayer == 4 ? RawTest::bayerPattern(1, 2, 0, 1) : RawTest::rggb()) << bayer;
        }
    }
}

TEST_F(ArwTest, cfa_pattern_repeats_whole_copies_and_ignores_an_empty_value)
{
    const Samples s = frameSamples(64, 8, 200, 100, 4);
    ArwLayout layout = twelveBit(64, 8, s);
    layout.cfa = QByteArray("\x01\x02\x00\x01", 4);
    // A pattern is held as 16 cells, 8 rows of 2 columns, so four codes are repeated four times.
    EXPECT_EQ(readMeta(buildArw(layout)).reader->CFAPattern, RawTest::bayerPattern(1, 2, 0, 1));
    // Three codes: five whole copies, the last cell 0.
    layout.cfa = QByteArray("\x02\x01\x03", 3);
    Read three = readMeta(buildArw(layout));
    QByteArray expected;
    // Three codes fit five times into 16 cells, which fills 15 and leaves the last one at 0. Code
    // 3 is expected back as 1, the same colour number as green.
    for (int k = 0; k < 5; ++k)
        expected += QByteArray("\x02\x01\x01", 3);
    expected += char(0);
    EXPECT_EQ(three.reader->CFAPattern, expected);
}

TEST_F(ArwTest, unsound_frames_and_depths_are_damaged_files)
{
    // A NEX-7 frame no wider than its margin, and MRW bit depths 0 and 17.
    ArwLayout narrow = twelveBit(24, 8, frameSamples(24, 8, 200, 100, 5));
    Read r;
    EXPECT_EQ(RawTest::formatErrorOf([&] { r = readMeta(buildArw(narrow)); }), "Damaged file!");
    // The first depth leaves no bits at all and the second is one more than a 16-bit sample can
    // hold.
    for (unsigned char depth : {0, 17}) {
        ArwLayout layout = twelveBit(64, 8, frameSamples(64, 8, 200, 100, 5));
        layout.privateDir = true;
        layout.mrw = mrwBlock('I', mrwSub("\0PRD", prdData(false, 8, 64, depth, 89, 1), false));
        // The depth is cast for the message because an unsigned char would be printed as a
        // character and not as a number.
        EXPECT_EQ(RawTest::formatErrorOf([&] { r = readMeta(buildArw(layout)); }), "Damaged file!") << int(depth);
    }
}

// ---------------------------------------------------------------- maker note and Minolta blocks

TEST_F(ArwTest, maker_note_with_or_without_header_names_and_replaces_entries)
{
    for (bool header : {true, false}) {
        ArwLayout layout = twelveBit(64, 8, frameSamples(64, 8, 200, 100, 6));
        layout.makerHeader = header;
        // Tags 0x0102 and 0xB047 both carry the name Quality. The later one must replace the
        // earlier, so one node with the value 7 remains and not two. Tag 0x2002 is not in the name
        // table and is named by its decimal number, 8194.
        layout.maker = {{0x0102, 4, 1, u32of(3, false)},
                      {0x2002, 3, 1, QByteArray("\x05\x00", 2)},
                      {0xB021, 4, 1, u32of(5500, false)},
                      {0xB027, 4, 1, u32of(38, false)},
                      {0xB047, 4, 1, u32of(7, false)}};
        Read r = readMeta(buildArw(layout));
        ASSERT_TRUE(r.ok);
        const FF::PContainerNode maker = r.root.FindContainer("/TMP/MakerNote");
        int qualities = 0;
        for (const FF::PDataNode& n : maker->dataNodes)
            qualities += n->name == "Quality";
        EXPECT_EQ(qualities, 1);
        EXPECT_EQ(maker.GetDataNode("Quality").GetUIntValue(0), 7u);
        EXPECT_FALSE(maker.GetDataNode("Unknown (8194)").IsEmpty());
        EXPECT_EQ(r.reader->ColorTempAsShot, 5500);
        // Lens number 38 is looked up in the lens table, so the list holds focal lengths and
        // apertures that are not stored in the file.
        EXPECT_EQ(r.reader->LensInfo, (std::list<float>{17.0f, 35.0f, 2.8f, 4.0f}));
    }
}

TEST_F(ArwTest, minolta_blocks_follow_their_lengths_orders_and_limits)
{
    // Puts one Minolta block into an otherwise sound file and returns the container read from it.
    // The container is empty when the block was refused, which lets the cases below test single
    // limits.
    auto mrwOf = [](const QByteArray& block) {
        ArwLayout layout = twelveBit(64, 8, frameSamples(64, 8, 200, 100, 7));
        layout.model = "DSC-X";
        layout.privateDir = true;
        layout.mrw = block;
        Read r = readMeta(buildArw(layout));
        return r.root.FindContainer("/TMP/IFD0/DNGPrivateData/MRWInfo");
    };
    const QByteArray wbg = mrwSub("\0WBG", wbgData(false, 1024, 1, 2, 1024), false);
    EXPECT_TRUE(mrwOf(mrwBlock('I', wbg, 0)).IsEmpty());
    // The 300 added bytes make the stated length of 257 true. The block is thus refused for
    // exceeding the limit of 256 and not for lack of data. A length of 256 is still taken, as the
    // next case shows.
    EXPECT_TRUE(mrwOf(mrwBlock('I', wbg + QByteArray(300, '\0'), 257)).IsEmpty());
    EXPECT_FALSE(mrwOf(mrwBlock('I', wbg, 256)).GetDataNode("WB_GBRGLevels").IsEmpty());
    // PRD of 20 bytes: nothing; 21: nine nodes; 24: nine nodes and the walk goes on after it.
    EXPECT_TRUE(mrwOf(mrwBlock('I', mrwSub("\0PRD", prdData(false, 8, 64, 12, 89, 1, 20), false))).GetDataNode("SensorWidth").IsEmpty());
    const FF::PContainerNode p21 = mrwOf(mrwBlock('I', mrwSub("\0PRD", prdData(false, 8, 64, 12, 89, 1, 21), false)));
    EXPECT_EQ(p21->dataNodes.size(), 9u);
    const FF::PContainerNode p24 =
        mrwOf(mrwBlock('I', mrwSub("\0PRD", prdData(false, 8, 64, 12, 89, 1, 24), false) + wbg));
    // Nine nodes come from PRD and two from the white balance block after it. The second block is
    // found only if the walk steps on by the 24 bytes PRD states and not by the 21 it needs.
    EXPECT_EQ(p24->dataNodes.size(), 11u);
    EXPECT_EQ(p24.GetDataNode("SensorWidth").GetUIntValue(0), 64u);
    EXPECT_EQ(p24.GetDataNode("WB_GBRGLevels").GetUIntValue(2), 2u);
    // A block stating 249 bytes ends the walk; what came before stays.
    const FF::PContainerNode cut = mrwOf(mrwBlock('I', wbg + mrwSub("\0TTW", QByteArray(8, 0), false, 249)));
    EXPECT_EQ(cut->dataNodes.size(), 2u);
    // Big-endian numbers in a big-endian block of a little-endian file.
    const FF::PContainerNode big = mrwOf(mrwBlock('M', mrwSub("\0PRD", prdData(true, 8, 300, 12, 89, 1), true)));
    EXPECT_EQ(big.GetDataNode("SensorWidth").GetUIntValue(0), 300u);

    // Minolta directory: WBInfoA100 big-endian in an II file; the entries after it read again
    // in the file's order.
    ArwLayout layout = twelveBit(64, 8, frameSamples(64, 8, 200, 100, 7));
    layout.model = "DSC-X";
    // The order of the entries matters. The big-endian white balance data comes first, so the MLT0
    // entry after it can be read correctly only if the reader has gone back to the little-endian
    // order of the file.
    layout.minolta = {{0x0020, 7, 1, {}}, {0x0000, 7, 4, QByteArray("MLT0", 4)}};
    layout.a100 = {2000, 1000, 1500};
    Read r = readMeta(buildArw(layout));
    ASSERT_TRUE(r.ok);
    const FF::PContainerNode tags = r.root.FindContainer("/TMP/MakerNote/MinoltaTags");
    EXPECT_EQ(tags.GetDataNode("WBInfoA100").GetUIntValue(0), 2000u);
    EXPECT_EQ(tags.GetDataNode("MakerNoteVersion").GetByteArrayValue(0), QByteArray("MLT0"));
    // The parsed directory takes the place of the raw maker note entry, so the undecoded node must
    // not remain beside it.
    EXPECT_TRUE(r.root.FindContainer("/TMP/MakerNote").GetDataNode("MinoltaMakerNote").IsEmpty());
    // Both gains are taken relative to green, the second value: 2000 / 1000 = 2 for red and 1500 /
    // 1000 = 1.5 for blue.
    EXPECT_FLOAT_EQ(r.reader->WhiteBalance[0], 2.0f);
    EXPECT_FLOAT_EQ(r.reader->WhiteBalance[2], 1.5f);
}

TEST_F(ArwTest, enciphered_sr2_block_gives_the_white_balance_exiftool_reads)
{
    ArwLayout layout = twelveBit(64, 8, frameSamples(64, 8, 200, 100, 8));
    layout.model = "DSC-X";
    layout.privateDir = true;
    // These levels give gains of 2400 / 1024 = 2.34 and 1800 / 1024 = 1.76. The MRW block set
    // below would give 0.49 and 0.68, so the result shows which of the two was applied last.
    layout.sr2 = {2400, 1024, 1024, 1800};
    layout.sr2Key = 0x9A3C5E71u;
    // The MRW balance is overridden by the SR2 one.
    layout.mrw = mrwBlock('M', mrwSub("\0WBG", wbgData(true, 1024, 500, 700, 1024), true));
    const QByteArray file = buildArw(layout);
    Read r = readMeta(file);
    ASSERT_TRUE(r.ok);
    const FF::PDataNode levels = r.root.FindContainer("/TMP/IFD0/DNGPrivateData/SR2SubIFD").GetDataNode("WB_RGGBLevels");
    const QJsonObject tool = exiftoolJson(file, {QStringLiteral("-WB_RGGBLevels")});
    // The expected levels come from exiftool and not from the layout above. An error shared by the
    // test's enciphering and the reader's deciphering would otherwise go unnoticed.
    const std::vector<double> expected = numbers(tool.value(QStringLiteral("WB_RGGBLevels")));
    ASSERT_EQ(expected.size(), 4u) << QJsonDocument(tool).toJson().toStdString();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(levels.GetUIntValue(i), unsigned(expected[std::size_t(i)]));
    EXPECT_FLOAT_EQ(r.reader->WhiteBalance[0], float(expected[0] / expected[1]));
    EXPECT_FLOAT_EQ(r.reader->WhiteBalance[2], float(expected[3] / expected[1]));
    // A block reaching past the end of the file is skipped.
    FF::PContainerNode fresh(QByteArrayLiteral("DNGPrivateData"));
    // The block is said to start at 8 and to be as long as the whole file, so it ends 8 bytes too
    // late. The container given in must come back without a sub-container.
    r.reader->ReadSR2SubIFD(fresh, 8, unsigned(file.size()), layout.sr2Key);
    EXPECT_TRUE(fresh.GetSubContainer("SR2SubIFD").IsEmpty());
}

} // namespace
namespace {

TEST_F(ArwTest, maker_note_values_equal_exiftool_in_both_byte_orders)
{
    for (bool big : {false, true}) {
        ArwLayout layout = twelveBit(64, 8, frameSamples(64, 8, 200, 100, 17), big);
        // Values are written in the byte order of the file under test, so the same numbers must
        // come back in both rounds.
        auto u32 = [&](std::uint32_t v) { return u32of(v, big); };
        layout.maker = {{0xB021, 4, 1, u32(5500)}, {0xB027, 4, 1, u32(38)}, {0xB020, 4, 1, u32(2)},
                      {0x0102, 4, 1, u32(3)}, {0xB047, 4, 1, u32(7)}};
        const QByteArray file = buildArw(layout);
        Read r = readMeta(file);
        ASSERT_TRUE(r.ok);
        const QJsonObject tool = exiftoolJson(file, {QStringLiteral("-MakerNotes:all")});
        const FF::PContainerNode maker = r.root.FindContainer("/TMP/MakerNote");
        // (exiftool names 0xB047 otherwise, so the duplicate "Quality" is not compared.)
        for (const char* name : {"ColorTemperature", "LensType"}) {
            const std::vector<double> expected = numbers(tool.value(QString::fromLatin1(name)));
            // Guards the access to the first element below. It also fails with the tool's own
            // output when exiftool does not report the name.
            ASSERT_EQ(expected.size(), 1u) << name << QJsonDocument(tool).toJson().toStdString();
            EXPECT_EQ(maker.GetDataNode(QByteArray(name)).GetUIntValue(0), unsigned(expected[0])) << name << big;
        }
    }
}

// ---------------------------------------------------------------- raw frames

TEST_F(ArwTest, mosaic_of_each_storage_equals_the_generated_frame_less_margins)
{
    struct Case {
        const char* name;
        bool big;
        int storage; // 12, 8 or 82
    };
    for (const Case& c : {Case{"12-bit II", false, 12}, Case{"12-bit MM", true, 12}, Case{"8-bit", false, 8},
                          Case{"Huffman", false, 82}, Case{"Huffman MM", true, 82}}) {
        ArwLayout layout;
        layout.big = c.big;
        Samples s;
        unsigned w = 96, h = 10, vw = 72, vh = 10; // NEX-7: 24 columns of margin
        if (c.storage == 12) {
            s = frameSamples(w, h, 150, 3000, 9);
            layout.raw = toBytes(RawTest::PackRaw12R(s));
        } else if (c.storage == 8) {
            s = frameSamples(w, h, 300, 100, 10);
            layout.raw = encodeSony8(s, w, h);
            // One byte a sample is what tells the reader to decode the 8-bit storage. Without this
            // line the data would be taken for packed 12-bit samples.
            layout.stripByteCounts = (long long)w * h;
        } else {
            // A100: the stored frame is transposed; its lines are height + 8 samples long.
            layout.model = "DSLR-A100";
            w = 40;
            h = 24;
            // For a picture of 40 x 24 this stores 40 lines of 32 samples. All of them are
            // visible, as this model has no margin, so the expected plane is 32 wide and 40 high.
            const unsigned lineLength = h + 8, lines = w;
            s = frameSamples(lineLength, lines, 100, 3500, 11);
            layout.raw = toBytes(RawTest::EncodeSony(s, lineLength, lines));
            vw = lineLength;
            vh = lines;
        }
        layout.width = w;
        layout.height = h;
        Read r = readMeta(buildArw(layout));
        ASSERT_TRUE(r.ok) << c.name;
        // The codec depends on the storage found by the metadata step, so the order is metadata,
        // codec, image.
        r.reader->SetCodec();
        DS::PixelPlane plane;
        r.reader->ReadImage(plane, nullptr);
        ASSERT_EQ(plane.width(), int(vw)) << c.name;
        ASSERT_EQ(plane.height(), int(vh)) << c.name;
        // The line length of the generated samples, needed to step through them when cropping. For
        // the A100 it is 32 and not the stated width of 40.
        const unsigned stored = c.storage == 82 ? h + 8 : w;
        const std::vector<unsigned> got = mosaicOf(plane, r.reader->CFAPattern), want = cropped(s, stored, vw, vh);
        ASSERT_EQ(got.size(), want.size()) << c.name;
        // Looks for the first difference so that a failure names one position and two values
        // instead of printing whole frames. The message tests for the end before it reads through
        // the iterators, since they point past the data when the frames agree. The sizes are
        // checked before this, as the search needs both ranges equally long.
        const auto diff = std::mismatch(got.begin(), got.end(), want.begin());
        EXPECT_TRUE(diff.first == got.end()) << c.name << " differs at " << (diff.first - got.begin()) << ": "
                                             << (diff.first == got.end() ? 0 : *diff.first) << " for "
                                             << (diff.first == got.end() ? 0 : *diff.second);
        EXPECT_EQ(r.reader->AutoNeutral.size(), 3u);
    }
}

TEST_F(ArwTest, cut_raw_data_fills_the_rows_it_holds)
{
    const unsigned w = 64, h = 16;
    const Samples s = frameSamples(w, h, 150, 3000, 12);
    ArwLayout layout = twelveBit(w, h, s);
    // A model without a margin, so all 64 stored columns are compared.
    layout.model = "DSC-X";
    const QByteArray file = buildArw(layout);
    // The first half of the frame copied to the very end of the file, and the strip read from
    // there: the data ends half-way down the frame.
    const unsigned half = w * h / 2 * 3 / 2;
    Read m = readMeta(file + layout.raw.left(int(half)));
    ASSERT_TRUE(m.ok);
    m.reader->stripOffsets[0] = unsigned(file.size());
    // An empty black level makes ReadImage estimate the levels from the samples. With the 128 set
    // by the metadata step the estimate checked below would not be made.
    m.reader->BlackLevel.clear();
    m.reader->SetCodec();
    DS::PixelPlane plane;
    m.reader->ReadImage(plane, nullptr);
    ASSERT_EQ(plane.height(), int(h));
    const std::vector<unsigned> got = mosaicOf(plane, m.reader->CFAPattern);
    const std::vector<unsigned> want = cropped(s, w, w, h / 2);
    ASSERT_EQ(got.size(), std::size_t(w) * h);
    EXPECT_EQ(std::vector<unsigned>(got.begin(), got.begin() + long(want.size())), want);
    // Rows for which there is no data stay at 0. The read does not fail and does not leave them
    // undefined.
    EXPECT_TRUE(std::all_of(got.begin() + long(want.size()), got.end(), [](unsigned v) { return v == 0; }));
    // The levels come from the rows read, against the whole frame's count: a colour's estimate
    // is the value at which its sorted samples reach 1/256 of its share (red and blue a quarter
    // of the frame, green half): the smallest red and blue, the second smallest green.
    std::vector<unsigned> byColour[3];
    // Sorts the samples of the 8 rows read by colour. The share is counted on the whole frame: red
    // has 256 samples there, and 256 / 256 = 1 picks index 0. Green has 512, and 512 / 256 = 2
    // picks index 1. Blue goes like red. Counted on the rows read, red would have just 128.
    for (unsigned y = 0; y < h / 2; ++y)
        for (unsigned x = 0; x < w; ++x)
            byColour[int(RawTest::rggb()[int((y & 7) * 2 + (x & 1))])].push_back(s[std::size_t(y) * w + x]);
    for (auto& v : byColour)
        std::sort(v.begin(), v.end());
    EXPECT_EQ(m.reader->BlackLevel,
              (std::vector<unsigned short>{static_cast<unsigned short>(byColour[0][0]),
                                           static_cast<unsigned short>(byColour[1][1]),
                                           static_cast<unsigned short>(byColour[2][0])}));
    EXPECT_EQ(m.reader->AutoNeutral.size(), 3u);
}

// ---------------------------------------------------------------- image information

TEST_F(ArwTest, image_information_uses_its_own_geometry)
{
    struct Case {
        QByteArray model;
        unsigned w, h;
        int orientation;
        bool sub;
        unsigned iw, ih;
    };
    // A width of 6048 less the NEX-7 margin of 24 gives 6024, and orientation 6 exchanges the
    // sides. The A100 has a fixed size of 3872 x 2608 that is reported even without a raw
    // directory. The ILCE-5100 has no margin to take off here.
    for (const Case& c : {Case{"NEX-7", 6048, 4024, 1, true, 6024, 4024}, Case{"NEX-7", 6048, 4024, 6, true, 4024, 6024},
                          Case{"DSLR-A100", 0, 0, 1, false, 3872, 2608}, Case{"ILCE-5100", 6048, 4024, 1, true, 6048, 4024}}) {
        ArwLayout layout;
        layout.model = c.model;
        layout.orientation = c.orientation;
        layout.subIfd = c.sub;
        layout.width = c.w;
        layout.height = c.h;
        layout.raw = QByteArray(16, '\0');
        Device d(buildArw(layout));
        FF::FileFormatArw format;
        FF::ImageInfoStruct info;
        ASSERT_TRUE(format.GetImageInfo(&d.buffer, info)) << c.model.constData();
        EXPECT_EQ(info.width, c.iw) << c.model.constData();
        EXPECT_EQ(info.height, c.ih) << c.model.constData();
        EXPECT_EQ(info.bitsPerSample, 12u);
        EXPECT_EQ(info.samplesPerPixel, 1u);
        EXPECT_EQ(info.colorSpace, 2u);
    }
    // A NEX-7 frame narrower than its margin has no size.
    ArwLayout narrow;
    // With unsigned numbers 20 - 24 would wrap round to more than four thousand million columns,
    // so the width has to be compared with the margin before subtracting. The request answers
    // false here.
    narrow.width = 20;
    narrow.height = 8;
    narrow.raw = QByteArray(16, '\0');
    Device d(buildArw(narrow));
    FF::ImageInfoStruct info;
    EXPECT_FALSE(FF::FileFormatArw().GetImageInfo(&d.buffer, info));
}

// ---------------------------------------------------------------- previews

QByteArray jpegOf(int w, int h)
{
    return JpegTest::cjpeg(JpegTest::photo(w, h, 3, unsigned(w)));
}

TEST_F(ArwTest, previews_are_chosen_by_size_and_reduced_by_the_format)
{
    ArwLayout layout = twelveBit(64, 8, frameSamples(64, 8, 200, 100, 13));
    // The large preview is listed first, so taking the first that is big enough would fail the
    // request for 160 pixels below.
    layout.previews = {{jpegOf(1616, 1080), 1616, 1080, 0}, {jpegOf(160, 120), 160, 120, 0}};
    const QByteArray file = buildArw(layout);
    Read r = readMeta(file);
    ASSERT_TRUE(r.ok);
    // The smallest preview that reaches the size wins. 160 is met exactly by the small one, and
    // 161 already needs the large one. The reader returns it unreduced.
    for (const auto& [size, w, h] : std::vector<std::tuple<unsigned, int, int>>{{160, 160, 120}, {161, 1616, 1080}}) {
        DS::PixelPlane plane;
        ASSERT_TRUE(r.reader->LoadThumbnail(r.root, plane, size, nullptr));
        EXPECT_EQ(plane.width(), w);
        EXPECT_EQ(plane.height(), h);
    }
    // Larger than every preview: the raw image comes first in the list and is no JPEG.
    DS::PixelPlane none;
    EXPECT_FALSE(r.reader->LoadThumbnail(r.root, none, 5000, nullptr));
    Device d(file);
    QImage image;
    ASSERT_TRUE(FF::FileFormatArw().LoadThumbnail(&d.buffer, image, 256, nullptr));
    EXPECT_EQ(image.width(), 256);
    // The format scales what the reader returns: 1080 x 256 / 1616 = 171.09, rounded to 171.
    EXPECT_EQ(image.height(), 171);
    // The size list is the plain TIFF view: the raw frame and both previews.
    Device d2(file);
    const auto sizes = FF::FileFormatArw().GetThumbnailSizes(&d2.buffer);
    EXPECT_EQ(sizes.size(), 3u);
    // A developed load makes its 160-pixel preview from the 160 x 120 JPEG.
    Device d3(file);
    DS::PixelPlane developed;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    QImage preview;
    ASSERT_TRUE(FF::FileFormatArw().LoadPlane(&d3.buffer, developed, profile, meta, &preview, nullptr));
    EXPECT_EQ(preview.width(), 160);
    EXPECT_EQ(preview.height(), 120);
    // A preview with its own orientation 6 comes turned.
    layout.previews = {{jpegOf(160, 120), 160, 120, 6}};
    Read turned = readMeta(buildArw(layout));
    DS::PixelPlane plane;
    ASSERT_TRUE(turned.reader->LoadThumbnail(turned.root, plane, 100, nullptr));
    // Asked for 100 pixels, the 160 x 120 preview is the one taken. Orientation 6 is a quarter
    // turn, so its sides come back exchanged.
    EXPECT_EQ(plane.width(), 120);
    EXPECT_EQ(plane.height(), 160);
}

// ---------------------------------------------------------------- tables

TEST_F(ArwTest, lenses_and_matrices_come_from_the_tables)
{
    EXPECT_EQ(FF::ArwFileStruct::GetLensType(0), (std::list<float>{28.0f, 85.0f, 3.5f, 4.5f}));
    // A number that is not in the table gives an empty list and no error, and the largest 32-bit
    // number is treated the same way. A lens of fixed focal length, such as 60, repeats its values
    // so that a list found always has four entries.
    EXPECT_TRUE(FF::ArwFileStruct::GetLensType(21).empty());
    EXPECT_EQ(FF::ArwFileStruct::GetLensType(38), (std::list<float>{17.0f, 35.0f, 2.8f, 4.0f}));
    EXPECT_EQ(FF::ArwFileStruct::GetLensType(60), (std::list<float>{24.0f, 24.0f, 2.0f, 2.0f}));
    EXPECT_TRUE(FF::ArwFileStruct::GetLensType(4294967295u).empty());

    // No Model: the fallback, which is set A14 (the matrices of model key 0x19FA4159).
    ArwLayout layout = twelveBit(64, 8, frameSamples(64, 8, 200, 100, 14));
    layout.model.clear();
    Read r = readMeta(buildArw(layout));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.reader->ModelKey, 0u);
    r.reader->SetMatrix();
    const double a14[9] = {0.671, -0.1934, -0.0172, -0.4303, 1.1507, 0.3202, -0.0527, 0.1307, 0.7431};
    ASSERT_EQ(r.reader->ColorMatrix1.height(), 3);
    // The matrix is addressed by column and then row, while a14 is written row by row: i = 5 is
    // column 2, row 1. Exact comparison works because both sides are the same decimal constants.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(r.reader->ColorMatrix1(i % 3, i / 3), a14[i]);
    // Sets A2 and A6 differ in the fourth decimal.
    r.reader->ModelKey = 0x9255DEC9u;
    r.reader->SetMatrix();
    const double a2 = r.reader->ColorMatrix1(0, 0);
    r.reader->ModelKey = 0xB8BAE73Du;
    r.reader->SetMatrix();
    EXPECT_EQ(a2, 1.1085);
    EXPECT_EQ(r.reader->ColorMatrix1(0, 0), 1.1084);
}

// ---------------------------------------------------------------- the load sequence

// A flat grey 12-bit NEX-7 frame whose white balance matches the camera's neutral.
QByteArray greyFile(unsigned w, unsigned h, int orientation = 1)
{
    Samples s(std::size_t(w) * h);
    const QByteArray pattern = RawTest::rggb();
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const int c = pattern[(y & 7) * 2 + (x & 1)];
            // Green is brighter than red and blue, as a sensor would record grey. The balance set
            // below makes up for it: (900 - 128) x 1472 / 772 = 1472, which equals 1600 - 128. If
            // the black level, the pattern or the gains were handled wrongly, the result would be
            // tinted.
            s[std::size_t(y) * w + x] = static_cast<unsigned short>(c == 1 ? 1600 : 900);
        }
    ArwLayout layout = twelveBit(w, h, s);
    layout.orientation = orientation;
    layout.privateDir = true;
    // Red and blue gains that bring 900 - 128 up to 1600 - 128.
    layout.sr2 = {1472, 772, 772, 1472};
    return buildArw(layout);
}

TEST_F(ArwTest, developed_grey_is_neutral_with_hints_and_an_opaque_alpha)
{
    // 88 stored columns less the margin of 24 leave 64 x 24. Orientation 6 turns that into the 24
    // x 64 expected below.
    Device d(greyFile(88, 24, 6));
    FF::FileFormatArw format;
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr)) << format.lastError.toStdString();
    EXPECT_EQ(plane.colorChannelType(), DS::CT_UInt16);
    EXPECT_EQ(plane.width(), 24);
    EXPECT_EQ(plane.height(), 64);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile.get(), DS::ManagerCMM_Profile()->GetDefault(DS::CS_RGB).get());
    const std::vector<unsigned short> rgba = RawTest::read<unsigned short>(
        plane, DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), DS::CT_UInt16);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // Rounding and interpolation may move the channels a little, so 200 steps of 65535 are
        // allowed, about 0.3 percent.
        EXPECT_NEAR(rgba[i], rgba[i + 1], 200) << i;
        EXPECT_NEAR(rgba[i + 2], rgba[i + 1], 200) << i;
        EXPECT_EQ(rgba[i + 3], 65535);
    }
    EXPECT_EQ(metaValue(meta, "/TMP/FileHints", "FileFormat").toString(), QStringLiteral("ARW"));
    EXPECT_EQ(metaValue(meta, "/STD", "Width").toUInt(), 24u);
    EXPECT_EQ(metaValue(meta, "/STD", "Height").toUInt(), 64u);
    EXPECT_DOUBLE_EQ(metaValue(meta, "/STD", "XResolution").toDouble(), 300.0);
    // The original orientation stays on record with the raw settings although the plane and the
    // standard sizes are already turned.
    EXPECT_EQ(metaValue(meta, "/TMP/FILTER_Raw", "Orientation").toInt(), 6);
    // The undeveloped samples are kept in the metadata on request, and this format object has not
    // asked for them.
    EXPECT_FALSE(metaValue(meta, "/TMP/FILTER_Raw", "rawData").isValid());

    // The whole document: one opaque "Background" layer.
    Device again(greyFile(88, 24));
    Tavno::Document::snapshots_t states;
    QImage preview;
    ASSERT_TRUE(format.LoadData(&again.buffer, states, nullptr));
    ASSERT_EQ(states.snapshots.size(), 1u);
    const auto& doc = states.snapshots[0].document;
    ASSERT_EQ(doc->GetActiveLayers().layers.size(), 1u);
    const auto& layer = doc->Get<Tavno::Document::RasterLayer>(doc->GetActiveLayers().layers[0]);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->Name(), QStringLiteral("Background"));
    EXPECT_EQ(doc->GetChannelType(), int(DS::CT_UInt16));
}

TEST_F(ArwTest, registry_builds_the_sony_format_with_its_identity)
{
    RawLoadTest::expectRegisteredIdentity<FF::FileFormatArw>(FF::eFileArw, "arw", "Sony raw format(*.arw)",
                                                              int(FF::eFileArw), 8);
    // The Canon formats are RAW formats of their own now.
    FF::RegisterRawFormats();
    std::unique_ptr<FF::FileFormatBase> cr2(FF::CreateFormat(FF::eFileCr2));
    EXPECT_TRUE(dynamic_cast<FF::FileFormatRaw*>(cr2.get()));
    EXPECT_FALSE(dynamic_cast<FF::FileFormatArw*>(cr2.get()));
    // The creators are held outside the test object, so they are taken out again to keep later
    // tests in the same process from finding them.
    FF::SetFormatCreator(FF::eFileArw, nullptr);
    FF::SetFormatCreator(FF::eFileCr2, nullptr);
    FF::SetFormatCreator(FF::eFileCRW, nullptr);
}

TEST_F(ArwTest, an_accepted_file_without_raw_data_is_a_damaged_file_to_the_loads)
{
    // The probe looks at the maker and the EXIF entries, so it still takes this file. The missing
    // raw directory shows up later, in the metadata step, and the full loads turn that answer into
    // an error text.
    ArwLayout layout = twelveBit(64, 8, frameSamples(64, 8, 200, 100, 16));
    layout.subIfd = false;
    const QByteArray file = buildArw(layout);
    FF::FileFormatArw format;
    {
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
        EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));
    }
    // Both loads set the same message, so the old one is removed to show that LoadRawData sets its
    // own.
    format.lastError.clear();
    Device d(file);
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    EXPECT_FALSE(format.LoadRawData(&d.buffer, plane, profile, meta, nullptr));
    EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));
    // The lighter requests answer false and leave the error as it was.
    format.lastError = QStringLiteral("earlier");
    Device d2(file);
    QImage image;
    EXPECT_FALSE(format.LoadThumbnail(&d2.buffer, image, 160, nullptr));
    EXPECT_EQ(format.lastError, QStringLiteral("earlier"));
}

TEST_F(ArwTest, kept_raw_data_cancellation_and_the_undeveloped_load)
{
    FF::FileFormatArw format;
    // This setting stays on the format object for all the blocks of this test.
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
        EXPECT_TRUE(metaValue(meta, "/TMP/FILTER_Raw", "ToneCurve").isValid());
    }
    {
        // Cancelled during the read, and cancelled at the last step (after the demosaic, where
        // the point steps stop quietly): both fail.
        struct Counting : DS::ProgressData {
            // Calls the base class first so that progress goes on as usual, then counts. After an
            // uncancelled load n is the total number of steps.
            void incStep() override { DS::ProgressData::incStep(), ++n; }
            void addStep(int k) override { DS::ProgressData::addStep(k), n += k; }
            int n = 0;
        } counting;
        {
            Device d(greyFile(88, 64));
            DS::PixelPlane plane;
            FF::ProfileRef profile;
            FF::MetaDataRef meta(new Tavno::Document::MetaData);
            ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, &counting));
        }
        ASSERT_GT(counting.n, 10);
        // Three steps fall early in the load, and the total just counted is its last step. The
        // count holds only for a frame of the same size, so both loads use 88 x 64.
        for (int steps : {3, counting.n}) {
            Device d(greyFile(88, 64));
            DS::PixelPlane plane;
            FF::ProfileRef profile;
            FF::MetaDataRef meta(new Tavno::Document::MetaData);
            RawTest::CancelAfter cancel(steps);
            EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, &cancel)) << steps;
            EXPECT_EQ(format.lastError, QStringLiteral("Canceled by user")) << steps;
        }
    }
    {
        Device d(greyFile(88, 24, 6));
        DS::PixelPlane plane;
        // The caller's own profile must come back untouched, because undeveloped data is not yet
        // in any RGB space. The developed load, in contrast, puts in the default profile.
        FF::ProfileRef profile = FormatsTest::ownRgbProfile();
        const FF::ProfileRef before = profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadRawData(&d.buffer, plane, profile, meta, nullptr));
        EXPECT_EQ(profile.get(), before.get());
        EXPECT_EQ(plane.colorChannelType(), DS::CT_Float);
        // The undeveloped frame loses its margin but is not turned, despite orientation 6. The
        // standard sizes follow the plane and read 64 x 24 as well.
        EXPECT_EQ(plane.width(), 64);
        EXPECT_EQ(plane.height(), 24);
        const std::vector<float> alpha = RawTest::read<float>(plane, DS::ChannelSet(1, DS::Alpha), DS::CT_Float);
        // Alpha stays at 0 here, whereas a developed plane is opaque at 65535.
        for (float a : alpha)
            ASSERT_EQ(a, 0.0f);
        EXPECT_EQ(metaValue(meta, "/STD", "Width").toUInt(), 64u);
        EXPECT_TRUE(metaValue(meta, "/TMP/FILTER_Raw", "ColorMatrix1").isValid());
    }
}

TEST_F(ArwTest, developed_planes_are_the_same_on_one_and_many_threads)
{
    const Samples s = frameSamples(136, 40, 200, 3000, 15);
    const QByteArray file = buildArw(twelveBit(136, 40, s));
    auto load = [&](int threads) { return RawLoadTest::developedWith<FF::FileFormatArw>(file, threads); };
    // The file is built once, so both loads read the same bytes. Any difference must then come
    // from how the work is split between threads, for instance at the edges of the parts.
    EXPECT_EQ(load(1), load(16));
}

TEST_F(ArwTest, metadata_load_swaps_for_orientation_and_leaves_out_the_full_set)
{
    Device d(greyFile(88, 24, 6));
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    ASSERT_TRUE(FF::FileFormatArw().LoadMetaInfo(&d.buffer, meta));
    // The sizes are those the developed picture would have, 64 x 24 turned by orientation 6,
    // although nothing is decoded.
    EXPECT_EQ(metaValue(meta, "/STD", "Width").toUInt(), 24u);
    EXPECT_EQ(metaValue(meta, "/STD", "Height").toUInt(), 64u);
    EXPECT_FALSE(metaValue(meta, "/TMP/FILTER_Raw", "ToneCurve").isValid());
    FF::MetaDataRef empty;
    Device d2(greyFile(88, 24, 6));
    // A null reference leaves nowhere to put the result, so the request is refused even for a
    // sound file.
    EXPECT_FALSE(FF::FileFormatArw().LoadMetaInfo(&d2.buffer, empty));
}

} // namespace
