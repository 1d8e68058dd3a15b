// Kodak KDC: the probe, the metadata step, the strips of the mosaic, the maker note, previews,
// the colour tables and the shared load sequence, on files built by hand from the published
// layout; exiftool, Python's zlib and cjpeg as oracles, the stated worked examples as values.

#include "../FormatsTestSupport.h"
#include "../JpegTestSupport.h"
#include "../RasterTestSupport.h"
#include "DevelopmentTestSupport.h"
#include "RawLoadTestSupport.h"
#include "KdcFixtures.h"

#include "core/tasks/TaskScheduler.h"
#include "document/MetaDataSection.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/readers/kdc/FileFormatKdc.h"
#include "formats/raw/readers/kdc/KdcFileStruct.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace KdcTest;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;
using RawTest::Samples;
using RawLoadTest::mosaicOf;
using RawLoadTest::Device;
using Read = RawLoadTest::MetaRead<FF::KdcFileStruct>;
// The instance for the KDC reader, under a short name. Its result carries the ok flag, the reader
// with the values it took from the file, and the root of the metadata tree.
const auto readMeta = &RawLoadTest::ReadMeta<FF::KdcFileStruct>;
using RawLoadTest::metaValue;
using RawLoadTest::pythonCrc32;
// The name passed on ends in .kdc, as exiftool also goes by the extension when it tells TIFF-based
// raw formats apart. An empty object means that the tool gave no answer, and the caller skips its
// comparison.
QJsonObject exiftoolJson(const QByteArray& bytes, const QStringList& args)
{
    return RawLoadTest::exiftoolJsonAs(bytes, args, "f.kdc");
}

class KdcTest : public FormatsTest::FormatsTestBase { };

// The remainder by 4096 keeps each value within 12 bits, the depth of the packed frame. The
// standard fixes the output of mt19937, so a seed gives the same samples on every platform.
Samples frameSamples(unsigned w, unsigned h, unsigned seed)
{
    Samples s(std::size_t(w) * h);
    std::mt19937 rng(seed);
    for (auto& v : s)
        v = static_cast<unsigned short>(rng() % 4096);
    return s;
}

// The base that most tests here start from and then change in one point. The levels 512, 256 and
// 384 give the gains 2, 1 and 1.5 when divided by the green level. With rowsPerStrip at 0 the
// frame is a single strip.
KdcLayout plainFile(const Samples& s, unsigned w, unsigned h, unsigned rowsPerStrip = 0, int orientation = 1)
{
    KdcLayout layout;
    layout.orientation = orientation;
    layout.wbLevels = {512, 256, 384};
    layout.subs = {fullImage(s, w, h, rowsPerStrip)};
    return layout;
}

// Widens the first n samples to the element type mosaicOf returns, so that the vectors can be
// compared directly. n must not exceed the size of s.
std::vector<unsigned> asUnsigned(const Samples& s, std::size_t n)
{
    return std::vector<unsigned>(s.begin(), s.begin() + std::ptrdiff_t(n));
}

// ---------------------------------------------------------------- probe

TEST_F(KdcTest, probe_finds_the_kodak_directory_anywhere_in_ifd0_and_refuses_the_rest)
{
    const Samples s = frameSamples(16, 8, 1);
    const QByteArray kdc = buildKdc(plainFile(s, 16, 8));
    const QByteArray kdcBig = [&] {
        KdcLayout l = plainFile(s, 16, 8);
        l.big = true;
        return buildKdc(l);
    }();
    // The tag as the first of IFD0's entries.
    TiffBytes first(false);
    // The private directory is written before IFD0, because IFD0 needs its offset as the value of
    // tag 0xFE00.
    const std::uint32_t kodak = first.dir({first.shorts(0xFA00, {1})});
    first.setFirst(first.dir({first.longs(0xFE00, {kodak}), first.shorts(0x0112, {1})}));
    TiffBytes plain(false);
    plain.setFirst(plain.dir({plain.shorts(0x0100, {8}), plain.shorts(0x0101, {8})}));
    TiffBytes empty(false);
    empty.setFirst(empty.dir({}));
    // The tag exists only in a second directory.
    TiffBytes second(false);
    // IFD1 is written first and IFD0 links to it as the next directory. The probe must not follow
    // that link: the tag counts only in IFD0.
    const std::uint32_t next = second.dir({second.longs(0xFE00, {8})});
    second.setFirst(second.dir({second.shorts(0x0100, {8})}, next));
    QByteArray wrongVersion = kdc;
    // Byte 2 is the low byte of the TIFF version in a little-endian file, where 42 is expected.
    wrongVersion[2] = 43;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool accepted;
    };
    // The cut takes 30 bytes off the end of IFD0: the link of 4 bytes, two entries of 12 bytes and
    // 2 bytes of a third. The entry count still promises them all, so the probe has to notice that
    // the data ends early.
    const std::vector<Case> cases = {
        {"little-endian file, tag last", kdc, true},
        {"big-endian file", kdcBig, true},
        {"tag first", first.data, true},
        {"plain TIFF", plain.data, false},
        {"empty IFD0", empty.data, false},
        {"tag only in IFD1", second.data, false},
        {"IFD0 cut inside its entries", kdc.left(kdc.size() - 30), false},
        {"version 43", wrongVersion, false},
        {"nothing", QByteArray(), false},
    };
    for (const Case& c : cases) {
        Device d(c.bytes);
        FF::FileFormatKdc format;
        EXPECT_EQ(format.CanLoadFile(&d.buffer), c.accepted) << c.name;
        // The probe reports through lastError too: empty after a match, and one fixed message for
        // every kind of refusal in the list.
        EXPECT_EQ(format.lastError, c.accepted ? QString() : QStringLiteral("Bad File Format")) << c.name;
    }
    FF::FileFormatKdc format;
    // A null device is turned down before lastError is touched, so a message left by an earlier
    // call survives.
    format.lastError = QStringLiteral("earlier");
    EXPECT_FALSE(format.CanLoadFile(nullptr));
    EXPECT_EQ(format.lastError, QStringLiteral("earlier"));
}

// ---------------------------------------------------------------- metadata step

TEST_F(KdcTest, metadata_step_gives_the_stated_worked_values)
{
    const Samples s = frameSamples(16, 8, 2);
    Read r = readMeta(buildKdc(plainFile(s, 16, 8)));
    ASSERT_TRUE(r.ok);
    // Each gain is the level divided by the green level: 512 / 256 = 2, 256 / 256 = 1 and 384 /
    // 256 = 1.5. The fourth has no level of its own and is 1.
    EXPECT_FLOAT_EQ(r.reader->WhiteBalance[0], 2.0f);
    EXPECT_FLOAT_EQ(r.reader->WhiteBalance[1], 1.0f);
    EXPECT_FLOAT_EQ(r.reader->WhiteBalance[2], 1.5f);
    EXPECT_FLOAT_EQ(r.reader->WhiteBalance[3], 1.0f);
    ASSERT_EQ(r.reader->AsShotNeutral.size(), 3u);
    // The neutral values are the reciprocals of the gains: 1 / 2 = 0.5, 1 / 1 = 1 and 1 / 1.5 =
    // 0.6667.
    EXPECT_NEAR(r.reader->AsShotNeutral[0], 0.5, 1e-9);
    EXPECT_NEAR(r.reader->AsShotNeutral[1], 1.0, 1e-9);
    EXPECT_NEAR(r.reader->AsShotNeutral[2], 0.6667, 1e-4);
    EXPECT_EQ(r.reader->RawWidth, 16u);
    EXPECT_EQ(r.reader->RawHeight, 8u);
    EXPECT_EQ(r.reader->OutputWidth, 16u);
    // The highest 12-bit value, 2^12 - 1.
    EXPECT_EQ(r.reader->WhiteLevel, 4095);
    EXPECT_EQ(r.reader->BlackLevel, std::vector<unsigned short>(3, 0));
    // The two resolutions differ, so a reader that mixed them up would be caught.
    EXPECT_DOUBLE_EQ(r.reader->XResolution, 300.0);
    EXPECT_DOUBLE_EQ(r.reader->YResolution, 150.0);
    EXPECT_NEAR(r.reader->ExposureTime, 0.008f, 1e-7);
    EXPECT_EQ(r.reader->ISO, 200u);
    // No RowsPerStrip: one strip of the whole height.
    EXPECT_EQ(r.reader->RowsPerStrip, 8u);
    EXPECT_EQ(r.reader->Make, QStringLiteral("EASTMAN KODAK COMPANY"));

    // Two levels only: the missing third reads as 0 and the gains stay 1.
    KdcLayout two = plainFile(s, 16, 8);
    two.wbLevels = {512, 256};
    Read r2 = readMeta(buildKdc(two));
    ASSERT_TRUE(r2.ok);
    // Red is 1 as well, although its own level and the green one are present and would give 2.
    EXPECT_FLOAT_EQ(r2.reader->WhiteBalance[0], 1.0f);
    EXPECT_FLOAT_EQ(r2.reader->WhiteBalance[2], 1.0f);

    // The sensor size of the private directory gives way to the SubIFD's.
    KdcLayout sensor = plainFile(s, 16, 8);
    sensor.sensorWidth = 4000;
    sensor.sensorHeight = 3000;
    Read r3 = readMeta(buildKdc(sensor));
    ASSERT_TRUE(r3.ok);
    EXPECT_EQ(r3.reader->RawWidth, 16u);
    // With its own width and height set to 0 the SubIFD offers no size, and the 4000 x 3000 of the
    // private directory is used.
    sensor.subs[0].width = 0;
    sensor.subs[0].height = 0;
    Read r4 = readMeta(buildKdc(sensor));
    ASSERT_TRUE(r4.ok);
    EXPECT_EQ(r4.reader->RawWidth, 4000u);
    EXPECT_EQ(r4.reader->RawHeight, 3000u);
}

TEST_F(KdcTest, raw_directory_is_the_first_full_resolution_subifd)
{
    const Samples s = frameSamples(16, 8, 3);
    // Every candidate frame has a width of its own (8, 6, 10, 16 and 12), so RawWidth alone tells
    // which directory was chosen.
    SubImage reduced = fullImage(frameSamples(8, 4, 4), 8, 4, 0);
    reduced.newSubfileType = 1;
    SubImage mask = fullImage(frameSamples(6, 2, 4), 6, 2, 0);
    mask.newSubfileType = 4;
    SubImage untyped = fullImage(frameSamples(10, 2, 4), 10, 2, 0);
    // An untyped directory is passed over even when it is the only one: the reader does not assume
    // full resolution.
    untyped.newSubfileType = -1;
    SubImage later = fullImage(frameSamples(12, 2, 4), 12, 2, 0);
    struct Case {
        const char* name;
        std::vector<SubImage> subs;
        bool ok;
        unsigned width;
    };
    const std::vector<Case> cases = {
        {"reduced then full", {reduced, fullImage(s, 16, 8, 0)}, true, 16},
        {"mask, untyped, full, full", {mask, untyped, fullImage(s, 16, 8, 0), later}, true, 16},
        {"only reduced", {reduced}, false, 0},
        {"only untyped", {untyped}, false, 0},
        {"none", {}, false, 0},
    };
    for (const Case& c : cases) {
        KdcLayout layout = plainFile(s, 16, 8);
        layout.subs = c.subs;
        Read r = readMeta(buildKdc(layout));
        EXPECT_EQ(r.ok, c.ok) << c.name;
        // A failed read has no chosen directory, so the width is looked at only after success.
        if (c.ok)
            EXPECT_EQ(r.reader->RawWidth, c.width) << c.name;
    }
}

TEST_F(KdcTest, cfa_pattern_is_widened_by_whole_copies)
{
    const Samples s = frameSamples(16, 8, 5);
    QByteArray sixteen;
    // These codes are all 0, 1 or 2, which the mapping leaves alone, so the input itself serves as
    // the expected pattern. The same goes for the twenty below, which are kept at full length and
    // not cut to 16.
    for (int i = 0; i < 16; ++i)
        sixteen.append(char(i % 3));
    QByteArray twenty;
    for (int i = 0; i < 20; ++i)
        twenty.append(char((i + 1) % 3));
    // The last code is 5, whose low two bits give 1. Two copies fill 12 of the 16 cells: 2 1 0 1 2
    // 1, the same again, then four zeros.
    const QByteArray six("\x02\x01\x00\x01\x02\x05", 6);
    struct Case {
        const char* name;
        QByteArray codes;
        QByteArray expected;
    };
    // Works out the expected pattern independently of the reader. The total must be at least the
    // number of codes, or there is no whole copy and only zeros come back.
    auto mapped = [](const QByteArray& codes, int total) {
        // Codes by their low two bits, 3 meaning green; cells after the last whole copy 0.
        QByteArray out(total, '\0');
        // Whole-number division drops the part copy: 16 / 6 = 2, while 16 / 4 = 4 fills every
        // cell.
        const int copies = total / codes.size();
        for (int k = 0; k < copies; ++k)
            for (int i = 0; i < codes.size(); ++i) {
                const int c = codes[i] & 3;
                out[k * codes.size() + i] = char(c == 3 ? 1 : c);
            }
        return out;
    };
    const std::vector<Case> cases = {
        {"2 x 2", QByteArray("\x01\x00\x02\x01", 4), mapped(QByteArray("\x01\x00\x02\x01", 4), 16)},
        {"16 cells", sixteen, sixteen},
        {"20 cells", twenty, twenty},
        {"6 cells: two copies, then zeros", six, mapped(six, 16)},
    };
    for (const Case& c : cases) {
        KdcLayout layout = plainFile(s, 16, 8);
        layout.subs[0].cfa = c.codes;
        Read r = readMeta(buildKdc(layout));
        ASSERT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.reader->CFAPattern, c.expected) << c.name;
    }
    // Without a pattern the frame cannot be coloured: refused before anything is read.
    KdcLayout none = plainFile(s, 16, 8);
    none.subs[0].cfa.clear();
    Read r = readMeta(buildKdc(none));
    // The metadata step itself accepts the missing pattern; only ReadImage refuses it.
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.reader->CFAPattern.isEmpty());
    r.reader->SetCodec();
    DS::PixelPlane plane;
    EXPECT_EQ(RawTest::formatErrorOf([&] { r.reader->ReadImage(plane, nullptr); }), "Damaged file!");
}

// ---------------------------------------------------------------- mosaic

TEST_F(KdcTest, mosaic_of_every_strip_layout_equals_the_generated_samples)
{
    const unsigned w = 24, h = 20;
    const Samples s = frameSamples(w, h, 6);
    // The 2 x 2 cell repeated four times, giving the eight rows of two that mosaicOf and the
    // channel check below index.
    const QByteArray pattern = [] {
        QByteArray p;
        for (int k = 0; k < 4; ++k)
            p += QByteArray("\x00\x01\x01\x02", 4);
        return p;
    }();
    struct Case {
        const char* name;
        KdcLayout layout;
    };
    std::vector<Case> cases;
    cases.push_back({"one strip, no RowsPerStrip", plainFile(s, w, h)});
    // Twenty rows split as 6 + 6 + 6 + 2, so the last strip holds fewer rows than RowsPerStrip
    // says. Strips of 7 give 7 + 7 + 6.
    cases.push_back({"strips of 6 rows, the last short", plainFile(s, w, h, 6)});
    KdcLayout big = plainFile(s, w, h, 7);
    big.big = true;
    cases.push_back({"big-endian file, strips of 7", big});
    // Listed strips first, then the ImageOffset data.
    KdcLayout offset = plainFile(s, w, h, 10);
    // Ten rows per strip make two strips. The second is taken off the list and its bytes are
    // stored as the ImageOffset data instead, so the full frame appears only if the reader uses
    // both sources in this order.
    offset.subs[0].strips.pop_back();
    offset.subs[0].imageOffsetValues = 18;
    offset.subs[0].imageOffsetData = fullImage(s, w, h, 10).strips.back();
    cases.push_back({"one strip listed, the second at ImageOffset", offset});
    for (const Case& c : cases) {
        Read r = readMeta(buildKdc(c.layout));
        ASSERT_TRUE(r.ok) << c.name;
        // SetCodec comes between the metadata step and ReadImage in each of these reads.
        r.reader->SetCodec();
        DS::PixelPlane plane;
        r.reader->ReadImage(plane, nullptr);
        ASSERT_EQ(plane.width(), int(w)) << c.name;
        ASSERT_EQ(plane.height(), int(h)) << c.name;
        EXPECT_EQ(plane.colorChannelType(), DS::CT_UInt16) << c.name;
        EXPECT_EQ(mosaicOf(plane, pattern), asUnsigned(s, s.size())) << c.name;
        // Every sample counted once in its colour's histogram.
        std::size_t counted = 0;
        // The histograms are kept per colour, and a sample belongs to one colour only, so the
        // counts of all of them together must be 24 * 20 = 480. Skipped or twice-counted rows
        // change the sum.
        for (const auto& hist : r.reader->Histograms)
            for (unsigned n : hist)
                counted += n;
        EXPECT_EQ(counted, s.size()) << c.name;
    }
    // The undeveloped load: each sample over the 12-bit white level in its channel.
    Device d(buildKdc(plainFile(s, w, h, 6)));
    DS::PixelPlane raw;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    FF::FileFormatKdc format;
    // This goes through the format class instead of the bare reader, which adds the scaling to
    // floats.
    ASSERT_TRUE(format.LoadRawData(&d.buffer, raw, profile, meta, nullptr)) << format.lastError.toStdString();
    const std::vector<float> rgb = RawTest::readFloats(raw, RawTest::rgbIds());
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            // The pattern value is the channel index: x = 1, y = 1 reads cell 3, which holds 2, so
            // the sample is expected in blue. A sample of 4095 becomes 1.0. The other two channels
            // of the pixel are not compared.
            const int c = pattern[int((y & 7) * 2 + (x & 1))];
            ASSERT_FLOAT_EQ(rgb[i * 3 + std::size_t(c)], float(s[i]) / 4095.0f) << x << "," << y;
        }
}

TEST_F(KdcTest, a_cut_or_missing_strip_keeps_the_rows_read)
{
    const unsigned w = 16, h = 12;
    const Samples s = frameSamples(w, h, 7);
    const QByteArray pattern = QByteArray("\x00\x01\x01\x02", 4).repeated(4);
    // Strips of 4 rows, the third not listed: the read ends after 8 rows.
    KdcLayout missing = plainFile(s, w, h, 4);
    // Only two of the three offsets remain, although the height still asks for 12 rows.
    missing.subs[0].strips.pop_back();
    Read r = readMeta(buildKdc(missing));
    ASSERT_TRUE(r.ok);
    r.reader->SetCodec();
    DS::PixelPlane plane;
    r.reader->ReadImage(plane, nullptr);
    // 16 * 8 = 128 samples come from the file. The vector is then filled up to 192 with zeros, the
    // value rows that were not read must have.
    std::vector<unsigned> expected = asUnsigned(s, std::size_t(w) * 8);
    expected.resize(std::size_t(w) * h, 0);
    EXPECT_EQ(mosaicOf(plane, pattern), expected);

    // One strip cut inside row 9 at the file's end: rows 0 to 8 stay.
    const QByteArray whole = buildKdc(plainFile(s, w, h));
    // The single strip is the first block after the 8-byte header.
    const int cutAt = 8 + int(w) * 3 / 2 * 9 + 5;
    QByteArray shortened = whole;
    // A packed row takes 16 * 3 / 2 = 24 bytes, so the file ends at 8 + 9 * 24 + 5 = 229. Five
    // bytes of row 9 are still there, enough for three samples, but the row counts as unread.
    shortened.truncate(cutAt);
    // The directories went with the cut: the reader gets the state they gave.
    Device d(shortened);
    FF::KdcFileStruct reader(&d.buffer);
    // These fields stand in for the metadata step and have to agree with each other: one strip of
    // the full height, starting at offset 8, right behind the TIFF header.
    reader.RawWidth = w;
    reader.RawHeight = h;
    reader.OutputWidth = w;
    reader.OutputHeight = h;
    reader.RowsPerStrip = h;
    reader.RowsInStrip = h;
    reader.StripOffsets = {8};
    reader.CFAPattern = pattern;
    reader.BlackLevel = {0, 0, 0};
    reader.SetCodec();
    DS::PixelPlane part;
    // This text is what formatErrorOf gives when nothing is thrown: running out of data inside a
    // strip ends the read quietly.
    ASSERT_EQ(RawTest::formatErrorOf([&] { reader.ReadImage(part, nullptr); }), "no format error");
    // Rows 0 to 8 are 144 samples; row 9 and those after it are expected as zeros.
    std::vector<unsigned> nine = asUnsigned(s, std::size_t(w) * 9);
    nine.resize(std::size_t(w) * h, 0);
    EXPECT_EQ(mosaicOf(part, pattern), nine);
}

// ---------------------------------------------------------------- maker note and names

TEST_F(KdcTest, maker_note_in_its_own_byte_order_names_the_camera_information)
{
    const Samples s = frameSamples(16, 8, 8);
    // The file itself is little-endian, so 'M' makes the reader switch its byte order for the note
    // and 'I' does not.
    for (char order : {'M', 'I'}) {
        KdcLayout layout = plainFile(s, 16, 8);
        layout.makerOrder = order;
        // 300 is 0x012C and needs both bytes, so reading it in the wrong order would give 0x2C01 =
        // 11265.
        layout.maker = {{0x0001, 7}, {0x0002, 300}};
        layout.cameraInfo = {{0xF900, 4000}, {0xFA00, 3}, {0xFF05, 2}, {0x1234, 9}};
        Read r = readMeta(buildKdc(layout));
        ASSERT_TRUE(r.ok) << order;
        const FF::PContainerNode maker = r.root.FindContainer("/TMP/MakerNote");
        // A tag without a known name is listed by its id in decimal, which is why 0x1234 appears
        // as 4660 further down.
        EXPECT_EQ(maker.GetDataNode(QByteArrayLiteral("Unknown (1)")).GetUIntValue(0), 7u) << order;
        EXPECT_EQ(maker.GetDataNode(QByteArrayLiteral("Unknown (2)")).GetUIntValue(0), 300u) << order;
        // The camera information is a container of its own and must not appear as a plain value as
        // well.
        EXPECT_TRUE(maker.GetDataNode(QByteArrayLiteral("CameraInfo")).IsEmpty()) << order;
        const FF::PContainerNode info = maker.GetSubContainer(QByteArrayLiteral("CameraInfo"));
        EXPECT_EQ(info.GetDataNode(QByteArrayLiteral("SensorWidth")).GetUIntValue(0), 4000u) << order;
        EXPECT_EQ(info.GetDataNode(QByteArrayLiteral("KodakInfoType")).GetUIntValue(0), 3u) << order;
        EXPECT_EQ(info.GetDataNode(QByteArrayLiteral("WhiteBalance")).GetUIntValue(0), 2u) << order;
        EXPECT_EQ(info.GetDataNode(QByteArrayLiteral("Unknown (4660)")).GetUIntValue(0), 9u) << order;
        // The little-endian stream is little-endian again after a big-endian note: the EXIF
        // values read after it and the frame read correctly.
        EXPECT_EQ(r.reader->ISO, 200u) << order;
        r.reader->SetCodec();
        DS::PixelPlane plane;
        r.reader->ReadImage(plane, nullptr);
        EXPECT_EQ(mosaicOf(plane, QByteArray("\x00\x01\x01\x02", 4).repeated(4)), asUnsigned(s, s.size())) << order;
    }
    // The private directory's names.
    Read r = readMeta(buildKdc(plainFile(s, 16, 8)));
    const FF::PContainerNode kodak = r.root.FindContainer("/TMP/IFD0/KodakKDCPrivateIFD");
    EXPECT_EQ(kodak.GetDataNode(QByteArrayLiteral("SerialNumber")).GetStringValue(0), QStringLiteral("KCK12345"));
    // Index 2 is the blue level that plainFile sets.
    EXPECT_EQ(kodak.GetDataNode(QByteArrayLiteral("WB_RGBLevels")).GetUIntValue(2), 384u);
}

TEST_F(KdcTest, private_directory_values_equal_exiftool)
{
    const Samples s = frameSamples(16, 8, 9);
    for (bool big : {false, true}) {
        KdcLayout layout = plainFile(s, 16, 8);
        layout.big = big;
        layout.sensorWidth = 3000;
        layout.sensorHeight = 2000;
        // The level triples all differ from one another, so a value filed under a neighbour's name
        // would not match.
        layout.kodakShorts = {{0xFA0D, {2}},           {0xFA25, {300, 256, 410}}, {0xFA27, {200, 256, 600}},
                              {0xFA28, {280, 256, 500}}, {0xFA29, {350, 256, 380}}, {0xFA2A, {390, 256, 330}},
                              {0xF902, {2}},           {0xFD08, {2, 2}}};
        const QByteArray file = buildKdc(layout);
        // -G1 puts the group in front of each key, which the loop below filters by. -u makes
        // exiftool list the tags it has no name for too.
        const QJsonObject tool = exiftoolJson(file, {QStringLiteral("-G1"), QStringLiteral("-u")});
        if (tool.isEmpty())
            GTEST_SKIP() << "exiftool gave no answer";
        Read r = readMeta(file);
        ASSERT_TRUE(r.ok);
        const FF::PContainerNode kodak = r.root.FindContainer("/TMP/IFD0/KodakKDCPrivateIFD");
        int compared = 0;
        for (auto it = tool.begin(); it != tool.end(); ++it) {
            if (!it.key().startsWith(QLatin1String("KDC_IFD:")))
                continue;
            // Everything after the first colon, so the group is removed and the tag name stays
            // whole.
            const QString name = it.key().section(QLatin1Char(':'), 1);
            // exiftool names the tags it knows; the rest by their id.
            FF::PDataNode node;
            // The prefix is 16 characters long, and the rest is the tag id in hexadecimal: the
            // digits fa0d would give 64013. The node is then found by its Id attribute, as the two
            // programs need not share a name for it.
            if (name.startsWith(QLatin1String("Kodak_KDC_IFD_0x")))
                node = kodak.GetDataNode(QByteArrayLiteral("Id"), QVariant(int(name.mid(16).toUInt(nullptr, 16))));
            else
                node = kodak.GetDataNode(name.toLatin1());
            // Has to stop the test here, since the loop below goes through the values of this
            // node.
            ASSERT_FALSE(node.IsEmpty()) << name.toStdString();
            QStringList ours;
            for (int i = 0; i < node->values.size(); ++i)
                ours << node.GetStringValue(i);
            // A single number arrives as a JSON number, while a list such as "300 256 410" arrives
            // as a string. Both become text, to match our values joined by blanks.
            const QString theirs =
                it.value().isDouble() ? QString::number(it.value().toDouble()) : it.value().toString();
            EXPECT_EQ(ours.join(QLatin1Char(' ')), theirs) << name.toStdString() << " big " << big;
            ++compared;
        }
        // Without this lower bound the test would pass with nothing compared, for example if the
        // group had another name. The tool's whole answer is printed on failure.
        EXPECT_GE(compared, 12) << QJsonDocument(tool).toJson().toStdString();
        // The names exiftool does not know are this reader's own.
        EXPECT_EQ(kodak.GetDataNode(QByteArrayLiteral("SensorWidth")).GetUIntValue(0), 3000u);
        EXPECT_EQ(kodak.GetDataNode(QByteArrayLiteral("BayerPattern")).GetUIntValue(0), 2u);
        EXPECT_EQ(kodak.GetDataNode(QByteArrayLiteral("CFARepeatPatternDIM")).GetUIntValue(1), 2u);
    }
}

// ---------------------------------------------------------------- previews and tables

TEST_F(KdcTest, preview_is_reduced_by_the_largest_divisor_that_reaches_the_size)
{
    // The stated worked example: 1600 x 1200 at 160, 400, 1600 and 2000.
    struct Case {
        unsigned size;
        // The longer side decides: at 160 the divisor 8 gives 200 x 150, and it is accepted
        // although 150 is below 160. At 400 a divisor of 8 would leave 200, so 4 is used. 0 means
        // that even the full preview is too small, as with 2000.
        unsigned divisor;
    };
    for (const Case& c : std::vector<Case>{{160, 8}, {400, 4}, {1600, 1}, {2000, 0}})
        EXPECT_EQ(FF::KdcFileStruct::PreviewDivisor(1600, 1200, c.size), c.divisor) << c.size;

    const Samples s = frameSamples(16, 8, 10);
    KdcLayout layout = plainFile(s, 16, 8);
    QTemporaryDir dir;
    const QByteArray plainJpeg = JpegTest::cjpeg(JpegTest::photo(1600, 1200, 3, 5));
    // The edit gives the JPEG a metadata block of its own, which the size listing below depends
    // on.
    layout.preview = JpegTest::exiftoolEdit(dir, plainJpeg, {QStringLiteral("-Make=Kodak")});
    const QByteArray file = buildKdc(layout);
    Read r = readMeta(file);
    ASSERT_TRUE(r.ok);
    struct Decoded {
        unsigned size;
        int w, h;
    };
    // The width is 1600 divided by 8, 4 and 1. The result may be larger than the size asked for:
    // 160 gives 200 x 150, not a picture scaled to fit.
    for (const Decoded& c : std::vector<Decoded>{{160, 200, 150}, {400, 400, 300}, {1600, 1600, 1200}}) {
        DS::PixelPlane plane;
        ASSERT_TRUE(r.reader->LoadThumbnail(r.root, plane, c.size, nullptr)) << c.size;
        EXPECT_EQ(plane.width(), c.w) << c.size;
        EXPECT_EQ(plane.height(), c.h) << c.size;
    }
    DS::PixelPlane none;
    // A preview that is too small is refused, not enlarged.
    EXPECT_FALSE(r.reader->LoadThumbnail(r.root, none, 2000, nullptr));
    // The reduced preview is libjpeg's own reduction of the JPEG.
    DS::PixelPlane eighth;
    ASSERT_TRUE(r.reader->LoadThumbnail(r.root, eighth, 160, nullptr));
    const JpegTest::Image expected = JpegTest::djpeg(layout.preview, 8);
    // Compared by signal-to-noise ratio and not byte by byte, which leaves room for small rounding
    // differences between the two decoders.
    EXPECT_GT(JpegTest::psnr(JpegTest::imageOf(eighth, DS::CS_RGB), expected), 45.0);

    Device d(file);
    const auto sizes = FF::FileFormatKdc().GetThumbnailSizes(&d.buffer);
    // One entry with the preview's full size; the reduced sizes that LoadThumbnail can produce are
    // not listed.
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes.front().width, 1600);
    EXPECT_EQ(sizes.front().height, 1200);
    // A preview without metadata of its own lists no size, as a plain JPEG reads no metadata.
    layout.preview = plainJpeg;
    Device noExif(buildKdc(layout));
    EXPECT_TRUE(FF::FileFormatKdc().GetThumbnailSizes(&noExif.buffer).empty());
    // Without a preview: no size, and no thumbnail.
    Device bare(buildKdc(plainFile(s, 16, 8)));
    EXPECT_TRUE(FF::FileFormatKdc().GetThumbnailSizes(&bare.buffer).empty());
    Device bare2(buildKdc(plainFile(s, 16, 8)));
    QImage image;
    EXPECT_FALSE(FF::FileFormatKdc().LoadThumbnail(&bare2.buffer, image, 160, nullptr));
}

TEST_F(KdcTest, matrices_follow_the_model_key)
{
    const Samples s = frameSamples(16, 8, 11);
    KdcLayout layout = plainFile(s, 16, 8);
    layout.model = "  KODAK P712 ZOOM DIGITAL CAMERA ";
    Read r = readMeta(buildKdc(layout));
    ASSERT_TRUE(r.ok);
    // The key is the CRC-32 of the model text exactly as stored, with the blanks at both ends.
    // Trimming the text first would give another key.
    EXPECT_EQ(r.reader->ModelKey, pythonCrc32(layout.model));
    r.reader->SetMatrix();
    // This model's key has no matrices of its own, so both matrices get these values. They are
    // written row by row.
    const double fallback[9] = {1.9627, -0.6108, -0.3414, -0.9788, 1.9161, 0.0335, 0.0287, -0.1407, 1.3492};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // The accessor takes the column first and then the row: (1, 0) is the second value of
            // the first row, -0.6108.
            EXPECT_DOUBLE_EQ(r.reader->ColorMatrix1(col, row), fallback[row * 3 + col]);
            EXPECT_DOUBLE_EQ(r.reader->ColorMatrix2(col, row), fallback[row * 3 + col]);
        }
    struct Keyed {
        unsigned key;
        double m1[9];
        double m2[9];
    };
    const Keyed keyed[] = {
        {0x5CA237A7u,
         {1.5463, -0.7578, 0.0196, -0.5835, 1.3172, 0.2976, -0.0626, 0.1273, 0.8044},
         {1.2805, -0.4662, -0.1376, -0.748, 1.5267, 0.236, -0.1626, 0.2194, 0.7904}},
        {0xA9FD761Fu,
         {1.2413, -0.527, -0.0613, -0.1204, 0.9387, 0.215, 0.027, 0.0824, 0.4992},
         {1.1749, -0.4048, -0.1309, -0.1867, 1.0572, 0.1489, -0.0138, 0.1449, 0.4522}},
    };
    for (const Keyed& k : keyed) {
        // The key is set directly, with no model name behind it, and the reader still holds the
        // matrices of the call before. SetMatrix therefore has to choose by the key alone and
        // replace both.
        r.reader->ModelKey = k.key;
        r.reader->SetMatrix();
        for (int i = 0; i < 9; ++i) {
            // The same row-by-row order with a single index: i = 5 is column 2 of row 1, which is
            // 0.2976 for the first key.
            EXPECT_DOUBLE_EQ(r.reader->ColorMatrix1(i % 3, i / 3), k.m1[i]) << std::hex << k.key;
            EXPECT_DOUBLE_EQ(r.reader->ColorMatrix2(i % 3, i / 3), k.m2[i]) << std::hex << k.key;
        }
    }
}

// ---------------------------------------------------------------- the load sequence

TEST_F(KdcTest, registry_builds_the_kodak_format_with_its_identity)
{
    RawLoadTest::expectRegisteredIdentity<FF::FileFormatKdc>(FF::eFileKdc, "kdc", "Kodak raw format(*.kdc)", 11, 0);
}

TEST_F(KdcTest, orientation_turns_the_metadata_and_developed_sizes_but_not_the_undeveloped)
{
    const unsigned w = 32, h = 16;
    // Orientation 6 is a quarter turn, so a frame of 32 x 16 is 16 x 32 once turned. The unequal
    // sides make the swap visible.
    const QByteArray file = buildKdc(plainFile(frameSamples(w, h, 12), w, h, 0, 6));
    RawLoadTest::expectOrientationSixAcrossLoads<FF::FileFormatKdc>(file, w, h, "KDC", int(QMetaType::UInt), 12);
}

TEST_F(KdcTest, raw_data_is_kept_only_with_the_capability_and_metadata)
{
    const QByteArray file = buildKdc(plainFile(frameSamples(32, 16, 13), 32, 16));
    RawLoadTest::expectRawDataKeptOnlyWithCapability<FF::FileFormatKdc>(file);
}

TEST_F(KdcTest, cancelling_reports_one_critical_line_and_the_cancel_message)
{
    // Each of these shared checks gets a complete, undamaged file, so the cancel is the only cause
    // of the failed load.
    const QByteArray file = buildKdc(plainFile(frameSamples(32, 64, 14), 32, 64));
    RawLoadTest::expectCancelReportsOnce<FF::FileFormatKdc>(file, "FileFormatKdc");
}

TEST_F(KdcTest, developed_planes_are_the_same_on_one_and_many_threads)
{
    // Forty rows in strips of 9 give four full strips and a last one of 4 rows.
    const QByteArray file = buildKdc(plainFile(frameSamples(136, 40, 15), 136, 40, 9));
    // Each call loads the file anew with the given number of threads, so the two results share
    // nothing but the bytes of the file.
    auto load = [&](int threads) { return RawLoadTest::developedWith<FF::FileFormatKdc>(file, threads); };
    const auto one = load(1);
    // Two failed loads could both be empty and would then compare as equal.
    EXPECT_FALSE(one.empty());
    EXPECT_EQ(one, load(16));
}

} // namespace
