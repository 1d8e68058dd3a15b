// Olympus ORF: the probe, the metadata step, the maker note and its sub-directories, the
// lens codes, every sample coding and both field orders of the mosaic, the half-size readers,
// previews, the colour tables and the shared load sequence, on files built by hand from the
// published layout; exiftool, Python's zlib and cjpeg as oracles, the stated worked examples
// as values, and flat-array references for the mosaics.

#include "../FormatsTestSupport.h"
#include "../JpegTestSupport.h"
#include "../RasterTestSupport.h"
#include "DevelopmentTestSupport.h"
#include "OrfFixtures.h"
#include "RawLoadTestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "document/MetaDataSection.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/readers/orf/FileFormatOrf.h"
#include "formats/raw/readers/orf/OrfFileStruct.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace OrfTest;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;
using RawTest::Samples;
using RawLoadTest::Device;
using RawLoadTest::metaValue;
using RawLoadTest::mosaicOf;
using Read = RawLoadTest::MetaRead<FF::OrfFileStruct>;
// Pointing at the template instance lets the tests call readMeta(bytes) like a local function. The
// result carries ok, the reader after its metadata step, and root, the metadata tree that step
// filled.
const auto readMeta = &RawLoadTest::ReadMeta<FF::OrfFileStruct>;

// Inside this namespace, OrfTest:: now names this fixture and no longer the fixtures namespace
// opened by the using-directive above. Helpers such as Coding or NoteEntry therefore have to be
// reached unqualified.
class OrfTest : public FormatsTest::FormatsTestBase { };

// Pseudo-random samples in the range 0 to top - 1. The default of 4096 keeps them within 12 bits;
// plain 16-bit frames pass 65536. The same seed gives the same samples on all platforms, because
// the standard fixes the output of mt19937, so a failing sample can be reproduced.
Samples frameSamples(unsigned w, unsigned h, unsigned seed, unsigned top = 4096)
{
    // The product is formed in std::size_t, so large dimensions do not overflow unsigned
    // arithmetic before the vector is sized.
    Samples s(std::size_t(w) * h);
    std::mt19937 rng(seed);
    for (auto& v : s)
        v = static_cast<unsigned short>(rng() % top);
    return s;
}

// A 12-bit one-field file with levels, black levels and a lens in its maker note.
OrfLayout plainFile(const Samples& s, unsigned w, unsigned h, unsigned rowsPerStrip = 0, int orientation = 1)
{
    OrfLayout l;
    l.width = w;
    l.height = h;
    l.orientation = orientation;
    l.rowsPerStrip = rowsPerStrip;
    // The samples are cut with the same rowsPerStrip as the layout announces; the two have to
    // agree or the reader would measure wrong strips. A value of 0 gives one strip for the whole
    // frame.
    l.strips = frameStrips(s, w, h, Coding::Packed12, false, rowsPerStrip);
    // These entries settle the values later tests rely on: balances of 480 / 256 = 1.875 for red
    // and 400 / 256 = 1.5625 for blue, a black level of 64 for the four cells, and 12 valid bits,
    // hence a white level of 4095.
    l.maker = {NoteEntry::Dir(0x2040, {NoteEntry::Shorts(0x0100, {480, 400}),
                                       NoteEntry::Shorts(0x0600, {64, 64, 64, 64}),
                                       NoteEntry::Shorts(0x0611, {12})})};
    return l;
}

std::vector<unsigned> asUnsigned(const Samples& s)
{
    // Widens the samples to the element type mosaicOf returns, so that EXPECT_EQ can compare the
    // two vectors directly.
    return std::vector<unsigned>(s.begin(), s.end());
}

// ---------------------------------------------------------------- probe

TEST_F(OrfTest, probe_takes_the_four_olympus_marks_and_refuses_the_rest)
{
    const Samples s = frameSamples(16, 8, 1);
    OrfLayout l = plainFile(s, 16, 8);
    const QByteArray orf = buildOrf(l);
    // A well-formed TIFF with one small directory. It has no Olympus mark in its first four bytes,
    // so it shows that a readable TIFF structure alone is not enough to be accepted.
    TiffBytes plain(false);
    plain.setFirst(plain.dir({plain.shorts(0x0100, {8}), plain.shorts(0x0101, {8})}));
    struct Case {
        const char* name;
        QByteArray magic; // replaces the first four bytes; empty: the bytes as they are
        QByteArray bytes;
        bool accepted;
    };
    // The marked cases share one little-endian body, and MMOR and MMSR are merely written over its
    // first four bytes. Their acceptance shows that the probe decides by the mark and does not
    // need a directory that is readable in the announced byte order.
    const std::vector<Case> cases = {
        {"IIRO", "IIRO", orf, true},         {"MMOR", "MMOR", orf, true},  {"IIRS", "IIRS", orf, true},
        {"MMSR", "MMSR", orf, true},         {"plain TIFF", "", plain.data, false},
        {"IIRX", "IIRX", orf, false},        {"empty", "", QByteArray(), false},
        {"cut to three bytes", "", orf.left(3), false},
    };
    for (const Case& c : cases) {
        // Works on a copy, because the mark is overwritten in place while the table entry stays
        // constant.
        QByteArray bytes = c.bytes;
        // An empty magic means the bytes are taken as they are. The empty and the three-byte files
        // need this, since writing four bytes into them would make them longer and defeat the
        // case.
        if (!c.magic.isEmpty())
            bytes.replace(0, 4, c.magic);
        Device d(bytes);
        // A new format object per case, so that an error text left by a refused file cannot leak
        // into the next accepted one, where lastError is expected to be empty.
        FF::FileFormatOrf format;
        EXPECT_EQ(format.CanLoadFile(&d.buffer), c.accepted) << c.name;
        EXPECT_EQ(format.lastError, c.accepted ? QString() : QStringLiteral("Bad File Format")) << c.name;
    }
    FF::FileFormatOrf format;
    // A null device is refused without touching lastError. The text planted here would be replaced
    // if the probe treated null like a file of the wrong format.
    format.lastError = QStringLiteral("earlier");
    EXPECT_FALSE(format.CanLoadFile(nullptr));
    EXPECT_EQ(format.lastError, QStringLiteral("earlier"));
}

// ---------------------------------------------------------------- metadata step

TEST_F(OrfTest, metadata_step_gives_the_stated_worked_values)
{
    // The expected values that follow from the sizes, strips and maker note of a layout. Values
    // that come out the same for all cases, such as the temperatures, are checked as constants in
    // the loop below.
    struct Case {
        const char* name;
        OrfLayout layout;
        unsigned rawHeight, rowsPerStrip, deficit, whiteLevel;
        float red, blue;
        bool packed;
        unsigned outputWidth;
    };
    std::vector<Case> cases;
    {
        OrfLayout l;
        l.width = 8, l.height = 3025;
        // Data for 3026 rows of 8 samples at 12 bits: 12 bytes a row, 36312 bytes in all. The
        // directory says 3025 rows, and the reader is expected to correct RawHeight, and with it
        // the rows of the single strip, to 3026.
        l.strips = {QByteArray(8 * 3026 * 3 / 2, '\0')};
        cases.push_back({"height 3025", l, 3026, 3026, 0, 4095, 1.0f, 1.0f, false, 8});
    }
    {
        // Strips of 100, 100 and 60 rows' worth of bytes, 24 bytes a row.
        OrfLayout l;
        l.width = 16, l.height = 260, l.rowsPerStrip = 100;
        l.strips = {QByteArray(2400, '\0'), QByteArray(2400, '\0'), QByteArray(1440, '\0')};
        // The deficit is what the shortest strip lacks against a full one: 2400 / 24 = 100 rows,
        // 1440 / 24 = 60 rows, so 100 - 60 = 40.
        cases.push_back({"strips 100, 100, 60", l, 260, 100, 40, 4095, 1.0f, 1.0f, false, 16});
        // The case list holds copies of the layout, so l can be changed step by step. Whatever is
        // not assigned again carries over from the case before, which matters when cases are
        // reordered or inserted.
        l.strips = {QByteArray(2400, '\0'), QByteArray(2400, '\0'), QByteArray(2400, '\0')};
        l.height = 300;
        cases.push_back({"equal strips", l, 300, 100, 0, 4095, 1.0f, 1.0f, false, 16});
    }
    {
        OrfLayout l;
        l.width = 16, l.height = 8;
        l.strips = {QByteArray(192, '\0')};
        // Ten valid bits lower the white level of a 12-bit file to 2^10 - 1 = 1023.
        l.maker = {NoteEntry::Shorts(0x102C, {10})};
        cases.push_back({"12 bits, valid bits 10", l, 8, 8, 0, 1023, 1.0f, 1.0f, false, 16});
        l.bitsPerSample = 16;
        l.strips = {QByteArray(256, '\0')};
        l.header = Header::Olymp;
        // Under the shorter header the 12 valid bits have no effect on a 16-bit file and the white
        // level stays 65535. The next case changes nothing but the header, and the same entry then
        // gives 4095.
        l.maker = {NoteEntry::Shorts(0x102C, {12})};
        cases.push_back({"16 bits, OLYMP header", l, 8, 8, 0, 65535, 1.0f, 1.0f, false, 16});
        l.header = Header::Olympus;
        cases.push_back({"16 bits, OLYMPUS header, valid bits 12", l, 8, 8, 0, 4095, 1.0f, 1.0f, false, 16});
        // A red level of 0 brings in the main directory's balances.
        l.maker = {NoteEntry::Dir(0x2040, {NoteEntry::Shorts(0x0100, {0, 500})}), NoteEntry::Shorts(0x1017, {400}),
                   NoteEntry::Shorts(0x1018, {300})};
        l.bitsPerSample = 12;
        l.strips = {QByteArray(192, '\0')};
        // With a red level of 0 the whole pair is dropped, blue included: the result is 400 / 256
        // = 1.5625 and 300 / 256 = 1.171875, not 500 / 256 for blue.
        cases.push_back({"balances 400, 300", l, 8, 8, 0, 4095, 1.5625f, 1.171875f, false, 16});
        // One strip whose byte count x 5 = width x height x 8.
        l.width = 40;
        l.bitsPerSample = 16;
        // There is no 0x2040 directory here, so levels and valid bits come from directory 0x3000:
        // 512 / 256 = 2.0, 384 / 256 = 1.5, and 12 bits give 4095.
        l.maker = {NoteEntry::Dir(0x3000, {NoteEntry::Shorts(0x0100, {512, 384}), NoteEntry::Shorts(0x0611, {12})})};
        // 40 x 8 x 8 / 5 = 512 bytes, and 512 x 5 = 2560 = 40 x 8 x 8, which marks the strip as
        // packed. Packed frames lose 20 columns at the right, so the output width is 40 - 20 = 20.
        l.strips = {QByteArray(40 * 8 * 8 / 5, '\0')};
        cases.push_back({"packed", l, 8, 8, 0, 4095, 2.0f, 1.5f, true, 20});
    }
    for (const Case& c : cases) {
        Read r = readMeta(buildOrf(c.layout));
        // ASSERT rather than EXPECT, because the checks below read fields that mean nothing after
        // a failed metadata step.
        ASSERT_TRUE(r.ok) << c.name;
        const FF::OrfFileStruct& o = *r.reader;
        EXPECT_EQ(o.RawHeight, c.rawHeight) << c.name;
        EXPECT_EQ(o.RowsPerStrip, c.rowsPerStrip) << c.name;
        EXPECT_EQ(o.StripRowDeficit, c.deficit) << c.name;
        EXPECT_EQ(o.WhiteLevel, c.whiteLevel) << c.name;
        // Exact comparison is sound here: the balances are small integers divided by 256, which a
        // float represents without rounding.
        EXPECT_EQ(o.WhiteBalance[0], c.red) << c.name;
        EXPECT_EQ(o.WhiteBalance[2], c.blue) << c.name;
        EXPECT_EQ(o.WhiteBalance[1], 1.0f) << c.name;
        ASSERT_EQ(o.AsShotNeutral.size(), 3u) << c.name;
        // The neutral is the reciprocal of the balance, for example 1 / 2.0 = 0.5 for the packed
        // case.
        EXPECT_DOUBLE_EQ(o.AsShotNeutral[0], 1.0 / double(c.red)) << c.name;
        EXPECT_EQ(o.PackedRawData, c.packed) << c.name;
        EXPECT_EQ(o.OutputWidth, c.outputWidth) << c.name;
        EXPECT_EQ(o.OutputHeight, c.rawHeight) << c.name;
        // The strip cursor has to stand at the first strip with all its rows still to come; the
        // image readers start from this state.
        EXPECT_EQ(o.StripIndex, 0u) << c.name;
        EXPECT_EQ(o.RowsInStrip, o.RowsPerStrip) << c.name;
        EXPECT_EQ(o.Temperature1, 2850.0) << c.name;
        EXPECT_EQ(o.Temperature2, 6500.0) << c.name;
    }
}

TEST_F(OrfTest, model_pattern_exif_and_resolution_are_read_back)
{
    OrfLayout l = plainFile(frameSamples(16, 8, 2), 16, 8);
    // The blanks around the name are deliberate. The model has to be trimmed before it is used,
    // because both the XZ test and the model key work on the bare text.
    l.model = "  XZ-1 ";
    Read r = readMeta(buildOrf(l));
    ASSERT_TRUE(r.ok);
    const FF::OrfFileStruct& o = *r.reader;
    EXPECT_EQ(o.Model, QStringLiteral("XZ-1"));
    EXPECT_EQ(o.Make, QStringLiteral("OLYMPUS IMAGING CORP."));
    EXPECT_TRUE(o.ModelIsXZ);
    // The key is the CRC-32 of the trimmed name, checked against Python's zlib. Hashing the blanks
    // as well would give another key and so pick other colour matrices.
    EXPECT_EQ(o.ModelKey, RawLoadTest::pythonCrc32("XZ-1"));
    // The 2 x 2 pattern 0 1 / 1 2 is repeated to 8 rows of 2 columns. Code that uses it looks up a
    // colour as pattern[(y & 7) * 2 + (x & 1)], so all 16 bytes must be filled.
    EXPECT_EQ(o.CFAPattern, QByteArray("\x00\x01\x01\x02\x00\x01\x01\x02\x00\x01\x01\x02\x00\x01\x01\x02", 16));
    EXPECT_EQ(o.BlackLevel, (std::vector<unsigned short>{64, 64, 64, 64}));
    EXPECT_FLOAT_EQ(o.ExposureTime, 0.008f);
    EXPECT_FLOAT_EQ(o.FNumber, 5.6f);
    EXPECT_EQ(o.ISO, 200u);
    EXPECT_EQ(o.XResolution, 300.0);
    EXPECT_EQ(o.YResolution, 150.0);
    // In TIFF, unit 3 is the centimetre. The value differs from the constructor's 2, the inch, so
    // the check proves that the entry was read.
    EXPECT_EQ(o.ResolutionUnit, 3u);
    EXPECT_EQ(o.Photometric, 32803u);

    // Without resolution entries and with a 7-byte pattern the constructor values stay.
    l.resolution = false;
    // Four bytes of pattern size followed by three colours, one short of the 2 x 2 cell. The
    // pattern must be refused as a whole, not filled in part.
    l.cfa = QByteArray("\x02\x00\x02\x00\x00\x01\x01", 7);
    l.model = "E-M5";
    Read bare = readMeta(buildOrf(l));
    ASSERT_TRUE(bare.ok);
    EXPECT_TRUE(bare.reader->CFAPattern.isEmpty());
    EXPECT_FALSE(bare.reader->ModelIsXZ);
    EXPECT_EQ(bare.reader->XResolution, 72.0);
    EXPECT_EQ(bare.reader->YResolution, 72.0);
    EXPECT_EQ(bare.reader->ResolutionUnit, 2u);
}

// ---------------------------------------------------------------- maker note

TEST_F(OrfTest, maker_note_headers_set_byte_order_base_and_coding)
{
    // The code bytes 0, 2 and 3 are 00, 05 and 00, which stand for the 14-54 lens at 2.8-3.5. Six
    // bytes do not fit the four-byte value field of an entry, so the value lies out of line and
    // also tests the offset base.
    const NoteEntry lens = NoteEntry::Dir(0x2010, {NoteEntry::Bytes(0x0201, QByteArray("\x00\x00\x05\x00\x00\x00", 6))});
    struct Case {
        const char* name;
        QByteArray magic;
        Header header;
        char noteOrder;
        bool read;
        bool huffman;
    };
    // The note's byte order is set against the file's in the first two cases, since an OLYMPUS
    // note states its own order. The OLYMP notes leave noteOrder at 0. The last column is the
    // header flag that marks 16-bit data as Olympus-coded.
    const std::vector<Case> cases = {
        {"OLYMPUS MM note in II file", "IIRO", Header::Olympus, 'M', true, true},
        {"OLYMPUS II note in MM file", "MMOR", Header::Olympus, 'I', true, true},
        {"OLYMP note", "IIRO", Header::Olymp, 0, true, false},
        {"OLYMP note, MM file", "MMOR", Header::Olymp, 0, true, false},
    };
    for (const Case& c : cases) {
        OrfLayout l;
        l.magic = c.magic;
        l.width = 16, l.height = 8, l.bitsPerSample = 16;
        l.strips = {QByteArray(256, '\0')};
        l.header = c.header;
        l.noteOrder = c.noteOrder;
        l.maker = {lens, NoteEntry::Bytes(0x0209, QByteArray("CAMERA-ID-XYZ")), NoteEntry::Shorts(0x1017, {300}),
                   NoteEntry::Shorts(0x1018, {384})};
        Read r = readMeta(buildOrf(l));
        ASSERT_TRUE(r.ok) << c.name;
        const FF::PContainerNode maker = r.root.FindContainer("/TMP/MakerNote");
        // A wrong byte order would show at once: 300 is 0x012C and would be read as 0x2C01, which
        // is 11265.
        EXPECT_EQ(maker.GetDataNode(QByteArrayLiteral("RedBalance")).GetUIntValue(0), 300u) << c.name;
        // An out-of-line value is found at its stored offset from the right base.
        EXPECT_EQ(maker.GetDataNode(QByteArrayLiteral("CameraID")).GetByteArrayValue(0), QByteArray("CAMERA-ID-XYZ"))
            << c.name;
        EXPECT_EQ(r.reader->NewMakerNoteHeader, c.huffman) << c.name;
        EXPECT_EQ(r.reader->LensInfo, (std::list<float>{14.0f, 54.0f, 2.8f, 3.5f})) << c.name;
        // No levels directory is present, so blue comes from the main directory: 384 / 256 = 1.5.
        EXPECT_EQ(r.reader->WhiteBalance[2], 1.5f) << c.name;
    }

    // Another note: nothing added, order and position kept.
    OrfLayout l = plainFile(frameSamples(16, 8, 3), 16, 8);
    // A big-endian note in a little-endian file, so that a reader which forgets to restore the
    // file's byte order is caught by the checks below.
    l.noteOrder = 'M';
    QByteArray file = buildOrf(l);
    const int at = file.indexOf("OLYMPUS");
    ASSERT_GT(at, 0);
    // The replacement has the length of what it overwrites, five characters, so no offset in the
    // file moves.
    file.replace(at, 5, "SONY ");
    Device d(file);
    FF::OrfFileStruct o(&d.buffer);
    // A position unrelated to the note, so that a read which leaves the device elsewhere is
    // noticed. The second half repeats this with 22.
    o.Seek(10);
    FF::PContainerNode root;
    o.ReadMakerNote(root, unsigned(at), 100);
    EXPECT_EQ(o.Position(), 10u);
    // 0x4949 is "II", the little-endian mark of the file itself, not the order of the note.
    EXPECT_EQ(o.GetByteOrder(), 0x4949);
    EXPECT_TRUE(root.FindContainer("/TMP/MakerNote").IsEmpty());
    // An "OLYMPUS" big-endian note puts the file's order and position back.
    file.replace(at, 5, "OLYMP");
    Device d2(file);
    FF::OrfFileStruct o2(&d2.buffer);
    o2.Seek(22);
    // The same root is used again; the first call left it empty, so the container found below can
    // come from this call alone.
    o2.ReadMakerNote(root, unsigned(at), 100);
    EXPECT_EQ(o2.Position(), 22u);
    EXPECT_EQ(o2.GetByteOrder(), 0x4949);
    EXPECT_FALSE(root.FindContainer("/TMP/MakerNote/ImageProcessingTags").IsEmpty());
}

TEST_F(OrfTest, maker_note_and_sub_directory_names_follow_their_tables)
{
    OrfLayout l;
    l.width = 16, l.height = 8;
    l.strips = {QByteArray(192, '\0')};
    // The ids are chosen for the edges of the name tables. Two of them, 0x0404 and 0x101A, share
    // one name, so the later value 3 replaces 1. Ids without a name are called "Unknown" with the
    // id in decimal: 0x1016 is 4118 and 0x0105 is 261.
    l.maker = {NoteEntry::Shorts(0x0404, {1}),
               NoteEntry::Shorts(0x1016, {2}),
               NoteEntry::Shorts(0x101A, {3}),
               NoteEntry::Shorts(0x2100, {4}),
               NoteEntry::Dir(0x2010, {NoteEntry::Shorts(0x0105, {5}), NoteEntry::Shorts(0x0207, {14})}),
               NoteEntry::Dir(0x2020, {NoteEntry::Shorts(0x0200, {1})}),
               NoteEntry::Dir(0x2030, {NoteEntry::Shorts(0x0101, {1})}),
               NoteEntry::Dir(0x2031, {NoteEntry::Shorts(0x0101, {1})}),
               NoteEntry::Dir(0x2050, {NoteEntry::Shorts(0x1600, {1}), NoteEntry::Shorts(0x0300, {6})}),
               // A second focus directory adds to the first; its entry of a known name wins.
               NoteEntry::Dir(0x2050, {NoteEntry::Shorts(0x0300, {7}), NoteEntry::Shorts(0x0301, {8})}),
               NoteEntry::Dir(0x3000, {NoteEntry::Shorts(0x0611, {12})}),
               NoteEntry::Dir(0x2040, {})};
    Read r = readMeta(buildOrf(l));
    ASSERT_TRUE(r.ok);
    const FF::PContainerNode maker = r.root.FindContainer("/TMP/MakerNote");
    struct Case {
        const char* path;
        const char* name;
        unsigned value;
    };
    const std::vector<Case> cases = {
        {"/TMP/MakerNote", "Unknown (4118)", 2},
        {"/TMP/MakerNote", "SerialNumber", 3}, // the later of the two ids with this name
        {"/TMP/MakerNote", "Olympus2100IFD", 4},
        {"/TMP/MakerNote/EquipmentTags", "Unknown (261)", 5},
        {"/TMP/MakerNote/EquipmentTags", "MinFocalLength", 14},
        {"/TMP/MakerNote/CameraSettingsTags", "ExposureMode", 1},
        {"/TMP/MakerNote/RawDevelopmentTags", "RawDevWhiteBalanceValue", 1},
        {"/TMP/MakerNote/RawDevelopment2Tags", "RawDevWhiteBalance", 1},
        {"/TMP/MakerNote/FocusInfoTags", "ImageStabilization", 1},
        {"/TMP/MakerNote/FocusInfoTags", "ZoomStepCount", 7},
        {"/TMP/MakerNote/FocusInfoTags", "FocusStepCount", 8},
        {"/TMP/MakerNote/RawInfoTags", "ValidPixelDepth", 12},
    };
    for (const Case& c : cases) {
        const FF::PDataNode node = r.root.FindContainer(c.path).GetDataNode(QByteArray(c.name));
        // An absent node must stop the test here, as the value check below would otherwise read
        // from an empty node.
        ASSERT_FALSE(node.IsEmpty()) << c.path << " " << c.name;
        EXPECT_EQ(node.GetUIntValue(0), c.value) << c.name;
    }
    // Three nodes from four entries: 0x1600 and 0x0300 from the first directory, 0x0301 from the
    // second, whose 0x0300 replaced the earlier value 6 with 7 and did not add a node.
    EXPECT_EQ(maker.GetSubContainer(QByteArrayLiteral("FocusInfoTags"))->dataNodes.size(), 3u);
    // Sub-directory pointers are followed, not kept; an empty one makes no container.
    EXPECT_TRUE(maker.GetDataNode(QByteArrayLiteral("EquipmentIFD")).IsEmpty());
    EXPECT_TRUE(maker.GetSubContainer(QByteArrayLiteral("ImageProcessingTags")).IsEmpty());
}

TEST_F(OrfTest, a_bad_sub_directory_entry_keeps_the_entries_before_it_and_the_position)
{
    OrfLayout l;
    l.width = 16, l.height = 8;
    l.strips = {QByteArray(192, '\0')};
    l.header = Header::Olymp;
    // Five entries with the damage in the fourth. The first three carry values the load uses, and
    // the fifth is intact, so it shows whether reading goes on past the bad one.
    l.maker = {NoteEntry::Dir(0x2040, {NoteEntry::Shorts(0x0100, {400, 300}), NoteEntry::Shorts(0x0611, {10}),
                                       NoteEntry::Shorts(0x0600, {7, 7, 7, 7}), NoteEntry::Shorts(0x0612, {9}),
                                       NoteEntry::Shorts(0x0613, {9})})};
    QByteArray file = buildOrf(l);
    // The fourth entry's type becomes 20.
    const int dir = file.indexOf(QByteArray("\x05\x00\x00\x01\x03\x00", 6));
    ASSERT_GT(dir, 0);
    // Steps over the two-byte count, three entries of 12 bytes and the two-byte id of the fourth:
    // dir + 2 + 36 + 2 = dir + 40. The type is little-endian, so setting this low byte to 20 gives
    // a type that TIFF does not define.
    const int typeAt = dir + 2 + 3 * 12 + 2;
    file[typeAt] = 20;
    Device d(file);
    FF::OrfFileStruct o(&d.buffer);
    FF::PContainerNode root;
    o.Seek(40);
    // Called directly, without the load around it, so that the position and the partly filled
    // container can be inspected by themselves.
    o.ReadImageProcessingTags(root, unsigned(dir), 0);
    EXPECT_EQ(o.Position(), 40u);
    const FF::PContainerNode c = root.GetSubContainer(QByteArrayLiteral("ImageProcessingTags"));
    // The count of 3 shows two things: the entries before the damage are kept, and the intact
    // fifth entry is not read, because the first bad entry ends the directory.
    EXPECT_EQ(c->dataNodes.size(), 3u);
    // The load reads on with what was kept.
    Read r = readMeta(file);
    ASSERT_TRUE(r.ok);
    // Ten valid bits from the kept second entry give 2^10 - 1 = 1023. A reader that threw the
    // whole directory away would report 4095 for this 12-bit file.
    EXPECT_EQ(r.reader->WhiteLevel, 1023);
    EXPECT_EQ(r.reader->WhiteBalance[0], 400.0f / 256.0f);
    EXPECT_EQ(r.reader->BlackLevel, (std::vector<unsigned short>{7, 7, 7, 7}));
    // A bad entry in the main directory ends the note, keeping the entries before it.
    OrfLayout m;
    m.width = 16, m.height = 8;
    m.strips = {QByteArray(192, '\0')};
    m.maker = {NoteEntry::Shorts(0x1017, {400}), NoteEntry::Shorts(0x1018, {300}), NoteEntry::Shorts(0x0209, {5})};
    QByteArray cut = buildOrf(m);
    const int note = cut.indexOf("OLYMPUS");
    ASSERT_GT(note, 0);
    // Past the 12-byte OLYMPUS header, the two-byte count, two entries of 12 bytes and the id of
    // the third: note + 40. The camera id entry gets the undefined type, and the two balances
    // before it must survive.
    cut[note + 12 + 2 + 2 * 12 + 2] = 20;
    Read mr = readMeta(cut);
    ASSERT_TRUE(mr.ok);
    EXPECT_EQ(mr.reader->WhiteBalance[0], 400.0f / 256.0f);
    EXPECT_EQ(mr.reader->WhiteBalance[2], 300.0f / 256.0f);
    EXPECT_TRUE(mr.root.FindContainer("/TMP/MakerNote").GetDataNode(QByteArrayLiteral("CameraID")).IsEmpty());
    // An offset past the end adds nothing and returns.
    FF::PContainerNode none;
    // The offset lies 100 bytes beyond the file. The reader from above is used again and still
    // stands at 40, so the last check also covers the position after a failed read.
    o.ReadRawInfoTags(none, unsigned(file.size() + 100), 0);
    EXPECT_TRUE(none.GetSubContainer(QByteArrayLiteral("RawInfoTags")).IsEmpty());
    EXPECT_EQ(o.Position(), 40u);
}

TEST_F(OrfTest, maker_note_values_equal_exiftool)
{
    // Both byte orders go through the same list, because a swapped value would otherwise show up
    // in one of them alone.
    for (const char* magic : {"IIRO", "MMOR"}) {
        OrfLayout l = plainFile(frameSamples(16, 8, 4), 16, 8);
        l.magic = magic;
        l.maker = {NoteEntry::Shorts(0x1017, {410}),
                   NoteEntry::Shorts(0x1018, {290}),
                   NoteEntry::Dir(0x2010, {NoteEntry::Bytes(0x0201, QByteArray("\x00\x01\x05\x00\x00\x00", 6), 1),
                                           NoteEntry::Shorts(0x0207, {14}), NoteEntry::Shorts(0x0208, {54})}),
                   NoteEntry::Dir(0x2040, {NoteEntry::Shorts(0x0100, {480, 400}),
                                           NoteEntry::Shorts(0x0600, {64, 65, 66, 67}),
                                           NoteEntry::Shorts(0x0611, {12, 12})}),
                   NoteEntry::Dir(0x3000, {NoteEntry::Shorts(0x0100, {470, 410}), NoteEntry::Shorts(0x0611, {12})})};
        const QByteArray file = buildOrf(l);
        // The -G1 option puts the group before the tag name, which is why the lookups below use
        // "Olympus:" as a prefix. It keeps maker note tags apart from tags of the same name in
        // other groups.
        const QJsonObject tool = RawLoadTest::exiftoolJsonAs(file, {QStringLiteral("-G1")}, "f.orf");
        // Without the tool there is no oracle, so the test is skipped instead of failed. The skip
        // leaves the whole test, not just this byte order.
        if (tool.isEmpty())
            GTEST_SKIP() << "exiftool gave no answer";
        Read r = readMeta(file);
        ASSERT_TRUE(r.ok);
        struct Case {
            const char* name;
            const char* path; // ours
            // The tool reports the balances already divided by 256, for example 410 / 256 =
            // 1.6015625, while the metadata tree keeps the stored integer. Multiplying by 256
            // brings both to the same scale.
            double scale;     // exiftool's value conversion
        };
        const std::vector<Case> cases = {
            {"RedBalance", "/TMP/MakerNote", 256},
            {"BlueBalance", "/TMP/MakerNote", 256},
            {"MinFocalLength", "/TMP/MakerNote/EquipmentTags", 1},
            {"MaxFocalLength", "/TMP/MakerNote/EquipmentTags", 1},
            {"WB_RBLevels", "/TMP/MakerNote/ImageProcessingTags", 1},
            {"BlackLevel2", "/TMP/MakerNote/ImageProcessingTags", 1},
            {"ValidBits", "/TMP/MakerNote/ImageProcessingTags", 1},
            {"WB_RBLevelsUsed", "/TMP/MakerNote/RawInfoTags", 1},
            {"ValidPixelDepth", "/TMP/MakerNote/RawInfoTags", 1},
        };
        for (const Case& c : cases) {
            const QJsonValue v = tool.value(QStringLiteral("Olympus:%1").arg(QLatin1String(c.name)));
            ASSERT_FALSE(v.isUndefined()) << c.name << " " << QJsonDocument(tool).toJson().toStdString();
            const FF::PDataNode node = r.root.FindContainer(c.path).GetDataNode(QByteArray(c.name));
            ASSERT_FALSE(node.IsEmpty()) << c.name;
            std::vector<double> ours;
            for (int i = 0; i < node->values.size(); ++i)
                ours.push_back(node.GetDoubleValue(i));
            // The tool may answer with a number, a list or a text; the helper turns the answer
            // into plain numbers so that one comparison serves all tags.
            std::vector<double> theirs = RawLoadTest::numbers(v);
            // Rounding after scaling removes the digits the tool drops when it prints a quotient,
            // so the exact comparison below holds for the integers.
            for (double& t : theirs)
                t = std::round(t * c.scale);
            // exiftool lists only the values it documents.
            ours.resize(std::min(ours.size(), theirs.size()));
            EXPECT_EQ(ours, theirs) << c.name << " " << magic;
        }
        // exiftool's lens code is bytes 0, 2 and 3 in hexadecimal.
        const QString lensType = tool.value(QStringLiteral("Olympus:LensType")).toString();
        // The stored code is 00 01 05 00 and the tool prints 0, 05 and 00, leaving out the second
        // byte. That agrees with our lookup, which takes no notice of it either.
        EXPECT_EQ(lensType, QStringLiteral("0 05 00")) << magic;
        EXPECT_EQ(r.reader->LensInfo, (std::list<float>{14.0f, 54.0f, 2.8f, 3.5f})) << magic;
    }
}

// ---------------------------------------------------------------- lens table

TEST_F(OrfTest, lens_codes_give_the_stated_focal_ranges_and_apertures)
{
    // Bytes 0, 2 and 3 of the lens code and the expected list: shortest and longest focal length,
    // then the aperture at each end. A lens of fixed focal length repeats its values, and an
    // unlisted code gives an empty list.
    struct Case {
        unsigned char b0, b2, b3;
        std::list<float> expected;
    };
    const std::vector<Case> cases = {
        {0x00, 0x01, 0x00, {50, 50, 2, 2}},          {0x00, 0x05, 0x00, {14, 54, 2.8f, 3.5f}},
        {0x00, 0x01, 0x01, {40, 150, 3.5f, 4.5f}},   {0x00, 0x0f, 0x00, {7, 14, 4, 4}},
        {0x00, 0x16, 0x00, {17.5f, 45, 3.5f, 5.6f}}, {0x01, 0x0c, 0x00, {300, 800, 5.6f, 5.6f}},
        {0x01, 0x01, 0x0a, {30, 30, 2.8f, 2.8f}},    {0x01, 0x03, 0x0a, {30, 30, 2.8f, 2.8f}},
        {0x01, 0x02, 0x0a, {19, 19, 2.8f, 2.8f}},    {0x01, 0x04, 0x0a, {19, 19, 2.8f, 2.8f}},
        {0x02, 0x03, 0x00, {14, 50, 3.8f, 5.6f}},    {0x02, 0x03, 0x01, {14, 50, 3.8f, 5.6f}},
        {0x02, 0x0b, 0x0a, {12.5f, 12.5f, 12, 12}},  {0x03, 0x02, 0x00, {25, 25, 1.4f, 1.4f}},
        {0x00, 0x00, 0x00, {}},                      {0x00, 0x04, 0x00, {}},
        {0x00, 0x11, 0x0a, {}},                      {0x04, 0x01, 0x00, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FF::OrfFileStruct::GetLensType(c.b0, c.b2, c.b3), c.expected)
            << int(c.b0) << " " << int(c.b2) << " " << int(c.b3);

    // The stated key set: 91 codes, grouped by bytes 0 and 3.
    int keys = 0;
    // Tries all 256 values of byte 2 under five values of byte 0 and four of byte 3. Codes missing
    // from the table return an empty list and are passed over, so the count catches both lost and
    // surplus entries.
    for (int b0 = 0; b0 < 5; ++b0)
        for (int b3 : {0, 1, 10, 16})
            for (int b2 = 0; b2 < 256; ++b2) {
                const std::list<float> v = FF::OrfFileStruct::GetLensType(b0, b2, b3);
                if (v.empty())
                    continue;
                ++keys;
                EXPECT_EQ(v.size(), 4u);
                // The shortest focal length may not exceed the longest; a pair entered the wrong
                // way round would fail here.
                EXPECT_LE(v.front(), *std::next(v.begin()));
            }
    EXPECT_EQ(keys, 91);

    // Through the metadata: byte 1 has no say, missing bytes read as 0.
    for (const auto& [value, expected] : std::vector<std::pair<QByteArray, std::list<float>>>{
             {QByteArray("\x00\x7f\x05\x00", 4), {14, 54, 2.8f, 3.5f}},
             {QByteArray("\x00\x00\x05\x00", 4), {14, 54, 2.8f, 3.5f}},
             {QByteArray("\x00\x01", 2), {}}}) {
        OrfLayout l;
        l.width = 16, l.height = 8;
        l.strips = {QByteArray(192, '\0')};
        // The two-byte value is the edge case: bytes 2 and 3 are missing and count as 0, so the
        // code looked up is 0, 0, 0, which has no lens.
        l.maker = {NoteEntry::Dir(0x2010, {NoteEntry::Bytes(0x0201, value)})};
        Read r = readMeta(buildOrf(l));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.reader->LensInfo, expected) << value.toHex().toStdString();
    }
}

// ---------------------------------------------------------------- mosaics

struct Frame {
    // Identifies the coding in failure messages; the frames are built in a list, and the tests
    // show nothing else about them when a check fails.
    const char* name;
    OrfLayout layout;
    // The samples before coding, in frame order. They are the reference the decoded mosaic is
    // compared with, so they must stay exactly as they were handed to frameStrips.
    Samples samples;
    unsigned width, height; // of the samples
};

// Every coding the codec choice reaches, in both byte orders where it matters.
std::vector<Frame> codingFrames()
{
    std::vector<Frame> frames;
    // The width of 40 suits the packed coding: ten 12-bit samples take 15 bytes and one filler, so
    // a row is four whole groups, and 20 columns remain after the right margin is cut.
    const unsigned w = 40, h = 12;
    const auto add = [&](const char* name, Coding coding, unsigned bits, Header header, const QByteArray& model,
                         bool big, unsigned rowsPerStrip, unsigned top) {
        // The seed grows with the number of frames already added, which gives each coding its own
        // samples. A decoder that returned another frame's data could not pass.
        Frame f{name, {}, frameSamples(w, h, unsigned(frames.size()) + 20, top), w, h};
        f.layout.magic = big ? "MMOR" : "IIRO";
        f.layout.width = w, f.layout.height = h;
        f.layout.bitsPerSample = bits;
        f.layout.header = header;
        f.layout.model = model;
        f.layout.rowsPerStrip = rowsPerStrip;
        // The bytes must follow the order announced by the mark above, so the same flag goes to
        // both. Setting just one of them would store swapped samples.
        f.layout.strips = frameStrips(f.samples, w, h, coding, big, rowsPerStrip);
        frames.push_back(f);
    };
    // The reader is not told the coding; it has to work it out. For 12 bits the XZ model selects
    // words instead of packed bytes. For 16 bits a strip with bytes x 5 = width x height x 8 is
    // packed with fillers, and otherwise the note header decides between Olympus-coded and plain.
    add("12-bit packed, one strip", Coding::Packed12, 12, Header::Olympus, "E-M5", false, 0, 4096);
    add("12-bit packed, strips of 5", Coding::Packed12, 12, Header::Olympus, "E-M5", true, 5, 4096);
    add("XZ 12-bit words", Coding::Packed12Words, 12, Header::Olympus, "XZ-2", false, 0, 4096);
    add("packed with fillers", Coding::Fillers, 16, Header::Olympus, "E-M5", false, 0, 4096);
    add("Olympus-coded", Coding::Olympus, 16, Header::Olympus, "E-M5", false, 0, 4096);
    add("Olympus-coded, MM", Coding::Olympus, 16, Header::Olympus, "E-M5", true, 0, 4096);
    // Plain samples use the full 16-bit range, so a reader that masks or clips to 12 bits is
    // caught.
    add("plain 16-bit", Coding::Plain16, 16, Header::Olymp, "E-M5", false, 0, 65536);
    add("plain 16-bit, MM", Coding::Plain16, 16, Header::Olymp, "E-M5", true, 4, 65536);
    return frames;
}

TEST_F(OrfTest, mosaic_of_every_coding_equals_the_generated_samples)
{
    for (const Frame& f : codingFrames()) {
        Read r = readMeta(buildOrf(f.layout));
        ASSERT_TRUE(r.ok) << f.name;
        // The order is fixed: the metadata step first, as the choice of codec depends on what it
        // found, then SetCodec, then one of the image readers.
        r.reader->SetCodec();
        DS::PixelPlane plane;
        r.reader->ReadImage(plane, nullptr);
        // Packed data loses 20 columns at the right.
        const unsigned vw = r.reader->PackedRawData ? f.width - 20 : f.width;
        ASSERT_EQ(plane.width(), int(vw)) << f.name;
        ASSERT_EQ(plane.height(), int(f.height)) << f.name;
        // mosaicOf uses the pattern to take from each pixel of the plane the channel its colour
        // was stored in, and so gets back one value per position to compare with the samples.
        EXPECT_EQ(mosaicOf(plane, r.reader->CFAPattern), RawLoadTest::window(f.samples, f.width, 0, 0, vw, f.height))
            << f.name;
    }
}

TEST_F(OrfTest, two_field_files_read_even_rows_then_odd_rows_across_the_short_strip)
{
    // 20 rows: the 10 even rows in strips of 4 (4, 4, 2), the 10 odd rows in strips of 4.
    const unsigned w = 24, h = 20, per = 4;
    const Samples s = frameSamples(w, h, 30);
    // The samples in stored order: rows 0, 2, 4 to 18 first, then rows 1, 3, 5 to 19.
    const Samples stored = twoFields(s, w, h);
    for (Coding coding : {Coding::Packed12, Coding::Plain16}) {
        OrfLayout l;
        l.width = w, l.height = h, l.rowsPerStrip = per, l.photometric = 2;
        l.bitsPerSample = coding == Coding::Packed12 ? 12 : 16;
        l.header = coding == Coding::Packed12 ? Header::Olympus : Header::Olymp;
        // Splits the stored samples at 24 x 20 / 2 = 240, the end of the even rows.
        const Samples even(stored.begin(), stored.begin() + std::ptrdiff_t(w * h / 2));
        const Samples odd(stored.begin() + std::ptrdiff_t(w * h / 2), stored.end());
        // The fields are cut into strips separately, so that the first one ends in a strip of 2
        // rows and the second starts a strip of its own. Cutting the 20 stored rows in one go
        // would give five full strips, one of them holding rows of both fields, and no deficit to
        // test.
        l.strips = frameStrips(even, w, h / 2, coding, false, per);
        for (const QByteArray& b : frameStrips(odd, w, h / 2, coding, false, per))
            l.strips.push_back(b);
        const QByteArray file = buildOrf(l);
        Read r = readMeta(file);
        ASSERT_TRUE(r.ok);
        // A full strip has 4 rows and the last strip of a field 10 - 2 x 4 = 2, so the deficit is
        // 4 - 2 = 2. The reader needs it to find where the odd rows begin.
        EXPECT_EQ(r.reader->StripRowDeficit, 2u);
        r.reader->SetCodec();
        DS::PixelPlane plane;
        r.reader->ReadImage2(plane, nullptr);
        EXPECT_EQ(mosaicOf(plane, r.reader->CFAPattern), asUnsigned(s));

        // The one-field reader takes the stored order as it is.
        Read r1 = readMeta(file);
        r1.reader->SetCodec();
        DS::PixelPlane direct;
        r1.reader->ReadImage(direct, nullptr);
        // The negative check keeps the test honest: if the stored order happened to equal the
        // frame order, the comparison above would pass without any sorting of fields.
        EXPECT_NE(mosaicOf(direct, r1.reader->CFAPattern), asUnsigned(s));

        // The full load picks the two-field reader for Photometric 2.
        Device d(file);
        FF::FileFormatOrf format;
        DS::PixelPlane raw;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadRawData(&d.buffer, raw, profile, meta, nullptr)) << format.lastError.toStdString();
        const std::vector<float> f = RawTest::readFloats(raw, RawTest::rgbIds());
        const double white = r.reader->WhiteLevel;
        for (unsigned i = 0; i < w * h; ++i) {
            // Looks up the colour of the position and folds a fourth colour into channel 2, since
            // the plane has three colour channels.
            const int c = std::min(2, int(r.reader->CFAPattern[((i / w) & 7) * 2 + ((i % w) & 1)]));
            // A file without enough black levels counts as having a black of 0 for that colour, so
            // the index is checked before use.
            const double black = r.reader->BlackLevel.size() > unsigned(c) ? r.reader->BlackLevel[c] : 0.0;
            // Multiplying by the white level brings the float back to sample units. Samples below
            // black are expected as 0, not as negative values, and the tolerance of a hundredth of
            // a step allows for float rounding.
            ASSERT_NEAR(f[i * 3 + c] * white, std::max(0.0, s[i] - black), 1e-2) << i;
        }
    }
}

// The half-size reference: per 2 x 2 cell each sample in the channel of its colour, the lower
// row and then the right sample winning.
std::vector<unsigned short> reducedReference(const Samples& s, unsigned w, unsigned h, const QByteArray& pattern)
{
    // Half the width and height with three channels, filled with 0, so a channel that no sample of
    // the cell feeds stays 0.
    std::vector<unsigned short> out(std::size_t(w / 2) * (h / 2) * 3, 0);
    for (unsigned k = 0; k < h / 2; ++k)
        for (unsigned j = 0; j < w / 2; ++j)
            for (unsigned dy = 0; dy < 2; ++dy)
                for (unsigned dx = 0; dx < 2; ++dx) {
                    const unsigned y = 2 * k + dy, x = 2 * j + dx;
                    const int c = std::min(2, int(pattern[(y & 7) * 2 + (x & 1)]));
                    // Later samples overwrite earlier ones, and the loop order decides the winner.
                    // With the pattern 0 1 / 1 2 the top right sample goes to channel 1 first and
                    // the lower left one replaces it; the two greens are not averaged.
                    out[(std::size_t(k) * (w / 2) + j) * 3 + c] = s[std::size_t(y) * w + x];
                }
    return out;
}

TEST_F(OrfTest, half_size_readers_gather_each_cell_in_both_field_orders)
{
    const unsigned w = 24, h = 20, per = 4;
    const Samples s = frameSamples(w, h, 31);
    for (bool fields : {false, true}) {
        OrfLayout l;
        l.width = w, l.height = h, l.rowsPerStrip = per;
        if (fields) {
            l.photometric = 2;
            const Samples stored = twoFields(s, w, h);
            const Samples even(stored.begin(), stored.begin() + std::ptrdiff_t(w * h / 2));
            const Samples odd(stored.begin() + std::ptrdiff_t(w * h / 2), stored.end());
            l.strips = frameStrips(even, w, h / 2, Coding::Packed12, false, per);
            for (const QByteArray& b : frameStrips(odd, w, h / 2, Coding::Packed12, false, per))
                l.strips.push_back(b);
        } else {
            l.strips = frameStrips(s, w, h, Coding::Packed12, false, per);
        }
        // The size 2 x 2 and then the colours 1 0 / 2 1. The greens now lie on the diagonal, so
        // the lower right one has to win over the upper left one, which the default pattern would
        // not show.
        l.cfa = QByteArray("\x02\x00\x02\x00\x01\x00\x02\x01", 8); // G R / B G
        Read r = readMeta(buildOrf(l));
        ASSERT_TRUE(r.ok);
        r.reader->SetCodec();
        // Counts steps through both entry points of the progress object, so the total does not
        // depend on whether a reader reports single steps or several at once. The base class still
        // gets its calls.
        struct Counting : DS::ProgressData {
            void incStep() override { DS::ProgressData::incStep(), ++n; }
            void addStep(int k) override { DS::ProgressData::addStep(k), n += k; }
            int n = 0;
        } counting;
        DS::PixelPlane plane;
        if (fields)
            r.reader->ReadReducedImage2(plane, &counting);
        else
            r.reader->ReadReducedImage(plane, &counting);
        ASSERT_EQ(plane.width(), int(w / 2));
        ASSERT_EQ(plane.height(), int(h / 2));
        EXPECT_EQ(RawTest::readWords(plane, RawTest::rgbIds()), reducedReference(s, w, h, r.reader->CFAPattern))
            << fields;
        // One field gives a step for each output row, 20 / 2 = 10. With two fields the rows of
        // both are counted, which makes 20.
        EXPECT_EQ(counting.n, int(fields ? h : h / 2)) << fields;
    }
}

TEST_F(OrfTest, a_strip_list_shorter_than_the_frame_keeps_the_rows_read)
{
    const unsigned w = 16, h = 16;
    const Samples s = frameSamples(w, h, 32);
    OrfLayout l = plainFile(s, w, h, 4);
    l.strips.resize(2);
    // Two strips of 4 rows at 24 bytes a row are 96 bytes each, so the file has data for 8 of its
    // 16 rows while the directory still announces the full height.
    l.byteCounts = {96, 96};
    Read r = readMeta(buildOrf(l));
    ASSERT_TRUE(r.ok);
    r.reader->SetCodec();
    DS::PixelPlane plane;
    r.reader->ReadImage(plane, nullptr);
    const std::vector<unsigned> m = mosaicOf(plane, r.reader->CFAPattern);
    // The plane keeps the announced size although half of the rows are missing.
    ASSERT_EQ(m.size(), std::size_t(w) * h);
    // The first 16 x 8 = 128 positions must equal the samples and the rest must be 0; rows without
    // data may not hold leftover memory.
    for (unsigned i = 0; i < w * h; ++i)
        ASSERT_EQ(m[i], i < w * 8 ? s[i] : 0u) << i;
    // The black levels of the file stay; the neutral comes from the rows read.
    EXPECT_EQ(r.reader->BlackLevel.size(), 4u);
    EXPECT_EQ(r.reader->AutoNeutral.size(), 3u);
}

TEST_F(OrfTest, unmeasurable_strips_and_wrapping_margins_are_refused_as_damaged)
{
    struct Case {
        const char* name;
        OrfLayout layout;
    };
    std::vector<Case> cases;
    {
        OrfLayout l;
        l.width = 16, l.height = 8;
        l.strips = {QByteArray(96, '\0'), QByteArray(96, '\0')};
        l.rowsPerStrip = 0;
        l.byteCounts = {96, 96};
        // RowsPerStrip 0 stored explicitly.
        cases.push_back({"several strips, RowsPerStrip 0", l});
        l.rowsPerStrip = 4;
        // Three bytes are less than a single row of 16 samples at 12 bits, which takes 24, so no
        // row count can be derived from the first strip.
        l.byteCounts = {3, 96};
        cases.push_back({"first strip shorter than its rows", l});
    }
    {
        // One packed strip of a frame 10 wide: the right margin of 20 would wrap.
        OrfLayout l;
        l.width = 10, l.height = 8, l.bitsPerSample = 16;
        // 10 x 8 x 8 / 5 = 128 bytes, and 128 x 5 = 640 = 10 x 8 x 8, so the strip counts as
        // packed. Taking 20 columns from a width of 10 in unsigned arithmetic would give a huge
        // number, hence the refusal.
        l.strips = {QByteArray(10 * 8 * 8 / 5, '\0')};
        cases.push_back({"packed frame narrower than its margin", l});
    }
    for (Case& c : cases) {
        QByteArray file = buildOrf(c.layout);
        if (c.layout.rowsPerStrip == 0 && c.layout.strips.size() > 1) {
            // Add the RowsPerStrip entry with 0: patch the builder's output by rebuilding with 1
            // and zeroing the value.
            OrfLayout with = c.layout;
            // A value that is easy to find in the finished bytes and serves as a marker for the
            // patch below.
            with.rowsPerStrip = 0x7777;
            file = buildOrf(with);
            // The whole directory entry in little-endian form: id 0x0116, type 4, count 1, then
            // the marker. Searching all 12 bytes avoids hitting the marker value by chance
            // elsewhere.
            const int at = file.indexOf(QByteArray("\x16\x01\x04\x00\x01\x00\x00\x00\x77\x77\x00\x00", 12));
            ASSERT_GT(at, 0);
            // The value field starts 8 bytes into the entry, after id, type and count. Just these
            // four bytes change, so the directory stays well formed.
            file.replace(at + 8, 4, QByteArray(4, '\0'));
        }
        Device d(file);
        FF::FileFormatOrf format;
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr)) << c.name;
        EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!")) << c.name;
    }
}

// ---------------------------------------------------------------- previews and tables

TEST_F(OrfTest, preview_uses_the_embedded_jpeg_only_when_it_reaches_the_size)
{
    const unsigned w = 64, h = 48;
    const QByteArray jpeg = JpegTest::cjpeg(JpegTest::photo(160, 120, 3, 2));
    struct Case {
        const char* name;
        QByteArray thumbnail; // empty: no entry
        unsigned size;
        int width, height; // of the preview plane
        int sizes;         // entries of GetSizesOfImages
    };
    // The embedded picture is 160 x 120. It is taken for a request of 160 but not for 256, where
    // the half-size development of 32 x 24 is used even though it is the smaller of the two. Bytes
    // that open like a JPEG but cannot be read count as no preview, both in the list of sizes and
    // in the load.
    const std::vector<Case> cases = {
        {"jpeg reaches 160", jpeg, 160, 160, 120, 2},
        {"jpeg short of 256", jpeg, 256, 32, 24, 2},
        {"no jpeg", QByteArray(), 160, 32, 24, 1},
        {"broken jpeg", QByteArray("\xFF\xD8\xFF\xE0 not a jpeg at all"), 160, 32, 24, 1},
    };
    for (const Case& c : cases) {
        OrfLayout l = plainFile(frameSamples(w, h, 40), w, h);
        if (!c.thumbnail.isEmpty())
            l.maker.push_back(NoteEntry::Bytes(0x0100, c.thumbnail));
        Read r = readMeta(buildOrf(l));
        ASSERT_TRUE(r.ok) << c.name;
        const std::list<Tavno::Detail::SizeT<int>> sizes = r.reader->GetSizesOfImages(r.root);
        ASSERT_EQ(int(sizes.size()), c.sizes) << c.name;
        // The half-size development closes the list, so it is the last entry whether or not an
        // embedded picture comes before it.
        EXPECT_EQ(sizes.back().width, int(w / 2)) << c.name;
        EXPECT_EQ(sizes.back().height, int(h / 2)) << c.name;
        if (c.sizes == 2)
            EXPECT_EQ(sizes.front().width, 160) << c.name;
        DS::PixelPlane plane;
        ASSERT_TRUE(r.reader->LoadThumbnail(r.root, plane, c.size, nullptr)) << c.name;
        EXPECT_EQ(plane.width(), c.width) << c.name;
        EXPECT_EQ(plane.height(), c.height) << c.name;
    }
}

TEST_F(OrfTest, preview_after_the_full_load_equals_one_from_a_fresh_file)
{
    const unsigned w = 64, h = 48;
    // Strips of 6 rows and orientation 6, so that the comparison also covers strip changes and the
    // turning of the preview.
    const QByteArray file = buildOrf(plainFile(frameSamples(w, h, 41), w, h, 6, 6));
    QImage afterLoad;
    {
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        // Passing an image asks the full load for a preview as well. That preview is made after
        // the mosaic has been read, so the reader has to start again from the first strip to
        // arrive at the same picture.
        ASSERT_TRUE(FF::FileFormatOrf().LoadPlane(&d.buffer, plane, profile, meta, &afterLoad, nullptr));
    }
    QImage fresh;
    {
        Device d(file);
        // The reference: a new format object on a new device, with nothing read before.
        ASSERT_TRUE(FF::FileFormatOrf().LoadThumbnail(&d.buffer, fresh, 160, nullptr));
    }
    ASSERT_FALSE(afterLoad.isNull());
    // Orientation 6 turns the half-size development.
    EXPECT_EQ(fresh.width(), int(h / 2));
    EXPECT_EQ(fresh.height(), int(w / 2));
    EXPECT_EQ(afterLoad, fresh);
    Device d(file);
    const auto sizes = FF::FileFormatOrf().GetThumbnailSizes(&d.buffer);
    // Without an embedded picture one size remains, the half-size development. It is reported
    // already turned, 24 x 32 for the stored 64 x 48, so it matches the image a caller receives.
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes.front().width, int(h / 2));
    EXPECT_EQ(sizes.front().height, int(w / 2));
}

TEST_F(OrfTest, matrices_follow_the_model_key)
{
    const double group5[2][9] = {{0.9033, -0.3597, 0.0260, -0.2351, 0.9700, 0.3111, -0.0181, 0.0807, 0.5838},
                                 {0.8380, -0.2630, -0.0639, -0.2887, 1.0725, 0.2496, -0.0627, 0.1427, 0.5438}};
    const double group1[2][9] = {{1.1004, -0.4441, -0.0232, -0.6299, 1.4071, 0.2428, -0.0870, 0.1459, 0.7422},
                                 {0.9487, -0.2875, -0.1115, -0.7533, 1.5606, 0.2010, -0.1618, 0.2100, 0.7389}};
    const double group10[2][9] = {{0.7726, -0.2728, 0.0476, -0.2861, 0.9864, 0.3509, -0.0782, 0.1950, 0.6453},
                                  {0.7575, -0.2159, -0.0571, -0.3722, 1.1341, 0.2725, -0.1434, 0.2819, 0.6271}};
    const double group13[2][9] = {{1.0013, -0.4366, 0.0358, -0.2138, 0.9530, 0.3068, -0.0064, 0.0872, 0.5399},
                                  {0.9777, -0.3483, -0.0925, -0.2886, 1.1297, 0.1800, -0.0602, 0.1663, 0.5134}};
    const double fallback[9] = {1.9627, -0.6108, -0.3414, -0.9788, 1.9161, 0.0335, 0.0287, -0.1407, 1.3492};
    struct Case {
        unsigned key;
        const double* m1;
        const double* m2;
    };
    // Several keys share a group of matrices, and keys outside the table, 0 among them, get the
    // fallback for both matrices.
    const std::vector<Case> cases = {
        {0x16EAADC0u, group1[0], group1[1]},   {0x51133BD7u, group5[0], group5[1]},
        {0x62AABD5Du, group5[0], group5[1]},   {0x9CAF7E4Au, group5[0], group5[1]},
        {0xAE7F57CBu, group5[0], group5[1]},   {0xE5D519BFu, group5[0], group5[1]},
        {0x7CDC4805u, group10[0], group10[1]}, {0xB8709EE2u, group10[0], group10[1]},
        {0xBAE07E7Cu, group13[0], group13[1]}, {0x12345678u, fallback, fallback},
        {0u, fallback, fallback},
    };
    Read r = readMeta(buildOrf(plainFile(frameSamples(16, 8, 5), 16, 8)));
    ASSERT_TRUE(r.ok);
    for (const Case& c : cases) {
        // The key is overwritten in a single reader, so SetMatrix has to replace both matrices on
        // each call; values left from the previous key would show up in the next case.
        r.reader->ModelKey = c.key;
        r.reader->SetMatrix();
        ASSERT_EQ(r.reader->ColorMatrix1.width(), 3);
        ASSERT_EQ(r.reader->ColorMatrix1.height(), 3);
        for (int i = 0; i < 9; ++i) {
            // The tables are written row by row, so i % 3 is the column and i / 3 the row: entry 5
            // is column 2 of row 1. Swapping the two would load transposed matrices.
            EXPECT_EQ(r.reader->ColorMatrix1(i % 3, i / 3), c.m1[i]) << std::hex << c.key << " " << i;
            EXPECT_EQ(r.reader->ColorMatrix2(i % 3, i / 3), c.m2[i]) << std::hex << c.key << " " << i;
        }
    }
}

TEST_F(OrfTest, registry_builds_the_olympus_format_with_its_identity)
{
    RawLoadTest::expectRegisteredIdentity<FF::FileFormatOrf>(FF::eFileOrf, "orf", "Olympus raw format(*.orf)", 13, 8);
}

// ---------------------------------------------------------------- loads

TEST_F(OrfTest, orientation_turns_the_metadata_and_developed_sizes_but_not_the_undeveloped)
{
    const unsigned w = 32, h = 16;
    const QByteArray file = buildOrf(plainFile(frameSamples(w, h, 12), w, h, 0, 6));
    FF::FileFormatOrf format;
    {
        Device d(file);
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadMetaInfo(&d.buffer, meta));
        // Orientation 6 is a quarter turn, so the stored 32 x 16 is reported as 16 x 32.
        EXPECT_EQ(metaValue(meta, "/STD", "Width").toUInt(), h);
        EXPECT_EQ(metaValue(meta, "/STD", "Height").toUInt(), w);
        EXPECT_EQ(metaValue(meta, "/TMP/FileHints", "FileFormat").toString(), QStringLiteral("ORF"));
        // The colour entries are not there after the metadata step alone. They appear once the raw
        // data is loaded, as the next block checks, so code that needs them cannot rely on
        // LoadMetaInfo.
        for (const char* absent : {"ToneCurve", "ColorMatrix1", "ColorMatrix2", "CameraToPCS"})
            EXPECT_FALSE(metaValue(meta, "/TMP/FILTER_Raw", absent).isValid()) << absent;
        // The type of the stored value is checked as well as its presence, since a signed or text
        // value would convert silently in toUInt.
        EXPECT_EQ(metaValue(meta, "/STD", "ResolutionUnit").userType(), int(QMetaType::UInt));
    }
    {
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        // The undeveloped mosaic stays in sensor order, and its metadata must give the same
        // unturned 32 x 16. A turned size here would not describe the plane it comes with.
        ASSERT_TRUE(format.LoadRawData(&d.buffer, plane, profile, meta, nullptr));
        EXPECT_EQ(plane.width(), int(w));
        EXPECT_EQ(metaValue(meta, "/STD", "Width").toUInt(), w);
        EXPECT_EQ(metaValue(meta, "/STD", "Height").toUInt(), h);
        for (const char* present : {"ToneCurve", "ColorMatrix1", "CameraToPCS", "Temperature1"})
            EXPECT_TRUE(metaValue(meta, "/TMP/FILTER_Raw", present).isValid()) << present;
    }
    {
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
        EXPECT_EQ(plane.width(), int(h));
        EXPECT_EQ(plane.height(), int(w));
        EXPECT_EQ(metaValue(meta, "/STD", "Width").toUInt(), h);
        EXPECT_EQ(metaValue(meta, "/STD", "Height").toUInt(), w);
        // The developed plane has an alpha channel, which must be opaque, 65535, at each pixel;
        // the turning step has to fill or carry it along with the colours.
        const std::vector<unsigned short> alpha =
            RawTest::read<unsigned short>(plane, DS::ChannelSet(1, DS::Alpha), DS::CT_UInt16);
        for (unsigned short a : alpha)
            ASSERT_EQ(a, 65535);
    }
    FF::ImageInfoStruct info;
    Device d(file);
    ASSERT_TRUE(format.GetImageInfo(&d.buffer, info));
    EXPECT_EQ(info.width, h);
    EXPECT_EQ(info.height, w);
    // Depth and sample count describe the stored mosaic, one 12-bit value per position, while
    // width and height above are already turned.
    EXPECT_EQ(info.bitsPerSample, 12u);
    EXPECT_EQ(info.samplesPerPixel, 1u);
    EXPECT_EQ(info.colorSpace, 2u);
}

TEST_F(OrfTest, raw_data_is_kept_only_with_the_capability_and_metadata)
{
    RawLoadTest::expectRawDataKeptOnlyWithCapability<FF::FileFormatOrf>(
        buildOrf(plainFile(frameSamples(32, 16, 13), 32, 16)));
}

TEST_F(OrfTest, cancelling_reports_one_critical_line_and_the_cancel_message)
{
    RawLoadTest::expectCancelReportsOnce<FF::FileFormatOrf>(buildOrf(plainFile(frameSamples(32, 64, 14), 32, 64)),
                                                           "FileFormatOrf");
}

TEST_F(OrfTest, developed_planes_are_the_same_on_one_and_many_threads)
{
    for (const Frame& f : codingFrames()) {
        const QByteArray file = buildOrf(f.layout);
        auto load = [&](int threads) { return RawLoadTest::developedWith<FF::FileFormatOrf>(file, threads); };
        const auto one = load(1);
        // Two failed loads would give two empty results that compare as equal, so the
        // single-threaded result must hold data before it can serve as the reference.
        EXPECT_FALSE(one.empty()) << f.name;
        EXPECT_EQ(one, load(16)) << f.name;
    }
}

} // namespace
