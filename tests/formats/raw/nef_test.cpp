// Nikon NEF and NRW: the probe, the metadata step with its worked examples, the maker note, the
// six mosaic readers over every codec, previews, the colour tables and the shared load
// sequence, on files built by hand from the published layout; exiftool, Python's zlib and the
// spline builder as oracles, the stated worked examples as values.

#include "../FormatsTestSupport.h"
#include "../JpegTestSupport.h"
#include "../RasterTestSupport.h"
#include "DevelopmentTestSupport.h"
#include "NefFixtures.h"
#include "RawLoadTestSupport.h"

#include "document/MetaDataSection.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/readers/nef/FileFormatNef.h"
#include "formats/raw/readers/nef/NefFileStruct.h"
#include "processing/SplineFunc.h"

#include <QImage>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace NefTest;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;
using RawLoadTest::Device;
using RawLoadTest::metaValue;
using RawLoadTest::mosaicOf;
using RawLoadTest::pythonCrc32;
using RawTest::Samples;
using Read = RawLoadTest::MetaRead<FF::NefFileStruct>;
// A shorthand for the shared metadata read. Its result keeps the success flag, the metadata tree
// and the reader together, so a test can go on using the reader after the call.
const auto readMeta = &RawLoadTest::ReadMeta<FF::NefFileStruct>;

class NefTest : public FormatsTest::FormatsTestBase { };

// The standard fixes the sequence mt19937 gives for a seed, so a seed names the same frame on any
// platform. Values run from 0 to 2^bits - 1, 4095 at the default 12 bits; 16 bits is the most an
// unsigned short can hold.
Samples frameSamples(unsigned w, unsigned h, unsigned seed, unsigned bits = 12)
{
    Samples s(std::size_t(w) * h);
    std::mt19937 rng(seed);
    for (auto& v : s)
        v = static_cast<unsigned short>(rng() % (1u << bits));
    return s;
}

// A named function rather than an inline call, because strips() takes the packing as a callable
// and applies it to the samples of a strip.
QByteArray packed12(const Samples& s)
{
    return RawTest::toQt(RawTest::PackRaw12(s));
}

// A plain 12-bit packed NEF of w x h with a "0210" maker note.
NefLayout plainFile(const Samples& s, unsigned w, unsigned h, unsigned rowsPerStrip = 0, int orientation = 1)
{
    // The strip height is given both to strips(), which cuts the data, and to rawImage(), which
    // describes it; the two must match or the directory would misstate the cut. The second value
    // of entry 0x0002 is what the reader reports as ISO, here 400.
    NefLayout layout;
    layout.orientation = orientation;
    layout.subs = {rawImage(w, h, 12, 1, strips(s, w, h, rowsPerStrip, packed12), rowsPerStrip)};
    layout.note = {noteVersion("0210"), noteShorts(0x0002, {0, 400})};
    return layout;
}

// Used by the encoder and written to the decode table alike, since decoding starts from the values
// in the file.
const unsigned short kPredictors[4] = {2048, 2048, 2048, 2048};

// A Huffman-coded (lossless tree) NEF of w x h at the given depth.
NefLayout huffmanFile(const Samples& s, unsigned w, unsigned h, unsigned bits)
{
    NefLayout layout;
    // Tree 5 goes with 14 bits and tree 2 with 12. The reader finds the tree from the note's
    // version word and the sample depth, so the encoder has to use the one it will arrive at.
    const unsigned tree = bits == 14 ? 5 : 2;
    layout.subs = {rawImage(w, h, bits, 34713, {RawTest::toQt(RawTest::EncodeNikon(s, w, h, tree, 0, kPredictors))})};
    layout.note = {noteVersion("0210"), noteDecodeTable(0x4630, kPredictors)};
    return layout;
}

// Widens the samples to the element type mosaicOf() gives, so that whole vectors can be compared.
std::vector<unsigned> asUnsigned(const Samples& s)
{
    return std::vector<unsigned>(s.begin(), s.end());
}

// Runs the reader in its required order: metadata first, then SetCodec(), which works on what the
// metadata step found, then the image. If the metadata step fails, the plane comes back empty and
// the caller's pointer is left as it was, so callers start it at null and check it.
DS::PixelPlane readerPlane(const QByteArray& file, bool reduced, FF::NefFileStruct** keep = nullptr)
{
    // Static, because the pointer handed out through keep must outlive this call. The next call
    // replaces the object, so a reader obtained earlier must not be used after it.
    static std::unique_ptr<Read> held;
    held = std::make_unique<Read>(readMeta(file));
    EXPECT_TRUE(held->ok);
    DS::PixelPlane plane;
    if (!held->ok)
        return plane;
    held->reader->SetCodec();
    held->reader->ReadChosenImage(plane, nullptr, reduced);
    if (keep)
        *keep = held->reader.get();
    return plane;
}

// ---------------------------------------------------------------- probe

TEST_F(NefTest, probe_takes_nikon_files_with_a_maker_note_and_refuses_the_rest)
{
    const Samples s = frameSamples(16, 8, 1);
    const QByteArray nef = buildNef(plainFile(s, 16, 8));
    // Applies a change to a fresh layout each time, so a case differs from the accepted file in
    // that change alone and the verdict can be put down to it.
    auto variant = [&](const std::function<void(NefLayout&)>& change) {
        NefLayout l = plainFile(s, 16, 8);
        change(l);
        return buildNef(l);
    };
    // A valid TIFF with just a width and a height: it has neither a make nor an EXIF directory.
    TagsTest::TiffBytes plain(false);
    plain.setFirst(plain.dir({plain.shorts(0x0100, {8}), plain.shorts(0x0101, {8})}));
    TagsTest::TiffBytes empty(false);
    empty.setFirst(empty.dir({}));
    struct Case {
        const char* name;
        QByteArray bytes;
        bool accepted;
    };
    // "NIK" with its closing zero is four bytes, which TIFF keeps in the entry itself and not at
    // an offset; it is refused like any foreign make. The comparison minds case, so "Nikon" is
    // refused too. A maker note is required, but its Nikon header isn't: the bare directory
    // passes.
    const std::vector<Case> cases = {
        {"little-endian NEF", nef, true},
        {"big-endian NEF", variant([](NefLayout& l) { l.big = true; }), true},
        {"bare maker-note directory", variant([](NefLayout& l) { l.nikonHeader = false; }), true},
        {"NRW quality", variant([](NefLayout& l) { l.note.push_back(noteBytes(0x0004, 2, "NRW ")); }), true},
        {"make of four bytes held in the entry", variant([](NefLayout& l) { l.make = "NIK"; }), false},
        {"another maker", variant([](NefLayout& l) { l.make = "PENTAX Corporation"; }), false},
        {"make in other case", variant([](NefLayout& l) { l.make = "Nikon"; }), false},
        {"no EXIF directory", variant([](NefLayout& l) { l.exif = false; }), false},
        {"EXIF without maker note", variant([](NefLayout& l) { l.makerNote = false; }), false},
        {"plain TIFF", plain.data, false},
        {"empty IFD0", empty.data, false},
        {"IFD0 cut inside its entries", nef.left(nef.size() - 20), false},
        {"nothing", QByteArray(), false},
    };
    for (const Case& c : cases) {
        // A new device and a new format for each case keep the position and the error text of one
        // probe out of the next.
        Device d(c.bytes);
        FF::FileFormatNef format;
        EXPECT_EQ(format.CanLoadFile(&d.buffer), c.accepted) << c.name;
        // The probe leaves the error empty when it accepts and sets it when it refuses, even for
        // an empty file.
        EXPECT_EQ(format.lastError, c.accepted ? QString() : QStringLiteral("Bad File Format")) << c.name;
    }
    FF::FileFormatNef format;
    // Without a device the probe returns false before it touches the error, so the earlier text
    // must still be there.
    format.lastError = QStringLiteral("earlier");
    EXPECT_FALSE(format.CanLoadFile(nullptr));
    EXPECT_EQ(format.lastError, QStringLiteral("earlier"));
}

// ---------------------------------------------------------------- metadata step

TEST_F(NefTest, metadata_step_gives_the_stated_worked_values)
{
    const Samples s = frameSamples(16, 8, 2);
    // A big-endian colour balance of version 0103 gives bytes 20 to 27 over 256 in either order.
    QByteArray balance = QByteArray("0103") + QByteArray(36, '\0');
    // Over 256 these give gains of 2.0, 1.0, 3.0 and 1.171875. Four different values show a
    // swapped channel, and 300 shows a division done in integers.
    const std::uint16_t words[4] = {512, 256, 768, 300};
    for (int i = 0; i < 4; ++i) {
        // High byte first: 768 is 0x0300 and is stored as 03 00.
        balance[20 + 2 * i] = char(words[i] >> 8);
        balance[21 + 2 * i] = char(words[i] & 0xFF);
    }
    for (bool big : {false, true}) {
        NefLayout l = plainFile(s, 16, 8);
        // The file's byte order changes while the balance bytes stay the same. The entry is of
        // type 7, undefined bytes, so nothing swaps its words on the way.
        l.big = big;
        l.note.push_back(noteBytes(0x0097, 7, balance));
        Read r = readMeta(buildNef(l));
        ASSERT_TRUE(r.ok);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(r.reader->WhiteBalance[i], words[i] / 256.0f) << i << " big " << big;
        // Version 210: the neutral is the reciprocal gains, the analog balance the identity.
        ASSERT_EQ(r.reader->AsShotNeutral.size(), 3u);
        // The red gain is 512 / 256 = 2.0, so its reciprocal is 0.5. The gain shows in the neutral
        // or in the analog balance, not in both; otherwise it would be applied twice.
        EXPECT_DOUBLE_EQ(r.reader->AsShotNeutral[0], 0.5);
        EXPECT_DOUBLE_EQ(r.reader->AnalogBalance(0, 0), 1.0);
        // The four version characters "0210" are read as the decimal number 210, the value the
        // choice between neutral and analog balance depends on.
        EXPECT_EQ(r.root.FindContainer("/TMP/MakerNote").GetDataNode(QByteArrayLiteral("MakerNoteVersion")).GetUIntValue(0),
                  210u);
        EXPECT_EQ(r.reader->ISO, 400u);
    }
    {
        // Version 100: the gains go to the analog balance's diagonal.
        NefLayout l = plainFile(s, 16, 8);
        // Relies on plainFile() putting the version entry first in the note.
        l.note[0] = noteVersion("0100");
        l.note.push_back(noteBytes(0x0097, 7, balance));
        Read r = readMeta(buildNef(l));
        ASSERT_TRUE(r.ok);
        // Gains 512 / 256 and 768 / 256 now stand on the diagonal, and the neutral stays at 1.0 in
        // exchange.
        EXPECT_DOUBLE_EQ(r.reader->AnalogBalance(0, 0), 2.0);
        EXPECT_DOUBLE_EQ(r.reader->AnalogBalance(2, 2), 3.0);
        EXPECT_DOUBLE_EQ(r.reader->AsShotNeutral[0], 1.0);
    }
    {
        // NRW: balance 512, 256, 256, 384 gives 4.0 and 3.0; the pattern is red, green over
        // green, blue whatever the directory holds.
        QByteArray nrw = QByteArray("NRW 0100") + QByteArray(0x614 + 16 - 8, '\0');
        const std::uint32_t v[4] = {512, 256, 256, 384};
        for (int i = 0; i < 4; ++i)
            for (int b = 0; b < 4; ++b)
                nrw[0x614 + 4 * i + b] = char((v[i] >> (8 * b)) & 0xFF);
        // These four values are little-endian, unlike the words of the "0103" block above. The
        // expected gains are the stored values over 128: 512 gives 4.0 and 384 gives 3.0.
        NefLayout l = plainFile(s, 16, 8);
        // Green, red over blue, green: deliberately not the pattern expected below, so the result
        // can't have come from the directory.
        l.subs[0].cfa = QByteArray("\x01\x00\x02\x01", 4);
        // The quality text is what makes the reader treat the file as NRW; the directory layout is
        // the same as a NEF's.
        l.note.push_back(noteBytes(0x0004, 2, "NRW "));
        l.note.push_back(noteBytes(0x0014, 7, nrw));
        Read r = readMeta(buildNef(l));
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(r.reader->IsNrw);
        EXPECT_FLOAT_EQ(r.reader->WhiteBalance[0], 4.0f);
        EXPECT_FLOAT_EQ(r.reader->WhiteBalance[2], 3.0f);
        EXPECT_EQ(r.reader->CFAPattern.left(4), QByteArray("\x00\x01\x01\x02", 4));
    }
    {
        // Decode table 0x4630 at 14 bits: the identity of 16384 entries and tree 5.
        NefLayout l = plainFile(s, 16, 8);
        // The strip still holds 12-bit data. That does no harm here, because the metadata step
        // builds its tables without decoding the image.
        l.subs[0].bitsPerSample = 14;
        l.note.push_back(noteDecodeTable(0x4630, kPredictors));
        Read r = readMeta(buildNef(l));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.reader->HuffmanTree, 5u);
        // The curve has one entry for each possible sample, 2^14 = 16384, and the highest index,
        // 16383, is the white level. The size is asserted first because the next line indexes the
        // vector.
        ASSERT_EQ(r.reader->DecodeCurve.size(), 16384u);
        EXPECT_EQ(r.reader->DecodeCurve[12345], 12345);
        EXPECT_EQ(r.reader->WhiteLevel, 16383);
    }
    {
        // 300 / 150 dpi: DefaultScaleV 2.0, and the facts report twice the stored height.
        NefLayout l = plainFile(s, 16, 8);
        // The vertical scale is the horizontal over the vertical resolution, 300 / 150 = 2.0, and
        // the reported height is 8 stored rows times 2 = 16. The width isn't touched.
        l.subs[0].xres = {300, 1};
        l.subs[0].yres = {150, 1};
        const QByteArray file = buildNef(l);
        Read r = readMeta(file);
        ASSERT_TRUE(r.ok);
        EXPECT_FLOAT_EQ(r.reader->DefaultScaleV, 2.0f);
        Device d(file);
        FF::ImageInfoStruct info;
        ASSERT_TRUE(FF::FileFormatNef().GetImageInfo(&d.buffer, info));
        EXPECT_EQ(info.width, 16u);
        EXPECT_EQ(info.height, 16u);
        // The opposite ratio, 0.5, is not applied: the scale stays at 1.0 and rows are not
        // squeezed together.
        l.subs[0].xres = {150, 1};
        l.subs[0].yres = {300, 1};
        Read r2 = readMeta(buildNef(l));
        EXPECT_FLOAT_EQ(r2.reader->DefaultScaleV, 1.0f);
    }
    {
        // The model key 0xA12FC9D8 with 3040 columns: 3012.
        NefLayout l = plainFile(s, 16, 8);
        // The two trailing blanks must be dropped before the key is computed, or the checksum
        // would match no model rule. The expected key is the CRC-32 of the name without them.
        l.model = "NIKON D3100  ";
        // The margins of this model are 6 columns on the left and 22 on the right: 3040 - 6 - 22 =
        // 3012. The strip data is still 16 columns wide, which the metadata step doesn't notice.
        l.subs[0].width = 3040;
        Read r = readMeta(buildNef(l));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.reader->ModelKey, pythonCrc32("NIKON D3100"));
        EXPECT_EQ(r.reader->ModelKey, 0xA12FC9D8u);
        EXPECT_EQ(r.reader->OutputWidth, 3012u);
        EXPECT_EQ(r.reader->LeftBorder, 6u);
    }
}

// The model's margins take 28 columns from a frame of 16. In unsigned arithmetic 16 - 28 is
// 4294967284, a width that would pass a test for zero, so the refusal has to come before the
// subtraction is used. The plane must stay unallocated.
TEST_F(NefTest, margins_wider_than_a_narrow_frame_are_refused_instead_of_wrapping)
{
    const Samples s = frameSamples(16, 8, 3);
    NefLayout l = plainFile(s, 16, 8);
    l.model = "NIKON D3100"; // 6 + 22 columns of margin
    const QByteArray file = buildNef(l);
    Device d(file);
    FF::FileFormatNef format;
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    RasterTest::MessageCapture capture;
    EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
    EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));
    EXPECT_EQ(plane.width(), 0);
}

// A depth sizes the tables as a power of two. At 31 bits that would be two thousand million
// entries, and a 32-bit shift by 32 or more is undefined in C++. The depth must therefore be
// checked before any shift or allocation.
TEST_F(NefTest, depth_outside_one_to_sixteen_bits_is_refused_before_its_tables)
{
    const Samples s = frameSamples(16, 8, 4);
    for (unsigned bits : {17u, 31u, 32u, 40u}) {
        NefLayout l = plainFile(s, 16, 8);
        l.subs[0].bitsPerSample = bits;
        // The decode table entry is there so that the reader has a reason to build the tables the
        // depth would size.
        l.note.push_back(noteDecodeTable(0x4630, kPredictors));
        const QByteArray file = buildNef(l);
        // The same refusal is seen from two sides: the reader throws a format error, and the
        // format class below turns it into a false result and an error text.
        EXPECT_EQ(RawTest::formatErrorOf([&] { readMeta(file); }), "Damaged file!") << bits;
        Device d(file);
        FF::FileFormatNef format;
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        EXPECT_FALSE(format.LoadRawData(&d.buffer, plane, profile, meta, nullptr)) << bits;
        EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!")) << bits;
    }
}

// The TIFF subfile type is 0 for a full-resolution image, 1 for a reduced one and 4 for a mask.
// The later of two type 0 directories wins, and a directory of another type after it doesn't take
// its place.
TEST_F(NefTest, raw_directory_is_the_last_full_resolution_subifd)
{
    const Samples s = frameSamples(16, 8, 5);
    struct Case {
        const char* name;
        int first, second;
        bool ok;
        unsigned width; // of the chosen directory
    };
    // The second directory is 20 columns wide and the first 16, so the width tells which was
    // taken. With -1 the second has no type entry, and the reader then keeps to the first instead
    // of assuming full resolution. With no type 0 at all the metadata step fails.
    for (const Case& c : std::vector<Case>{{"preview then raw", 1, 0, true, 20},
                                           {"both full: the later", 0, 0, true, 20},
                                           {"raw then mask", 0, 4, true, 16},
                                           {"both previews", 1, 1, false, 0},
                                           {"second without a type", 0, -1, true, 16}}) {
        NefLayout l = plainFile(s, 16, 8);
        // Copied before the first one's type is changed, so the two differ in width and type and
        // in nothing else.
        SubImage second = l.subs[0];
        second.width = 20;
        l.subs[0].newSubfileType = c.first;
        second.newSubfileType = c.second;
        l.subs.push_back(second);
        Read r = readMeta(buildNef(l));
        EXPECT_EQ(r.ok, c.ok) << c.name;
        if (c.ok)
            EXPECT_EQ(r.reader->RawWidth, c.width) << c.name;
    }
}

// Each case edits a fresh plain layout and checks the reader after the metadata step alone; no
// image is decoded. The unedited layout has orientation 1 and no black level entry, so a case
// names the values it departs from.
TEST_F(NefTest, orientation_black_levels_curves_and_model_rules_follow_the_stated_cases)
{
    const Samples s = frameSamples(16, 8, 6);
    struct Case {
        const char* name;
        std::function<void(NefLayout&)> change;
        std::function<void(const FF::NefFileStruct&)> check;
    };
    // A capture-editor block: a header of 22 bytes, a record of another id and the rotation
    // record; the first record's size may be forged.
    auto rotation = [](std::uint16_t degrees, std::uint32_t otherSize = 8) {
        QByteArray block(22, '\0');
        QByteArray other(18 + 8, '\0');
        other[0] = 0x11;
        for (int b = 0; b < 4; ++b)
            other[18 + b] = char((otherSize >> (8 * b)) & 0xFF);
        block += other;
        QByteArray rec(18 + 6, '\0');
        // The size sits at byte 18 and counts its own four bytes: 6 is the size word and the
        // two-byte angle. That is why a size of 2 can't be valid, and why the walk has to stop
        // there rather than step to a wrong place.
        const std::uint32_t id = 0x76A43207u, size = 6;
        for (int b = 0; b < 4; ++b) {
            rec[b] = char((id >> (8 * b)) & 0xFF);
            rec[18 + b] = char((size >> (8 * b)) & 0xFF);
        }
        // Low byte first: 270 is 0x010E and is stored as 0E 01.
        rec[22] = char(degrees & 0xFF);
        rec[23] = char(degrees >> 8);
        block += rec;
        return noteBytes(0x0E01, 7, block);
    };
    // A header of 64 bytes and 256 one-byte samples make up the 320. The value 0x10 in byte 1
    // marks samples of 8 bits; the samples rise by 1, so the curve is a straight line.
    QByteArray curve8(320, '\0');
    curve8[1] = 0x10;
    for (int i = 0; i < 256; ++i)
        curve8[64 + i] = char(i);
    QByteArray curve30 = curve8;
    // The same samples under another kind code: the reader must give no curve rather than read
    // them in the wrong width.
    curve30[1] = 0x30;
    const std::vector<Case> cases = {
        {"raw directory orientation wins over IFD0's",
         [](NefLayout& l) { l.subs[0].orientation = 8; },
         [](const FF::NefFileStruct& f) { EXPECT_EQ(f.Orientation, 8); }},
        {"rotation 90 of the capture editor",
         [&](NefLayout& l) {
             // The directory's 8 must lose to the rotation: 90 degrees gives orientation 6.
             l.subs[0].orientation = 8;
             l.note.push_back(rotation(90));
         },
         [](const FF::NefFileStruct& f) { EXPECT_EQ(f.Orientation, 6); }},
        {"rotation 90 in a big-endian note",
         [&](NefLayout& l) {
             // The note is big-endian, yet the block inside it keeps its little-endian words. An
             // angle of 270 gives orientation 8; swapped, 270 would read as 0x0E01 and match no
             // quarter turn.
             l.noteOrder = 'M';
             l.note.push_back(rotation(270));
         },
         [](const FF::NefFileStruct& f) { EXPECT_EQ(f.Orientation, 8); }},
        {"a record under its own header ends the records",
         [&](NefLayout& l) { l.note.push_back(rotation(90, 2)); },
         [](const FF::NefFileStruct& f) { EXPECT_EQ(f.Orientation, 1); }},
        {"a record past the block ends the records",
         [&](NefLayout& l) { l.note.push_back(rotation(90, 4000)); },
         [](const FF::NefFileStruct& f) { EXPECT_EQ(f.Orientation, 1); }},
        {"three black levels",
         [](NefLayout& l) { l.note.push_back(noteShorts(0x003D, {600, 601, 602})); },
         [](const FF::NefFileStruct& f) { EXPECT_EQ(f.BlackLevel, (std::vector<unsigned short>{600, 601, 602})); }},
        {"one black level copied",
         [](NefLayout& l) { l.note.push_back(noteShorts(0x003D, {600})); },
         [](const FF::NefFileStruct& f) { EXPECT_EQ(f.BlackLevel, (std::vector<unsigned short>(3, 600))); }},
        {"per-model black level replaces the file's",
         [](NefLayout& l) {
             l.model = "NIKON 1 V3";
             // The file's 600 must be read and then replaced by this model's 200 in all three
             // channels.
             l.note.push_back(noteShorts(0x003D, {600}));
         },
         [](const FF::NefFileStruct& f) { EXPECT_EQ(f.BlackLevel, (std::vector<unsigned short>(3, 200))); }},
        {"model with zero black and bottom margin",
         [](NefLayout& l) { l.model = "NIKON D80"; },
         [](const FF::NefFileStruct& f) {
             // This model's rules put black at 0 and cut the 16 x 8 frame to 12 x 5, so 4 columns
             // and 3 rows go to the margins.
             EXPECT_EQ(f.BlackLevel, (std::vector<unsigned short>(3, 0)));
             EXPECT_EQ(f.OutputWidth, 12u);
             EXPECT_EQ(f.OutputHeight, 5u);
         }},
        {"an 8-bit tone curve of 256 samples",
         [&](NefLayout& l) { l.note.push_back(noteBytes(0x008C, 7, curve8)); },
         [](const FF::NefFileStruct& f) {
             // The 256 samples are stretched to one entry for each 12-bit value, and 8-bit output
             // to the full 16-bit range. The size is asserted first, as front() and back() on an
             // empty vector are undefined.
             ASSERT_EQ(f.CameraCurve.size(), 4096u);
             EXPECT_EQ(f.CameraCurve.front(), 0);
             EXPECT_EQ(f.CameraCurve.back(), 65535);
         }},
        {"a curve of another sample kind",
         [&](NefLayout& l) { l.note.push_back(noteBytes(0x008C, 7, curve30)); },
         [](const FF::NefFileStruct& f) { EXPECT_TRUE(f.CameraCurve.empty()); }},
        {"a colour balance of an enciphered version without shutter count keeps the gains",
         [](NefLayout& l) { l.note.push_back(noteBytes(0x0097, 7, QByteArray("0204") + QByteArray(700, '\x11'))); },
         [](const FF::NefFileStruct& f) { EXPECT_FLOAT_EQ(f.WhiteBalance[0], 1.0f); }},
        {"red and blue coefficients win over the colour balance",
         [](NefLayout& l) {
             QByteArray balance = QByteArray("0103") + QByteArray(36, '\0');
             // The first word becomes 0x0400, a gain of 4.0 if the balance were used; the expected
             // 1.5 can't be mistaken for it.
             balance[20] = 4;
             l.note.push_back(noteBytes(0x0097, 7, balance));
             // The four ratios are 3, 1.5, 2 and 1, for red, blue and the two greens. Red over the
             // first green is 3 / 2 = 1.5, blue over the second is 1.5 / 1 = 1.5.
             l.note.push_back([](TagsTest::TiffBytes& n) { return n.rationals(0x000C, {{3, 1}, {3, 2}, {2, 1}, {1, 1}}); });
         },
         [](const FF::NefFileStruct& f) {
             EXPECT_FLOAT_EQ(f.WhiteBalance[0], 1.5f);
             EXPECT_FLOAT_EQ(f.WhiteBalance[1], 1.0f);
             EXPECT_FLOAT_EQ(f.WhiteBalance[2], 1.5f);
         }},
        {"a model with trailing blanks keys as without",
         [](NefLayout& l) { l.model = "  NIKON D80 \t"; },
         [](const FF::NefFileStruct& f) { EXPECT_EQ(f.ModelKey, pythonCrc32("NIKON D80")); }},
        {"an empty CFAPattern counts as absent",
         [](NefLayout& l) { l.subs[0].cfa = QByteArray(); },
         [](const FF::NefFileStruct& f) { EXPECT_EQ(f.CFAPattern.left(4), QByteArray("\x01\x00\x02\x01", 4)); }},
        {"a three-code pattern leaves the last cell 0",
         [](NefLayout& l) { l.subs[0].cfa = QByteArray("\x02\x01\x02", 3); },
         [](const FF::NefFileStruct& f) {
             // The 2 x 2 cell is repeated to fill 16 entries. Index 14 falls on the third code,
             // here 2, and index 15 on the fourth, which the file doesn't give.
             ASSERT_EQ(f.CFAPattern.size(), 16);
             EXPECT_EQ(f.CFAPattern[14], 2);
             EXPECT_EQ(f.CFAPattern[15], 0);
         }},
    };
    for (const Case& c : cases) {
        NefLayout l = plainFile(s, 16, 8);
        c.change(l);
        Read r = readMeta(buildNef(l));
        ASSERT_TRUE(r.ok) << c.name;
        // Names the case in failures raised inside the check function, which doesn't know it.
        SCOPED_TRACE(c.name);
        c.check(*r.reader);
    }
}

// The table's samples are spread evenly, sample i of n at i / n, and scaled by the highest value
// of the depth. A sample that doesn't rise above the one before it gives no point, so a flat
// stretch can't bend the spline.
TEST_F(NefTest, decode_curve_is_the_spline_through_the_rising_samples)
{
    // Samples 0, 100, 100, 4095 over four entries: the repeated 100 is skipped.
    const Samples s = frameSamples(16, 8, 7);
    NefLayout l = plainFile(s, 16, 8);
    l.note.push_back(noteDecodeTable(0x4420, kPredictors, {0, 100, 100, 4095}, 7));
    Read r = readMeta(buildNef(l));
    ASSERT_TRUE(r.ok);
    std::vector<unsigned short> expected(4096);
    // Sample 1 lies at 1/4 with 100 / 4095 and sample 3 at 3/4 with 4095 / 4095. The point at 1/2
    // is the one left out, and (1, 1) closes the curve, since the last sample itself falls short
    // of the right edge.
    const std::vector<Tavno::Detail::PointT<float>> points = {
        {0.0f, 0.0f}, {0.25f, 100.0f / 4095.0f}, {0.75f, 1.0f}, {1.0f, 1.0f}};
    Tavno::GUI::SplineFunc(points, expected, 4096, 4096);
    EXPECT_EQ(r.reader->DecodeCurve, expected);
    // The row at which the tree changes is the 7 given to the fixture. Tree 0 follows from the
    // version word 0x4420 at 12 bits, where 0x4630 at 14 bits gave 5 above.
    EXPECT_EQ(r.reader->SplitRow, 7u);
    EXPECT_EQ(r.reader->HuffmanTree, 0u);
    EXPECT_EQ(r.reader->VerticalPredictors[0], 2048);
}

// ---------------------------------------------------------------- maker note

TEST_F(NefTest, maker_note_layouts_keep_byte_order_and_position_and_survive_damage)
{
    const Samples s = frameSamples(16, 8, 8);
    struct Case {
        const char* name;
        std::function<void(NefLayout&)> change;
        std::function<void(const FF::PContainerNode&)> check;
    };
    // Read high byte first, the first word is 0x1234; in the note's own little-endian order it
    // would come out as 0x3412.
    QByteArray big2560(2560, '\0');
    big2560[0] = 0x12;
    big2560[1] = 0x34;
    const std::vector<Case> cases = {
        {"big-endian note in a little-endian file",
         [](NefLayout& l) {
             // The note states its own byte order, so its entries must be read by that and not by
             // the order of the file around it.
             l.noteOrder = 'M';
             l.note.push_back(noteLong(0x00A7, 123456));
         },
         [](const FF::PContainerNode& m) { EXPECT_EQ(m.GetDataNode(QByteArrayLiteral("ShutterCount")).GetUIntValue(0), 123456u); }},
        {"bare directory with the file's offsets",
         [](NefLayout& l) {
             l.nikonHeader = false;
             l.note.push_back(noteLong(0x00A7, 77));
             // Longer than four bytes, so the text lies at an offset. Without a header that offset
             // counts from the start of the file, and a wrong base would give other bytes.
             l.note.push_back(noteBytes(0x0004, 2, "RAW AND MORE"));
         },
         [](const FF::PContainerNode& m) {
             EXPECT_EQ(m.GetDataNode(QByteArrayLiteral("ShutterCount")).GetUIntValue(0), 77u);
             EXPECT_EQ(m.GetDataNode(QByteArrayLiteral("Quality")).GetStringValue(0), QStringLiteral("RAW AND MORE"));
         }},
        {"next offset pointing back ends the chain",
         [](NefLayout& l) {
             // The next-directory offset leads back into the note. Following it would read the
             // same entries again, so the tree must hold exactly the version, the ISO and the
             // shutter count.
             l.noteNext = 8;
             l.note.push_back(noteLong(0x00A7, 5));
         },
         [](const FF::PContainerNode& m) { EXPECT_EQ(m->dataNodes.size(), 3u); }},
        {"an entry of type 14 ends the walk keeping the entries before it",
         [](NefLayout& l) {
             // TIFF field types end at 13, so the size of this entry's value is unknown. The
             // reader stops there, which also loses the well-formed 0x00A8 entry behind it, but it
             // keeps what it had.
             l.note.push_back([](TagsTest::TiffBytes& n) { return n.raw(0x00A7, 14, 1, 0); });
             l.note.push_back(noteLong(0x00A8, 5));
         },
         [](const FF::PContainerNode& m) {
             EXPECT_FALSE(m.GetDataNode(QByteArrayLiteral("ISO")).IsEmpty());
             EXPECT_TRUE(m.GetDataNode(QByteArrayLiteral("FlashInfo")).IsEmpty());
         }},
        {"serial numbers: the first read stays",
         [](NefLayout& l) {
             // Both entries give a serial number. The second must neither replace the first nor be
             // added to it; the text is stored as a number, type 4 being TIFF's 32-bit unsigned
             // integer.
             l.note.push_back(noteBytes(0x001D, 2, QByteArray("4012345") + '\0'));
             l.note.push_back(noteBytes(0x00A0, 2, QByteArray("NO= 300999") + '\0'));
         },
         [](const FF::PContainerNode& m) {
             const FF::PDataNode serial = m.GetDataNode(QByteArrayLiteral("SerialNumber"));
             EXPECT_EQ(serial->values.size(), 1);
             EXPECT_EQ(serial.GetUIntValue(0), 4012345u);
             EXPECT_EQ(serial.GetAttribute(QByteArrayLiteral("Type")).toInt(), 4);
             EXPECT_EQ(serial.GetAttribute(QByteArrayLiteral("Id")).toInt(), 0x1D);
         }},
        {"unknown tag names carry the id",
         [](NefLayout& l) { l.note.push_back(noteShorts(0x00FE, {1})); },
         [](const FF::PContainerNode& m) { EXPECT_FALSE(m.GetDataNode(QByteArrayLiteral("Unknown (254)")).IsEmpty()); }},
        {"a 2560-byte balance block is big-endian words also in a little-endian note",
         [&](NefLayout& l) { l.note.push_back(noteBytes(0x0014, 7, big2560)); },
         [](const FF::PContainerNode& m) {
             const FF::PDataNode b = m.GetDataNode(QByteArrayLiteral("ColorBalanceA"));
             EXPECT_EQ(b->values.size(), 1280);
             EXPECT_EQ(b.GetUIntValue(0), 0x1234u);
         }},
        {"an NRW balance of another version sits at byte 56",
         [](NefLayout& l) {
             // The four values are 32 bits each, low byte first, at bytes 56, 60, 64 and 68, so
             // setting bytes 56 and 68 makes the first one 9 and the last one 7.
             QByteArray nrw = QByteArray("NRW 0101") + QByteArray(72, '\0');
             nrw[56] = 9;
             nrw[68] = 7;
             l.note.push_back(noteBytes(0x0014, 7, nrw));
         },
         [](const FF::PContainerNode& m) {
             const FF::PDataNode b = m.GetDataNode(QByteArrayLiteral("ColorBalanceA"));
             ASSERT_EQ(b->values.size(), 4);
             EXPECT_EQ(b.GetUIntValue(0), 9u);
             EXPECT_EQ(b.GetUIntValue(3), 7u);
         }},
        {"decode table version word in either order",
         [](NefLayout& l) {
             l.noteOrder = 'M';
             // The version word 0x4420 is 17440 in decimal. It must come out unswapped from a
             // big-endian note, as must the first predictor after it.
             l.note.push_back(noteDecodeTable(0x4420, kPredictors, {1, 2, 3}));
         },
         [](const FF::PContainerNode& m) {
             const FF::PDataNode t = m.GetDataNode(QByteArrayLiteral("DecodeTable"));
             EXPECT_EQ(t.GetUIntValue(0), 17440u);
             EXPECT_EQ(t.GetUIntValue(1), 2048u);
             EXPECT_EQ(t.GetAttribute(QByteArrayLiteral("Length")).toUInt(), 9u);
             EXPECT_EQ(t.GetAttribute(QByteArrayLiteral("Type")).toInt(), 3);
         }},
    };
    for (const Case& c : cases) {
        NefLayout l = plainFile(s, 16, 8);
        c.change(l);
        const QByteArray file = buildNef(l);
        Device d(file);
        FF::NefFileStruct reader(&d.buffer);
        FF::PContainerNode root;
        // The hook on its own: byte order and position come back.
        d.buffer.seek(3);
        ASSERT_TRUE(reader.ReadMetaData(root)) << c.name;
        SCOPED_TRACE(c.name);
        c.check(root.FindContainer("/TMP/MakerNote"));
        // 0x4D4D is "MM" and 0x4949 is "II". After a note of the other order the reader must be
        // back in the file's own, or the image data read later would be swapped.
        EXPECT_EQ(reader.GetByteOrder(), l.big ? 0x4D4D : 0x4949);
    }
}

// The note is written in both byte orders while the file around it stays the same. Seven entries
// are then compared with what exiftool reads from the same bytes, by number where its answer holds
// numbers and by text otherwise.
TEST_F(NefTest, maker_note_values_equal_exiftool_in_either_byte_order)
{
    const Samples s = frameSamples(16, 8, 9);
    for (bool big : {false, true}) {
        NefLayout l = plainFile(s, 16, 8);
        l.noteOrder = big ? 'M' : 'I';
        l.note = {noteVersion("0210"),
                  noteShorts(0x0002, {0, 800}),
                  noteBytes(0x0004, 2, QByteArray("RAW    ") + '\0'),
                  noteBytes(0x0005, 2, QByteArray("AUTO        ") + '\0'),
                  noteShorts(0x003D, {600, 601, 602, 603}),
                  noteLong(0x00A7, 4242),
                  [](TagsTest::TiffBytes& n) { return n.rationals(0x0084, {{180, 10}, {550, 10}, {35, 10}, {56, 10}}); },
                  noteShorts(0x00FE, {17})};
        const QByteArray file = buildNef(l);
        const QJsonObject tool = RawLoadTest::exiftoolJsonAs(file, {QStringLiteral("-MakerNotes:all"), QStringLiteral("-u")},
                                                           "f.nef");
        // An empty answer means the tool didn't run, which says nothing about the reader, so the
        // test is skipped and not failed.
        if (tool.isEmpty())
            GTEST_SKIP() << "exiftool gave no answer";
        Read r = readMeta(file);
        ASSERT_TRUE(r.ok);
        const FF::PContainerNode m = r.root.FindContainer("/TMP/MakerNote");
        struct Pair {
            const char* ours;
            const char* theirs;
        };
        int compared = 0;
        for (const Pair& p : std::vector<Pair>{{"ISO", "ISO"},
                                               {"Quality", "Quality"},
                                               {"WhiteBalance", "WhiteBalance"},
                                               {"BlackLevel", "BlackLevel"},
                                               {"ShutterCount", "ShutterCount"},
                                               {"LensInfo", "Lens"},
                                               {"MakerNoteVersion", "MakerNoteVersion"}}) {
            const FF::PDataNode node = m.GetDataNode(QByteArray(p.ours));
            ASSERT_FALSE(node.IsEmpty()) << p.ours;
            const QJsonValue v = tool.value(QLatin1String(p.theirs));
            ASSERT_FALSE(v.isUndefined()) << p.theirs << QJsonDocument(tool).toJson().toStdString();
            std::vector<double> ours;
            for (int i = 0; i < node->values.size(); ++i)
                ours.push_back(node.GetDoubleValue(i));
            // A text without numbers, such as the quality "RAW", is compared with the padding
            // trimmed off. A lens text does hold numbers and takes the other branch, where 180/10,
            // 550/10, 35/10 and 56/10 have to match as 18, 55, 3.5 and 5.6.
            if (v.isString() && RawLoadTest::numbers(v).empty()) {
                EXPECT_EQ(node.GetStringValue(0).trimmed(), v.toString().trimmed()) << p.ours;
            } else {
                const std::vector<double> theirs = RawLoadTest::numbers(v);
                ASSERT_EQ(ours.size(), theirs.size()) << p.ours;
                for (std::size_t i = 0; i < ours.size(); ++i)
                    EXPECT_NEAR(ours[i], theirs[i], 1e-6) << p.ours << " " << i;
            }
            ++compared;
        }
        EXPECT_EQ(compared, 7);
    }
}

// The levels are deciphered with a key made from the serial number, or the model, and the shutter
// count, then turned into gains. The table varies each of these along with the block version and
// size, and exiftool's deciphered levels are the reference.
TEST_F(NefTest, enciphered_colour_balance_gives_the_white_balance_levels_exiftool_deciphers)
{
    // Wide enough for the margins the later models' entries cut off.
    const Samples s = frameSamples(64, 8, 11);
    struct Case {
        const char* version;
        const char* model;
        const char* serial; // null: no serial number
        std::uint32_t shutterCount;
        int size;           // of the block
    };
    // Numeric serials key by their number; other serials by the model (the D50 apart).
    const Case cases[] = {
        {"0204", "NIKON D2X", "5012345", 31337, 700},   {"0205", "NIKON D50", "3105678", 4242, 400},
        {"0208", "NIKON D80", "2093456", 0x01020304, 700}, {"0208", "NIKON D40X", "NO= 30034f8a", 777, 700},
        {"0205", "NIKON D50", "NO= 3001a2b3", 9, 330},   {"0204", "NIKON D2X", nullptr, 123456, 700},
        // Exactly long enough for the words the version reads.
        {"0208", "NIKON D80", "2093456", 55, 298},
        // The later bodies, whose levels lie elsewhere and in another order.
        {"0209", "NIKON D300", "4012345", 27183, 700},  {"0209", "NIKON D700", "2004567", 0x00FF00FF, 302},
        {"0211", "NIKON D90", "3011223", 8080, 700},     {"0211", "NIKON D5000", "6001234", 3, 308},
        {"0212", "NIKON D300S", "8012345", 1999, 700},   {"0213", "NIKON D3000", "5501234", 4711, 700},
        {"0214", "NIKON D3S", "2500123", 65537, 700},    {"0215", "NIKON D3100", "2100345", 1234, 700},
        {"0216", "NIKON D7000", "3300456", 98765, 700},  {"0217", "NIKON D800", "3001789", 42, 700},
        {"0217", "NIKON D4", "2022222", 500, 296},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.model << " " << (c.serial ? c.serial : "-") << " "
                                        << c.shutterCount << " " << c.size);
        // The enciphered bytes are random: the keystream alone makes their levels. A block cut
        // to just the words its version reads goes to exiftool whole (the same leading bytes in
        // a block of the usual 700), since what a peer makes of a short block is its own affair.
        std::mt19937 rng(c.shutterCount);
        QByteArray whole(std::max(c.size, 700), '\0');
        for (char& b : whole)
            b = char(rng() & 0xFF);
        // The version stays readable and has to be written after the random fill, which would
        // otherwise overwrite it. The reader picks the layout and the deciphering by it.
        whole.replace(0, 4, QByteArray(c.version, 4));
        const auto nefWith = [&](const QByteArray& block) {
            NefLayout l = plainFile(s, 64, 8);
            l.model = c.model;
            l.noteOrder = 'M';
            // Without this entry the key must come from the model alone.
            if (c.serial)
                l.note.push_back(noteBytes(0x001D, 2, QByteArray(c.serial) + '\0'));
            l.note.push_back(noteLong(0x00A7, c.shutterCount));
            l.note.push_back(noteBytes(0x0097, 7, block));
            return buildNef(l);
        };
        const QByteArray file = nefWith(whole.left(c.size));
        // exiftool names the levels in the order it found them (WB_RGGBLevels, WB_GRBGLevels):
        // the gains are red, first green, blue and second green, whatever that order.
        const QJsonObject tool = RawLoadTest::exiftoolJsonAs(
            nefWith(whole), {QStringLiteral("-WB_RGGBLevels"), QStringLiteral("-WB_GRBGLevels")}, "f.nef");
        // With no levels, or with both kinds, there would be no single reference to compare with.
        ASSERT_EQ(tool.size(), 2) << QJsonDocument(tool).toJson().toStdString(); // SourceFile and one
        QString order;
        std::vector<double> found;
        for (const char* name : {"RGGB", "GRBG"}) {
            const QJsonValue v = tool.value(QStringLiteral("WB_%1Levels").arg(QLatin1String(name)));
            if (!v.isUndefined()) {
                order = QLatin1String(name);
                found = RawLoadTest::numbers(v);
            }
        }
        ASSERT_EQ(found.size(), 4u) << QJsonDocument(tool).toJson().toStdString();
        // The positions follow the letters of the tag's name. For "GRBG" red is at 1, blue at 2,
        // the first green at 0 and the second at 3; for "RGGB" they are 0, 3, 1 and 2.
        const int red = order.indexOf('R'), blue = order.indexOf('B'), green = order.indexOf('G'),
                  green2 = order.lastIndexOf('G');
        const double levels[4] = {found[std::size_t(red)], found[std::size_t(green)], found[std::size_t(green2)],
                                  found[std::size_t(blue)]}; // R, G, G, B
        Read r = readMeta(file);
        ASSERT_TRUE(r.ok);
        const float* wb = r.reader->WhiteBalance;
        // Version 0205 gives gains relative to green: red over the first green, blue over the
        // second, and green itself 1.0. The random levels could hold a zero, so the divisors are
        // checked first. The other versions are divided by 256.
        if (std::string(c.version) == "0205") {
            ASSERT_NE(levels[1], 0.0);
            ASSERT_NE(levels[2], 0.0);
            EXPECT_FLOAT_EQ(wb[0], float(levels[0]) / float(levels[1]));
            EXPECT_FLOAT_EQ(wb[1], 1.0f);
            EXPECT_FLOAT_EQ(wb[2], float(levels[3]) / float(levels[2]));
        } else {
            EXPECT_FLOAT_EQ(wb[0], float(levels[0]) / 256.0f);
            EXPECT_FLOAT_EQ(wb[1], float(levels[1]) / 256.0f);
            // The order changes here: the reader's gains are red, green, blue, second green, while
            // the local array ends with the second green and blue.
            EXPECT_FLOAT_EQ(wb[2], float(levels[3]) / 256.0f);
            EXPECT_FLOAT_EQ(wb[3], float(levels[2]) / 256.0f);
        }
    }
}

TEST_F(NefTest, enciphered_colour_balance_without_shutter_count_or_too_short_keeps_the_gains)
{
    const Samples s = frameSamples(16, 8, 12);
    struct Case {
        const char* version;
        int size;
        bool counted;
    };
    // Three ways to give no gains: no shutter count, so no key; a block that ends before the last
    // word its version needs; and a version the reader doesn't decipher. The sizes match the
    // shortest accepted ones in the test before: 302 bytes were enough for 0209, and 301 are not.
    const Case cases[] = {{"0204", 700, false}, {"0205", 400, false}, {"0208", 700, false}, {"0209", 700, false},
                          {"0204", 297, true},  {"0208", 290, true},  {"0205", 25, true},   {"0205", 4, true},
                          // One byte short of the last word each later layout reads.
                          {"0209", 301, true},  {"0211", 307, true},  {"0213", 301, true},  {"0216", 295, true},
                          // Not enciphered in this form, and of no known layout.
                          {"0207", 700, true},  {"0300", 700, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.size << " " << c.counted);
        // The filler makes a wrong read visible: a plain word of 0x5555 over 256 would give a gain
        // of about 85.3 and not 1.0.
        QByteArray block(c.size, '\x55');
        block.replace(0, 4, QByteArray(c.version, 4));
        NefLayout l = plainFile(s, 16, 8);
        l.noteOrder = 'M';
        l.note.push_back(noteBytes(0x001D, 2, "5012345"));
        // The serial number is present in each case, so the shutter count is what the uncounted
        // ones lack.
        if (c.counted)
            l.note.push_back(noteLong(0x00A7, 4242));
        l.note.push_back(noteBytes(0x0097, 7, block));
        Read r = readMeta(buildNef(l));
        ASSERT_TRUE(r.ok);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(r.reader->WhiteBalance[i], 1.0f) << i;
    }
    // A later "ColorBalanceA" still sets the gains of a block that gave none.
    QByteArray a(626 * 2, '\0');
    a[624 * 2] = char(0x02); // 512, big-endian
    a[625 * 2] = char(0x01); // 384
    a[625 * 2 + 1] = char(0x80);
    NefLayout l = plainFile(s, 16, 8);
    l.noteOrder = 'M';
    // Seven hundred bytes would be long enough, but the note has no shutter count. The block thus
    // leaves the gains unset, and the next entry can supply them.
    l.note.push_back(noteBytes(0x0097, 7, QByteArray("0204") + QByteArray(696, '\x11')));
    l.note.push_back(noteBytes(0x0014, 7, a));
    Read r = readMeta(buildNef(l));
    ASSERT_TRUE(r.ok);
    EXPECT_FLOAT_EQ(r.reader->WhiteBalance[0], 2.0f);
    EXPECT_FLOAT_EQ(r.reader->WhiteBalance[2], 1.5f);
}

// ---------------------------------------------------------------- mosaic readers

TEST_F(NefTest, mosaic_of_every_codec_equals_the_generated_samples)
{
    const unsigned w = 24, h = 12;
    struct Case {
        const char* name;
        unsigned bits;
        std::function<NefLayout(const Samples&)> make;
        unsigned left, outWidth; // window of the stored rows
    };
    // A case pairs a file with the samples it was built from and the part of each stored row that
    // should be visible. Strips of 5 rows cut the 12 rows into 5, 5 and 2, so the last strip is
    // shorter than the stated height.
    const std::vector<Case> cases = {
        {"packed 12-bit in strips of 5 rows", 12,
         [](const Samples& s) { return plainFile(s, w, h, 5); }, 0, w},
        {"plain 14-bit words, big-endian file", 14,
         [](const Samples& s) {
             NefLayout l;
             l.big = true;
             // The words are written high byte first to agree with the file's order; with 12 rows
             // in strips of 4 the reader also has to join three pieces.
             l.subs = {rawImage(w, h, 14, 1, strips(s, w, h, 4, [](const Samples& p) { return plainWords(p, true); }), 4)};
             return l;
         },
         0, w},
        {"Huffman 12-bit", 12, [](const Samples& s) { return huffmanFile(s, w, h, 12); }, 0, w},
        {"Huffman 14-bit", 14, [](const Samples& s) { return huffmanFile(s, w, h, 14); }, 0, w},
        {"Nikon 12-bit with fillers (per-model rule)", 12,
         [](const Samples& s) {
             NefLayout l;
             l.model = "NIKON D100";
             // The file states six columns fewer than the rows hold.
             l.subs = {rawImage(w - 6, h, 12, 34713,
                                {RawTest::toQt(RawTest::WithFillers(RawTest::PackRaw12(s), 0))})};
             return l;
         },
         1, w - 4},
        {"NRW plain 16-bit big-endian words", 16,
         [](const Samples& s) {
             NefLayout l;
             // The directory says 12 bits and the file is little-endian, yet the data is 16-bit
             // words, high byte first. The samples use all 16 bits, so a reader that trusted
             // either statement would fail.
             l.subs = {rawImage(w, h, 12, 34713, {plainWords(s, true)})};
             l.note = {noteBytes(0x0004, 2, "NRW ")};
             return l;
         },
         0, w},
        {"NRW packed 12-bit", 12,
         [](const Samples& s) {
             NefLayout l;
             // Here the compression code is 1, which sends an NRW to its packed reader; the
             // packing differs from the one a plain NEF uses.
             l.subs = {rawImage(w, h, 12, 1, {RawTest::toQt(RawTest::PackWords12(s, true))})};
             l.note = {noteBytes(0x0004, 2, "NRW ")};
             return l;
         },
         0, w},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Samples s = frameSamples(w, h, 10, c.bits);
        // Points into the object readerPlane() holds, so it is valid until the next turn of the
        // loop replaces that object.
        FF::NefFileStruct* reader = nullptr;
        const DS::PixelPlane plane = readerPlane(buildNef(c.make(s)), false, &reader);
        ASSERT_NE(reader, nullptr);
        ASSERT_EQ(plane.width(), int(c.outWidth));
        ASSERT_EQ(plane.height(), int(h));
        EXPECT_EQ(mosaicOf(plane, reader->CFAPattern), RawLoadTest::window(s, w, c.left, 0, c.outWidth, h));
        // One black level and one neutral value for each of the three colours.
        EXPECT_EQ(reader->BlackLevel.size(), 3u);
        EXPECT_EQ(reader->AutoNeutral.size(), 3u);
    }
}

TEST_F(NefTest, interlaced_and_four_colour_readers_place_rows_and_colours)
{
    const unsigned w = 16, h = 9;
    const Samples s = frameSamples(w, h, 11);
    // Stored: even image rows first, then the odd ones.
    Samples stored;
    // The 9 rows make uneven halves: 0, 2, 4, 6, 8 and then 1, 3, 5, 7. A reader that split the
    // data at h / 2 = 4 would take row 8 for the first odd row.
    for (int pass = 0; pass < 2; ++pass)
        for (unsigned y = unsigned(pass); y < h; y += 2)
            stored.insert(stored.end(), s.begin() + std::ptrdiff_t(y * w), s.begin() + std::ptrdiff_t((y + 1) * w));
    {
        NefLayout l = plainFile(stored, w, h);
        // The model name alone selects the interlaced reader; nothing in the directory says that
        // the rows are out of order.
        l.model = "E8700";
        FF::NefFileStruct* reader = nullptr;
        const DS::PixelPlane plane = readerPlane(buildNef(l), false, &reader);
        EXPECT_EQ(mosaicOf(plane, reader->CFAPattern), asUnsigned(s));
    }
    {
        // The four-colour camera: rows of the stored pattern exchanged, one colour per channel.
        NefLayout l = plainFile(stored, w, h);
        l.model = "E5700";
        // The codes are cyan, magenta over yellow, green.
        l.subs[0].cfa = QByteArray("\x03\x04\x05\x01", 4);
        FF::NefFileStruct* reader = nullptr;
        const DS::PixelPlane plane = readerPlane(buildNef(l), false, &reader);
        ASSERT_TRUE(reader->FourColors);
        EXPECT_EQ(reader->ColorCount, 4u);
        EXPECT_EQ(reader->MosaicType, 1);
        const std::vector<unsigned short> gcmy = RawTest::readWords(plane, RawTest::gcmyIds());
        // Row 0 takes the stored second row: yellow, green; row 1 the first: cyan, magenta.
        const int expectedColour[2][2] = {{3, 0}, {1, 2}};
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                const int c = expectedColour[y & 1][x & 1];
                // The three channels a cell doesn't record must be 0, not left from an earlier use
                // of the memory or copied from a neighbour.
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(gcmy[(std::size_t(y) * w + x) * 4 + k], k == c ? s[y * w + x] : 0)
                        << x << "," << y << " channel " << k;
            }
        // For this camera the as-shot neutral is taken from the one computed from the image. The
        // black level has four entries, one for each colour.
        ASSERT_EQ(reader->AsShotNeutral, reader->AutoNeutral);
        EXPECT_EQ(reader->BlackLevel.size(), 4u);
    }
}

TEST_F(NefTest, reduced_readers_gather_each_block_with_the_lower_green_winning)
{
    const unsigned w = 16, h = 10;
    const Samples s = frameSamples(w, h, 12);
    // The flat-array reference: red, green, blue of each 2 x 2 block, the lower green.
    std::vector<unsigned short> expected;
    for (unsigned k = 0; k < h / 2; ++k)
        for (unsigned j = 0; j < w / 2; ++j) {
            // In the first block of a 16-column frame red is sample 0, green 16 and blue 17.
            // Sample 1, the upper green, is dropped and not averaged in.
            const std::size_t top = std::size_t(2 * k) * w + 2 * j, bottom = top + w;
            expected.push_back(s[top]);
            expected.push_back(s[bottom]);
            expected.push_back(s[bottom + 1]);
        }
    Samples stored;
    for (int pass = 0; pass < 2; ++pass)
        for (unsigned y = unsigned(pass); y < h; y += 2)
            stored.insert(stored.end(), s.begin() + std::ptrdiff_t(y * w), s.begin() + std::ptrdiff_t((y + 1) * w));
    // The interlaced file holds the same picture, so both passes must give the same reduced plane;
    // the two rows of a block lie far apart in its data.
    for (bool interlaced : {false, true}) {
        NefLayout l = plainFile(interlaced ? stored : s, w, h);
        if (interlaced)
            l.model = "E8700";
        const DS::PixelPlane plane = readerPlane(buildNef(l), true);
        ASSERT_EQ(plane.width(), int(w / 2));
        ASSERT_EQ(plane.height(), int(h / 2));
        EXPECT_EQ(RawTest::readWords(plane, RawTest::rgbIds()), expected) << interlaced;
    }
}

TEST_F(NefTest, cut_data_keeps_the_rows_read_and_restores_the_byte_order)
{
    const unsigned w = 24, h = 12;
    const Samples s = frameSamples(w, h, 13);
    for (bool big : {false, true}) {
        NefLayout l = plainFile(s, w, h, 4);
        l.big = big;
        // Dropping the offset leaves the directory with three strips of rows to fill and two to
        // read. The reader must keep rows 0 to 7 and return normally.
        l.subs[0].strips.pop_back(); // the last strip's offset is missing: rows 8 to 11 stay 0
        Read r = readMeta(buildNef(l));
        ASSERT_TRUE(r.ok);
        r.reader->SetCodec();
        // Set to the opposite of the file's order, so that an order left behind by the image step
        // would show in the check after it. The packed samples themselves don't change with it.
        r.reader->FileByteOrder = big ? 0x4949 : 0x4D4D;
        DS::PixelPlane plane;
        r.reader->ReadImage(plane, nullptr);
        EXPECT_EQ(r.reader->GetByteOrder(), big ? 0x4D4D : 0x4949);
        // Eight rows as generated, then zeros to the full size: the missing rows have to be
        // cleared, not left undefined.
        std::vector<unsigned> expected = RawLoadTest::window(s, w, 0, 0, w, 8);
        expected.resize(std::size_t(w) * h, 0);
        EXPECT_EQ(mosaicOf(plane, r.reader->CFAPattern), expected);
    }
}

// ---------------------------------------------------------------- previews and tables

TEST_F(NefTest, previews_use_an_embedded_image_that_reaches_the_size_else_a_half_development)
{
    const unsigned w = 40, h = 24;
    NefLayout l = plainFile(frameSamples(w, h, 14), w, h);
    // Put in front of the raw directory, as a preview of 160 x 120 in one colour that a
    // development of the random mosaic wouldn't give.
    l.subs.insert(l.subs.begin(), rgbPreview(160, 120, 200, 40, 10));
    const QByteArray file = buildNef(l);
    FF::FileFormatNef format;
    {
        Device d(file);
        QImage image;
        // The request equals the preview's longer side, so the embedded image is just large
        // enough.
        ASSERT_TRUE(format.LoadThumbnail(&d.buffer, image, 160, nullptr)) << format.lastError.toStdString();
        EXPECT_EQ(image.width(), 160);
        const QRgb px = image.pixel(80, 60);
        EXPECT_EQ(qRed(px), 200);
        EXPECT_EQ(qGreen(px), 40);
    }
    {
        Device d(file);
        QImage image;
        // One pixel more and the preview no longer reaches the size. The raw frame is developed at
        // half size instead, 20 x 12, even though that is smaller than the preview it replaces.
        ASSERT_TRUE(format.LoadThumbnail(&d.buffer, image, 161, nullptr)) << format.lastError.toStdString();
        EXPECT_EQ(image.width(), int(w / 2));
        EXPECT_EQ(image.height(), int(h / 2));
    }
    {
        // The facts walk lists the preview and the raw frame, not the maker note's image.
        Device d(file);
        const auto sizes = format.GetThumbnailSizes(&d.buffer);
        std::vector<std::pair<int, int>> got;
        for (const auto& sz : sizes)
            got.emplace_back(sz.width, sz.height);
        EXPECT_NE(std::find(got.begin(), got.end(), std::make_pair(160, 120)), got.end());
        EXPECT_NE(std::find(got.begin(), got.end(), std::make_pair(int(w), int(h))), got.end());
    }
    {
        // The full load's preview comes from the embedded image.
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        QImage preview;
        ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, &preview, nullptr));
        // The developed frame is at most 40 columns wide, so a width of 160 and a red of 200 can
        // only be the embedded image.
        EXPECT_EQ(preview.width(), 160);
        EXPECT_EQ(qRed(preview.pixel(10, 10)), 200);
    }
}

TEST_F(NefTest, maker_note_preview_serves_thumbnails_but_is_not_listed_by_the_facts_walk)
{
    const unsigned w = 40, h = 24;
    const QByteArray jpeg = JpegTest::cjpeg(JpegTest::photo(320, 200, 3, 5));
    ASSERT_FALSE(jpeg.isEmpty()) << "cjpeg gave nothing";
    NefLayout l = plainFile(frameSamples(w, h, 23), w, h);
    // Entry 0x0011: a directory (offsets from the note's base) naming the JPEG.
    l.note.push_back([jpeg](TagsTest::TiffBytes& n) {
        // The order matters: the JPEG is written first because its directory needs its offset, and
        // the directory before the entry that points to it. Tags 0x0201 and 0x0202 are TIFF's
        // offset and length of a JPEG stream, and 13 is the field type for a directory offset.
        const std::uint32_t at = n.block(jpeg);
        const std::uint32_t dir = n.dir({n.longs(0x00FE, {1}), n.longs(0x0201, {at}),
                                         n.longs(0x0202, {std::uint32_t(jpeg.size())})});
        return n.longs(0x0011, {dir}, 13);
    });
    const QByteArray file = buildNef(l);
    Read r = readMeta(file);
    ASSERT_TRUE(r.ok);
    // The image is in the metadata tree, which is where the thumbnail search finds it, although
    // the size list below leaves it out.
    EXPECT_FALSE(r.root.FindContainer("/TMP/MakerNote/PreviewImage").IsEmpty());
    FF::FileFormatNef format;
    {
        Device d(file);
        for (const auto& size : format.GetThumbnailSizes(&d.buffer))
            EXPECT_FALSE(size.width == 320 && size.height == 200);
    }
    Device d(file);
    QImage image;
    ASSERT_TRUE(format.LoadThumbnail(&d.buffer, image, 160, nullptr)) << format.lastError.toStdString();
    // The JPEG (320 x 200 scaled to 160 on its longer side), not the 20 x 12 half development.
    EXPECT_EQ(image.width(), 160);
    EXPECT_EQ(image.height(), 100);
}

// A matrix is indexed by column first, then row, so (k, 0) walks along row 0. Models of a kind
// share a matrix, such as the D3000 and the D60, and an unknown or empty name falls back to one
// common pair.
TEST_F(NefTest, matrices_follow_the_model_key_and_the_analog_balance)
{
    const Samples s = frameSamples(16, 8, 15);
    struct Case {
        const char* model;
        const char* version;
        double m1Row0[3];
        double m2Row2[3];
    };
    const std::vector<Case> cases = {
        {"NIKON D5500", "0210", {0.9659, -0.3972, -0.0266}, {-0.0824, 0.1651, 0.6860}},
        {"NIKON 1 J1", "0210", {0.9398, -0.3510, 0.0180}, {-0.0699, 0.1786, 0.6260}},
        {"NIKON 1 V1", "0210", {0.9398, -0.3510, 0.0180}, {-0.0699, 0.1786, 0.6260}},
        {"NIKON D3000", "0210", {0.9768, -0.3578, -0.0263}, {-0.1354, 0.1242, 0.8263}},
        {"NIKON D60", "0210", {0.9768, -0.3578, -0.0263}, {-0.1354, 0.1242, 0.8263}},
        {"UNKNOWN", "0210", {1.9627, -0.6108, -0.3414}, {0.0287, -0.1407, 1.3492}},
        {"", "0210", {1.9627, -0.6108, -0.3414}, {0.0287, -0.1407, 1.3492}},
        // Version 100 with gains 2.0, 1.0, 1.5: row 0 doubled, row 2 times 1.5.
        {"NIKON D5500", "0100", {0.9659 * 2, -0.3972 * 2, -0.0266 * 2}, {-0.0824 * 1.5, 0.1651 * 1.5, 0.6860 * 1.5}},
    };
    for (const Case& c : cases) {
        NefLayout l = plainFile(s, 16, 8);
        l.model = c.model;
        // The coefficients give gains of 2.0, 1.0 and 1.5. Under version 0210 they go to the
        // neutral and leave the matrix alone; under 0100 they are in the analog balance, which
        // scales the rows.
        l.note = {noteVersion(c.version),
                  [](TagsTest::TiffBytes& n) { return n.rationals(0x000C, {{2, 1}, {3, 2}, {1, 1}, {1, 1}}); }};
        Read r = readMeta(buildNef(l));
        ASSERT_TRUE(r.ok) << c.model;
        r.reader->SetMatrix();
        const auto first = r.reader->ColorMatrix1;
        // The second call must start again from the table. If it scaled the result of the first,
        // row 0 of the version 0100 case would be four times the table's value and not twice.
        r.reader->SetMatrix();
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(r.reader->ColorMatrix1(k, 0), c.m1Row0[k], 1e-12) << c.model << " " << c.version;
            EXPECT_NEAR(r.reader->ColorMatrix2(k, 2), c.m2Row2[k], 1e-12) << c.model << " " << c.version;
            // Twice the same.
            EXPECT_EQ(first(k, 0), r.reader->ColorMatrix1(k, 0));
        }
    }
    // The four-colour camera: 4 rows of 3.
    NefLayout l = plainFile(s, 16, 8);
    l.model = "E5700";
    Read r = readMeta(buildNef(l));
    ASSERT_TRUE(r.ok);
    r.reader->SetMatrix();
    // One row for each recorded colour and three columns for the colour space it is converted
    // from; (2, 3) is the last column of the fourth row.
    EXPECT_EQ(r.reader->ColorMatrix1.size().height, 4);
    EXPECT_EQ(r.reader->ColorMatrix2.size().width, 3);
    EXPECT_NEAR(r.reader->ColorMatrix2(2, 3), 0.0211, 1e-12);
}

// ---------------------------------------------------------------- the load sequence

TEST_F(NefTest, registry_builds_the_nikon_format_with_its_identity)
{
    RawLoadTest::expectRegisteredIdentity<FF::FileFormatNef>(FF::eFileNef, "nef", "Nikon raw format(*.nef *.nrw)", 12, 8);
}

TEST_F(NefTest, orientation_turns_the_metadata_and_developed_sizes_but_not_the_undeveloped)
{
    const unsigned w = 32, h = 16;
    // Orientation 6 is a quarter turn, so 32 x 16 becomes 16 x 32 where it is applied. The
    // undeveloped mosaic keeps its stored size, as a turn would also move the colour pattern.
    const QByteArray file = buildNef(plainFile(frameSamples(w, h, 16), w, h, 0, 6));
    RawLoadTest::expectOrientationSixAcrossLoads<FF::FileFormatNef>(file, w, h, "NEF", int(QMetaType::Int), 12);
}

TEST_F(NefTest, undeveloped_mosaic_is_the_linearised_generated_frame)
{
    const unsigned w = 24, h = 12;
    const Samples s = frameSamples(w, h, 17);
    NefLayout l = plainFile(s, w, h);
    // Black at 0 leaves the scaling by the white level alone, so a 12-bit sample v is expected as
    // v / 4095.
    l.note.push_back(noteShorts(0x003D, {0, 0, 0}));
    Device d(buildNef(l));
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef none;
    ASSERT_TRUE(FF::FileFormatNef().LoadRawData(&d.buffer, plane, profile, none, nullptr));
    const std::vector<float> rgb = RawTest::readFloats(plane, RawTest::rgbIds());
    const QByteArray pattern("\x00\x01\x01\x02", 4);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            // Picks the colour the cell records: row and column parity give the place in the 2 x 2
            // pattern. The other two channels are not looked at.
            const int c = pattern[(y & 1) * 2 + (x & 1)];
            ASSERT_NEAR(rgb[(std::size_t(y) * w + x) * 3 + c], s[y * w + x] / 4095.0f, 1e-6f) << x << "," << y;
        }
}

TEST_F(NefTest, a_file_without_image_data_fails_quietly)
{
    const Samples s = frameSamples(16, 8, 18);
    NefLayout l = plainFile(s, 16, 8);
    // The directory is complete but names no strip. That counts as nothing to load and not as
    // damage: both loads return false, leave the error text alone and write no critical message.
    l.subs[0].strips.clear();
    const QByteArray file = buildNef(l);
    FF::FileFormatNef format;
    format.lastError = QStringLiteral("earlier");
    RasterTest::MessageCapture capture;
    // A new device and plane for each of the two loads; the format object is shared, so the error
    // text is checked once for both.
    for (int raw = 0; raw < 2; ++raw) {
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        EXPECT_FALSE(raw ? format.LoadRawData(&d.buffer, plane, profile, meta, nullptr)
                         : format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
    }
    EXPECT_EQ(format.lastError, QStringLiteral("earlier"));
    EXPECT_TRUE(capture.critical.isEmpty());
    // Its metadata still reads.
    Device d(file);
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    EXPECT_TRUE(format.LoadMetaInfo(&d.buffer, meta));
}

TEST_F(NefTest, raw_data_is_kept_only_with_the_capability_and_metadata)
{
    const QByteArray file = buildNef(plainFile(frameSamples(32, 16, 19), 32, 16));
    RawLoadTest::expectRawDataKeptOnlyWithCapability<FF::FileFormatNef>(file);
}

TEST_F(NefTest, cancelling_reports_one_critical_line_and_the_cancel_message)
{
    // A coded file of 64 rows, so the load has decoding work in which the cancel can be noticed.
    const QByteArray file = buildNef(huffmanFile(frameSamples(32, 64, 20), 32, 64, 12));
    RawLoadTest::expectCancelReportsOnce<FF::FileFormatNef>(file, "FileFormatNef");
}

TEST_F(NefTest, developed_planes_are_the_same_on_one_and_many_threads)
{
    struct Case {
        const char* name;
        QByteArray file;
    };
    NefLayout scaled = huffmanFile(frameSamples(136, 40, 21), 136, 40, 12);
    // A ratio of 300 to 150 doubles the height, which brings the vertical scaling into the
    // comparison along with the development.
    scaled.subs[0].xres = {300, 1};
    scaled.subs[0].yres = {150, 1};
    NefLayout gcmy = plainFile(frameSamples(64, 40, 22), 64, 40);
    // The rows are not stored interlaced as this model's reader expects, but the samples are
    // random and the test compares two loads of the same file, so their places don't matter.
    gcmy.model = "E5700";
    for (const Case& c : std::vector<Case>{{"Huffman, non-square pixels", buildNef(scaled)},
                                           {"four colours", buildNef(gcmy)}}) {
        auto load = [&](int threads) { return RawLoadTest::developedWith<FF::FileFormatNef>(c.file, threads); };
        const auto one = load(1);
        // Two failed loads would both be empty and so compare equal; this check rules that out.
        EXPECT_FALSE(one.empty()) << c.name;
        // The comparison is exact, with no tolerance: the way the work is split among threads must
        // not change a single value.
        EXPECT_EQ(one, load(16)) << c.name;
    }
}

} // namespace
