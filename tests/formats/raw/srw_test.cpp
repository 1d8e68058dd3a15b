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
#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/readers/pef/FileFormatPef.h"
#include "formats/raw/readers/srw/FileFormatSrw.h"
#include "formats/raw/readers/srw/SrwFileStruct.h"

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
        // Two whole copies of six bytes, four zeros after them; then the table of eight rows of
        // two moves up by the top border of two rows.
        {"six pattern bytes", [](SrwLayout& l) { l.cfa = QByteArray("\x00\x01\x01\x02\x00\x01", 6); },
         QByteArray("\x00\x01\x00\x01\x01\x02\x00\x01\x00\x00\x00\x00\x00\x01\x01\x02", 16), 1.0f, 1.0f, {}},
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

// ---------------------------------------------------------------- previews

TEST_F(SrwTest, previews_are_chosen_by_size_and_reduced_by_powers_of_two)
{
    const Samples s = frameSamples(64, 8, 100, 50, 6);
    struct Case {
        const char* name;
        int sub0w, sub0h; // 0: none
        int sub2w, sub2h; // 0: none; -1: not a JPEG
        unsigned size;
        bool found;
        int w, h;
    };
    const Case cases[] = {
        {"second reaches the size", 96, 64, 160, 120, 160, true, 160, 120},
        {"second too small: the first whatever its size", 96, 64, 160, 120, 200, true, 96, 64},
        {"second too small and no first", 0, 0, 160, 120, 200, false, 0, 0},
        {"large second at 1/4", 0, 0, 1024, 768, 160, true, 256, 192},
        {"damaged second: the first", 96, 64, -1, -1, 160, true, 96, 64},
        {"none", 0, 0, 0, 0, 160, false, 0, 0},
    };
    for (const Case& c : cases) {
        SrwLayout layout = plain(64, 8, s);
        if (c.sub0w)
            layout.preview0 = jpegOf(c.sub0w, c.sub0h);
        if (c.sub2w)
            layout.preview2 = c.sub2w < 0 ? QByteArray("not a jpeg at all") : jpegOf(c.sub2w, c.sub2h);
        Read r = readMeta(buildSrw(layout));
        ASSERT_TRUE(r.ok) << c.name;
        DS::PixelPlane plane;
        EXPECT_EQ(r.reader->LoadThumbnail(r.root, plane, c.size, nullptr), c.found) << c.name;
        EXPECT_EQ(plane.width(), c.w) << c.name;
        EXPECT_EQ(plane.height(), c.h) << c.name;

        // The listed sizes: the first preview, then the second; a damaged one is left out.
        std::list<Tavno::Detail::SizeT<int>> want;
        if (c.sub0w)
            want.push_back({c.sub0w, c.sub0h});
        if (c.sub2w > 0)
            want.push_back({c.sub2w, c.sub2h});
        Device d(buildSrw(layout));
        const auto listed = FF::FileFormatSRW().GetThumbnailSizes(&d.buffer);
        ASSERT_EQ(listed.size(), want.size()) << c.name;
        for (auto a = listed.cbegin(), b = want.cbegin(); a != listed.cend(); ++a, ++b) {
            EXPECT_EQ(a->width, b->width) << c.name;
            EXPECT_EQ(a->height, b->height) << c.name;
        }
    }
}

// Memory that runs out while the larger preview is read ends the thumbnail with a failure, as
// any exhausted read does: it is not taken for a damaged preview and answered with the smaller.
TEST_F(SrwTest, memory_running_out_in_a_preview_fails_the_thumbnail)
{
    SrwLayout layout = plain(64, 8, frameSamples(64, 8, 100, 50, 6));
    layout.preview0 = jpegOf(96, 64);
    layout.preview2 = jpegOf(160, 120);
    const QByteArray file = buildSrw(layout);
    const qint64 at = file.indexOf(layout.preview2);
    ASSERT_GT(at, 0);
    // Sound reads give the larger preview; the same file with its bytes unreadable does not.
    RawLoadTest::ExhaustedRange sound(file, 0, 0);
    QImage image;
    FF::FileFormatSRW format;
    ASSERT_TRUE(format.LoadThumbnail(&sound, image, 160, nullptr));
    EXPECT_EQ(image.width(), 160);
    RawLoadTest::ExhaustedRange exhausted(file, at, at + layout.preview2.size());
    QImage none;
    EXPECT_FALSE(format.LoadThumbnail(&exhausted, none, 160, nullptr));
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(format.lastError, QStringLiteral("Unknown exception"));
}

TEST_F(SrwTest, memory_running_out_in_the_frame_fails_the_load_where_the_data_ending_keeps_the_rows)
{
    const unsigned w = 160, h = 64;
    const Samples s = frameSamples(w, h, 150, 3000, 9);
    SrwLayout layout = plain(w, h, s);
    layout.compression = 32772; // Huffman rows, through the decoders' byte feed
    layout.strips = {RawTest::toQt(RawTest::EncodePairRows(s, w, h, RawTest::SamsungTable()))};
    layout.rawLast = true; // a cut keeps the directories
    const QByteArray file = buildSrw(layout);
    const qint64 at = file.indexOf(layout.strips.front());
    ASSERT_GT(at, 0);
    const qint64 half = at + layout.strips.front().size() / 2;
    FF::FileFormatSRW format;
    FF::ProfileRef profile;
    {
        RawLoadTest::ExhaustedRange sound(file, 0, 0);
        DS::PixelPlane plane;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadPlane(&sound, plane, profile, meta, nullptr, nullptr)) << format.lastError.toStdString();
    }
    // The data ending half-way is damage: the rows read are kept.
    QByteArray cut = file;
    cut.truncate(int(half));
    EXPECT_TRUE(loadPlane(cut).ok);
    // Memory running out there is not: the load fails, it does not pass as a frame cut short.
    RawLoadTest::ExhaustedRange exhausted(file, half, at + layout.strips.front().size());
    DS::PixelPlane plane;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    EXPECT_FALSE(format.LoadPlane(&exhausted, plane, profile, meta, nullptr, nullptr));
    EXPECT_EQ(format.lastError, QStringLiteral("Unknown exception"));
}

// ---------------------------------------------------------------- tables

TEST_F(SrwTest, matrices_by_key_and_an_independent_fallback_copy)
{
    Read r = readMeta(buildSrw(plain(64, 8, frameSamples(64, 8, 100, 50, 9))));
    ASSERT_TRUE(r.ok);
    const double fallback[9] = {1.9627, -0.6108, -0.3414, -0.9788, 1.9161, 0.0335, 0.0287, -0.1407, 1.3492};
    const double first1[9] = {0.8306, -0.3396, -0.0291, -0.4093, 1.1851, 0.2540, -0.0400, 0.1133, 0.5868};
    const double first2[9] = {0.7557, -0.2522, -0.0739, -0.4679, 1.2949, 0.1894, -0.0840, 0.1777, 0.5311};
    const double third1[9] = {1.3298, -0.6099, -0.0296, -0.5243, 1.6153, -0.1235, -0.0508, 0.1220, 0.7758};
    const double third2[9] = {1.0686, -0.4042, -0.1052, -0.3595, 1.3238, 0.0276, -0.0464, 0.1259, 0.5931};
    struct Case {
        unsigned key;
        const double* m1;
        const double* m2;
    };
    for (const Case& c : {Case{0, fallback, fallback}, Case{0x12345678u, fallback, fallback},
                          Case{0x867964A6u, first1, first2}, Case{0x0B259D50u, first1, first2},
                          Case{0xEA92DA86u, first1, first2}, Case{0xA6F9AEBEu, third1, third2},
                          Case{0xF467175Cu, third1, third2}}) {
        r.reader->ModelKey = c.key;
        r.reader->SetMatrix();
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(r.reader->ColorMatrix1(i % 3, i / 3), c.m1[i]) << std::hex << c.key << " " << i;
            EXPECT_EQ(r.reader->ColorMatrix2(i % 3, i / 3), c.m2[i]) << std::hex << c.key << " " << i;
        }
    }
    r.reader->ModelKey = 0;
    r.reader->SetMatrix();
    r.reader->ColorMatrix1(0, 0) = 7.0;
    EXPECT_EQ(r.reader->ColorMatrix2(0, 0), fallback[0]);
    // Two cameras of one entry share their matrices though their borders differ.
    r.reader->ModelKey = 0xF12801D9u;
    r.reader->SetMatrix();
    const auto m1 = r.reader->ColorMatrix1;
    const auto m2 = r.reader->ColorMatrix2;
    r.reader->ModelKey = 0x199032BEu;
    r.reader->SetMatrix();
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(r.reader->ColorMatrix1(i % 3, i / 3), m1(i % 3, i / 3));
        EXPECT_EQ(r.reader->ColorMatrix2(i % 3, i / 3), m2(i % 3, i / 3));
    }

    struct Lens {
        unsigned id;
        std::list<float> want;
    };
    for (const Lens& l : {Lens{0, {}}, Lens{13, {}}, Lens{1, {30.0f, 30.0f, 2.0f, 2.0f}},
                          Lens{6, {18.0f, 200.0f, 3.5f, 6.3f}}, Lens{10, {45.0f, 45.0f, 1.8f, 1.8f}},
                          Lens{11, {45.0f, 45.0f, 1.8f, 1.8f}}, Lens{12, {12.0f, 24.0f, 4.0f, 5.6f}}})
        EXPECT_EQ(FF::SrwFileStruct::GetLensType(l.id), l.want) << l.id;
}

// ---------------------------------------------------------------- the load sequence

// A grey frame (its first active rows dark, which the black estimate takes) whose balance
// brings red and blue up to green; stored in pairs (whose pattern is G R / B G) or plain.
QByteArray greyFile(unsigned w, unsigned h, int orientation = 1, bool pairs = false)
{
    Samples s(std::size_t(w) * h);
    const QByteArray pattern = pairs ? QByteArray("\x01\x00\x02\x01", 4).repeated(4) : RawTest::rggb();
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const int c = pattern[(y & 7) * 2 + (x & 1)];
            s[std::size_t(y) * w + x] = static_cast<unsigned short>(y < 4 ? 128 : (c == 1 ? 1600 : 900));
        }
    SrwLayout layout = plain(w, h, s);
    if (pairs)
        setRowPairs(layout, s, w, h, 2);
    layout.orientation = orientation;
    layout.wbUncorrected = {1472, 772, 772, 1472};
    layout.preview2 = jpegOf(160, 120);
    return buildSrw(layout);
}

TEST_F(SrwTest, developed_grey_is_neutral_with_hints_progress_shares_and_a_preview)
{
    for (bool pairs : {false, true}) {
        RawLoadTest::ProgressSpy spy;
        QImage preview;
        const Loaded r = loadPlane(greyFile(88, 24, 6, pairs), &spy, &preview);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.plane.colorChannelType(), DS::CT_UInt16);
        EXPECT_EQ(r.plane.width(), 22); // turned: 24 rows less the top border of 2
        EXPECT_EQ(r.plane.height(), 88);
        const std::vector<unsigned short> rgba = RawTest::read<unsigned short>(
            r.plane, DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), DS::CT_UInt16);
        // Past the dark rows (the turned image's last columns) the picture is grey.
        for (int y = 0; y < 88; ++y)
            for (int x = 4; x < 18; ++x) {
                const std::size_t i = (std::size_t(y) * 22 + std::size_t(x)) * 4;
                EXPECT_NEAR(rgba[i], rgba[i + 1], 200) << x << "," << y << " pairs " << pairs;
                EXPECT_NEAR(rgba[i + 2], rgba[i + 1], 200) << x << "," << y << " pairs " << pairs;
            }
        for (std::size_t i = 3; i < rgba.size(); i += 4)
            ASSERT_EQ(rgba[i], 65535);
        EXPECT_EQ(metaValue(r.meta, "/TMP/FileHints", "FileFormat").toString(), QStringLiteral("SRW"));
        EXPECT_EQ(metaValue(r.meta, "/STD", "Width").toUInt(), 22u);
        EXPECT_EQ(metaValue(r.meta, "/STD", "Height").toUInt(), 88u);
        EXPECT_DOUBLE_EQ(metaValue(r.meta, "/STD", "XResolution").toDouble(), 350.0);
        EXPECT_FALSE(metaValue(r.meta, "/TMP/FILTER_Raw", "rawData").isValid());
        EXPECT_FALSE(metaValue(r.meta, "/TMP/FILTER_Raw", "ToneCurve").isValid());
        for (const char* key : {"Temperature1", "Temperature2", "ColorTempAuto", "TintAuto", "ColorMatrix1", "ColorMatrix2"})
            EXPECT_TRUE(metaValue(r.meta, "/TMP/FILTER_Raw", key).isValid()) << key;
        EXPECT_EQ(preview.width(), 120);
        EXPECT_EQ(preview.height(), 160);
        // The stages end at the running sums of their shares: 0.44, 0.03, 0.03, 0.47, 0.03.
        EXPECT_EQ(spy.isolationDepth(), 0);
        ASSERT_FALSE(spy.seen.empty());
        EXPECT_TRUE(std::is_sorted(spy.seen.begin(), spy.seen.end()));
        for (double end : {0.44, 0.47, 0.50, 0.97, 1.0})
            EXPECT_TRUE(std::any_of(spy.seen.begin(), spy.seen.end(), [&](double v) { return std::fabs(v - end) < 1e-6; }))
                << end;
    }
}

TEST_F(SrwTest, registry_builds_the_samsung_format_with_its_identity)
{
    RawLoadTest::expectRegisteredIdentity<FF::FileFormatSRW>(FF::eFileSRW, "srw", "Samsung raw format(*.srw)", 17, 0);
}

TEST_F(SrwTest, kept_raw_data_cancellation_logging_and_the_undeveloped_load)
{
    FF::FileFormatSRW format;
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
        EXPECT_TRUE(metaValue(meta, "/TMP/FILTER_Raw", "ToneCurve").isValid());
    }
    RawLoadTest::expectCancelLoggedAndIsolationClosed(format, greyFile(88, 64), 62, "FileFormatSRW");
    {
        // A failing undeveloped load names its class in the log.
        SrwLayout bad = plain(64, 8, frameSamples(64, 8, 100, 50, 3));
        bad.compression = 32774;
        Device d(buildSrw(bad));
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        RawLoadTest::CriticalLog critical;
        EXPECT_FALSE(format.LoadRawData(&d.buffer, plane, profile, meta, nullptr));
        EXPECT_TRUE(critical.has(QStringLiteral("FileFormatSRW::LoadRawData() : exception caught Unsupported compression: 32774\n")))
            << critical.lines.join(QLatin1Char('|')).toStdString();
    }
    {
        Device d(greyFile(88, 24, 6));
        DS::PixelPlane plane;
        FF::ProfileRef profile = FormatsTest::ownRgbProfile();
        const FF::ProfileRef before = profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadRawData(&d.buffer, plane, profile, meta, nullptr));
        EXPECT_EQ(profile.get(), before.get());
        EXPECT_EQ(plane.colorChannelType(), DS::CT_Float);
        EXPECT_EQ(plane.width(), 88);
        EXPECT_EQ(plane.height(), 22);
        EXPECT_EQ(metaValue(meta, "/STD", "Width").toUInt(), 88u);
        EXPECT_EQ(metaValue(meta, "/STD", "Height").toUInt(), 22u);
        EXPECT_TRUE(metaValue(meta, "/TMP/FILTER_Raw", "ColorMatrix1").isValid());
    }
    {
        Device d(greyFile(88, 24, 6));
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(FF::FileFormatSRW().LoadMetaInfo(&d.buffer, meta));
        EXPECT_EQ(metaValue(meta, "/STD", "Width").toUInt(), 22u);
        EXPECT_EQ(metaValue(meta, "/STD", "Height").toUInt(), 88u);
        EXPECT_EQ(metaValue(meta, "/TMP/FileHints", "FileFormat").toString(), QStringLiteral("SRW"));
        EXPECT_FALSE(metaValue(meta, "/TMP/FILTER_Raw", "ToneCurve").isValid());
    }
}

TEST_F(SrwTest, undeveloped_mosaic_is_the_linearised_generated_frame)
{
    // The two dark rows set the estimated black to 128; 12-bit white: each sample becomes
    // (v - 128) / 4095 in its own channel.
    const unsigned w = 32, h = 12;
    Samples s = frameSamples(w, h, 300, 3000, 12);
    std::fill(s.begin() + 2 * w, s.begin() + 4 * w, 128);
    Device d(buildSrw(plain(w, h, s)));
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    ASSERT_TRUE(FF::FileFormatSRW().LoadRawData(&d.buffer, plane, profile, meta, nullptr));
    const std::vector<float> rgb =
        RawTest::read<float>(plane, DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_Float);
    const QByteArray pattern = RawTest::rggb();
    ASSERT_EQ(rgb.size(), std::size_t(w) * (h - 2) * 3);
    for (unsigned y = 0; y < h - 2; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            const int c = pattern[(y & 7) * 2 + (x & 1)];
            EXPECT_NEAR(rgb[i * 3 + c], (float(s[i + 2 * w]) - 128.0f) / 4095.0f, 1e-5f) << x << "," << y;
        }
}

TEST_F(SrwTest, developed_planes_are_the_same_on_one_and_many_threads)
{
    for (bool pairs : {false, true}) {
        const QByteArray file = greyFile(136, 42, 1, pairs);
        auto load = [&](int threads) { return RawLoadTest::developedWith<FF::FileFormatSRW>(file, threads); };
        const auto one = load(1);
        EXPECT_FALSE(one.empty());
        EXPECT_EQ(one, load(16)) << pairs;
    }
}

} // namespace
