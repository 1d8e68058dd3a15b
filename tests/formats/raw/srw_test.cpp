// Samsung SRW: the probe, the metadata step, the maker note, the frame of each codec (rows one
// after the other and in pairs), previews, the colour and lens tables and the shared load
// sequence, on files built by hand from the published layout; exiftool, Python's zlib and the
// format's stated values as oracles.

#include "../FormatsTestSupport.h"
#include "../JpegTestSupport.h"
#include "DevelopmentTestSupport.h"
#include "PefFixtures.h"
#include "RawLoadTestSupport.h"
#include "RawMakerEncoders.h"
#include "SrwFixtures.h"

#include "document/MetaDataSection.h"
#include "formats/FormatCatalogue.h"
#include "formats/raw/FileFormatPef.h"
#include "formats/raw/FileFormatSrw.h"
#include "formats/raw/SrwFileStruct.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace SrwTest;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;
using RawTest::Samples;
using RawTest::frameSamples;
using RawLoadTest::Device;
using RawLoadTest::metaValue;
using RawLoadTest::mosaicOf;
using RawLoadTest::numbers;
using RawLoadTest::pythonCrc32;
using RawLoadTest::window;
using Read = RawLoadTest::MetaRead<FF::SrwFileStruct>;
const auto readMeta = &RawLoadTest::ReadMeta<FF::SrwFileStruct>;

class SrwTest : public FormatsTest::FormatsTestBase { };

// A plain 16-bit file of w x h samples in one strip.
SrwLayout plain(unsigned w, unsigned h, const Samples& s, bool big = false)
{
    SrwLayout layout;
    layout.big = big;
    layout.width = w;
    layout.height = h;
    layout.strips = {littleWords(s)};
    return layout;
}

QByteArray jpegOf(int w, int h)
{
    return JpegTest::cjpeg(JpegTest::photo(w, h, 3, unsigned(w)));
}

// A load's outcome through the format.
struct Loaded {
    bool ok = false;
    QString error;
    DS::PixelPlane plane;
    FF::MetaDataRef meta{new Tavno::Document::MetaData};
};

Loaded loadPlane(const QByteArray& file, DS::ProgressData* progress = nullptr, QImage* preview = nullptr)
{
    Loaded r;
    Device d(file);
    FF::FileFormatSRW format;
    FF::ProfileRef profile;
    r.ok = format.LoadPlane(&d.buffer, r.plane, profile, r.meta, preview, progress);
    r.error = format.lastError;
    return r;
}

// ---------------------------------------------------------------- probes

TEST_F(SrwTest, probe_takes_samsung_files_with_a_maker_note_and_refuses_the_rest)
{
    const Samples s = frameSamples(16, 8, 100, 50, 1);
    auto with = [&](auto change) {
        SrwLayout layout = plain(16, 8, s);
        change(layout);
        return buildSrw(layout);
    };
    const QByteArray srw = buildSrw(plain(16, 8, s));
    QByteArray cutDirectory = srw;
    cutDirectory.truncate(int(srw.size()) - 20); // IFD0 is the last structure
    TagsTest::TiffBytes emptyIfd(false);
    emptyIfd.setFirst(emptyIfd.dir({}));
    TagsTest::TiffBytes tiff(false);
    tiff.setFirst(tiff.dir({tiff.longs(0x0100, {16}), tiff.ascii(0x010F, "SAMSUNG")}));
    PefTest::PefLayout pef;
    pef.width = 16;
    pef.height = 8;
    pef.strips = {PefTest::words16(s, false)};

    struct Case {
        const char* name;
        QByteArray bytes;
        bool srw;
        bool pef;
    };
    const Case cases[] = {
        {"SRW II", srw, true, false},
        {"SRW MM", buildSrw(plain(16, 8, s, true)), true, false},
        {"Make SAMSUNG Techwin", with([](SrwLayout& l) { l.make = "SAMSUNG Techwin"; }), true, false},
        {"Make Samsung", with([](SrwLayout& l) { l.make = "Samsung"; }), false, false},
        {"Make SAMSUN", with([](SrwLayout& l) { l.make = "SAMSUN"; }), false, false},
        {"Make PENTAX", with([](SrwLayout& l) { l.make = "PENTAX"; }), false, true},
        {"no maker note", with([](SrwLayout& l) { l.makerNote = false; }), false, false},
        {"no EXIF", with([](SrwLayout& l) { l.exif = false; }), false, false},
        {"Pentax", PefTest::buildPef(pef), false, true},
        {"TIFF without EXIF", tiff.data, false, false},
        {"IIRO", QByteArray("IIRO\x08\x00\x00\x00\x00\x00", 10), false, false},
        {"three bytes", QByteArray("II*", 3), false, false},
        {"empty", QByteArray(), false, false},
        {"empty IFD0", emptyIfd.data, false, false},
        {"cut directory", cutDirectory, false, false},
    };
    for (const Case& c : cases)
        for (bool srwProbe : {true, false}) {
            Device d(c.bytes);
            QString error;
            const bool got = srwProbe ? FF::CanLoadSrw(&d.buffer, error) : FF::CanLoadPef(&d.buffer, error);
            EXPECT_EQ(got, srwProbe ? c.srw : c.pef) << c.name << (srwProbe ? " SRW" : " PEF");
            if (!got)
                EXPECT_EQ(error, QStringLiteral("Bad File Format")) << c.name;
        }
    QString error = QStringLiteral("earlier");
    EXPECT_FALSE(FF::CanLoadSrw(nullptr, error));
    EXPECT_EQ(error, QStringLiteral("earlier"));
}

// ---------------------------------------------------------------- metadata

TEST_F(SrwTest, borders_white_level_and_compression_follow_the_model_key)
{
    struct Case {
        QByteArray model;
        unsigned key; // the stated key of the model's table row (0: none)
        unsigned w, h, bits, compression;
        unsigned left, right, top, bottom;
        unsigned whiteLevel, wantCompression;
    };
    // The top border is the stated one plus two, rounded down to even.
    const Case cases[] = {
        {"NX TEST-1", 0, 5536, 3688, 12, 32769, 0, 0, 2, 0, 4095, 32769},
        {"EX1", 0xAAAC415Fu, 3712, 2800, 12, 32769, 0, 44, 12, 50, 4095, 32769},
        {"EX1", 0xAAAC415Fu, 3688, 2800, 12, 32769, 0, 8, 4, 20, 4095, 32769},
        {"NX200", 0xF12801D9u, 5600, 3720, 16, 32770, 46, 58, 4, 56, 4095, 32769},
        {"NX3000", 0xB399FA35u, 5600, 3720, 14, 32772, 92, 28, 38, 20, 16383, 32772},
        {"NX1000", 0x199032BEu, 5600, 3720, 12, 32770, 46, 58, 4, 24, 4095, 32771},
        {"EX2F", 0x9DEEB8CFu, 4000, 3000, 12, 32769, 0, 107, 6, 18, 4095, 32769},
    };
    for (const Case& c : cases) {
        SrwLayout layout = plain(c.w, c.h, {});
        layout.strips = {QByteArray(64, '\0')};
        layout.model = c.model;
        layout.bitsPerSample = c.bits;
        layout.compression = c.compression;
        Read r = readMeta(buildSrw(layout));
        ASSERT_TRUE(r.ok) << c.model.constData();
        FF::SrwFileStruct& f = *r.reader;
        EXPECT_EQ(f.ModelKey, pythonCrc32(c.model)) << c.model.constData();
        if (c.key)
            EXPECT_EQ(f.ModelKey, c.key) << c.model.constData();
        EXPECT_EQ(f.LeftBorder, c.left) << c.model.constData();
        EXPECT_EQ(f.RightBorder, c.right) << c.model.constData();
        EXPECT_EQ(f.TopBorder, c.top) << c.model.constData();
        EXPECT_EQ(f.BottomBorder, c.bottom) << c.model.constData();
        EXPECT_EQ(f.ActiveWidth, c.w - c.left - c.right) << c.model.constData();
        EXPECT_EQ(f.ActiveHeight, c.h - c.top - c.bottom) << c.model.constData();
        EXPECT_EQ(f.WhiteLevel, c.whiteLevel) << c.model.constData();
        EXPECT_EQ(f.Compression, c.wantCompression) << c.model.constData();
    }
}

TEST_F(SrwTest, metadata_step_reads_pattern_balance_lens_and_shot_values)
{
    const Samples s = frameSamples(64, 8, 100, 50, 2);
    const QByteArray rggb4 = QByteArray("\x00\x01\x01\x02", 4);
    const QByteArray grbg16 = QByteArray("\x01\x00\x02\x01\x01\x00\x02\x01\x01\x00\x02\x01\x01\x00\x02\x01", 16);
    const QByteArray rggb16 = rggb4 + rggb4 + rggb4 + rggb4;
    struct Case {
        const char* name;
        std::function<void(SrwLayout&)> change;
        QByteArray pattern;
        float wb0, wb2;
        std::list<float> lens;
    };
    const Case cases[] = {
        {"pattern tag, balance without black", [](SrwLayout& l) { l.wbUncorrected = {1024, 512, 512, 768}; }, rggb16, 2.0f,
         1.5f, {}},
        {"balance with zero black", [](SrwLayout& l) {
             l.wbUncorrected = {1024, 512, 512, 768};
             l.wbBlack = {0, 0, 0, 0};
         }, rggb16, 2.0f, 1.5f, {}},
        {"black taking red to zero", [](SrwLayout& l) {
             l.wbUncorrected = {1024, 512, 512, 768};
             l.wbBlack = {1024, 0, 0, 0};
         }, rggb16, 1.0f, 1.0f, {}},
        {"black over red", [](SrwLayout& l) {
             l.wbUncorrected = {1024, 512, 512, 768};
             l.wbBlack = {2048, 0, 0, 0};
         }, rggb16, 1.0f, 1.0f, {}},
        {"no pattern", [](SrwLayout& l) { l.cfa = QByteArray(); }, grbg16, 1.0f, 1.0f, {}},
        {"row table overrides the pattern", [&](SrwLayout& l) { setRowPairs(l, s, 64, 8, 2); }, grbg16, 1.0f, 1.0f, {}},
        {"lens 6", [](SrwLayout& l) { l.lensType = 6; }, rggb16, 1.0f, 1.0f, {18.0f, 200.0f, 3.5f, 6.3f}},
        {"lens 0", [](SrwLayout& l) { l.lensType = 0; }, rggb16, 1.0f, 1.0f, {}},
        {"lens 13", [](SrwLayout& l) { l.lensType = 13; }, rggb16, 1.0f, 1.0f, {}},
    };
    for (const Case& c : cases)
        for (bool big : {false, true}) {
            SrwLayout layout = plain(64, 8, s, big);
            c.change(layout);
            layout.big = big;
            Read r = readMeta(buildSrw(layout));
            ASSERT_TRUE(r.ok) << c.name;
            EXPECT_EQ(r.reader->CFAPattern, c.pattern) << c.name;
            EXPECT_EQ(r.reader->WhiteBalance[0], c.wb0) << c.name;
            EXPECT_EQ(r.reader->WhiteBalance[1], 1.0f) << c.name;
            EXPECT_EQ(r.reader->WhiteBalance[2], c.wb2) << c.name;
            EXPECT_EQ(r.reader->WhiteBalance[3], 1.0f) << c.name;
            ASSERT_EQ(r.reader->AsShotNeutral.size(), 3u);
            EXPECT_DOUBLE_EQ(r.reader->AsShotNeutral[0], 1.0 / c.wb0) << c.name;
            EXPECT_EQ(r.reader->LensInfo, c.lens) << c.name;
        }

    Read r = readMeta(buildSrw(plain(64, 8, s)));
    ASSERT_TRUE(r.ok);
    FF::SrwFileStruct& f = *r.reader;
    EXPECT_EQ(f.ColorCount, 3u);
    EXPECT_EQ(f.MosaicType, 5);
    EXPECT_EQ(f.BitsPerSample, 12u);
    EXPECT_EQ(f.RowsPerStrip, 8u); // no RowsPerStrip: one strip of the whole frame
    EXPECT_EQ(f.RowInStrip, f.RowsPerStrip);
    EXPECT_EQ(f.StripIndex, 0u);
    EXPECT_DOUBLE_EQ(f.XResolution, 350.0);
    EXPECT_DOUBLE_EQ(f.YResolution, 300.0);
    EXPECT_EQ(f.Temperature1, 2850.0);
    EXPECT_EQ(f.Temperature2, 6500.0);
    EXPECT_TRUE(f.BlackLevel.empty());
    EXPECT_EQ(f.ISO, 200u);
    EXPECT_FLOAT_EQ(f.ExposureTime, 1.0f / 250.0f);
    EXPECT_FLOAT_EQ(f.FocalLength, 30.0f);
    EXPECT_FLOAT_EQ(f.ApertureValue, 4.0f); // MaxApertureValue alone
    EXPECT_EQ(f.Make, QStringLiteral("SAMSUNG"));
    EXPECT_EQ(f.Model, QStringLiteral("NX TEST-1"));

    // Orientation 6 turns the reported size.
    SrwLayout turned = plain(64, 8, s);
    turned.orientation = 6;
    Device d(buildSrw(turned));
    FF::SrwFileStruct reader(&d.buffer);
    FF::ImageInfoStruct info;
    ASSERT_TRUE(reader.GetImageInfo(info));
    EXPECT_EQ(info.width, 6u);
    EXPECT_EQ(info.height, 64u);
    EXPECT_EQ(info.bitsPerSample, 12u);
}

TEST_F(SrwTest, maker_note_is_named_by_its_table_and_an_empty_one_adds_nothing)
{
    struct Name {
        unsigned id;
        const char* name;
    };
    for (const Name& n : {Name{0x0001, "MakerNoteVersion"}, Name{0x0043, "CameraTemperature"}, Name{0xA003, "LensType"},
                          Name{0xA010, "SensorAreas"}, Name{0xA01A, "FocalLengthIn35mmFormat"},
                          Name{0xA021, "WB_RGGBLevelsUncorrected"}, Name{0xA028, "WB_RGGBLevelsBlack"},
                          Name{0xA032, "ColorMatrixAdobeRGB"}, Name{0xA040, "ToneCurve1"}, Name{0xA043, "ToneCurve4"},
                          Name{0xA005, "Unknown (40965)"}, Name{0xA044, "Unknown (41028)"}})
        EXPECT_EQ(FF::SrwFileStruct::MakerTagName(n.id), QByteArray(n.name)) << n.id;

    SrwLayout layout = plain(64, 8, frameSamples(64, 8, 100, 50, 3));
    layout.unknownNoteTag = true;
    Read named = readMeta(buildSrw(layout));
    ASSERT_TRUE(named.ok);
    EXPECT_FALSE(named.root.FindContainer("/TMP/MakerNote").GetDataNode("Unknown (40965)").IsEmpty());

    layout.emptyNote = true;
    Read empty = readMeta(buildSrw(layout));
    ASSERT_TRUE(empty.ok);
    EXPECT_TRUE(empty.root.FindContainer("/TMP/MakerNote").IsEmpty());
}

TEST_F(SrwTest, maker_note_values_equal_exiftool_in_either_byte_order)
{
    for (bool big : {false, true}) {
        SrwLayout layout = plain(64, 8, frameSamples(64, 8, 100, 50, 3), big);
        layout.wbUncorrected = {1500, 1024, 1030, 1900};
        layout.wbBlack = {256, 257, 258, 259};
        layout.lensType = 6;
        const QByteArray file = buildSrw(layout);
        Read r = readMeta(file);
        ASSERT_TRUE(r.ok);
        const QJsonObject tool = RawLoadTest::exiftoolJsonAs(file, {QStringLiteral("-MakerNotes:all")}, "f.srw");
        const FF::PContainerNode maker = r.root.FindContainer("/TMP/MakerNote");
        for (const char* name : {"WB_RGGBLevelsUncorrected", "WB_RGGBLevelsBlack", "LensType"}) {
            const std::vector<double> expected = numbers(tool.value(QString::fromLatin1(name)));
            const FF::PDataNode node = maker.GetDataNode(QByteArray(name));
            ASSERT_FALSE(expected.empty()) << name << QJsonDocument(tool).toJson().toStdString();
            ASSERT_EQ(std::size_t(node->values.size()), expected.size()) << name;
            for (std::size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(node.GetUIntValue(int(i)), unsigned(expected[i])) << name << " " << i << " " << big;
        }
        // The balance follows from exiftool's levels.
        const std::vector<double> u = numbers(tool.value(QStringLiteral("WB_RGGBLevelsUncorrected")));
        const std::vector<double> b = numbers(tool.value(QStringLiteral("WB_RGGBLevelsBlack")));
        EXPECT_FLOAT_EQ(r.reader->WhiteBalance[0], float(u[0] - b[0]) / float(u[1] - b[1]));
        EXPECT_FLOAT_EQ(r.reader->WhiteBalance[2], float(u[3] - b[3]) / float(u[2] - b[2]));
    }
}

// ---------------------------------------------------------------- raw frames

TEST_F(SrwTest, mosaic_of_each_codec_equals_the_generated_frame_inside_the_borders)
{
    struct Case {
        const char* name;
        bool big;
        unsigned compression; // 32768: stored in pairs through a row table
        QByteArray model;     // borders
        unsigned rowsPerStrip;
    };
    const Case cases[] = {
        {"plain II", false, 32769, "NX TEST-1", 0},
        {"plain MM, little-endian samples", true, 32769, "NX TEST-1", 0},
        {"plain, strips of four", false, 32769, "NX3000", 4},
        {"packed 12", false, 32770, "NX TEST-1", 8},
        {"packed 12 reversed MM", true, 32771, "NX TEST-1", 0},
        {"Huffman", false, 32772, "NX3000", 0},
        {"Huffman MM", true, 32772, "NX TEST-1", 0},
        {"blocks, strips of four", false, 32773, "NX TEST-1", 4},
        {"blocks MM", true, 32773, "NX3000", 0},
        {"row pairs", false, 32768, "NX TEST-1", 0},
        {"row pairs MM, borders", true, 32768, "NX3000", 0},
    };
    const unsigned w = 160, h = 64;
    for (const Case& c : cases) {
        const Samples s = frameSamples(w, h, 150, 3000, 9);
        SrwLayout layout = plain(w, h, s, c.big);
        layout.model = c.model;
        layout.compression = c.compression;
        layout.rowsPerStrip = c.rowsPerStrip;
        if (c.compression == 32768) {
            const unsigned top = c.model == "NX3000" ? 38 : 2;
            setRowPairs(layout, s, w, h, top);
        } else {
            layout.strips.clear();
            const unsigned rows = c.rowsPerStrip ? c.rowsPerStrip : h;
            for (unsigned y0 = 0; y0 < h; y0 += rows) {
                const Samples part(s.begin() + std::ptrdiff_t(y0) * w, s.begin() + std::ptrdiff_t(y0 + rows) * w);
                RawTest::Bytes data;
                if (c.compression == 32769)
                    layout.strips.push_back(littleWords(part));
                else if (c.compression == 32770)
                    data = RawTest::PackRaw12(part);
                else if (c.compression == 32771)
                    data = RawTest::PackRaw12R(part);
                else if (c.compression == 32772)
                    data = RawTest::EncodePairRows(part, w, rows, RawTest::SamsungTable());
                else
                    data = RawTest::EncodeSamsung5(part, w, rows, 512);
                if (!data.empty())
                    layout.strips.push_back(RawTest::toQt(data));
            }
        }
        Read r = readMeta(buildSrw(layout));
        ASSERT_TRUE(r.ok) << c.name;
        r.reader->SetCodec();
        DS::PixelPlane plane;
        const unsigned short order = r.reader->GetByteOrder();
        if (r.reader->Compression == 32768)
            r.reader->ReadImage2(plane, nullptr);
        else
            r.reader->ReadImage(plane, nullptr);
        EXPECT_EQ(r.reader->GetByteOrder(), order) << c.name;
        const FF::SrwFileStruct& f = *r.reader;
        ASSERT_EQ(plane.width(), int(f.ActiveWidth)) << c.name;
        ASSERT_EQ(plane.height(), int(f.ActiveHeight)) << c.name;
        EXPECT_EQ(mosaicOf(plane, f.CFAPattern), window(s, w, f.LeftBorder, f.TopBorder, f.ActiveWidth, f.ActiveHeight))
            << c.name;
        EXPECT_EQ(f.BlackLevel.size(), 3u) << c.name;
        EXPECT_EQ(f.AutoNeutral.size(), 3u) << c.name;
    }
}

// A plain frame of RawWidth 4: two top-border rows, then the stored pair A, B; the reader
// takes the pair apart with the given left border.
std::vector<unsigned> pairRows(unsigned left, unsigned activeWidth, unsigned rawWidth)
{
    Samples stored(std::size_t(rawWidth) * 4, 7);
    for (unsigned x = 0; x < rawWidth; ++x) {
        stored[std::size_t(2) * rawWidth + x] = static_cast<unsigned short>(100 + x); // a0, a1, ...
        stored[std::size_t(3) * rawWidth + x] = static_cast<unsigned short>(200 + x); // b0, b1, ...
    }
    Read r = readMeta(buildSrw(plain(rawWidth, 4, stored)));
    EXPECT_TRUE(r.ok);
    r.reader->LeftBorder = left;
    r.reader->ActiveWidth = activeWidth;
    r.reader->SetCodec();
    DS::PixelPlane plane;
    r.reader->ReadImage2(plane, nullptr);
    const std::vector<unsigned short> rgb = RawTest::readWords(plane, RawTest::rgbIds());
    std::vector<unsigned> out;
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        out.push_back(unsigned(rgb[i]) + rgb[i + 1] + rgb[i + 2]);
    return out;
}

TEST_F(SrwTest, row_pairs_are_taken_apart_as_the_format_states)
{
    struct Case {
        unsigned left, activeWidth, rawWidth;
        std::vector<unsigned> rows; // row y, then row y + 1
    };
    const Case cases[] = {
        {0, 4, 4, {100, 200, 102, 202, 101, 201, 103, 203}}, // a0 b0 a2 b2 / a1 b1 a3 b3
        {1, 3, 4, {200, 102, 202, 201, 103, 203}},           // b0 a2 b2 / b1 a3 b3
        // An odd width without a right border: the lower row's last sample is the spare 0.
        {0, 5, 5, {100, 200, 102, 202, 104, 101, 201, 103, 203, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pairRows(c.left, c.activeWidth, c.rawWidth), c.rows) << c.left << " " << c.rawWidth;
}

TEST_F(SrwTest, odd_active_height_and_odd_width_in_pairs_stay_inside_the_plane)
{
    // Seven active rows (top border 2), stored in pairs with one extra stored row so that the
    // last pair reads; width 161 without a right border.
    const unsigned w = 161, h = 9;
    const Samples m = frameSamples(w, h + 1, 150, 3000, 4);
    SrwLayout layout = plain(w, h, m);
    setRowPairs(layout, m, w, h + 1, 2);
    layout.height = h;
    Read r = readMeta(buildSrw(layout));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.reader->ActiveHeight, 7u);
    r.reader->SetCodec();
    DS::PixelPlane plane;
    r.reader->ReadImage2(plane, nullptr);
    ASSERT_EQ(plane.height(), 7);
    std::vector<unsigned> want = window(m, w, 0, 2, w, 7);
    for (unsigned y = 1; y < 7; y += 2)
        want[std::size_t(y) * w + w - 1] = 0; // the spare sample
    EXPECT_EQ(mosaicOf(plane, r.reader->CFAPattern), want);
}

TEST_F(SrwTest, frame_refusals_and_short_data)
{
    const unsigned w = 64, h = 24;
    const Samples s = frameSamples(w, h, 150, 3000, 5);
    struct Refusal {
        const char* name;
        std::function<void(SrwLayout&)> change;
        const char* error;
    };
    const Refusal refusals[] = {
        {"32774", [](SrwLayout& l) { l.compression = 32774; }, "Unsupported compression: 32774"},
        {"0", [](SrwLayout& l) { l.compression = 0; }, "Unsupported compression: 0"},
        // One strip of one row for a top border of two.
        {"short top border", [](SrwLayout& l) { l.rowsPerStrip = 1; }, "Damaged file!"},
        {"borders beyond the frame", [](SrwLayout& l) { l.model = "NX3000"; }, "Damaged file!"},
        {"EX1 under 2750 rows", [](SrwLayout& l) {
             l.model = "EX1";
             l.width = 3700;
         }, "Damaged file!"},
        {"row table shorter than the top border", [&](SrwLayout& l) {
             setRowPairs(l, s, w, h, 2);
             l.rowOffsets.resize(1);
         }, "Damaged file!"},
    };
    for (const Refusal& c : refusals) {
        SrwLayout layout = plain(w, h, s);
        c.change(layout);
        const Loaded r = loadPlane(buildSrw(layout));
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.error, QString::fromLatin1(c.error)) << c.name;
    }

    // A file cut in the active rows keeps the rows read; the levels come from what was counted.
    SrwLayout cutLayout = plain(w, h, s);
    cutLayout.rawLast = true;
    const QByteArray whole = buildSrw(cutLayout);
    const unsigned storedRows = 14; // two of the top border, twelve active
    Read r = readMeta(whole.left(whole.size() - int(w * 2 * (h - storedRows))));
    ASSERT_TRUE(r.ok);
    r.reader->SetCodec();
    DS::PixelPlane plane;
    r.reader->ReadImage(plane, nullptr);
    ASSERT_EQ(plane.height(), int(h - 2));
    std::vector<unsigned> want = window(s, w, 0, 2, w, h - 2);
    std::fill(want.begin() + std::ptrdiff_t(w) * (storedRows - 2), want.end(), 0u);
    EXPECT_EQ(mosaicOf(plane, r.reader->CFAPattern), want);
    EXPECT_EQ(r.reader->BlackLevel.size(), 3u);
    EXPECT_EQ(r.reader->AutoNeutral.size(), 3u);
}

} // namespace
